/*
 * Builds a static website as a list of pages in memory and, in a separate step, writes it to a
 * folder. Sections are grouped into chapters, each chapter is rendered once, and that HTML feeds
 * both its page and the search index embedded in the contents page. Codex entries and pages
 * supplied by the caller join the same list and the same index. writeManuscriptSite then saves the
 * pages and copies the project images their HTML refers to. The chapters only point at the
 * sections, so the section list must stay in place and unchanged while they are in use.
 */
#include "app/publishing/site.h"

#include "app/filestore/savefile.h"
#include "app/markup/markdownhtml.h"
#include "app/publishing/exporthelpers.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>

#include <set>

namespace iw::app::publishing {

namespace {

const QString &siteContentsLink()
{
    static const QString link = QStringLiteral("<a href=\"index.html\">Contents</a>");
    return link;
}

// An empty renderer means the built-in Markdown conversion.
QString siteRender(const SiteMarkdownRenderer &renderMarkdown, const QString &markdown)
{
    return renderMarkdown ? renderMarkdown(markdown) : markup::markdownToHtml(markdown);
}

// The first chapter gets no Previous link and the last no Next link; a single chapter gets the
// contents link alone. Adding 1 to the index, rather than taking 1 from the size, avoids wrapping
// round at zero.
QString siteChapterNavigation(const std::vector<SiteChapter> &chapters, std::size_t index)
{
    QString navigation = siteContentsLink();
    if (index > 0)
        navigation += QStringLiteral(" <a href=\"%1\">\u2190 Previous</a>").arg(chapters[index - 1].fileName);
    if (index + 1 < chapters.size())
        navigation += QStringLiteral(" <a href=\"%1\">Next \u2192</a>").arg(chapters[index + 1].fileName);
    return navigation;
}

// The search script reads these short keys as d.t, d.u and d.x, so a change here needs the same
// change there. Title and text go in unescaped, since the script escapes them when it shows a hit.
QJsonObject siteIndexEntry(const QString &title, const QString &fileName, const QString &text)
{
    QJsonObject entry;
    entry.insert(QStringLiteral("t"), title);
    entry.insert(QStringLiteral("u"), fileName);
    entry.insert(QStringLiteral("x"), text);
    return entry;
}

QString siteListItem(const QString &fileName, const QString &title)
{
    return QStringLiteral("<li><a href=\"%1\">%2</a></li>\n").arg(fileName, title.toHtmlEscaped());
}

// Both paths must be canonical. The slash stops a sibling folder whose name merely begins the same
// from matching, and the empty canonical path of a missing file never matches.
bool siteIsInside(const QString &canonicalFolder, const QString &canonicalPath)
{
    return canonicalPath.startsWith(canonicalFolder + QLatin1Char('/'));
}

} // namespace

// The name comes from the id, so renaming an entry does not change its address, and two entries
// with the same name get separate pages. The list, the page and the search index all call this,
// which keeps their links in step.
QString sitePageFileName(core::foundation::ContentId id)
{
    return id.toString() + QStringLiteral(".html");
}

std::vector<SiteChapter> planSiteChapters(const std::vector<ManuscriptSection> &sections)
{
    // These names belong to the contents and codex pages. Reserving them makes a chapter with the
    // slug "index" become "index-2.html" instead of replacing the contents page. The codex name is
    // held back even when there is no codex.
    std::set<QString> used { QStringLiteral("index.html"), QStringLiteral("codex.html") };
    std::vector<SiteChapter> chapters;
    for (const ManuscriptSection &section : sections) {
        // A deeper section joins the chapter before it. When the very first section is a deeper
        // one there is nothing to join, so it opens a chapter itself.
        if (section.level > 1 && !chapters.empty()) {
            chapters.back().sections.push_back(&section);
            continue;
        }
        // Counts from 1 and supplies the fallback name: the third chapter falls back to
        // "chapter-3".
        const int position = static_cast<int>(chapters.size()) + 1;
        const QString base = slugify(section.title, QStringLiteral("chapter-%1").arg(position));
        QString fileName = base + QStringLiteral(".html");
        // Three chapters with the slug "storm" become "storm.html", "storm-2.html" and
        // "storm-3.html".
        for (int n = 2; used.contains(fileName); ++n)
            fileName = QStringLiteral("%1-%2.html").arg(base, QString::number(n));
        used.insert(fileName);
        // Stores the address of the section, not a copy, so the result must not outlive the list
        // passed in.
        chapters.push_back({ section.title, fileName, { &section } });
    }
    return chapters;
}

QString renderSiteChapter(const SiteChapter &chapter, const SiteMarkdownRenderer &renderMarkdown)
{
    // Each section is rendered on its own and numbers its notes from 1: their
    // anchors are kept apart per section, as one page holds them all.
    QString html;
    int position = 0;
    for (const ManuscriptSection *section : chapter.sections) {
        // The first section's notes get "s0-" and its synopsis "s0syn-". Without the prefix, note
        // 1 of a later section would share its anchor with note 1 of the first, and its link would
        // jump there.
        const QString prefix = u's' + QString::number(position++);
        // HTML has headings from 1 to 6 only, so a level of 0 becomes 1 and a level of 8 becomes
        // 6.
        const int level = std::clamp(section->level, 1, 6);
        html += QStringLiteral("<h%1>%2</h%1>\n").arg(QString::number(level), section->title.toHtmlEscaped());
        const QString synopsis = section->synopsis.trimmed();
        // A synopsis of nothing but spaces leaves no empty quote. Unlike the body, the synopsis
        // always goes through the built-in conversion, even when the caller supplies a renderer.
        if (!synopsis.isEmpty()) {
            html += QStringLiteral("<blockquote>%1</blockquote>\n")
                        .arg(prefixFootnoteIds(markup::markdownToHtml(synopsis), prefix + u"syn-"));
        }
        html += prefixFootnoteIds(siteRender(renderMarkdown, section->markdown), prefix + u'-');
    }
    return html;
}

// Field values are shown as plain text: they are escaped, not read as Markdown. The category line
// and the field list are left out when they would be empty.
QString renderEntityPage(const CodexEntry &entry)
{
    QString html = QStringLiteral("<h1>%1</h1>\n").arg(entry.name.toHtmlEscaped());
    if (!entry.category.isEmpty())
        html += QStringLiteral("<p class=\"entity-category\">%1</p>\n").arg(entry.category.toHtmlEscaped());
    if (!entry.fields.empty()) {
        html += QStringLiteral("<dl class=\"entity-fields\">\n");
        for (const CodexField &field : entry.fields)
            html += QStringLiteral("<dt>%1</dt>\n<dd>%2</dd>\n")
                        .arg(field.label.toHtmlEscaped(), field.value.toHtmlEscaped());
        html += QStringLiteral("</dl>\n");
    }
    return html;
}

std::vector<WebPage> buildCodexPages(const std::vector<CodexEntry> &entries)
{
    std::vector<WebPage> pages;
    // Without entries there is no codex page at all. buildManuscriptSite tests for the same before
    // it links to one.
    if (entries.empty())
        return pages;
    QString body = QStringLiteral("<h1>World Bible</h1>\n");
    // Null means that no list has been opened yet, which an empty string could not express, as an
    // entry's category may itself be empty.
    const QString *currentCategory = nullptr;
    for (const CodexEntry &entry : entries) {
        // A heading is written whenever the category differs from that of the entry before, so
        // entries must arrive grouped. The order A, A, B gives two headings, but A, B, A gives
        // three.
        if (!currentCategory || entry.category != *currentCategory) {
            if (currentCategory)
                body += QStringLiteral("</ul>\n");
            currentCategory = &entry.category;
            body += QStringLiteral("<h2>%1</h2>\n<ul class=\"toc\">\n").arg(entry.category.toHtmlEscaped());
        }
        body += siteListItem(sitePageFileName(entry.id), entry.name);
    }
    // Closes the last category's list; one is always open here, since the entries are not empty.
    body += QStringLiteral("</ul>\n");
    const QString worldBible = QStringLiteral("World Bible");
    pages.push_back({ QStringLiteral("codex.html"), worldBible, wrapHtmlPage(worldBible, siteContentsLink(), body) });
    const QString entityNavigation = siteContentsLink() + QStringLiteral(" <a href=\"codex.html\">World Bible</a>");
    for (const CodexEntry &entry : entries) {
        pages.push_back({ sitePageFileName(entry.id), entry.name,
            wrapHtmlPage(entry.name, entityNavigation, renderEntityPage(entry)) });
    }
    return pages;
}

// Built from the entry itself rather than from its page, so no markup has to be removed. Labels
// are included, and a search for a field's name finds the entries that have it.
QString entitySearchText(const CodexEntry &entry)
{
    QStringList words { entry.name, entry.category };
    for (const CodexField &field : entry.fields)
        words << field.label << field.value;
    return words.join(QLatin1Char(' ')).simplified();
}

QString htmlToSearchText(const QString &html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = html;
    // Each tag becomes a space, so that the last word of one paragraph does not run into the first
    // word of the next. Tags go before the entities are decoded, or an escaped "<" in the prose
    // could start a false tag and take text with it.
    text.replace(tag, QStringLiteral(" "));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    // The ampersand comes last. Decoded first, "&amp;lt;" would turn into "&lt;" and then into
    // "<", though the text shows "&lt;".
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text.simplified();
}

QString siteSearchScript(const QJsonArray &index)
{
    QString json = QString::fromUtf8(QJsonDocument(index).toJson(QJsonDocument::Compact));
    // In JSON this character occurs only within strings, where the escape means the same. Left as
    // it is, a closing script tag in the prose would end the script element early.
    json.replace(QLatin1Char('<'), QLatin1String("\\u003c"));
    // An empty search brings the contents list back; otherwise at most 50 hits replace it. A
    // snippet runs from 40 characters before the match to 40 after it: a 5-letter term at position
    // 100 shows 60 to 145, with an ellipsis where text is cut. When only the title matches, the
    // position is -1, the start is held at 0 and the snippet shows the beginning of the text. Hits
    // are inserted as HTML, which is why title and snippet go through esc.
    static const QString script = QStringLiteral(
        "<script>\n"
        "(function(){\n"
        "var IDX=%1;\n"
        "var q=document.getElementById('iw-q'),results=document.getElementById('iw-results'),"
        "toc=document.getElementById('iw-toc');\n"
        "if(!q)return;\n"
        "function esc(s){return s.replace(/[&<>]/g,function(c){return{'&':'&amp;','<':'&lt;','>':'&gt;'}[c];});}\n"
        "q.addEventListener('input',function(){\n"
        "var term=q.value.trim().toLowerCase();\n"
        "if(!term){results.hidden=true;results.innerHTML='';if(toc)toc.hidden=false;return;}\n"
        "var hits=IDX.filter(function(d){return (d.t+' '+d.x).toLowerCase().indexOf(term)>=0;}).slice(0,50);\n"
        "if(toc)toc.hidden=true;results.hidden=false;\n"
        "results.innerHTML=hits.length?hits.map(function(d){\n"
        "var x=d.x,i=x.toLowerCase().indexOf(term),s=Math.max(0,i-40);\n"
        "var snip=(s>0?'\\u2026':'')+x.slice(s,i+term.length+40)+(x.length>i+term.length+40?'\\u2026':'');\n"
        "return '<li><a href=\"'+encodeURI(d.u)+'\">'+esc(d.t)+'</a><span class=\"snip\">'+esc(snip)+'</span></li>';\n"
        "}).join(''):'<li class=\"no-hits\">No matches.</li>';\n"
        "});\n"
        "})();\n"
        "</script>\n");
    return script.arg(json);
}

std::vector<WebPage> buildManuscriptSite(const std::vector<ManuscriptSection> &sections,
    const std::vector<CodexEntry> &codex, const std::vector<WebPage> &extraPages, const QString &title,
    const SiteMarkdownRenderer &renderMarkdown)
{
    const QString siteTitle = title.isEmpty() ? QStringLiteral("Manuscript") : title;
    const std::vector<SiteChapter> chapters = planSiteChapters(sections);
    // One rendering per chapter serves both the page and the search index.
    std::vector<QString> bodies;
    // bodies runs parallel to chapters; the loops below use one index for both.
    bodies.reserve(chapters.size());
    for (const SiteChapter &chapter : chapters)
        bodies.push_back(renderSiteChapter(chapter, renderMarkdown));

    QJsonArray index;
    QString contents = QStringLiteral("<h1>%1</h1>\n").arg(siteTitle.toHtmlEscaped());
    contents += QStringLiteral(
        "<div class=\"site-search\">\n"
        "<input id=\"iw-q\" type=\"search\" placeholder=\"Search the book\u2026\" aria-label=\"Search\" "
        "autocomplete=\"off\">\n"
        "<ul id=\"iw-results\" class=\"search-results\" hidden></ul>\n"
        "</div>\n");
    contents += QStringLiteral("<ul class=\"toc\" id=\"iw-toc\">\n");
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        contents += siteListItem(chapters[i].fileName, chapters[i].title);
        // The indexed text is that of the whole rendered page body, so headings and synopses can
        // be found as well as the prose.
        index.append(siteIndexEntry(chapters[i].title, chapters[i].fileName, htmlToSearchText(bodies[i])));
    }
    // Extra pages come finished: they are listed and indexed here and added below as they are,
    // without the page wrapper the others get.
    if (!extraPages.empty()) {
        contents += QStringLiteral("<li class=\"toc-section\">Maps</li>\n");
        for (const WebPage &page : extraPages) {
            contents += siteListItem(page.fileName, page.title);
            index.append(siteIndexEntry(page.title, page.fileName, htmlToSearchText(page.html)));
        }
    }
    if (!codex.empty()) {
        contents += QStringLiteral("<li><a href=\"codex.html\">World Bible</a></li>\n");
        for (const CodexEntry &entry : codex)
            index.append(siteIndexEntry(entry.name, sitePageFileName(entry.id), entitySearchText(entry)));
    }
    // The script comes after the search box and the lists because it looks them up as soon as it
    // runs, and it gives up if the box is not there yet.
    contents += QStringLiteral("</ul>\n") + siteSearchScript(index);

    std::vector<WebPage> pages;
    // One contents page, the chapters, the codex entries with their own list page, and the extra
    // pages: 3 chapters, 4 entries and 1 extra page make 1 + 3 + 5 + 1 = 10.
    pages.reserve(1 + chapters.size() + (codex.empty() ? 0 : codex.size() + 1) + extraPages.size());
    pages.push_back({ QStringLiteral("index.html"), siteTitle, wrapHtmlPage(siteTitle, QString(), contents) });
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        pages.push_back({ chapters[i].fileName, chapters[i].title,
            wrapHtmlPage(chapters[i].title, siteChapterNavigation(chapters, i), bodies[i]) });
    }
    // These pages belong to a temporary list and can be moved; the caller's extra pages are const
    // and have to be copied.
    for (WebPage &page : buildCodexPages(codex))
        pages.push_back(std::move(page));
    for (const WebPage &page : extraPages)
        pages.push_back(page);
    return pages;
}

// Returns each path once, in the order of first appearance, so that an image used on many pages is
// copied a single time.
std::vector<QString> collectHtmlImageSources(const std::vector<WebPage> &pages)
{
    static const QRegularExpression imageSource(QStringLiteral("<img[^>]*\\bsrc=\"([^\"]+)\""));
    std::vector<QString> sources;
    std::set<QString> seen;
    for (const WebPage &page : pages) {
        QRegularExpressionMatchIterator it = imageSource.globalMatch(page.html);
        while (it.hasNext()) {
            // Decoding comes first, so the path check and the search for duplicates both work on
            // the real path rather than on its HTML spelling.
            const QString path = decodeHtmlSource(it.next().captured(1));
            if (isSafeRelativePath(path) && seen.insert(path).second)
                sources.push_back(path);
        }
    }
    return sources;
}

core::foundation::Result<SiteWriteCounts> writeManuscriptSite(
    const std::vector<WebPage> &pages, const QString &projectFolder, const QString &outputFolder)
{
    using core::foundation::Error;
    using core::foundation::ErrorCode;
    const QDir output(QFileInfo(outputFolder).absoluteFilePath());
    // Creates missing parent folders too, and succeeds when the folder is already there.
    if (!output.mkpath(QStringLiteral("."))) {
        return Error(ErrorCode::io,
            QCoreApplication::translate("Site", "Could not create the folder '%1'.")
                .arg(QDir::toNativeSeparators(output.absolutePath())));
    }
    SiteWriteCounts counts;
    for (const WebPage &page : pages) {
        const QString path = output.absoluteFilePath(page.fileName);
        // Each page is replaced as a whole, but the site is not: if the third page fails, the
        // first two stay written and the caller gets the error instead of the counts.
        core::foundation::Result<void> written = filestore::writeFileAtomically(path, page.html.toUtf8());
        if (!written)
            return written.error();
        ++counts.pages;
    }
    // Empty when the project folder is missing, for example before a first save. The site is then
    // complete without images, and that is not an error.
    const QString projectRoot = QFileInfo(projectFolder).canonicalFilePath();
    if (projectRoot.isEmpty())
        return counts;
    const QDir project(projectRoot);
    for (const QString &source : collectHtmlImageSources(pages)) {
        const QFileInfo file(project.absoluteFilePath(source));
        // A symbolic link (of the file or of a folder on the way) could
        // publish a file from anywhere on the disk.
        if (!file.isFile() || !siteIsInside(projectRoot, file.canonicalFilePath()))
            continue;
        // The image keeps its relative path under the output folder, so the references in the
        // pages work unchanged.
        const QString destination = output.absoluteFilePath(source);
        // The copy reads from the canonical path, the one that was just checked. A failed copy
        // stops the export, while a missing file or one outside the project was passed over above
        // and is not counted.
        if (!copyFileReplacing(file.canonicalFilePath(), destination)) {
            return Error(ErrorCode::io,
                QCoreApplication::translate("Site", "Could not copy the image '%1' to '%2'.")
                    .arg(QDir::toNativeSeparators(file.absoluteFilePath()), QDir::toNativeSeparators(destination)));
        }
        ++counts.images;
    }
    return counts;
}

} // namespace iw::app::publishing
