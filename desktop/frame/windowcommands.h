#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <map>
#include <vector>

class QAction;
class QMenu;

namespace iw::desktop::frame {

// A command as the writer finds it by name (in Quick Open): its id, the text
// of its menu entry without the mnemonic's ampersand, and its key in the
// platform's own notation (empty when it has none).
struct ListedCommand
{
    QString id;
    QString text;
    QString shortcut;
    bool enabled = false;
};

// The window's commands by stable dotted id ("codex.deleteEntity"): what
// each one runs, defined by the part of the window that builds it. Tool-bar
// entries and keys name a command by its id, so they can be laid out before
// the command exists: a bound action is enabled exactly while its id has a
// command (and its condition, if it has one, holds), and turns on when the
// command is defined. A second definition of an id replaces the first. Actions and menus are not owned; destroyed ones
// are skipped. GUI thread only.
class WindowCommands
{
public:
    void define(const QString &id, std::function<void()> run);
    bool isDefined(const QString &id) const;
    // Runs the id's command; false when it has none.
    bool run(const QString &id) const;
    // Called with the id before each command runs (the window commits the
    // editor's text there, so a command reads and changes the project as the
    // writer sees it).
    void setBeforeRun(std::function<void(const QString &)> hook) { m_beforeRun = std::move(hook); }
    // Called after each command has run.
    void setAfterRun(std::function<void()> hook) { m_afterRun = std::move(hook); }
    // The action runs the id's command when triggered, and is enabled while
    // the id has one.
    void bind(QAction *action, const QString &id);
    // A command that needs a selection: its bound actions are enabled only
    // while `when` answers true as well (read now and at each
    // updateEnabled); the condition outlives a later definition of the id.
    // Running the id still calls the command, which checks for itself.
    void setEnabledWhen(const QString &id, std::function<bool()> when);
    // Reads every condition again, after the selection or the project
    // changed.
    void updateEnabled();
    // Defined, and its condition (if any) holds.
    bool isEnabled(const QString &id) const;
    // Every defined command that has a bound action with text, by id; the
    // text and key are the first bound action's that has them.
    std::vector<ListedCommand> listed() const;

    // A menu filled anew each time it opens ("Variants"): the filler gets
    // the emptied menu. The menu's own entry is enabled while the id has a
    // filler.
    void defineMenu(const QString &id, std::function<void(QMenu &)> fill);
    bool isMenuDefined(const QString &id) const;
    void bindMenu(QMenu *menu, const QString &id);
    // Fills the menu once with the id's filler (a context menu built on the
    // spot); false when the id has none.
    bool fillMenu(const QString &id, QMenu &menu) const;

private:
    std::function<void(const QString &)> m_beforeRun;
    std::function<void()> m_afterRun;
    std::map<QString, std::function<void()>> m_commands;
    std::map<QString, std::function<bool()>> m_conditions;
    std::map<QString, std::function<void(QMenu &)>> m_menus;
    std::multimap<QString, QPointer<QAction>> m_actions;
    std::multimap<QString, QPointer<QMenu>> m_boundMenus;
};

} // namespace iw::desktop::frame
