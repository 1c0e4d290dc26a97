#pragma once

#include "desktop/frame/windowmodule.h"

#include <memory>

namespace iw::desktop::shell {

class QuickOpenIndex;

// File › Quick Open: the palette over the open project's objects and the
// window's commands. Its index of each bound project is built on the pool a
// moment after the window has drawn it, so the writer's first letter finds
// it ready. A chosen object is shown through the navigation service; a
// chosen command runs once the palette has closed. GUI thread only.
class QuickOpenModule final : public frame::WindowModule
{
public:
    explicit QuickOpenModule(frame::ModuleContext &context);
    ~QuickOpenModule() override;

    void contribute(frame::ModuleContributions &into) override;
    void bindWorkspace(app::workspace::Workspace *workspace) override;

    void showPalette();
    // The index of the bound project; null until a project is bound.
    QuickOpenIndex *index() const { return m_index.get(); }

private:
    std::unique_ptr<QuickOpenIndex> m_index;
};

} // namespace iw::desktop::shell
