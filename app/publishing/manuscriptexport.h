#pragma once

#include "app/publishing/manuscriptcompile.h"
#include "app/publishing/rtfwriter.h"
#include "core/foundation/result.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace iw::core::project {
class Project;
}

// The manuscript export the desktop's File › Export Manuscript and the MCP
// tool export_manuscript share: the compiled manuscript as the bytes of one
// file. Reads the project (on the caller's thread; the project is not shared
// with workers) and the image files of an EPUB; writes nothing.
namespace iw::app::publishing {

enum class ManuscriptExportFormat { markdown, html, docx, epub, rtf };

// What Markdown and HTML hold: the manuscript, the codex of the compile's
// audience, or both (the codex after a "Codex" heading). The other formats
// always hold the manuscript alone.
enum class ManuscriptExportContent { manuscript, codex, both };

struct ManuscriptExportRequest
{
    ManuscriptExportFormat format = ManuscriptExportFormat::markdown;
    ManuscriptExportContent content = ManuscriptExportContent::manuscript;
    CompileOptions compile;
    // The book's title in an EPUB and an HTML page.
    QString title;
    // The title page of an RTF standard manuscript; an empty title there
    // takes the title above.
    RtfAuthorInfo author;
};

struct ManuscriptExport
{
    QByteArray bytes;
    int sections = 0;
    // Images an EPUB's text shows that were left out of the book: they lie
    // outside the project folder (a "../" or absolute path, a link leading
    // out) or could not be read. Addresses on the web are not counted.
    int skippedImages = 0;
};

// Builds the file. An EPUB packs only image files inside the project folder
// (projectFolder; none when it is empty, as for a project never saved).
// Refused: nothing to export for the selection (no section for any format
// but RTF, whose title page stands alone; for Markdown and HTML, nothing of
// the content asked for).
core::foundation::Result<ManuscriptExport> buildManuscriptExport(
    const core::project::Project &project, const QString &projectFolder, const ManuscriptExportRequest &request);

// The report of images left out, for the writer: empty for none.
QString skippedImagesReport(int skipped);

// The real location of a file an export copies from the project (the
// project folder's canonical path and a path relative to it), or empty when
// it is missing or lies outside the project folder, a link that leads
// elsewhere included.
QString exportProjectFile(const QString &projectRoot, const QString &relativePath);

} // namespace iw::app::publishing
