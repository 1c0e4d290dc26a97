/*
 * Follows a plug-in's contributions from registration to use. Registering fills a
 * WindowContributionRegistry with themes, prompt commands, panels and commands; createPluginPanel
 * and runPluginCommand later call the plug-in's own functions with a window context. Some tests
 * load plug-ins from a folder through PluginHost, others build them in code, and FakeWindowContext
 * stands in for the application. The rule behind them: an exception from a plug-in turns into a
 * failure text, and a registration that throws leaves nothing in the registry.
 */
#include "desktop/plugin/windowcontributionregistry.h"

#include "app/plugin/pluginhost.h"
#include "app/workspace/workspace.h"

#include "support/pluginfolder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace {

using namespace iw::desktop::plugin;
using iw::app::plugin::PluginContext;
using iw::app::plugin::PluginHost;
using iw::app::plugin::PluginInfo;

// What a plug-in's panels and commands reach; counts the calls of each.
class FakeWindowContext : public PluginWindowContext
{
public:
    iw::core::project::Project &project() override
    {
        ++projectCalls;
        return m_workspace.project();
    }
    iw::app::workspace::Workspace &workspace() override
    {
        ++workspaceCalls;
        return m_workspace;
    }
    QWidget *mainWindow() override
    {
        ++mainWindowCalls;
        // The tests need no real window; the count alone shows that a plug-in asked for it.
        return nullptr;
    }

    int projectCalls = 0;
    int workspaceCalls = 0;
    int mainWindowCalls = 0;

private:
    iw::app::workspace::Workspace m_workspace;
};

// Only the name tells these themes apart, since every colour is the same grey.
iw::app::settings::Theme windowTestTheme(const char *name)
{
    const QString grey = QStringLiteral("#808080");
    return { QString::fromLatin1(name), false, grey, grey, grey, grey, grey, grey, grey, grey, grey };
}

// Keeps the registry's order, so a comparison with a list checks the order of registration too.
QStringList windowThemeNames(const WindowContributionRegistry &registry)
{
    QStringList names;
    for (const iw::app::settings::Theme &theme : registry.services().themes())
        names.append(theme.name);
    return names;
}

// GoogleTest names a suite after its fixture class, so this empty subclass gives the tests here a
// suite of their own.
class WindowPluginFolder : public iw::test::PluginFolder
{ };

TEST_F(WindowPluginFolder, PluginsRegisterPanelsAndCommandsBesideTheirThemes)
{
    PluginHost host;
    WindowContributionRegistry registry;
    host.loadFrom(folder, registry);

    // A plug-in that fails keeps a record with its error, so the count covers more than the loaded
    // ones. It is asserted because the next lines index into the list.
    ASSERT_EQ(host.records().size(), 8u);
    EXPECT_TRUE(host.records()[0].loaded);
    EXPECT_EQ(host.records()[2].error, QStringLiteral("the plugin threw while registering: the stars are wrong"));
    // Only the registered plug-ins, in file-name order; nothing of those that
    // threw halfway or were refused.
    EXPECT_EQ(windowThemeNames(registry), (QStringList { QStringLiteral("Fennowick"), QStringLiteral("throwsinfo") }));
    EXPECT_EQ(registry.services().promptCommands().size(), 1u);
    ASSERT_EQ(registry.panels().size(), 1u);
    EXPECT_EQ(registry.panels()[0].id, QStringLiteral("stars.panel"));
    ASSERT_EQ(registry.commands().size(), 2u);
    // The next test picks the commands by position, so their order matters as much as their ids.
    EXPECT_EQ(registry.commands()[0].id, QStringLiteral("stars.count"));
    EXPECT_EQ(registry.commands()[1].id, QStringLiteral("stars.break"));
}

TEST_F(WindowPluginFolder, ContributionsOfAPluginAreGuardedWhenUsed)
{
    PluginHost host;
    WindowContributionRegistry registry;
    host.loadFrom(folder, registry);
    ASSERT_EQ(registry.panels().size(), 1u);
    ASSERT_EQ(registry.commands().size(), 2u);
    FakeWindowContext app;

    QString failure;
    // The factory throws; the guard catches it, returns null and puts the contribution's title and
    // the exception's text into the failure.
    EXPECT_EQ(createPluginPanel(registry.panels()[0], app, failure), nullptr);
    EXPECT_EQ(failure, QStringLiteral("'Star Chart' threw while building its panel: no window system"));

    // A successful run leaves the failure string alone, so the panel's text would otherwise still
    // be there at the check below.
    failure.clear();
    EXPECT_TRUE(runPluginCommand(registry.commands()[0], app, failure));
    EXPECT_EQ(app.mainWindowCalls, 1);
    EXPECT_EQ(failure, QString());

    EXPECT_FALSE(runPluginCommand(registry.commands()[1], app, failure));
    // A thrown value that is not a std::exception carries no what() text, so the message can name
    // only the command.
    EXPECT_EQ(failure, QStringLiteral("'Break Stars' threw a foreign exception while running"));
}

TEST_F(WindowPluginFolder, APluginBuiltAgainstTheWholeContractIsServedOperationForOperation)
{
    // A subfolder of its own keeps the fixture's other plug-ins out of this load, hence the single
    // record below.
    const QString whole = QDir(m_dir.path()).filePath(QStringLiteral("whole"));
    ASSERT_TRUE(QDir().mkpath(whole));
    ASSERT_TRUE(
        QFile::copy(iw::test::pluginFixturePath("wholecontract"), QDir(whole).filePath(fileName("wholecontract"))));
    PluginHost host;
    WindowContributionRegistry registry;
    host.loadFrom(whole, registry);

    ASSERT_EQ(host.records().size(), 1u);
    EXPECT_TRUE(host.records()[0].loaded) << host.records()[0].error.toStdString();
    EXPECT_EQ(host.records()[0].info.name, QStringLiteral("Whole"));
    EXPECT_EQ(windowThemeNames(registry), QStringList { QStringLiteral("Whole") });
    ASSERT_EQ(registry.services().promptCommands().size(), 1u);
    EXPECT_EQ(registry.services().promptCommands()[0].instruction, QStringLiteral("Outline the chapter."));
    ASSERT_EQ(registry.panels().size(), 1u);
    EXPECT_EQ(registry.panels()[0].title, QStringLiteral("Whole Panel"));
    ASSERT_EQ(registry.commands().size(), 1u);
    EXPECT_EQ(registry.commands()[0].title, QStringLiteral("Whole Command"));

    // The panel asks for the project, the command for the workspace and the
    // main window: each call lands on the operation it names.
    FakeWindowContext app;
    QString failure;
    // This factory returns null without throwing. Null alone is therefore no sign of an error;
    // only the failure text tells the two cases apart.
    EXPECT_EQ(createPluginPanel(registry.panels()[0], app, failure), nullptr);
    EXPECT_TRUE(runPluginCommand(registry.commands()[0], app, failure));
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(app.projectCalls, 1);
    EXPECT_EQ(app.workspaceCalls, 1);
    EXPECT_EQ(app.mainWindowCalls, 1);
}

// An in-code plug-in that registers one of each kind, then fails as told.
class HalfwayPlugin : public iw::app::plugin::Plugin
{
public:
    // Does nothing by default, so an unchanged plug-in registers normally.
    std::function<void()> fail = [] {};

    int apiVersion() const override { return 2; }
    PluginInfo info() const override { return {}; }
    void registerContributions(PluginContext &context) override
    {
        context.registerTheme(windowTestTheme("Halfway"));
        PluginWindowRegistration *windows = windowRegistration(context);
        // On null this returns from registerContributions at once, so the pointer is not used
        // below.
        ASSERT_NE(windows, nullptr);
        windows->registerPanel({ QStringLiteral("half.panel"), QStringLiteral("Halfway"), {} });
        windows->registerCommand({ QStringLiteral("half.way"), QStringLiteral("Halfway"), {} });
        // Comes last, so that a theme, a panel and a command are already registered when it throws
        // and there is something to take back.
        fail();
    }
};

TEST(WindowPluginRegistration, FailuresAddNoPanelOrCommand)
{
    struct Case
    {
        const char *name;
        std::function<void()> fail;
        // No value means that registering succeeded.
        std::optional<QString> failure;
    };
    const Case cases[] = {
        { "registers", [] {}, std::nullopt },
        { "a standard exception", [] { throw std::runtime_error("the stars are wrong"); },
            QStringLiteral("the plugin threw while registering: the stars are wrong") },
        { "an integer", [] { throw 42; }, QStringLiteral("the plugin threw a foreign exception while registering") },
    };
    for (const Case &c : cases) {
        HalfwayPlugin plugin;
        plugin.fail = c.fail;
        WindowContributionRegistry registry;
        // Registered before the plug-in, to show that a failure drops only what the plug-in added
        // and not what was there already.
        registry.registerCommand({ QStringLiteral("earlier"), QStringLiteral("Earlier"), {} });
        EXPECT_EQ(iw::app::plugin::registerPlugin(plugin, registry), c.failure) << c.name;
        // On success there are one theme, one panel and 1 + 1 = 2 commands; on failure no theme,
        // no panel and 1 + 0 = 1 command, the earlier one.
        const std::size_t added = c.failure ? 0 : 1;
        EXPECT_EQ(windowThemeNames(registry).size(), added) << c.name;
        EXPECT_EQ(registry.panels().size(), added) << c.name;
        EXPECT_EQ(registry.commands().size(), 1 + added) << c.name;
        EXPECT_EQ(registry.commands().front().id, QStringLiteral("earlier")) << c.name;
    }
}

TEST(WindowPluginRegistration, MergeAppendsAllFourLists)
{
    WindowContributionRegistry target;
    target.registerPanel({ QStringLiteral("p"), QStringLiteral("Panel"), {} });
    WindowContributionRegistry other;
    other.registerTheme(windowTestTheme("Dusk"));
    other.registerPromptCommand({ QStringLiteral("Tighten"), QStringLiteral("Tighten the prose.") });
    // Has the same id as the panel already in the target. Merging does not remove duplicates, so
    // the target ends with two panels.
    other.registerPanel({ QStringLiteral("p"), QStringLiteral("Panel"), {} });
    other.registerCommand({ QStringLiteral("c"), QStringLiteral("Command"), {} });
    target.merge(other);
    EXPECT_EQ(windowThemeNames(target), QStringList { QStringLiteral("Dusk") });
    EXPECT_EQ(target.services().promptCommands().size(), 1u);
    EXPECT_EQ(target.panels().size(), 2u);
    EXPECT_EQ(target.commands().size(), 1u);
}

TEST(WindowPluginGuards, PanelsAndCommandsTable)
{
    FakeWindowContext app;
    // A marker instead of an empty string, so that a guard which clears the failure text on
    // success would be noticed.
    const QString untouched = QStringLiteral("untouched");
    struct Case
    {
        const char *name;
        std::function<void(PluginWindowContext &)> body; // empty: no function at all
        // Concerns the command only: the panel is null in each case, because even the factory that
        // runs through returns null.
        bool succeeds;
        QString panelFailure;
        QString commandFailure;
    };
    // An exception with empty text gets the same message as a foreign one, since there is nothing
    // to put after the colon. A missing function counts as success and leaves the text untouched.
    const Case cases[] = {
        { "no function", {}, true, untouched, untouched },
        { "a standard exception", [](PluginWindowContext &) { throw std::runtime_error("out of ink"); }, false,
            QStringLiteral("'Quill' threw while building its panel: out of ink"),
            QStringLiteral("'Quill' threw while running: out of ink") },
        { "an integer", [](PluginWindowContext &) { throw 3; }, false,
            QStringLiteral("'Quill' threw a foreign exception while building its panel"),
            QStringLiteral("'Quill' threw a foreign exception while running") },
        { "a standard exception without text", [](PluginWindowContext &) { throw std::runtime_error(""); }, false,
            QStringLiteral("'Quill' threw a foreign exception while building its panel"),
            QStringLiteral("'Quill' threw a foreign exception while running") },
        { "runs", [](PluginWindowContext &context) { (void)context.mainWindow(); }, true, untouched, untouched },
    };
    for (const Case &c : cases) {
        PanelContribution panel { QStringLiteral("quill"), QStringLiteral("Quill"), {} };
        CommandContribution command { QStringLiteral("quill"), QStringLiteral("Quill"), {} };
        // Without a body both functions stay empty. Wrapping an empty body in the lambda would
        // make a factory that is set and throws std::bad_function_call, which is a different case.
        if (c.body) {
            // The lambda is needed because a factory returns a widget while the body returns
            // nothing; it holds its own copy of the body.
            panel.factory = [body = c.body](PluginWindowContext &context) -> QWidget * {
                body(context);
                return nullptr;
            };
            command.run = c.body;
        }
        QString panelFailure = untouched;
        EXPECT_EQ(createPluginPanel(panel, app, panelFailure), nullptr) << c.name;
        EXPECT_EQ(panelFailure, c.panelFailure) << c.name;
        QString commandFailure = untouched;
        EXPECT_EQ(runPluginCommand(command, app, commandFailure), c.succeeds) << c.name;
        EXPECT_EQ(commandFailure, c.commandFailure) << c.name;
    }
    // Only the last case asks for the window, once through the factory and once through the
    // command.
    EXPECT_EQ(app.mainWindowCalls, 2);
}

} // namespace
