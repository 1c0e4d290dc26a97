#pragma once

#include "desktop/frame/windowmodule.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

namespace iw::desktop::shell {

class GuidedTour;

// The Help menu's own commands: the keyboard help, About Qt, and Take the
// Tour, the overlay (guidedtour.h) that walks through the main panels, laid
// over the window as a child of it. The tour opens and raises docks as it
// goes; the writer's layout comes back when it ends, and the tour is
// remembered as taken ("onboarding/tourCompleted"). GUI thread only.
class HelpModule final : public frame::WindowModule
{
    Q_DECLARE_TR_FUNCTIONS(HelpModule)

public:
    explicit HelpModule(frame::ModuleContext &context);

    void contribute(frame::ModuleContributions &into) override;

    // Starts the tour; nothing while one runs or without a window.
    void start();
    // The running tour's overlay, or null.
    GuidedTour *tour() const;
    // Help › Keyboard Shortcuts: the main keys in a message box.
    void showKeyboardShortcuts();

private:
    QPointer<GuidedTour> m_tour;
};

} // namespace iw::desktop::shell
