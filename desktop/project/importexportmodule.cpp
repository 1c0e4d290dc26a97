// The File menu's Import and Export commands. An export reads the project on
// the GUI thread (the project is not shared with workers), then builds and
// writes its bytes on a worker; an import reads and parses its files on a
// worker and adds the result on the GUI thread as one undo step. Both run
// behind a window-modal progress dialog whose Cancel leaves the project and
// the target file as they were.

#include "desktop/project/importexportmodule.h"

#include "app/document/documentoperations.h"
#include "app/document/finaldraft.h"
#include "app/document/healthreport.h"
#include "app/document/screenplay.h"
#include "app/document/screenplaypages.h"
#include "app/filestore/savefile.h"
#include "app/import/docximport.h"
#include "app/import/importedmanuscript.h"
#include "app/import/manuskriptimport.h"
#include "app/import/notionimport.h"
#include "app/import/obsidianimport.h"
#include "app/import/scrivenerimport.h"
#include "app/import/textimport.h"
#include "app/import/ywriterimport.h"
#include "app/markup/markdownhtml.h"
#include "app/persistence/contentpack.h"
#include "app/publishing/codexexport.h"
#include "app/publishing/docxwriter.h"
#include "app/publishing/epubwriter.h"
#include "app/publishing/exporthelpers.h"
#include "app/publishing/manuscriptcompile.h"
#include "app/publishing/manuscriptexport.h"
#include "app/publishing/rtfwriter.h"
#include "app/publishing/site.h"
#include "app/publishing/sitemaps.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "core/undo/command.h"
#include "core/undo/undostack.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/project/exportmanuscriptdialog.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPdfWriter>
#include <QtGui/QTextDocument>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStatusBar>

#include <cerrno>
#include <memory>

namespace iw::desktop::project {

using app::import::ImportedManuscript;
using core::foundation::ContentId;

namespace {

// Bytes are written in pieces so that a cancel is seen during a long write.
constexpr qint64 writeChunk = 1 << 20;

// Why a write of the file failed, for the writer: a full disk, a
// read-only place, or the system's own words. error: errno of the failed
// step.
QString writeFailureReason(const QString &path, const QSaveFile &file, int error, qint64 size)
{
    // The specific causes are tried first, and the general sentence is used only when neither
    // matches. The byte count is passed along for the disk-full test.
    if (app::filestore::isDiskFull(path, error, size))
        return app::filestore::diskFullMessage(path);
    if (const QString readOnly = app::filestore::readOnlyMessage(path, error); !readOnly.isEmpty())
        return readOnly;
    // A free function has no tr() of its own, so the translation context is named by hand.
    return QCoreApplication::translate("ImportExportModule", "Could not write the selected file %1: %2.")
        .arg(QDir::toNativeSeparators(path), file.errorString());
}

// The bytes to the path through QSaveFile: the old file is replaced only when
// every byte was written and flushed. Empty on success; "cancelled" stands
// for a cancel (nothing is then written); otherwise the sentence saying why
// it failed.
QString saveBytes(const QString &path, const QByteArray &bytes, const std::atomic_bool &cancelled)
{
    QSaveFile file(path);
    // The error code arrives as an argument, read before cancelWriting() runs, since that call and
    // the ones after it could change errno.
    const auto failed = [&](int error) {
        file.cancelWriting();
        return writeFailureReason(path, file, error, bytes.size());
    };
    // errno is cleared before each file step, so a code left by an earlier, unrelated call is not
    // taken for the cause of this failure.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return writeFailureReason(path, file, errno, bytes.size());
    // For 2,621,440 bytes the loop writes two pieces of 1,048,576 and a last one of 524,288,
    // looking at the cancel flag before each. Empty input skips the loop and still commits an
    // empty file.
    for (qint64 at = 0; at < bytes.size(); at += writeChunk) {
        if (cancelled) {
            file.cancelWriting();
            return QStringLiteral("cancelled");
        }
        const qint64 length = std::min(writeChunk, bytes.size() - at);
        errno = 0;
        if (file.write(bytes.constData() + at, length) != length)
            return failed(errno);
    }
    errno = 0;
    if (!file.flush())
        return failed(errno);
    // The last point at which a cancel is honoured. After it, commit() puts the new file in place
    // of the old one.
    if (cancelled) {
        file.cancelWriting();
        return QStringLiteral("cancelled");
    }
    errno = 0;
    if (file.commit())
        return QString();
    return failed(errno);
}

// Compares without regard to case, so "Draft.PDF" matches ".pdf". The suffixes carry their dot;
// without it a name that merely ends in those letters would match too.
bool endsWithAny(const QString &path, std::initializer_list<const char *> suffixes)
{
    for (const char *suffix : suffixes) {
        if (path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// A4 with 25.4 mm margins; the HTML laid out in a rich-text document.
QByteArray renderPdf(const QString &title, const QString &html, const QFont *font)
{
    // The PDF is built in memory, so that the finished bytes can go through the same guarded write
    // as the other exports. print() ends its painting before it returns, which completes the PDF
    // data in the buffer.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(title);
    writer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(25.4, 25.4, 25.4, 25.4), QPageLayout::Millimeter));
    QTextDocument document;
    // The font is only the document's default, so fonts named by the HTML still win. A null
    // pointer keeps Qt's own default.
    if (font)
        document.setDefaultFont(*font);
    document.setHtml(html);
    document.print(&writer);
    return bytes;
}

// Runs on the worker as an importer, so it must not touch widgets. Text mode turns CRLF line ends
// into LF. A file that can't be opened gives a result without documents, which
// runManuscriptImport() answers with the refusal text.
ImportedManuscript importPlainTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return app::import::importTextDocuments(
        QString::fromUtf8(file.readAll()), QFileInfo(path).completeBaseName(), false);
}

// The same contract as the plain text reader, but without text mode, so line ends reach the parser
// unchanged.
ImportedManuscript importYWriterFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return app::import::importYWriter(QString::fromUtf8(file.readAll()));
}

} // namespace

void ImportExportModule::contribute(frame::ModuleContributions &into)
{
    // Ties each command id to its handler. A new command needs an entry here, and its handler may
    // then rely on an open workspace when it is started through the command.
    const std::pair<const char *, void (ImportExportModule::*)()> commands[] = {
        { "export.healthReport", &ImportExportModule::exportHealthReport },
        { "export.manuscript", &ImportExportModule::exportManuscript },
        { "export.screenplay", &ImportExportModule::exportScreenplay },
        { "export.website", &ImportExportModule::exportWebsite },
        { "import.screenplay", &ImportExportModule::importScreenplay },
        { "import.plainText", &ImportExportModule::importPlainText },
        { "import.obsidian", &ImportExportModule::importObsidianVault },
        { "import.yWriter", &ImportExportModule::importYWriter },
        { "import.scrivener", &ImportExportModule::importScrivenerProject },
        { "import.word", &ImportExportModule::importWordDocument },
        { "import.notion", &ImportExportModule::importNotionExport },
        { "import.manuskript", &ImportExportModule::importManuskript },
        { "file.applyContentPack", &ImportExportModule::applyContentPack },
    };
    for (const auto &[id, run] : commands) {
        // The member pointer is copied into the closure because the table is local to this method.
        // The closure also holds this object, which therefore has to outlive the registered
        // commands.
        into.commands.push_back({ QString::fromLatin1(id),
            [this, run = run] {
                // The handlers use workspace() without testing it, so this check is what keeps a
                // command from running them when no workspace is open.
                if (workspace())
                    (this->*run)();
            },
            {} });
    }
}

void ImportExportModule::showStatus(const QString &message, int timeoutMs)
{
    context().showStatus(message, timeoutMs);
}

// Gives null in three cases: no workspace, nothing shown, or a shown object that isn't a document.
// In the last case the dynamic_cast yields null, so callers need a single test.
core::document::Document *ImportExportModule::currentDocumentObject() const
{
    const ContentId shown = context().navigation().shownDocument();
    if (!workspace() || shown.isNull())
        return nullptr;
    return dynamic_cast<core::document::Document *>(workspace()->project().object(shown));
}

QString ImportExportModule::screenplayFirstText()
{
    return tr("Open a screenplay document first (Documents ▸ More ▾ ▸ Change Kind… ▸ screenplay, or right-click "
              "the document).");
}

// Writes finished bytes on the worker behind the progress dialog and returns true only when the
// file was saved. It reports a failure itself, so callers just stop on false and need no message
// of their own.
bool ImportExportModule::writeExportFile(const QString &title, const QString &path, const QByteArray &bytes)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    // The closure holds its own copies of path and bytes, so the worker doesn't depend on the
    // caller's variables.
    const std::optional<QString> error = context().runWithProgress(tr("Writing %1…").arg(QFileInfo(target).fileName()),
        [target, bytes](const std::atomic_bool &cancelled) { return saveBytes(target, bytes, cancelled); });
    // The result has three meanings: no value ends the export without a message, an empty string
    // is success, and other text is the failure to show.
    if (!error)
        return false;
    if (!error->isEmpty()) {
        QMessageBox::warning(dialogParent(), title, *error);
        return false;
    }
    return true;
}

void ImportExportModule::exportHealthReport()
{
    const QString report = app::document::manuscriptHealthReport(workspace()->project());
    const QString path = QFileDialog::getSaveFileName(dialogParent(), tr("Export Manuscript Health Report"),
        QStringLiteral("manuscript-health-report.md"), tr("Markdown (*.md);;HTML (*.html)"));
    if (path.isEmpty())
        return;
    // The typed file name decides the format, not the filter picked in the chooser. "report.HTM"
    // gives an HTML page, while "report" or "report.txt" gives the Markdown text as it is.
    const QString text = endsWithAny(path, { ".html", ".htm" })
        ? app::publishing::wrapHtmlPage(tr("Manuscript Health Report"), QString(), app::markup::markdownToHtml(report))
        : report;
    if (writeExportFile(tr("Export Health Report"), path, text.toUtf8()))
        showStatus(tr("Exported manuscript health report to %1").arg(path), 5000);
}

// Goes through fixed stages: ask for the options, copy what is needed from the project, check it,
// ask for a path, then render and write. Everything that reads the project comes before the worker
// starts, and the worker sees only the collected input.
void ImportExportModule::exportManuscript()
{
    using Format = project::ExportManuscriptDialog::ExportFormat;
    using Content = project::ExportManuscriptDialog::ExportContent;
    using app::publishing::ManuscriptExportContent;
    using app::publishing::ManuscriptExportFormat;
    const core::project::Project &project = workspace()->project();
    QStringList audiences;
    for (const QString &audience : project.audiences())
        audiences << audience;
    const QString projectName = QFileInfo(workspace()->folderPath()).fileName();
    project::ExportManuscriptDialog dialog(
        audiences, app::publishing::listManuscriptDocuments(project), projectName, dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const Format format = dialog.format();
    // The same export as the MCP tool's: a PDF is printed from the Markdown
    // one.
    app::publishing::ManuscriptExportRequest request;
    // Maps the dialog's format to the exporter's. PDF shares the Markdown case because the
    // exporter only has to supply the text for it; the printing happens at the end of this method.
    switch (format) {
    case Format::Markdown:
    case Format::Pdf:
        request.format = ManuscriptExportFormat::markdown;
        break;
    case Format::Html:
        request.format = ManuscriptExportFormat::html;
        break;
    case Format::Docx:
        request.format = ManuscriptExportFormat::docx;
        break;
    case Format::Epub:
        request.format = ManuscriptExportFormat::epub;
        break;
    case Format::StandardManuscript:
        request.format = ManuscriptExportFormat::rtf;
        break;
    }
    const Content content = dialog.content();
    // Content other than the two codex choices falls through to the manuscript alone.
    request.content = content == Content::Codex  ? ManuscriptExportContent::codex
        : content == Content::ManuscriptAndCodex ? ManuscriptExportContent::both
                                                 : ManuscriptExportContent::manuscript;
    request.compile.rootId = dialog.rootDocument();
    request.compile.audience = dialog.audience();
    request.compile.includeSynopses = dialog.includeSynopses();
    request.compile.expandEmbeds = true;
    // This is a pointer into the open workspace, not a copy, so the request is good only while
    // that workspace stays open.
    request.compile.libraries = &workspace()->libraries();
    request.title = projectName;
    request.author = dialog.titlePage();
    const QString title = tr("Export Manuscript");
    // The project is read here, on its own thread; the file is built and
    // written from that copy on a worker while the window goes on drawing.
    auto input = std::make_shared<const app::publishing::ManuscriptExportInput>(
        app::publishing::collectManuscriptExport(project, workspace()->folderPath(), request));
    // Checked before the file chooser opens, so that the writer doesn't pick a name for an export
    // that can't be made.
    if (const core::foundation::Result<void> checked = app::publishing::checkManuscriptExport(*input); !checked) {
        QMessageBox::information(dialogParent(), title, checked.message());
        return;
    }

    QString filter = tr("Markdown (*.md)");
    // Only the chooser's filter depends on the format here. Unlike the health report and the
    // screenplay, the typed suffix doesn't change what is written: the format picked in the dialog
    // stands.
    switch (format) {
    case Format::Pdf:
        filter = tr("PDF document (*.pdf)");
        break;
    case Format::Html:
        filter = tr("HTML (*.html)");
        break;
    case Format::Docx:
        filter = tr("Word document (*.docx)");
        break;
    case Format::Epub:
        filter = tr("EPUB e-book (*.epub)");
        break;
    case Format::StandardManuscript:
        filter = tr("Rich Text Format (*.rtf)");
        break;
    case Format::Markdown:
        break;
    }
    const QString path = QFileDialog::getSaveFileName(dialogParent(), title, QString(), filter);
    if (path.isEmpty())
        return;
    const QString target = QFileInfo(path).absoluteFilePath();
    // A PDF is laid out from the Markdown in a text document, with the
    // fonts, here; every other format is built and written on the worker.
    const bool pdf = format == Format::Pdf;
    // Filled by the worker and read here once runWithProgress() has returned. It is shared so that
    // the closure keeps it alive on its own account.
    auto built = std::make_shared<app::publishing::ManuscriptExport>();
    const std::optional<QString> error
        = context().runWithProgress(tr("Exporting %1…").arg(QFileInfo(target).fileName()),
            [input, target, built, pdf](const std::atomic_bool &cancelled) -> QString {
                core::foundation::Result<app::publishing::ManuscriptExport> rendered
                    = app::publishing::renderManuscriptExport(*input);
                // A rendering failure travels back as the same kind of text as a write failure, so
                // the one check after the progress dialog handles both.
                if (!rendered)
                    return rendered.message();
                *built = std::move(rendered.value());
                // For a PDF the worker stops after rendering. Its bytes are Markdown at this point
                // and must not be written to the target.
                if (pdf)
                    return QString();
                return saveBytes(target, built->bytes, cancelled);
            });
    if (!error)
        return;
    if (!error->isEmpty()) {
        QMessageBox::warning(dialogParent(), title, *error);
        return;
    }
    // The second half of a PDF export: the Markdown becomes HTML, is laid out on this thread and
    // is then written behind a progress dialog of its own. writeExportFile() has already told the
    // writer about a failure, so this only returns.
    if (pdf
        && !writeExportFile(title, target,
            renderPdf(projectName, app::markup::markdownToHtml(QString::fromUtf8(built->bytes)), nullptr)))
        return;
    showStatus(tr("Exported manuscript to %1").arg(path), 5000);
    // Images outside the project folder are never packed into a book: the
    // writer learns which were left out.
    if (const QString skipped = app::publishing::skippedImagesReport(built->skippedImages); !skipped.isEmpty())
        QMessageBox::information(dialogParent(), title, skipped);
}

// The path's suffix picks one of three routes: .pdf is paginated and printed, .fdx is converted,
// and any other name receives the shown text unchanged.
void ImportExportModule::exportScreenplay()
{
    const core::document::Document *document = currentDocumentObject();
    const QString title = tr("Export Screenplay");
    if (!document || document->kind() != core::document::DocumentKind::screenplay) {
        QMessageBox::information(dialogParent(), title, screenplayFirstText());
        return;
    }
    const QString path = QFileDialog::getSaveFileName(dialogParent(), title, document->title(),
        tr("PDF Document (*.pdf);;Fountain (*.fountain);;Final Draft (*.fdx)"));
    if (path.isEmpty())
        return;
    const QString text = context().navigation().shownText();
    if (endsWithAny(path, { ".pdf" })) {
        const std::vector<app::document::ScreenplayElement> elements = app::document::parseFountain(text);
        // Stays empty when the document has no revision baseline, so no change marks are computed.
        // Otherwise the baseline is parsed in the same way as the current text, and the two
        // element lists are compared.
        std::vector<bool> changed;
        if (!document->revisionBaseline().isEmpty()) {
            changed = app::document::markScreenplayRevisions(
                elements, app::document::parseFountain(document->revisionBaseline()));
        }
        app::document::ScreenplayPageHeader header;
        // The first title page entry named "revision", in any case, that has a value sets the
        // header, and the search stops. "Revision: Blue" gives the label "Rev. Blue" and the tint
        // for that value. A blank entry is passed over, and without a match the header keeps its
        // defaults.
        for (const auto &[key, value] : app::document::parseFountainTitlePage(text)) {
            if (key.compare(QStringLiteral("revision"), Qt::CaseInsensitive) == 0 && !value.trimmed().isEmpty()) {
                header.label = tr("Rev. %1").arg(value.trimmed());
                header.tint = app::document::revisionColor(value);
                break;
            }
        }
        const QString html = app::document::renderScreenplayHtml(
            app::document::paginateScreenplay(elements, 55, changed), header, true);
        // Passed on by address, which is fine because renderPdf() finishes with it before
        // returning. The PDF is rendered here, and only its bytes go to the worker.
        const QFont courier(QStringLiteral("Courier New"), 12);
        if (writeExportFile(title, path, renderPdf(document->title(), html, &courier)))
            showStatus(tr("Exported screenplay to %1").arg(path), 5000);
        return;
    }
    const QString output
        = endsWithAny(path, { ".fdx" }) ? app::document::writeFdx(app::document::parseFountain(text)) : text;
    writeExportFile(title, path, output.toUtf8());
}

// Collects the sections, codex entries and map pages on this thread and builds the pages from
// them, so that the worker gets finished pages and paths and never reads the project.
void ImportExportModule::exportWebsite()
{
    const core::project::Project &project = workspace()->project();
    QStringList choices { tr("Everyone (full site)") };
    for (const QString &audience : project.audiences())
        choices << audience;
    bool ok = false;
    const QString chosen
        = QInputDialog::getItem(dialogParent(), tr("Export Website"), tr("Export for:"), choices, 0, false, &ok);
    if (!ok)
        return;
    // Index 0 is the full-site entry, whose label is translated text and no audience name, so it
    // becomes an empty audience. With one audience "Beta" in the project, choosing it gives index
    // 1 and passes "Beta".
    const QString audience = choices.indexOf(chosen) > 0 ? chosen : QString();
    const QString folder = QFileDialog::getExistingDirectory(
        dialogParent(), tr("Choose a folder for the exported website"), QString(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    app::publishing::CompileOptions options;
    options.audience = audience;
    const std::vector<app::publishing::ManuscriptSection> sections
        = app::publishing::collectManuscriptSections(project, options);
    const std::vector<app::publishing::CodexEntry> entries = app::publishing::collectCodexEntries(project, audience);
    const QString projectFolder = workspace()->folderPath();
    // Map pages are built from the project's folder, so a workspace without one gets an empty list
    // and the site is made without them.
    const std::vector<app::publishing::WebPage> mapPages = projectFolder.isEmpty()
        ? std::vector<app::publishing::WebPage>()
        : app::publishing::buildSiteMapPages(project, projectFolder, audience, entries);
    const std::vector<app::publishing::WebPage> pages
        = app::publishing::buildManuscriptSite(sections, entries, mapPages, QFileInfo(projectFolder).fileName(), {});
    const QString target = QFileInfo(folder).absoluteFilePath();
    auto counts = std::make_shared<app::publishing::SiteWriteCounts>();
    const std::optional<QString> error = context().runWithProgress(
        tr("Writing the website…"), [pages, projectFolder, target, counts](const std::atomic_bool &) {
            // The page list was copied into the closure, and the counts go back through the shared
            // object, which is read only after a success.
            const auto written = app::publishing::writeManuscriptSite(pages, projectFolder, target);
            // A failure without a message is given the text "failed", because an empty string
            // would be read as success below.
            if (!written.ok())
                return written.message().isEmpty() ? QStringLiteral("failed") : written.message();
            *counts = written.value();
            return QString();
        });
    if (!error)
        return;
    if (!error->isEmpty()) {
        QMessageBox::warning(dialogParent(), tr("Export Website"), *error);
        return;
    }
    showStatus(
        tr("Exported website (%1 pages, %2 images) to %3").arg(counts->pages).arg(counts->images).arg(folder), 5000);
}

// Adds one screenplay document, and does its reading and parsing directly on this thread, without
// the progress dialog that the manuscript imports use.
void ImportExportModule::importScreenplay()
{
    const QString path = QFileDialog::getOpenFileName(dialogParent(), tr("Import Screenplay"), QString(),
        tr("Screenplay files (*.fountain *.spmd *.fdx);;Fountain (*.fountain *.spmd);;Final Draft (*.fdx);;All files "
           "(*)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QMessageBox::warning(dialogParent(), tr("Import Screenplay"), tr("Could not open the selected file."));
        return;
    }
    QString text = QString::fromUtf8(file.readAll());
    // A Final Draft file is turned into Fountain first, since Fountain is the form in which the
    // screenplay export parses a document's text. Other files are taken as they are.
    if (endsWithAny(path, { ".fdx" }))
        text = app::document::writeFountain(app::document::parseFdx(text));
    // The undo stack is handed in along with the project, so the new document is added as an
    // undoable step. Its title is the file name without the last suffix: "act.one.fountain"
    // becomes "act.one".
    const core::foundation::Result<ContentId> added = app::document::createDocument(workspace()->undoStack(),
        workspace()->project(),
        { QFileInfo(path).completeBaseName(), core::document::DocumentKind::screenplay, ContentId(), text, QString() });
    if (!added) {
        QMessageBox::information(dialogParent(), tr("Import Screenplay"), added.message());
        return;
    }
    context().navigation().showObject(*added);
}

// What one of the seven manuscript imports asks for and reports.
struct ImportExportModule::ManuscriptImport
{
    QString title; // the chooser's title
    QString filter; // empty: a folder is chosen
    QString refusalTitle;
    QString refusal; // shown when fewer than `minimum` documents came back
    // Where the source is a folder, most imports ask for 2, because a root document alone means
    // that nothing was found below it.
    int minimum = 1;
    // Called on the GUI thread after the documents were added. It gets their number without the
    // root, so 0 means a single document.
    std::function<QString(int below)> report; // the documents below the root
    // A plain function pointer, so it carries no state. It is called on the worker with an
    // absolute path, must not touch the project or widgets, and reports failure by returning no
    // documents.
    ImportedManuscript (*importer)(const QString &source) = nullptr;
};

// The shared path of the manuscript imports: choose a source, parse it on the worker, judge the
// number of documents, then add them to the project on this thread. The project stays untouched
// until the result has passed the checks.
void ImportExportModule::runManuscriptImport(const ManuscriptImport &import)
{
    const QString source = import.filter.isEmpty()
        ? QFileDialog::getExistingDirectory(dialogParent(), import.title, QString(), QFileDialog::ShowDirsOnly)
        : QFileDialog::getOpenFileName(dialogParent(), import.title, QString(), import.filter);
    if (source.isEmpty())
        return;
    const QString path = QFileInfo(source).absoluteFilePath();
    // The importers can't say why they returned nothing, so a file that won't open is caught here
    // and gets its own message instead of the refusal about its content. A folder isn't probed.
    if (!import.filter.isEmpty()) {
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly)) {
            QMessageBox::warning(dialogParent(), import.title, tr("Could not open the selected file."));
            return;
        }
    }
    auto result = std::make_shared<ImportedManuscript>();
    // Copied out of the description so that the worker's closure doesn't refer to the caller's
    // temporary object.
    const auto importer = import.importer;
    const std::optional<QString> done = context().runWithProgress(
        tr("Importing %1…").arg(QFileInfo(path).fileName()), [result, importer, path](auto &) {
            *result = importer(path);
            return QString();
        });
    if (!done)
        return;
    std::vector<std::unique_ptr<core::document::Document>> &documents = result->documents;
    // The separate test for an empty list holds even if a minimum of 0 is ever given; without it
    // the count below the root would become -1.
    if (static_cast<int>(documents.size()) < import.minimum || documents.empty()) {
        QMessageBox::information(dialogParent(), import.refusalTitle, import.refusal);
        return;
    }
    // Counted before the list is moved into the project, after which its size can no longer be
    // relied on. A root with four documents under it gives 4.
    const int below = static_cast<int>(documents.size()) - 1;
    const core::foundation::Result<ContentId> added
        = app::document::addImportedDocuments(workspace()->undoStack(), workspace()->project(), std::move(documents));
    if (!added) {
        QMessageBox::information(dialogParent(), import.refusalTitle, added.message());
        return;
    }
    // The returned id is that of the imported root, which is then opened in the window.
    const ContentId root = *added;
    context().navigation().showObject(root);
    showStatus(import.report(below), 5000);
}

void ImportExportModule::importPlainText()
{
    // Plain text always gives a document; the refusal stands for nothing.
    runManuscriptImport({ tr("Import Plain Text"), tr("Text files (*.txt *.text);;All files (*)"),
        tr("Import Plain Text"), tr("Could not open the selected file."), 1,
        [](int below) { return below < 1 ? tr("Imported a document.") : tr("Imported %n scene(s).", nullptr, below); },
        importPlainTextFile });
}

void ImportExportModule::importObsidianVault()
{
    // The minimum of 2 refuses a folder that yields only its root, which is the case the refusal
    // text describes.
    runManuscriptImport({ tr("Import Obsidian Vault"), QString(), tr("Import Obsidian Vault"),
        tr("No Markdown (.md) notes were found in that folder."), 2,
        [](int below) { return tr("Imported %n note(s) and folder(s).", nullptr, below); },
        app::import::importObsidian });
}

void ImportExportModule::importYWriter()
{
    // A minimum of 1 accepts a project that yields just its root; the report then speaks of a
    // document instead of counting chapters. The values follow the field order of
    // ManuscriptImport, so a changed order there has to be carried into each of these lists.
    runManuscriptImport({ tr("Import yWriter"), tr("yWriter projects (*.yw7 *.yw6);;All files (*)"),
        tr("Import yWriter"), tr("That file is not a complete yWriter project; nothing was imported."), 1,
        [](int below) {
            return below < 1 ? tr("Imported a document.") : tr("Imported %n chapter(s) and scene(s).", nullptr, below);
        },
        importYWriterFile });
}

void ImportExportModule::importScrivenerProject()
{
    runManuscriptImport({ tr("Import Scrivener Project"), QString(), tr("Import Scrivener Project"),
        tr("No Scrivener binder (.scrivx) was found in that folder, or it was empty."), 2,
        [](int below) { return tr("Imported %n document(s) from Scrivener.", nullptr, below); },
        app::import::importScrivener });
}

void ImportExportModule::importWordDocument()
{
    // The refusal also covers a file that opens but can't be parsed, since the importer's empty
    // result is all that reaches the check.
    runManuscriptImport(
        { tr("Import Word Document"), tr("Word documents (*.docx);;All files (*)"), tr("Import Word Document"),
            tr("That file could not be read as a Word document (it is damaged, too large when unpacked, or uses XML "
               "entities); nothing was imported."),
            1,
            [](int below) {
                return below < 1 ? tr("Imported a document.")
                                 : tr("Imported %n section(s) from the Word document.", nullptr, below);
            },
            app::import::importDocx });
}

void ImportExportModule::importNotionExport()
{
    runManuscriptImport({ tr("Import Notion Export"), QString(), tr("Import Notion Export"),
        tr("No Markdown (.md) pages were found in that folder."), 2,
        [](int below) { return tr("Imported %n page(s) and folder(s).", nullptr, below); },
        app::import::importNotion });
}

void ImportExportModule::importManuskript()
{
    // Unlike the other folder imports this accepts a lone root, so a project without items is
    // still imported and reported with a count of 0.
    runManuscriptImport({ tr("Import Manuskript Project"), QString(), tr("Import Manuskript"),
        tr("That folder is not a Manuskript project (no MANUSKRIPT file)."), 1,
        [](int below) { return tr("Imported %n item(s) from Manuskript.", nullptr, below); },
        app::import::importManuskript });
}

void ImportExportModule::applyContentPack()
{
    const QString folder = QFileDialog::getExistingDirectory(
        dialogParent(), tr("Choose a content pack folder"), QString(), QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty())
        applyContentPackFrom(QFileInfo(folder).absoluteFilePath());
}

// Reads the pack and prepares its changes first, asks the writer with the real numbers, and alters
// the project only after a Yes. It tests for a workspace itself, so it doesn't depend on the check
// made for commands.
void ImportExportModule::applyContentPackFrom(const QString &folder)
{
    app::workspace::Workspace *open = workspace();
    if (!open)
        return;
    const app::persistence::ContentPackManifest manifest = app::persistence::readContentPackManifest(folder);
    app::persistence::ContentPackStats stats;
    // Builds the command without putting it on the undo stack, and fills in the statistics used
    // for the checks and the question.
    core::foundation::Result<std::unique_ptr<core::undo::Command>> command
        = app::persistence::buildApplyContentPackCommand(&open->project(), folder, &stats);
    // The order matters: the result is tested before it is dereferenced, and the pointer inside
    // may still be null after a success. A pack that didn't load is refused in the same way.
    if (!command.ok() || !*command || !stats.loaded) {
        QMessageBox::warning(
            dialogParent(), tr("Apply Content Pack"), tr("Could not read a content pack in that folder."));
        return;
    }
    // A manifest without a name falls back to the folder's name, so the messages always have
    // something to call the pack.
    const QString name = manifest.name.isEmpty() ? QFileInfo(folder).fileName() : manifest.name;
    // Stops before the question when nothing would be added, which also keeps an empty step off
    // the undo stack.
    if (stats.categoriesAdded == 0 && stats.objectsAdded == 0) {
        QMessageBox::information(dialogParent(), tr("Apply Content Pack"),
            tr("Nothing to add — “%1” is already part of this project.").arg(name));
        return;
    }
    // Categories and objects already present are summed into one figure: 2 and 5 skipped are shown
    // as 7.
    const QMessageBox::StandardButton answer = QMessageBox::question(dialogParent(), tr("Apply Content Pack"),
        tr("Apply “%1”? It adds %2 categories and %3 objects (%4 already present, skipped).")
            .arg(name, QString::number(stats.categoriesAdded), QString::number(stats.objectsAdded),
                QString::number(stats.categoriesSkipped + stats.objectsSkipped)),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // Hands the command over to the undo stack, so the whole pack is one step to undo. On the
    // earlier returns the command is simply destroyed.
    open->undoStack().push(std::move(command).value());
    showStatus(tr("Applied content pack ‘%1’ (%2 objects, %3 categories)")
                   .arg(name, QString::number(stats.objectsAdded), QString::number(stats.categoriesAdded)),
        5000);
}

} // namespace iw::desktop::project
