/*
 * Answers tool calls that list, create, edit and delete plot threads and that tag documents,
 * timeline events and entities with them. A changing handler reads its arguments, turns names into
 * objects or ids, and only then makes a single editing call into the planning operations with the
 * workspace's undo stack, so its own refusals leave the project untouched. The three tagging
 * handlers differ in how they find their target and then meet in one shared helper. Arcs and
 * entity tags share one entity lookup and therefore its refusals. Nothing is kept here between
 * calls; failures come back as error text for the caller.
 */
#include "app/index/projectindex.h"
#include "app/json/jsonvaluetext.h"
#include "app/mcp/framework/nameresolution.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/planning/planningtools.h"
#include "app/planning/plotoperations.h"
#include "app/planning/plotthreads.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/plot/plotthread.h"
#include "core/project/project.h"
#include "core/timeline/timelineevent.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>

#include <algorithm>
#include <memory>
#include <optional>

namespace iw::app::mcp {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

using core::content::ContentObject;
using core::entity::Entity;
using core::plot::PlotThread;

namespace {

// The target of a tagging tool, found and checked by the tool's own rule.
struct ThreadTarget
{
    // Borrowed, and dereferenced without a check by tagObjectWithThreads, so a handler fills it
    // only after its lookup succeeded.
    ContentObject *object = nullptr;
    QString name;
};

// The common end of the three tagging handlers: resolves the thread names, sets the tags and words
// the answer. The word is the noun put before the target's name. With "event", a target 'Gala' and
// the one thread Heist, the answer is "Tagged the event 'Gala' with 1 plot thread(s): Heist."; an
// empty word drops "the event".
McpToolResult tagObjectWithThreads(core::project::Project &project, core::undo::UndoStack &stack,
    const QJsonObject &arguments, const QString &tool, const ThreadTarget &target, const QString &word)
{
    // A missing key yields an undefined value, which is no array either, so leaving "threads" out
    // is refused just like null.
    const QJsonValue threads = arguments.value(QLatin1String("threads"));
    // A single name sent as a string, or null, would otherwise read as "no
    // threads" and wipe every tag the object has.
    if (!threads.isArray()) {
        // resolveThreadNames makes the same check, but testing here first lets the message name
        // the tool that was called.
        return toolError(
            QStringLiteral("%1 needs a \"threads\" array of thread names ([] clears the tags).").arg(tool));
    }
    const Result<planning::NamedThreads> found = resolveThreadNames(project, arguments);
    if (!found)
        return toolError(found.message());
    // Refers into found, which must stay alive until the answer is built. The names serve the
    // answer; the tags themselves are set from found->ids.
    const QStringList &names = found->names;
    const qsizetype count = names.size();
    if (const Result<void> tagged = planning::setPlotThreadTags(stack, project, target.object->id(), found->ids);
        !tagged)
        return toolError(tagged.message());
    if (word.isEmpty()) {
        if (count == 0)
            return toolOk(QStringLiteral("Cleared the plot-thread tags on '%1'.").arg(target.name));
        // The texts go into one arg() call because it substitutes in a single pass: a title that
        // happens to contain "%2" stays as it is, where chained calls would replace it.
        return toolOk(QStringLiteral("Tagged '%1' with %2 plot thread(s): %3.")
                          .arg(target.name, QString::number(count), names.join(QStringLiteral(", "))));
    }
    if (count == 0)
        return toolOk(QStringLiteral("Cleared the plot-thread tags on the %1 '%2'.").arg(word, target.name));
    return toolOk(QStringLiteral("Tagged the %1 '%2' with %3 plot thread(s): %4.")
                      .arg(word, target.name, QString::number(count), names.join(QStringLiteral(", "))));
}

} // namespace

std::unordered_map<QString, ThreadTagCounts> countAllThreadTags(const workspace::Workspace &workspace)
{
    return planning::countAllThreadTags(workspace.index());
}

// Zero counts are left out and the order is fixed: scenes, events, entities. Three events alone
// give "3 event(s) tagged"; all three at zero give "untagged".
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

// Collects the candidates first and judges afterwards, so that the outcome doesn't depend on their
// order. An excluded entity never competes with an included one: with one of each under the same
// name, the included one is returned.
Result<Entity *> resolveThreadEntity(const workspace::Workspace &workspace, const QString &name)
{
    const core::project::Project &project = workspace.project();
    std::vector<Entity *> matches;
    bool excludedSeen = false;
    // The lookup gives null when it has no list for the name; that falls through to the not-found
    // error below.
    if (const std::vector<ContentObject *> *named = namedWorldObjects(workspace, normalisedName(name))) {
        for (ContentObject *object : *named) {
            // Only the open project's own entities carry arcs.
            auto *entity = dynamic_cast<Entity *>(object);
            // The lookup can also give objects that aren't entities, for which the cast is null.
            // Comparing the pointer with what the project holds under that id keeps out an entity
            // from elsewhere, even one with an equal id.
            if (!entity || project.object(entity->id()) != entity)
                continue;
            if (entity->isAiExcluded())
                excludedSeen = true;
            else
                matches.push_back(entity);
        }
    }
    if (matches.size() == 1) {
        // The lock is tested only once the match is unique. Locked entities still count as
        // matches, so a locked and an unlocked 'Mara' are reported as ambiguous instead of the
        // unlocked one being picked silently.
        if (matches.front()->isLocked())
            return Error(ErrorCode::refused, lockedObjectMessage(matches.front()->name()));
        return matches.front();
    }
    // The number covers the included entities only; excluded ones that share the name aren't
    // counted in it.
    if (matches.size() > 1) {
        return Error(QCoreApplication::translate("PlotThreadTools",
            "The name '%1' matches %2 entities; make the name unique in the desktop app, or use a more specific name.")
                         .arg(name, QString::number(matches.size())));
    }
    // Reached only with no included match, so the caller learns that the name exists but is off
    // limits, rather than that it is unknown.
    if (excludedSeen)
        return Error(ErrorCode::refused, aiExcludedMessage(name));
    return Error(
        ErrorCode::notFound, QCoreApplication::translate("PlotThreadTools", "No entity named '%1' exists.").arg(name));
}

// Presence of the key decides, not its value: an absent key leaves its member untouched, while an
// empty color or description is still recorded as a change. The words are appended in step with
// the members, which is what lets updatePlotThread tell from them whether anything was asked for.
Result<void> readPlotThreadFields(
    const QJsonObject &arguments, planning::PlotThreadChanges &changes, QStringList &words)
{
    if (arguments.contains(QLatin1String("new_name"))) {
        const QString newName = stringArg(arguments, QStringLiteral("new_name"));
        if (newName.isEmpty())
            return Error(QCoreApplication::translate("PlotThreadTools", "\"new_name\" must be a non-empty string."));
        changes.name = newName;
        words << QStringLiteral("name");
    }
    if (arguments.contains(QLatin1String("color"))) {
        changes.color = stringArg(arguments, QStringLiteral("color"));
        words << QStringLiteral("color");
    }
    if (arguments.contains(QLatin1String("description"))) {
        changes.description = rawStringArg(arguments, QStringLiteral("description"));
        words << QStringLiteral("description");
    }
    return {};
}

// Each array element becomes one trimmed name, with non-string values turned into text first.
// Blank entries aren't dropped here but handed on to threadsNamed, and an empty array gives an
// empty list.
Result<planning::NamedThreads> resolveThreadNames(const core::project::Project &project, const QJsonObject &arguments)
{
    const QJsonValue value = arguments.value(QLatin1String("threads"));
    if (!value.isArray()) {
        return Error(QCoreApplication::translate(
            "PlotThreadTools", "\"threads\" must be an array of thread names ([] clears the tags)."));
    }
    QStringList names;
    for (const QJsonValue &element : value.toArray())
        names << json::jsonValueText(element).trimmed();
    return planning::threadsNamed(project.plotThreads(), names);
}

// Threads appear in the project's own order, one line each, with the optional parts left out when
// empty. A full line reads "- **Heist** (red) -- arc of Mara -- 2 scene(s) tagged -- The vault
// job".
McpToolResult listPlotThreads(const workspace::Workspace &workspace)
{
    const core::project::Project &project = workspace.project();
    const std::vector<PlotThread> &threads = project.plotThreads();
    if (threads.empty())
        return toolOk(QStringLiteral("No plot threads yet."));
    // Counted once for all threads before the loop, so each line needs just a map lookup.
    const std::unordered_map<QString, ThreadTagCounts> counts = countAllThreadTags(workspace);
    QStringList lines;
    lines << QStringLiteral("## Plot threads (%1)").arg(threads.size());
    for (const PlotThread &thread : threads) {
        QString line = QStringLiteral("- **%1**").arg(thread.name);
        if (!thread.color.isEmpty())
            line += QStringLiteral(" (%1)").arg(thread.color);
        // The stored character id may no longer lead to an entity, or may lead to one excluded
        // from AI. Both get a placeholder, so the arc stays visible while an excluded character's
        // name isn't given away.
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
        // A thread may have no entry in the map; default counts then stand in for it.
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
    planning::PlotThreadChanges changes;
    QStringList words;
    // The shared reader also looks at "new_name", so an empty one refuses the creation even though
    // a valid one is discarded just below.
    if (const Result<void> read = readPlotThreadFields(arguments, changes, words); !read)
        return toolError(read.message());
    // The thread keeps the name it is created with.
    changes.name.reset();
    if (arguments.contains(QLatin1String("character"))) {
        const QString character = stringArg(arguments, QStringLiteral("character"));
        // An empty character counts as not given and makes a plain thread. In updatePlotThread the
        // same value takes the arc away.
        if (!character.isEmpty()) {
            const auto entityFound = resolveThreadEntity(workspace, character);
            if (!entityFound)
                return toolError(entityFound.message());
            changes.character = (*entityFound)->id();
        }
    }
    const bool arc = changes.character.has_value();
    if (const Result<QString> created = planning::createPlotThread(stack, project, name, changes); !created)
        return toolError(created.message());
    return toolOk(QStringLiteral("Created the %1 '%2'.")
                      .arg(arc ? QStringLiteral("character arc") : QStringLiteral("plot thread"), name));
}

// The words gathered along the way serve twice: they show whether any field was sent, and they
// form the list in the answer.
McpToolResult updatePlotThread(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::project::Project &project = workspace.project();
    core::undo::UndoStack &stack = workspace.undoStack();
    const QString name = stringArg(arguments, QStringLiteral("thread"));
    if (name.isEmpty())
        return toolError(QStringLiteral("update_plot_thread needs \"thread\" (its name)."));
    const Result<std::size_t> index = planning::findPlotThread(project.plotThreads(), name);
    if (!index)
        return toolError(index.message());
    // The edit addresses the thread by id; the copy is independent of the list and of the name,
    // which may be about to change.
    const QString threadId = project.plotThreads()[*index].id;
    planning::PlotThreadChanges changes;
    QStringList words;
    if (const Result<void> read = readPlotThreadFields(arguments, changes, words); !read)
        return toolError(read.message());
    if (arguments.contains(QLatin1String("character"))) {
        const QString character = stringArg(arguments, QStringLiteral("character"));
        if (character.isEmpty()) {
            // A set but null id asks for no character. Leaving the optional unset would instead
            // mean that the arc stays as it is.
            changes.character = core::foundation::ContentId();
        } else {
            const auto entityFound = resolveThreadEntity(workspace, character);
            if (!entityFound)
                return toolError(entityFound.message());
            changes.character = (*entityFound)->id();
        }
        words << QStringLiteral("character arc");
    }
    // Stops before the editing call, so a request that names no field doesn't reach the undo
    // stack.
    if (words.isEmpty()) {
        return toolError(QStringLiteral("update_plot_thread changed nothing; provide at least one of new_name, color, "
                                        "description, or character."));
    }
    if (const Result<void> edited = planning::editPlotThread(stack, project, threadId, changes); !edited)
        return toolError(edited.message());
    // Reports the name as the caller gave it, even after a rename: thread "Heist" with new_name
    // "Vault" answers "Updated the plot thread 'Heist' (name)."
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
    // The empty last argument leaves out the noun, so the answer reads "Tagged 'Chapter 1' with
    // ..." without "the document".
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
    // Goes through the arc lookup rather than resolveByName, so tagging accepts and refuses the
    // same entities as the "character" argument does.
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
    const Result<std::size_t> index = planning::findPlotThread(project.plotThreads(), name);
    if (!index)
        return toolError(index.message());
    // Copied before the deletion, since afterwards the index no longer points at this thread. The
    // answer thus shows the stored spelling, not the one the caller typed.
    const QString storedName = project.plotThreads()[*index].name;
    const Result<int> deleted = planning::deletePlotThread(stack, project, project.plotThreads()[*index].id);
    // Tests whether the operation succeeded, not the number: a count of 0 is a success for a
    // thread that nothing was tagged with, and the second sentence is then left out.
    if (!deleted)
        return toolError(deleted.message());
    const int untagged = *deleted;
    QString text = QStringLiteral("Deleted the plot thread '%1'.").arg(storedName);
    if (untagged > 0)
        text += QStringLiteral(" Removed it from %1 tagged object(s).").arg(untagged);
    return toolOk(text);
}

} // namespace iw::app::mcp
