#pragma once

#include "core/foundation/id.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QString>

#include <vector>

namespace iw::core::document {
class Document;
}
namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}

// Find and replace across the manuscript: which documents a search looks
// at, and the plan of a replacement, made before anything changes so that a
// caller can show it, refuse it or push it as one step. Main thread only.
namespace iw::app::document {

// Whether the document or any document above it is excluded from AI.
bool isHiddenFromAi(const core::project::Project &project, const core::document::Document &document);

// The documents a search looks at: those of the tree under scope (null: the
// whole manuscript) in reading order, without the ones hidden from AI.
std::vector<core::document::Document *> searchedDocuments(
    const core::project::Project &project, core::foundation::ContentId scope);

// The text a search reads: a Markdown body as stored, markup included; a
// legacy HTML body through its plain text.
QString searchedText(const core::document::Document &document);

// One document and the number of matches in it.
struct DocumentMatchCount
{
    core::document::Document *document = nullptr;
    int count = 0;
};

// What replacing every match would do. Markdown bodies are rewritten; HTML
// bodies cannot be rewritten by pattern safely and locked documents are the
// writer's, so their matches are only counted.
struct ProjectReplacePlan
{
    struct Edit
    {
        core::document::Document *document = nullptr;
        QString newBody;
        int count = 0;
    };
    std::vector<Edit> edits; // in reading order
    std::vector<DocumentMatchCount> richText; // HTML bodies with matches
    std::vector<DocumentMatchCount> locked; // locked documents with matches

    int replacedCount() const;
    int richTextMatchCount() const;
    int lockedMatchCount() const;
};

// The plan of replacing every match of the pattern with the replacement
// (\1..\9 expand capture groups) in the searched documents under scope.
ProjectReplacePlan planProjectReplace(const core::project::Project &project, const QRegularExpression &pattern,
    core::foundation::ContentId scope, const QString &replacement);
// Pushes the plan's new bodies, one command per edited document.
void applyProjectReplace(core::undo::UndoStack &stack, const ProjectReplacePlan &plan);

} // namespace iw::app::document
