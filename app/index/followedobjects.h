#pragma once

#include "app/index/journalmarks.h"
#include "core/content/contentobject.h"
#include "core/foundation/id.h"
#include "core/project/project.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

// A keeper of values derived from one project's objects, kept between calls
// and caught up with the changes since through the project's journal of
// changed objects, falling back to a walk over every object when the journal
// no longer reaches back or another project is asked about. Keepers live in
// the workspace's ProjectIndex (see ProjectIndex::part) and never dereference
// a pointer they kept: entries hold values and ids only.
namespace iw::app::index {

// One Entry per held object of a project, by id, kept up to date with the
// journal. The caller says what it holds of an object, and is told of every
// entry that goes and comes, so that it can keep sums or lists over them.
template <typename Entry> class FollowedObjects
{
public:
    // entryOf(const ContentObject &) -> std::optional<Entry> (none: the object
    // is not held); dropped(id, entry) is told before an entry goes, placed(id,
    // entry) after one comes; a walk first calls cleared(), then places every
    // held object in id order. Answers whether any entry went or came.
    template <typename EntryOf, typename Dropped, typename Placed, typename Cleared>
    bool refresh(
        const core::project::Project &project, EntryOf entryOf, Dropped dropped, Placed placed, Cleared cleared)
    {
        std::vector<core::foundation::ContentId> ids;
        switch (m_marks.catchUp(project, ids)) {
        case JournalMarks::CatchUp::upToDate:
            return false;
        case JournalMarks::CatchUp::follow:
            break;
        case JournalMarks::CatchUp::walk:
            m_entries.clear();
            cleared();
            for (const auto &[id, object] : project.objects()) {
                if (std::optional<Entry> entry = entryOf(*object))
                    placed(id, m_entries.insert_or_assign(id, std::move(*entry)).first->second);
            }
            return true;
        }
        bool any = false;
        for (const core::foundation::ContentId &id : ids) {
            // The entry goes whatever became of its object (changed, replaced
            // by another of the same id, maybe of another kind, or gone), and
            // comes back from what the project holds now.
            if (const auto kept = m_entries.find(id); kept != m_entries.end()) {
                dropped(id, kept->second);
                m_entries.erase(kept);
                any = true;
            }
            const core::content::ContentObject *object = project.object(id);
            if (!object)
                continue;
            if (std::optional<Entry> entry = entryOf(*object)) {
                placed(id, m_entries.emplace(id, std::move(*entry)).first->second);
                any = true;
            }
        }
        return any;
    }

    const std::unordered_map<core::foundation::ContentId, Entry> &entries() const { return m_entries; }

private:
    JournalMarks m_marks;
    std::unordered_map<core::foundation::ContentId, Entry> m_entries;
};

} // namespace iw::app::index
