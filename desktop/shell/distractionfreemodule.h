#pragma once

#include "desktop/frame/windowmodule.h"

#include <QtCore/QByteArray>
#include <QtCore/QPointer>

class QShortcut;

namespace iw::desktop::shell {

// View › Distraction-Free Mode: only the editor dock, no menu or status bar,
// the window full screen; F11 again or Escape brings the writer's layout
// back. The entry's row and key live in the menu table; this module runs
// the command and keeps the entry's check mark. GUI thread only.
class DistractionFreeModule final : public frame::WindowModule
{
public:
    explicit DistractionFreeModule(frame::ModuleContext &context);
    ~DistractionFreeModule() override;

    void contribute(frame::ModuleContributions &into) override;

    // Enters the mode, or leaves it; nothing without a window.
    void toggle();
    bool isOn() const { return m_on; }

private:
    bool m_on = false;
    // The layout as it was on entering.
    QByteArray m_savedDockState;
    // Made on first entering, on the window; enabled only in the mode.
    QPointer<QShortcut> m_escape;
};

} // namespace iw::desktop::shell
