#include "app/mcp/document/documentlookup.h"
#include "app/mcp/document/documenttools.h"
#include "app/mcp/framework/toolargs.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/document/manuscripttree.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <QtCore/QDateTime>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace iw::app::mcp {

using core::document::Document;
using core::document::DocumentKind;
using core::foundation::ContentId;

namespace {

struct DocumentUpdate
{
    std::optional<QString> newTitle;
    std::optional<QString> body;
    std::optional<QString> synopsis;
    std::optional<QString> status;
    std::optional<QString> pointOfView;
    std::optional<int> wordCountTarget;
    std::optional<DocumentKind> kind;
    bool placementRequested = false;
    ContentId destination;
    int index = 0;
    QString placementPhrase;
    QString error;

    bool changesFields() const
    {
        return newTitle || body || synopsis || status || pointOfView || wordCountTarget || kind;
    }
};

std::optional<DocumentKind> kindNamed(const QString &text)
{
    return core::document::documentKindFromName(text.trimmed().toLower());
}

QString unknownKindMessage(const QString &kind)
{
    return QStringLiteral("Unknown document kind '%1' (use prose, note, or screenplay).").arg(kind);
}

std::vector<ContentId> otherChildren(const workspace::Workspace &workspace, ContentId parent, ContentId document)
{
    std::vector<ContentId> ids = childDocumentsOf(workspace, parent);
    std::erase(ids, document);
    return ids;
}

std::optional<int> siblingPosition(const core::project::Project &project, const std::vector<ContentId> &siblings,
    bool after, const QString &title, QString &error, QString &phrase)
{
    const QString key = after ? QStringLiteral("after") : QStringLiteral("before");
    if (title.isEmpty()) {
        error = QStringLiteral("\"%1\" needs the title of a sibling document.").arg(key);
        return std::nullopt;
    }
    const QString wanted = normalisedDocumentTitle(title);
    std::vector<int> positions;
    for (size_t i = 0; i < siblings.size(); ++i) {
        const Document *sibling = project.objectAs<Document>(siblings[i]);
        if (sibling && normalisedDocumentTitle(sibling->title()) == wanted)
            positions.push_back(static_cast<int>(i));
    }
    if (positions.size() > 1) {
        error = QStringLiteral("%1 sibling documents are titled '%2'; this tool cannot tell them apart -- rename one "
                               "in Inkwarden, or place by \"index\".")
                    .arg(QString::number(positions.size()), title);
        return std::nullopt;
    }
    if (positions.empty()) {
        error = QStringLiteral("No sibling document titled '%1' among the destination's children.").arg(title);
        return std::nullopt;
    }
    phrase = QStringLiteral("%1 '%2'").arg(key, title);
    return after ? positions.front() + 1 : positions.front();
}

std::optional<int> placementIndex(const workspace::Workspace &workspace, ContentId document, ContentId destination,
    const QJsonObject &arguments, QString &error, QString &phrase)
{
    const QString orderKey = QStringLiteral("order");
    const QString indexKey = QStringLiteral("index");
    const QString beforeKey = QStringLiteral("before");
    const QString afterKey = QStringLiteral("after");
    const int keys = int(arguments.contains(orderKey)) + int(arguments.contains(indexKey))
        + int(arguments.contains(beforeKey)) + int(arguments.contains(afterKey));
    if (keys > 1) {
        error = QStringLiteral("Use only one of \"order\", \"index\", \"before\", or \"after\".");
        return std::nullopt;
    }
    const std::vector<ContentId> siblings = otherChildren(workspace, destination, document);
    const int n = static_cast<int>(siblings.size());
    if (arguments.contains(orderKey)) {
        const QString order = stringArg(arguments, orderKey).toLower();
        if (order == u"first") {
            phrase = QStringLiteral("to the front");
            return 0;
        }
        if (order == u"last") {
            phrase = QStringLiteral("to the end");
            return n;
        }
        error = QStringLiteral("\"order\" must be \"first\" or \"last\" (use \"index\" for a numeric position).");
        return std::nullopt;
    }
    if (arguments.contains(indexKey)) {
        const std::optional<int> index = intArg(arguments, indexKey);
        if (!index || *index < 0) {
            error = QStringLiteral("\"index\" must be a non-negative whole-number position among the siblings.");
            return std::nullopt;
        }
        phrase = QStringLiteral("to position %1").arg(*index);
        return *index;
    }
    if (arguments.contains(beforeKey) || arguments.contains(afterKey)) {
        const bool after = arguments.contains(afterKey);
        const QString title = arguments.value(after ? afterKey : beforeKey).toString().trimmed();
        return siblingPosition(workspace.project(), siblings, after, title, error, phrase);
    }
    return n;
}

// Whether the document lies on the chain from parent upwards (the parent
// itself included).
bool insideOwnSubtree(const core::project::Project &project, ContentId document, ContentId parent)
{
    QSet<ContentId> seen;
    ContentId current = parent;
    while (!current.isNull() && !seen.contains(current)) {
        if (current == document)
            return true;
        seen.insert(current);
        const Document *above = project.objectAs<Document>(current);
        if (!above)
            return false;
        current = above->parentId();
    }
    return false;
}

void parsePlacement(const workspace::Workspace &workspace, const Document &document, const QJsonObject &arguments,
    DocumentUpdate &update)
{
    const bool hasParent
        = arguments.contains(QStringLiteral("parent")) || arguments.contains(QStringLiteral("parent_id"));
    const bool hasOrdering = arguments.contains(QStringLiteral("order")) || arguments.contains(QStringLiteral("index"))
        || arguments.contains(QStringLiteral("before")) || arguments.contains(QStringLiteral("after"));
    if (!hasParent && !hasOrdering)
        return;
    update.placementRequested = true;
    ContentId destination = document.parentId();
    QString label;
    if (hasParent) {
        const QString parentTitle = stringArg(arguments, QStringLiteral("parent"));
        const QString parentId = stringArg(arguments, QStringLiteral("parent_id"));
        if (parentTitle.isEmpty() && parentId.isEmpty()) {
            destination = ContentId();
            label = QStringLiteral("the top level");
        } else {
            const auto parent = resolveDocument(workspace, parentTitle, parentId, QStringLiteral("parent \"parent\""));
            if (!parent) {
                update.error = parent.message();
                return;
            }
            if (insideOwnSubtree(workspace.project(), document.id(), (*parent)->id())) {
                update.error = QStringLiteral(
                    "'%1' cannot be moved under '%2' -- that would place the document inside its own subtree.")
                                   .arg(document.title(), (*parent)->title());
                return;
            }
            destination = (*parent)->id();
            label = QStringLiteral("'%1'").arg((*parent)->title());
        }
    }
    QString ordering;
    const std::optional<int> index
        = placementIndex(workspace, document.id(), destination, arguments, update.error, ordering);
    if (!index)
        return;
    update.destination = destination;
    update.index = *index;
    if (hasParent) {
        update.placementPhrase = ordering.isEmpty() ? QStringLiteral("moved under %1").arg(label)
                                                    : QStringLiteral("moved under %1 %2").arg(label, ordering);
    } else {
        update.placementPhrase = QStringLiteral("reordered %1").arg(ordering);
    }
}

DocumentUpdate parseDocumentUpdate(
    const workspace::Workspace &workspace, const Document &document, const QJsonObject &arguments)
{
    DocumentUpdate update;
    if (arguments.contains(QStringLiteral("new_title"))) {
        const QString title = stringArg(arguments, QStringLiteral("new_title"));
        if (title.isEmpty()) {
            update.error = QStringLiteral("\"new_title\" must not be empty.");
            return update;
        }
        for (const Document *other : documentsTitled(workspace, title)) {
            if (other != &document) {
                update.error = QStringLiteral("A document titled '%1' already exists; renaming onto it would leave "
                                              "both unreachable by name.")
                                   .arg(title);
                return update;
            }
        }
        update.newTitle = title;
    }
    if (arguments.contains(QStringLiteral("kind"))) {
        const QString kind = stringArg(arguments, QStringLiteral("kind"));
        update.kind = kindNamed(kind);
        if (!update.kind) {
            update.error = unknownKindMessage(kind);
            return update;
        }
    }
    if (arguments.contains(QStringLiteral("body")))
        update.body = rawStringArg(arguments, QStringLiteral("body"));
    if (arguments.contains(QStringLiteral("synopsis")))
        update.synopsis = stringArg(arguments, QStringLiteral("synopsis"));
    if (arguments.contains(QStringLiteral("status")))
        update.status = stringArg(arguments, QStringLiteral("status"));
    if (arguments.contains(QStringLiteral("point_of_view")))
        update.pointOfView = stringArg(arguments, QStringLiteral("point_of_view"));
    if (arguments.contains(QStringLiteral("word_count_target"))) {
        update.wordCountTarget = intArg(arguments, QStringLiteral("word_count_target"));
        if (!update.wordCountTarget || *update.wordCountTarget < 0) {
            update.error
                = QStringLiteral("\"word_count_target\" must be a non-negative whole number (0 clears the target).");
            return update;
        }
    }
    parsePlacement(workspace, document, arguments, update);
    if (update.error.isEmpty() && !update.changesFields() && !update.placementRequested) {
        update.error = QStringLiteral(
            "update_document changes nothing without at least one of \"new_title\", \"body\", \"synopsis\", "
            "\"status\", \"point_of_view\", \"word_count_target\", \"kind\", \"parent\", \"order\", \"index\", "
            "\"before\", or \"after\".");
    }
    return update;
}

QStringList applyDocumentUpdate(
    core::project::Project &project, core::undo::UndoStack &stack, Document &document, const DocumentUpdate &update)
{
    using namespace core::document;
    QStringList phrases;
    if (update.newTitle) {
        stack.push(std::make_unique<SetDocumentTitleCommand>(&document, *update.newTitle));
        phrases << QStringLiteral("renamed to '%1'").arg(*update.newTitle);
    }
    if (update.kind) {
        stack.push(std::make_unique<SetDocumentKindCommand>(&document, *update.kind));
        phrases << QStringLiteral("kind set to %1").arg(documentKindName(*update.kind));
    }
    if (update.body) {
        stack.push(std::make_unique<SetDocumentBodyCommand>(&document, *update.body, BodyFormat::markdown));
        phrases << QStringLiteral("body replaced (%1 characters)").arg(update.body->size());
    }
    if (update.synopsis) {
        stack.push(std::make_unique<SetDocumentSynopsisCommand>(&document, *update.synopsis));
        phrases << (update.synopsis->isEmpty() ? QStringLiteral("synopsis cleared") : QStringLiteral("synopsis set"));
    }
    if (update.status) {
        stack.push(std::make_unique<SetDocumentStatusCommand>(&document, *update.status));
        phrases << (update.status->isEmpty() ? QStringLiteral("status cleared")
                                             : QStringLiteral("status set to '%1'").arg(*update.status));
    }
    if (update.pointOfView) {
        stack.push(std::make_unique<SetDocumentPointOfViewCommand>(&document, *update.pointOfView));
        phrases << (update.pointOfView->isEmpty()
                ? QStringLiteral("point of view cleared")
                : QStringLiteral("point of view set to '%1'").arg(*update.pointOfView));
    }
    if (update.wordCountTarget) {
        stack.push(std::make_unique<SetDocumentTargetCommand>(&document, *update.wordCountTarget));
        phrases << (*update.wordCountTarget == 0
                ? QStringLiteral("word-count target cleared")
                : QStringLiteral("word-count target set to %1").arg(*update.wordCountTarget));
    }
    if (update.placementRequested) {
        stack.push(std::make_unique<MoveDocumentCommand>(&project, document.id(), update.destination, update.index));
        phrases << update.placementPhrase;
    }
    return phrases;
}

} // namespace

McpToolResult createDocument(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::project::Project &project = workspace.project();
    core::undo::UndoStack &stack = workspace.undoStack();
    const QString title = stringArg(arguments, QStringLiteral("title"));
    if (title.isEmpty())
        return toolError(QStringLiteral("create_document needs a non-empty \"title\"."));
    if (!documentsTitled(workspace, title).empty()) {
        return toolError(QStringLiteral("A document titled '%1' already exists; choose a distinct title so each "
                                        "document stays addressable by name.")
                             .arg(title));
    }
    DocumentKind kind = DocumentKind::prose;
    const QString kindText = stringArg(arguments, QStringLiteral("kind"));
    if (!kindText.isEmpty()) {
        const std::optional<DocumentKind> named = kindNamed(kindText);
        if (!named)
            return toolError(unknownKindMessage(kindText));
        kind = *named;
    }
    const QString parentTitle = stringArg(arguments, QStringLiteral("parent"));
    const QString parentIdText = stringArg(arguments, QStringLiteral("parent_id"));
    ContentId parentId;
    if (!parentTitle.isEmpty() || !parentIdText.isEmpty()) {
        const auto parent = resolveDocument(workspace, parentTitle, parentIdText, QStringLiteral("parent \"parent\""));
        if (!parent)
            return toolError(parent.message());
        parentId = (*parent)->id();
    }
    auto document = std::make_unique<Document>(ContentId::create(), kind, title);
    document->setParentId(parentId);
    document->setSortOrder(static_cast<int>(childDocumentsOf(workspace, parentId).size()));
    const QString body = rawStringArg(arguments, QStringLiteral("body"));
    if (!body.isEmpty())
        document->setBody(body);
    const QString synopsis = stringArg(arguments, QStringLiteral("synopsis"));
    if (!synopsis.isEmpty())
        document->setSynopsis(synopsis);
    stack.push(std::make_unique<core::content::AddObjectCommand>(&project, std::move(document)));
    const QString placement = parentId.isNull()
        ? QStringLiteral("at the top level")
        : QStringLiteral("under '%1'").arg(parentTitle.isEmpty() ? parentIdText : parentTitle);
    return toolOk(QStringLiteral("Created the %1 document '%2' %3 (%4 characters).")
                      .arg(core::document::documentKindName(kind), title, placement, QString::number(body.size())));
}

McpToolResult updateDocument(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::project::Project &project = workspace.project();
    core::undo::UndoStack &stack = workspace.undoStack();
    const auto lookup = lookupDocument(workspace, arguments);
    if (!lookup)
        return toolError(lookup.message());
    Document &document = **lookup;
    const DocumentUpdate update = parseDocumentUpdate(workspace, document, arguments);
    if (!update.error.isEmpty())
        return toolError(update.error);
    if (document.isLocked() && update.changesFields())
        return toolError(lockedDocumentMessage(document));
    const QString title = document.title();
    const QStringList phrases = applyDocumentUpdate(project, stack, document, update);
    return toolOk(QStringLiteral("Updated '%1': %2.").arg(title, phrases.join(QStringLiteral(", "))));
}

QString textToHtmlParagraphs(const QString &text)
{
    QString html;
    for (const QString &piece : text.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts)) {
        QString paragraph = piece.trimmed().toHtmlEscaped();
        paragraph.replace(u'\n', QStringLiteral("<br />"));
        html += QStringLiteral("<p>%1</p>\n").arg(paragraph);
    }
    return html;
}

QString appendedBody(const Document &document, const QString &text)
{
    const QString &body = document.body();
    if (document.bodyFormat() != core::document::BodyFormat::html) {
        if (body.trimmed().isEmpty())
            return text;
        return body + QStringLiteral("\n\n") + text;
    }
    const QString html = textToHtmlParagraphs(text);
    const qsizetype closing = body.lastIndexOf(QStringLiteral("</body>"), -1, Qt::CaseInsensitive);
    if (closing < 0)
        return body + html;
    QString result = body;
    result.insert(closing, html);
    return result;
}

McpToolResult appendToDocument(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::undo::UndoStack &stack = workspace.undoStack();
    const auto lookup = lookupUnlockedDocument(workspace, arguments);
    if (!lookup)
        return toolError(lookup.message());
    Document &document = **lookup;
    const QString text = rawStringArg(arguments, QStringLiteral("text"));
    if (text.trimmed().isEmpty())
        return toolError(QStringLiteral("append_to_document needs non-empty \"text\"."));
    stack.push(std::make_unique<core::document::SetDocumentBodyCommand>(&document, appendedBody(document, text)));
    return toolOk(QStringLiteral("Appended %1 word(s) to '%2'.")
                      .arg(QString::number(core::document::countWords(text)), document.title()));
}

McpToolResult snapshotDocumentVersion(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::undo::UndoStack &stack = workspace.undoStack();
    const auto lookup = lookupUnlockedDocument(workspace, arguments);
    if (!lookup)
        return toolError(lookup.message());
    Document &document = **lookup;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QString label = stringArg(arguments, QStringLiteral("label"));
    if (label.isEmpty())
        label = QStringLiteral("Snapshot %1").arg(now.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    std::vector<core::document::DocumentVersion> versions = document.versions();
    versions.push_back({ label, document.body(), document.bodyFormat(), now });
    const size_t total = versions.size();
    stack.push(std::make_unique<core::document::SetDocumentVersionsCommand>(&document, std::move(versions)));
    return toolOk(QStringLiteral("Saved version snapshot \"%1\" of '%2' (%3 snapshot(s) total).")
                      .arg(label, document.title(), QString::number(total)));
}

} // namespace iw::app::mcp
