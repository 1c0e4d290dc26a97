/*
 * Pushes an applied proposal onto the undo stack, either alone or inside a macro together with a
 * note that holds the report. The note's text depends on what the apply added, so the apply has to
 * run first.
 */
#include "app/conversion/conversionoperations.h"

#include "app/document/documentoperations.h"
#include "core/undo/command.h"
#include "core/undo/undostack.h"

namespace iw::app::conversion {

using core::foundation::ContentId;
using core::foundation::Result;

ConversionApplyReport applyConversion(core::undo::UndoStack &stack, core::project::Project &project,
    const ConversionProposal &proposal, const ConversionApplyOptions &options)
{
    ConversionApplyReport report;
    // The call fills the report while it builds the command, before push receives it.
    stack.push(applyConversionProposal(project, proposal, options, report));
    return report;
}

Result<ContentId> addConversionReport(
    core::undo::UndoStack &stack, core::project::Project &project, const QString &title, const QString &markdown)
{
    document::NewDocument note;
    note.title = title;
    note.kind = core::document::DocumentKind::note;
    note.body = markdown;
    return document::createDocument(stack, project, note);
}

ConversionApplyReport applyConversionWithReport(core::undo::UndoStack &stack, core::project::Project &project,
    const ConversionProposal &proposal, const ConversionApplyOptions &options, const QString &reportTitle,
    const std::function<QString(const ConversionApplyReport &)> &report)
{
    // Both pushes below fall between beginMacro and endMacro, which makes them one undo step;
    // leaving early would keep the macro open.
    stack.beginMacro(options.undoLabel);
    const ConversionApplyReport added = applyConversion(stack, project, proposal, options);
    // A blank title cannot happen for a folder's report; the note is then
    // simply not kept.
    (void)addConversionReport(stack, project, reportTitle, report(added));
    stack.endMacro();
    return added;
}

} // namespace iw::app::conversion
