// A tool bar's entries as menu entries: its » menu lists what the bar has no
// room for, widgets included, and a mirror menu lists all of it; choosing
// an entry does what the bar's own control does.

#include "desktop/theme/toolbarentries.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

using iw::desktop::theme::ToolBarEntries;

// A bar in a plain widget (as a dock's panes hold theirs): a plain action, a
// menu button, a combo box and a check box, in that order.
struct SmallBar
{
    SmallBar()
    {
        auto *layout = new QVBoxLayout(&host);
        bar = new QToolBar;
        layout->addWidget(bar);
        bold = bar->addAction(QStringLiteral("Bold"));
        bar->addSeparator();
        auto *button = new QToolButton;
        button->setText(QStringLiteral("Insert ▾"));
        button->setPopupMode(QToolButton::InstantPopup);
        insertMenu = new QMenu(button);
        footnote = insertMenu->addAction(QStringLiteral("Footnote"));
        button->setMenu(insertMenu);
        bar->addWidget(button);
        combo = new QComboBox;
        combo->setAccessibleName(QStringLiteral("Paragraph style"));
        combo->addItems({ QStringLiteral("Body"), QStringLiteral("Heading"), QStringLiteral("Quote") });
        bar->addWidget(combo);
        check = new QCheckBox(QStringLiteral("Lifespans"));
        bar->addWidget(check);
        ToolBarEntries::install(bar);
    }

    // Shows the host at the width and lets the bar lay itself out.
    void showAt(int width)
    {
        host.resize(width, 60);
        host.show();
        QApplication::processEvents();
    }

    QWidget host;
    QToolBar *bar = nullptr;
    QAction *bold = nullptr;
    QMenu *insertMenu = nullptr;
    QAction *footnote = nullptr;
    QComboBox *combo = nullptr;
    QCheckBox *check = nullptr;
};

QAction *entryNamed(const QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

TEST(ToolBarEntries, TheOverflowListsEveryEntryTheBarHasNoRoomForWidgetsIncluded)
{
    SmallBar small;
    // Room for the first button only.
    small.showAt(small.bar->widgetForAction(small.bold)->sizeHint().width() + 30);
    ASSERT_TRUE(small.combo->isHidden()) << "the bar had room for the combo box";
    QMenu *overflow = ToolBarEntries::overflowMenu(*small.bar);
    ASSERT_NE(overflow, nullptr);
    Q_EMIT overflow->aboutToShow();

    // Only what is hidden, in the bar's order; the menu button is its menu.
    QStringList texts;
    for (const QAction *action : overflow->actions())
        texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    const QStringList expected = small.bar->widgetForAction(small.bold)->isHidden()
        ? QStringList { QStringLiteral("Bold"), QStringLiteral("|"), QStringLiteral("Insert"),
              QStringLiteral("Paragraph style"), QStringLiteral("Lifespans") }
        : QStringList { QStringLiteral("Insert"), QStringLiteral("Paragraph style"), QStringLiteral("Lifespans") };
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(entryNamed(*overflow, QStringLiteral("Insert"))->menu(), small.insertMenu);

    // A second opening lists the same, not twice as much.
    Q_EMIT overflow->aboutToShow();
    EXPECT_EQ(overflow->actions().size(), expected.size());

    // With room for everything, the » button has nothing to list.
    small.showAt(1200);
    EXPECT_FALSE(small.combo->isHidden());
    if (QMenu *none = ToolBarEntries::overflowMenu(*small.bar)) {
        Q_EMIT none->aboutToShow();
        EXPECT_TRUE(none->actions().isEmpty());
    }
}

TEST(ToolBarEntries, ChoosingAnEntryDoesWhatTheBarsControlDoes)
{
    SmallBar small;
    small.showAt(1200);
    std::unique_ptr<QMenu> mirror(ToolBarEntries::mirror(small.bar, QStringLiteral("Format"), nullptr));
    Q_EMIT mirror->aboutToShow();
    ASSERT_EQ(mirror->actions().size(), 5); // four entries and the separator

    QSignalSpy activated(small.combo, &QComboBox::activated);
    QMenu *styles = entryNamed(*mirror, QStringLiteral("Paragraph style"))->menu();
    ASSERT_NE(styles, nullptr);
    ASSERT_EQ(styles->actions().size(), 3);
    EXPECT_TRUE(styles->actions()[0]->isChecked());
    styles->actions()[2]->trigger();
    EXPECT_EQ(small.combo->currentIndex(), 2);
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated[0][0].toInt(), 2);

    QSignalSpy toggled(small.check, &QCheckBox::toggled);
    entryNamed(*mirror, QStringLiteral("Lifespans"))->trigger();
    EXPECT_TRUE(small.check->isChecked());
    EXPECT_EQ(toggled.size(), 1);

    QSignalSpy footnote(small.footnote, &QAction::triggered);
    entryNamed(*mirror, QStringLiteral("Insert"))->menu()->actions().constFirst()->trigger();
    EXPECT_EQ(footnote.size(), 1);

    // The next opening shows the combo's new choice.
    Q_EMIT mirror->aboutToShow();
    EXPECT_TRUE(entryNamed(*mirror, QStringLiteral("Paragraph style"))->menu()->actions()[2]->isChecked());
}

} // namespace
