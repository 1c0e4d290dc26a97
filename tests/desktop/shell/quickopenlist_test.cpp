// The Quick Open result list: rows placed by number alone must land where
// QListView would put them, answer clicks and keys as it does, and be
// painted as the style paints an item view's rows.

#include "desktop/shell/quickopenlist.h"

#include <QtCore/QStringListModel>
#include <QtGui/QFontMetrics>
#include <QtGui/QHoverEvent>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <map>

namespace {

using iw::desktop::shell::QuickOpenList;
using iw::desktop::shell::QuickOpenRowDelegate;

// The one arg() call fills both %1 places, so row 7 reads "Row 7  —  a line of text about row 7".
// A count of 0 gives an empty list.
QStringList numberedRows(int count)
{
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows << QStringLiteral("Row %1  —  a line of text about row %1").arg(i);
    return rows;
}

class QuickOpenListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        list.setModel(&model);
        list.resize(300, 200);
        list.show();
        // Lays the rows out now rather than at the next turn of the event loop, so the tests can
        // read positions and the scroll range directly.
        list.doItemsLayout();
    }
    int current() const { return list.currentIndex().row(); }
    // The whole row has to lie in the viewport; one cut by its edge does not count as in view.
    bool currentInView() const { return list.viewport()->rect().contains(list.visualRect(list.currentIndex())); }

    // Declared before the list, so it is destroyed after it and the list never outlives its model.
    // With 1000 rows there is far more to show than fits in 200 pixels.
    QStringListModel model { numberedRows(1000) };
    QuickOpenList list;
};

TEST_F(QuickOpenListTest, RowsStandWhereTheyAreNumberedAndAClickTakesTheRowUnderIt)
{
    const int height = list.rowHeight();
    // As high as the style makes a one-line row of a QListView.
    QListView plain;
    plain.setModel(&model);
    EXPECT_EQ(height, plain.sizeHintForRow(0));
    // Scrolling goes by pixels: at the maximum, the bottom of the last row meets the bottom of the
    // viewport.
    EXPECT_EQ(list.verticalScrollBar()->maximum(), 1000 * height - list.viewport()->height());

    // Three pixels past the top of row 5, so no row starts at the viewport's edge. With rows 20
    // high the value is 103: row 5 starts at 100 - 103 = -3 and row 9 at 180 - 103 = 77.
    list.verticalScrollBar()->setValue(5 * height + 3);
    for (const int row : { 5, 6, 9 }) {
        SCOPED_TRACE(row);
        const QRect rect = list.visualRect(model.index(row));
        EXPECT_EQ(rect, QRect(0, row * height - (5 * height + 3), list.viewport()->width(), height));
        EXPECT_EQ(list.indexAt(rect.center()).row(), row);
    }
    // Below the last row and outside the viewport: no row.
    model.setStringList(numberedRows(2));
    list.doItemsLayout();
    EXPECT_EQ(list.verticalScrollBar()->maximum(), 0);
    // Two rows cover y from 0 to 2 * height - 1, so this point is just below the last. The next
    // one has a y inside row 0 and fails by its x alone.
    EXPECT_FALSE(list.indexAt(QPoint(5, 2 * height + 1)).isValid());
    EXPECT_FALSE(list.indexAt(QPoint(-1, 1)).isValid());

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(model.index(1)).center());
    EXPECT_EQ(current(), 1);
    // The click selects as well as moving the current row, and selects that row only.
    EXPECT_EQ(list.selectionModel()->selectedIndexes(), QModelIndexList { model.index(1) });
}

TEST_F(QuickOpenListTest, KeysMoveTheCurrentRowAndKeepItInView)
{
    list.setFocus();
    list.setCurrentIndex(model.index(0));
    // Whole rows only, as the division rounds down: a viewport 196 high with rows of 20 gives 9,
    // so Page Down from row 1 ends on row 10.
    const int page = list.viewport()->height() / list.rowHeight();
    struct Step
    {
        const char *name;
        Qt::Key key;
        int row;
    };
    // Each step starts from the row the one before it reached, so the order matters: Page Down
    // counts from row 1 and Page Up from row 999.
    const Step steps[] = {
        { "up on the first row stays", Qt::Key_Up, 0 },
        { "down", Qt::Key_Down, 1 },
        { "a page down", Qt::Key_PageDown, 1 + page },
        { "to the end", Qt::Key_End, 999 },
        { "down on the last row stays", Qt::Key_Down, 999 },
        { "a page up", Qt::Key_PageUp, 999 - page },
        { "home", Qt::Key_Home, 0 },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        QTest::keyClick(&list, step.key);
        EXPECT_EQ(current(), step.row);
        EXPECT_TRUE(currentInView());
    }
    // A row chosen from code far below is scrolled into view too.
    list.setCurrentIndex(model.index(640));
    EXPECT_TRUE(currentInView());
}

// What each painted row was told about itself.
class StateRecorder : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        states[index.row()] = option.state;
        QStyledItemDelegate::paint(painter, option, index);
    }
    // Keyed by row, so a row painted twice keeps its last state. Mutable because paint() is const.
    mutable std::map<int, QStyle::State> states;
};

TEST_F(QuickOpenListTest, EachRowInViewIsPaintedWithItsOwnState)
{
    StateRecorder recorder;
    list.setItemDelegate(&recorder);
    list.setFocus();
    list.setCurrentIndex(model.index(2));
    const QPointF over = list.visualRect(model.index(4)).center();
    // Sent to the viewport by hand, so the row under the mouse does not depend on where the real
    // pointer is. The old position (-1, -1) lies outside, as if the pointer had just come in.
    QHoverEvent hover(QEvent::HoverMove, over, list.viewport()->mapToGlobal(over), QPointF(-1, -1));
    QCoreApplication::sendEvent(list.viewport(), &hover);
    (void)list.viewport()->grab();

    // Only the rows in view are painted.
    const int inView = (list.viewport()->height() + list.rowHeight() - 1) / list.rowHeight();
    // The count is rounded up, so a row cut by the bottom edge is included: 196 pixels with rows
    // of 20 give (196 + 19) / 20 = 10, nine whole rows and a part of the tenth.
    ASSERT_EQ(int(recorder.states.size()), inView);
    EXPECT_EQ(recorder.states.begin()->first, 0);
    for (const auto &[row, state] : recorder.states) {
        SCOPED_TRACE(row);
        EXPECT_EQ(bool(state & QStyle::State_Selected), row == 2);
        // Compared with the focus the list really has, since a platform may not give it to a test
        // window.
        EXPECT_EQ(bool(state & QStyle::State_HasFocus), list.hasFocus() && row == 2);
        EXPECT_EQ(bool(state & QStyle::State_MouseOver), row == 4);
        EXPECT_TRUE(state & QStyle::State_Enabled);
    }
    // The list does not own its delegate, and the recorder ends with this test while the fixture's
    // list lives on, so it is taken out again.
    list.setItemDelegate(nullptr);
}

// The list's picture against a QListView's with the same rows, size, font
// and selection: the rows whose text fits are painted pixel for pixel alike.
TEST_F(QuickOpenListTest, RowsThatFitArePaintedAsTheStylePaintsThem)
{
    model.setStringList({ QStringLiteral("Harbour Watch"), QStringLiteral("Lanterns  —  the night shift begins"),
        QStringLiteral("Market Day"), QStringLiteral("Ötzi’s café, “quoted”") });
    QListView plain;
    plain.setModel(&model);
    // Gives the plain view one height for all rows, as the list under test has.
    plain.setUniformItemSizes(true);
    plain.resize(list.size());
    plain.show();
    // Both views go through the same steps, so a difference in the pictures comes from the
    // painting alone.
    for (QListView *view : { static_cast<QListView *>(&list), &plain }) {
        view->doItemsLayout();
        view->setCurrentIndex(model.index(1));
    }
    // Images of different sizes are never equal, so a difference in size is reported here as such.
    ASSERT_EQ(list.viewport()->size(), plain.viewport()->size());
    const QImage ours = list.viewport()->grab().toImage();
    const QImage theirs = plain.viewport()->grab().toImage();
    EXPECT_TRUE(ours == theirs);
}

// One row painted by the list's delegate and by QStyledItemDelegate into
// the same rectangle: short rows, rows cut with an ellipsis, selected or not.
TEST(QuickOpenRowDelegateTest, ARowIsPaintedAsTheStylesDelegatePaintsIt)
{
    // Row 0 is short and row 1 too long for its widths. Row 2 writes its accent as a separate
    // combining character, row 3 mixes Greek, Cyrillic and Latin letters, and row 4 has leading
    // and doubled spaces that must survive.
    QStringListModel model({ QStringLiteral("Harbour Watch"),
        QStringLiteral("The lanterns of the harbour burn until the night watch ends at dawn and the boats come in"),
        QStringLiteral("Cafe\u0301s of the harbour  \u2014  where the lantern-keepers drink before the night watch"),
        QStringLiteral(
            "\u1f08\u03b8\u1fc6\u03bd\u03b1\u03b9  \u2014  \u0410\u0444\u0438\u043d\u044b, the city of the owl "
            "and of the long walls down to the harbour"),
        QStringLiteral("  Two  spaces  between  words  and  two  before  the  first,  kept  as  they  stand  here") });
    // Never shown; it lends its font, palette and style to the options below.
    QuickOpenList list;
    list.setModel(&model);
    struct Case
    {
        const char *name;
        int row;
        int width;
        bool selected;
        int larger = 0; // points added to the font
    };
    const Case cases[] = {
        { "a short row", 0, 300, false },
        { "a short row, selected", 0, 300, true },
        { "a long row cut", 1, 300, false },
        { "a long row cut, selected", 1, 300, true },
        { "cut next to an accent", 2, 150, false },
        { "other scripts", 3, 300, false },
        { "other scripts cut", 3, 120, true },
        { "runs of spaces", 4, 600, false },
        { "runs of spaces cut", 4, 200, false },
        { "a larger font", 1, 400, false, 5 },
        { "a larger font in the same width", 1, 300, false, 5 },
    };
    // One delegate serves all the cases, so what it keeps from one must not turn up in another:
    // row 1 comes at width 300 plain, selected, and with a font five points larger.
    const QuickOpenRowDelegate ours;
    const QStyledItemDelegate theirs;
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_LT(row.row, model.rowCount());
        QStyleOptionViewItem option;
        option.initFrom(&list);
        option.widget = &list;
        option.font = list.font();
        option.font.setPointSize(option.font.pointSize() + row.larger);
        // initFrom() took the metrics of the list's own font, so they are made again for the
        // enlarged one; the row height below depends on them.
        option.fontMetrics = QFontMetrics(option.font);
        option.rect = QRect(0, 0, row.width, option.fontMetrics.height() + 4);
        // As an item view sets up its rows.
        option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        option.textElideMode = Qt::ElideRight;
        // The list is not on screen, so the states of a row in an active window are set by hand.
        option.state |= QStyle::State_Enabled | QStyle::State_Active;
        if (row.selected)
            option.state |= QStyle::State_Selected;
        // Paints on a fresh white image each time, so nothing of an earlier painting can hide a
        // difference.
        const auto painted = [&](const QStyledItemDelegate &delegate) {
            QImage image(option.rect.size(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            delegate.paint(&painter, option, model.index(row.row));
            return image;
        };
        const QImage expected = painted(theirs);
        EXPECT_TRUE(painted(ours) == expected);
        // Again, from the layout kept of the first painting.
        EXPECT_TRUE(painted(ours) == expected);
    }
}

TEST(QuickOpenRowDelegateTest, ALongRowIsCutWhereTheStyleCutsIt)
{
    const QFont font = QApplication::font();
    const QFontMetrics metrics(font);
    const QString sentence = QStringLiteral("The lanterns of the harbour burn until the night watch ends at dawn");
    struct Case
    {
        const char *name;
        QString text;
        int width;
    };
    // The widths are measured with the font in use, so the cases hold whatever font the machine
    // has.
    const Case cases[] = {
        { "fits with room to spare", QStringLiteral("Harbour"), 400 },
        { "fits exactly", sentence, metrics.horizontalAdvance(sentence) + 1 },
        { "cut in the middle", sentence, metrics.horizontalAdvance(sentence) / 2 },
        { "cut after a few letters", sentence, metrics.horizontalAdvance(QStringLiteral("The lan…")) },
        { "accents kept whole", QStringLiteral("Cafe\u0301 cafe\u0301 cafe\u0301 cafe\u0301 cafe\u0301 cafe\u0301"),
            metrics.horizontalAdvance(QStringLiteral("Cafe\u0301 caf…")) },
        { "no room at all", sentence, 2 },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // An elided text ends in the ellipsis, one character that is not part of the row: "The
        // lan…" has 8 characters, so 7 are shown. An untouched text counts in full, and an empty
        // one would give -1, which is raised to 0. A combining accent counts as a character of its
        // own.
        const QString elided = metrics.elidedText(row.text, Qt::ElideRight, row.width);
        // Too narrow for even the ellipsis: nothing is shown.
        const int expected = elided == row.text ? int(row.text.size()) : std::max(0, int(elided.size()) - 1);
        EXPECT_EQ(QuickOpenRowDelegate::shownLength(row.text, font, row.width), expected) << elided.toStdString();
    }
}

} // namespace
