#pragma once

#include "desktop/frame/windowmodule.h"

#include <QtCore/QPointer>

namespace iw::desktop::canvas {

class CanvasPanel;

// The canvas dock: boards of cards; a card's object opens through the
// navigation service.
class CanvasModule final : public frame::WindowModule
{
public:
    using WindowModule::WindowModule;

    void contribute(frame::ModuleContributions &into) override;
    void bindWorkspace(app::workspace::Workspace *workspace) override;

private:
    QPointer<CanvasPanel> m_panel;
};

} // namespace iw::desktop::canvas
