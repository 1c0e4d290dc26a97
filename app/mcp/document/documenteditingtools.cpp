/*
 * Creates, updates, appends to and snapshots documents from a tool call's arguments. Each handler
 * checks its arguments and finds its document before it calls a document operation with the undo
 * stack and the project, so a refused argument changes nothing, and a failure of the operation
 * itself comes back as a tool error. The update takes the longest path: parseDocumentUpdate
 * gathers field changes and an optional placement, editDocument gets both in one call, and
 * updatePhrases words the answer from the same data. Saving and logging are not done here.
 */
#include "app/document/documentediting.h"
#include "app/document/documentoperations.h"
#include "app/document/versionoperations.h"
#include "app/mcp/document/documentlookup.h"
#include "app/mcp/document/documenttools.h"
#include "app/mcp/framework/toolargs.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/document/manuscripttree.h"
#include "core/project/project.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace iw::app::mcp {

using core::document::Document;
using core::document::DocumentKind;
using core::foundation::ContentId;
using core::foundation::Error;
using core::foundation::Result;

namespace {

// Where update_document puts the document among its destination's children,
// and the words that say so.
struct DocumentPlacement
{
    // A null id means the top level. siblingPosition and placementIndex leave it null, and
    // parsePlacement fills it in.
    ContentId destination;
    // Counted among the destination's children with the moved document itself left out.
    int index = 0;
    // Empty from placementIndex when no ordering key was given; parsePlacement then replaces it
    // with the full wording.
    QString phrase;
};

// An unset member means leave it alone, which differs from a value that is set but empty: an unset
// synopsis stays as it is, an empty one clears it.
struct DocumentUpdate
{
    document::DocumentFieldChanges fields;
    std::optional<DocumentPlacement> placement;
};

std::optional<DocumentKind> kindNamed(const QString &text)
{
    return core::document::documentKindFromName(text.trimmed().toLower());
}

QString unknownKindMessage(const QString &kind)
{
    return QCoreApplication::translate(
        "DocumentEditingTools", "Unknown document kind '%1' (use prose, note, or screenplay).")
        .arg(kind);
}

// The document is left out so that positions count as if it had already been taken away. Among A,
// B and C, moving A after C leaves the siblings B and C and gives index 2, the end. When the
// document comes from another parent, there is nothing to erase.
std::vector<ContentId> otherChildren(const workspace::Workspace &workspace, ContentId parent, ContentId document)
{
    std::vector<ContentId> ids = childDocumentsOf(workspace, parent);
    std::erase(ids, document);
    return ids;
}

// The position before or after the one sibling of that title.
Result<DocumentPlacement> siblingPosition(
    const core::project::Project &project, const std::vector<ContentId> &siblings, bool after, const QString &title)
{
    const QString key = after ? QStringLiteral("after") : QStringLiteral("before");
    if (title.isEmpty()) {
        return Error(
            QCoreApplication::translate("DocumentEditingTools", "\"%1\" needs the title of a sibling document.")
                .arg(key));
    }
    const QString wanted = normalisedDocumentTitle(title);
    // Every match is collected, not just the first, so that a title shared by two siblings is
    // refused instead of settled by whichever comes first.
    std::vector<int> positions;
    for (size_t i = 0; i < siblings.size(); ++i) {
        const Document *sibling = project.objectAs<Document>(siblings[i]);
        // An id that is not a document is passed over but still takes up its index, so a position
        // found here stays valid for the whole sibling list.
        if (sibling && normalisedDocumentTitle(sibling->title()) == wanted)
            positions.push_back(static_cast<int>(i));
    }
    if (positions.size() > 1) {
        return Error(QCoreApplication::translate("DocumentEditingTools",
            "%1 sibling documents are titled '%2'; this tool cannot tell them apart -- rename one in Inkwarden, or "
            "place by \"index\".")
                         .arg(QString::number(positions.size()), title));
    }
    if (positions.empty()) {
        return Error(QCoreApplication::translate(
            "DocumentEditingTools", "No sibling document titled '%1' among the destination's children.")
                         .arg(title));
    }
    // With siblings B, C and D and the title C found at 1, "before" gives 1 and "after" gives 2,
    // the slot that follows it.
    return DocumentPlacement { ContentId(), after ? positions.front() + 1 : positions.front(),
        QStringLiteral("%1 '%2'").arg(key, title) };
}

// The position the ordering keys ask for; the end when none is given.
Result<DocumentPlacement> placementIndex(
    const workspace::Workspace &workspace, ContentId document, ContentId destination, const QJsonObject &arguments)
{
    const QString orderKey = QStringLiteral("order");
    const QString indexKey = QStringLiteral("index");
    const QString beforeKey = QStringLiteral("before");
    const QString afterKey = QStringLiteral("after");
    // Each test adds 1 when its key is present, whatever its value, so even a null "index" beside
    // an "order" is refused as two keys.
    const int keys = int(arguments.contains(orderKey)) + int(arguments.contains(indexKey))
        + int(arguments.contains(beforeKey)) + int(arguments.contains(afterKey));
    if (keys > 1) {
        return Error(QCoreApplication::translate(
            "DocumentEditingTools", "Use only one of \"order\", \"index\", \"before\", or \"after\"."));
    }
    const std::vector<ContentId> siblings = otherChildren(workspace, destination, document);
    const int n = static_cast<int>(siblings.size());
    if (arguments.contains(orderKey)) {
        const QString order = stringArg(arguments, orderKey).toLower();
        if (order == u"first")
            return DocumentPlacement { ContentId(), 0, QStringLiteral("to the front") };
        if (order == u"last")
            return DocumentPlacement { ContentId(), n, QStringLiteral("to the end") };
        return Error(QCoreApplication::translate(
            "DocumentEditingTools", "\"order\" must be \"first\" or \"last\" (use \"index\" for a numeric position)."));
    }
    if (arguments.contains(indexKey)) {
        const std::optional<int> index = intArg(arguments, indexKey);
        // A missing number and a negative one fail alike. There is no upper bound here: with three
        // siblings, an index of 10 is passed on as it is.
        if (!index || *index < 0) {
            return Error(QCoreApplication::translate(
                "DocumentEditingTools", "\"index\" must be a non-negative whole-number position among the siblings."));
        }
        return DocumentPlacement { ContentId(), *index, QStringLiteral("to position %1").arg(*index) };
    }
    if (arguments.contains(beforeKey) || arguments.contains(afterKey)) {
        // At most one ordering key is left by now, so testing for "after" settles which of the two
        // it is.
        const bool after = arguments.contains(afterKey);
        // A value that is not a string becomes empty text, which siblingPosition refuses with a
        // message naming the key.
        const QString title = arguments.value(after ? afterKey : beforeKey).toString().trimmed();
        return siblingPosition(workspace.project(), siblings, after, title);
    }
    // The end of the list, with an empty phrase that tells parsePlacement there is no ordering to
    // put into words.
    return DocumentPlacement { ContentId(), n, QString() };
}

// The move "parent", "parent_id" and the ordering keys ask for; none when
// the call gives none of them.
Result<std::optional<DocumentPlacement>> parsePlacement(
    const workspace::Workspace &workspace, const Document &document, const QJsonObject &arguments)
{
    const bool hasParent
        = arguments.contains(QStringLiteral("parent")) || arguments.contains(QStringLiteral("parent_id"));
    const bool hasOrdering = arguments.contains(QStringLiteral("order")) || arguments.contains(QStringLiteral("index"))
        || arguments.contains(QStringLiteral("before")) || arguments.contains(QStringLiteral("after"));
    // No placement is not the same as a placement at the end: without this return, a call that
    // just sets a synopsis would also move the document last among its siblings.
    if (!hasParent && !hasOrdering)
        return std::optional<DocumentPlacement>();
    // Starts as the present parent, so an ordering key on its own reorders the document where it
    // already is.
    ContentId destination = document.parentId();
    QString label;
    if (hasParent) {
        const QString parentTitle = stringArg(arguments, QStringLiteral("parent"));
        const QString parentId = stringArg(arguments, QStringLiteral("parent_id"));
        // A parent key that is present but empty asks for the top level, so "parent": "" takes a
        // document out of its parent, while leaving the key out keeps it there.
        if (parentTitle.isEmpty() && parentId.isEmpty()) {
            destination = ContentId();
            label = QStringLiteral("the top level");
        } else {
            const auto parent = resolveDocument(workspace, parentTitle, parentId, QStringLiteral("parent \"parent\""));
            if (!parent)
                return parent.error();
            // Has to be refused before a position is worked out: a document placed below its own
            // descendant would form a loop cut off from the rest of the tree.
            if (document::isInOwnSubtree(workspace.project(), document.id(), (*parent)->id())) {
                return Error(QCoreApplication::translate("DocumentEditingTools",
                    "'%1' cannot be moved under '%2' -- that would place the document inside its own subtree.")
                                 .arg(document.title(), (*parent)->title()));
            }
            destination = (*parent)->id();
            label = QStringLiteral("'%1'").arg((*parent)->title());
        }
    }
    Result<DocumentPlacement> placement = placementIndex(workspace, document.id(), destination, arguments);
    if (!placement)
        return placement.error();
    // Copied first, because the phrase is overwritten below with wording that contains it. A
    // parent "Part 2" with order "first" ends as "moved under 'Part 2' to the front".
    const QString ordering = placement->phrase;
    placement->destination = destination;
    if (hasParent) {
        placement->phrase = ordering.isEmpty() ? QStringLiteral("moved under %1").arg(label)
                                               : QStringLiteral("moved under %1 %2").arg(label, ordering);
    } else {
        // Without a parent key, an ordering key must have been given, or the function would have
        // returned above, so the ordering text is not empty here.
        placement->phrase = QStringLiteral("reordered %1").arg(ordering);
    }
    return std::optional<DocumentPlacement>(std::move(*placement));
}

// Reads and checks without changing the document, and stops at the first bad argument. Whether a
// key is present decides if its field is touched, which is what lets an empty string clear a
// synopsis, a status or a point of view.
Result<DocumentUpdate> parseDocumentUpdate(
    const workspace::Workspace &workspace, const Document &document, const QJsonObject &arguments)
{
    DocumentUpdate update;
    document::DocumentFieldChanges &fields = update.fields;
    if (arguments.contains(QStringLiteral("new_title"))) {
        const QString title = stringArg(arguments, QStringLiteral("new_title"));
        if (title.isEmpty())
            return Error(QCoreApplication::translate("DocumentEditingTools", "\"new_title\" must not be empty."));
        for (const Document *other : documentsTitled(workspace, title)) {
            // Compared by address, so the document's own match with the new title does not block
            // the rename.
            if (other != &document) {
                return Error(QCoreApplication::translate("DocumentEditingTools",
                    "A document titled '%1' already exists; renaming onto it would leave both unreachable by name.")
                                 .arg(title));
            }
        }
        fields.title = title;
    }
    if (arguments.contains(QStringLiteral("kind"))) {
        const QString kind = stringArg(arguments, QStringLiteral("kind"));
        fields.kind = kindNamed(kind);
        // Has to return here, because an unset kind passed on would read as "leave the kind alone"
        // and the wrong name would go unnoticed.
        if (!fields.kind)
            return Error(unknownKindMessage(kind));
    }
    if (arguments.contains(QStringLiteral("body")))
        fields.body = rawStringArg(arguments, QStringLiteral("body"));
    if (arguments.contains(QStringLiteral("synopsis")))
        fields.synopsis = stringArg(arguments, QStringLiteral("synopsis"));
    if (arguments.contains(QStringLiteral("status")))
        fields.status = stringArg(arguments, QStringLiteral("status"));
    if (arguments.contains(QStringLiteral("point_of_view")))
        fields.pointOfView = stringArg(arguments, QStringLiteral("point_of_view"));
    if (arguments.contains(QStringLiteral("word_count_target"))) {
        fields.wordCountTarget = intArg(arguments, QStringLiteral("word_count_target"));
        // A value that is no whole number leaves the optional unset and would likewise pass for no
        // change, so it is refused. 0 is allowed and clears the target.
        if (!fields.wordCountTarget || *fields.wordCountTarget < 0) {
            return Error(QCoreApplication::translate("DocumentEditingTools",
                "\"word_count_target\" must be a non-negative whole number (0 clears the target)."));
        }
    }
    Result<std::optional<DocumentPlacement>> placement = parsePlacement(workspace, document, arguments);
    if (!placement)
        return placement.error();
    update.placement = std::move(*placement);
    // Without this check, a call that names a document and nothing else would be answered as a
    // successful update with an empty list of changes.
    if (!fields.any() && !update.placement) {
        return Error(QCoreApplication::translate("DocumentEditingTools",
            "update_document changes nothing without at least one of \"new_title\", \"body\", \"synopsis\", "
            "\"status\", \"point_of_view\", \"word_count_target\", \"kind\", \"parent\", \"order\", \"index\", "
            "\"before\", or \"after\"."));
    }
    return update;
}

// What the update changes, in the order it is applied.
QStringList updatePhrases(const DocumentUpdate &update)
{
    const document::DocumentFieldChanges &fields = update.fields;
    QStringList phrases;
    if (fields.title)
        phrases << QStringLiteral("renamed to '%1'").arg(*fields.title);
    if (fields.kind)
        phrases << QStringLiteral("kind set to %1").arg(core::document::documentKindName(*fields.kind));
    // Long texts are reported by size, or just as set, while short values are quoted back in full.
    if (fields.body)
        phrases << QStringLiteral("body replaced (%1 characters)").arg(fields.body->size());
    if (fields.synopsis)
        phrases << (fields.synopsis->isEmpty() ? QStringLiteral("synopsis cleared") : QStringLiteral("synopsis set"));
    if (fields.status) {
        phrases << (fields.status->isEmpty() ? QStringLiteral("status cleared")
                                             : QStringLiteral("status set to '%1'").arg(*fields.status));
    }
    if (fields.pointOfView) {
        phrases << (fields.pointOfView->isEmpty()
                ? QStringLiteral("point of view cleared")
                : QStringLiteral("point of view set to '%1'").arg(*fields.pointOfView));
    }
    if (fields.wordCountTarget) {
        phrases << (*fields.wordCountTarget == 0
                ? QStringLiteral("word-count target cleared")
                : QStringLiteral("word-count target set to %1").arg(*fields.wordCountTarget));
    }
    if (update.placement)
        phrases << update.placement->phrase;
    return phrases;
}

} // namespace

McpToolResult createDocument(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString title = stringArg(arguments, QStringLiteral("title"));
    if (title.isEmpty())
        return toolError(QStringLiteral("create_document needs a non-empty \"title\"."));
    if (!documentsTitled(workspace, title).empty()) {
        return toolError(QStringLiteral("A document titled '%1' already exists; choose a distinct title so each "
                                        "document stays addressable by name.")
                             .arg(title));
    }
    // Stays prose when "kind" is missing or empty; a name that is given but unknown is an error
    // and does not fall back to prose.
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
    // Stays null for the top level. A parent that was asked for but cannot be resolved ends the
    // call instead of putting the document there.
    ContentId parentId;
    if (!parentTitle.isEmpty() || !parentIdText.isEmpty()) {
        const auto parent = resolveDocument(workspace, parentTitle, parentIdText, QStringLiteral("parent \"parent\""));
        if (!parent)
            return toolError(parent.message());
        parentId = (*parent)->id();
    }
    document::NewDocument spec;
    spec.title = title;
    spec.kind = kind;
    spec.parent = parentId;
    spec.body = rawStringArg(arguments, QStringLiteral("body"));
    spec.synopsis = stringArg(arguments, QStringLiteral("synopsis"));
    // The new document's id is not needed for the answer, so the result lives just long enough to
    // be checked for an error.
    if (const Result<ContentId> created = document::createDocument(workspace.undoStack(), workspace.project(), spec);
        !created)
        return toolError(created.message());
    const QString &body = spec.body;
    // Names the parent in the caller's own words: the title when one was given, otherwise the id
    // text.
    const QString placement = parentId.isNull()
        ? QStringLiteral("at the top level")
        : QStringLiteral("under '%1'").arg(parentTitle.isEmpty() ? parentIdText : parentTitle);
    return toolOk(QStringLiteral("Created the %1 document '%2' %3 (%4 characters).")
                      .arg(core::document::documentKindName(kind), title, placement, QString::number(body.size())));
}

// Uses the plain lookup where append and snapshot use the unlocked one, because a lock does not
// rule out every update.
McpToolResult updateDocument(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const auto lookup = lookupDocument(workspace, arguments);
    if (!lookup)
        return toolError(lookup.message());
    Document &document = **lookup;
    const Result<DocumentUpdate> update = parseDocumentUpdate(workspace, document, arguments);
    if (!update)
        return toolError(update.message());
    // The lock guards the fields, not the place in the tree. A locked document can be moved or
    // reordered, but a call that joins a move with a new synopsis is refused whole.
    if (document.isLocked() && update->fields.any())
        return toolError(lockedDocumentMessage(document));
    // Copied before the edit, so that a rename is answered under the old name, as in "Updated
    // 'Draft': renamed to 'Arrival'."
    const QString title = document.title();
    // Two types share this name: the one in this file also carries the wording, while the one in
    // the document namespace takes just the destination and the index.
    std::optional<document::DocumentPlacement> placement;
    if (update->placement)
        placement = document::DocumentPlacement { update->placement->destination, update->placement->index };
    if (const Result<void> edited
        = document::editDocument(workspace.undoStack(), workspace.project(), document.id(), update->fields, placement);
        !edited)
        return toolError(edited.message());
    return toolOk(QStringLiteral("Updated '%1': %2.").arg(title, updatePhrases(*update).join(QStringLiteral(", "))));
}

McpToolResult appendToDocument(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const auto lookup = lookupUnlockedDocument(workspace, arguments);
    if (!lookup)
        return toolError(lookup.message());
    Document &document = **lookup;
    const QString text = rawStringArg(arguments, QStringLiteral("text"));
    // Trimmed for the test alone; the text is appended as it was read.
    if (text.trimmed().isEmpty())
        return toolError(QStringLiteral("append_to_document needs non-empty \"text\"."));
    if (const Result<void> appended
        = document::appendToDocument(workspace.undoStack(), workspace.project(), document.id(), text);
        !appended)
        return toolError(appended.message());
    // Counts the words of the added text, not those of the whole document.
    return toolOk(QStringLiteral("Appended %1 word(s) to '%2'.")
                      .arg(QString::number(core::document::countWords(text)), document.title()));
}

McpToolResult snapshotDocumentVersion(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const auto lookup = lookupUnlockedDocument(workspace, arguments);
    if (!lookup)
        return toolError(lookup.message());
    Document &document = **lookup;
    // Read once and used for both the default label and the snapshot, so the two cannot differ.
    // The time is UTC.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QString label = stringArg(arguments, QStringLiteral("label"));
    if (label.isEmpty())
        label = document::defaultSnapshotLabel(now);
    // On success this holds the number of snapshots, which the answer reports as the total.
    const Result<std::size_t> total
        = document::snapshotDocument(workspace.undoStack(), workspace.project(), document.id(), label, now);
    if (!total)
        return toolError(total.message());
    return toolOk(QStringLiteral("Saved version snapshot \"%1\" of '%2' (%3 snapshot(s) total).")
                      .arg(label, document.title(), QString::number(*total)));
}

} // namespace iw::app::mcp
