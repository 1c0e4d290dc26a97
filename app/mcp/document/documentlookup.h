#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <vector>

namespace iw::core::document {
class Document;
}
namespace iw::app::workspace {
class Workspace;
}

namespace iw::app::mcp {

// How every document tool finds its document in the workspace's project: by
// title (trimmed and lower-cased on both sides, exactly) or by id, which wins
// when both are given. Ambiguity is refused with the candidates listed, never
// resolved by picking one. Titles, the tree and word counts come from the
// workspace's document index.

// "title" and "id" of a single-document tool's arguments.
core::foundation::Result<core::document::Document *> lookupDocument(
    const workspace::Workspace &workspace, const QJsonObject &arguments);
// lookupDocument, refusing a locked document with lockedDocumentMessage.
core::foundation::Result<core::document::Document *> lookupUnlockedDocument(
    const workspace::Workspace &workspace, const QJsonObject &arguments);
// The lookup itself; subject names the argument in the text for a call that
// gives neither (such as `parent "parent"`).
core::foundation::Result<core::document::Document *> resolveDocument(
    const workspace::Workspace &workspace, const QString &title, const QString &id, const QString &subject);
// Every document with that title, AI-excluded ones included, in object order.
std::vector<core::document::Document *> documentsTitled(const workspace::Workspace &workspace, const QString &title);
// The documents of the tree under the parent (null: the top level) in tree
// order, as core::document::childDocuments lists them.
std::vector<core::foundation::ContentId> childDocumentsOf(
    const workspace::Workspace &workspace, core::foundation::ContentId parent);
QString ambiguousTitleMessage(const workspace::Workspace &workspace, const QString &title,
    const std::vector<core::document::Document *> &documents);
QString lockedDocumentMessage(const core::document::Document &document);

// The normalised form titles are matched in.
QString normalisedDocumentTitle(const QString &title);
// countWords of the document's rendered text, counted once per body.
int documentWordCount(const workspace::Workspace &workspace, const core::document::Document &document);

} // namespace iw::app::mcp
