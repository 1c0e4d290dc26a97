/*
 * Answers the document tools that only read: the tree, one document with its body, its saved
 * versions and its footnotes, each as Markdown-like text. Apart from the tree, the handlers share
 * one path: lookupDocument finds the document, a failure becomes a toolError with the lookup's
 * message, and a list of lines is filled and joined with newlines. A locked document passes, since
 * no handler here asks for the unlocked lookup. Finding nothing to list is a normal result and
 * goes out through toolOk.
 */
#include "app/document/plaintext.h"
#include "app/index/documentindex.h"
#include "app/index/projectindex.h"
#include "app/markup/footnotes.h"
#include "app/markup/richtextmarkdown.h"
#include "app/mcp/document/documentlookup.h"
#include "app/mcp/document/documenttools.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/project.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <utility>
#include <vector>

namespace iw::app::mcp {

using core::document::Document;
using core::foundation::ContentId;

namespace {

// Counts the version's own stored body, in its own format, on each call; the index's count is
// asked for by document and not by version.
int versionWordCount(const core::document::DocumentVersion &version)
{
    return core::document::countWords(document::bodyPlainText(version.body, static_cast<int>(version.bodyFormat)));
}

} // namespace

// The separator is part of the result, so the caller can append it unconditionally: with nothing
// set, the line just ends. A point of view 'Anna' and a status 'Draft' give ' -- POV: Anna |
// status: Draft'.
QString treeDetails(const Document &document)
{
    QStringList parts;
    if (!document.pointOfView().isEmpty())
        parts << QStringLiteral("POV: %1").arg(document.pointOfView());
    if (!document.status().isEmpty())
        parts << QStringLiteral("status: %1").arg(document.status());
    // simplified() turns line breaks into single spaces, which keeps a synopsis of several lines
    // on the document's one line of the tree.
    if (!document.synopsis().isEmpty())
        parts << QStringLiteral("synopsis: %1").arg(document.synopsis().simplified());
    if (parts.isEmpty())
        return QString();
    return QStringLiteral(" -- %1").arg(parts.join(QStringLiteral(" | ")));
}

McpToolResult getManuscriptTree(const workspace::Workspace &workspace, bool verbose)
{
    using index::DocumentIndex;
    DocumentIndex &documents = workspace.index().documents();
    std::vector<std::pair<DocumentIndex::Entry *, int>> stack;
    const auto pushChildren = [&](ContentId parent, int depth) {
        const std::vector<DocumentIndex::Entry *> &children = documents.childrenOf(parent);
        // Pushed last to first because the stack is popped from the back: children A, B, C go in
        // as C, B, A, so A comes out first, and A's own children land above B and are listed
        // before it.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.emplace_back(*it, depth);
    };
    pushChildren(ContentId(), 0);
    QSet<ContentId> taken;
    QStringList lines;
    qint64 totalWords = 0;
    while (!stack.empty()) {
        // Copied, not bound by reference, because pop_back destroys the element and pushChildren
        // may reallocate the stack.
        const auto [entry, depth] = stack.back();
        stack.pop_back();
        const Document *document = DocumentIndex::documentAt(entry);
        // The set keeps a document that is reached twice from being listed again or walked in a
        // loop. An excluded document is skipped before its children are pushed, so its subtree
        // stays out of the list and the totals.
        if (taken.contains(document->id()) || document->isAiExcluded())
            continue;
        taken.insert(document->id());
        const int words = DocumentIndex::wordCountAt(entry);
        totalWords += words;
        lines << QStringLiteral("%1- %2 (%3, %4 words)%5")
                     .arg(QString(depth * 2, u' '), document->title(),
                         core::document::documentKindName(document->kind()), QString::number(words),
                         verbose ? treeDetails(*document) : QString());
        pushChildren(document->id(), depth + 1);
    }
    // Also the answer when every top-level document is excluded.
    if (lines.isEmpty())
        return toolOk(QStringLiteral("No documents yet."));
    // Each listed document added exactly one string, so the size of the list is the document
    // count.
    return toolOk(QStringLiteral("# Manuscript (%1 document(s), %2 words)\n\n%3")
                      .arg(QString::number(lines.size()), QString::number(totalWords), lines.join(u'\n')));
}

McpToolResult getDocument(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const auto lookup = lookupDocument(workspace, arguments);
    if (!lookup)
        return toolError(lookup.message());
    const Document &document = **lookup;
    QStringList lines;
    lines << QStringLiteral("# %1").arg(document.title()) << QString();
    lines << QStringLiteral("- Kind: %1").arg(core::document::documentKindName(document.kind()));
    if (document.isLocked()) {
        lines << QStringLiteral("- Locked: the writer has marked this finished. It can be read and moved, but not "
                                "changed or deleted, and only they can unlock it.");
    }
    if (!document.status().isEmpty())
        lines << QStringLiteral("- Status: %1").arg(document.status());
    if (!document.pointOfView().isEmpty())
        lines << QStringLiteral("- Point of view: %1").arg(document.pointOfView());
    if (!document.synopsis().isEmpty())
        lines << QStringLiteral("- Synopsis: %1").arg(document.synopsis());
    const QString words = QString::number(documentWordCount(workspace, document));
    // A target below 1 counts as no target and isn't shown.
    if (document.wordCountTarget() < 1)
        lines << QStringLiteral("- Words: %1").arg(words);
    else
        lines << QStringLiteral("- Words: %1 (target %2)").arg(words, QString::number(document.wordCountTarget()));
    if (!document.footnotes().empty()) {
        lines << QStringLiteral("- Footnotes: %1 (use list_footnotes for the notes)")
                     .arg(QString::number(document.footnotes().size()));
    }
    if (!document.versions().empty()) {
        lines << QStringLiteral("- Versions: %1 saved snapshot(s) (use get_document_versions)")
                     .arg(QString::number(document.versions().size()));
    }
    lines << QString() << QStringLiteral("## Body") << QString();
    // Whitespace alone counts as empty. An html body is converted to Markdown, and a body in
    // another format goes out as stored.
    if (document.body().trimmed().isEmpty())
        lines << QStringLiteral("_The body is empty._");
    else if (document.bodyFormat() == core::document::BodyFormat::html)
        lines << markup::richTextToMarkdown(document.body(), false);
    else
        lines << document.body();
    return toolOk(lines.join(u'\n'));
}

McpToolResult getDocumentVersions(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const auto lookup = lookupDocument(workspace, arguments);
    if (!lookup)
        return toolError(lookup.message());
    const Document &document = **lookup;
    if (document.versions().empty())
        return toolOk(QStringLiteral("No saved versions of '%1' yet.").arg(document.title()));
    QStringList lines { QStringLiteral("# Versions of '%1'").arg(document.title()), QString() };
    int number = 0;
    for (const core::document::DocumentVersion &version : document.versions()) {
        // The time is converted before formatting because the text says UTC: 14:30 at UTC+2 is
        // printed as 12:30. The number is the position in versions(), starting at 1.
        lines << QStringLiteral("%1. \"%2\" -- %3 UTC (%4 words)")
                     .arg(QString::number(++number), version.label,
                         version.createdAt.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                         QString::number(versionWordCount(version)));
    }
    return toolOk(lines.join(u'\n'));
}

McpToolResult listFootnotes(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const auto lookup = lookupDocument(workspace, arguments);
    if (!lookup)
        return toolError(lookup.message());
    const Document &document = **lookup;
    // Both calls take the body as well as the definitions, since only the body shows whether a
    // note is cited.
    const std::vector<markup::NumberedFootnote> numbered
        = markup::collectNumberedFootnotes(document.body(), document.footnotes());
    const std::vector<core::document::Footnote> orphans
        = markup::unreferencedFootnotes(document.body(), document.footnotes());
    // Both lists have to be empty: a document whose notes are all uncited still gets its list.
    if (numbered.empty() && orphans.empty())
        return toolOk(QStringLiteral("No footnotes in '%1' yet.").arg(document.title()));
    QStringList lines { QStringLiteral("# Footnotes of '%1'").arg(document.title()), QString() };
    for (const markup::NumberedFootnote &note : numbered) {
        lines << QStringLiteral("%1. [^%2] (%3) %4")
                     .arg(QString::number(note.number), note.id,
                         note.endnote ? QStringLiteral("endnote") : QStringLiteral("footnote"), note.text);
    }
    // These lines carry no number, as nothing in the body gives them a place in the order.
    if (!orphans.empty()) {
        lines << QString() << QStringLiteral("Unreferenced definitions (no [^id] marker in the body):");
        for (const core::document::Footnote &note : orphans)
            lines << QStringLiteral("- [^%1] %2").arg(note.id, note.text);
    }
    return toolOk(lines.join(u'\n'));
}

} // namespace iw::app::mcp
