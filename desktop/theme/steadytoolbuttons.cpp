#include "desktop/theme/steadytoolbuttons.h"

#include <QtGui/QAction>
#include <QtGui/QActionEvent>
#include <QtGui/QIcon>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

namespace iw::desktop::theme {

void SteadyToolButtons::install(QToolBar *toolBar)
{
    if (!toolBar || toolBar->findChild<SteadyToolButtons *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    new SteadyToolButtons(toolBar);
}

SteadyToolButtons::SteadyToolButtons(QToolBar *toolBar) : QObject(toolBar), m_toolBar(toolBar)
{
    for (const QAction *action : toolBar->actions())
        m_shown[action] = shownOf(*action);
    toolBar->installEventFilter(this);
}

SteadyToolButtons::Shown SteadyToolButtons::shownOf(const QAction &action)
{
    return { action.icon().cacheKey(), action.isVisible() };
}

QToolButton *SteadyToolButtons::iconButton(QAction *action) const
{
    if (m_toolBar->toolButtonStyle() != Qt::ToolButtonIconOnly)
        return nullptr;
    auto *button = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(action));
    if (!button || button->defaultAction() != action || button->toolButtonStyle() != Qt::ToolButtonIconOnly)
        return nullptr;
    return button;
}

bool SteadyToolButtons::keepsShape(QAction *action, QToolButton *button) const
{
    const auto seen = m_shown.find(action);
    if (seen == m_shown.end())
        return false;
    const Shown now = shownOf(*action);
    if (now.icon != seen->second.icon || now.visible != seen->second.visible)
        return false;
    // A menu or a font of the action's own changes how the button opens or
    // measures itself.
    if (action->menu() || action->font().resolveMask() != 0)
        return false;
    // The button shows the icon text, its ampersands doubled when the text
    // comes from the action's text; either way an unchanged text is one of
    // the two. The button's text is also what assistive technology reads.
    const QString text = action->iconText();
    return button->text() == text || button->text() == QString(text).replace(u'&', QStringLiteral("&&"));
}

bool SteadyToolButtons::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ActionAdded:
    case QEvent::ActionRemoved:
        if (watched == m_toolBar) {
            auto *action = static_cast<QActionEvent *>(event)->action();
            if (event->type() == QEvent::ActionAdded)
                m_shown[action] = shownOf(*action);
            else
                m_shown.erase(action);
        }
        return false;
    case QEvent::ActionChanged:
        break;
    default:
        return false;
    }
    QAction *action = static_cast<QActionEvent *>(event)->action();
    if (watched == m_toolBar) {
        QToolButton *button = iconButton(action);
        if (button && keepsShape(action, button)) {
            // The button hears of the change after the bar.
            m_quietButton = button;
            button->installEventFilter(this);
            return true;
        }
        m_quietButton = nullptr;
        m_shown[action] = shownOf(*action);
        return false;
    }
    auto *button = qobject_cast<QToolButton *>(watched);
    if (!button || button != m_quietButton || button->defaultAction() != action)
        return false;
    m_quietButton = nullptr;
    // What QToolButton::setDefaultAction takes from the action, less the
    // text, icon, menu and font, which are as they were.
    button->setToolTip(action->toolTip());
    button->setStatusTip(action->statusTip());
    button->setWhatsThis(action->whatsThis());
    button->setCheckable(action->isCheckable());
    button->setChecked(action->isChecked());
    button->setEnabled(action->isEnabled());
    return true;
}

} // namespace iw::desktop::theme
