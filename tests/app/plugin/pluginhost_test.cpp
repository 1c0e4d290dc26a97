/*
 * Checks that a failing plug-in reports its failure and leaves nothing behind in the registry.
 * Three layers are tried in turn: PluginHost::loadFrom() on real library files in a folder,
 * registerPlugin() on plug-ins scripted in memory, and guardPluginCall() with
 * pluginFailureMessage() on plain functions and texts. A failure travels as text, in a
 * PluginRecord for the host and as an optional string from registerPlugin() and guardPluginCall(),
 * where an empty optional means success. The contributions are read back from a
 * ContributionRegistry.
 */
#include "app/plugin/contributionregistry.h"
#include "app/plugin/pluginhost.h"

#include "support/pluginfolder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPluginLoader>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace {

using namespace iw::app::plugin;
using iw::test::pluginFixturePath;
using iw::test::PluginFolder;

QStringList themeNames(const ContributionRegistry &registry)
{
    QStringList names;
    for (const iw::app::settings::Theme &theme : registry.themes())
        names.append(theme.name);
    return names;
}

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
    // The text for a broken library depends on the platform, so it is taken from QPluginLoader
    // itself. errorString() has something to report after an attempt to read the file, which is
    // what metaData() is called for.
    QPluginLoader brokenLoader(pathOf("h-broken"));
    (void)brokenLoader.metaData();
    const QString brokenError = brokenLoader.errorString();
    // The letter prefixes give the file-name order in which the records are expected. A throw
    // while registering or starting refuses the plug-in; a throw while reporting its identity
    // merely costs the identity, so "e-throwsinfo" counts as loaded under a placeholder name.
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
    // Were both texts empty, the comparison in the loop would pass for "h-broken" without proving
    // anything.
    EXPECT_FALSE(brokenError.isEmpty());
    EXPECT_EQ(host.records()[0].info,
        (PluginInfo { QStringLiteral("org.example.contributing"), QStringLiteral("Fennowick"), QStringLiteral("1.0"),
            QStringLiteral("Example Author"), QStringLiteral("Contributes one of each kind") }));
    EXPECT_EQ(host.records()[4].info.id, QString());
    EXPECT_EQ(host.records()[4].info.version, QString());

    // Only the registered plug-ins, in file-name order; nothing of those that
    // threw halfway or were refused. A registry without windows takes the
    // contributing plug-in's theme and prompt command, and the plug-in leaves
    // out its panel and commands rather than failing.
    EXPECT_EQ(themeNames(registry), (QStringList { QStringLiteral("Fennowick"), QStringLiteral("throwsinfo") }));
    ASSERT_EQ(registry.promptCommands().size(), 1u);
    EXPECT_EQ(registry.promptCommands()[0],
        (iw::app::ai::PromptCommand { QStringLiteral("Summarise"), QStringLiteral("Summarise the scene.") }));

    // Registered libraries stay loaded; refused ones are unloaded, and the one
    // built for another interface never ran at all.
    EXPECT_TRUE(QPluginLoader(pathOf("a-contributing")).isLoaded());
    EXPECT_TRUE(QPluginLoader(pathOf("e-throwsinfo")).isLoaded());
    for (const char *refused : { "b-oldapi", "c-throwsstd", "d-throwsint", "f-foreign", "g-throwsctor" })
        EXPECT_FALSE(QPluginLoader(pathOf(refused)).isLoaded()) << refused;
    // The process environment outlives an unloaded library, so a plug-in's mark can still be read
    // here after its library is gone.
    const QByteArray started = qgetenv("IW_TEST_PLUGINS_STARTED");
    EXPECT_TRUE(started.contains("contributing")) << started.toStdString();
    EXPECT_FALSE(started.contains("foreign")) << started.toStdString();
}

TEST_F(PluginFolder, LoadingAgainAppendsAndAMissingFolderDoesNothing)
{
    PluginHost host;
    ContributionRegistry registry;
    host.loadFrom(QDir(folder).filePath(QStringLiteral("missing")), registry);
    EXPECT_TRUE(host.records().empty());

    const QString second = QDir(m_dir.path()).filePath(QStringLiteral("more"));
    ASSERT_TRUE(QDir().mkpath(second));
    // The same library under another name in a second folder: its path differs, so it is expected
    // to load as a further plug-in.
    ASSERT_TRUE(QFile::copy(pluginFixturePath("contributing"),
        QDir(second).filePath(QStringLiteral("z-again") + QStringLiteral(IW_TEST_PLUGIN_SUFFIX))));
    host.loadFrom(folder, registry);
    host.loadFrom(second, registry);

    // Eight records from the first folder plus one. "Fennowick" appears twice, since neither the
    // host nor the registry drops a repeated theme.
    ASSERT_EQ(host.records().size(), 9u);
    EXPECT_TRUE(host.records().back().loaded);
    EXPECT_EQ(themeNames(registry),
        (QStringList { QStringLiteral("Fennowick"), QStringLiteral("throwsinfo"), QStringLiteral("Fennowick") }));
}

// In-code plug-ins for what a library need not show.
class ScriptedPlugin : public Plugin
{
public:
    // Version 2 is the one the app accepts. Both hooks are function objects so that a case can
    // replace them with ones that throw.
    std::function<int()> version = [] { return 2; };
    std::function<void(PluginContext &)> contribute = [](PluginContext &) {};

    int apiVersion() const override { return version(); }
    PluginInfo info() const override { return {}; }
    void registerContributions(PluginContext &context) override { contribute(context); }
};

iw::app::settings::Theme greyTheme(const char *name)
{
    // Nine equal colours fill the theme; the tests compare themes by name alone.
    const QString grey = QStringLiteral("#808080");
    return { QString::fromLatin1(name), false, grey, grey, grey, grey, grey, grey, grey, grey, grey };
}

TEST(PluginRegistration, FailuresAddNothingTable)
{
    struct Case
    {
        const char *name;
        std::function<void(ScriptedPlugin &)> setUp;
        // Empty for success. An optional keeps that apart from a failure whose text happens to be
        // empty.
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
                // The bytes e2 98 85 are U+2605 in UTF-8, so the exception text has to be decoded
                // as UTF-8; read as Latin-1 it would turn into three characters.
                p.contribute = [](PluginContext &) { throw std::runtime_error("Stern \xe2\x98\x85 fehlt"); };
            },
            QStringLiteral("the plugin threw while registering: Stern \u2605 fehlt") },
    };
    for (const Case &c : cases) {
        ScriptedPlugin plugin;
        c.setUp(plugin);
        // A copy taken before the member is replaced. Calling plugin.contribute from inside the
        // new function would make it call itself without end.
        const auto failing = plugin.contribute;
        plugin.contribute = [failing](PluginContext &context) {
            // Both contributions are made before the failure, so a plug-in that throws here has
            // something to take back. In the successful row the same two have to arrive.
            context.registerTheme(greyTheme("Halfway"));
            context.registerPromptCommand({ QStringLiteral("Halfway"), QStringLiteral("Stop halfway.") });
            failing(context);
        };
        ContributionRegistry registry;
        // Stands for what was registered before this plug-in; it has to survive a failure
        // untouched.
        registry.registerTheme(greyTheme("Earlier"));
        EXPECT_EQ(registerPlugin(plugin, registry), c.failure) << c.name;
        const QStringList expectedThemes = c.failure
            ? QStringList { QStringLiteral("Earlier") }
            : QStringList { QStringLiteral("Earlier"), QStringLiteral("Halfway") };
        EXPECT_EQ(themeNames(registry), expectedThemes) << c.name;
        EXPECT_EQ(registry.promptCommands().size(), c.failure ? 0u : 1u) << c.name;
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
    // Appends without comparing: two themes called "Dusk" remain, and the prompt command joins an
    // empty list.
    target.merge(other);
    EXPECT_EQ(themeNames(target), (QStringList { QStringLiteral("Dusk"), QStringLiteral("Dusk") }));
    EXPECT_EQ(target.promptCommands().size(), 1u);
}

TEST(PluginGuards, GuardedCallTable)
{
    struct Case
    {
        const char *name;
        std::function<void()> body;
        std::optional<QString> failure;
    };
    // An exception without text is reported like a foreign one, as there is nothing to put after
    // the colon.
    const Case cases[] = {
        { "returns", [] {}, std::nullopt },
        { "a standard exception", [] { throw std::runtime_error("out of ink"); },
            QStringLiteral("'Quill' threw while running: out of ink") },
        { "an integer", [] { throw 3; }, QStringLiteral("'Quill' threw a foreign exception while running") },
        { "a standard exception without text", [] { throw std::runtime_error(""); },
            QStringLiteral("'Quill' threw a foreign exception while running") },
        { "UTF-8 exception text", [] { throw std::runtime_error("Tinte \xe2\x98\x85 leer"); },
            QStringLiteral("'Quill' threw while running: Tinte \u2605 leer") },
    };
    for (const Case &c : cases) {
        int calls = 0;
        const std::optional<QString> failure = guardPluginCall(QStringLiteral("running"), QStringLiteral("Quill"), [&] {
            // Counts the runs: the body is to be called exactly once, whether it returns or
            // throws.
            ++calls;
            c.body();
        });
        EXPECT_EQ(failure, c.failure) << c.name;
        EXPECT_EQ(calls, 1) << c.name;
    }
}

TEST(PluginGuards, FailureMessageTable)
{
    // Placeholders inside the name and the text must survive as they are. Filling in one value at
    // a time could take the %1 in the name for a free slot and put a later value there.
    EXPECT_EQ(pluginFailureMessage(QStringLiteral("running"), QStringLiteral("Count %1"), QStringLiteral("bad %2")),
        QStringLiteral("'Count %1' threw while running: bad %2"));
    // An empty text selects the foreign wording, the same that the textless exceptions above are
    // expected to give.
    EXPECT_EQ(pluginFailureMessage(QStringLiteral("building its panel"), QStringLiteral("Map"), QString()),
        QStringLiteral("'Map' threw a foreign exception while building its panel"));
}

} // namespace
