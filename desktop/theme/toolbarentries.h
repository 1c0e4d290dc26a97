#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

class QMenu;
class QString;
class QToolBar;
class QWidget;

namespace iw::desktop::theme {

// Every entry of a tool bar as menu entries, for the bar's » overflow menu
// and for a menu of the menu bar. Qt's own overflow lists plain actions only
// and leaves out what the bar holds as a widget; here a plain action is
// listed as itself, a tool button with a menu as that menu (a submenu), a
// combo box as a submenu of its items (choosing one activates it as a click
// in the list would), a spin box of a short range as a submenu of its
// values, a check box or plain button as an entry that clicks it, and a line
// edit as an entry that asks for its text and enters it. Labels and other
// widgets that run nothing are left out. GUI thread only.
class ToolBarEntries : public QObject
{
    Q_OBJECT

public:
    // Makes the bar's overflow menu list every entry the bar has no room
    // for, refilled each time it opens. The object belongs to the bar; a
    // second call answers the first object.
    static ToolBarEntries *install(QToolBar *toolBar);

    // Empties the menu and fills it with the bar's entries, in the bar's
    // order and with its separators: all of them, or only those the bar
    // hides for want of room. Submenus made for widgets belong to the menu
    // and are replaced by the next fill.
    static void fill(QMenu &menu, QToolBar &toolBar, bool hiddenOnly);

    // A menu titled `title` (owned by parent) that lists all the bar's
    // entries, filled anew each time it opens.
    static QMenu *mirror(QToolBar *toolBar, const QString &title, QWidget *parent);
    // The same for a bar that may not be made yet: each time the menu opens
    // it asks for the bar (which may make it), and stays empty while there
    // is none.
    static QMenu *mirror(std::function<QToolBar *()> toolBar, const QString &title, QWidget *parent);

    // The bar's overflow (») button's menu, or null while the bar keeps no
    // such menu (a bar of a main window's own tool bar area expands
    // instead).
    static QMenu *overflowMenu(const QToolBar &toolBar);

    // Adds a tool button titled `text` that opens the returned (empty) menu;
    // the overflow menu lists it as a submenu when the bar runs out of room.
    static QMenu *addMenuButton(QToolBar *toolBar, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ToolBarEntries(QToolBar *toolBar);
    // Follows the overflow menu Qt makes when the bar first runs out of room.
    void follow();

    QToolBar *m_toolBar = nullptr;
    QPointer<QMenu> m_followed;
};

} // namespace iw::desktop::theme
