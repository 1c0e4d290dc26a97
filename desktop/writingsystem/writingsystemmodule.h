#pragma once

#include "desktop/frame/windowmodule.h"

namespace iw::desktop::writingsystem {

// The writing system's part of the window: the language editor's "Script"
// page, where the writer draws a language's glyphs.
class WritingSystemModule final : public frame::WindowModule
{
public:
    using WindowModule::WindowModule;

    void contribute(frame::ModuleContributions &into) override;
};

// The "Script" page as the module declares it: the writing-system editor
// without its own language picker, after the Conscript page.
frame::LanguagePageContribution writingSystemPage();

} // namespace iw::desktop::writingsystem
