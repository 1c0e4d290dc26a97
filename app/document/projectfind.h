#pragma once

#include "app/markup/findreplace.h"
#include "core/foundation/id.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QString>

#include <memory>
#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class Command;
}

// Find and replace over the documents of a scope, as the writer runs it
// from the desktop: every document of the scope (excluded ones too, since
// the writer sees them), its text read as documentSearchText reads it, so
// embeds and footnote references are never matched and never changed. Main
// thread only; reads the project, changes nothing.
namespace iw::app::document {

// The three scopes of Find in Project, in the order the writer picks them.
enum class SearchScope {
    wholeProject = 0,
    currentSection = 1, // the current document and every document below it
    currentDocument = 2,
};

// The document ids of the scope in reading order; the current document (null:
// none) decides the two narrower scopes, which are empty without one.
std::vector<core::foundation::ContentId> scopeDocumentIds(
    const core::project::Project &project, SearchScope scope, core::foundation::ContentId current);

// One document's matches, in text order.
struct DocumentMatches
{
    core::foundation::ContentId documentId;
    QString title; // "(untitled)" for an empty title
    std::vector<markup::TextMatch> matches;
};

// The documents among ids that hold a match of the (valid, non-empty)
// expression, each with its matches, in the order of ids.
std::vector<DocumentMatches> findInDocuments(const core::project::Project &project,
    const std::vector<core::foundation::ContentId> &ids, const QRegularExpression &expression);

// A Markdown body with every match replaced (\1..\9 expand capture groups)
// except those that touch an embed or a footnote reference, which stay as
// they are: a replacement never breaks a link to another object or a note.
markup::ReplaceResult replaceOutsideReferences(
    const QString &body, const QRegularExpression &expression, const QString &replacement);

// What replacing every match among ids does, as one undo step.
struct ProjectReplacement
{
    // One body command per changed document, under the label "Replace in
    // Project"; null when nothing matched.
    std::unique_ptr<core::undo::Command> command;
    int occurrences = 0;
    int documents = 0;
    std::vector<core::foundation::ContentId> changed;
};
// Markdown bodies through replaceOutsideReferences; legacy HTML bodies
// through replaceInDocumentBody.
ProjectReplacement planReplaceInDocuments(const core::project::Project &project,
    const std::vector<core::foundation::ContentId> &ids, const QRegularExpression &expression,
    const QString &replacement);

} // namespace iw::app::document
