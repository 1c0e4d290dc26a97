#pragma once

#include "app/publishing/codexexport.h"
#include "app/publishing/manuscriptcompile.h"
#include "core/foundation/result.h"

#include <QtCore/QJsonArray>
#include <QtCore/QString>

#include <functional>
#include <vector>

// The static web site of a compiled manuscript: a contents page with a search
// box whose index is embedded in the page, a page per chapter with previous and
// next links, a world-bible page with a page per entity, and extra complete
// pages (the maps). Every page is self-contained; no server is needed. The
// builders only compute the pages; writeManuscriptSite puts them on disk.
namespace iw::app::publishing {

struct WebPage
{
    QString fileName; // relative to the site folder, such as "index.html"
    QString title; // plain text
    QString html; // the complete page
    friend bool operator==(const WebPage &, const WebPage &) = default;
};

// A run of sections that make up one chapter page. The section pointers point
// into the caller's vector and are valid while it lives.
struct SiteChapter
{
    QString title; // the title of the first section
    QString fileName;
    std::vector<const ManuscriptSection *> sections;
};

// Markdown in, HTML fragment out. An empty one stands for the dialect's own
// converter.
using SiteMarkdownRenderer = std::function<QString(const QString &)>;

// Every page of the site in order: "index.html", the chapters, "codex.html"
// and the entity pages (when there are entries), then the extra pages as they
// are. An empty title becomes "Manuscript". Each chapter body is rendered
// once and used both for its page and for the search index.
std::vector<WebPage> buildManuscriptSite(const std::vector<ManuscriptSection> &sections,
    const std::vector<CodexEntry> &codex, const std::vector<WebPage> &extraPages, const QString &title,
    const SiteMarkdownRenderer &renderMarkdown);

// A section of level 1 or less starts a chapter, deeper ones join the last
// chapter. File names are slugs of the chapter titles ("chapter-N" when
// nothing is left), made unique with "-2", "-3", ... against each other and
// against "index.html" and "codex.html".
std::vector<SiteChapter> planSiteChapters(const std::vector<ManuscriptSection> &sections);
// Per section its heading, its synopsis as a block quote and its rendered body.
QString renderSiteChapter(const SiteChapter &chapter, const SiteMarkdownRenderer &renderMarkdown);
// "codex.html" listing the entries grouped by category, then one page per
// entry named by the entity id without braces + ".html"; nothing for no
// entries.
std::vector<WebPage> buildCodexPages(const std::vector<CodexEntry> &entries);
// The entity page's body: name, category and the fields as a definition list.
QString renderEntityPage(const CodexEntry &entry);
// The page file name of an entity or map page: the id without braces +
// ".html".
QString sitePageFileName(core::foundation::ContentId id);
// Name, category, field labels and values as one simplified line.
QString entitySearchText(const CodexEntry &entry);
// Tags become spaces, the five common entities are decoded ("&amp;" last),
// white space is simplified.
QString htmlToSearchText(const QString &html);
// The script element that searches the index in the reader's browser. Every
// "<" of the embedded JSON is written as "\u003c", so no "</script" can end
// the element early.
QString siteSearchScript(const QJsonArray &index);

// The images the pages refer to: every "<img ... src" value, decoded (HTML
// entities and percent escapes) so that it names the file, kept when it is a
// safe relative path; distinct, in order of first use.
std::vector<QString> collectHtmlImageSources(const std::vector<WebPage> &pages);

struct SiteWriteCounts
{
    int pages = 0;
    int images = 0;
};

// Writes every page under its file name in outputFolder as UTF-8 (replacing a
// file atomically) and copies each collected image that exists in
// projectFolder to the same relative path. Only regular files whose canonical
// path lies inside the project folder are copied: a symbolic link to a file
// elsewhere is not published. Fails on the first page that cannot be written
// or image that cannot be copied, with a message naming it.
core::foundation::Result<SiteWriteCounts> writeManuscriptSite(
    const std::vector<WebPage> &pages, const QString &projectFolder, const QString &outputFolder);

} // namespace iw::app::publishing
