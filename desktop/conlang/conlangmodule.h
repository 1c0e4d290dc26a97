#pragma once

#include "desktop/frame/windowmodule.h"

#include <QtCore/QPointer>

namespace iw::desktop::conlang {

class LanguagesPanel;

// The languages dock: the language picker and editor, with the pages the
// window's modules contribute to the editor (ModuleContext::languagePages).
class ConlangModule final : public frame::WindowModule
{
public:
    using WindowModule::WindowModule;

    void contribute(frame::ModuleContributions &into) override;
    void bindWorkspace(app::workspace::Workspace *workspace) override;
    // A live edit in the language editor, and each contributed page's own
    // test on a language with sounds of its own.
    bool selfTest() override;

private:
    bool selfTestContributedPages();

    QPointer<LanguagesPanel> m_panel;
};

} // namespace iw::desktop::conlang
