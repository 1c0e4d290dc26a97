/*
 * Offers the canvas dock to the window and ties its panel to the rest of the program. contribute()
 * hands over callbacks: one creates the panel, the others refresh it, relabel its cards or select
 * a canvas. These others test m_panel first, a QPointer that is null until the panel is made and
 * again once it is deleted.
 */
#include "desktop/canvas/canvasmodule.h"

#include "desktop/canvas/canvaspanel.h"
#include "desktop/frame/navigationservice.h"

#include <QtCore/QCoreApplication>

namespace iw::desktop::canvas {

using core::content::ObjectKind;
using core::foundation::ContentId;

namespace {

// The untranslated text doubles as the dock's key in the contributions and in
// bindPanelWhenShown(), so it must not vary with the language; text() gives the visible title.
const char *const kCanvas = QT_TRANSLATE_NOOP("CanvasModule", "Canvas");
const char *const kResearch = QT_TRANSLATE_NOOP("CanvasModule", "&Research");

QString text(const char *source)
{
    return QCoreApplication::translate("CanvasModule", source);
}

} // namespace

void CanvasModule::contribute(frame::ModuleContributions &into)
{
    into.docks.push_back(
        { kCanvas, kResearch, text(kCanvas), text(kResearch), frame::DockPlace::centre, true, false, false, [this] {
             m_panel = new CanvasPanel;
             QObject::connect(m_panel, &CanvasPanel::objectActivated, m_panel,
                 [this](ContentId id) { context().navigation().showObject(id); });
             frame::bindPanelWhenShown(context(), kCanvas, m_panel, context().workspace());
             return m_panel.data();
         } });
    // A card may show any object.
    into.following.push_back({ kCanvas, ~std::uint32_t(0), false, false,
        [this] {
            if (m_panel)
                m_panel->refresh();
        },
        true,
        [this](const std::vector<ContentId> &renamed) {
            if (m_panel)
                m_panel->relabel(renamed);
        } });
    into.navigation.push_back({ ObjectKind::canvas, kCanvas, [this](ContentId id) {
                                   if (m_panel)
                                       m_panel->selectCanvas(id);
                               } });
}

void CanvasModule::bindWorkspace(app::workspace::Workspace *workspace)
{
    frame::bindPanelWhenShown(context(), kCanvas, m_panel, workspace);
}

} // namespace iw::desktop::canvas
