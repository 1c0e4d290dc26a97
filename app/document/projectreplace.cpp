/*
 * Plans a replacement over the documents open to AI, then pushes it as body commands.
 * planProjectReplace takes its documents from searchedDocuments and sorts each one with matches
 * into a single list: locked, rich text or edits. Only the edits hold a new body, and
 * applyProjectReplace pushes only those. The plan keeps plain pointers to documents and bodies
 * computed in advance, so it has to be applied while those documents exist and before their bodies
 * change.
 */
#include "app/document/projectreplace.h"

#include "app/document/plaintext.h"
#include "app/markup/findreplace.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <memory>
#include <numeric>

namespace iw::app::document {

using core::document::Document;
using core::foundation::ContentId;

bool isHiddenFromAi(const core::project::Project &project, const Document &document)
{
    // A tree that loops ends the walk after as many steps as there are objects.
    const Document *current = &document;
    const std::size_t guard = project.objects().size() + 1;
    // Two documents that are each other's parent give a guard of at least 3, so the walk stops
    // after a few rounds and the answer is false unless one of them is excluded.
    for (std::size_t step = 0; step <= guard; ++step) {
        if (current->isAiExcluded())
            return true;
        if (current->parentId().isNull())
            return false;
        // A parent id that leads to no document ends the chain, and the document counts as
        // visible.
        current = project.objectAs<Document>(current->parentId());
        if (!current)
            return false;
    }
    return false;
}

std::vector<Document *> searchedDocuments(const core::project::Project &project, ContentId scope)
{
    std::vector<Document *> documents;
    for (const ContentId id : markup::documentIdsInOrder(project, scope)) {
        Document *document = project.objectAs<Document>(id);
        if (document && !isHiddenFromAi(project, *document))
            documents.push_back(document);
    }
    return documents;
}

QString searchedText(const Document &document)
{
    if (document.bodyFormat() == core::document::BodyFormat::html)
        return documentPlainText(document);
    return document.body();
}

namespace {

int replaceMatchTotal(const std::vector<DocumentMatchCount> &counts)
{
    return std::accumulate(
        counts.begin(), counts.end(), 0, [](int sum, const DocumentMatchCount &entry) { return sum + entry.count; });
}

} // namespace

int ProjectReplacePlan::replacedCount() const
{
    return std::accumulate(edits.begin(), edits.end(), 0, [](int sum, const Edit &edit) { return sum + edit.count; });
}

int ProjectReplacePlan::richTextMatchCount() const
{
    return replaceMatchTotal(richText);
}

int ProjectReplacePlan::lockedMatchCount() const
{
    return replaceMatchTotal(locked);
}

ProjectReplacePlan planProjectReplace(const core::project::Project &project, const QRegularExpression &pattern,
    ContentId scope, const QString &replacement)
{
    ProjectReplacePlan plan;
    for (Document *document : searchedDocuments(project, scope)) {
        // The lock is tested first, so a locked HTML document is counted under locked and never
        // under richText as well.
        if (document->isLocked()) {
            const auto count = static_cast<int>(markup::findMatches(searchedText(*document), pattern).size());
            if (count > 0)
                plan.locked.push_back({ document, count });
            continue;
        }
        if (document->bodyFormat() == core::document::BodyFormat::html) {
            const auto count = static_cast<int>(markup::findMatches(documentPlainText(*document), pattern).size());
            if (count > 0)
                plan.richText.push_back({ document, count });
            continue;
        }
        const markup::ReplaceResult replaced = markup::replaceAllMatches(document->body(), pattern, replacement);
        if (replaced.count > 0)
            plan.edits.push_back({ document, replaced.text, replaced.count });
    }
    return plan;
}

void applyProjectReplace(core::undo::UndoStack &stack, const ProjectReplacePlan &plan)
{
    // Each edit is a push of its own; a plan without edits leaves the stack as it is.
    for (const ProjectReplacePlan::Edit &edit : plan.edits)
        stack.push(std::make_unique<core::document::SetDocumentBodyCommand>(edit.document, edit.newBody));
}

} // namespace iw::app::document
