#include "app/publishing/manuscriptcompile.h"

#include "app/document/embeds.h"
#include "app/markup/footnotes.h"
#include "app/markup/markdownhtml.h"
#include "app/markup/richtextmarkdown.h"
#include "app/publishing/exporthelpers.h"
#include "core/document/document.h"
#include "core/document/manuscripttree.h"
#include "core/project/project.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <algorithm>
#include <set>
#include <utility>

namespace iw::app::publishing {

namespace {

using core::document::Document;
using core::foundation::ContentId;

struct CompileVisit
{
    const Document *document = nullptr;
    int level = 1;
};

// The reading-order walk: depth first with an explicit stack (a deep tree
// cannot overflow the call stack), children in tree order, each id at most
// once so that a loop in the parent links ends. With an audience, a hidden
// document is skipped together with its subtree. visit is called per
// document in order.
template <typename Visit>
void walkManuscript(const core::project::Project &project, ContentId rootId, const QString &audience, Visit visit)
{
    std::vector<std::pair<ContentId, int>> stack;
    // Every parent's children found in one pass: asking per document would
    // pass over the whole project once per document of the manuscript.
    const QHash<ContentId, std::vector<ContentId>> childrenOf = core::document::childDocumentsByParent(project);
    auto pushChildren = [&](ContentId parent, int level) {
        const auto found = childrenOf.constFind(parent);
        if (found == childrenOf.cend())
            return;
        const std::vector<ContentId> &children = found.value();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.emplace_back(*it, level);
    };
    if (rootId.isNull())
        pushChildren(ContentId(), 1);
    else
        stack.emplace_back(rootId, 1);

    std::set<ContentId> visited;
    while (!stack.empty()) {
        const auto [id, level] = stack.back();
        stack.pop_back();
        const auto *document = project.objectAs<Document>(id);
        if (document == nullptr)
            continue;
        if (!visited.insert(id).second)
            continue;
        if (!audience.isEmpty() && !document->isVisibleTo(audience))
            continue;
        visit(CompileVisit { document, level });
        pushChildren(id, level + 1);
    }
}

// The body with its footnotes attached under ids unique in the compile:
// every document numbers its own notes ("fn1" in each), and the sections are
// joined into one text (the Markdown and HTML manuscripts), where a repeated
// id would show one document's note at another's reference. The notes are
// numbered on through the compile, in order of first reference: "[^1]",
// "[^2]", ...
QString withCompileFootnotes(
    const QString &markdown, const std::vector<core::document::Footnote> &notes, int &footnotesSoFar)
{
    const std::vector<markup::NumberedFootnote> numbered = markup::collectNumberedFootnotes(markdown, notes);
    if (numbered.empty())
        return markup::appendFootnoteDefinitions(markdown, {});
    QHash<QString, QString> renamed;
    std::set<QString> ids;
    std::vector<core::document::Footnote> footnotes;
    for (const markup::NumberedFootnote &footnote : numbered) {
        const QString id = QString::number(++footnotesSoFar);
        renamed.insert(footnote.id, id);
        ids.insert(footnote.id);
        footnotes.push_back({ id, footnote.text, footnote.endnote });
    }
    // References to notes the document lacks go first, so that every one
    // left is renamed.
    const QString referenced = markup::removeUndefinedFootnoteReferences(markdown, ids);
    QString body;
    body.reserve(referenced.size());
    qsizetype copied = 0;
    QRegularExpressionMatchIterator it = markup::footnoteReferencePattern().globalMatch(referenced);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype end = match.capturedEnd(0);
        if (end < referenced.size() && referenced.at(end) == u':')
            continue; // a definition line standing in the body
        body += QStringView(referenced).mid(copied, match.capturedStart(0) - copied);
        body += u"[^" + renamed.value(match.captured(1)) + u']';
        copied = end;
    }
    body += QStringView(referenced).mid(copied);
    return markup::appendFootnoteDefinitions(body, footnotes);
}

// The body with its embeds handled: what of the compile reads other objects
// of the project. A body without an embed is the stored text itself, shared.
QString bodyWithEmbeds(const core::project::Project &project, const Document &document, const CompileOptions &options)
{
    QString markdown = markup::documentMarkdownBody(document);
    // The filter resolves targets where the expansion will look, so an embed
    // of a library object hidden from the audience cannot slip through it.
    markdown = document::removeHiddenEmbeds(project, options.libraries, markdown, options.audience);
    if (options.expandEmbeds)
        markdown = document::expandEmbedsMarkdown(project, options.libraries, markdown);
    return markdown;
}

} // namespace

std::vector<ManuscriptDraft> draftManuscriptSections(
    const core::project::Project &project, const CompileOptions &options)
{
    std::vector<ManuscriptDraft> drafts;
    walkManuscript(project, options.rootId, options.audience, [&](const CompileVisit &visit) {
        ManuscriptDraft draft;
        draft.section.level = visit.level;
        draft.section.title = visit.document->title();
        draft.section.id = visit.document->id();
        if (options.includeSynopses)
            draft.section.synopsis = visit.document->synopsis();
        draft.section.markdown = bodyWithEmbeds(project, *visit.document, options);
        draft.footnotes = visit.document->footnotes();
        drafts.push_back(std::move(draft));
    });
    return drafts;
}

std::vector<ManuscriptSection> finishManuscriptSections(std::vector<ManuscriptDraft> drafts)
{
    std::vector<ManuscriptSection> sections;
    sections.reserve(drafts.size());
    int footnotes = 0;
    for (ManuscriptDraft &draft : drafts) {
        draft.section.markdown = withCompileFootnotes(draft.section.markdown, draft.footnotes, footnotes);
        sections.push_back(std::move(draft.section));
    }
    return sections;
}

std::vector<ManuscriptSection> collectManuscriptSections(
    const core::project::Project &project, const CompileOptions &options)
{
    return finishManuscriptSections(draftManuscriptSections(project, options));
}

std::vector<ManuscriptOutlineEntry> listManuscriptDocuments(const core::project::Project &project)
{
    std::vector<ManuscriptOutlineEntry> entries;
    walkManuscript(project, ContentId(), QString(), [&](const CompileVisit &visit) {
        entries.push_back({ visit.document->id(), visit.level, visit.document->title() });
    });
    return entries;
}

QString renderManuscriptMarkdown(const std::vector<ManuscriptSection> &sections)
{
    QString text;
    for (const ManuscriptSection &section : sections) {
        text += QString(std::clamp(section.level, 1, 6), u'#') + u' ' + section.title + u"\n\n";
        const QString synopsis = section.synopsis.trimmed();
        if (!synopsis.isEmpty()) {
            const QStringList lines = synopsis.split(u'\n');
            for (const QString &line : lines)
                text += u"> " + line + u'\n';
            text += u'\n';
        }
        const QString body = section.markdown.trimmed();
        if (!body.isEmpty())
            text += body + u"\n\n";
    }
    return text;
}

QString renderManuscriptHtmlPage(const QString &title, const std::vector<ManuscriptSection> &sections)
{
    return wrapHtmlPage(title, QString(), markup::markdownToHtml(renderManuscriptMarkdown(sections)));
}

} // namespace iw::app::publishing
