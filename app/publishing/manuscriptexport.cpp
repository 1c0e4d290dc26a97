/*
 * Turns a project's manuscript and codex into the bytes of one file in two steps.
 * collectManuscriptExport copies what is needed out of the project, and renderManuscriptExport
 * builds the bytes from that copy without the project at hand. checkManuscriptExport can run
 * between the two on the same copy, to learn of an empty selection before any bytes are built. The
 * format decides which parts of the copy count: Markdown and HTML follow the requested content,
 * while the rest look at the sections alone. Image files enter only on the EPUB path, where each
 * one is resolved through exportProjectFile.
 */
#include "app/publishing/manuscriptexport.h"

#include "app/markup/markdownhtml.h"
#include "app/markup/markdowninline.h"
#include "app/publishing/codexexport.h"
#include "app/publishing/docxwriter.h"
#include "app/publishing/epubwriter.h"
#include "app/publishing/exporthelpers.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>

namespace iw::app::publishing {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

namespace {

// Serves only to keep such addresses out of the skipped count. The two prefixes match in any case,
// so "DATA:image/png" counts as an address too.
bool isWebAddress(const QString &path)
{
    return path.contains(QStringLiteral("://")) || path.startsWith(u"data:"_qs, Qt::CaseInsensitive)
        || path.startsWith(u"mailto:"_qs, Qt::CaseInsensitive);
}

// The images an EPUB packs, read from inside the project folder only: a body
// that names "../" or an absolute path would otherwise pack another file of
// the writer's into the book.
std::vector<EpubImage> epubImages(
    const std::vector<ManuscriptSection> &sections, const QString &projectFolder, int &skipped)
{
    // An empty or missing folder gives an empty root. exportProjectFile then returns nothing for
    // each path, so no image is packed and every reference that is not a web address counts as
    // skipped.
    const QString root = projectFolder.isEmpty() ? QString() : QFileInfo(projectFolder).canonicalFilePath();
    // A set, so an image shown in several sections or synopses is counted once if it is left out.
    QSet<QString> referenced;
    for (const ManuscriptSection &section : sections) {
        for (const QString &url : markup::markdownImageUrls(section.markdown))
            referenced.insert(url);
        for (const QString &url : markup::markdownImageUrls(section.synopsis))
            referenced.insert(url);
    }
    std::vector<EpubImage> images;
    QSet<QString> packed;
    for (const QString &path : collectSectionImages(sections)) {
        const QString source = exportProjectFile(root, path);
        QFile file(source);
        // The empty source is tested first, so open is never tried on a refused path. A file that
        // cannot be opened is passed over here and turns up in the count below.
        if (source.isEmpty() || !file.open(QIODevice::ReadOnly))
            continue;
        // The image keeps the path as the text gives it, not the canonical one, because the count
        // below compares it with the URLs in the text.
        images.push_back({ path, file.readAll() });
        packed.insert(path);
    }
    skipped = 0;
    // With "a.png" packed, "../b.png" refused and one https picture, the count is 1: the first is
    // in packed and the last is a web address.
    for (const QString &url : referenced) {
        if (!packed.contains(url) && !isWebAddress(url))
            ++skipped;
    }
    return images;
}

// The Markdown of the content asked for; empty when there is none.
QString contentMarkdown(const ManuscriptExportInput &input, const std::vector<ManuscriptSection> &sections)
{
    const ManuscriptExportRequest &request = input.request;
    QString text;
    if (request.content != ManuscriptExportContent::codex && !sections.empty())
        text = renderManuscriptMarkdown(sections);
    if (request.content != ManuscriptExportContent::manuscript) {
        const QString codex = renderCodexMarkdown(input.codex);
        if (!codex.isEmpty()) {
            // The heading divides the codex from a manuscript before it. A codex that stands
            // alone, by request or because there are no sections, starts without it.
            if (!text.isEmpty())
                text += QStringLiteral("\n# %1\n\n").arg(QCoreApplication::translate("ManuscriptExport", "Codex"));
            text += codex;
        }
    }
    return text;
}

// Tells which formats obey the request's content. Collecting, and checking for an empty selection,
// both branch on this, so a new format that can hold the codex must be added here as well as to
// the render's switch.
bool writesContent(ManuscriptExportFormat format)
{
    return format == ManuscriptExportFormat::markdown || format == ManuscriptExportFormat::html;
}

Error nothingToExport()
{
    return Error(ErrorCode::refused,
        QCoreApplication::translate("ManuscriptExport", "There is nothing to export for that selection yet."));
}

} // namespace

ManuscriptExportInput collectManuscriptExport(
    const core::project::Project &project, const QString &projectFolder, const ManuscriptExportRequest &request)
{
    ManuscriptExportInput input;
    input.request = request;
    input.projectFolder = projectFolder;
    input.sections = draftManuscriptSections(project, request.compile);
    if (writesContent(request.format) && request.content != ManuscriptExportContent::manuscript)
        input.codex = collectCodexEntries(project, request.compile.audience);
    // Only the copy loses the pointer. The drafting above has already read the libraries through
    // the caller's request, which stays as it was.
    input.request.compile.libraries = nullptr;
    return input;
}

Result<void> checkManuscriptExport(const ManuscriptExportInput &input)
{
    const ManuscriptExportRequest &request = input.request;
    if (writesContent(request.format)) {
        // A section always makes a heading; the codex Markdown is empty
        // exactly when it has no entry.
        const bool manuscript = request.content != ManuscriptExportContent::codex && !input.sections.empty();
        const bool codex = request.content != ManuscriptExportContent::manuscript && !input.codex.empty();
        if (!manuscript && !codex)
            return nothingToExport();
        return {};
    }
    // RTF passes even without sections, since buildRtf writes its title page in any case.
    if (request.format != ManuscriptExportFormat::rtf && input.sections.empty())
        return nothingToExport();
    return {};
}

Result<ManuscriptExport> renderManuscriptExport(const ManuscriptExportInput &input)
{
    const ManuscriptExportRequest &request = input.request;
    // Finishing yields a new list and leaves the drafts in the input alone, so the same input can
    // be rendered again.
    const std::vector<ManuscriptSection> sections = finishManuscriptSections(input.sections);
    ManuscriptExport done;
    done.sections = static_cast<int>(sections.size());
    switch (request.format) {
    case ManuscriptExportFormat::markdown:
    case ManuscriptExportFormat::html: {
        const QString text = contentMarkdown(input, sections);
        if (text.isEmpty())
            return nothingToExport();
        // Both formats start from the same Markdown. The title goes into the HTML page only.
        done.bytes = request.format == ManuscriptExportFormat::markdown
            ? text.toUtf8()
            : wrapHtmlPage(request.title, QString(), markup::markdownToHtml(text)).toUtf8();
        break;
    }
    case ManuscriptExportFormat::docx:
        if (sections.empty())
            return nothingToExport();
        done.bytes = buildDocx(sections);
        break;
    case ManuscriptExportFormat::epub: {
        if (sections.empty())
            return nothingToExport();
        // Gathering the images also sets done.skippedImages; the other formats leave it at 0.
        const std::vector<EpubImage> images = epubImages(sections, input.projectFolder, done.skippedImages);
        done.bytes = buildEpub(sections, request.title, images);
        break;
    }
    case ManuscriptExportFormat::rtf: {
        // A copy, as the request is const. When both titles are empty, buildRtf falls back to
        // "Untitled".
        RtfAuthorInfo author = request.author;
        if (author.title.isEmpty())
            author.title = request.title;
        // rtfEscape has already turned every code unit from 128 up into an escape, so the UTF-8
        // bytes here are plain ASCII, as the RTF header needs.
        done.bytes = buildRtf(sections, author).toUtf8();
        break;
    }
    }
    return done;
}

Result<ManuscriptExport> buildManuscriptExport(
    const core::project::Project &project, const QString &projectFolder, const ManuscriptExportRequest &request)
{
    return renderManuscriptExport(collectManuscriptExport(project, projectFolder, request));
}

QString skippedImagesReport(int skipped)
{
    if (skipped == 0)
        return QString();
    return QCoreApplication::translate(
        "ManuscriptExport", "%1 image(s) were left out: they lie outside the project folder or could not be read.")
        .arg(skipped);
}

// projectRoot must already be canonical and without a trailing slash, because it is compared as
// text with the start of the file's canonical path.
QString exportProjectFile(const QString &projectRoot, const QString &relativePath)
{
    if (projectRoot.isEmpty() || !isSafeRelativePath(relativePath))
        return QString();
    const QFileInfo file(QDir(projectRoot).filePath(relativePath));
    const QString canonical = file.canonicalFilePath();
    // The canonical path has its links resolved, so a link inside the folder that points elsewhere
    // fails the prefix test. The added slash keeps a sibling out: with the root "/books/novel",
    // the file "/books/novel-old/a.png" does not pass.
    if (!file.isFile() || canonical.isEmpty() || !canonical.startsWith(projectRoot + u'/'))
        return QString();
    return canonical;
}

} // namespace iw::app::publishing
