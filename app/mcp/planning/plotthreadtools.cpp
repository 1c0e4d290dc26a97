#include "app/index/followedobjects.h"
#include "app/index/projectindex.h"
#include "app/json/jsonvaluetext.h"
#include "app/mcp/framework/nameresolution.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/planning/planningtools.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/plot/plotcommands.h"
#include "core/plot/plotthread.h"
#include "core/project/plotcommands.h"
#include "core/project/project.h"
#include "core/timeline/timelineevent.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>

#include <algorithm>
#include <memory>
#include <optional>

namespace iw::app::mcp {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

using core::content::ContentObject;
using core::content::ObjectKind;
using core::entity::Entity;
using core::plot::PlotThread;

namespace {

QString plotThreadKey(const QString &name)
{
    return name.trimmed().toLower();
}

// Adds one object's tags to the counts of the threads it names; an id the
// object lists twice counts once.
template <typename Counter> void countObjectThreadTags(const ContentObject &object, Counter &&counter)
{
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
    if (tagged.tags.empty())
        return std::nullopt;
    return tagged;
}

// The counts of every tag id found on the project's documents, events and
// entities, whether or not a thread of that id exists now: the thread list is
// no object, so its changes are in no journal, and keying by every id keeps
// the counts right whatever the list holds. Built in one pass over the
// objects; after a change only the objects the journal names are counted
// again (their old share taken off first). Kept in the workspace's index.
struct ThreadTagCountCache
{
    index::FollowedObjects<ThreadTaggedObject> tagged;
    std::unordered_map<QString, ThreadTagCounts> byTag;
};

const std::unordered_map<QString, ThreadTagCounts> &tagCountsById(const workspace::Workspace &workspace)
{
    ThreadTagCountCache &cache = workspace.index().part<ThreadTagCountCache>();
    cache.tagged.refresh(
        workspace.project(), [](const ContentObject &object) { return threadTaggedObject(object); },
        [&](const core::foundation::ContentId &, const ThreadTaggedObject &gone) {
            for (const QString &tag : gone.tags) {
                const auto counted = cache.byTag.find(tag);
                if (counted == cache.byTag.end())
                    continue;
                ThreadTagCounts &counts = counted->second;
                --(counts.*gone.slot);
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

// The target of a tagging tool, found and checked by the tool's own rule.
struct ThreadTarget
{
    ContentObject *object = nullptr;
    QString name;
};

McpToolResult tagObjectWithThreads(core::project::Project &project, core::undo::UndoStack &stack,
    const QJsonObject &arguments, const QString &tool, const ThreadTarget &target, const QString &word)
{
    const QJsonValue threads = arguments.value(QLatin1String("threads"));
    // A single name sent as a string, or null, would otherwise read as "no
    // threads" and wipe every tag the object has.
    if (!threads.isArray()) {
        return toolError(
            QStringLiteral("%1 needs a \"threads\" array of thread names ([] clears the tags).").arg(tool));
    }
    std::vector<QString> ids;
    QStringList names;
    QString error;
    if (!resolveThreadNames(project, arguments, ids, names, error))
        return toolError(error);
    const qsizetype count = names.size();
    stack.push(std::make_unique<core::plot::SetObjectPlotThreadsCommand>(target.object, std::move(ids)));
    if (word.isEmpty()) {
        if (count == 0)
            return toolOk(QStringLiteral("Cleared the plot-thread tags on '%1'.").arg(target.name));
        return toolOk(QStringLiteral("Tagged '%1' with %2 plot thread(s): %3.")
                          .arg(target.name, QString::number(count), names.join(QStringLiteral(", "))));
    }
    if (count == 0)
        return toolOk(QStringLiteral("Cleared the plot-thread tags on the %1 '%2'.").arg(word, target.name));
    return toolOk(QStringLiteral("Tagged the %1 '%2' with %3 plot thread(s): %4.")
                      .arg(word, target.name, QString::number(count), names.join(QStringLiteral(", "))));
}

} // namespace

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

std::unordered_map<QString, ThreadTagCounts> countAllThreadTags(const workspace::Workspace &workspace)
{
    const core::project::Project &project = workspace.project();
    const std::unordered_map<QString, ThreadTagCounts> &byTag = tagCountsById(workspace);
    std::unordered_map<QString, ThreadTagCounts> counts;
    for (const PlotThread &thread : project.plotThreads()) {
        const auto found = byTag.find(thread.id);
        counts.emplace(thread.id, found != byTag.end() ? found->second : ThreadTagCounts {});
    }
    return counts;
}

QString plotThreadUsageText(const ThreadTagCounts &counts)
{
    QStringList parts;
    if (counts.documents > 0)
        parts << QStringLiteral("%1 scene(s)").arg(counts.documents);
    if (counts.events > 0)
        parts << QStringLiteral("%1 event(s)").arg(counts.events);
    if (counts.entities > 0)
        parts << QStringLiteral("%1 entity(ies)").arg(counts.entities);
    if (parts.isEmpty())
        return QStringLiteral("untagged");
    return QStringLiteral("%1 tagged").arg(parts.join(QStringLiteral(", ")));
}

namespace {

// findPlotThreadIndex over the threads' keys (plotThreadKey of each name),
// so that a call resolving several names normalises each thread once.
int findPlotThreadKeyIndex(const std::vector<QString> &keys, const QString &name, QString &error)
{
    const QString wanted = plotThreadKey(name);
    int found = -1;
    int matches = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == wanted) {
            if (matches == 0)
                found = static_cast<int>(i);
            ++matches;
        }
    }
    if (matches == 1)
        return found;
    if (matches == 0)
        error = QStringLiteral("No plot thread named '%1' exists.").arg(name);
    else
        error = QStringLiteral("The name '%1' matches %2 plot threads; rename one in the desktop app so the name is "
                               "unique.")
                    .arg(name, QString::number(matches));
    return -1;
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

int findPlotThreadIndex(const std::vector<PlotThread> &threads, const QString &name, QString &error)
{
    return findPlotThreadKeyIndex(plotThreadKeys(threads), name, error);
}

Result<Entity *> resolveThreadEntity(const workspace::Workspace &workspace, const QString &name)
{
    const core::project::Project &project = workspace.project();
    std::vector<Entity *> matches;
    bool excludedSeen = false;
    if (const std::vector<ContentObject *> *named = namedWorldObjects(workspace, normalisedName(name))) {
        for (ContentObject *object : *named) {
            // Only the open project's own entities carry arcs.
            auto *entity = dynamic_cast<Entity *>(object);
            if (!entity || project.object(entity->id()) != entity)
                continue;
            if (entity->isAiExcluded())
                excludedSeen = true;
            else
                matches.push_back(entity);
        }
    }
    if (matches.size() == 1) {
        if (matches.front()->isLocked())
            return Error(ErrorCode::refused, lockedObjectMessage(matches.front()->name()));
        return matches.front();
    }
    if (matches.size() > 1) {
        return Error(QCoreApplication::translate("PlotThreadTools",
            "The name '%1' matches %2 entities; make the name unique in the desktop app, or use a more specific name.")
                         .arg(name, QString::number(matches.size())));
    }
    if (excludedSeen)
        return Error(ErrorCode::refused, aiExcludedMessage(name));
    return Error(
        ErrorCode::notFound, QCoreApplication::translate("PlotThreadTools", "No entity named '%1' exists.").arg(name));
}

bool applyPlotThreadFields(const core::project::Project &project, const QJsonObject &arguments, PlotThread &thread,
    QStringList &words, QString &error)
{
    if (arguments.contains(QLatin1String("new_name"))) {
        const QString newName = stringArg(arguments, QStringLiteral("new_name"));
        if (newName.isEmpty()) {
            error = QStringLiteral("\"new_name\" must be a non-empty string.");
            return false;
        }
        const QString key = plotThreadKey(newName);
        for (const PlotThread &other : project.plotThreads()) {
            if (other.id != thread.id && plotThreadKey(other.name) == key) {
                error = QStringLiteral(
                    "A plot thread named '%1' already exists; renaming onto it would leave both unreachable by name.")
                            .arg(newName);
                return false;
            }
        }
        thread.name = newName;
        words << QStringLiteral("name");
    }
    if (arguments.contains(QLatin1String("color"))) {
        static const QRegularExpression swatch(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        const QString color = stringArg(arguments, QStringLiteral("color"));
        if (!color.isEmpty() && !swatch.match(color).hasMatch()) {
            error = QStringLiteral("The color '%1' was not understood; use a CSS hex swatch like \"#c0392b\" (or \"\" "
                                   "for the default).")
                        .arg(color);
            return false;
        }
        thread.color = color;
        words << QStringLiteral("color");
    }
    if (arguments.contains(QLatin1String("description"))) {
        thread.description = rawStringArg(arguments, QStringLiteral("description"));
        words << QStringLiteral("description");
    }
    return true;
}

bool resolveThreadNames(const core::project::Project &project, const QJsonObject &arguments, std::vector<QString> &ids,
    QStringList &names, QString &error)
{
    const QJsonValue value = arguments.value(QLatin1String("threads"));
    if (!value.isArray()) {
        error = QStringLiteral("\"threads\" must be an array of thread names ([] clears the tags).");
        return false;
    }
    const std::vector<PlotThread> &threads = project.plotThreads();
    const std::vector<QString> keys = plotThreadKeys(threads);
    for (const QJsonValue &element : value.toArray()) {
        const QString name = json::jsonValueText(element).trimmed();
        if (name.isEmpty())
            continue;
        const int index = findPlotThreadKeyIndex(keys, name, error);
        if (index < 0)
            return false;
        const PlotThread &thread = threads[static_cast<std::size_t>(index)];
        if (std::find(ids.begin(), ids.end(), thread.id) != ids.end())
            continue;
        ids.push_back(thread.id);
        names << thread.name;
    }
    return true;
}

McpToolResult listPlotThreads(const workspace::Workspace &workspace)
{
    const core::project::Project &project = workspace.project();
    const std::vector<PlotThread> &threads = project.plotThreads();
    if (threads.empty())
        return toolOk(QStringLiteral("No plot threads yet."));
    const std::unordered_map<QString, ThreadTagCounts> counts = countAllThreadTags(workspace);
    QStringList lines;
    lines << QStringLiteral("## Plot threads (%1)").arg(threads.size());
    for (const PlotThread &thread : threads) {
        QString line = QStringLiteral("- **%1**").arg(thread.name);
        if (!thread.color.isEmpty())
            line += QStringLiteral(" (%1)").arg(thread.color);
        if (!thread.characterId.isNull()) {
            const auto *entity = project.objectAs<Entity>(thread.characterId);
            QString character;
            if (!entity)
                character = QStringLiteral("(missing character)");
            else if (entity->isAiExcluded())
                character = QStringLiteral("(a character excluded from AI)");
            else
                character = entity->name();
            line += QStringLiteral(" -- arc of %1").arg(character);
        }
        const auto found = counts.find(thread.id);
        line += QStringLiteral(" -- %1").arg(
            plotThreadUsageText(found != counts.end() ? found->second : ThreadTagCounts {}));
        if (!thread.description.isEmpty())
            line += QStringLiteral(" -- %1").arg(thread.description);
        lines << line;
    }
    return toolOk(lines.join(u'\n'));
}

McpToolResult createPlotThread(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::project::Project &project = workspace.project();
    core::undo::UndoStack &stack = workspace.undoStack();
    const QString name = stringArg(arguments, QStringLiteral("name"));
    if (name.isEmpty())
        return toolError(QStringLiteral("create_plot_thread needs a non-empty \"name\"."));
    std::vector<PlotThread> threads = project.plotThreads();
    const QString key = plotThreadKey(name);
    for (const PlotThread &thread : threads) {
        if (plotThreadKey(thread.name) == key) {
            return toolError(QStringLiteral("A plot thread named '%1' already exists; choose a distinct name so each "
                                            "thread stays addressable.")
                                 .arg(name));
        }
    }
    PlotThread thread;
    thread.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    thread.name = name;
    QStringList words;
    QString error;
    if (!applyPlotThreadFields(project, arguments, thread, words, error))
        return toolError(error);
    thread.name = name;
    if (arguments.contains(QLatin1String("character"))) {
        const QString character = stringArg(arguments, QStringLiteral("character"));
        if (!character.isEmpty()) {
            const auto entityFound = resolveThreadEntity(workspace, character);
            if (!entityFound)
                return toolError(entityFound.message());
            const Entity *entity = *entityFound;
            thread.characterId = entity->id();
        }
    }
    const bool arc = !thread.characterId.isNull();
    threads.push_back(std::move(thread));
    stack.push(std::make_unique<core::plot::SetPlotThreadsCommand>(&project, std::move(threads)));
    return toolOk(QStringLiteral("Created the %1 '%2'.")
                      .arg(arc ? QStringLiteral("character arc") : QStringLiteral("plot thread"), name));
}

McpToolResult updatePlotThread(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::project::Project &project = workspace.project();
    core::undo::UndoStack &stack = workspace.undoStack();
    const QString name = stringArg(arguments, QStringLiteral("thread"));
    if (name.isEmpty())
        return toolError(QStringLiteral("update_plot_thread needs \"thread\" (its name)."));
    std::vector<PlotThread> threads = project.plotThreads();
    QString error;
    const int index = findPlotThreadIndex(threads, name, error);
    if (index < 0)
        return toolError(error);
    PlotThread &thread = threads[static_cast<std::size_t>(index)];
    QStringList words;
    if (!applyPlotThreadFields(project, arguments, thread, words, error))
        return toolError(error);
    if (arguments.contains(QLatin1String("character"))) {
        const QString character = stringArg(arguments, QStringLiteral("character"));
        if (character.isEmpty()) {
            thread.characterId = {};
        } else {
            const auto entityFound = resolveThreadEntity(workspace, character);
            if (!entityFound)
                return toolError(entityFound.message());
            const Entity *entity = *entityFound;
            thread.characterId = entity->id();
        }
        words << QStringLiteral("character arc");
    }
    if (words.isEmpty()) {
        return toolError(QStringLiteral("update_plot_thread changed nothing; provide at least one of new_name, color, "
                                        "description, or character."));
    }
    stack.push(std::make_unique<core::plot::SetPlotThreadsCommand>(&project, std::move(threads)));
    return toolOk(QStringLiteral("Updated the plot thread '%1' (%2).").arg(name, words.join(QStringLiteral(", "))));
}

McpToolResult setDocumentThreads(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::project::Project &project = workspace.project();
    core::undo::UndoStack &stack = workspace.undoStack();
    const QString name = stringArg(arguments, QStringLiteral("document"));
    if (name.isEmpty())
        return toolError(QStringLiteral("set_document_threads needs \"document\" (its title)."));
    const auto documentFound
        = resolveByName<core::document::Document>(workspace, name, QStringLiteral("document"), true);
    if (!documentFound)
        return toolError(documentFound.message());
    auto *document = *documentFound;
    return tagObjectWithThreads(
        project, stack, arguments, QStringLiteral("set_document_threads"), { document, document->title() }, {});
}

McpToolResult setEventThreads(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::project::Project &project = workspace.project();
    core::undo::UndoStack &stack = workspace.undoStack();
    const QString name = stringArg(arguments, QStringLiteral("event"));
    if (name.isEmpty())
        return toolError(QStringLiteral("set_event_threads needs \"event\" (its title)."));
    const auto eventFound
        = resolveByName<core::timeline::TimelineEvent>(workspace, name, QStringLiteral("timeline event"), true);
    if (!eventFound)
        return toolError(eventFound.message());
    auto *event = *eventFound;
    return tagObjectWithThreads(project, stack, arguments, QStringLiteral("set_event_threads"),
        { event, event->title() }, QStringLiteral("event"));
}

McpToolResult setEntityThreads(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::project::Project &project = workspace.project();
    core::undo::UndoStack &stack = workspace.undoStack();
    const QString name = stringArg(arguments, QStringLiteral("entity"));
    if (name.isEmpty())
        return toolError(QStringLiteral("set_entity_threads needs \"entity\" (its name)."));
    const auto entityFound = resolveThreadEntity(workspace, name);
    if (!entityFound)
        return toolError(entityFound.message());
    Entity *entity = *entityFound;
    return tagObjectWithThreads(project, stack, arguments, QStringLiteral("set_entity_threads"),
        { entity, entity->name() }, QStringLiteral("entity"));
}

McpToolResult deletePlotThread(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::project::Project &project = workspace.project();
    core::undo::UndoStack &stack = workspace.undoStack();
    const QString name = stringArg(arguments, QStringLiteral("thread"));
    if (name.isEmpty())
        return toolError(QStringLiteral("delete_plot_thread needs \"thread\" (its name)."));
    std::vector<PlotThread> threads = project.plotThreads();
    QString error;
    const int index = findPlotThreadIndex(threads, name, error);
    if (index < 0)
        return toolError(error);
    const QString threadId = threads[static_cast<std::size_t>(index)].id;
    const QString storedName = threads[static_cast<std::size_t>(index)].name;

    // Every tag goes, on excluded and locked objects too: a tag naming a
    // thread that no longer exists helps nobody, and the untagging is part of
    // the same undo step as the deletion.
    int untagged = 0;
    for (const auto &[id, object] : project.objects()) {
        const std::vector<QString> &tags = object->plotThreadIds();
        if (std::find(tags.begin(), tags.end(), threadId) == tags.end())
            continue;
        std::vector<QString> kept;
        kept.reserve(tags.size());
        std::copy_if(
            tags.begin(), tags.end(), std::back_inserter(kept), [&](const QString &tag) { return tag != threadId; });
        stack.push(std::make_unique<core::plot::SetObjectPlotThreadsCommand>(object.get(), std::move(kept)));
        ++untagged;
    }
    threads.erase(threads.begin() + index);
    stack.push(std::make_unique<core::plot::SetPlotThreadsCommand>(&project, std::move(threads)));
    QString text = QStringLiteral("Deleted the plot thread '%1'.").arg(storedName);
    if (untagged > 0)
        text += QStringLiteral(" Removed it from %1 tagged object(s).").arg(untagged);
    return toolOk(text);
}

} // namespace iw::app::mcp
