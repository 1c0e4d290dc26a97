#pragma once

#include "core/foundation/id.h"

#include <QtCore/QtGlobal>

#include <vector>

namespace iw::core::project {
class Project;
}

namespace iw::app::index {

// Where a cache built from the objects of some projects (the open project,
// the projects of its mounted libraries) stood when it last caught up, so
// that after a change it reads from the projects' change journals which
// objects may differ instead of walking them all. Main thread only, as the
// caches that keep one.
class JournalMarks
{
public:
    enum class CatchUp {
        upToDate, // no object anywhere changed since the last call
        follow, // only the objects whose ids were appended may differ
        walk, // a project was replaced or its journal no longer reaches back
    };

    // Compares the projects (in a fixed order; null entries stand for none)
    // with those of the last call and moves the marks to now. The change
    // stamp and each journal position are read here, before the caller
    // brings its cache up to date, so a change made while it does is seen by
    // the next call. Answering follow, ids holds the changed ids of all the
    // projects, sorted and each once (gone objects' included); otherwise it
    // is empty. The first call answers walk.
    CatchUp catchUp(
        const std::vector<const core::project::Project *> &projects, std::vector<core::foundation::ContentId> &ids);
    // The same for a cache built from one project.
    CatchUp catchUp(const core::project::Project &project, std::vector<core::foundation::ContentId> &ids)
    {
        return catchUp(std::vector<const core::project::Project *> { &project }, ids);
    }

    // Forgets the marks: the next call answers walk.
    void reset();

private:
    struct Mark
    {
        const core::project::Project *project = nullptr;
        quint64 serial = 0;
        quint64 position = 0;
    };

    bool m_valid = false;
    quint64 m_stamp = 0;
    std::vector<Mark> m_marks;
};

} // namespace iw::app::index
