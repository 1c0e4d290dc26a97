/*
 * Tells a cache how much to read again, trying the cheapest test first: one stamp shared by all
 * objects, then each project's journal, then a full walk. Every catchUp replaces the marks, so a
 * caller that drops an answer isn't given those changes again.
 */
#include "app/index/journalmarks.h"

#include "core/content/contentobject.h"
#include "core/project/project.h"

#include <algorithm>

namespace iw::app::index {

JournalMarks::CatchUp JournalMarks::catchUp(
    const std::vector<const core::project::Project *> &projects, std::vector<core::foundation::ContentId> &ids)
{
    ids.clear();
    const quint64 stamp = core::content::ContentObject::latestRevision();
    std::vector<Mark> marks;
    marks.reserve(projects.size());
    for (const core::project::Project *project : projects) {
        if (project)
            marks.push_back({ project, project->serial(), project->changeJournalPosition() });
        else
            marks.push_back({});
    }
    bool same = m_valid && marks.size() == m_marks.size();
    // The serial tells a new project from an earlier one at the same address.
    for (std::size_t i = 0; same && i < marks.size(); ++i)
        same = marks[i].project == m_marks[i].project && marks[i].serial == m_marks[i].serial;
    CatchUp answer = CatchUp::walk;
    if (same && stamp == m_stamp) {
        answer = CatchUp::upToDate;
    } else if (same) {
        answer = CatchUp::follow;
        for (std::size_t i = 0; i < marks.size(); ++i) {
            // Reads from the old position; the old pointer is one the caller has just passed in,
            // as same holds.
            if (m_marks[i].project && !m_marks[i].project->objectsChangedSince(m_marks[i].position, ids)) {
                ids.clear();
                answer = CatchUp::walk;
                break;
            }
        }
        // Journals are appended one after another: {7, 3} and then {3} becomes {3, 7}.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    }
    m_valid = true;
    m_stamp = stamp;
    m_marks = std::move(marks);
    return answer;
}

void JournalMarks::reset()
{
    m_valid = false;
    m_marks.clear();
}

} // namespace iw::app::index
