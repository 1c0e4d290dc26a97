/*
 * Builds the media panels when their docks ask for them and connects them to the rest of the
 * window. contribute hands over the builders and handlers, bindWorkspace passes a changed
 * workspace on to the gallery and the viewer, and both PDF routes meet in openPdfFile. The source
 * remembered there is what capturePdfQuote later cites. The panels are held by QPointer and may be
 * null at any time, before they are built or after their dock has deleted them, so handlers test
 * them first.
 */
#include "desktop/media/mediapanels.h"

#include "app/library/mountedlibraries.h"
#include "app/research/sourceoperations.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/research/source.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/media/mediagallerypanel.h"
#include "desktop/media/mediamodule.h"
#include "desktop/media/mediaviewer.h"
#include "desktop/media/pdfviewerpanel.h"
#include "desktop/media/readaloud.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QFileDialog>

#include <optional>

namespace iw::desktop::media {

using core::content::ObjectKind;
using core::foundation::ContentId;

namespace {

const char *const kGallery = galleryDockName;
const char *const kMedia = mediaDockName;
const char *const kPdf = pdfDockName;
const char *const kResearch = "&Research";

} // namespace

MediaPanels::MediaPanels(frame::ModuleContext &context) : WindowModule(context)
{
    QObject::connect(&context.navigation(), &frame::NavigationService::sourceFileRequested, &context.navigation(),
        [this](ContentId sourceId) { openSourcePdf(sourceId); });
}

void MediaPanels::contribute(frame::ModuleContributions &into)
{
    using frame::DockPlace;
    // The two empty texts are the titles, which MediaModule already gives in translated form for
    // the same dock name.
    into.docks.push_back({ kGallery, kResearch, {}, {}, DockPlace::bottom, true, false, false, [this] {
                              m_gallery = new MediaGalleryPanel;
                              frame::NavigationService *navigation = &context().navigation();
                              QObject::connect(m_gallery, &MediaGalleryPanel::mediaActivated, navigation,
                                  [navigation](ContentId id) { navigation->showObject(id); });
                              // The panel may be built long after bindWorkspace ran with a null
                              // panel, so the current workspace is passed along here.
                              frame::bindPanelWhenShown(context(), kGallery, m_gallery, context().workspace());
                              return m_gallery.data();
                          } });
    into.docks.push_back({ kMedia, kResearch, {}, {}, DockPlace::bottom, false, false, false, [this] {
                              m_viewer = new MediaViewer;
                              frame::bindPanelWhenShown(context(), kMedia, m_viewer, context().workspace());
                              return m_viewer.data();
                          } });
    // The PDF viewer is given no workspace: it shows a file by path, and capturePdfQuote asks the
    // context for the workspace when a quote comes.
    into.docks.push_back({ kPdf, kResearch, {}, {}, DockPlace::bottom, false, false, false, [this] {
                              m_pdfViewer = new PdfViewerPanel;
                              QObject::connect(m_pdfViewer, &PdfViewerPanel::captureQuote, m_pdfViewer,
                                  [this](const QString &quote, int page) { capturePdfQuote(quote, page); });
                              return m_pdfViewer.data();
                          } });

    into.commands.push_back({ QStringLiteral("file.openPdf"),
        [this] {
            const QString path = QFileDialog::getOpenFileName(context().dialogParent(),
                QCoreApplication::translate("MediaPanels", "Open PDF"), QString(),
                QCoreApplication::translate("MediaPanels", "PDF documents (*.pdf)"));
            if (path.isEmpty())
                return;
            const QString absolute = QFileInfo(path).absoluteFilePath();
            // No source is passed, so the default null id applies and quotes captured from this
            // file carry no citation.
            openPdfFile(absolute, QFileInfo(absolute).fileName());
        },
        {} });
    into.commands.push_back({ QStringLiteral("editor.readAloud"), [this] { readAloud(); }, {} });
    into.commands.push_back({ QStringLiteral("editor.stopReading"),
        [this] {
            // Nothing has been read aloud yet when this is null, so there is nothing to stop and
            // no speech engine is started for it.
            if (m_readAloud)
                m_readAloud->stop();
        },
        {} });

    // The gallery and the viewer read media objects only.
    const std::uint32_t mediaKinds = frame::kindBit(ObjectKind::media);
    // Called when media objects change. A gallery that is not built needs nothing, since it reads
    // the whole project on its first refresh.
    into.following.push_back({ kGallery, mediaKinds, false, false, [this] {
                                  if (m_gallery)
                                      m_gallery->refresh();
                              } });
    into.following.push_back({ kMedia, mediaKinds, false, false, [this] {
                                  if (m_viewer)
                                      m_viewer->refresh();
                              } });
    into.navigation.push_back({ ObjectKind::media, kMedia, [this](ContentId id) {
                                   if (m_viewer)
                                       m_viewer->showMedia(id);
                               } });
}

void MediaPanels::bindWorkspace(app::workspace::Workspace *workspace)
{
    frame::bindPanelWhenShown(context(), kGallery, m_gallery, workspace);
    frame::bindPanelWhenShown(context(), kMedia, m_viewer, workspace);
    // The id belongs to the former workspace. The PDF may stay open, but quotes taken from it are
    // no longer tied to that source.
    m_pdfSource = ContentId();
}

void MediaPanels::readAloud()
{
    // Also true after the window has deleted the earlier object, in which case a new one is made.
    if (!m_readAloud)
        m_readAloud = new ReadAloud(context().dialogParent());
    // The selection, else the whole text of the editor.
    const QString selected = context().navigation().shownSelection();
    m_readAloud->say(selected.isEmpty() ? context().navigation().shownText() : selected);
}

void MediaPanels::openPdfFile(const QString &path, const QString &title, ContentId source)
{
    if (path.isEmpty())
        return;
    // Raising the dock builds the viewer.
    context().raiseDock(QString::fromLatin1(kPdf));
    // The dock may not have produced a viewer. Leaving before the next line keeps m_pdfSource
    // matched to the file shown.
    if (!m_pdfViewer)
        return;
    m_pdfSource = source;
    m_pdfViewer->openFile(path, title);
}

void MediaPanels::openSourcePdf(ContentId sourceId)
{
    app::workspace::Workspace *workspace = context().workspace();
    if (!workspace)
        return;
    // The cast gives null both for an id that is not found and for an object of another kind, so
    // the two cases end alike below.
    const auto *source = dynamic_cast<const core::research::Source *>(
        workspace->libraries().findObject(workspace->project(), sourceId));
    const std::optional<QString> file = source ? source->field(u"file") : std::nullopt;
    if (!file || file->isEmpty())
        return;
    // A relative path is resolved against the project folder and an absolute one is kept. With the
    // folder /p, assets/a.pdf becomes /p/assets/a.pdf.
    openPdfFile(QDir(workspace->folderPath()).absoluteFilePath(*file), source->title(), sourceId);
}

void MediaPanels::capturePdfQuote(const QString &quote, int page)
{
    app::workspace::Workspace *workspace = context().workspace();
    // Trimming serves only to reject a blank selection; the quote is stored as it was captured.
    if (quote.trimmed().isEmpty() || !workspace)
        return;
    // A source deleted since the PDF was opened leaves a quote without a
    // citation rather than no quote.
    const ContentId source = dynamic_cast<const core::research::Source *>(
                                 workspace->libraries().findObject(workspace->project(), m_pdfSource))
        ? m_pdfSource
        : ContentId();
    const core::foundation::Result<ContentId> captured
        = app::research::captureQuote(*workspace, quote, page + 1, source, context().navigation().shownDocument());
    // The viewer counts pages from zero and the stored quote counts from one: page 0 is captured
    // as 1 and the message below says the same.
    if (!captured) {
        context().showStatus(captured.message(), 5000);
        return;
    }
    context().navigation().showObject(*captured);
    context().showStatus(
        QCoreApplication::translate("MediaPanels", "Captured a quote from page %1").arg(page + 1), 5000);
}

} // namespace iw::desktop::media

// The library's entry point: the module that does the work for the one
// the window declared.
extern "C" Q_DECL_EXPORT iw::desktop::frame::WindowModule *iw_create_media_module(
    iw::desktop::frame::ModuleContext &context)
{
    // C linkage keeps the exported name exactly as written, so it must match the name MediaModule
    // passes to its base class. The new object is handed to the caller.
    return new iw::desktop::media::MediaPanels(context);
}
