// An icon-only tool bar whose actions change: what its buttons show follows
// every change, and a change that leaves a button's size as it was (a new
// text the button does not show, enabled, checked, tooltip) neither lays out
// the bar nor the window round it.

#include "desktop/theme/steadytoolbuttons.h"

#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using iw::desktop::theme::SteadyToolButtons;

QIcon filled(Qt::GlobalColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

class LayoutCount : public QObject
{
public:
    int seen = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        seen += event->type() == QEvent::LayoutRequest ? 1 : 0;
        return false;
    }
};

// A window with a bar of two buttons, as the main window holds its own;
// the first names itself apart from its action's text, as Undo does.
struct Bar
{
    explicit Bar(Qt::ToolButtonStyle style)
    {
        bar = window.addToolBar(QStringLiteral("Main"));
        bar->setToolButtonStyle(style);
        back = bar->addAction(filled(Qt::red), QStringLiteral("&Undo Move “A & B”"));
        back->setIconText(QStringLiteral("Undo"));
        bar->addAction(filled(Qt::blue), QStringLiteral("&Find"));
        SteadyToolButtons::install(bar);
        window.setCentralWidget(new QLabel(QStringLiteral("Text")));
        window.show();
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
        window.installEventFilter(&layouts);
        bar->installEventFilter(&layouts);
    }

    QToolButton *button() const { return qobject_cast<QToolButton *>(bar->widgetForAction(back)); }

    QMainWindow window;
    QToolBar *bar = nullptr;
    QAction *back = nullptr;
    LayoutCount layouts;
};

// What a button made now for the action shows.
void expectShownAsFresh(const QToolButton &button, QAction *action)
{
    QToolButton fresh;
    fresh.setDefaultAction(action);
    EXPECT_EQ(button.text(), fresh.text());
    EXPECT_EQ(button.toolTip(), fresh.toolTip());
    EXPECT_EQ(button.statusTip(), fresh.statusTip());
    EXPECT_EQ(button.isEnabled(), fresh.isEnabled());
    EXPECT_EQ(button.isCheckable(), fresh.isCheckable());
    EXPECT_EQ(button.isChecked(), fresh.isChecked());
    EXPECT_EQ(button.icon().cacheKey(), fresh.icon().cacheKey());
}

TEST(SteadyToolButtons, ButtonsFollowEveryChangeAndOnlyAResizingOneLaysOutTheBar)
{
    struct Row
    {
        const char *name;
        Qt::ToolButtonStyle style;
        std::function<void(QAction *)> change;
        bool laysOut;
    };
    const Row rows[] = {
        { "a new text", Qt::ToolButtonIconOnly,
            [](QAction *action) { action->setText(QStringLiteral("&Undo Rename “C”")); }, false },
        { "disabled", Qt::ToolButtonIconOnly, [](QAction *action) { action->setEnabled(false); }, false },
        { "checked", Qt::ToolButtonIconOnly,
            [](QAction *action) {
                action->setCheckable(true);
                action->setChecked(true);
            },
            false },
        { "tips", Qt::ToolButtonIconOnly,
            [](QAction *action) {
                action->setToolTip(QStringLiteral("Take it back"));
                action->setStatusTip(QStringLiteral("Takes the last step back"));
            },
            false },
        { "a new icon", Qt::ToolButtonIconOnly, [](QAction *action) { action->setIcon(filled(Qt::green)); }, true },
        { "a new icon text", Qt::ToolButtonIconOnly,
            [](QAction *action) { action->setIconText(QStringLiteral("Back")); }, true },
        { "hidden", Qt::ToolButtonIconOnly, [](QAction *action) { action->setVisible(false); }, true },
        { "a new text on a bar that shows texts", Qt::ToolButtonTextBesideIcon,
            [](QAction *action) {
                action->setIconText(QString());
                action->setText(QStringLiteral("&Undo Rename “C”"));
            },
            true },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Bar bar(row.style);
        row.change(bar.back);
        QApplication::processEvents();
        EXPECT_EQ(bar.layouts.seen > 0, row.laysOut);
        ASSERT_NE(bar.button(), nullptr);
        expectShownAsFresh(*bar.button(), bar.back);
        EXPECT_EQ(bar.button()->isHidden(), !bar.back->isVisible());
        // A later change that resizes goes through after a quiet one.
        bar.back->setVisible(true);
        bar.back->setIcon(filled(Qt::yellow));
        QApplication::processEvents();
        EXPECT_FALSE(bar.button()->isHidden());
        expectShownAsFresh(*bar.button(), bar.back);
    }
}

} // namespace
