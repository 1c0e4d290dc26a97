#pragma once

#include "core/foundation/result.h"
#include "core/plot/plotthread.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}
namespace iw::app::index {
class ProjectIndex;
}

// The project's plot threads as the writer (or a tool) addresses them by
// name, the tags documents, timeline events and entities carry of them, and
// the deletion of a thread with its tags. Main thread only.
namespace iw::app::planning {

// The form thread names are compared in: trimmed, lower-cased.
QString plotThreadKey(const QString &name);

// How many documents, timeline events and entities carry one thread's tag.
struct ThreadTagCounts
{
    int documents = 0;
    int events = 0;
    int entities = 0;
};
// One thread's counts (a pass over every object; an object listing an id
// twice counts once).
ThreadTagCounts countThreadTags(const core::project::Project &project, const QString &threadId);
// Every thread's counts of the index's project, keyed by thread id: one pass
// over the objects, then counts kept in the index between calls, in which
// only the objects the project's journal names as changed, made or taken are
// counted again.
std::unordered_map<QString, ThreadTagCounts> countAllThreadTags(index::ProjectIndex &index);

// The index of the one thread of the name (plotThreadKey's form); notFound
// when none bears it, a refusal counting them when several do.
core::foundation::Result<std::size_t> findPlotThread(
    const std::vector<core::plot::PlotThread> &threads, const QString &name);
// Whether a thread other than the one of `exceptId` (empty: none) bears the
// name, in plotThreadKey's form.
bool plotThreadNameTaken(
    const std::vector<core::plot::PlotThread> &threads, const QString &name, const QString &exceptId);
// Whether a colour is a thread's swatch: "#rrggbb" in hex digits of either
// case.
bool isPlotThreadColor(const QString &color);

// The threads of the names, each once at its first place: their ids and
// stored names. Empty names are skipped; the first that is unknown or
// ambiguous is refused as findPlotThread refuses it.
struct NamedThreads
{
    std::vector<QString> ids;
    QStringList names;
};
core::foundation::Result<NamedThreads> threadsNamed(
    const std::vector<core::plot::PlotThread> &threads, const QStringList &names);

// Removes the thread at the index (a valid one) and its tag from every
// object that carries it, excluded and locked ones too (a tag of a thread
// that no longer exists helps nobody): one command per untagged object, then
// one for the thread list. Returns how many objects were untagged.
int deletePlotThread(core::project::Project &project, core::undo::UndoStack &stack, std::size_t index);

} // namespace iw::app::planning
