#include "app/mcp/document/documentlookup.h"

#include "app/document/plaintext.h"
#include "app/mcp/document/documentindex.h"
#include "app/mcp/framework/nameresolution.h"
#include "app/mcp/framework/toolargs.h"
#include "core/document/document.h"
#include "core/document/manuscripttree.h"
#include "core/project/project.h"

#include <QtCore/QStringList>
#include <QtCore/QUuid>

namespace iw::app::mcp {

using core::document::Document;

QString normalisedDocumentTitle(const QString &title)
{
    return title.trimmed().toLower();
}

int documentWordCount(const Document &document)
{
    if (DocumentIndex *index = ActiveDocumentIndex::current())
        return index->wordCount(document);
    return core::document::countWords(document::documentRenderedText(document));
}

std::vector<Document *> documentsTitled(const core::project::Project &project, const QString &title)
{
    if (DocumentIndex *index = ActiveDocumentIndex::current()) {
        index->update(project);
        return index->documentsTitled(title);
    }
    DocumentIndex once;
    once.update(project);
    return once.documentsTitled(title);
}

std::vector<core::foundation::ContentId> childDocumentsOf(
    const core::project::Project &project, core::foundation::ContentId parent)
{
    DocumentIndex *index = ActiveDocumentIndex::current();
    if (!index)
        return core::document::childDocuments(project, parent);
    index->update(project);
    const std::vector<DocumentIndex::Entry *> &children = index->childrenOf(parent);
    std::vector<core::foundation::ContentId> ids;
    ids.reserve(children.size());
    for (const DocumentIndex::Entry *child : children)
        ids.push_back(child->id);
    return ids;
}

QString ambiguousTitleMessage(const QString &title, const std::vector<Document *> &documents)
{
    QStringList lines;
    for (const Document *document : documents) {
        lines << QStringLiteral("- %1 (%2, %3 words)")
                     .arg(document->id().toString(), core::document::documentKindName(document->kind()),
                         QString::number(documentWordCount(*document)));
    }
    return QStringLiteral("More than one document is titled '%1'; pass \"id\" to choose one:\n%2")
        .arg(title, lines.join(u'\n'));
}

QString lockedDocumentMessage(const Document &document)
{
    return lockedObjectMessage(document.title());
}

DocumentLookup resolveDocument(
    const core::project::Project &project, const QString &title, const QString &id, const QString &subject)
{
    if (!id.isEmpty()) {
        const core::foundation::ContentId contentId = core::foundation::ContentId::fromString(id);
        auto *document = contentId.isNull() ? nullptr : project.objectAs<Document>(contentId);
        if (!document)
            return { nullptr, QStringLiteral("No document with id '%1' exists.").arg(id) };
        if (document->isAiExcluded())
            return { nullptr, QStringLiteral("'%1' is excluded from AI.").arg(document->title()) };
        return { document, QString() };
    }
    if (!title.isEmpty()) {
        const std::vector<Document *> titled = documentsTitled(project, title);
        if (titled.empty())
            return { nullptr, QStringLiteral("No document titled '%1' exists.").arg(title) };
        std::vector<Document *> visible;
        for (Document *document : titled) {
            if (!document->isAiExcluded())
                visible.push_back(document);
        }
        if (visible.empty())
            return { nullptr, QStringLiteral("'%1' is excluded from AI.").arg(title) };
        if (visible.size() > 1)
            return { nullptr, ambiguousTitleMessage(title, visible) };
        return { visible.front(), QString() };
    }
    return { nullptr, QStringLiteral("Provide the %1 (or its id).").arg(subject) };
}

DocumentLookup lookupDocument(const core::project::Project &project, const QJsonObject &arguments)
{
    return resolveDocument(project, stringArg(arguments, QStringLiteral("title")),
        stringArg(arguments, QStringLiteral("id")), QStringLiteral("document \"title\""));
}

DocumentLookup lookupUnlockedDocument(const core::project::Project &project, const QJsonObject &arguments)
{
    DocumentLookup lookup = lookupDocument(project, arguments);
    if (lookup.document && lookup.document->isLocked())
        return { nullptr, lockedDocumentMessage(*lookup.document) };
    return lookup;
}

} // namespace iw::app::mcp
