/*
 * Adds, imports, edits, copies and deletes research sources, attaches files to them and turns
 * quotes into notes. Each operation checks its input and builds new objects before it opens a
 * macro, so a refusal leaves the undo stack as it was. Changes to an existing source go through a
 * full SourceRecord that pushSourceChange applies. The simpler functions need only the stack and
 * the project; attachSourceFile and captureQuote take the workspace to reach its folder or its
 * mounted libraries.
 */
#include "app/research/sourceoperations.h"

#include "app/import/bibteximport.h"
#include "app/library/mountedlibraries.h"
#include "app/persistence/objectformats.h"
#include "app/publishing/citations.h"
#include "app/workspace/assets.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/research/researchcommands.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

#include <memory>
#include <utility>

namespace iw::app::research {

using core::foundation::ContentId;
using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;
using core::research::Source;

namespace {

Error sourceMissing()
{
    return Error(ErrorCode::notFound, QCoreApplication::translate("SourceOperations", "The source no longer exists."));
}

// How a label names a source: its title, or a word for a source without one.
QString sourceLabelName(const QString &title)
{
    return title.isEmpty() ? QCoreApplication::translate("SourceOperations", "(untitled)") : title;
}

// Every call makes a source with a fresh id, so adding the same record twice gives two sources.
std::unique_ptr<Source> newSource(const SourceRecord &record)
{
    auto source = std::make_unique<Source>(ContentId::create(), record.type, record.title);
    source->setCitationKey(record.citationKey);
    source->setFields(record.fields);
    return source;
}

// The command takes type, title, citation key and fields together, so a caller that changes one
// part has to start from recordOf and carry the rest along.
void pushSourceChange(core::undo::UndoStack &stack, Source &source, const SourceRecord &record, const QString &label)
{
    stack.beginMacro(label);
    stack.push(std::make_unique<core::research::SetSourceCommand>(
        &source, record.type, record.title, record.citationKey, record.fields));
    stack.endMacro();
}

SourceRecord recordOf(const Source &source)
{
    // The values fill the members in the order SourceRecord declares them, so a new or moved
    // member there has to be followed here.
    return { source.sourceType(), source.title(), source.citationKey(), source.fields() };
}

} // namespace

Result<ContentId> addSource(core::undo::UndoStack &stack, core::project::Project &project, const SourceRecord &record)
{
    std::unique_ptr<Source> source = newSource(record);
    // Taken now, as the source is moved into the command below.
    const ContentId id = source->id();
    stack.beginMacro(
        QCoreApplication::translate("SourceOperations", "Add Source “%1”").arg(sourceLabelName(record.title)));
    stack.push(std::make_unique<core::content::AddObjectCommand>(&project, std::move(source)));
    stack.endMacro();
    return id;
}

Result<std::vector<ContentId>> importBibTeXSources(
    core::undo::UndoStack &stack, core::project::Project &project, const QString &text)
{
    std::vector<std::unique_ptr<Source>> sources = import::importBibTeX(text);
    // Checked before the macro opens, so text without entries leaves no empty undo step.
    if (sources.empty()) {
        return Error(ErrorCode::invalidFile,
            QCoreApplication::translate("SourceOperations", "No BibTeX entries could be parsed from the given text."));
    }
    std::vector<ContentId> ids;
    ids.reserve(sources.size());
    stack.beginMacro(QCoreApplication::translate("SourceOperations", "Import %1 Sources")
                         .arg(QString::number(static_cast<qint64>(sources.size()))));
    // All entries share one macro: a text with 12 entries gives the step "Import 12 Sources", and
    // one undo takes all of them out. Each id is noted before its source is moved away.
    for (std::unique_ptr<Source> &source : sources) {
        ids.push_back(source->id());
        stack.push(std::make_unique<core::content::AddObjectCommand>(&project, std::move(source)));
    }
    stack.endMacro();
    return ids;
}

Result<void> editSource(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const SourceRecord &record)
{
    Source *source = project.objectAs<Source>(id);
    if (!source)
        return sourceMissing();
    if (recordOf(*source) == record)
        return {};
    // The label is built before the push and carries the old title: renaming "A" to "B" is listed
    // as an edit of "A".
    pushSourceChange(stack, *source, record,
        QCoreApplication::translate("SourceOperations", "Edit Source “%1”").arg(sourceLabelName(source->title())));
    return {};
}

Result<ContentId> duplicateSource(core::undo::UndoStack &stack, core::project::Project &project, ContentId id)
{
    const Source *source = project.objectAs<Source>(id);
    if (!source)
        return sourceMissing();
    std::unique_ptr<core::content::ContentObject> copy = persistence::duplicateObject(*source);
    // This pointer only looks into the object that copy owns, typed as a Source so that the title
    // can be set. The title and the id are dealt with before copy is moved into the command.
    auto *copied = dynamic_cast<Source *>(copy.get());
    if (!copied) {
        return Error(
            ErrorCode::unspecified, QCoreApplication::translate("SourceOperations", "The source could not be copied."));
    }
    copied->setTitle(QCoreApplication::translate("SourceOperations", "%1 (copy)").arg(source->title()));
    const ContentId copyId = copied->id();
    stack.beginMacro(
        QCoreApplication::translate("SourceOperations", "Duplicate Source “%1”").arg(sourceLabelName(source->title())));
    stack.push(std::make_unique<core::content::AddObjectCommand>(&project, std::move(copy)));
    stack.endMacro();
    return copyId;
}

Result<void> deleteSource(core::undo::UndoStack &stack, core::project::Project &project, ContentId id)
{
    const Source *source = project.objectAs<Source>(id);
    if (!source)
        return sourceMissing();
    stack.beginMacro(
        QCoreApplication::translate("SourceOperations", "Delete Source “%1”").arg(sourceLabelName(source->title())));
    stack.push(std::make_unique<core::content::RemoveObjectCommand>(&project, id));
    stack.endMacro();
    return {};
}

Result<QString> attachSourceFile(workspace::Workspace &workspace, ContentId id, const QString &filePath)
{
    // Checked before anything is copied, so an unknown source leaves no stray file in the project
    // folder.
    if (!workspace.project().objectAs<Source>(id))
        return sourceMissing();
    // A project never saved has no folder: its assets folder would land in
    // the program's working folder, out of the project's reach.
    if (!workspace.hasSaveLocation()) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("SourceOperations", "Save the project before attaching a PDF."));
    }
    const Result<QString> copied
        = workspace::importAsset(workspace.folderPath(), QFileInfo(filePath).absoluteFilePath());
    if (!copied)
        return copied.error();
    // Our own copy, not another program's change to the project.
    workspace.adoptWrittenFile(*copied);
    Source *source = workspace.project().objectAs<Source>(id);
    SourceRecord record = recordOf(*source);
    // Only the "file" field changes, and the path of a file attached earlier is replaced. The undo
    // step covers this record, not the copy already made on disk.
    record.fields[QStringLiteral("file")] = *copied;
    pushSourceChange(workspace.undoStack(), *source, record,
        QCoreApplication::translate("SourceOperations", "Attach File to “%1”").arg(sourceLabelName(source->title())));
    return *copied;
}

Result<ContentId> captureQuote(
    workspace::Workspace &workspace, const QString &quote, int page, ContentId sourceId, ContentId parentDocument)
{
    const QString trimmed = quote.trimmed();
    if (trimmed.isEmpty())
        return Error(ErrorCode::refused, QCoreApplication::translate("SourceOperations", "The quote is empty."));
    core::project::Project &project = workspace.project();
    const Source *source = nullptr;
    // A null id means a quote without a source and is allowed; an id that is given has to be
    // found, in the project or in a mounted library.
    if (!sourceId.isNull()) {
        source = dynamic_cast<const Source *>(workspace.libraries().findObject(project, sourceId));
        if (!source)
            return sourceMissing();
    }
    QString label = QCoreApplication::translate("SourceOperations", "PDF");
    QString body = trimmed;
    if (source) {
        label = source->title();
        const QString locator = QCoreApplication::translate("SourceOperations", "p. %1").arg(page);
        // The quote becomes a block quote with the citation as a paragraph below it; page 12 is
        // passed to the citation as "p. 12". Both values go into one arg call, so a "%2" inside
        // the quote stays as it is.
        body = QStringLiteral("> %1\n\n%2")
                   .arg(trimmed, publishing::formatInTextCitation(*source, publishing::CitationStyle::Apa, locator));
    }
    // Places the note after its siblings: with three documents under the parent, numbered 0 to 2,
    // it gets 3. With a null parent, the documents at the top level are counted.
    int siblings = 0;
    for (const ContentId id : project.objectIds()) {
        if (const auto *document = project.objectAs<core::document::Document>(id);
            document && document->parentId() == parentDocument)
            ++siblings;
    }
    auto note = std::make_unique<core::document::Document>(ContentId::create(), core::document::DocumentKind::note,
        QCoreApplication::translate("SourceOperations", "Quote from %1, p. %2").arg(label, QString::number(page)));
    note->setParentId(parentDocument);
    note->setSortOrder(siblings);
    note->setBody(body);
    // The note refers to its source by id, which also works for a source that a mounted library
    // holds.
    if (source)
        note->setSources({ source->id() });
    const ContentId id = note->id();
    core::undo::UndoStack &stack = workspace.undoStack();
    stack.beginMacro(QCoreApplication::translate("SourceOperations", "Capture Quote from “%1”").arg(label));
    stack.push(std::make_unique<core::content::AddObjectCommand>(&project, std::move(note)));
    stack.endMacro();
    return id;
}

} // namespace iw::app::research
