/*
 * Checks that DesktopPluginContext asks its getter for the workspace on each call instead of
 * keeping the first answer, so that plug-ins follow the workspace open now, while the main window
 * pointer comes back as given.
 */
#include "desktop/plugin/desktopplugincontext.h"

#include "app/workspace/workspace.h"

#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using iw::desktop::plugin::DesktopPluginContext;

TEST(DesktopPluginContext, AnswersWithTheWorkspaceOpenAtEachCall)
{
    auto first = std::make_unique<iw::app::workspace::Workspace>();
    auto second = std::make_unique<iw::app::workspace::Workspace>();
    iw::app::workspace::Workspace *current = first.get();
    QWidget window;
    DesktopPluginContext context([&current] { return current; }, &window);

    EXPECT_EQ(&context.project(), &first->project());
    EXPECT_EQ(&context.workspace(), first.get());
    current = second.get();
    // The getter already answers with the second workspace, so nothing returns the destroyed one.
    first.reset();
    EXPECT_EQ(&context.project(), &second->project());
    EXPECT_EQ(&context.workspace(), second.get());
    EXPECT_EQ(context.mainWindow(), &window);
}

TEST(DesktopPluginContext, AnEmptyGetterThrowsBadFunctionCall)
{
    DesktopPluginContext context(DesktopPluginContext::WorkspaceGetter(), nullptr);
    // Calling an empty std::function throws this exception.
    EXPECT_THROW(context.project(), std::bad_function_call);
    EXPECT_THROW(context.workspace(), std::bad_function_call);
    EXPECT_EQ(context.mainWindow(), nullptr);
}

} // namespace
