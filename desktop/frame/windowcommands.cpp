/*
 * Keeps commands, conditions and menu fillers in maps by id, apart from the actions and menus
 * bound to those ids, so either side can be registered first. Defining an id refreshes what is
 * already bound to it, and binding reads what is already defined. Triggers and opening menus look
 * their id up at that moment, so a later definition takes effect without binding again.
 */
#include "desktop/frame/windowcommands.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include <utility>

namespace iw::desktop::frame {

namespace {

// "&Save" reads "Save", and "Fish && Chips" reads "Fish & Chips".
QString withoutMnemonic(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after an ampersand is copied unchecked, so of "&&" the second one stays.
        // An ampersand at the very end has nothing to mark and is kept: "A&" reads "A&".
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

} // namespace

void WindowCommands::define(const QString &id, std::function<void()> run)
{
    m_commands[id] = std::move(run);
    // Read after the new function is stored; an empty one counts as undefined and turns the bound
    // actions off.
    const bool enabled = isEnabled(id);
    const auto [first, last] = m_actions.equal_range(id);
    for (auto it = first; it != last; ++it) {
        if (it->second)
            it->second->setEnabled(enabled);
    }
}

void WindowCommands::setEnabledWhen(const QString &id, std::function<bool()> when)
{
    m_conditions[id] = std::move(when);
    updateEnabled();
}

void WindowCommands::updateEnabled()
{
    for (const auto &[id, action] : m_actions) {
        if (action)
            action->setEnabled(isEnabled(id));
    }
}

bool WindowCommands::isEnabled(const QString &id) const
{
    if (!isDefined(id))
        return false;
    const auto condition = m_conditions.find(id);
    // An empty condition counts as none, so passing one to setEnabledWhen lifts the restriction.
    return condition == m_conditions.end() || !condition->second || condition->second();
}

std::vector<ListedCommand> WindowCommands::listed() const
{
    std::vector<ListedCommand> commands;
    for (const auto &[id, run] : m_commands) {
        if (!run)
            continue;
        ListedCommand command { id, {}, {}, isEnabled(id) };
        const auto [first, last] = m_actions.equal_range(id);
        for (auto it = first; it != last; ++it) {
            const QAction *action = it->second;
            if (!action)
                continue;
            // Text and shortcut are settled separately: if the first action has only text and the
            // second has both, the entry pairs the first's text with the second's key.
            if (command.text.isEmpty())
                command.text = withoutMnemonic(action->text());
            if (command.shortcut.isEmpty())
                command.shortcut = action->shortcut().toString(QKeySequence::NativeText);
        }
        if (!command.text.isEmpty())
            commands.push_back(std::move(command));
    }
    return commands;
}

bool WindowCommands::isDefined(const QString &id) const
{
    const auto found = m_commands.find(id);
    return found != m_commands.end() && found->second;
}

bool WindowCommands::run(const QString &id) const
{
    const auto found = m_commands.find(id);
    if (found == m_commands.end() || !found->second)
        return false;
    // A copy: the command may define commands anew while it runs.
    const std::function<void()> command = found->second;
    // The before hook runs only once a command is found, so an unknown id triggers neither hook.
    if (m_beforeRun)
        m_beforeRun(id);
    command();
    if (m_afterRun)
        m_afterRun();
    return true;
}

void WindowCommands::bind(QAction *action, const QString &id)
{
    if (!action)
        return;
    m_actions.emplace(id, action);
    action->setEnabled(isEnabled(id));
    // Each call adds another connection, so bind an action once or a single trigger runs the
    // command repeatedly. The connection ends with the action, but the lambda uses this object,
    // which must outlive the bound actions.
    QObject::connect(action, &QAction::triggered, action, [this, id] { run(id); });
}

void WindowCommands::defineMenu(const QString &id, std::function<void(QMenu &)> fill)
{
    const bool defined = bool(fill);
    m_menus[id] = std::move(fill);
    const auto [first, last] = m_boundMenus.equal_range(id);
    for (auto it = first; it != last; ++it) {
        if (it->second)
            it->second->menuAction()->setEnabled(defined);
    }
}

bool WindowCommands::isMenuDefined(const QString &id) const
{
    const auto found = m_menus.find(id);
    return found != m_menus.end() && found->second;
}

bool WindowCommands::fillMenu(const QString &id, QMenu &menu) const
{
    const auto found = m_menus.find(id);
    if (found == m_menus.end() || !found->second)
        return false;
    // A copy: the filler may define menus itself.
    const std::function<void(QMenu &)> fill = found->second;
    // Entries already in the menu stay, unlike in a bound menu, which is cleared at each opening.
    fill(menu);
    return true;
}

void WindowCommands::bindMenu(QMenu *menu, const QString &id)
{
    if (!menu)
        return;
    m_boundMenus.emplace(id, menu);
    menu->menuAction()->setEnabled(isMenuDefined(id));
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu, id] {
        // Cleared even when the id has no filler, so entries of a filler since removed do not
        // linger.
        menu->clear();
        const auto found = m_menus.find(id);
        if (found != m_menus.end() && found->second) {
            const std::function<void(QMenu &)> fill = found->second;
            fill(*menu);
        }
    });
}

} // namespace iw::desktop::frame
