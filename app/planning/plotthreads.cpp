/*
 * Matches plot threads by a normalised form of their names and counts or removes the tags that
 * objects carry of them. One walk over an object's tags serves both counts: countThreadTags runs
 * it over the whole project, while countAllThreadTags reads totals cached in the index and
 * refreshed on each call. Name lookups refuse a name that several threads share instead of picking
 * one. Deletion changes the project through commands on the undo stack, the objects' tags first
 * and the thread list last.
 */
#include "app/planning/plotthreads.h"

#include "app/index/followedobjects.h"
#include "app/index/projectindex.h"
#include "core/content/contentobject.h"
#include "core/plot/plotcommands.h"
#include "core/project/plotcommands.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>

namespace iw::app::planning {

using core::content::ContentObject;
using core::content::ObjectKind;
using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;
using core::plot::PlotThread;

namespace {

// Adds one object's tags to the counts of the threads it names; an id the
// object lists twice counts once.
template <typename Counter> void countObjectThreadTags(const ContentObject &object, Counter &&counter)
{
    // Points to the count that belongs to the object's kind, so the counter can raise it at once
    // or keep it for later. Other kinds return before their tags are read.
    int ThreadTagCounts::*slot = nullptr;
    switch (object.kind()) {
    case ObjectKind::document:
        slot = &ThreadTagCounts::documents;
        break;
    case ObjectKind::timeline_event:
        slot = &ThreadTagCounts::events;
        break;
    case ObjectKind::entity:
        slot = &ThreadTagCounts::entities;
        break;
    default:
        return;
    }
    const std::vector<QString> &ids = object.plotThreadIds();
    for (auto it = ids.begin(); it != ids.end(); ++it) {
        // Searches only the entries before this one, so a tag passes at its first place alone: for
        // the ids a, b, a the counter runs for a and b.
        if (std::find(ids.begin(), it, *it) == it)
            counter(*it, slot);
    }
}

// What one document, event or entity adds to the counts: its kind's slot and
// its tags, each once.
struct ThreadTaggedObject
{
    int ThreadTagCounts::*slot = nullptr;
    std::vector<QString> tags;
};

std::optional<ThreadTaggedObject> threadTaggedObject(const ContentObject &object)
{
    ThreadTaggedObject tagged;
    countObjectThreadTags(object, [&](const QString &tag, int ThreadTagCounts::*slot) {
        tagged.slot = slot;
        tagged.tags.push_back(tag);
    });
    // An object of a kind that is not counted never reaches the lambda, so it ends here without
    // tags just as an untagged one does. Past this point slot is set.
    if (tagged.tags.empty())
        return std::nullopt;
    return tagged;
}

// The counts of every tag id found on the project's documents, events and
// entities, whether or not a thread of that id exists now: the thread list is
// no object, so its changes are in no journal, and keying by every id keeps
// the counts right whatever the list holds. Built in one pass over the
// objects; after a change only the objects the journal names are counted
// again (their old share taken off first).
struct ThreadTagCountCache
{
    // The share each object last added to byTag. It has to be kept, since a changed object shows
    // only its new tags and the old ones could not be worked out from it.
    index::FollowedObjects<ThreadTaggedObject> tagged;
    std::unordered_map<QString, ThreadTagCounts> byTag;
};

const std::unordered_map<QString, ThreadTagCounts> &tagCountsById(index::ProjectIndex &index)
{
    ThreadTagCountCache &cache = index.part<ThreadTagCountCache>();
    cache.tagged.refresh(
        index.project(), [](const ContentObject &object) { return threadTaggedObject(object); },
        [&](const core::foundation::ContentId &, const ThreadTaggedObject &gone) {
            for (const QString &tag : gone.tags) {
                const auto counted = cache.byTag.find(tag);
                if (counted == cache.byTag.end())
                    continue;
                ThreadTagCounts &counts = counted->second;
                --(counts.*gone.slot);
                // Drops an id with its last tag, so byTag holds only ids in use: counts of 1, 0, 0
                // that lose the document leave no entry behind.
                if (counts.documents == 0 && counts.events == 0 && counts.entities == 0)
                    cache.byTag.erase(counted);
            }
        },
        [&](const core::foundation::ContentId &, const ThreadTaggedObject &placed) {
            for (const QString &tag : placed.tags)
                ++(cache.byTag[tag].*placed.slot);
        },
        [&] { cache.byTag.clear(); });
    return cache.byTag;
}

// findPlotThread over the threads' keys (plotThreadKey of each name), so that
// a lookup of several names normalises each thread once.
Result<std::size_t> findPlotThreadKey(const std::vector<QString> &keys, const QString &name)
{
    const QString wanted = plotThreadKey(name);
    // Means something only when matches ends at 1. The loop runs on past the first hit because a
    // second one must turn the answer into a refusal.
    std::size_t found = 0;
    int matches = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == wanted) {
            if (matches == 0)
                found = i;
            ++matches;
        }
    }
    if (matches == 1)
        return found;
    if (matches == 0) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("PlotThreads", "No plot thread named '%1' exists.").arg(name));
    }
    // Both values go into one arg call, which replaces the markers in a single pass; chained calls
    // would also put the count into a name that itself contains %2.
    return Error(QCoreApplication::translate(
        "PlotThreads", "The name '%1' matches %2 plot threads; rename one in the desktop app so the name is unique.")
                     .arg(name, QString::number(matches)));
}

std::vector<QString> plotThreadKeys(const std::vector<PlotThread> &threads)
{
    std::vector<QString> keys;
    keys.reserve(threads.size());
    for (const PlotThread &thread : threads)
        keys.push_back(plotThreadKey(thread.name));
    return keys;
}

} // namespace

// Only the ends are trimmed: “ Revenge ” and “REVENGE” share the key “revenge”, while a name with
// a double space inside stays distinct from the same name with a single one.
QString plotThreadKey(const QString &name)
{
    return name.trimmed().toLower();
}

ThreadTagCounts countThreadTags(const core::project::Project &project, const QString &threadId)
{
    ThreadTagCounts counts;
    for (const auto &[id, object] : project.objects()) {
        countObjectThreadTags(*object, [&](const QString &tagged, int ThreadTagCounts::*slot) {
            if (tagged == threadId)
                ++(counts.*slot);
        });
    }
    return counts;
}

std::unordered_map<QString, ThreadTagCounts> countAllThreadTags(index::ProjectIndex &index)
{
    const std::unordered_map<QString, ThreadTagCounts> &byTag = tagCountsById(index);
    std::unordered_map<QString, ThreadTagCounts> counts;
    for (const PlotThread &thread : index.project().plotThreads()) {
        const auto found = byTag.find(thread.id);
        // A thread without tags still gets an entry of zeros, so a caller finds every listed
        // thread; cached ids that belong to no listed thread are left out.
        counts.emplace(thread.id, found != byTag.end() ? found->second : ThreadTagCounts {});
    }
    return counts;
}

Result<std::size_t> findPlotThread(const std::vector<PlotThread> &threads, const QString &name)
{
    return findPlotThreadKey(plotThreadKeys(threads), name);
}

bool plotThreadNameTaken(const std::vector<PlotThread> &threads, const QString &name, const QString &exceptId)
{
    const QString key = plotThreadKey(name);
    return std::any_of(threads.begin(), threads.end(), [&](const PlotThread &thread) {
        // Skipping the excepted thread lets it keep its own name or change only the case, as from
        // “revenge” to “Revenge”.
        return (exceptId.isEmpty() || thread.id != exceptId) && plotThreadKey(thread.name) == key;
    });
}

// An empty string does not match, so a caller that accepts “no colour” has to test for that first.
bool isPlotThreadColor(const QString &color)
{
    static const QRegularExpression swatch(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    return swatch.match(color).hasMatch();
}

Result<NamedThreads> threadsNamed(const std::vector<PlotThread> &threads, const QStringList &names)
{
    const std::vector<QString> keys = plotThreadKeys(threads);
    NamedThreads found;
    for (const QString &name : names) {
        if (name.trimmed().isEmpty())
            continue;
        const Result<std::size_t> index = findPlotThreadKey(keys, name);
        if (!index)
            return index.error();
        const PlotThread &thread = threads[*index];
        // Compares ids, not the typed names, so “Revenge” and “ revenge” in one request give one
        // entry.
        if (std::find(found.ids.begin(), found.ids.end(), thread.id) != found.ids.end())
            continue;
        found.ids.push_back(thread.id);
        found.names << thread.name;
    }
    return found;
}

// The index is used unchecked. A thread carried by three objects makes four separate pushes, with
// no grouping here, and answers 3.
int deletePlotThread(core::project::Project &project, core::undo::UndoStack &stack, std::size_t index)
{
    std::vector<PlotThread> threads = project.plotThreads();
    const QString threadId = threads[index].id;
    int untagged = 0;
    for (const auto &[id, object] : project.objects()) {
        const std::vector<QString> &tags = object->plotThreadIds();
        if (std::find(tags.begin(), tags.end(), threadId) == tags.end())
            continue;
        // Filled before the push, because tags refers to the object's own list, which the command
        // is there to replace; do not read tags after the push.
        std::vector<QString> kept;
        kept.reserve(tags.size());
        std::copy_if(
            tags.begin(), tags.end(), std::back_inserter(kept), [&](const QString &tag) { return tag != threadId; });
        stack.push(std::make_unique<core::plot::SetObjectPlotThreadsCommand>(object.get(), std::move(kept)));
        ++untagged;
    }
    threads.erase(threads.begin() + static_cast<std::ptrdiff_t>(index));
    stack.push(std::make_unique<core::plot::SetPlotThreadsCommand>(&project, std::move(threads)));
    return untagged;
}

} // namespace iw::app::planning
