#pragma once

#include <QtCore/QObject>

#include <unordered_map>

class QAction;
class QToolBar;
class QToolButton;

namespace iw::desktop::theme {

// Keeps an icon-only tool bar from being laid out again, together with the
// window round it, each time one of its actions changes. Qt's tool bar lays
// itself out on every change of an action, and its button sets its icon
// again, which asks the same of the bar; a main window then lays out all its
// bars and docks. A change the button shows at the size it has (enabled or
// checked, its tooltip or status tip, a text the button does not show
// differently) is given to the button here instead. A change of the icon,
// the button's text, the action's visibility, menu or font, and every change
// on a bar that shows texts, goes through as Qt handles it. Belongs to the
// bar. GUI thread only.
class SteadyToolButtons : public QObject
{
    Q_OBJECT

public:
    // Once per bar; a second call changes nothing.
    static void install(QToolBar *toolBar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit SteadyToolButtons(QToolBar *toolBar);

    // What a button took from its action that sets its size or its place.
    struct Shown
    {
        qint64 icon = 0;
        bool visible = true;
    };
    static Shown shownOf(const QAction &action);
    // The action's button, when the bar shows the action as a plain tool
    // button that shows its icon only.
    QToolButton *iconButton(QAction *action) const;
    // Whether the change of the action leaves its button's size and place.
    bool keepsShape(QAction *action, QToolButton *button) const;

    QToolBar *m_toolBar;
    std::unordered_map<const QAction *, Shown> m_shown;
    // The button whose own notice of the change is taken here: the bar's
    // notice comes first.
    QToolButton *m_quietButton = nullptr;
};

} // namespace iw::desktop::theme
