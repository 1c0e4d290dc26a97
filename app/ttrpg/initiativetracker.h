#pragma once

#include <QtCore/QString>

#include <vector>

namespace iw::app::ttrpg {

struct InitiativeEntry
{
    QString name;
    int initiative = 0;

    friend bool operator==(const InitiativeEntry &, const InitiativeEntry &) = default;
};

// The turn order of a running combat: combatants highest initiative first
// (equal initiatives in the order added) and whose turn it is. Adding and
// removing combatants keep the turn with the same combatant where it still
// exists. Out-of-range requests are ignored; nothing fails. Main thread only.
class InitiativeTracker
{
public:
    const std::vector<InitiativeEntry> &entries() const { return m_entries; }
    // The position of the combatant whose turn it is; -1 when there is none.
    int current() const { return m_current; }
    // Set by the first turn step, cleared by clear().
    bool isRunning() const { return m_running; }

    // Inserts after every combatant with an equal or higher initiative. The
    // first combatant added becomes current.
    void add(const QString &name, int initiative);
    void clear();
    // Turn steps, wrapping around the list; they do nothing on an empty list.
    void next();
    void previous();
    // Removes the combatant at the position; when it was current and last,
    // the first combatant becomes current.
    void removeAt(int position);

private:
    std::vector<InitiativeEntry> m_entries;
    int m_current = -1;
    bool m_running = false;
};

} // namespace iw::app::ttrpg
