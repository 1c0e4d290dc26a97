#pragma once

#include "core/foundation/id.h"
#include "desktop/frame/windowmodule.h"

#include <QtCore/QPointer>

namespace iw::desktop::media {

class MediaGalleryPanel;
class MediaViewer;
class PdfViewerPanel;
class ReadAloud;

// The work behind MediaModule, in the media library: the gallery, the media
// viewer and the PDF viewer, with Open PDF and reading the editor's text
// aloud. A source's attached file asked for
// through the navigation service opens in the PDF viewer, and a quote
// captured there cites that source.
class MediaPanels final : public frame::WindowModule
{
public:
    // Subscribes to the sources' file requests at once: the PDF viewer is
    // built when one comes.
    explicit MediaPanels(frame::ModuleContext &context);

    void contribute(frame::ModuleContributions &into) override;
    void bindWorkspace(app::workspace::Workspace *workspace) override;

private:
    void openPdfFile(const QString &path, const QString &title, core::foundation::ContentId source = {});
    void openSourcePdf(core::foundation::ContentId sourceId);
    void capturePdfQuote(const QString &text, int page);
    void readAloud();

    QPointer<MediaGalleryPanel> m_gallery;
    QPointer<MediaViewer> m_viewer;
    QPointer<PdfViewerPanel> m_pdfViewer;
    // The source whose file the PDF viewer shows, for the quotes captured
    // there; null for a file opened by itself.
    core::foundation::ContentId m_pdfSource;
    // Made on the first use (the speech engine starts slowly), a child of
    // the window.
    QPointer<ReadAloud> m_readAloud;
};

} // namespace iw::desktop::media
