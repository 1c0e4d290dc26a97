#pragma once

#include "core/foundation/id.h"

#include <QtCore/QtGlobal>

#include <functional>
#include <set>
#include <vector>

namespace iw::core::content {

using foundation::ContentId;

// What the journal notes happened to an object.
enum class ObjectChange : quint8 {
    changed = 0, // anything that moves its revision
    added = 1,
    taken = 2, // taken out of the project
};

// What a change touched of an object: a reader that shows no names lets a
// change to names alone pass, and one that shows names relabels instead of
// reading the object again.
enum class ChangeAspect : quint8 {
    any = 0,
    names = 1, // only the names it is known by (an entity's name and aliases)
};

// Where a project notes the objects that changed, were added or taken out.
// Two readers use it differently:
//   - the one saver takes the set of ids it has yet to look at (once started);
//   - any number of caches keep a position in a journal of ids and read what
//     came after it, each at its own pace.
// The journal keeps only its newest entries; a cache whose position fell out
// of it learns so and walks the objects instead.
class ObjectChangeLog
{
public:
    // The aspect is what a change touched; added and taken objects are
    // always noted with ChangeAspect::any.
    void note(ContentId id, ObjectChange change = ObjectChange::changed, ChangeAspect aspect = ChangeAspect::any)
    {
        if (m_keepsUnsaved && m_unsaved.insert(id).second && m_firstChange)
            m_firstChange(id);
        // Setters of one command often change one object several times: the
        // entry that names it last, for the same kind of change, stands for
        // them all while no reader has taken a position after that entry,
        // and so touched everything any of them touched.
        if (m_journal.empty() || m_journal.back() != id || m_changes.back() != change || end() <= m_handedOut)
            append(id, change, aspect);
        else if (m_aspects.back() != aspect)
            m_aspects.back() = ChangeAspect::any;
    }

    void startUnsaved() { m_keepsUnsaved = true; }
    std::set<ContentId> takeUnsaved();
    // Called, once started, with the id of an object noted for the first time
    // since the ids were last taken. Setters note an object before they
    // change it, so the listener mostly sees it as the saver last wrote it
    // (a setter may change it first). It must not change the project.
    void setFirstChangeListener(std::function<void(ContentId)> listener) { m_firstChange = std::move(listener); }

    // The position after the newest entry, to read from later on.
    quint64 position() const
    {
        m_handedOut = end();
        return m_handedOut;
    }
    // Appends the ids noted after the position (an id may come more than
    // once) and answers true; false, adding nothing, when the journal no
    // longer reaches back to it or the position lies ahead of it.
    bool idsSince(quint64 position, std::vector<ContentId> &ids) const;
    // The same with what happened to each, entry by entry and in the order
    // noted: changes[i] is what happened to ids[i].
    bool changesSince(quint64 position, std::vector<ContentId> &ids, std::vector<ObjectChange> &changes) const;
    // The same with what each entry touched as well: aspects[i] for ids[i].
    bool changesSince(quint64 position, std::vector<ContentId> &ids, std::vector<ObjectChange> &changes,
        std::vector<ChangeAspect> &aspects) const;

    // How many entries the journal keeps at most before it drops its oldest
    // half: enough for any one command, few enough that reading them all
    // costs less than a walk over a large project.
    static constexpr std::size_t journalLimit = 8192;

private:
    quint64 end() const { return m_start + m_journal.size(); }
    void append(ContentId id, ObjectChange change, ChangeAspect aspect);

    bool m_keepsUnsaved = false;
    std::set<ContentId> m_unsaved;
    std::function<void(ContentId)> m_firstChange;
    quint64 m_start = 0; // the position of m_journal.front()
    std::vector<ContentId> m_journal;
    std::vector<ObjectChange> m_changes; // what happened at each entry
    std::vector<ChangeAspect> m_aspects; // and what it touched
    mutable quint64 m_handedOut = 0; // the newest position handed out
};

} // namespace iw::core::content
