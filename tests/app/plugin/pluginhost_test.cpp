#include "app/plugin/contributionregistry.h"
#include "app/plugin/pluginhost.h"
#include "app/workspace/workspace.h"

#include "support/appfixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPluginLoader>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace iw::app::plugin;

// What a plug-in's panels and commands reach; counts the main-window calls.
class FakeAppContext : public PluginAppContext
{
public:
    iw::core::project::Project &project() override { return m_workspace.project(); }
    iw::app::workspace::Workspace &workspace() override { return m_workspace; }
    QWidget *mainWindow() override
    {
        ++mainWindowCalls;
        return nullptr;
    }

    int mainWindowCalls = 0;

private:
    iw::app::workspace::Workspace m_workspace;
};

QString fixturePath(const char *behaviour)
{
    return QStringLiteral(IW_TEST_PLUGIN_FIXTURE_DIR "/") + QString::fromLatin1(behaviour)
        + QStringLiteral(IW_TEST_PLUGIN_SUFFIX);
}

QStringList themeNames(const ContributionRegistry &registry)
{
    QStringList names;
    for (const iw::app::settings::Theme &theme : registry.themes())
        names.append(theme.name);
    return names;
}

// A plugins folder of every kind of file the host meets, named so that
// file-name order is the order below.
class PluginFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        iw::test::ensureApplication();
        ASSERT_TRUE(m_dir.isValid());
        folder = QDir(m_dir.path()).filePath(QStringLiteral("plugins"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const std::pair<const char *, const char *> copies[] = {
            { "a-contributing", "contributing" },
            { "b-oldapi", "oldapi" },
            { "c-throwsstd", "throwsstd" },
            { "d-throwsint", "throwsint" },
            { "e-throwsinfo", "throwsinfo" },
            { "f-foreign", "foreign" },
            { "g-throwsctor", "throwsctor" },
        };
        for (const auto &[name, behaviour] : copies) {
            ASSERT_TRUE(QFile::copy(fixturePath(behaviour), pathOf(name))) << fixturePath(behaviour).toStdString();
        }
        iw::test::writeFile(pathOf("h-broken"), "not a shared library at all");
        iw::test::writeFile(QDir(folder).filePath(QStringLiteral("notes.txt")), "read me");
        ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("i-folder") + QStringLiteral(IW_TEST_PLUGIN_SUFFIX)));
        qunsetenv("IW_TEST_PLUGINS_STARTED");
    }

    QString pathOf(const char *name) const
    {
        return QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(IW_TEST_PLUGIN_SUFFIX));
    }
    QString fileName(const char *name) const
    {
        return QString::fromLatin1(name) + QStringLiteral(IW_TEST_PLUGIN_SUFFIX);
    }

    QTemporaryDir m_dir;
    QString folder;
};

TEST_F(PluginFolder, EachFileIsRecordedAfterTheFailureTable)
{
    PluginHost host;
    ContributionRegistry registry;
    host.loadFrom(folder, registry);

    struct Expected
    {
        const char *file;
        bool loaded;
        QString name;
        QString error;
    };
    QPluginLoader brokenLoader(pathOf("h-broken"));
    (void)brokenLoader.metaData();
    const QString brokenError = brokenLoader.errorString();
    const Expected expected[] = {
        { "a-contributing", true, QStringLiteral("Fennowick"), QString() },
        { "b-oldapi", false, QString(), QStringLiteral("incompatible plugin API version 1 (this app supports 2)") },
        { "c-throwsstd", false, QString(), QStringLiteral("the plugin threw while registering: the stars are wrong") },
        { "d-throwsint", false, QString(), QStringLiteral("the plugin threw a foreign exception while registering") },
        { "e-throwsinfo", true, QStringLiteral("(the plugin threw while reporting its identity)"), QString() },
        { "f-foreign", false, QString(), QStringLiteral("not an Inkwarden plugin") },
        { "g-throwsctor", false, QString(), QStringLiteral("the plugin threw while starting: cannot start") },
        { "h-broken", false, QString(), brokenError },
    };
    ASSERT_EQ(host.records().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const PluginRecord &record = host.records()[i];
        const Expected &want = expected[i];
        SCOPED_TRACE(want.file);
        EXPECT_EQ(record.fileName, fileName(want.file));
        EXPECT_EQ(record.loaded, want.loaded);
        EXPECT_EQ(record.info.name, want.name);
        EXPECT_EQ(record.error, want.error);
    }
    EXPECT_FALSE(brokenError.isEmpty());
    EXPECT_EQ(host.records()[0].info,
        (PluginInfo { QStringLiteral("org.example.contributing"), QStringLiteral("Fennowick"), QStringLiteral("1.0"),
            QStringLiteral("Example Author"), QStringLiteral("Contributes one of each kind") }));
    EXPECT_EQ(host.records()[4].info.id, QString());
    EXPECT_EQ(host.records()[4].info.version, QString());

    // Only the registered plug-ins, in file-name order; nothing of those that
    // threw halfway or were refused.
    EXPECT_EQ(themeNames(registry), (QStringList { QStringLiteral("Fennowick"), QStringLiteral("throwsinfo") }));
    ASSERT_EQ(registry.promptCommands().size(), 1u);
    EXPECT_EQ(registry.promptCommands()[0],
        (iw::app::ai::PromptCommand { QStringLiteral("Summarise"), QStringLiteral("Summarise the scene.") }));
    ASSERT_EQ(registry.panels().size(), 1u);
    EXPECT_EQ(registry.panels()[0].id, QStringLiteral("stars.panel"));
    ASSERT_EQ(registry.commands().size(), 2u);
    EXPECT_EQ(registry.commands()[0].id, QStringLiteral("stars.count"));
    EXPECT_EQ(registry.commands()[1].id, QStringLiteral("stars.break"));

    // Registered libraries stay loaded; refused ones are unloaded, and the one
    // built for another interface never ran at all.
    EXPECT_TRUE(QPluginLoader(pathOf("a-contributing")).isLoaded());
    EXPECT_TRUE(QPluginLoader(pathOf("e-throwsinfo")).isLoaded());
    for (const char *refused : { "b-oldapi", "c-throwsstd", "d-throwsint", "f-foreign", "g-throwsctor" })
        EXPECT_FALSE(QPluginLoader(pathOf(refused)).isLoaded()) << refused;
    const QByteArray started = qgetenv("IW_TEST_PLUGINS_STARTED");
    EXPECT_TRUE(started.contains("contributing")) << started.toStdString();
    EXPECT_FALSE(started.contains("foreign")) << started.toStdString();
}

TEST_F(PluginFolder, ContributionsOfAPluginAreGuardedWhenUsed)
{
    PluginHost host;
    ContributionRegistry registry;
    host.loadFrom(folder, registry);
    ASSERT_EQ(registry.panels().size(), 1u);
    ASSERT_EQ(registry.commands().size(), 2u);
    FakeAppContext app;

    QString failure;
    EXPECT_EQ(createPluginPanel(registry.panels()[0], app, failure), nullptr);
    EXPECT_EQ(failure, QStringLiteral("'Star Chart' threw while building its panel: no window system"));

    failure.clear();
    EXPECT_TRUE(runPluginCommand(registry.commands()[0], app, failure));
    EXPECT_EQ(app.mainWindowCalls, 1);
    EXPECT_EQ(failure, QString());

    EXPECT_FALSE(runPluginCommand(registry.commands()[1], app, failure));
    EXPECT_EQ(failure, QStringLiteral("'Break Stars' threw a foreign exception while running"));
}

TEST_F(PluginFolder, LoadingAgainAppendsAndAMissingFolderDoesNothing)
{
    PluginHost host;
    ContributionRegistry registry;
    host.loadFrom(QDir(folder).filePath(QStringLiteral("missing")), registry);
    EXPECT_TRUE(host.records().empty());

    const QString second = QDir(m_dir.path()).filePath(QStringLiteral("more"));
    ASSERT_TRUE(QDir().mkpath(second));
    ASSERT_TRUE(QFile::copy(fixturePath("contributing"),
        QDir(second).filePath(QStringLiteral("z-again") + QStringLiteral(IW_TEST_PLUGIN_SUFFIX))));
    host.loadFrom(folder, registry);
    host.loadFrom(second, registry);

    ASSERT_EQ(host.records().size(), 9u);
    EXPECT_TRUE(host.records().back().loaded);
    EXPECT_EQ(themeNames(registry),
        (QStringList { QStringLiteral("Fennowick"), QStringLiteral("throwsinfo"), QStringLiteral("Fennowick") }));
}

// In-code plug-ins for what a library need not show.
class ScriptedPlugin : public Plugin
{
public:
    std::function<int()> version = [] { return 2; };
    std::function<void(PluginContext &)> contribute = [](PluginContext &) {};

    int apiVersion() const override { return version(); }
    PluginInfo info() const override { return {}; }
    void registerContributions(PluginContext &context) override { contribute(context); }
};

iw::app::settings::Theme greyTheme(const char *name)
{
    const QString grey = QStringLiteral("#808080");
    return { QString::fromLatin1(name), false, grey, grey, grey, grey, grey, grey, grey, grey, grey };
}

TEST(PluginRegistration, FailuresAddNothingTable)
{
    struct Case
    {
        const char *name;
        std::function<void(ScriptedPlugin &)> setUp;
        std::optional<QString> failure;
    };
    const Case cases[] = {
        { "registers", [](ScriptedPlugin &) {}, std::nullopt },
        { "API version 3", [](ScriptedPlugin &p) { p.version = [] { return 3; }; },
            QStringLiteral("incompatible plugin API version 3 (this app supports 2)") },
        { "the version itself throws",
            [](ScriptedPlugin &p) { p.version = []() -> int { throw std::logic_error("which version?"); }; },
            QStringLiteral("the plugin threw while registering: which version?") },
        { "the version throws a foreign object",
            [](ScriptedPlugin &p) { p.version = []() -> int { throw QStringLiteral("odd"); }; },
            QStringLiteral("the plugin threw a foreign exception while registering") },
        { "an exception without text",
            [](ScriptedPlugin &p) { p.contribute = [](PluginContext &) { throw std::runtime_error(""); }; },
            QStringLiteral("the plugin threw a foreign exception while registering") },
        { "UTF-8 exception text",
            [](ScriptedPlugin &p) {
                p.contribute = [](PluginContext &) { throw std::runtime_error("Stern \xe2\x98\x85 fehlt"); };
            },
            QStringLiteral("the plugin threw while registering: Stern \u2605 fehlt") },
    };
    for (const Case &c : cases) {
        ScriptedPlugin plugin;
        c.setUp(plugin);
        const auto failing = plugin.contribute;
        plugin.contribute = [failing](PluginContext &context) {
            context.registerTheme(greyTheme("Halfway"));
            context.registerCommand({ QStringLiteral("half.way"), QStringLiteral("Halfway"), {} });
            failing(context);
        };
        ContributionRegistry registry;
        registry.registerTheme(greyTheme("Earlier"));
        EXPECT_EQ(registerPlugin(plugin, registry), c.failure) << c.name;
        const QStringList expectedThemes = c.failure
            ? QStringList { QStringLiteral("Earlier") }
            : QStringList { QStringLiteral("Earlier"), QStringLiteral("Halfway") };
        EXPECT_EQ(themeNames(registry), expectedThemes) << c.name;
        EXPECT_EQ(registry.commands().size(), c.failure ? 0u : 1u) << c.name;
    }
}

TEST(PluginRegistration, MergeAppendsEverythingAndKeepsDuplicates)
{
    ContributionRegistry target;
    target.registerTheme(greyTheme("Dusk"));
    target.merge(ContributionRegistry());
    EXPECT_EQ(themeNames(target), QStringList { QStringLiteral("Dusk") });

    ContributionRegistry other;
    other.registerTheme(greyTheme("Dusk"));
    other.registerPromptCommand({ QStringLiteral("Tighten"), QStringLiteral("Tighten the prose.") });
    other.registerPanel({ QStringLiteral("p"), QStringLiteral("Panel"), {} });
    other.registerCommand({ QStringLiteral("c"), QStringLiteral("Command"), {} });
    target.merge(other);
    EXPECT_EQ(themeNames(target), (QStringList { QStringLiteral("Dusk"), QStringLiteral("Dusk") }));
    EXPECT_EQ(target.promptCommands().size(), 1u);
    EXPECT_EQ(target.panels().size(), 1u);
    EXPECT_EQ(target.commands().size(), 1u);
}

TEST(PluginGuards, PanelsAndCommandsTable)
{
    FakeAppContext app;
    const QString untouched = QStringLiteral("untouched");
    struct Case
    {
        const char *name;
        std::function<void(PluginAppContext &)> body; // empty: no function at all
        bool succeeds;
        QString panelFailure;
        QString commandFailure;
    };
    const Case cases[] = {
        { "no function", {}, true, untouched, untouched },
        { "a standard exception", [](PluginAppContext &) { throw std::runtime_error("out of ink"); }, false,
            QStringLiteral("'Quill' threw while building its panel: out of ink"),
            QStringLiteral("'Quill' threw while running: out of ink") },
        { "an integer", [](PluginAppContext &) { throw 3; }, false,
            QStringLiteral("'Quill' threw a foreign exception while building its panel"),
            QStringLiteral("'Quill' threw a foreign exception while running") },
        { "a standard exception without text", [](PluginAppContext &) { throw std::runtime_error(""); }, false,
            QStringLiteral("'Quill' threw a foreign exception while building its panel"),
            QStringLiteral("'Quill' threw a foreign exception while running") },
        { "runs", [](PluginAppContext &context) { (void)context.mainWindow(); }, true, untouched, untouched },
    };
    for (const Case &c : cases) {
        PanelContribution panel { QStringLiteral("quill"), QStringLiteral("Quill"), {} };
        CommandContribution command { QStringLiteral("quill"), QStringLiteral("Quill"), {} };
        if (c.body) {
            panel.factory = [body = c.body](PluginAppContext &context) -> QWidget * {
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
    EXPECT_EQ(app.mainWindowCalls, 2);
}

TEST(PluginGuards, FailureMessageTable)
{
    EXPECT_EQ(pluginFailureMessage(QStringLiteral("running"), QStringLiteral("Count %1"), QStringLiteral("bad %2")),
        QStringLiteral("'Count %1' threw while running: bad %2"));
    EXPECT_EQ(pluginFailureMessage(QStringLiteral("building its panel"), QStringLiteral("Map"), QString()),
        QStringLiteral("'Map' threw a foreign exception while building its panel"));
}

} // namespace
