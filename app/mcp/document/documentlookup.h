#pragma once

#include "core/foundation/id.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <vector>

namespace iw::core::document {
class Document;
}
namespace iw::core::project {
class Project;
}

namespace iw::app::mcp {

// How every document tool finds its document: by title (trimmed and
// lower-cased on both sides, exactly) or by id, which wins when both are
// given. Ambiguity is refused with the candidates listed, never resolved by
// picking one.
struct DocumentLookup
{
    core::document::Document *document = nullptr; // null when refused
    QString error; // empty exactly when document is not null
};

// "title" and "id" of a single-document tool's arguments.
DocumentLookup lookupDocument(const core::project::Project &project, const QJsonObject &arguments);
// lookupDocument, refusing a locked document with lockedDocumentMessage.
DocumentLookup lookupUnlockedDocument(const core::project::Project &project, const QJsonObject &arguments);
// The lookup itself; subject names the argument in the text for a call that
// gives neither (such as `parent "parent"`).
DocumentLookup resolveDocument(
    const core::project::Project &project, const QString &title, const QString &id, const QString &subject);
// Every document with that title, AI-excluded ones included, in object order.
std::vector<core::document::Document *> documentsTitled(const core::project::Project &project, const QString &title);
// The documents of the tree under the parent (null: the top level) in tree
// order, as core::document::childDocuments lists them.
std::vector<core::foundation::ContentId> childDocumentsOf(
    const core::project::Project &project, core::foundation::ContentId parent);
QString ambiguousTitleMessage(const QString &title, const std::vector<core::document::Document *> &documents);
QString lockedDocumentMessage(const core::document::Document &document);

// The normalised form titles are matched in.
QString normalisedDocumentTitle(const QString &title);
// countWords of the document's rendered text, counted once per body.
int documentWordCount(const core::document::Document &document);

} // namespace iw::app::mcp
