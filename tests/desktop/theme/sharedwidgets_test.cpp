/*
 * Tests an eliding label, an empty-state widget, a flow layout and a growing text edit, each on
 * its own. The label is rendered without being shown, and the flow layout is fed bare items of
 * fixed size, so its positions can be checked to the pixel. The text edit needs a shown form with
 * a second field, because its height comes from the surrounding layout and Tab has to have
 * somewhere to go. Sizes that depend on the font are measured at run time.
 */
#include "desktop/theme/elidinglabel.h"
#include "desktop/theme/emptystatewidget.h"
#include "desktop/theme/flowlayout.h"
#include "desktop/theme/growingtextedit.h"

#include <QtGui/QFont>
#include <QtGui/QFontInfo>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidgetItem>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace iw::desktop::theme;

// Paints the label at its current size, as showing it would.
void paintAt(ElidingLabel &label, int width)
{
    // grab() renders the widget into a pixmap even while it is hidden, so the label goes through a
    // paint without a window. The tooltip is read only after such a paint.
    label.resize(width, label.sizeHint().height());
    (void)label.grab();
}

TEST(ElidingLabel, TooltipShowsTheFullTextOnlyWhileTheTextIsCut)
{
    ElidingLabel label;
    label.setText(QStringLiteral("The Cartographers' Guild of Evermere"));
    // The width of the whole text plus 20 pixels of slack, so the text fits with room to spare and
    // a third of the width cuts it.
    const int fullWidth = label.fontMetrics().horizontalAdvance(label.text()) + 20;

    paintAt(label, fullWidth);
    EXPECT_TRUE(label.toolTip().isEmpty());
    paintAt(label, fullWidth / 3);
    EXPECT_EQ(label.toolTip(), label.text());
    paintAt(label, fullWidth);
    EXPECT_TRUE(label.toolTip().isEmpty());
    // A minimum width of zero lets a layout squeeze the label below its text.
    EXPECT_EQ(label.minimumSizeHint().width(), 0);

    // At the same width, a larger font or a longer text cuts it again.
    QFont larger = label.font();
    // QFont::pixelSize() is -1 for a font set in points, so the size in use comes from QFontInfo.
    // The label keeps its full width here, while the text now needs about three times as much.
    larger.setPixelSize(3 * QFontInfo(label.font()).pixelSize());
    label.setFont(larger);
    (void)label.grab();
    EXPECT_EQ(label.toolTip(), label.text());
    label.setFont(QFont());
    (void)label.grab();
    EXPECT_TRUE(label.toolTip().isEmpty());
    label.setText(label.text() + label.text());
    (void)label.grab();
    EXPECT_EQ(label.toolTip(), label.text());
}

TEST(ElidingLabel, ATooltipSetByTheProgramIsNeverReplaced)
{
    ElidingLabel label;
    label.setText(QStringLiteral("The Cartographers' Guild of Evermere"));
    label.setToolTip(QStringLiteral("Faction"));
    const int fullWidth = label.fontMetrics().horizontalAdvance(label.text()) + 20;
    // Cut, whole and cut again, so the tooltip must survive both the change to a fitting text and
    // the change back.
    for (const int width : { fullWidth / 3, fullWidth, fullWidth / 4 }) {
        paintAt(label, width);
        EXPECT_EQ(label.toolTip(), QStringLiteral("Faction")) << width;
    }
}

TEST(EmptyStateWidget, TheButtonExistsOnlyWithAnActionText)
{
    EmptyStateWidget bare(QStringLiteral("No sources yet."));
    EXPECT_TRUE(bare.findChildren<QPushButton *>().isEmpty());
    EXPECT_EQ(bare.message(), QStringLiteral("No sources yet."));

    EmptyStateWidget withAction(QStringLiteral("No sources yet."), QStringLiteral("Add Source"));
    const QList<QPushButton *> buttons = withAction.findChildren<QPushButton *>();
    // Stops the test here if there is no button, as first() must not be called on an empty list.
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first()->text(), QStringLiteral("Add Source"));
    QSignalSpy triggered(&withAction, &EmptyStateWidget::actionTriggered);
    QTest::mouseClick(buttons.first(), Qt::LeftButton);
    EXPECT_EQ(triggered.count(), 1);
    withAction.setMessage(QStringLiteral("Nothing matches."));
    EXPECT_EQ(withAction.message(), QStringLiteral("Nothing matches."));
}

// A layout item of a fixed size hint, owned by the layout it is added to.
class FixedItem : public QLayoutItem
{
public:
    explicit FixedItem(QSize size) : m_size(size) { }
    // Hint, minimum and maximum are the same, so a layout has no reason to stretch or shrink the
    // item.
    QSize sizeHint() const override { return m_size; }
    QSize minimumSize() const override { return m_size; }
    QSize maximumSize() const override { return m_size; }
    Qt::Orientations expandingDirections() const override { return {}; }
    void setGeometry(const QRect &rect) override { m_geometry = rect; }
    QRect geometry() const override { return m_geometry; }
    bool isEmpty() const override { return false; }

private:
    QSize m_size;
    // Where the layout last put the item, kept so that the test can read it back.
    QRect m_geometry;
};

struct FlowRow
{
    const char *name;
    int width;
    std::vector<QSize> items;
    // The top left corner of each item, in the same order as items.
    std::vector<QPoint> expected;
    int height;
};

TEST(FlowLayout, PlacesAndWrapsItemsAtTheGivenWidths)
{
    const QSize card(100, 20);
    // Margins and gaps are 8. Three cards end at 8 + 3 * 100 + 2 * 8 = 324 and need 332 with the
    // right margin: 339 holds them, 330 wraps the third. The second row starts at 8 + 20 + 8 = 36,
    // and the height is 36 + 20 + 8 = 64. An item too wide for the row is still placed, as the
    // first of its own row.
    const FlowRow rows[] = {
        { "three fit, the fourth wraps", 340, { card, card, card, card },
            { { 8, 8 }, { 116, 8 }, { 224, 8 }, { 8, 36 } }, 64 },
        { "one pixel less keeps three", 339, { card, card, card }, { { 8, 8 }, { 116, 8 }, { 224, 8 } }, 36 },
        { "a narrower row wraps the third", 330, { card, card, card }, { { 8, 8 }, { 116, 8 }, { 8, 36 } }, 64 },
        { "width zero puts each on its own row", 0, { card, card }, { { 8, 8 }, { 8, 36 } }, 64 },
        { "a wide item stays alone", 200, { QSize(400, 30), card }, { { 8, 8 }, { 8, 46 } }, 74 },
        { "rows take their tallest item", 340, { QSize(100, 50), card, card, card },
            { { 8, 8 }, { 116, 8 }, { 224, 8 }, { 8, 66 } }, 94 },
    };
    for (const FlowRow &row : rows) {
        SCOPED_TRACE(row.name);
        FlowLayout layout(nullptr, 8);
        std::vector<FixedItem *> items;
        for (const QSize &size : row.items) {
            // The layout deletes the items. The plain pointers here are only for reading and are
            // used while the layout is alive.
            items.push_back(new FixedItem(size));
            layout.addItem(items.back());
        }
        // The height is asked for before anything is placed, and it has to agree with the rows
        // that setGeometry then makes.
        EXPECT_EQ(layout.heightForWidth(row.width), row.height);
        layout.setGeometry(QRect(0, 0, row.width, row.height));
        for (std::size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(items[i]->geometry(), QRect(row.expected[i], row.items[i])) << i;
    }
}

TEST(FlowLayout, OwnsItsItemsAndAnswersOutOfRangeWithNull)
{
    FlowLayout layout;
    layout.addItem(new FixedItem(QSize(10, 10)));
    // The first item is the taller and this one the wider, so the minimum of 46 by 26 has to take
    // one direction from each.
    layout.addItem(new FixedItem(QSize(30, 5)));
    EXPECT_EQ(layout.count(), 2);
    EXPECT_EQ(layout.itemAt(2), nullptr);
    EXPECT_EQ(layout.itemAt(-1), nullptr);
    EXPECT_EQ(layout.takeAt(5), nullptr);
    // The largest minimum in each direction, plus the margins.
    EXPECT_EQ(layout.minimumSize(), QSize(30 + 16, 10 + 16));
    EXPECT_EQ(layout.sizeHint(), layout.minimumSize());
    EXPECT_TRUE(layout.hasHeightForWidth());
    // takeAt hands the item over to the caller, so it is deleted here, while the other one stays
    // with the layout.
    std::unique_ptr<QLayoutItem> taken(layout.takeAt(0));
    EXPECT_EQ(layout.count(), 1);
}

TEST(GrowingTextEdit, HeightFollowsTheContentAndTabMovesOn)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *edit = new GrowingTextEdit;
    auto *next = new QLineEdit;
    layout->addWidget(edit);
    layout->addWidget(next);
    // The stretch takes up the spare height of the form, so the edit gets the height it asks for
    // and no more.
    layout->addStretch();
    form.resize(300, 600);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    edit->setFocus();
    // Lets the pending layout and focus events run. The same call follows each edit below, before
    // the new height is read.
    QApplication::processEvents();

    const int empty = edit->sizeHint().height();
    EXPECT_GE(empty, edit->fontMetrics().lineSpacing());
    QTest::keyClicks(edit, QStringLiteral("First line"));
    QApplication::processEvents();
    // The empty edit already has room for one line, so the first line of text must not make it
    // grow.
    EXPECT_EQ(edit->sizeHint().height(), empty);

    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, QStringLiteral("Second line"));
    QApplication::processEvents();
    const int twoLines = edit->sizeHint().height();
    EXPECT_GE(twoLines, empty + edit->fontMetrics().lineSpacing() - 1);
    // Not just the hint: the layout must have picked up the change and resized the widget.
    EXPECT_EQ(edit->height(), twoLines);

    QTest::keyClick(edit, Qt::Key_Backspace);
    edit->clear();
    QApplication::processEvents();
    EXPECT_EQ(edit->sizeHint().height(), empty);

    // Attached only now, so the count covers just the Tab that moves the focus away, not the
    // typing before it.
    QSignalSpy finished(edit, &GrowingTextEdit::editingFinished);
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_FALSE(edit->toPlainText().contains(QLatin1Char('\t')));
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(finished.count(), 1);
}

} // namespace
