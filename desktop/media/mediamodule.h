#pragma once

#include "desktop/frame/librarymodule.h"

namespace iw::desktop::media {

// The docks by object name, each also the source text of its title: the
// name keys the saved layout, the Windows menu and navigation, so it never
// changes with the interface language.
inline constexpr char galleryDockName[] = QT_TRANSLATE_NOOP("MediaModule", "Gallery");
inline constexpr char mediaDockName[] = QT_TRANSLATE_NOOP("MediaModule", "Media");
inline constexpr char pdfDockName[] = QT_TRANSLATE_NOOP("MediaModule", "PDF");

// The gallery, the media viewer and the PDF viewer, with Open PDF and
// reading the editor's text aloud; their code (Qt PDF, Multimedia and
// TextToSpeech) loads with the media library the first time one is used
// (MediaPanels does the work). A source's attached file asked for through
// the navigation service loads it too and opens in the PDF viewer.
class MediaModule final : public frame::LibraryModule
{
public:
    explicit MediaModule(frame::ModuleContext &context);
};

} // namespace iw::desktop::media
