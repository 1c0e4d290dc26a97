#pragma once

// A window of one workspace for a module under test: no docks, no status bar
// and no dialogs shown; dialogs get a hidden widget as their parent.

#include "app/workspace/workspace.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/frame/windowcommands.h"
#include "desktop/frame/windowmodule.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

namespace iw::test {

class BareModuleContext : public desktop::frame::ModuleContext
{
public:
    app::workspace::Workspace *workspace() const override { return m_workspace.get(); }
    app::settings::Settings *settings() const override { return nullptr; }
    QWidget *dialogParent() const override { return &m_window; }
    desktop::frame::WindowCommands &commands() override { return m_commands; }
    desktop::frame::NavigationService &navigation() override { return m_navigation; }
    void raiseDock(const QString &) override { }
    void showStatus(const QString &, int) override { }
    void bindWhenShown(
        const QString &, app::workspace::Workspace *, const std::function<void(app::workspace::Workspace *)> &) override
    { }
    void secureUnsavedWork() override { }

    std::unique_ptr<app::workspace::Workspace> m_workspace = std::make_unique<app::workspace::Workspace>();
    mutable QWidget m_window;
    desktop::frame::WindowCommands m_commands;
    desktop::frame::NavigationService m_navigation;
};

} // namespace iw::test
