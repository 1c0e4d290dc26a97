// Every entry of every tool bar of the window, at the window's default size,
// can be reached: on the bar, or in its » menu (submenus included); and
// every one is in the menu bar as well.

#include "desktop/theme/toolbarentries.h"

#include "support/samplewindow.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidgetAction>

#include <DockWidget.h>

#include <set>

namespace toolbarreach {
namespace {

using iw::desktop::theme::ToolBarEntries;

// The actions of a menu and of all its submenus, each menu opened (so those
// filled on opening are full) once.
void collectEntries(QMenu *menu, std::set<const QAction *> &actions, QStringList &texts, std::set<QMenu *> &seen)
{
    if (!menu || !seen.insert(menu).second)
        return;
    Q_EMIT menu->aboutToShow();
    for (QAction *action : menu->actions()) {
        actions.insert(action);
        texts << action->text();
        collectEntries(action->menu(), actions, texts, seen);
    }
}

struct Reach
{
    std::set<const QAction *> actions;
    QStringList texts;
    std::set<QMenu *> seen;

    // The bar's entry is here as itself, as its menu, or (a widget) as an
    // entry of its name.
    bool holds(QToolBar &bar, QAction *entry) const
    {
        if (actions.count(entry))
            return true;
        QWidget *widget = bar.widgetForAction(entry);
        if (!qobject_cast<QWidgetAction *>(entry))
            return false;
        if (auto *tool = qobject_cast<QToolButton *>(widget); tool && tool->menu())
            return actions.count(tool->menu()->menuAction()) > 0;
        QString name = widget->accessibleName();
        if (auto *button = qobject_cast<QAbstractButton *>(widget); button && !button->text().isEmpty())
            name = button->text();
        if (name.isEmpty())
            name = widget->toolTip();
        return texts.contains(name) || texts.contains(QString(name + QStringLiteral("…")));
    }
};

// Every entry of the bar is on it, or in its overflow, and in the menu bar.
void expectReachable(QWidget &window, QToolBar &bar, const Reach &menuBar)
{
    SCOPED_TRACE(bar.windowTitle().toStdString());
    // The bar itself lies inside the window.
    const QRect onWindow(bar.mapTo(&window, QPoint(0, 0)), bar.size());
    EXPECT_TRUE(window.rect().contains(onWindow)) << "the bar runs off the window";

    Reach overflow;
    if (QMenu *menu = ToolBarEntries::overflowMenu(bar))
        collectEntries(menu, overflow.actions, overflow.texts, overflow.seen);
    for (QAction *entry : bar.actions()) {
        if (entry->isSeparator() || !entry->isVisible())
            continue;
        QWidget *widget = bar.widgetForAction(entry);
        if (qobject_cast<QWidgetAction *>(entry) && !qobject_cast<QAbstractButton *>(widget)
            && widget->focusPolicy() == Qt::NoFocus)
            continue; // a label, which runs nothing
        const QString name = entry->text().isEmpty() ? widget->accessibleName() : entry->text();
        const bool onBar = widget && !widget->isHidden()
            && bar.rect().contains(QRect(widget->mapTo(&bar, QPoint(0, 0)), widget->size()));
        EXPECT_TRUE(onBar || overflow.holds(bar, entry)) << "out of reach: " << name.toStdString();
        EXPECT_TRUE(menuBar.holds(bar, entry)) << "not in the menu bar: " << name.toStdString();
    }
}

class ToolBarReachTest : public iw::test::SampleWindowTest
{ };

TEST_F(ToolBarReachTest, EveryToolBarEntryIsOnItsBarOrInItsOverflowAndInTheMenuBar)
{
    const QSize sizes[] = { { 1280, 800 }, { 1600, 900 } };
    for (const QSize &size : sizes) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        window->resize(size);
        window->show();
        ASSERT_TRUE(window->commands().run(QStringLiteral("view.showAllPanels")));
        QApplication::processEvents();

        Reach menuBar;
        for (QAction *top : window->menuBar()->actions())
            collectEntries(top->menu(), menuBar.actions, menuBar.texts, menuBar.seen);

        // The main bar, then each pane's raised in turn (two may share a
        // tab area).
        ASSERT_NE(window->mainToolBar(), nullptr);
        expectReachable(*window, *window->mainToolBar(), menuBar);
        int bars = 0;
        for (const char *name : { "Editor", "Codex", "Documents", "Timeline" }) {
            SCOPED_TRACE(name);
            ads::CDockWidget *dock = window->dock(QString::fromLatin1(name));
            ASSERT_NE(dock, nullptr);
            dock->setAsCurrentTab();
            QApplication::processEvents();
            for (QToolBar *bar : dock->findChildren<QToolBar *>()) {
                if (!bar->isVisible())
                    continue;
                ++bars;
                expectReachable(*window, *bar, menuBar);
            }
        }
        EXPECT_GE(bars, 4);
    }
}

// The commands that were on no menu at all, by the menu bar path a writer
// takes to them.
TEST_F(ToolBarReachTest, FeatureCommandsHaveAMenuBarPath)
{
    const struct
    {
        QStringList path;
    } rows[] = {
        { { QStringLiteral("F&ormat"), QStringLiteral("Insert"), QStringLiteral("Footnote") } },
        { { QStringLiteral("F&ormat"), QStringLiteral("Insert"), QStringLiteral("Table"),
            QStringLiteral("Insert Table…") } },
        { { QStringLiteral("F&ormat"), QStringLiteral("AI"), QStringLiteral("Summarize") } },
        { { QStringLiteral("F&ormat"), QStringLiteral("AI"), QStringLiteral("Check Voice Consistency") } },
        { { QStringLiteral("&Timeline"), QStringLiteral("Manage"), QStringLiteral("Edit Calendar…") } },
        { { QStringLiteral("&Timeline"), QStringLiteral("Manage"), QStringLiteral("Continuity Rules…") } },
        { { QStringLiteral("&Timeline"), QStringLiteral("Presets"), QStringLiteral("Save Current View as Preset…") } },
        { { QStringLiteral("&Codex"), QStringLiteral("New"), QStringLiteral("Task for Entity…") } },
        // Where the screenplay tools' refusal sends the writer.
        { { QStringLiteral("&Documents"), QStringLiteral("More"), QStringLiteral("Change Kind…") } },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path.join(QStringLiteral(" > ")).toStdString());
        QAction *found = nullptr;
        QList<QAction *> level = window->menuBar()->actions();
        for (const QString &step : row.path) {
            found = nullptr;
            for (QAction *action : level) {
                if (action->text() == step)
                    found = action;
            }
            ASSERT_NE(found, nullptr) << "no entry " << step.toStdString();
            if (QMenu *menu = found->menu()) {
                Q_EMIT menu->aboutToShow();
                level = menu->actions();
            }
        }
        EXPECT_EQ(found->menu(), nullptr);
    }
}

} // namespace
} // namespace toolbarreach
