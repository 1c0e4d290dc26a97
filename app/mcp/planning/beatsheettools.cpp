/*
 * Handles three beat-sheet requests: showing the applied sheet, applying a structure template, and
 * putting a document on a beat or clearing it. The project stores a template id, and the beats
 * come from the built-in template with that id, so showing and assigning both look the template up
 * first and refuse an id that finds nothing. A template has to be applied before a beat can be
 * assigned. Changes go through the planning functions with the workspace's undo stack.
 */
#include "app/mcp/framework/nameresolution.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/planning/planningtools.h"
#include "app/planning/beattemplates.h"
#include "app/planning/plotoperations.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/plot/plotthread.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <memory>

namespace iw::app::mcp {

using core::foundation::Result;
using planning::BeatTemplate;

namespace {

// Folds case and outer spaces so that ids, names and beat titles compare equal however they were
// typed.
QString beatSheetKey(const QString &text)
{
    return text.trimmed().toLower();
}

QString unknownBeatTemplateMessage(const QString &templateId)
{
    return QStringLiteral("The applied structure template '%1' is not known to this build.").arg(templateId);
}

// The built-in list lives for the whole process (findBeatTemplate's list),
// so pointers into it stay valid.
const std::vector<BeatTemplate> &builtInBeatTemplates()
{
    static const std::vector<BeatTemplate> templates = planning::beatTemplates();
    return templates;
}

} // namespace

// Tries the text as it stands first, then compares its folded form with the id and the name of
// each template. For example, " Save-The-Cat " folds to save-the-cat and so matches that id.
// Returns null when neither search finds a template.
const BeatTemplate *findBeatTemplateByIdOrName(const QString &text)
{
    if (const BeatTemplate *exact = planning::findBeatTemplate(text))
        return exact;
    const QString wanted = beatSheetKey(text);
    for (const BeatTemplate &candidate : builtInBeatTemplates()) {
        // The candidate belongs to a separate copy of the list, so its id is looked up again to
        // return the same pointer the first search would give.
        if (beatSheetKey(candidate.id) == wanted || beatSheetKey(candidate.name) == wanted)
            return planning::findBeatTemplate(candidate.id);
    }
    return nullptr;
}

QString beatTemplateListText()
{
    QStringList choices;
    for (const BeatTemplate &candidate : builtInBeatTemplates())
        choices << QStringLiteral("%1 (%2)").arg(candidate.id, candidate.name);
    return choices.join(QStringLiteral("; "));
}

// A project without a sheet gets a normal reply, as there is simply nothing to show, whereas a
// stored id that matches no template is an error.
McpToolResult getBeatSheet(const core::project::Project &project)
{
    const core::plot::BeatSheet &sheet = project.beatSheet();
    if (sheet.templateId.isEmpty()) {
        return toolOk(QStringLiteral(
            "No beat sheet applied yet. Apply a structure template in the desktop app's Beat Sheet dock."));
    }
    const BeatTemplate *applied = planning::findBeatTemplate(sheet.templateId);
    if (!applied)
        return toolError(unknownBeatTemplateMessage(sheet.templateId));
    // The beat lines are gathered apart from the reply because the count of filled beats stands
    // above them and is known only after the loop.
    QStringList beatLines;
    int filled = 0;
    for (const planning::Beat &beat : applied->beats) {
        const core::document::Document *document = planning::beatDocument(project, beat.title);
        QString text;
        if (document) {
            ++filled;
            // An excluded document still counts as filled, but its title is kept out of the reply.
            text = document->isAiExcluded() ? QStringLiteral("(a document excluded from AI)")
                                            : QStringLiteral("'%1'").arg(document->title());
        } else {
            text = QStringLiteral("unfilled -- %1").arg(beat.description);
        }
        beatLines << QStringLiteral("- **%1** (%2%): %3")
                         .arg(beat.title, QString::number(static_cast<long long>(beat.position)), text);
    }
    QStringList lines;
    lines << QStringLiteral("## Beat sheet: %1").arg(applied->name)
          << QStringLiteral("%1 of %2 beats filled.").arg(filled).arg(applied->beats.size());
    lines << beatLines;
    return toolOk(lines.join(u'\n'));
}

McpToolResult applyBeatTemplate(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::project::Project &project = workspace.project();
    core::undo::UndoStack &stack = workspace.undoStack();
    const QString text = stringArg(arguments, QStringLiteral("template"));
    if (text.isEmpty())
        return toolError(QStringLiteral("apply_beat_template needs \"template\" (a structure id or name)."));
    const BeatTemplate *chosen = findBeatTemplateByIdOrName(text);
    if (!chosen) {
        return toolError(
            QStringLiteral("Unknown structure template '%1'. Choose one of: %2.").arg(text, beatTemplateListText()));
    }
    // Held as a copy, not a reference, since the comparison below needs the sheet as it was before
    // the call.
    const core::plot::BeatSheet before = project.beatSheet();
    if (const Result<void> applied = planning::applyBeatTemplate(stack, project, chosen->id); !applied)
        return toolError(applied.message());
    // A successful call can still leave the sheet equal to the copy, and the reply then reports
    // that nothing changed.
    if (project.beatSheet() == before) {
        return toolOk(QStringLiteral("The '%1' beat sheet is already applied; nothing changed.").arg(chosen->name));
    }
    const qsizetype beats = static_cast<qsizetype>(chosen->beats.size());
    return toolOk(QStringLiteral("Applied the '%1' beat sheet (%2 beats). Map scenes with assign_beat.")
                      .arg(chosen->name, QString::number(beats)));
}

// Settles the sheet, its template, the beat and the document in that order, and edits only after
// all four, so a refusal on the way leaves the project as it was.
McpToolResult assignBeat(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::project::Project &project = workspace.project();
    core::undo::UndoStack &stack = workspace.undoStack();
    const core::plot::BeatSheet &sheet = project.beatSheet();
    if (sheet.templateId.isEmpty()) {
        return toolError(QStringLiteral(
            "No beat sheet is applied yet; apply a structure template in the desktop app's Beat Sheet dock first."));
    }
    const BeatTemplate *applied = planning::findBeatTemplate(sheet.templateId);
    if (!applied)
        return toolError(unknownBeatTemplateMessage(sheet.templateId));
    const QString beatName = stringArg(arguments, QStringLiteral("beat"));
    // Points into the template's own beats, so the title passed on is the template's spelling:
    // "catalyst" as input goes on as "Catalyst" if the beat is titled so.
    const planning::Beat *beat = nullptr;
    for (const planning::Beat &candidate : applied->beats) {
        if (beatSheetKey(candidate.title) == beatName.toLower()) {
            beat = &candidate;
            break;
        }
    }
    if (!beat) {
        QStringList titles;
        for (const planning::Beat &candidate : applied->beats)
            titles << candidate.title;
        return toolError(QStringLiteral("'%1' is not a beat of the applied template '%2'. Its beats are: %3.")
                             .arg(beatName, applied->name, titles.join(QStringLiteral(", "))));
    }
    const QString documentName = stringArg(arguments, QStringLiteral("document"));
    // Stays null when no document is named, and a null id is what selects clearing over assigning
    // below.
    core::foundation::ContentId documentId;
    if (!documentName.isEmpty()) {
        // Assigning leaves the document itself untouched, so a locked one may
        // be assigned; only exclusion from AI refuses it.
        bool excludedSeen = false;
        const std::vector<core::document::Document *> found
            = findByName<core::document::Document>(workspace, documentName, &nameKey, &excludedSeen);
        // No match and several matches are both refused here, so front() below is reached with
        // exactly one document.
        if (found.size() != 1) {
            // The resolver words why the name does not give one document.
            return toolError(
                resolveByName<core::document::Document>(workspace, documentName, QStringLiteral("document"), true)
                    .message());
        }
        documentId = found.front()->id();
    }
    const Result<void> done = documentId.isNull() ? planning::clearBeat(stack, project, beat->title)
                                                  : planning::assignBeat(stack, project, beat->title, documentId);
    if (!done)
        return toolError(done.message());
    if (documentId.isNull())
        return toolOk(QStringLiteral("Cleared the '%1' beat.").arg(beat->title));
    return toolOk(QStringLiteral("Assigned '%1' to the '%2' beat.").arg(documentName, beat->title));
}

} // namespace iw::app::mcp
