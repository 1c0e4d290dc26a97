/*
 * Drives a whole main window and checks its start state, dock layout, project switching, modified
 * mark, teardown, selection by name, autosave settings and startup choices. Each test builds its
 * own window, and most then open the sample folder and read the window's models, docks and
 * workspace. Opening a project replaces the workspace under a living window, so anything fetched
 * from the old workspace has to be fetched again after the switch. QSettings is state shared
 * between windows, so the tests that depend on it write their values before they build the window.
 */
#include "desktop/shell/dockcatalogue.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/shell/pendingpanel.h"
#include "desktop/shell/pluginmodule.h"
#include "desktop/shell/recentprojects.h"

#include "app/document/documenttreemodel.h"
#include "app/entity/codextree.h"
#include "app/settings/settings.h"
#include "app/workspace/autosavecontroller.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/foundation/version.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/command.h"
#include "desktop/plugin/desktopplugincontext.h"
#include "desktop/timeline/timelinemodule.h"
#include "desktop/timeline/timelinepanel.h"

#include "support/windowfixture.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTreeView>

#include <DockAreaWidget.h>
#include <DockManager.h>
#include <DockWidget.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace {

using iw::desktop::shell::DockPlace;
using iw::desktop::shell::DockSpec;
using iw::desktop::shell::MainWindow;
using iw::desktop::shell::PendingPanel;

// An undo step that changes nothing, to make the project dirty.
class NoteCommand : public iw::core::undo::Command
{
public:
    // Both directions are empty: pushing, undoing and redoing this step moves the undo stack but
    // leaves the project's content alone, so the modified mark can be tested by itself.
    void redo() override { }
    void undo() override { }
    QString text() const override { return QStringLiteral("Note"); }
};

// Adds nothing to WindowTest; the derived name gives these tests a suite of their own.
class MainWindowTest : public iw::test::WindowTest
{ };

// No path is opened here, so everything checked is what the constructor alone sets up.
TEST_F(MainWindowTest, StartsOnTheBlankProjectWithTheWelcomeDocument)
{
    MainWindow window;
    EXPECT_EQ(window.size(), QSize(1280, 800));
    EXPECT_TRUE(window.windowTitle().contains(iw::core::foundation::applicationVersion()));
    EXPECT_FALSE(window.isWindowModified());
    // Having no save location is what tells the blank project from one opened from a folder. The
    // startup test below uses the same check to show that nothing was opened.
    EXPECT_FALSE(window.workspace().hasSaveLocation());
    EXPECT_TRUE(window.isAnimated());

    // Characters, Locations (with Cities below) and Items.
    EXPECT_EQ(window.codexModel()->rowCount(), 3);
    // rowCount() without a parent counts top-level rows only, 3 here, while the taxonomy counts
    // nested categories as well: 3 + 1 child = 4.
    EXPECT_EQ(window.workspace().project().taxonomy().categoryIds().size(), 4u);
    // The welcome document is the current row and so the current document.
    ASSERT_EQ(window.documentModel()->rowCount(), 1);
    const iw::core::foundation::ContentId welcome
        = window.documentModel()->documentId(window.documentModel()->index(0, 0));
    // The id and the tree's current index are both checked, so the selection and the current
    // document cannot disagree unnoticed.
    EXPECT_EQ(window.currentDocument(), welcome);
    EXPECT_EQ(window.documentsTree()->currentIndex(), window.documentModel()->index(0, 0));

    // Autosave is off until the writer turns it on; its interval is 30 s.
    ASSERT_NE(window.autosaveController(), nullptr);
    EXPECT_FALSE(window.autosaveController()->isActive());
    EXPECT_EQ(window.autosaveController()->interval(), 30000);
    // The blank project offers one audience; the sample must offer more than one.
    EXPECT_EQ(window.audienceCombo()->count(), 1);
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Ready"));
}

// Compares the dock manager with the catalogue in both directions: the equal sizes rule out extra
// docks, and the lookup of each catalogue name rules out missing ones.
TEST_F(MainWindowTest, EveryDockOfTheCatalogueExistsOnceInItsPlaceAndStartState)
{
    MainWindow window;
    const QMap<QString, ads::CDockWidget *> docks = window.dockManager()->dockWidgetsMap();
    EXPECT_EQ(docks.size(), qsizetype(iw::desktop::shell::dockCatalogue().size()));

    // The docks of one place share one area, and places do not share areas.
    std::map<DockPlace, ads::CDockAreaWidget *> areas;
    // Holds the areas themselves, while the map above it holds the first area seen for each place.
    // Both are needed: the map shows that one place keeps to one area, the set that two places do
    // not share one.
    std::set<ads::CDockAreaWidget *> distinct;
    for (const DockSpec &spec : iw::desktop::shell::dockCatalogue()) {
        SCOPED_TRACE(spec.name);
        ads::CDockWidget *dock = docks.value(QString::fromLatin1(spec.name));
        // The lines below dereference the dock, so a missing one has to end the test here instead
        // of only being recorded.
        ASSERT_NE(dock, nullptr);
        EXPECT_EQ(dock, window.dock(QString::fromLatin1(spec.name)));
        EXPECT_EQ(dock->windowTitle(), QString::fromLatin1(spec.name));
        EXPECT_EQ(dock->accessibleName(), QString::fromLatin1(spec.name));
        ASSERT_NE(dock->widget(), nullptr);
        EXPECT_EQ(dock->isClosed(), !spec.startsOpen);
        ads::CDockAreaWidget *area = dock->dockAreaWidget();
        // Docks that start closed are held to this too, since their place is checked in the same
        // way as that of open ones.
        ASSERT_NE(area, nullptr);
        // emplace() does not overwrite. The first dock of a place stores its area and matches
        // itself; each later dock gets the stored entry back, so the next check compares it with
        // the first dock's area.
        const auto [known, added] = areas.emplace(spec.place, area);
        EXPECT_EQ(known->second, area);
        // Only the first dock of a place adds its area. If two of six places shared an area, the
        // second insert would change nothing and the set would end at 5.
        if (added)
            distinct.insert(area);
        // Checked one way only: a dock without the flag may or may not be current.
        if (spec.startsCurrent) {
            EXPECT_EQ(area->currentDockWidget(), dock);
        }
    }
    EXPECT_EQ(distinct.size(), 6u);

    // Each dock is in exactly one group of the Windows menu.
    std::map<QString, QString> groupOf;
    // emplace() reports false when the name is already in the map, so a dock listed twice, in two
    // groups or in one, fails here by name.
    for (const iw::desktop::shell::DockGroup &group : iw::desktop::shell::dockMenuGroups()) {
        for (const QString &name : group.docks)
            EXPECT_TRUE(groupOf.emplace(name, group.title).second) << name.toStdString();
    }
    // operator[] adds an entry with no title for a dock that no group lists, so its title fails to
    // match the catalogue's group. After this loop the map holds every catalogue name, and a
    // larger size below means the menu lists a dock the catalogue does not have.
    for (const DockSpec &spec : iw::desktop::shell::dockCatalogue())
        EXPECT_EQ(groupOf[QString::fromLatin1(spec.name)], QString::fromLatin1(spec.group)) << spec.name;
    EXPECT_EQ(groupOf.size(), iw::desktop::shell::dockCatalogue().size());
}

// The plugin context and the project's address are taken before the switch: the context must stay
// the same object, while the project it returns must change.
TEST_F(MainWindowTest, OpeningTheSampleRetargetsEveryPanelModelAndContext)
{
    MainWindow window;
    const auto *plugins = window.module<iw::desktop::shell::PluginModule>();
    ASSERT_NE(plugins, nullptr);
    iw::desktop::plugin::DesktopPluginContext *context = plugins->pluginContext();
    ASSERT_NE(context, nullptr);
    // Kept only to be compared later. The switch replaces the workspace behind it, so it must not
    // be dereferenced afterwards.
    const iw::core::project::Project *blank = &context->project();

    const QString folder = sampleFolder();
    const auto opened = window.openProjectPath(folder);
    ASSERT_TRUE(opened.ok()) << opened.message().toStdString();

    // Taken after the opening, because a reference from before it would name the replaced
    // workspace.
    iw::app::workspace::Workspace &workspace = window.workspace();
    // canonicalPath() resolves symbolic links and redundant parts, so one folder spelt in two ways
    // still compares equal.
    EXPECT_EQ(QDir(workspace.folderPath()).canonicalPath(), QDir(folder).canonicalPath());
    // The context kept from the start answers with the new project.
    EXPECT_EQ(plugins->pluginContext(), context);
    EXPECT_EQ(&context->project(), &workspace.project());
    EXPECT_NE(&context->project(), blank);
    EXPECT_EQ(&context->workspace(), &workspace);
    EXPECT_EQ(context->mainWindow(), &window);

    // A dock whose panel is still a stand-in follows the workspace too.
    for (const DockSpec &spec : iw::desktop::shell::dockCatalogue()) {
        if (auto *panel = qobject_cast<PendingPanel *>(window.panel(QString::fromLatin1(spec.name)))) {
            EXPECT_EQ(panel->workspace(), &workspace) << spec.name;
        }
    }
    // The timeline dock holds the timeline view, on the opened project.
    auto *timeline = qobject_cast<iw::desktop::timeline::TimelinePanel *>(window.panel(QStringLiteral("Timeline")));
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline, window.module<iw::desktop::timeline::TimelineModule>()->panel());
    EXPECT_EQ(timeline->workspace(), &workspace);
    // Lanes show that the panel was filled from the sample and not merely pointed at the
    // workspace.
    EXPECT_FALSE(timeline->lanes().empty());
    // The trees show the sample's codex and manuscript.
    EXPECT_EQ(
        window.codexModel()->indexForCategory(window.codexModel()->categoryIdAt(window.codexModel()->index(0, 0))),
        window.codexModel()->index(0, 0));
    EXPECT_GT(window.codexModel()->rowCount(), 0);
    EXPECT_GT(window.documentModel()->rowCount(), 0);
    // Each top-level row must name an object of the opened project; a model still holding the
    // blank project's ids would be caught here.
    for (int row = 0; row < window.documentModel()->rowCount(); ++row) {
        const auto id = window.documentModel()->documentId(window.documentModel()->index(row, 0));
        EXPECT_NE(window.workspace().project().object(id), nullptr);
    }
    ASSERT_NE(window.toolRegistry(), nullptr);
    EXPECT_GT(window.audienceCombo()->count(), 1);
    EXPECT_EQ(window.audienceCombo()->itemText(0), QStringLiteral("Everyone (author view)"));
    // Opening a project is not an edit, and it selects no entity by itself.
    EXPECT_FALSE(window.isWindowModified());
    EXPECT_TRUE(window.currentEntity().isNull());
}

TEST_F(MainWindowTest, ModifiedMarkFollowsTheUndoStackOfTheBoundWorkspace)
{
    MainWindow window;
    // The workspace is asked for anew in each line, since opening a project replaces it.
    window.workspace().undoStack().push(std::make_unique<NoteCommand>());
    EXPECT_TRUE(window.isWindowModified());
    // Undoing back to the starting point clears the mark and redoing sets it again, so the mark
    // follows the stack's position and not the number of pushes.
    window.workspace().undoStack().undo();
    EXPECT_FALSE(window.isWindowModified());
    window.workspace().undoStack().redo();
    EXPECT_TRUE(window.isWindowModified());

    // The new workspace starts clean, whatever the old one was.
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
    EXPECT_FALSE(window.isWindowModified());
    // A clean mark after the switch could also come from a single refresh. This push shows that
    // the window listens to the new stack.
    window.workspace().undoStack().push(std::make_unique<NoteCommand>());
    EXPECT_TRUE(window.isWindowModified());
}

TEST_F(MainWindowTest, TeardownAfterASwitchAndAChangeLeavesNothingDangling)
{
    auto window = std::make_unique<MainWindow>();
    ASSERT_TRUE(window->openProjectPath(sampleFolder()).ok());
    // Gives the window a current entity, so that it is torn down with a live selection as well as
    // a changed project.
    ASSERT_TRUE(window->selectObjectForCapture(QStringLiteral("Wren")));
    window->workspace().undoStack().push(std::make_unique<NoteCommand>());
    window->show();
    QCoreApplication::processEvents();
    window.reset();
    // Delivers events still queued after the destruction, where a leftover use of the dead window
    // could show itself.
    QCoreApplication::processEvents();
    // No value is compared; getting this far without a crash is the result.
    SUCCEED();
}

TEST_F(MainWindowTest, TeardownWaitsForAnAutosaveOnItsWorkerAndLeavesItWhole)
{
    const QString folder = sampleFolder();
    // Declared outside the block because it is needed after the window that supplied it is gone.
    iw::core::foundation::ContentId pinned;
    {
        auto window = std::make_unique<MainWindow>();
        ASSERT_TRUE(window->openProjectPath(folder).ok());
        ASSERT_TRUE(window->selectObjectForCapture(QStringLiteral("Wren")));
        pinned = window->currentEntity();
        // A real change is needed here: an empty step would leave nothing on disk to show that the
        // save arrived.
        window->workspace().undoStack().push(
            std::make_unique<iw::core::content::SetPinnedCommand>(&window->workspace().project(), pinned, true));
        // The save's disk work is still on the workspace's worker when the
        // window goes: the controller must be gone before the workspace.
        window->autosaveController()->saveNow();
        window.reset();
    }
    QCoreApplication::processEvents();
    // Opened without a window, so what is checked next comes from the saved folder and not from
    // memory.
    auto reopened = iw::app::workspace::Workspace::open(folder);
    ASSERT_TRUE(reopened.ok()) << reopened.message().toStdString();
    EXPECT_TRUE(reopened.value()->project().isPinned(pinned));
    EXPECT_FALSE(reopened.value()->isModified());
}

TEST_F(MainWindowTest, CaptureSelectionNavigatesToTheFirstMatchByName)
{
    MainWindow window;
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());

    // Lower case on purpose: the sample's name is matched whatever its case, as the upper-case
    // chapter title below is too.
    ASSERT_TRUE(window.selectObjectForCapture(QStringLiteral("wren")));
    ASSERT_FALSE(window.currentEntity().isNull());
    EXPECT_NE(window.workspace().project().object(window.currentEntity()), nullptr);
    EXPECT_TRUE(window.codexModel()
                    ->data(window.codexTree()->currentIndex())
                    .toString()
                    .contains(QStringLiteral("wren"), Qt::CaseInsensitive));

    ASSERT_TRUE(window.selectObjectForCapture(QStringLiteral("CHAPTER ONE")));
    // The cast gives null both for an id that finds no object and for an object of another type,
    // so one assertion covers both.
    const auto *document = dynamic_cast<const iw::core::document::Document *>(
        window.workspace().project().object(window.currentDocument()));
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->title().contains(QStringLiteral("Chapter One"), Qt::CaseInsensitive));

    // A name without a match is reported by the return value.
    EXPECT_FALSE(window.selectObjectForCapture(QStringLiteral("no object is called this")));
}

TEST_F(MainWindowTest, SelectingACategoryClearsTheCurrentEntity)
{
    MainWindow window;
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
    ASSERT_TRUE(window.selectObjectForCapture(QStringLiteral("Wren")));
    const iw::core::foundation::ContentId wren = window.currentEntity();
    ASSERT_FALSE(wren.isNull());
    const auto *entity = dynamic_cast<const iw::core::entity::Entity *>(window.workspace().project().object(wren));
    ASSERT_NE(entity, nullptr);
    // Selecting an entity also makes its own category current, which is the state the category
    // click has to replace.
    EXPECT_EQ(window.currentCategory(), entity->categoryId());

    const QModelIndex category = window.codexModel()->index(0, 0);
    // Makes sure that the first row is a category before it is selected; otherwise the cleared
    // entity would prove nothing.
    ASSERT_FALSE(window.codexModel()->categoryIdAt(category).isNull());
    window.codexTree()->setCurrentIndex(category);
    EXPECT_TRUE(window.currentEntity().isNull());
    EXPECT_EQ(window.currentCategory(), window.codexModel()->categoryIdAt(category));
}

// One case: the stored texts and the controller state they must lead to. An unset optional leaves
// the key out of the settings altogether.
struct AutosaveRow
{
    const char *name;
    std::optional<QString> enabled;
    std::optional<QString> seconds;
    bool active;
    int intervalMs;
};

// An interval is held between 15 and 3600 seconds and turned into milliseconds: 5 becomes 15000
// and 100000 becomes 3600000. A missing interval gives the default 30000, but text that is not a
// number gives the least, 15000. Only the exact text "true" turns autosave on, so "TRUE" and "1"
// leave it off.
TEST_F(MainWindowTest, AutosaveSettingsAreReadByExactTextAndClamped)
{
    const AutosaveRow rows[] = {
        { "absent", std::nullopt, std::nullopt, false, 30000 },
        { "on", QStringLiteral("true"), QStringLiteral("60"), true, 60000 },
        { "below the least", QStringLiteral("true"), QStringLiteral("5"), true, 15000 },
        { "above the most", QStringLiteral("true"), QStringLiteral("100000"), true, 3600000 },
        { "letters", QStringLiteral("true"), QStringLiteral("soon"), true, 15000 },
        { "upper case", QStringLiteral("TRUE"), std::nullopt, false, 30000 },
        { "one", QStringLiteral("1"), std::nullopt, false, 30000 },
    };
    for (const AutosaveRow &row : rows) {
        SCOPED_TRACE(row.name);
        QSettings settings;
        // Without this, a row that leaves a key out would inherit the value of the row before it.
        settings.clear();
        if (row.enabled)
            settings.setValue(QStringLiteral("editor/autosave"), *row.enabled);
        if (row.seconds)
            settings.setValue(QStringLiteral("editor/autosaveIntervalSeconds"), *row.seconds);
        settings.sync();
        MainWindow window;
        EXPECT_EQ(window.autosaveController()->isActive(), row.active);
        EXPECT_EQ(window.autosaveController()->interval(), row.intervalMs);
        // A new workspace gets a controller of its own with the same rule.
        ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
        EXPECT_EQ(window.autosaveController()->isActive(), row.active);
        EXPECT_EQ(window.autosaveController()->interval(), row.intervalMs);
    }
}

// The blocks run in order over the same settings, and each window is gone before the next block
// starts. What one block stores therefore still holds in the later ones.
TEST_F(MainWindowTest, StartupOpensThePathOrReopensTheLastOrTheSampleOnTheFirstRun)
{
    const QString folder = sampleFolder();
    {
        MainWindow window;
        EXPECT_TRUE(window.openStartupProject(folder));
        EXPECT_EQ(QDir(window.workspace().folderPath()).canonicalPath(), QDir(folder).canonicalPath());
    }
    {
        MainWindow window;
        QString warning;
        // Has to be set up before the call that opens the message, because a modal dialog blocks
        // until it is closed.
        dismissNextModal(&warning);
        const QString missing = QDir(folder).filePath(QStringLiteral("no such project"));
        EXPECT_FALSE(window.openStartupProject(missing));
        EXPECT_EQ(warning, QStringLiteral("The project could not be found: %1").arg(QDir::toNativeSeparators(missing)));
        // A failed opening leaves the window on its blank project.
        EXPECT_FALSE(window.workspace().hasSaveLocation());
    }
    {
        // The recent list is one text with a project on each line, and the first line is the one
        // reopened. The second entry shows that the rest is ignored.
        QSettings().setValue(QStringLiteral("recentProjects"), QString(folder + QStringLiteral("\n/elsewhere")));
        MainWindow window;
        window.recentProjects().reopenLast();
        // The folder is read only after the load has been waited for.
        EXPECT_TRUE(window.waitForProjectLoad());
        EXPECT_EQ(QDir(window.workspace().folderPath()).canonicalPath(), QDir(folder).canonicalPath());
    }
    {
        // The recent list from the block above still names the sample, so this switch is what must
        // keep the blank project in place.
        QSettings().setValue(QStringLiteral("General/reopenLast"), QStringLiteral("false"));
        MainWindow window;
        window.recentProjects().reopenLast();
        EXPECT_FALSE(window.workspace().hasSaveLocation());
    }
    {
        // The first run shows the welcome over the blank project, dismissed
        // here; later runs do not show it.
        MainWindow window;
        QString shown;
        dismissNextModal(&shown);
        window.showWelcomeOnFirstRun();
        EXPECT_FALSE(window.workspace().hasSaveLocation());
        EXPECT_TRUE(QSettings().value(QStringLiteral("onboarding/welcomed")).toBool());
        // No dismissal is prepared for this window, so a second welcome would have nothing to
        // close it.
        MainWindow again;
        again.showWelcomeOnFirstRun();
        EXPECT_FALSE(again.workspace().hasSaveLocation());
    }
}

// The self test is run on the blank project and again after the switch, and must return more than
// 0 both times.
TEST_F(MainWindowTest, SelfTestPassesOnTheBuiltWindow)
{
    MainWindow window;
    EXPECT_GT(window.selfTest().run(), 0);
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
    EXPECT_GT(window.selfTest().run(), 0);
}

} // namespace
