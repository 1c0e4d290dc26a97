#pragma once

#include "app/publishing/codexexport.h"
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
// with workers) and the image files of an EPUB; writes nothing. The reading
// of the project and the building of the bytes are apart, so that the
// building can run on a worker over what was read.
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

// Everything an export reads of the project, copied out of it: made on the
// project's thread, then read on any thread while the project goes on
// changing (the texts are shared with the project until it changes them, so
// taking them is quick). The request's compile options no longer point at
// the libraries.
struct ManuscriptExportInput
{
    ManuscriptExportRequest request;
    QString projectFolder;
    // The sections as drafted; the render finishes them.
    std::vector<ManuscriptDraft> sections;
    // The codex of the compile's audience, only when the content asks for it.
    std::vector<CodexEntry> codex;
};

// Builds the file. An EPUB packs only image files inside the project folder
// (projectFolder; none when it is empty, as for a project never saved).
// Refused: nothing to export for the selection (no section for any format
// but RTF, whose title page stands alone; for Markdown and HTML, nothing of
// the content asked for). The same as renderManuscriptExport over
// collectManuscriptExport.
core::foundation::Result<ManuscriptExport> buildManuscriptExport(
    const core::project::Project &project, const QString &projectFolder, const ManuscriptExportRequest &request);

// The export's half that reads the project, on the project's thread.
ManuscriptExportInput collectManuscriptExport(
    const core::project::Project &project, const QString &projectFolder, const ManuscriptExportRequest &request);
// Refused as buildManuscriptExport refuses, without building anything: for
// checking the selection before asking where to write.
core::foundation::Result<void> checkManuscriptExport(const ManuscriptExportInput &input);
// The half that builds the bytes (and reads an EPUB's images from the
// folder): on any thread, touching nothing but the input. Refused as
// buildManuscriptExport refuses.
core::foundation::Result<ManuscriptExport> renderManuscriptExport(const ManuscriptExportInput &input);

// The report of images left out, for the writer: empty for none.
QString skippedImagesReport(int skipped);

// The real location of a file an export copies from the project (the
// project folder's canonical path and a path relative to it), or empty when
// it is missing or lies outside the project folder, a link that leads
// elsewhere included.
QString exportProjectFile(const QString &projectRoot, const QString &relativePath);

} // namespace iw::app::publishing
