#include "app/publishing/manuscriptcompile.h"

#include "app/document/embeds.h"
#include "app/document/markup/footnotes.h"
#include "app/document/markup/markdownhtml.h"
#include "app/document/markup/richtextmarkdown.h"
#include "app/publishing/exporthelpers.h"
#include "core/document/document.h"
#include "core/document/manuscripttree.h"
#include "core/project/project.h"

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
    auto pushChildren = [&](ContentId parent, int level) {
        const std::vector<ContentId> children = core::document::childDocuments(project, parent);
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

QString compiledBody(const core::project::Project &project, const Document &document, const CompileOptions &options)
{
    QString markdown = document::documentMarkdownBody(document);
    // The filter resolves targets where the expansion will look, so an embed
    // of a library object hidden from the audience cannot slip through it.
    markdown = document::removeHiddenEmbeds(project, options.libraries, markdown, options.audience);
    if (options.expandEmbeds)
        markdown = document::expandEmbedsMarkdown(project, options.libraries, markdown);
    return document::appendFootnoteDefinitions(markdown, document.footnotes());
}

} // namespace

std::vector<ManuscriptSection> collectManuscriptSections(
    const core::project::Project &project, const CompileOptions &options)
{
    std::vector<ManuscriptSection> sections;
    walkManuscript(project, options.rootId, options.audience, [&](const CompileVisit &visit) {
        ManuscriptSection section;
        section.level = visit.level;
        section.title = visit.document->title();
        if (options.includeSynopses)
            section.synopsis = visit.document->synopsis();
        section.markdown = compiledBody(project, *visit.document, options);
        sections.push_back(std::move(section));
    });
    return sections;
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
    return wrapHtmlPage(title, QString(), document::markdownToHtml(renderManuscriptMarkdown(sections)));
}

} // namespace iw::app::publishing
