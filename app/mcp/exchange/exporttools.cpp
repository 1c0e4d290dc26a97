/*
 * Turns tool calls into exported files: the handlers check their arguments, have the publishing or
 * document code build the content in memory, and write it where resolveOutputPath allows;
 * exportData can also return its JSON in the reply. The manuscript and website exports first ask
 * countExcludedForExport and refuse on a count above zero, whereas codex entries marked as
 * excluded are dropped by collectCodexEntriesForAi and mentioned in the reply. The handlers keep
 * no state between calls and take the workspace as const. Failures come back as toolError texts,
 * so the order of the checks decides which message the client sees.
 */
#include "app/document/embeds.h"
#include "app/document/finaldraft.h"
#include "app/document/screenplay.h"
#include "app/library/mountedlibraries.h"
#include "app/markup/markdownhtml.h"
#include "app/markup/markerscan.h"
#include "app/mcp/exchange/exportimport.h"
#include "app/mcp/exchange/exportnames.h"
#include "app/mcp/framework/nameresolution.h"
#include "app/mcp/framework/toolargs.h"
#include "app/publishing/codexexport.h"
#include "app/publishing/dataexport.h"
#include "app/publishing/exporthelpers.h"
#include "app/publishing/manuscriptcompile.h"
#include "app/publishing/manuscriptexport.h"
#include "app/publishing/site.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/project.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <optional>

namespace iw::app::mcp {

using core::document::Document;
using core::foundation::ContentId;
using core::foundation::Result;

namespace {

// Writes the bytes where the client's output path resolves to: the path
// written, or the refusal of the path or the write.
Result<QString> writeExportFile(
    const workspace::Workspace &workspace, const QString &outputPath, const QByteArray &bytes)
{
    Result<QString> path = resolveOutputPath(workspace, outputPath);
    if (!path)
        return path;
    if (const Result<void> written = writeOutputFile(*path, bytes); !written)
        return written.error();
    return path;
}

// The comparison is exact, so the caller lower-cases the keyword first. An empty keyword gives
// nullopt just like an unknown one, which makes the format mandatory for the manuscript export.
std::optional<publishing::ManuscriptExportFormat> parseManuscriptFormat(const QString &keyword)
{
    using Format = publishing::ManuscriptExportFormat;
    if (keyword == u"md" || keyword == u"markdown")
        return Format::markdown;
    if (keyword == u"html")
        return Format::html;
    if (keyword == u"docx" || keyword == u"word")
        return Format::docx;
    if (keyword == u"epub")
        return Format::epub;
    if (keyword == u"rtf" || keyword == u"shunn")
        return Format::rtf;
    return std::nullopt;
}

McpToolResult excludedExportRefusal(int count)
{
    return toolError(QStringLiteral("%1 object(s) are marked \"Exclude from AI\" and would be compiled into this "
                                    "export (a document, or an object an embed pulls in), so this AI-driven export "
                                    "is refused. Clear the exclusion or export from the desktop app.")
                         .arg(count));
}

// The last component of the project folder: the default title of books and
// sites.
QString exportDefaultTitle(const workspace::Workspace &workspace)
{
    // cleanPath drops a trailing slash, after which fileName() would otherwise find nothing:
    // "/books/Novel/" becomes "/books/Novel" and yields "Novel".
    return QFileInfo(QDir::cleanPath(workspace.folderPath())).fileName();
}

QString exportProjectRoot(const workspace::Workspace &workspace)
{
    // The canonical path has symbolic links resolved, so files can be compared against the real
    // location of the project. It is empty if the folder does not exist.
    return QFileInfo(workspace.folderPath()).canonicalFilePath();
}

QString skippedImagesNote(int skipped)
{
    const QString report = publishing::skippedImagesReport(skipped);
    // The leading space lets callers append the note straight after a finished sentence; with
    // nothing to report the result stays empty and adds no stray space.
    return report.isEmpty() ? report : u' ' + report;
}

} // namespace

// Counts distinct objects, not occurrences: it gathers the ids of excluded documents and of
// excluded embed targets in one set. An excluded object embedded in three documents counts once,
// as does an excluded document that another one embeds. All documents of the project are looked
// at, whatever audience the export is for.
int countExcludedForExport(const workspace::Workspace &workspace)
{
    const core::project::Project &project = workspace.project();
    // The name index is built on the first embed: a manuscript without
    // embeds costs one pass over the bodies.
    std::optional<ExportNameIndex> names;
    QSet<ContentId> excluded;
    for (const auto &[id, object] : project.objects()) {
        const auto *document = dynamic_cast<const Document *>(object.get());
        if (!document)
            continue;
        if (document->isAiExcluded()) {
            excluded.insert(id);
            // The embeds of an excluded document need no scan, since the document alone already
            // makes the count positive and the export refused.
            continue;
        }
        // A cheap test for the opening marker, so that bodies without embeds skip the parsing in
        // findEmbeds and do not cause the name index to be built.
        if (!markup::holdsMarker(document->body(), u"![["))
            continue;
        for (const document::EmbedMatch &embed : document::findEmbeds(document->body())) {
            if (!names)
                names.emplace(project, workspace.libraries());
            const ContentId target = names->embedTarget(embed.target);
            // An embed whose name matches nothing pulls no object in, so it cannot add to the
            // count.
            if (target.isNull())
                continue;
            // The target may live in a mounted library instead of the project, hence the look-up
            // through the libraries and not through project.object().
            const core::content::ContentObject *found = workspace.libraries().findObject(project, target);
            if (found && found->isAiExcluded())
                excluded.insert(target);
        }
    }
    return static_cast<int>(excluded.size());
}

// Filters the collected entries after the fact and keeps their order. The removed count is reset
// here, so the caller gets the number for this call alone and not a running total.
std::vector<publishing::CodexEntry> collectCodexEntriesForAi(
    const core::project::Project &project, const QString &audience, int &removed)
{
    std::vector<publishing::CodexEntry> entries = publishing::collectCodexEntries(project, audience);
    removed = 0;
    std::vector<publishing::CodexEntry> kept;
    kept.reserve(entries.size());
    for (publishing::CodexEntry &entry : entries) {
        const core::content::ContentObject *entity = project.object(entry.id);
        // An entry whose id the project does not hold is kept, because there is no object whose
        // exclusion could be read.
        if (entity && entity->isAiExcluded()) {
            ++removed;
            continue;
        }
        // The entry is moved out, so the source vector must not be read again after this loop.
        kept.push_back(std::move(entry));
    }
    return kept;
}

// Builds the complete export in memory before it resolves the output path or writes, so a failed
// build leaves no file behind. Excluded content refuses the whole call instead of being left out,
// since a manuscript with silent gaps would look complete.
McpToolResult exportManuscript(const workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString keyword = stringArg(arguments, QStringLiteral("format")).toLower();
    const std::optional<publishing::ManuscriptExportFormat> format = parseManuscriptFormat(keyword);
    if (!format)
        return toolError(QStringLiteral("Unknown format '%1'; use md, html, docx, epub, or rtf.").arg(keyword));
    const QString outputPath = stringArg(arguments, QStringLiteral("output_path"));
    if (outputPath.isEmpty())
        return toolError(QStringLiteral(
            "export_manuscript needs \"output_path\" (relative = inside the project's exports folder)."));
    if (const int excluded = countExcludedForExport(workspace); excluded > 0)
        return excludedExportRefusal(excluded);

    publishing::ManuscriptExportRequest request;
    request.format = *format;
    request.compile.audience = stringArg(arguments, QStringLiteral("audience"));
    request.compile.includeSynopses = boolArg(arguments, QStringLiteral("include_synopses")).value_or(false);
    // Embeds are expanded into the text, which is why the exclusion count above has to look at
    // embed targets as well as at the documents. The libraries are lent by pointer and must
    // outlive the build.
    request.compile.expandEmbeds = true;
    request.compile.libraries = &workspace.libraries();
    request.title = stringArg(arguments, QStringLiteral("title"));
    if (request.title.isEmpty())
        request.title = exportDefaultTitle(workspace);
    request.author.author = stringArg(arguments, QStringLiteral("author"));
    request.author.contact = stringArg(arguments, QStringLiteral("contact"));
    request.author.penName = stringArg(arguments, QStringLiteral("pen_name"));
    const Result<publishing::ManuscriptExport> built
        = publishing::buildManuscriptExport(workspace.project(), workspace.folderPath(), request);
    if (!built)
        return toolError(built.message());
    const Result<QString> resolved = resolveOutputPath(workspace, outputPath);
    if (!resolved)
        return toolError(resolved.message());
    const QString &path = *resolved;
    if (const Result<void> written = writeOutputFile(path, built->bytes); !written)
        return toolError(written.message());
    // The path is filled in last: a chained arg() searches the text produced so far, so a "%1"
    // inside a folder name would otherwise be taken for a placeholder.
    return toolOk(QStringLiteral("Exported the manuscript (%1 section(s)) to %2.").arg(built->sections).arg(path)
        + skippedImagesNote(built->skippedImages));
}

// Exports one document chosen by title, not the whole manuscript. The arguments are checked before
// the title is looked up, so a wrong format is reported even if the document does not exist
// either.
McpToolResult exportScreenplay(const workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString name = stringArg(arguments, QStringLiteral("document"));
    if (name.isEmpty())
        return toolError(QStringLiteral("export_screenplay needs \"document\" (its title)."));
    const QString outputPath = stringArg(arguments, QStringLiteral("output_path"));
    if (outputPath.isEmpty())
        return toolError(QStringLiteral(
            "export_screenplay needs \"output_path\" (relative = inside the project's exports folder)."));
    const QString keyword = stringArg(arguments, QStringLiteral("format")).toLower();
    bool finalDraft = false;
    // An empty keyword leaves finalDraft false and so means Fountain; only a keyword that is
    // neither empty nor known is refused.
    if (keyword == u"fdx" || keyword == u"finaldraft")
        finalDraft = true;
    else if (!keyword.isEmpty() && keyword != u"fountain")
        return toolError(QStringLiteral("Unknown format '%1'; use fountain (default) or fdx.").arg(keyword));

    const auto documentFound
        = resolveByName<core::document::Document>(workspace, name, QStringLiteral("document"), false);
    if (!documentFound)
        return toolError(documentFound.message());
    const Document *document = *documentFound;
    // The kind is checked because the body is about to be treated as Fountain text; a prose
    // document would be read as script elements it does not contain.
    if (document->kind() != core::document::DocumentKind::screenplay)
        return toolError(QStringLiteral("'%1' is not a screenplay; set its kind to screenplay (update_document) "
                                        "before exporting.")
                             .arg(document->title()));
    // The body is itself the Fountain source, so that format writes it unchanged, while Final
    // Draft needs it parsed and then written as XML.
    const QString content
        = finalDraft ? document::writeFdx(document::parseFountain(document->body())) : document->body();
    const Result<QString> written = writeExportFile(workspace, outputPath, content.toUtf8());
    if (!written)
        return toolError(written.message());
    const QString &path = *written;
    // Passing the three strings to one arg() call replaces them in a single pass, so a title that
    // contains "%2" appears as it is.
    return toolOk(QStringLiteral("Exported the screenplay '%1' as %2 to %3.")
                      .arg(document->title(),
                          finalDraft ? QStringLiteral("Final Draft (.fdx)") : QStringLiteral("Fountain"), path));
}

// Works in two stages: all pages are built and written first, then the images those pages refer to
// are copied beside them. A failed page ends the call with an error before any image is copied,
// but a failed image is only counted.
McpToolResult exportWebsiteTool(const workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString outputDir = stringArg(arguments, QStringLiteral("output_dir"));
    if (outputDir.isEmpty())
        return toolError(QStringLiteral("export_website needs \"output_dir\"."));
    // Checked before the folder is created, so that a refused export leaves nothing on disk.
    if (const int excluded = countExcludedForExport(workspace); excluded > 0)
        return excludedExportRefusal(excluded);
    const Result<QString> resolved = resolveOutputPath(workspace, outputDir);
    if (!resolved)
        return toolError(resolved.message());
    const QString &folder = *resolved;
    // mkpath also creates missing parent folders and succeeds when the folder already exists, so
    // exporting again into the same folder works.
    if (!QDir().mkpath(folder))
        return toolError(QStringLiteral("Could not create the folder '%1'.").arg(folder));

    const core::project::Project &project = workspace.project();
    publishing::CompileOptions options;
    options.audience = stringArg(arguments, QStringLiteral("audience"));
    const std::vector<publishing::ManuscriptSection> sections = publishing::collectManuscriptSections(project, options);
    int removed = 0;
    // Excluded codex entities do not stop the website as excluded documents do; they are left out
    // here, and the count goes into the reply. The same audience is used as for the sections, so
    // both parts of the site are filtered alike.
    const std::vector<publishing::CodexEntry> codex = collectCodexEntriesForAi(project, options.audience, removed);
    QString title = stringArg(arguments, QStringLiteral("site_title"));
    if (title.isEmpty())
        title = exportDefaultTitle(workspace);
    const library::MountedLibraries &libraries = workspace.libraries();
    // The lambda borrows the project and the libraries by reference. That holds because both
    // outlive the call below, which already returns finished pages.
    const publishing::SiteMarkdownRenderer renderer = [&project, &libraries](const QString &markdown) {
        return document::expandEmbedsHtml(project, &libraries, markdown);
    };
    const std::vector<publishing::WebPage> pages
        = publishing::buildManuscriptSite(sections, codex, {}, title, renderer);

    int written = 0;
    QStringList failed;
    const QDir output(folder);
    for (const publishing::WebPage &page : pages) {
        // A failed page does not end the loop, so the error can name all failed pages at once.
        // Pages already written stay in the folder: with 1 failure among 12, the other 11 remain
        // and the reply says "1 of 12".
        if (writeOutputFile(output.absoluteFilePath(page.fileName), page.html.toUtf8()).ok())
            ++written;
        else
            failed << page.fileName;
    }
    if (!failed.isEmpty()) {
        return toolError(QStringLiteral("The website in %1 is incomplete: %2 of %3 page(s) could not be written: %4.")
                             .arg(folder, QString::number(failed.size()), QString::number(pages.size()),
                                 failed.join(QStringLiteral(", "))));
    }

    // Images come only from inside the project folder and land only inside
    // the site folder: the sources are safe relative paths, and links that
    // point out of the project are not followed.
    const QString root = exportProjectRoot(workspace);
    int images = 0;
    int skipped = 0;
    for (const QString &source : publishing::collectHtmlImageSources(pages)) {
        // An empty path means that the source gave no usable project file. Such an image and one
        // that fails to copy both count as skipped: 5 sources with 1 missing give 4 images, 1
        // skipped and a successful reply.
        const QString file = publishing::exportProjectFile(root, source);
        // The relative source is used again below the site folder, so the references in the pages
        // keep working without being rewritten.
        if (!file.isEmpty() && publishing::copyFileReplacing(file, output.absoluteFilePath(source)))
            ++images;
        else
            ++skipped;
    }
    QString text
        = QStringLiteral("Exported the website (%1 page(s), %2 image(s)) to %3.").arg(written).arg(images).arg(folder);
    if (removed > 0)
        text += QStringLiteral(" %1 entity(ies) excluded from AI were omitted.").arg(removed);
    return toolOk(text + skippedImagesNote(skipped));
}

// Renders Markdown in either case and converts it afterwards if HTML is wanted, so both formats
// carry the same entries in the same order.
McpToolResult exportCodex(const workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString outputPath = stringArg(arguments, QStringLiteral("output_path"));
    if (outputPath.isEmpty())
        return toolError(QStringLiteral("export_codex needs \"output_path\"."));
    const QString keyword = stringArg(arguments, QStringLiteral("format")).toLower();
    bool html = false;
    // Without a format the file extension decides: "bible.HTM" gives HTML and "bible.txt" gives
    // Markdown. An explicit format wins over the extension, so "md" with "bible.html" writes
    // Markdown.
    if (keyword.isEmpty())
        html = outputPath.endsWith(u".html"_qs, Qt::CaseInsensitive)
            || outputPath.endsWith(u".htm"_qs, Qt::CaseInsensitive);
    else if (keyword == u"html")
        html = true;
    else if (keyword != u"md" && keyword != u"markdown")
        return toolError(QStringLiteral("Unknown format '%1'; use md or html.").arg(keyword));

    int removed = 0;
    const std::vector<publishing::CodexEntry> entries
        = collectCodexEntriesForAi(workspace.project(), stringArg(arguments, QStringLiteral("audience")), removed);
    // Tested after the filter, so a codex whose entities are all excluded ends here too and no
    // empty file is written.
    if (entries.empty())
        return toolError(QStringLiteral("There are no codex entities to export yet."));
    QString text = publishing::renderCodexMarkdown(entries);
    if (html)
        text = publishing::wrapHtmlPage(QStringLiteral("World Bible"), QString(), markup::markdownToHtml(text));
    const Result<QString> written = writeExportFile(workspace, outputPath, text.toUtf8());
    if (!written)
        return toolError(written.message());
    const QString &path = *written;
    QString result = QStringLiteral("Exported the world bible (%1 entities) to %2.").arg(entries.size()).arg(path);
    // The arg() applies to this new sentence alone, not to the result so far, so percent signs in
    // the path above are left untouched.
    if (removed > 0)
        result += QStringLiteral(" %1 entity(ies) excluded from AI were omitted.").arg(removed);
    return toolOk(result);
}

// Has two ways out: without an output path the JSON is the reply itself, with one it goes to a
// file and the reply only gives the count. An empty slice is no error and yields an empty array.
McpToolResult exportData(const workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString kindText = stringArg(arguments, QStringLiteral("kind"));
    if (kindText.isEmpty())
        return toolError(QStringLiteral(
            "export_data needs \"kind\" (entities, timeline, sources, plot_threads, or continuity_rules)."));
    const std::optional<publishing::DataExportKind> kind = publishing::parseDataExportKind(kindText);
    if (!kind)
        return toolError(QStringLiteral("Unknown \"kind\" '%1'; use entities, timeline, sources, plot_threads, or "
                                        "continuity_rules.")
                             .arg(kindText));
    const QString format = stringArg(arguments, QStringLiteral("format")).toLower();
    // JSON is the single format; the argument is still checked so that a request for another one
    // is refused instead of being answered with JSON.
    if (!format.isEmpty() && format != u"json")
        return toolError(QStringLiteral("export_data only supports \"json\" format."));
    const QJsonArray records = publishing::exportDataSlice(workspace.project(), workspace.libraries(), *kind);
    const QByteArray json = QJsonDocument(records).toJson(QJsonDocument::Indented);
    const QString outputPath = stringArg(arguments, QStringLiteral("output_path"));
    if (outputPath.isEmpty()) {
        const QString text = QString::fromUtf8(json);
        // A slice too long for one result would be refused whole by the
        // registry; say how to get it instead.
        if (text.size() > McpServer::maxToolResultLength) {
            return toolError(QStringLiteral("The %1 slice holds %2 record(s) (%3 characters of JSON), more than one "
                                            "tool result may carry (%4 characters). Pass \"output_path\" to write it "
                                            "to a file instead.")
                                 .arg(publishing::dataExportKindName(*kind), QString::number(records.size()),
                                     QString::number(text.size()), QString::number(McpServer::maxToolResultLength)));
        }
        return toolOk(text);
    }
    const Result<QString> written = writeExportFile(workspace, outputPath, json);
    if (!written)
        return toolError(written.message());
    const QString &path = *written;
    return toolOk(QStringLiteral("Exported %1 %2 record(s) to %3.")
                      .arg(records.size())
                      .arg(publishing::dataExportKindName(*kind), path));
}

} // namespace iw::app::mcp
