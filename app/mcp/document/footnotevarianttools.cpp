/*
 * Carries footnote edits and alternate drafts from tool arguments to the document operations,
 * which get the undo stack, the project and a document id. The entry points first resolve an
 * unlocked document, then check their remaining arguments, and only then start an operation, so
 * refused input leaves the document as it was. Updating and removing a footnote share one lookup
 * of its definition, while the draft actions branch from a single dispatcher. Some answers read
 * the document again after the operation, so those lines must stay behind it.
 */
#include "app/document/footnoteoperations.h"
#include "app/document/plaintext.h"
#include "app/document/versionoperations.h"
#include "app/mcp/document/documentlookup.h"
#include "app/mcp/document/documenttools.h"
#include "app/mcp/framework/toolargs.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/project.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

namespace iw::app::mcp {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

using core::document::Document;
using core::document::DocumentVariant;
using core::document::Footnote;

namespace {

// Ids are compared exactly, including case, and the first of any duplicates wins. Returns -1 when
// none matches, also for an empty list.
int footnoteIndex(const std::vector<Footnote> &footnotes, const QString &id)
{
    for (size_t i = 0; i < footnotes.size(); ++i) {
        if (footnotes[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

// The closing bracket is part of the search text, so id "1" is not found in a body that holds just
// "[^12]".
bool bodyCitesFootnote(const Document &document, const QString &id)
{
    return document.body().contains(QStringLiteral("[^%1]").arg(id));
}

// The unlocked document and the index of the definition "footnote_id"
// names in a copy of its list.
struct FootnoteTarget
{
    // Borrowed, not owned. It is null only while the target is being filled; a target that
    // definedFootnote returns has it set.
    Document *document = nullptr;
    QString id;
    std::vector<Footnote> footnotes;
    int index = -1;
};

// Checks run from document to id to definition, so the first problem is the one reported. toolName
// serves just the message about a missing id.
Result<FootnoteTarget> definedFootnote(
    const workspace::Workspace &workspace, const QJsonObject &arguments, const QString &toolName)
{
    const auto lookup = lookupUnlockedDocument(workspace, arguments);
    if (!lookup)
        return lookup.error();
    FootnoteTarget target;
    target.id = stringArg(arguments, QStringLiteral("footnote_id"));
    if (target.id.isEmpty()) {
        return Error(
            QCoreApplication::translate("FootnoteVariantTools", "%1 needs \"footnote_id\" (the footnote's id).")
                .arg(toolName));
    }
    target.footnotes = (*lookup)->footnotes();
    target.index = footnoteIndex(target.footnotes, target.id);
    // Looks at definitions, not at markers: a [^x] in the body without a definition still ends
    // here. The notFound code sets this apart from the missing argument above.
    if (target.index < 0) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("FootnoteVariantTools", "No footnote [^%1] is defined in '%2'.")
                .arg(target.id, (*lookup)->title()));
    }
    target.document = *lookup;
    return target;
}

// Case is ignored, so "draft 1" names an active "Draft 1". An unnamed active draft has an empty
// name and would equal an empty argument, which is why callers reject empty names first.
bool isActiveDraftName(const Document &document, const QString &name)
{
    return document.activeVariant().compare(name, Qt::CaseInsensitive) == 0;
}

McpToolResult listDrafts(const Document &document)
{
    // An empty active name is a normal state, a document that has one unnamed draft, and gets a
    // placeholder in the answer.
    QStringList lines { QStringLiteral("Active draft of '%1': %2")
                            .arg(document.title(),
                                document.activeVariant().isEmpty() ? QStringLiteral("(single unnamed draft)")
                                                                   : document.activeVariant()) };
    if (document.variants().empty()) {
        lines << QStringLiteral("No alternate drafts. Use action \"create\" to branch one.");
    } else {
        lines << QStringLiteral("Alternate drafts (%1):").arg(document.variants().size());
        for (const DocumentVariant &variant : document.variants()) {
            // Words are counted on the plain text, so markup does not inflate the number. The
            // format is passed per draft because each variant carries its own.
            const int words = core::document::countWords(
                document::bodyPlainText(variant.body, static_cast<int>(variant.bodyFormat)));
            lines << QStringLiteral("- %1 (%2 words)").arg(variant.name, QString::number(words));
        }
    }
    return toolOk(lines.join(u'\n'));
}

// The success text is built even when the operation failed, and is then dropped. When both
// arguments are written inside one call, C++ does not fix which is evaluated first, so such a text
// must not depend on the operation having run.
McpToolResult refusedOrDone(const Result<void> &done, const QString &text)
{
    return done ? toolOk(text) : toolError(done.message());
}

McpToolResult createDraft(workspace::Workspace &workspace, Document &document, const QString &name)
{
    if (name.isEmpty())
        return toolError(QStringLiteral("manage_variants \"create\" needs \"name\"."));
    return refusedOrDone(document::createVariant(workspace.undoStack(), workspace.project(), document.id(), name),
        QStringLiteral("Created variant '%1' from the current draft; it is now active.").arg(name));
}

// Naming the draft that is already active succeeds without touching the undo stack, so repeating a
// switch is harmless.
McpToolResult switchDraft(workspace::Workspace &workspace, Document &document, const QString &name)
{
    if (name.isEmpty())
        return toolError(QStringLiteral("manage_variants \"switch\" needs \"name\"."));
    if (isActiveDraftName(document, name))
        return toolOk(QStringLiteral("'%1' is already the active draft.").arg(name));
    const Result<int> index = document::findVariant(document, name);
    if (!index)
        return toolError(index.message());
    // Held in its own statement because the answer reads activeVariant(), which must happen after
    // the switch. Folded into the call below, it could report the draft that was just left.
    const Result<void> switched
        = document::switchVariant(workspace.undoStack(), workspace.project(), document.id(), *index);
    // Reports the document's own spelling of the name instead of the caller's.
    return refusedOrDone(switched, QStringLiteral("Switched to draft '%1'.").arg(document.activeVariant()));
}

// Works on the active draft alone and takes its text from "new_name"; a "name" passed along with
// "rename" is ignored.
McpToolResult renameActiveDraft(workspace::Workspace &workspace, Document &document, const QString &newName)
{
    if (newName.isEmpty()) {
        return toolError(QStringLiteral("manage_variants \"rename\" needs \"new_name\" (renames the active draft)."));
    }
    return refusedOrDone(
        document::renameActiveVariant(workspace.undoStack(), workspace.project(), document.id(), newName),
        QStringLiteral("Renamed the active draft to '%1'.").arg(newName));
}

McpToolResult deleteDraft(workspace::Workspace &workspace, Document &document, const QString &name)
{
    if (name.isEmpty())
        return toolError(QStringLiteral("manage_variants \"delete\" needs \"name\"."));
    // Tested before the search so that the caller is told to switch first. With "Draft 1" active,
    // "DRAFT 1" is refused as well.
    if (isActiveDraftName(document, name)) {
        return toolError(
            QStringLiteral("'%1' is the active draft; switch to another draft before deleting it.").arg(name));
    }
    // The index is used right away; a change to the list of drafts in between could leave it
    // pointing at another one.
    const Result<int> index = document::findVariant(document, name);
    if (!index)
        return toolError(index.message());
    return refusedOrDone(document::deleteVariant(workspace.undoStack(), workspace.project(), document.id(), *index),
        QStringLiteral("Deleted the alternate draft '%1'.").arg(name));
}

} // namespace

// "footnote_id" is optional here, unlike in the update and remove tools, and is passed on even
// when empty.
McpToolResult addFootnote(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const auto lookup = lookupUnlockedDocument(workspace, arguments);
    if (!lookup)
        return toolError(lookup.message());
    Document &document = **lookup;
    const QString text = stringArg(arguments, QStringLiteral("text"));
    if (text.isEmpty())
        return toolError(QStringLiteral("add_footnote needs a non-empty \"text\"."));
    const bool endnote = boolArg(arguments, QStringLiteral("endnote")).value_or(false);
    const Result<QString> added = document::addFootnote(workspace.undoStack(), workspace.project(), document.id(),
        stringArg(arguments, QStringLiteral("footnote_id")), text, endnote);
    if (!added)
        return toolError(added.message());
    // Answers use the id the operation returned, since the requested one may have been empty. The
    // reference points into added, which must stay in scope.
    const QString &id = *added;
    QString result = QStringLiteral("Added %1 [^%2] to '%3'.")
                         .arg(endnote ? QStringLiteral("endnote") : QStringLiteral("footnote"), id, document.title());
    // A definition without a marker is accepted; the caller just gets a hint to place one.
    if (!bodyCitesFootnote(document, id))
        result += QStringLiteral(" Put a [^%1] marker in the body to reference it.").arg(id);
    return toolOk(result);
}

// Presence and value are kept apart through optionals: an absent field reaches editFootnote as an
// empty optional. A call with just "endnote": true passes no text and endnote true.
McpToolResult updateFootnote(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    Result<FootnoteTarget> defined = definedFootnote(workspace, arguments, QStringLiteral("update_footnote"));
    if (!defined)
        return toolError(defined.message());
    const FootnoteTarget &target = *defined;
    std::optional<QString> text;
    if (arguments.contains(QStringLiteral("text"))) {
        text = stringArg(arguments, QStringLiteral("text"));
        // Empty text that was passed explicitly is an error, whereas leaving the key out is fine
        // as long as "endnote" is given.
        if (text->isEmpty())
            return toolError(QStringLiteral("A footnote's \"text\" must not be empty."));
    }
    std::optional<bool> endnote;
    if (arguments.contains(QStringLiteral("endnote")))
        endnote = boolArg(arguments, QStringLiteral("endnote")).value_or(false);
    else if (!text)
        return toolError(QStringLiteral("update_footnote changes nothing; provide \"text\" and/or \"endnote\"."));
    const Result<void> edited = document::editFootnote(
        workspace.undoStack(), workspace.project(), target.document->id(), target.id, text, endnote);
    if (!edited)
        return toolError(edited.message());
    return toolOk(QStringLiteral("Updated footnote [^%1].").arg(target.id));
}

// Asks for removal of the definition, then checks the body for a marker that would now point at
// nothing.
McpToolResult removeFootnote(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    Result<FootnoteTarget> defined = definedFootnote(workspace, arguments, QStringLiteral("remove_footnote"));
    if (!defined)
        return toolError(defined.message());
    const FootnoteTarget &target = *defined;
    // Refers to the copy held in target, not to the document's own list, so it stays valid for the
    // messages after the definition is gone.
    const QString &id = target.id;
    const Result<void> removed
        = document::removeFootnote(workspace.undoStack(), workspace.project(), target.document->id(), id);
    if (!removed)
        return toolError(removed.message());
    QString result = QStringLiteral("Removed footnote [^%1].").arg(id);
    // Has to follow the removal, so that the warning describes the body as the call leaves it.
    if (bodyCitesFootnote(*target.document, id)) {
        result += QStringLiteral(" The body still has a [^%1] marker -- remove it from the prose too so it is not "
                                 "left dangling.")
                      .arg(id);
    }
    return toolOk(result);
}

// The lookup for an unlocked document comes before the dispatch, so even "list" is refused when
// that lookup fails.
McpToolResult manageVariants(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const auto lookup = lookupUnlockedDocument(workspace, arguments);
    if (!lookup)
        return toolError(lookup.message());
    Document &document = **lookup;
    // Lowercased so that "Switch" and "switch" act alike; draft names keep the case the caller
    // gave. A missing action means "list", which changes nothing.
    const QString action = stringArg(arguments, QStringLiteral("action")).toLower();
    const QString name = stringArg(arguments, QStringLiteral("name"));
    if (action.isEmpty() || action == u"list")
        return listDrafts(document);
    if (action == u"create")
        return createDraft(workspace, document, name);
    if (action == u"switch")
        return switchDraft(workspace, document, name);
    if (action == u"rename")
        return renameActiveDraft(workspace, document, stringArg(arguments, QStringLiteral("new_name")));
    if (action == u"delete")
        return deleteDraft(workspace, document, name);
    return toolError(QStringLiteral("Unknown action '%1' (use list, create, switch, rename, or delete).").arg(action));
}

} // namespace iw::app::mcp
