/*
 * Imports delimited text files as new sheets and exports the current sheet to one. An import runs
 * in three steps: importDelimited asks for the file and starts a worker, readDelimitedFile builds
 * the sheet there, and finishImport takes the result back on the GUI thread. The state between the
 * steps lives in m_import, which also keeps a second import from starting. Export runs directly on
 * the GUI thread.
 */
#include "desktop/spreadsheet/spreadsheetpanel.h"

#include "app/spreadsheet/delimitedtext.h"
#include "app/workspace/workspace.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QFutureWatcher>
#include <QtCore/QPromise>
#include <QtCore/QSaveFile>
#include <QtCore/QThreadPool>
#include <QtGui/QCursor>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressDialog>

#include <memory>

namespace iw::desktop::spreadsheet {

using core::spreadsheet::Spreadsheet;

namespace {

// What the worker made of the file: the new sheet, or nothing when the file
// could not be read.
struct ParsedFile
{
    std::unique_ptr<Spreadsheet> sheet;
    // Set when the parser left out part of the file; the sheet is still valid and gets imported.
    bool truncated = false;
};

// Runs on a worker: reads, decodes (bad UTF-8 becomes replacement
// characters) and parses the whole file, and builds the sheet, which no one
// else sees until the GUI thread adds it to the project.
std::shared_ptr<ParsedFile> readDelimitedFile(const QString &path, QChar separator)
{
    // Starts without a sheet, so the early returns below report failure just by handing it back.
    auto parsed = std::make_shared<ParsedFile>();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return parsed;
    const QByteArray bytes = file.readAll();
    // readAll() has no failure value of its own and may return only part of the data, so the error
    // state decides whether the bytes can be used.
    if (file.error() != QFileDevice::NoError)
        return parsed;
    const core::spreadsheet::SpreadsheetGridEdit grid
        = app::spreadsheet::parseDelimited(QString::fromUtf8(bytes), separator);
    // The title is the file name up to its last dot: "sales.north.csv" gives "sales.north".
    auto sheet
        = std::make_unique<Spreadsheet>(core::foundation::ContentId::create(), QFileInfo(path).completeBaseName());
    // Small files keep the default size of a new sheet; larger ones extend it.
    sheet->setColumnCount(std::max(sheet->columnCount(), grid.columnCount));
    sheet->setRowCount(std::max(sheet->rowCount(), grid.rowCount));
    sheet->setCells(grid.cells);
    parsed->sheet = std::move(sheet);
    parsed->truncated = grid.truncated;
    return parsed;
}

} // namespace

// State of the one running import, held by m_import from the start of the worker until
// finishImport takes it.
struct SpreadsheetPanel::Import
{
    QFutureWatcher<std::shared_ptr<ParsedFile>> watcher;
    // The dialog deletes itself on close, so this pointer has to turn null with it.
    QPointer<QProgressDialog> progress;
    // The workspace the import was started for. It is only compared with the current one, so that
    // a result never lands in another project.
    app::workspace::Workspace *workspace = nullptr;
    bool cancelled = false;
};

void SpreadsheetPanel::showDataMenu()
{
    ensureBuilt();
    QMenu menu(this);
    menu.addAction(tr("Import CSV…"), this, [this] { importDelimited(u','); });
    menu.addAction(tr("Import TSV…"), this, [this] { importDelimited(u'\t'); });
    menu.addSeparator();
    // Export and sorting need a sheet; import makes its own and stays enabled.
    const bool hasSheet = currentSpreadsheet() != nullptr;
    menu.addAction(tr("Export CSV…"), this, [this] { exportDelimited(u','); })->setEnabled(hasSheet);
    menu.addAction(tr("Export TSV…"), this, [this] { exportDelimited(u'\t'); })->setEnabled(hasSheet);
    menu.addSeparator();
    menu.addAction(tr("Sort Rows…"), this, &SpreadsheetPanel::promptSortRows)->setEnabled(hasSheet);
    menu.exec(QCursor::pos());
}

// Stays true after Cancel until the worker is done, because cancelling does not stop the worker.
bool SpreadsheetPanel::isImporting() const
{
    return m_import != nullptr;
}

void SpreadsheetPanel::importDelimited(QChar separator)
{
    ensureBuilt();
    if (!m_workspace || m_import)
        return;
    const QString chosen = QFileDialog::getOpenFileName(
        this, tr("Import Data"), QString(), tr("Data files (*.csv *.tsv *.txt);;All files (*)"));
    if (chosen.isEmpty() || !m_workspace)
        return;
    const QString path = QFileInfo(chosen).absoluteFilePath();

    // A file of a million rows takes seconds to read and parse: a worker does
    // it while the window stays responsive, behind a progress dialog whose
    // Cancel drops the result.
    auto import = std::make_shared<Import>();
    import->workspace = m_workspace;
    // A range of 0 to 0 shows a busy indicator, as the amount of work is not known beforehand.
    auto *progress = new QProgressDialog(tr("Importing %1…").arg(QFileInfo(path).fileName()), tr("Cancel"), 0, 0, this);
    progress->setWindowTitle(tr("Import Data"));
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(500);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    import->progress = progress;
    // The raw pointer holds as long as the Import does; finishImport cuts this connection before
    // letting the Import go.
    connect(progress, &QProgressDialog::canceled, this, [raw = import.get()] { raw->cancelled = true; });
    // Connected before the future is set, so that a fast worker's finish cannot be missed.
    connect(&import->watcher, &QFutureWatcherBase::finished, this, &SpreadsheetPanel::finishImport);
    m_import = import;
    // QPromise can be moved but not copied; the shared pointer lets the lambda hold it and keeps
    // it alive until the worker is done.
    auto promise = std::make_shared<QPromise<std::shared_ptr<ParsedFile>>>();
    import->watcher.setFuture(promise->future());
    promise->start();
    // The lambda captures the path and separator by value and no panel pointer, so the worker
    // shares no panel state with the GUI thread.
    QThreadPool::globalInstance()->start([promise, path, separator] {
        promise->addResult(readDelimitedFile(path, separator));
        promise->finish();
    });
}

void SpreadsheetPanel::finishImport()
{
    // Emptying m_import first means isImporting() is false from here on, even while the message
    // boxes below are open.
    const std::shared_ptr<Import> import = std::move(m_import);
    if (!import)
        return;
    // Read before the dialog goes: closing it counts as a cancel.
    const bool cancelled = import->cancelled;
    if (import->progress) {
        // Without this, close() would emit canceled and mark a finished import as cancelled.
        disconnect(import->progress, nullptr, this, nullptr);
        import->progress->close();
    }
    const std::shared_ptr<ParsedFile> parsed = import->watcher.result();
    // A cancelled import, or one whose workspace has been replaced, is dropped without a message.
    if (cancelled || import->workspace != m_workspace || !m_workspace)
        return;
    if (!parsed || !parsed->sheet) {
        QMessageBox::warning(this, tr("Import Data"), tr("Could not read the file."));
        return;
    }
    const bool truncated = parsed->truncated;
    addSheet(std::move(parsed->sheet));
    if (truncated) {
        QMessageBox::information(this, tr("Import Data"),
            tr("The file is larger than a spreadsheet can hold, so it was imported up to %1 rows and %2 columns. "
               "The rest was not imported.")
                .arg(core::spreadsheet::maxRowCount)
                .arg(core::spreadsheet::maxColumnCount));
    }
}

void SpreadsheetPanel::exportDelimited(QChar separator)
{
    ensureBuilt();
    if (!currentSpreadsheet())
        return;
    const QString suggested
        = currentSpreadsheet()->title() + (separator == u'\t' ? QStringLiteral(".tsv") : QStringLiteral(".csv"));
    const QString chosen = QFileDialog::getSaveFileName(
        this, tr("Export Data"), suggested, tr("Data files (*.csv *.tsv);;All files (*)"));
    const Spreadsheet *sheet = currentSpreadsheet();
    if (chosen.isEmpty() || !sheet)
        return;
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // export leaves an existing file as it was.
    QSaveFile file(QFileInfo(chosen).absoluteFilePath());
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Text);
    // Flushed here so that a write error still held back in the buffer counts before the commit.
    if (written)
        written = bool(app::spreadsheet::writeDelimited(*sheet, separator, file)) && file.flush();
    if (written)
        written = file.commit();
    else
        file.cancelWriting();
    if (!written)
        QMessageBox::warning(this, tr("Export Data"), tr("Could not write the file."));
}

} // namespace iw::desktop::spreadsheet
