#include "app/planning/plotoperations.h"

#include "app/planning/beattemplates.h"
#include "app/planning/plotthreads.h"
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
#include <QtCore/QUuid>

#include <algorithm>
#include <memory>
#include <utility>

namespace iw::app::planning {

using core::foundation::ContentId;
using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;
using core::plot::BeatAssignment;
using core::plot::BeatSheet;
using core::plot::PlotThread;

namespace {

int threadIndex(const std::vector<PlotThread> &threads, const QString &id)
{
    for (std::size_t i = 0; i < threads.size(); ++i) {
        if (threads[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

Error unknownThread()
{
    return Error(
        ErrorCode::notFound, QCoreApplication::translate("PlotOperations", "That plot thread no longer exists."));
}

// The checks every thread's new values pass; `self` is the thread's own id
// (empty for a new one), whose present name does not count as taken.
Result<void> checkThreadChanges(const core::project::Project &project, const PlotThreadChanges &changes,
    const QString &self, const QString &takenText)
{
    if (changes.name) {
        if (changes.name->trimmed().isEmpty()) {
            return Error(ErrorCode::refused,
                QCoreApplication::translate("PlotOperations", "A plot thread needs a name that is not blank."));
        }
        if (plotThreadNameTaken(project.plotThreads(), *changes.name, self))
            return Error(ErrorCode::refused, takenText.arg(*changes.name));
    }
    if (changes.color && !changes.color->isEmpty() && !isPlotThreadColor(*changes.color)) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("PlotOperations",
                "The color '%1' was not understood; use a CSS hex swatch like \"#c0392b\" (or \"\" for the default).")
                .arg(*changes.color));
    }
    if (changes.character && !changes.character->isNull()
        && !project.objectAs<core::entity::Entity>(*changes.character)) {
        return Error(
            ErrorCode::notFound, QCoreApplication::translate("PlotOperations", "That character no longer exists."));
    }
    return {};
}

void applyThreadChanges(PlotThread &thread, const PlotThreadChanges &changes)
{
    if (changes.name)
        thread.name = *changes.name;
    if (changes.color)
        thread.color = *changes.color;
    if (changes.description)
        thread.description = *changes.description;
    if (changes.character)
        thread.characterId = *changes.character;
}

QString threadEditLabel(const PlotThread &before, const PlotThread &after)
{
    const bool name = before.name != after.name;
    const bool color = before.color != after.color;
    const bool description = before.description != after.description;
    const bool character = before.characterId != after.characterId;
    if (int(name) + int(color) + int(description) + int(character) > 1)
        return QCoreApplication::translate("PlotOperations", "Edit Plot Thread “%1”").arg(before.name);
    if (name)
        return QCoreApplication::translate("PlotOperations", "Rename Plot Thread “%1”").arg(before.name);
    if (color)
        return QCoreApplication::translate("PlotOperations", "Set Colour of Plot Thread “%1”").arg(before.name);
    if (description)
        return QCoreApplication::translate("PlotOperations", "Edit Description of Plot Thread “%1”").arg(before.name);
    return QCoreApplication::translate("PlotOperations", "Set Character of Plot Thread “%1”").arg(before.name);
}

void pushThreads(core::undo::UndoStack &stack, core::project::Project &project, const QString &label,
    std::vector<PlotThread> threads)
{
    stack.beginMacro(label);
    stack.push(std::make_unique<core::plot::SetPlotThreadsCommand>(&project, std::move(threads)));
    stack.endMacro();
}

// The name an object is known by in a label.
QString taggedName(const core::content::ContentObject &object)
{
    if (const auto *document = dynamic_cast<const core::document::Document *>(&object))
        return document->title();
    if (const auto *entity = dynamic_cast<const core::entity::Entity *>(&object))
        return entity->name();
    if (const auto *event = dynamic_cast<const core::timeline::TimelineEvent *>(&object))
        return event->title();
    return QString();
}

Result<core::content::ContentObject *> taggableObject(const core::project::Project &project, ContentId id)
{
    core::content::ContentObject *object = id.isNull() ? nullptr : project.object(id);
    if (!object) {
        return Error(
            ErrorCode::notFound, QCoreApplication::translate("PlotOperations", "That object no longer exists."));
    }
    if (object->isLocked()) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("PlotOperations", "“%1” is locked. Unlock it first to change it.")
                .arg(taggedName(*object)));
    }
    return object;
}

void pushTags(core::undo::UndoStack &stack, core::content::ContentObject &object, const QString &label,
    std::vector<QString> threadIds)
{
    stack.beginMacro(label);
    stack.push(std::make_unique<core::plot::SetObjectPlotThreadsCommand>(&object, std::move(threadIds)));
    stack.endMacro();
}

QString beatKey(const QString &title)
{
    return title.trimmed().toLower();
}

// The beat of the applied template titled so, or the refusal.
Result<const Beat *> appliedBeat(const core::project::Project &project, const QString &title)
{
    const BeatTemplate *applied = findBeatTemplate(project.beatSheet().templateId);
    if (!applied) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("PlotOperations", "No beat sheet is applied to the project."));
    }
    for (const Beat &beat : applied->beats) {
        if (beatKey(beat.title) == beatKey(title))
            return &beat;
    }
    return Error(ErrorCode::notFound,
        QCoreApplication::translate("PlotOperations", "'%1' is not a beat of the applied template '%2'.")
            .arg(beatTemplateText(title), beatTemplateText(applied->name)));
}

void pushSheet(core::undo::UndoStack &stack, core::project::Project &project, const QString &label, BeatSheet sheet)
{
    stack.beginMacro(label);
    stack.push(std::make_unique<core::plot::SetBeatSheetCommand>(&project, std::move(sheet)));
    stack.endMacro();
}

} // namespace

Result<QString> createPlotThread(core::undo::UndoStack &stack, core::project::Project &project, const QString &name,
    const PlotThreadChanges &changes)
{
    PlotThreadChanges all = changes;
    all.name = name;
    const QString taken = QCoreApplication::translate("PlotOperations",
        "A plot thread named '%1' already exists; choose a distinct name so each thread stays addressable.");
    if (Result<void> checked = checkThreadChanges(project, all, QString(), taken); !checked)
        return checked.error();
    PlotThread thread;
    thread.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    applyThreadChanges(thread, all);
    const QString id = thread.id;
    const QString label = thread.characterId.isNull()
        ? QCoreApplication::translate("PlotOperations", "New Plot Thread “%1”").arg(name)
        : QCoreApplication::translate("PlotOperations", "New Character Arc “%1”").arg(name);
    std::vector<PlotThread> threads = project.plotThreads();
    threads.push_back(std::move(thread));
    pushThreads(stack, project, label, std::move(threads));
    return id;
}

Result<void> editPlotThread(core::undo::UndoStack &stack, core::project::Project &project, const QString &threadId,
    const PlotThreadChanges &changes)
{
    std::vector<PlotThread> threads = project.plotThreads();
    const int index = threadIndex(threads, threadId);
    if (index < 0)
        return unknownThread();
    const QString taken = QCoreApplication::translate("PlotOperations",
        "A plot thread named '%1' already exists; renaming onto it would leave both unreachable by name.");
    if (Result<void> checked = checkThreadChanges(project, changes, threadId, taken); !checked)
        return checked;
    PlotThread &thread = threads[static_cast<std::size_t>(index)];
    const PlotThread before = thread;
    applyThreadChanges(thread, changes);
    if (thread == before)
        return {};
    const QString label = threadEditLabel(before, thread);
    pushThreads(stack, project, label, std::move(threads));
    return {};
}

Result<int> deletePlotThread(core::undo::UndoStack &stack, core::project::Project &project, const QString &threadId)
{
    const int index = threadIndex(project.plotThreads(), threadId);
    if (index < 0)
        return unknownThread();
    stack.beginMacro(QCoreApplication::translate("PlotOperations", "Delete Plot Thread “%1”")
                         .arg(project.plotThreads()[static_cast<std::size_t>(index)].name));
    const int untagged = deletePlotThread(project, stack, static_cast<std::size_t>(index));
    stack.endMacro();
    return untagged;
}

Result<void> setPlotThreadTags(core::undo::UndoStack &stack, core::project::Project &project, ContentId objectId,
    const std::vector<QString> &threadIds)
{
    const Result<core::content::ContentObject *> found = taggableObject(project, objectId);
    if (!found)
        return found.error();
    core::content::ContentObject &object = **found;
    for (const QString &id : threadIds) {
        if (threadIndex(project.plotThreads(), id) < 0)
            return unknownThread();
    }
    if (object.plotThreadIds() == threadIds)
        return {};
    pushTags(stack, object,
        QCoreApplication::translate("PlotOperations", "Set Plot Threads of “%1”").arg(taggedName(object)), threadIds);
    return {};
}

Result<void> setPlotThreadTag(core::undo::UndoStack &stack, core::project::Project &project, ContentId objectId,
    const QString &threadId, bool tagged)
{
    const Result<core::content::ContentObject *> found = taggableObject(project, objectId);
    if (!found)
        return found.error();
    core::content::ContentObject &object = **found;
    const int index = threadIndex(project.plotThreads(), threadId);
    if (index < 0)
        return unknownThread();
    const QString threadName = project.plotThreads()[static_cast<std::size_t>(index)].name;
    std::vector<QString> tags = object.plotThreadIds();
    const bool present = std::find(tags.begin(), tags.end(), threadId) != tags.end();
    if (present == tagged)
        return {};
    QString label;
    if (tagged) {
        tags.push_back(threadId);
        label = QCoreApplication::translate("PlotOperations", "Add “%1” to Plot Thread “%2”")
                    .arg(taggedName(object), threadName);
    } else {
        std::erase(tags, threadId);
        label = QCoreApplication::translate("PlotOperations", "Remove “%1” from Plot Thread “%2”")
                    .arg(taggedName(object), threadName);
    }
    pushTags(stack, object, label, std::move(tags));
    return {};
}

Result<void> applyBeatTemplate(core::undo::UndoStack &stack, core::project::Project &project, const QString &templateId)
{
    const BeatSheet &current = project.beatSheet();
    BeatSheet sheet;
    sheet.templateId = templateId;
    QString label;
    if (templateId.isEmpty()) {
        label = QCoreApplication::translate("PlotOperations", "Remove Beat Sheet");
    } else {
        const BeatTemplate *chosen = findBeatTemplate(templateId);
        if (!chosen) {
            return Error(ErrorCode::notFound,
                QCoreApplication::translate("PlotOperations", "Unknown structure template '%1'.").arg(templateId));
        }
        // An assignment kept takes the beat's own title, which is how the
        // sheet is read back; the first one of each beat is kept.
        for (const BeatAssignment &assignment : current.assignments) {
            const auto beat = std::find_if(chosen->beats.begin(), chosen->beats.end(),
                [&](const Beat &candidate) { return beatKey(candidate.title) == beatKey(assignment.beatName); });
            if (beat == chosen->beats.end())
                continue;
            const bool kept = std::any_of(sheet.assignments.begin(), sheet.assignments.end(),
                [&](const BeatAssignment &done) { return done.beatName == beat->title; });
            if (!kept)
                sheet.assignments.push_back({ beat->title, assignment.documentId });
        }
        label = QCoreApplication::translate("PlotOperations", "Apply Beat Sheet “%1”")
                    .arg(beatTemplateText(chosen->name));
    }
    if (sheet == current)
        return {};
    pushSheet(stack, project, label, std::move(sheet));
    return {};
}

Result<void> assignBeat(
    core::undo::UndoStack &stack, core::project::Project &project, const QString &beatTitle, ContentId documentId)
{
    const Result<const Beat *> beat = appliedBeat(project, beatTitle);
    if (!beat)
        return beat.error();
    const auto *document = documentId.isNull() ? nullptr : project.objectAs<core::document::Document>(documentId);
    if (!document) {
        return Error(
            ErrorCode::notFound, QCoreApplication::translate("PlotOperations", "That document no longer exists."));
    }
    const QString &title = (*beat)->title;
    BeatSheet sheet = project.beatSheet();
    const auto matches
        = [&](const BeatAssignment &assignment) { return beatKey(assignment.beatName) == beatKey(title); };
    // The beat keeps its place in the list; any other assignment of it goes.
    const auto first = std::find_if(sheet.assignments.begin(), sheet.assignments.end(), matches);
    if (first == sheet.assignments.end()) {
        sheet.assignments.push_back({ title, documentId });
    } else {
        *first = { title, documentId };
        sheet.assignments.erase(std::remove_if(first + 1, sheet.assignments.end(), matches), sheet.assignments.end());
    }
    if (sheet == project.beatSheet())
        return {};
    pushSheet(stack, project,
        QCoreApplication::translate("PlotOperations", "Assign “%1” to Beat “%2”")
            .arg(document->title(), beatTemplateText(title)),
        std::move(sheet));
    return {};
}

Result<void> clearBeat(core::undo::UndoStack &stack, core::project::Project &project, const QString &beatTitle)
{
    const Result<const Beat *> beat = appliedBeat(project, beatTitle);
    if (!beat)
        return beat.error();
    const QString &title = (*beat)->title;
    BeatSheet sheet = project.beatSheet();
    std::erase_if(sheet.assignments,
        [&](const BeatAssignment &assignment) { return beatKey(assignment.beatName) == beatKey(title); });
    if (sheet == project.beatSheet())
        return {};
    pushSheet(stack, project,
        QCoreApplication::translate("PlotOperations", "Clear Beat “%1”").arg(beatTemplateText(title)),
        std::move(sheet));
    return {};
}

} // namespace iw::app::planning
