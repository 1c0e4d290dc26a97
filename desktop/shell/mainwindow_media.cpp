#include "desktop/shell/mainwindow.h"

#include "app/publishing/citations.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/research/source.h"
#include "core/undo/undostack.h"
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
        const auto show = [this](ContentId id) {
            fillIfPending(QStringLiteral("Media"));
            m_mediaViewer->showMedia(id);
            raiseDock(QStringLiteral("Media"));
        };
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
    m_pdfSource = source;
    m_pdfViewer->openFile(path, title);
    raiseDock(QStringLiteral("PDF"));
}

void MainWindow::capturePdfQuote(const QString &text, int page)
{
    const QString quote = text.trimmed();
    if (quote.isEmpty() || !m_workspace)
        return;
    core::project::Project &project = m_workspace->project();
    QString label = tr("PDF");
    QString body = quote;
    std::vector<ContentId> cited;
    const auto *source = m_pdfSource.isNull()
        ? nullptr
        : dynamic_cast<const core::research::Source *>(m_workspace->libraries().findObject(project, m_pdfSource));
    if (source) {
        label = source->title();
        cited.push_back(source->id());
        const QString locator = tr("p. %1").arg(page + 1);
        body = QStringLiteral("> %1\n\n%2")
                   .arg(quote,
                       app::publishing::formatInTextCitation(*source, app::publishing::CitationStyle::Apa, locator));
    }
    int siblings = 0;
    for (const ContentId id : project.objectIds()) {
        if (const auto *document = project.objectAs<core::document::Document>(id);
            document && document->parentId() == m_currentDocument)
            ++siblings;
    }
    auto note = std::make_unique<core::document::Document>(ContentId::create(), core::document::DocumentKind::note,
        tr("Quote from %1, p. %2").arg(label, QString::number(page + 1)));
    note->setParentId(m_currentDocument);
    note->setSortOrder(siblings);
    note->setBody(body);
    if (!cited.empty())
        note->setSources(cited);
    const ContentId id = note->id();
    m_workspace->undoStack().push(std::make_unique<core::content::AddObjectCommand>(&project, std::move(note)));
    refreshViews();
    navigateToObject(id);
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
    m_pdfSource = ContentId();
}

void MainWindow::refreshMediaPanels()
{
    if (m_mediaGallery)
        m_mediaGallery->refresh();
    if (m_mediaViewer)
        m_mediaViewer->refresh();
}

} // namespace iw::desktop::shell
