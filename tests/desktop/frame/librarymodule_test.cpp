/*
 * Checks that declaring a feature keeps its shared library out of the process until something
 * needs it, and that a failed load is reported. Each test gives LibraryModule a recording window
 * context and a set of declarations, then calls the entries that contribute() hands back. In the
 * first test building the panel loads the library, and later calls must reach the loaded module,
 * whose answers arrive as status messages in the context. In the second the same entries must
 * answer with the load error instead. The loader's own list of mapped objects serves as a second
 * witness beside isLoaded().
 */
#include "desktop/frame/librarymodule.h"

#include "desktop/frame/navigationservice.h"
#include "desktop/frame/windowcommands.h"
#include "desktop/theme/emptystatewidget.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <link.h>

#include <memory>

namespace {

using iw::core::content::ObjectKind;
using iw::core::foundation::ContentId;
using iw::desktop::frame::DockPlace;
using iw::desktop::frame::kindBit;
using iw::desktop::frame::LibraryModule;
using iw::desktop::frame::ModuleContext;
using iw::desktop::frame::ModuleContributions;
using iw::desktop::frame::NavigationService;
using iw::desktop::frame::WindowCommands;

// A window that only keeps what its modules put on the status bar.
class StatusRecordingContext final : public ModuleContext
{
public:
    // The workspace, settings and dialog parent are null, so whatever the module runs here has to
    // do without them.
    iw::app::workspace::Workspace *workspace() const override { return nullptr; }
    iw::app::settings::Settings *settings() const override { return nullptr; }
    QWidget *dialogParent() const override { return nullptr; }
    WindowCommands &commands() override { return m_commands; }
    NavigationService &navigation() override { return m_navigation; }
    void raiseDock(const QString &) override { }
    // The duration is dropped and the order of arrival kept, so a test can compare the whole list.
    void showStatus(const QString &message, int) override { statuses.append(message); }
    void bindWhenShown(const QString &, iw::app::workspace::Workspace *,
        const std::function<void(iw::app::workspace::Workspace *)> &) override
    { }
    void secureUnsavedWork() override { }

    QStringList statuses;

private:
    WindowCommands m_commands;
    NavigationService m_navigation;
};

// What the fixture library offers, as a window would declare it.
ModuleContributions fixtureDeclarations()
{
    ModuleContributions declared;
    // The callbacks in all four declarations are left empty; the ones the tests call are put in by
    // contribute(). The following and navigation entries carry the dock's name, "Fixture".
    declared.docks = { { "Fixture", "&Data", QStringLiteral("Fixture"), QStringLiteral("Data"), DockPlace::bottom,
        false, false, false, {} } };
    declared.commands = { { QStringLiteral("fixture.say"), {}, {} } };
    declared.following = { { "Fixture", kindBit(ObjectKind::chart), false, false, {} } };
    declared.navigation = { { ObjectKind::chart, "Fixture", {} } };
    return declared;
}

// Asks the dynamic loader which objects are in the process, so the answer does not rest on what
// the module says of itself. Only file names are compared, so a library of the same name in
// another directory counts too.
bool isMapped(const QString &path)
{
    struct Search
    {
        QString name;
        bool found = false;
    } search { QFileInfo(path).fileName() };
    // The loader takes a plain function pointer, so the lambda captures nothing and gets the
    // search through its data argument.
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *wanted = static_cast<Search *>(data);
            if (QFileInfo(QFile::decodeName(info->dlpi_name)).fileName() == wanted->name)
                wanted->found = true;
            return 0;
        },
        &search);
    return search.found;
}

// Declaring the feature costs nothing: the library loads when its panel is
// built, a command runs or an object is shown, and every declared entry
// then reaches the loaded module's own.
TEST(LibraryModule, LoadsItsLibraryWhenAPanelIsFirstBuiltAndHandsEveryCallOn)
{
    const QString library = QStringLiteral(IW_TEST_FEATURE_FIXTURE);
    // If something had mapped the library already, the checks for a late load below would prove
    // nothing.
    ASSERT_FALSE(isMapped(library));
    StatusRecordingContext context;
    LibraryModule module(context, library, "iw_create_fixture_module", fixtureDeclarations());
    ModuleContributions into;
    module.contribute(into);
    ASSERT_EQ(into.docks.size(), 1u);
    ASSERT_EQ(into.commands.size(), 1u);
    ASSERT_EQ(into.following.size(), 1u);
    ASSERT_EQ(into.navigation.size(), 1u);
    EXPECT_STREQ(into.docks[0].name, "Fixture");
    EXPECT_TRUE(into.docks[0].buildsAfterFirstPaint);
    EXPECT_EQ(into.commands[0].id, QStringLiteral("fixture.say"));

    // Catching up a panel that was never built needs no library.
    into.following[0].refresh();
    EXPECT_FALSE(module.isLoaded());
    EXPECT_FALSE(isMapped(library));
    EXPECT_TRUE(context.statuses.isEmpty());

    // The panel is declared after the module and is therefore destroyed before it.
    const std::unique_ptr<QWidget> panel(into.docks[0].create());
    EXPECT_TRUE(module.isLoaded());
    EXPECT_TRUE(isMapped(library));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->objectName(), QStringLiteral("fixturePanel"));

    into.commands[0].run();
    into.following[0].refresh();
    into.navigation[0].select(ContentId::create());
    // Three calls give three messages in call order. The refresh made before the panel existed
    // left none.
    EXPECT_EQ(context.statuses,
        QStringList({ QStringLiteral("command ran"), QStringLiteral("refreshed"), QStringLiteral("selected") }));
    EXPECT_TRUE(module.selfTest());
}

// A library that is missing or is not a feature library: the dock says so,
// a command says so on the status bar, the self-test fails, and nothing
// crashes.
TEST(LibraryModule, ALibraryThatCannotBeLoadedIsReportedInTheDockAndTheStatusBar)
{
    struct Row
    {
        const char *name;
        QString library;
    };
    const Row rows[] = {
        { "no such library", QStringLiteral("/nonexistent/iw_feature_gone") },
        // A real library without the factory.
        { "a library without the factory",
            QStringLiteral(IW_TEST_PLUGIN_FIXTURE_DIR "/contributing" IW_TEST_PLUGIN_SUFFIX) },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        StatusRecordingContext context;
        LibraryModule module(context, row.library, "iw_create_fixture_module", fixtureDeclarations());
        ModuleContributions into;
        module.contribute(into);

        // A failed load still yields a widget, so the dock has something to show.
        const std::unique_ptr<QWidget> panel(into.docks[0].create());
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->objectName(), QStringLiteral("featureLibraryError"));
        const auto *message = qobject_cast<iw::desktop::theme::EmptyStateWidget *>(panel.get());
        ASSERT_TRUE(message);
        EXPECT_FALSE(module.loadError().isEmpty());
        EXPECT_TRUE(message->message().contains(module.loadError())) << message->message().toStdString();

        into.commands[0].run();
        into.navigation[0].select(ContentId::create());
        // Two calls were made but one message is expected, so the count also guards against
        // repeats.
        ASSERT_EQ(context.statuses.size(), 1);
        EXPECT_TRUE(context.statuses[0].contains(module.loadError())) << context.statuses[0].toStdString();
        EXPECT_FALSE(module.isLoaded());
        EXPECT_FALSE(module.selfTest());
    }
}

} // namespace
