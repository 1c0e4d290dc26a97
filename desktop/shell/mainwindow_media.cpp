/*
 * Builds the gallery, media viewer and PDF panels on request by dock name and links them to the
 * rest of the window. An item activated in the gallery or the inspector opens in the media viewer.
 * A PDF reaches its panel through openPdfFile(), which also remembers the source object it belongs
 * to; capturePdfQuote() later reads that id to give the quote its citation. bindMediaPanels()
 * forgets the id when the workspace changes.
 */
#include "desktop/shell/mainwindow.h"

#include "app/library/mountedlibraries.h"
#include "app/research/sourceoperations.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/research/source.h"
#include "desktop/codex/codexcards.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/media/mediagallerypanel.h"
#include "desktop/media/mediaviewer.h"
#include "desktop/media/pdfviewerpanel.h"
#include "desktop/media/readaloud.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QStatusBar>

#include <memory>

// The docks and commands of the media gallery, viewer, annotation and PDF viewer.
namespace iw::desktop::shell {

using core::foundation::ContentId;

QWidget *MainWindow::createMediaPanel(const QString &name)
{
    if (name == QStringLiteral("Gallery")) {
        m_mediaGallery = new media::MediaGalleryPanel;
        m_mediaGallery->setWorkspace(m_workspace);
        return m_mediaGallery;
    }
    if (name == QStringLiteral("Media")) {
        m_mediaViewer = new media::MediaViewer;
        m_mediaViewer->setWorkspace(m_workspace);
        // Shared by the gallery and the inspector. The waiting bind comes first so that the id is
        // looked up in the current workspace, and the dock is raised last, with the item already
        // in it.
        const auto show = [this](ContentId id) {
            fillIfPending(QStringLiteral("Media"));
            m_mediaViewer->showMedia(id);
            raiseDock(QStringLiteral("Media"));
        };
        // Connected only to what exists at this moment, so the gallery and the inspector have to
        // be made before this panel.
        if (m_mediaGallery)
            connect(m_mediaGallery, &media::MediaGalleryPanel::mediaActivated, this, show);
        if (m_inspector)
            connect(m_inspector, &codex::CodexInspector::mediaActivated, this, show);
        return m_mediaViewer;
    }
    if (name == QStringLiteral("PDF")) {
        m_pdfViewer = new media::PdfViewerPanel;
        connect(m_pdfViewer, &media::PdfViewerPanel::captureQuote, this, &MainWindow::capturePdfQuote);
        return m_pdfViewer;
    }
    return nullptr;
}

void MainWindow::registerMediaCommands()
{
    setCommand(QStringLiteral("file.openPdf"), [this] {
        const QString path = QFileDialog::getOpenFileName(this, tr("Open PDF"), QString(), tr("PDF documents (*.pdf)"));
        if (path.isEmpty())
            return;
        const QString absolute = QFileInfo(path).absoluteFilePath();
        openPdfFile(absolute, QFileInfo(absolute).fileName());
    });
    // The selection, else the whole text of the editor.
    setCommand(QStringLiteral("editor.readAloud"), [this] {
        // Made at the first request and then kept, with the window as its parent. Stopping before
        // anything was read finds no reader and does nothing.
        if (!m_readAloud)
            m_readAloud = new media::ReadAloud(this);
        const QString selected = m_documentEditor->textCursor().selectedText();
        m_readAloud->say(selected.isEmpty() ? m_documentEditor->toPlainText() : selected);
    });
    setCommand(QStringLiteral("editor.stopReading"), [this] {
        if (m_readAloud)
            m_readAloud->stop();
    });
}

void MainWindow::openPdfFile(const QString &path, const QString &title, ContentId source)
{
    if (!m_pdfViewer || path.isEmpty())
        return;
    // Replaces the id of the PDF opened before, so a quote is not cited to the earlier source.
    m_pdfSource = source;
    m_pdfViewer->openFile(path, title);
    raiseDock(QStringLiteral("PDF"));
}

void MainWindow::capturePdfQuote(const QString &text, int page)
{
    if (text.trimmed().isEmpty() || !m_workspace)
        return;
    // A source deleted since the PDF was opened leaves a quote without a
    // citation rather than no quote.
    const ContentId source = dynamic_cast<const core::research::Source *>(
                                 m_workspace->libraries().findObject(m_workspace->project(), m_pdfSource))
        ? m_pdfSource
        : ContentId();
    // The viewer counts pages from 0 while the quote and the status message count from 1: page 0
    // is stored and shown as 1.
    const core::foundation::Result<ContentId> captured
        = app::research::captureQuote(*m_workspace, text, page + 1, source, m_currentDocument);
    // On failure the reason is shown for five seconds and the window stays where it is.
    if (!captured) {
        statusBar()->showMessage(captured.message(), 5000);
        return;
    }
    navigateToObject(*captured);
    statusBar()->showMessage(tr("Captured a quote from page %1").arg(page + 1), 5000);
}

void MainWindow::bindMediaPanels(app::workspace::Workspace *workspace)
{
    if (m_mediaGallery) {
        bindWhenShown(QStringLiteral("Gallery"), workspace,
            [panel = m_mediaGallery](app::workspace::Workspace *bound) { panel->setWorkspace(bound); });
    }
    if (m_mediaViewer) {
        bindWhenShown(QStringLiteral("Media"), workspace,
            [panel = m_mediaViewer](app::workspace::Workspace *bound) { panel->setWorkspace(bound); });
    }
    // The id belongs to the project that was open before. The PDF viewer itself is not touched
    // here, so a quote captured from it afterwards must not carry the old id.
    m_pdfSource = ContentId();
}

} // namespace iw::desktop::shell
