#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"
#include "core/research/source.h"

#include <QtCore/QString>

#include <map>
#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}
namespace iw::app::workspace {
class Workspace;
}

// The changes of the project's bibliographic sources, and the quotes taken
// from them, that the desktop's research views and the source tools make the
// same way. Each operation checks its inputs first and then pushes exactly
// one undo step, labelled with the action and the source's title ("Edit
// Source “Tides”"), onto the stack it is given (the workspace's for those
// that take one); a refusal (an Error with a sentence for the writer)
// pushes nothing. Sources are found by id among the project's own objects;
// locks and AI exclusion are the caller's rules. Main thread only.
namespace iw::app::research {

// What the writer states of a source.
struct SourceRecord
{
    core::research::SourceType type = core::research::SourceType::book;
    QString title;
    QString citationKey;
    std::map<QString, QString> fields;

    friend bool operator==(const SourceRecord &, const SourceRecord &) = default;
};

// "Add Source “Title”": a new source holding the record. Returns its id.
core::foundation::Result<core::foundation::ContentId> addSource(
    core::undo::UndoStack &stack, core::project::Project &project, const SourceRecord &record);

// "Import N Sources": one source per BibTeX entry of the text, in the text's
// order, not compared with the project's sources. Refuses a text in which no
// entry parses. Returns the new ids in that order.
core::foundation::Result<std::vector<core::foundation::ContentId>> importBibTeXSources(
    core::undo::UndoStack &stack, core::project::Project &project, const QString &text);

// "Edit Source “Title”" (the title before the edit): the source takes the
// whole record. Pushes nothing, and succeeds, when it already holds it.
// Refuses a missing source.
core::foundation::Result<void> editSource(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId source, const SourceRecord &record);

// "Duplicate Source “Title”": a copy under a new id, titled "Title (copy)".
// Refuses a missing source. Returns the copy's id.
core::foundation::Result<core::foundation::ContentId> duplicateSource(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId source);

// "Delete Source “Title”". Refuses a missing source.
core::foundation::Result<void> deleteSource(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId source);

// "Attach File to “Title”": copies the file (an absolute path) into the
// project's assets folder under a free name, takes the copy into the
// workspace as its own write, and sets the source's "file" field to the
// copy's path relative to the project folder, which it returns. The copy
// stays when the step is undone. Refuses a missing source, a project that
// has never been saved (it has no folder to copy into) and a file that
// cannot be copied; the source is left unchanged then.
core::foundation::Result<QString> attachSourceFile(
    workspace::Workspace &workspace, core::foundation::ContentId source, const QString &filePath);

// "Capture Quote from “Label”": a note document under the parent document
// (or at the top level for a null parent), after its other documents,
// titled "Quote from <label>, p. <page>" with the quote as its body. With a
// source (of the project or a mounted library) the label is its title, the
// body is the quote as a Markdown block quote followed by its APA in-text
// citation with the page, and the note cites the source; without one the
// label is "PDF". The page counts from 1. Refuses a blank quote and a source
// id that names no source. Returns the note's id.
core::foundation::Result<core::foundation::ContentId> captureQuote(workspace::Workspace &workspace,
    const QString &quote, int page, core::foundation::ContentId source, core::foundation::ContentId parentDocument);

} // namespace iw::app::research
