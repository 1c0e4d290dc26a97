/*
 * Declares the media docks, commands and navigation target without any code behind them, so that
 * the window can offer them before the media library is loaded. The library's factory is named in
 * the constructor, and the handlers left empty here are supplied by MediaPanels under the same
 * names. A request for a source's file loads the library and is then sent once more for the new
 * module to answer.
 */
#include "desktop/media/mediamodule.h"

#include "desktop/frame/navigationservice.h"

#include <QtCore/QCoreApplication>

namespace iw::desktop::media {

using core::content::ObjectKind;
using core::foundation::ContentId;

namespace {

const char *const kGallery = galleryDockName;
const char *const kMedia = mediaDockName;
const char *const kPdf = pdfDockName;
const char *const kResearch = QT_TRANSLATE_NOOP("MediaModule", "&Research");

QString text(const char *source)
{
    return QCoreApplication::translate("MediaModule", source);
}

frame::ModuleContributions declarations()
{
    using frame::DockPlace;
    frame::ModuleContributions declared;
    // The last field is where MediaPanels puts the function that builds the panel. The names must
    // stay the same in both places.
    declared.docks = {
        { kGallery, kResearch, text(kGallery), text(kResearch), DockPlace::bottom, true, false, false, {} },
        { kMedia, kResearch, text(kMedia), text(kResearch), DockPlace::bottom, false, false, false, {} },
        { kPdf, kResearch, text(kPdf), text(kResearch), DockPlace::bottom, false, false, false, {} },
    };
    frame::placeInGroup(declared.docks, { { kPdf, 1 }, { kMedia, 2 }, { kGallery, 3 } });
    for (const char *id : { "file.openPdf", "editor.readAloud", "editor.stopReading" })
        declared.commands.push_back({ QString::fromLatin1(id), {}, {} });
    // The gallery and the viewer read media objects only.
    const std::uint32_t mediaKinds = frame::kindBit(ObjectKind::media);
    declared.following = { { kGallery, mediaKinds, false, false, {} }, { kMedia, mediaKinds, false, false, {} } };
    declared.navigation = { { ObjectKind::media, kMedia, {} } };
    return declared;
}

} // namespace

MediaModule::MediaModule(frame::ModuleContext &context)
    : LibraryModule(context, QStringLiteral("iw_feature_media"), "iw_create_media_module", declarations())
{
    // Once loaded, the library's module follows the requests itself. The
    // request that loads it is sent again for it: a slot connected while a
    // signal is being sent does not receive that signal.
    frame::NavigationService *navigation = &context.navigation();
    QObject::connect(
        navigation, &frame::NavigationService::sourceFileRequested, navigation, [this, navigation](ContentId sourceId) {
            // This connection outlives the loading, so the repeated request arrives here too. The
            // test ends it: the first pass loads and resends, the second returns and leaves the
            // work to the library's module.
            if (isLoaded())
                return;
            if (load())
                navigation->requestSourceFile(sourceId);
            else
                this->context().showStatus(
                    QCoreApplication::translate("MediaModule", "The PDF viewer could not be loaded: %1")
                        .arg(loadError()),
                    8000);
        });
}

} // namespace iw::desktop::media
