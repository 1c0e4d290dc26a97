#pragma once

#include "desktop/frame/windowmodule.h"

#include <QtCore/QPointer>

namespace iw::desktop::conlang {

class LanguagesPanel;

// The languages dock: the language picker and editor with the writing
// system's script editor.
class ConlangModule final : public frame::WindowModule
{
public:
    using WindowModule::WindowModule;

    void contribute(frame::ModuleContributions &into) override;
    void bindWorkspace(app::workspace::Workspace *workspace) override;
    // A live edit in the language editor, and drawing in the script editor
    // of a language with sounds of its own.
    bool selfTest() override;

private:
    bool selfTestScriptEditor();

    QPointer<LanguagesPanel> m_panel;
};

} // namespace iw::desktop::conlang
