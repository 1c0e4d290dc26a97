#include "app/document/draftvariants.h"
#include "app/document/plaintext.h"
#include "app/markup/footnotes.h"
#include "app/mcp/document/documentlookup.h"
#include "app/mcp/document/documenttools.h"
#include "app/mcp/framework/toolargs.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

namespace iw::app::mcp {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

using core::document::Document;
using core::document::DocumentVariant;
using core::document::Footnote;

namespace {

int footnoteIndex(const std::vector<Footnote> &footnotes, const QString &id)
{
    for (size_t i = 0; i < footnotes.size(); ++i) {
        if (footnotes[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

bool bodyCitesFootnote(const Document &document, const QString &id)
{
    return document.body().contains(QStringLiteral("[^%1]").arg(id));
}

// A reference "[^id]" ends at the first "]", and blanks or line breaks keep
// it from being read as one, so such an id could never be cited.
bool footnoteIdCanBeCited(const QString &id)
{
    for (const QChar c : id) {
        if (c == u'[' || c == u']' || c == u'^' || c.isSpace())
            return false;
    }
    return true;
}

// The unlocked document and the index of the definition "footnote_id"
// names in a copy of its list.
struct FootnoteTarget
{
    Document *document = nullptr;
    QString id;
    std::vector<Footnote> footnotes;
    int index = -1;
};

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
    if (target.index < 0) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("FootnoteVariantTools", "No footnote [^%1] is defined in '%2'.")
                .arg(target.id, (*lookup)->title()));
    }
    target.document = *lookup;
    return target;
}

// -1 for none, -2 for more than one.
int findDraftByName(const std::vector<DocumentVariant> &variants, const QString &name)
{
    int found = -1;
    for (size_t i = 0; i < variants.size(); ++i) {
        if (variants[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            if (found != -1)
                return -2;
            found = static_cast<int>(i);
        }
    }
    return found;
}

// The index of the one alternate draft of that name.
Result<int> draftIndex(const Document &document, const QString &name)
{
    const int index = findDraftByName(document.variants(), name);
    if (index == -2) {
        return Error(QCoreApplication::translate("FootnoteVariantTools", "More than one alternate draft is named '%1'.")
                         .arg(name));
    }
    if (index == -1) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("FootnoteVariantTools", "No alternate draft named '%1' on '%2'.")
                .arg(name, document.title()));
    }
    return index;
}

bool isActiveDraftName(const Document &document, const QString &name)
{
    return document.activeVariant().compare(name, Qt::CaseInsensitive) == 0;
}

// The name an unnamed live draft is parked under: the usual fallback, or the
// first "Draft N" no draft uses yet, so a parked draft never shares its name
// with another one and stays reachable.
QString parkingName(const Document &document, const QString &newName)
{
    for (int n = 1;; ++n) {
        const QString candidate = n == 1 ? QString::fromUtf16(fallbackDraftName) : QStringLiteral("Draft %1").arg(n);
        if (candidate.compare(newName, Qt::CaseInsensitive) != 0
            && findDraftByName(document.variants(), candidate) == -1)
            return candidate;
    }
}

void pushVariantState(core::undo::UndoStack &stack, Document &document, const document::VariantState &state)
{
    stack.push(std::make_unique<core::document::SetDocumentVariantsCommand>(
        &document, state.variants, state.activeVariant, state.body, state.bodyFormat));
}

McpToolResult listDrafts(const Document &document)
{
    QStringList lines { QStringLiteral("Active draft of '%1': %2")
                            .arg(document.title(),
                                document.activeVariant().isEmpty() ? QStringLiteral("(single unnamed draft)")
                                                                   : document.activeVariant()) };
    if (document.variants().empty()) {
        lines << QStringLiteral("No alternate drafts. Use action \"create\" to branch one.");
    } else {
        lines << QStringLiteral("Alternate drafts (%1):").arg(document.variants().size());
        for (const DocumentVariant &variant : document.variants()) {
            const int words = core::document::countWords(
                document::bodyPlainText(variant.body, static_cast<int>(variant.bodyFormat)));
            lines << QStringLiteral("- %1 (%2 words)").arg(variant.name, QString::number(words));
        }
    }
    return toolOk(lines.join(u'\n'));
}

McpToolResult createDraft(core::undo::UndoStack &stack, Document &document, const QString &name)
{
    if (name.isEmpty())
        return toolError(QStringLiteral("manage_variants \"create\" needs \"name\"."));
    if (isActiveDraftName(document, name) || findDraftByName(document.variants(), name) != -1)
        return toolError(QStringLiteral("A draft named '%1' already exists on '%2'.").arg(name, document.title()));
    const QString parked = document.activeVariant().isEmpty() ? parkingName(document, name) : document.activeVariant();
    pushVariantState(stack, document,
        document::addVariant(document.variants(), parked, document.body(), document.bodyFormat(), name, parked));
    return toolOk(QStringLiteral("Created variant '%1' from the current draft; it is now active.").arg(name));
}

McpToolResult switchDraft(core::undo::UndoStack &stack, Document &document, const QString &name)
{
    if (name.isEmpty())
        return toolError(QStringLiteral("manage_variants \"switch\" needs \"name\"."));
    if (isActiveDraftName(document, name))
        return toolOk(QStringLiteral("'%1' is already the active draft.").arg(name));
    const Result<int> index = draftIndex(document, name);
    if (!index)
        return toolError(index.message());
    const QString parked
        = document.activeVariant().isEmpty() ? parkingName(document, QString()) : QString::fromUtf16(fallbackDraftName);
    pushVariantState(stack, document,
        document::switchToVariant(
            document.variants(), document.activeVariant(), document.body(), document.bodyFormat(), *index, parked));
    return toolOk(QStringLiteral("Switched to draft '%1'.").arg(document.activeVariant()));
}

McpToolResult renameActiveDraft(core::undo::UndoStack &stack, Document &document, const QString &newName)
{
    if (newName.isEmpty()) {
        return toolError(QStringLiteral("manage_variants \"rename\" needs \"new_name\" (renames the active draft)."));
    }
    if (findDraftByName(document.variants(), newName) != -1)
        return toolError(QStringLiteral("A draft named '%1' already exists on '%2'.").arg(newName, document.title()));
    pushVariantState(stack, document, { document.variants(), newName, document.body(), document.bodyFormat() });
    return toolOk(QStringLiteral("Renamed the active draft to '%1'.").arg(newName));
}

McpToolResult deleteDraft(core::undo::UndoStack &stack, Document &document, const QString &name)
{
    if (name.isEmpty())
        return toolError(QStringLiteral("manage_variants \"delete\" needs \"name\"."));
    if (isActiveDraftName(document, name)) {
        return toolError(
            QStringLiteral("'%1' is the active draft; switch to another draft before deleting it.").arg(name));
    }
    const Result<int> index = draftIndex(document, name);
    if (!index)
        return toolError(index.message());
    std::vector<DocumentVariant> variants = document.variants();
    variants.erase(variants.begin() + *index);
    pushVariantState(
        stack, document, { std::move(variants), document.activeVariant(), document.body(), document.bodyFormat() });
    return toolOk(QStringLiteral("Deleted the alternate draft '%1'.").arg(name));
}

} // namespace

McpToolResult addFootnote(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::undo::UndoStack &stack = workspace.undoStack();
    const auto lookup = lookupUnlockedDocument(workspace, arguments);
    if (!lookup)
        return toolError(lookup.message());
    Document &document = **lookup;
    const QString text = stringArg(arguments, QStringLiteral("text"));
    if (text.isEmpty())
        return toolError(QStringLiteral("add_footnote needs a non-empty \"text\"."));
    std::vector<Footnote> footnotes = document.footnotes();
    QString id = stringArg(arguments, QStringLiteral("footnote_id"));
    if (!id.isEmpty() && !footnoteIdCanBeCited(id)) {
        return toolError(QStringLiteral("The \"footnote_id\" '%1' cannot be cited as [^id]: use an id without "
                                        "blanks, line breaks or the characters [ ] ^, such as fn1 or smith-1998.")
                             .arg(id));
    }
    if (!id.isEmpty() && footnoteIndex(footnotes, id) >= 0) {
        return toolError(QStringLiteral("Footnote [^%1] is already defined in '%2'; use update_footnote to change it.")
                             .arg(id, document.title()));
    }
    if (id.isEmpty())
        id = markup::nextFootnoteId(footnotes);
    const bool endnote = boolArg(arguments, QStringLiteral("endnote")).value_or(false);
    footnotes.push_back({ id, text, endnote });
    const bool cited = bodyCitesFootnote(document, id);
    stack.push(std::make_unique<core::document::SetDocumentFootnotesCommand>(&document, std::move(footnotes)));
    QString result = QStringLiteral("Added %1 [^%2] to '%3'.")
                         .arg(endnote ? QStringLiteral("endnote") : QStringLiteral("footnote"), id, document.title());
    if (!cited)
        result += QStringLiteral(" Put a [^%1] marker in the body to reference it.").arg(id);
    return toolOk(result);
}

McpToolResult updateFootnote(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::undo::UndoStack &stack = workspace.undoStack();
    Result<FootnoteTarget> defined = definedFootnote(workspace, arguments, QStringLiteral("update_footnote"));
    if (!defined)
        return toolError(defined.message());
    FootnoteTarget &target = *defined;
    Footnote &note = target.footnotes[static_cast<size_t>(target.index)];
    const bool hasText = arguments.contains(QStringLiteral("text"));
    if (hasText) {
        const QString text = stringArg(arguments, QStringLiteral("text"));
        if (text.isEmpty())
            return toolError(QStringLiteral("A footnote's \"text\" must not be empty."));
        note.text = text;
    }
    if (arguments.contains(QStringLiteral("endnote")))
        note.endnote = boolArg(arguments, QStringLiteral("endnote")).value_or(false);
    else if (!hasText)
        return toolError(QStringLiteral("update_footnote changes nothing; provide \"text\" and/or \"endnote\"."));
    stack.push(
        std::make_unique<core::document::SetDocumentFootnotesCommand>(target.document, std::move(target.footnotes)));
    return toolOk(QStringLiteral("Updated footnote [^%1].").arg(target.id));
}

McpToolResult removeFootnote(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::undo::UndoStack &stack = workspace.undoStack();
    Result<FootnoteTarget> defined = definedFootnote(workspace, arguments, QStringLiteral("remove_footnote"));
    if (!defined)
        return toolError(defined.message());
    FootnoteTarget &target = *defined;
    const QString &id = target.id;
    target.footnotes.erase(target.footnotes.begin() + target.index);
    const bool cited = bodyCitesFootnote(*target.document, id);
    stack.push(
        std::make_unique<core::document::SetDocumentFootnotesCommand>(target.document, std::move(target.footnotes)));
    QString result = QStringLiteral("Removed footnote [^%1].").arg(id);
    if (cited) {
        result += QStringLiteral(" The body still has a [^%1] marker -- remove it from the prose too so it is not "
                                 "left dangling.")
                      .arg(id);
    }
    return toolOk(result);
}

McpToolResult manageVariants(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::undo::UndoStack &stack = workspace.undoStack();
    const auto lookup = lookupUnlockedDocument(workspace, arguments);
    if (!lookup)
        return toolError(lookup.message());
    Document &document = **lookup;
    const QString action = stringArg(arguments, QStringLiteral("action")).toLower();
    const QString name = stringArg(arguments, QStringLiteral("name"));
    if (action.isEmpty() || action == u"list")
        return listDrafts(document);
    if (action == u"create")
        return createDraft(stack, document, name);
    if (action == u"switch")
        return switchDraft(stack, document, name);
    if (action == u"rename")
        return renameActiveDraft(stack, document, stringArg(arguments, QStringLiteral("new_name")));
    if (action == u"delete")
        return deleteDraft(stack, document, name);
    return toolError(QStringLiteral("Unknown action '%1' (use list, create, switch, rename, or delete).").arg(action));
}

} // namespace iw::app::mcp
