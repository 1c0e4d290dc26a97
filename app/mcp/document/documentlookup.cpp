/*
 * Turns the title and id strings of a tool call into one Document pointer, or into an Error whose
 * text can go back to the caller. A call runs from lookupUnlockedDocument through lookupDocument,
 * which takes the strings out of the JSON, to resolveDocument, which makes the choice; the lock is
 * tested last, on a document already found. The remaining functions read the index layer or build
 * the texts those errors carry.
 */
#include "app/mcp/document/documentlookup.h"

#include "app/index/documentindex.h"
#include "app/index/namekeys.h"
#include "app/index/projectindex.h"
#include "app/mcp/framework/nameresolution.h"
#include "app/mcp/framework/toolargs.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/project.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

namespace iw::app::mcp {

using core::document::Document;
using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

QString normalisedDocumentTitle(const QString &title)
{
    return index::normalisedName(title);
}

int documentWordCount(const workspace::Workspace &workspace, const Document &document)
{
    return workspace.index().documents().wordCount(document);
}

std::vector<Document *> documentsTitled(const workspace::Workspace &workspace, const QString &title)
{
    return workspace.index().documents().documentsTitled(title);
}

std::vector<core::foundation::ContentId> childDocumentsOf(
    const workspace::Workspace &workspace, core::foundation::ContentId parent)
{
    // The ids are copied out, so the returned list doesn't refer to the index's own vector or its
    // entries.
    const std::vector<index::DocumentIndex::Entry *> &children = workspace.index().documents().childrenOf(parent);
    std::vector<core::foundation::ContentId> ids;
    ids.reserve(children.size());
    for (const index::DocumentIndex::Entry *child : children)
        ids.push_back(child->id);
    return ids;
}

QString ambiguousTitleMessage(
    const workspace::Workspace &workspace, const QString &title, const std::vector<Document *> &documents)
{
    QStringList lines;
    for (const Document *document : documents) {
        // One line per candidate with the id the caller has to send back; kind and word count help
        // to tell documents of the same title apart.
        lines << QStringLiteral("- %1 (%2, %3 words)")
                     .arg(document->id().toString(), core::document::documentKindName(document->kind()),
                         QString::number(documentWordCount(workspace, *document)));
    }
    // Both values go in with one arg call, so a title that itself contains %2 stays as it is and
    // isn't filled with the list.
    return QCoreApplication::translate(
        "DocumentLookup", "More than one document is titled '%1'; pass \"id\" to choose one:\n%2")
        .arg(title, lines.join(u'\n'));
}

QString lockedDocumentMessage(const Document &document)
{
    return lockedObjectMessage(document.title());
}

Result<Document *> resolveDocument(
    const workspace::Workspace &workspace, const QString &title, const QString &id, const QString &subject)
{
    // A given id decides alone: when it fails, the title isn't tried, so a stale id beside a good
    // title still ends in notFound.
    if (!id.isEmpty()) {
        const core::foundation::ContentId contentId = core::foundation::ContentId::fromString(id);
        auto *document = contentId.isNull() ? nullptr : workspace.project().objectAs<Document>(contentId);
        if (!document)
            return Error(ErrorCode::notFound,
                QCoreApplication::translate("DocumentLookup", "No document with id '%1' exists.").arg(id));
        if (document->isAiExcluded())
            return Error(ErrorCode::refused,
                QCoreApplication::translate("DocumentLookup", "'%1' is excluded from AI.").arg(document->title()));
        return document;
    }
    if (!title.isEmpty()) {
        const std::vector<Document *> titled = documentsTitled(workspace, title);
        if (titled.empty())
            return Error(ErrorCode::notFound,
                QCoreApplication::translate("DocumentLookup", "No document titled '%1' exists.").arg(title));
        // Excluded documents are dropped before the count. Of two documents titled 'Intro' with
        // one excluded, the other is returned without an ambiguity error, and the candidate list
        // doesn't mention the excluded one.
        std::vector<Document *> visible;
        for (Document *document : titled) {
            if (!document->isAiExcluded())
                visible.push_back(document);
        }
        if (visible.empty())
            return Error(ErrorCode::refused,
                QCoreApplication::translate("DocumentLookup", "'%1' is excluded from AI.").arg(title));
        if (visible.size() > 1)
            return Error(ambiguousTitleMessage(workspace, title, visible));
        return visible.front();
    }
    return Error(QCoreApplication::translate("DocumentLookup", "Provide the %1 (or its id).").arg(subject));
}

Result<Document *> lookupDocument(const workspace::Workspace &workspace, const QJsonObject &arguments)
{
    return resolveDocument(workspace, stringArg(arguments, QStringLiteral("title")),
        stringArg(arguments, QStringLiteral("id")), QStringLiteral("document \"title\""));
}

Result<Document *> lookupUnlockedDocument(const workspace::Workspace &workspace, const QJsonObject &arguments)
{
    Result<Document *> lookup = lookupDocument(workspace, arguments);
    // The success test has to come first, since a failed lookup holds no document to ask; its
    // error is returned unchanged.
    if (lookup && (*lookup)->isLocked())
        return Error(ErrorCode::refused, lockedDocumentMessage(**lookup));
    return lookup;
}

} // namespace iw::app::mcp
