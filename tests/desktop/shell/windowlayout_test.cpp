/*
 * Checks how the main window arranges its docks and carries the arrangement from one start to the
 * next. A restart is played by destroying one MainWindow and building another over the same
 * QSettings, so the second knows of the first only what was stored. Tests that need a settled
 * window go through showAndWait(), since perspectives are made only after the first paint; those
 * about the first frame call show() alone. Dialogs block the action that opens them, so their
 * answers are prepared beforehand. The last tests fill a plug-in folder and check where plug-in
 * panels are docked and listed.
 */
#include "desktop/ai/aimodule.h"
#include "desktop/analytics/analyticsmodule.h"
#include "desktop/chart/chartspanel.h"
#include "desktop/codex/codexmodule.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/findreplacebar.h"
#include "desktop/manuscript/manuscriptmodule.h"
#include "desktop/map/mapmodule.h"
#include "desktop/media/mediamodule.h"
#include "desktop/planning/planningmodule.h"
#include "desktop/research/researchmodule.h"
#include "desktop/shell/dockcatalogue.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/theme/firstpaint.h"
#include "desktop/timeline/timelinemodule.h"

#include "support/modalanswers.h"
#include "support/pluginfolder.h"
#include "support/windoweditor.h"
#include "support/windowfixture.h"

#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtTest/QTest>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>

#include <DockAreaWidget.h>
#include <DockContainerWidget.h>
#include <DockManager.h>
#include <DockWidget.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using iw::desktop::shell::MainWindow;

class WindowLayoutTest : public iw::test::WindowTest
{
protected:
    void TearDown() override { iw::test::stopModalAnswers(); }

    // Separators come out as "-", so a single comparison covers the entries, their order and the
    // line between the groups.
    static QStringList entryTexts(const QMenu *menu)
    {
        QStringList texts;
        for (const QAction *action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }
    // The text must match exactly, with its ampersand and ellipsis. The result is null when there
    // is no such entry, so callers that use it at once rely on the entry being there.
    static QAction *entry(const QMenu *menu, const QString &text)
    {
        for (QAction *action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }
    static QMenu *windowsMenu(const MainWindow &window)
    {
        for (QAction *action : window.menuBar()->actions()) {
            if (action->text() == QStringLiteral("&Windows"))
                return action->menu();
        }
        return nullptr;
    }
    // Which docks are open, by object name.
    static std::map<QString, bool> openDocks(const MainWindow &window)
    {
        // A dock that is a tab behind another counts as open here; only a closed one gives false.
        std::map<QString, bool> open;
        for (const ads::CDockWidget *dock : window.dockManager()->dockWidgetsMap())
            open[dock->objectName()] = !dock->isClosed();
        return open;
    }
    // Shown and painted, with what the window keeps for after its first
    // paint done (that work is queued in turn before this wait's own).
    static void showAndWait(MainWindow &window)
    {
        bool settled = false;
        // Registered before show(), so the first paint can't pass before anyone waits for it.
        iw::desktop::theme::runAfterFirstPaint(window, [&settled] { settled = true; });
        window.show();
        // An ASSERT can stand only in a function that returns void, and it leaves just this
        // helper: the test is marked as failed but goes on after the call.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(QTest::qWaitFor([&settled] { return settled; }, 5000));
    }
    // Types the name into the next text question and accepts it.
    static void answerName(const QString &name)
    {
        // Has to be called before the action that opens the dialog, because that action doesn't
        // return until the dialog is closed. The name is captured by value, since the handler runs
        // after this function has returned.
        iw::test::whenModalOpens<QInputDialog>([name](QInputDialog *dialog) {
            dialog->setTextValue(name);
            dialog->accept();
        });
    }
};

TEST_F(WindowLayoutTest, SplitterRatiosGiveTheRemainderToTheLastPart)
{
    struct Row
    {
        const char *name;
        int width;
        QList<int> ratios;
        QList<int> expected;
    };
    // Each part but the last gets its share rounded down, and the last takes what is left. For
    // 1001 pixels and 16:64:20 that is 160 (from 160.16), 640 (from 640.64) and 1001 - 160 - 640 =
    // 201. An empty expected list means that the sizes must not change.
    const Row rows[] = {
        { "columns over 1001 pixels", 1001, { 16, 64, 20 }, { 160, 640, 201 } },
        { "columns over 1000 pixels", 1000, { 16, 64, 20 }, { 160, 640, 200 } },
        { "thirds", 100, { 1, 1, 1 }, { 33, 33, 34 } },
        // Left as they were:
        { "fewer ratios than parts", 1001, { 36, 64 }, {} },
        { "ratios summing to zero", 1001, { 0, 0, 0 }, {} },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QSplitter splitter(Qt::Horizontal);
        // Handles take their width from the parts. With none, the three sizes add up to the full
        // width of the row.
        splitter.setHandleWidth(0);
        for (int part = 0; part < 3; ++part) {
            auto *child = new QWidget;
            // A minimum width would keep a narrow part from getting its exact share.
            child->setMinimumWidth(0);
            splitter.addWidget(child);
        }
        splitter.resize(row.width, 50);
        splitter.show();
        // The splitter shares out its width when it is laid out, so the sizes are read only once
        // it is on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&splitter));
        const QList<int> before = splitter.sizes();
        MainWindow::applySplitterRatios(&splitter, row.ratios);
        EXPECT_EQ(splitter.sizes(), row.expected.isEmpty() ? before : row.expected);
    }
    // A null splitter is allowed and ignored; the call only has to return.
    MainWindow::applySplitterRatios(nullptr, { 1, 2 });
}

TEST_F(WindowLayoutTest, FirstStartMakesTheBuiltInPerspectivesAndOffersNothing)
{
    MainWindow window;
    showAndWait(window);
    QMenu *menu = window.perspectivesMenu();
    ASSERT_NE(menu, nullptr);
    // The perspectives are listed by name in alphabetical order, then a separator, then the two
    // fixed entries.
    EXPECT_EQ(entryTexts(menu),
        (QStringList { QStringLiteral("Editing"), QStringLiteral("Planning"), QStringLiteral("Writing"),
            QStringLiteral("-"), QStringLiteral("&Save Current Layout As…"), QStringLiteral("&Delete Perspective…") }));
    EXPECT_EQ(
        entry(menu, QStringLiteral("Writing"))->toolTip(), QStringLiteral("Switch to the \"Writing\" dock layout"));
    EXPECT_TRUE(entry(menu, QStringLiteral("&Delete Perspective…"))->isEnabled());
    // A first start sets the key without asking anything. A saved layout without this key makes a
    // later start ask about the new layout, as the test of the missing key shows.
    EXPECT_EQ(QSettings().value(QStringLiteral("window/newLayoutOffered")).toString(), QStringLiteral("true"));
    // Making them left the default arrangement as it was.
    const std::map<QString, bool> open = openDocks(window);
    // The catalogue's startsOpen is the measure of the default arrangement. at() throws for a name
    // the window has no dock for, so a missing dock fails here too.
    for (const iw::desktop::shell::DockSpec &spec : iw::desktop::shell::dockCatalogue())
        EXPECT_EQ(open.at(QString::fromLatin1(spec.name)), spec.startsOpen) << spec.name;

    // Each built-in perspective shows its docks and no other.
    const std::pair<const char *, QStringList> perspectives[] = {
        { "Writing",
            { QStringLiteral("Editor"), QStringLiteral("Codex"), QStringLiteral("Documents"),
                QStringLiteral("Inspector"), QStringLiteral("Document Info") } },
        { "Planning",
            { QStringLiteral("Editor"), QStringLiteral("Corkboard"), QStringLiteral("Outline"), QStringLiteral("Board"),
                QStringLiteral("Submissions"), QStringLiteral("Agenda"), QStringLiteral("Timeline"),
                QStringLiteral("Maps"), QStringLiteral("Goals"), QStringLiteral("Sprint") } },
        { "Editing",
            { QStringLiteral("Editor"), QStringLiteral("Style"), QStringLiteral("Conflicts"),
                QStringLiteral("Statistics"), QStringLiteral("Pacing"), QStringLiteral("POV Balance"),
                QStringLiteral("Tension"), QStringLiteral("Comments") } },
    };
    for (const auto &[name, shown] : perspectives) {
        SCOPED_TRACE(name);
        // Each perspective is opened from the one before it, so it must also close what that one
        // had open: Corkboard from Planning has to be gone in Editing.
        entry(menu, QString::fromLatin1(name))->trigger();
        for (const auto &[dock, isOpen] : openDocks(window))
            EXPECT_EQ(isOpen, shown.contains(dock)) << dock.toStdString();
    }
    // Reset Layout brings back the first arrangement.
    window.commandAction(QStringLiteral("view.resetLayout"))->trigger();
    // The layout is reset out of Editing, yet the result must equal the map taken before any
    // perspective was opened.
    EXPECT_EQ(openDocks(window), open);
}

// The first frame of a first start shows no perspective: they are made, and
// written for the next start, once the window is on screen; a start that
// finds them stored lists them from its first frame.
TEST_F(WindowLayoutTest, FirstStartMakesTheBuiltInPerspectivesAfterTheFirstPaint)
{
    // In alphabetical order, because the stored names are sorted before they are compared with it.
    const QStringList builtIn { QStringLiteral("Editing"), QStringLiteral("Planning"), QStringLiteral("Writing") };
    // Reads the settings directly and not through the dock manager, so the names prove to be
    // written and not just held in memory.
    const auto storedNames = [] {
        QSettings settings;
        QStringList names;
        const int count = settings.beginReadArray(QStringLiteral("Perspectives"));
        for (int index = 0; index < count; ++index) {
            settings.setArrayIndex(index);
            names << settings.value(QStringLiteral("Name")).toString();
        }
        settings.endArray();
        names.sort();
        return names;
    };
    {
        MainWindow window;
        bool painted = false;
        iw::desktop::theme::runAfterFirstPaint(window, [&painted] { painted = true; });
        window.show();
        // The test hasn't run the event loop since show(), so the checks below see the window as
        // it is before its first paint has been followed up.
        ASSERT_FALSE(painted);
        EXPECT_TRUE(window.dockManager()->perspectiveNames().isEmpty());
        EXPECT_TRUE(storedNames().isEmpty());
        // Without a perspective the separator is missing too, which leaves the two fixed entries
        // alone.
        EXPECT_EQ(entryTexts(window.perspectivesMenu()),
            (QStringList { QStringLiteral("&Save Current Layout As…"), QStringLiteral("&Delete Perspective…") }));

        ASSERT_TRUE(QTest::qWaitFor([&painted] { return painted; }, 5000));
        EXPECT_EQ(window.dockManager()->perspectiveNames(), builtIn);
        EXPECT_EQ(storedNames(), builtIn);
        EXPECT_EQ(entryTexts(window.perspectivesMenu()).mid(0, 3), builtIn);
    }
    // The first window is gone by now. This one isn't waited for: the names must already be in its
    // menu right after show().
    MainWindow again;
    again.show();
    EXPECT_EQ(entryTexts(again.perspectivesMenu()).mid(0, 3), builtIn);
}

// Making the built-in perspectives on a first start shows no dock that the
// first layout keeps out of sight (closed, or a tab behind another), so no
// panel is built for them; they are stored for the next start all the same.
TEST_F(WindowLayoutTest, FirstStartMakesThePerspectivesWithoutShowingDocksOutOfSight)
{
    // Counts Show events by the object name of the dock that gets them. It passes each event on to
    // the base class, so watching doesn't change what the docks do.
    class ShowCounter : public QObject
    {
    public:
        std::map<QString, int> shows;

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show)
                ++shows[watched->objectName()];
            return QObject::eventFilter(watched, event);
        }
    };
    MainWindow window;
    ShowCounter counter;
    // Installed before the window is shown, so no Show event can be missed. The counter is
    // destroyed before the window, and Qt drops a destroyed filter by itself.
    for (ads::CDockWidget *dock : window.dockManager()->dockWidgetsMap())
        dock->installEventFilter(&counter);
    showAndWait(window);
    QStringList outOfSight;
    for (const ads::CDockWidget *dock : window.dockManager()->dockWidgetsMap()) {
        // isVisible() and not isClosed(), because a dock behind another tab is open and yet out of
        // sight.
        if (!dock->isVisible())
            outOfSight << dock->objectName();
    }
    // Keeps the loop below from passing on an empty list, since Corkboard is known to start out of
    // sight.
    ASSERT_TRUE(outOfSight.contains(QStringLiteral("Corkboard")));
    // A name that was never counted is added by the map with 0, so a dock without a Show event
    // compares as it should.
    for (const QString &name : outOfSight)
        EXPECT_EQ(counter.shows[name], 0) << name.toStdString();

    QSettings settings;
    QStringList stored;
    const int count = settings.beginReadArray(QStringLiteral("Perspectives"));
    for (int index = 0; index < count; ++index) {
        settings.setArrayIndex(index);
        stored << settings.value(QStringLiteral("Name")).toString();
        // A name alone would restore nothing; each perspective needs its stored state as well.
        EXPECT_FALSE(settings.value(QStringLiteral("State")).toByteArray().isEmpty());
    }
    settings.endArray();
    stored.sort();
    EXPECT_EQ(stored, window.dockManager()->perspectiveNames());

    // Opened, each gives its open docks room on the screen.
    for (const QString &name : stored) {
        SCOPED_TRACE(name.toStdString());
        window.dockManager()->openPerspective(name);
        // Pending layout work has to be done before the widths and heights are read.
        QCoreApplication::processEvents();
        for (const ads::CDockWidget *dock : window.dockManager()->dockWidgetsMap()) {
            if (dock->isClosed())
                continue;
            // The area is measured and not the dock, because an open dock behind another tab isn't
            // visible itself while the area it shares is.
            const ads::CDockAreaWidget *area = dock->dockAreaWidget();
            ASSERT_NE(area, nullptr) << dock->objectName().toStdString();
            EXPECT_TRUE(area->isVisible()) << dock->objectName().toStdString();
            EXPECT_GT(area->width(), 0) << dock->objectName().toStdString();
            EXPECT_GT(area->height(), 0) << dock->objectName().toStdString();
        }
    }
}

// A saved layout and a stored perspective name their docks by object name:
// the names the modules and the window declare are the ones written before,
// and each names a dock of the window.
TEST_F(WindowLayoutTest, EveryDockKeepsTheObjectNameSavedLayoutsKnowItBy)
{
    namespace d = iw::desktop;
    // The literals repeat the constants on purpose. A test that used only the constants would
    // still pass after a renaming, while the layouts already stored would no longer find their
    // dock.
    const std::pair<const char *, const char *> names[] = {
        { d::shell::codexDockName, "Codex" },
        { d::shell::documentsDockName, "Documents" },
        { d::shell::editorDockName, "Editor" },
        { d::shell::markdownPreviewDockName, "Markdown Preview" },
        { d::shell::documentInfoDockName, "Document Info" },
        { d::shell::outlineDockName, "Outline" },
        { d::shell::footnotesDockName, "Footnotes" },
        { d::shell::styleDockName, "Style" },
        { d::ai::aiChatDockName, "AI Chat" },
        { d::codex::inspectorDockName, "Inspector" },
        { d::codex::pinnedDockName, "Pinned" },
        { d::codex::relationshipsDockName, "Relationships" },
        { d::timeline::kTimelineDock, "Timeline" },
        { d::timeline::kConflictsDock, "Conflicts" },
        { d::manuscript::corkboardDockName, "Corkboard" },
        { d::manuscript::plotThreadsDockName, "Plot Threads" },
        { d::manuscript::beatSheetDockName, "Beat Sheet" },
        { d::manuscript::screenplayDockName, "Screenplay" },
        { d::planning::tasksDockName, "Tasks" },
        { d::planning::boardDockName, "Board" },
        { d::planning::agendaDockName, "Agenda" },
        { d::planning::submissionsDockName, "Submissions" },
        { d::planning::goalsDockName, "Goals" },
        { d::planning::sprintDockName, "Sprint" },
        { d::research::sourcesDockName, "Sources" },
        { d::research::commentsDockName, "Comments" },
        { d::media::galleryDockName, "Gallery" },
        { d::media::mediaDockName, "Media" },
        { d::media::pdfDockName, "PDF" },
        { d::map::mapsDockName, "Maps" },
        { d::analytics::statisticsDockName, "Statistics" },
        { d::analytics::pacingDockName, "Pacing" },
        { d::analytics::pointOfViewDockName, "POV Balance" },
        { d::analytics::tensionDockName, "Tension" },
    };
    MainWindow window;
    for (const auto &[constant, saved] : names) {
        SCOPED_TRACE(saved);
        // Compares the characters; EXPECT_EQ on two const char pointers would compare addresses.
        EXPECT_STREQ(constant, saved);
        EXPECT_NE(iw::desktop::shell::findDockSpec(QString::fromLatin1(saved)), nullptr);
        // The dock manager finds docks by object name, the same key a saved state uses, so this is
        // the lookup that restoring depends on.
        ads::CDockWidget *dock = window.dockManager()->findDockWidget(QString::fromLatin1(saved));
        ASSERT_NE(dock, nullptr);
        EXPECT_EQ(dock->objectName(), QString::fromLatin1(saved));
    }
}

// A module's dock takes the place, the first tab and the perspectives its
// module declares, as a built-in one does.
TEST_F(WindowLayoutTest, AModuleDockTakesTheLayoutItsModuleDeclares)
{
    namespace frame = iw::desktop::frame;
    class PlacedModule final : public frame::WindowModule
    {
    public:
        using WindowModule::WindowModule;
        // The module only describes its dock here; the window reads the description and places the
        // dock.
        void contribute(frame::ModuleContributions &into) override
        {
            // The panel is given as a function that builds it, not as a finished widget. The place
            // leftLower is the one where the window also keeps the Codex, which the check of the
            // dock areas relies on.
            frame::DockContribution placed { "Placed", nullptr, QStringLiteral("Placed"), {},
                frame::DockPlace::leftLower, true, true, false, [] { return new QLabel; } };
            // The perspectives are flags joined with |. Planning is left out, so it is the one in
            // which the dock must be closed.
            placed.perspectives = frame::writingPerspective | frame::editingPerspective;
            into.docks.push_back(std::move(placed));
        }
    };
    const iw::desktop::shell::ModuleFactory make
        = [](frame::ModuleContext &context) { return std::make_unique<PlacedModule>(context); };
    MainWindow window(QString(), { make }, nullptr);
    ads::CDockWidget *placed = window.dock(QStringLiteral("Placed"));
    ASSERT_NE(placed, nullptr);
    // The same area object means that the two docks are tabs of one group. The placing is done by
    // the constructor, so it can be checked before the window is shown.
    EXPECT_EQ(placed->dockAreaWidget(), window.dock(QStringLiteral("Codex"))->dockAreaWidget());
    EXPECT_EQ(placed->dockAreaWidget()->currentDockWidget(), placed);
    showAndWait(window);
    // Planning stands between the two others, so the dock has to be closed by one perspective and
    // opened again by the next.
    const std::pair<const char *, bool> shownIn[] = { { "Writing", true }, { "Planning", false }, { "Editing", true } };
    for (const auto &[perspective, shown] : shownIn) {
        SCOPED_TRACE(perspective);
        entry(window.perspectivesMenu(), QString::fromLatin1(perspective))->trigger();
        EXPECT_EQ(!placed->isClosed(), shown);
    }
}

TEST_F(WindowLayoutTest, PerspectivesAreSavedRecalledAndDeletedAcrossStarts)
{
    {
        MainWindow window;
        showAndWait(window);
        window.dock(QStringLiteral("Codex"))->toggleView(false);
        // The spaces around the name are trimmed: the entry is found below as "Drafting".
        answerName(QStringLiteral("  Drafting  "));
        entry(window.perspectivesMenu(), QStringLiteral("&Save Current Layout As…"))->trigger();
        ASSERT_NE(entry(window.perspectivesMenu(), QStringLiteral("Drafting")), nullptr);
        // A name of spaces only is not saved.
        answerName(QStringLiteral("   "));
        entry(window.perspectivesMenu(), QStringLiteral("&Save Current Layout As…"))->trigger();
        // The three built-in perspectives and Drafting make 4, so the name of spaces added
        // nothing.
        EXPECT_EQ(window.dockManager()->perspectiveNames().size(), 4);

        // Opens everything so that the layout at closing differs from Drafting. On the next start
        // an open Codex then shows that the last layout returned, and a closed one that the
        // perspective was recalled.
        window.commandAction(QStringLiteral("view.showAllPanels"))->trigger();
        for (const auto &[dock, isOpen] : openDocks(window))
            EXPECT_TRUE(isOpen) << dock.toStdString();
        // A window that has been shown writes its dock layout when it closes, so the next block
        // depends on this call.
        ASSERT_TRUE(window.close());
    }
    {
        MainWindow window;
        showAndWait(window);
        // The layout closed last is back, and so is the saved perspective.
        EXPECT_FALSE(window.dock(QStringLiteral("Codex"))->isClosed());
        EXPECT_EQ(entryTexts(window.perspectivesMenu()).mid(0, 4),
            (QStringList { QStringLiteral("Drafting"), QStringLiteral("Editing"), QStringLiteral("Planning"),
                QStringLiteral("Writing") }));
        entry(window.perspectivesMenu(), QStringLiteral("Drafting"))->trigger();
        EXPECT_TRUE(window.dock(QStringLiteral("Codex"))->isClosed());
        EXPECT_FALSE(window.dock(QStringLiteral("Editor"))->isClosed());

        // Deleting every perspective disables the delete entry.
        for (const QString &name : window.dockManager()->perspectiveNames()) {
            // Each deletion opens a dialog of its own and needs a new answer. The title is checked
            // so that the answer can't go unnoticed to the dialog for saving.
            iw::test::whenModalOpens<QInputDialog>([name](QInputDialog *dialog) {
                EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Delete Perspective"));
                dialog->setTextValue(name);
                dialog->accept();
            });
            entry(window.perspectivesMenu(), QStringLiteral("&Delete Perspective…"))->trigger();
            EXPECT_FALSE(window.dockManager()->perspectiveNames().contains(name)) << name.toStdString();
        }
        // The separator goes with the last perspective, as it does on a first start before any is
        // made.
        EXPECT_EQ(entryTexts(window.perspectivesMenu()),
            (QStringList { QStringLiteral("&Save Current Layout As…"), QStringLiteral("&Delete Perspective…") }));
        EXPECT_FALSE(entry(window.perspectivesMenu(), QStringLiteral("&Delete Perspective…"))->isEnabled());
    }
    {
        // With none stored, the next start makes the built-ins again.
        MainWindow window;
        showAndWait(window);
        EXPECT_EQ(window.dockManager()->perspectiveNames(),
            (QStringList { QStringLiteral("Editing"), QStringLiteral("Planning"), QStringLiteral("Writing") }));
    }
}

TEST_F(WindowLayoutTest, ASavedLayoutWithoutTheOfferKeyIsRestoredAndTheOfferAskedOnce)
{
    {
        MainWindow window;
        showAndWait(window);
        window.dock(QStringLiteral("Codex"))->toggleView(false);
        window.dock(QStringLiteral("Statistics"))->toggleView(false);
        ASSERT_TRUE(window.close());
    }
    EXPECT_FALSE(QSettings().value(QStringLiteral("window/dockState")).toString().isEmpty());
    EXPECT_FALSE(QSettings().value(QStringLiteral("window/geometry")).toString().isEmpty());
    // Leaves a stored layout without the key, the one combination in which the window asks its
    // question.
    QSettings().remove(QStringLiteral("window/newLayoutOffered"));

    MainWindow window;
    iw::test::Told told;
    // The button is picked by its text, so no standard button is named.
    iw::test::answerMessageBox(QMessageBox::NoButton, &told, QStringLiteral("Keep My Layout"));
    showAndWait(window);
    EXPECT_TRUE(window.dock(QStringLiteral("Codex"))->isClosed());
    EXPECT_TRUE(window.dock(QStringLiteral("Statistics"))->isClosed());
    // The question may come up later than the work that showAndWait() waits for, so it gets a wait
    // of its own.
    EXPECT_TRUE(QTest::qWaitFor([&told] { return told.shown; }, 5000));
    EXPECT_EQ(told.title, QStringLiteral("New Workspace Layout"));
    // Once the key is written, the question isn't asked at the next start.
    EXPECT_EQ(QSettings().value(QStringLiteral("window/newLayoutOffered")).toString(), QStringLiteral("true"));
    // Kept: the writer's layout stays.
    EXPECT_TRUE(window.dock(QStringLiteral("Codex"))->isClosed());
}

TEST_F(WindowLayoutTest, ALayoutFromAnOlderPanelSetRestoresWithoutLosingADock)
{
    // Declared outside the block because the second window is compared with it after the first is
    // gone.
    std::map<QString, bool> before;
    {
        // The older window had a panel that is gone now and lacked "Style".
        MainWindow older;
        showAndWait(older);
        auto *retired = new ads::CDockWidget(QStringLiteral("Retired Panel"));
        // A saved state refers to docks by object name, so this is the name the next window will
        // find in it and not know.
        retired->setObjectName(QStringLiteral("Retired Panel"));
        retired->setWidget(new QLabel(QStringLiteral("gone")));
        older.dockManager()->addDockWidgetTabToArea(retired, older.dock(QStringLiteral("Outline"))->dockAreaWidget());
        older.dock(QStringLiteral("Tasks"))->toggleView(false);
        ads::CDockWidget *style = older.dock(QStringLiteral("Style"));
        // Taken out before the state is saved, so the state has no entry for Style at all, which
        // is different from an entry that says closed.
        older.dockManager()->removeDockWidget(style);
        // Taken after the changes: it holds the retired panel and lacks Style. That is why the
        // loop further down leaves Style out, as at() would throw for it.
        before = openDocks(older);
        // The state is written while the window still has the altered set of docks, as Base64 text
        // under the key the next window reads.
        QSettings().setValue(
            QStringLiteral("window/dockState"), QString::fromLatin1(older.dockManager()->saveState().toBase64()));
        // The window goes as it was built.
        older.dockManager()->removeDockWidget(retired);
        // removeDockWidget() only takes the dock out of the manager and doesn't delete it, so that
        // is done by hand.
        delete retired;
        older.dockManager()->addDockWidgetTabToArea(style, older.dock(QStringLiteral("Outline"))->dockAreaWidget());
    }

    MainWindow window;
    showAndWait(window);
    const QMap<QString, ads::CDockWidget *> docks = window.dockManager()->dockWidgetsMap();
    // The catalogue gives the expected number, so a lost dock shows as well as one too many.
    EXPECT_EQ(docks.size(), qsizetype(iw::desktop::shell::dockCatalogue().size()));
    EXPECT_FALSE(docks.contains(QStringLiteral("Retired Panel")));
    for (ads::CDockWidget *dock : docks) {
        SCOPED_TRACE(dock->objectName().toStdString());
        // Every dock has a place in the window, none floats on its own.
        ASSERT_NE(dock->dockAreaWidget(), nullptr);
        // A dock for which no place was found could still turn up in a window of its own; this
        // rules that out.
        EXPECT_FALSE(dock->dockContainer()->isFloating());
        if (dock->objectName() != QStringLiteral("Style")) {
            EXPECT_EQ(!dock->isClosed(), before.at(dock->objectName()));
        }
    }
    // The dock the old layout did not know waits closed; the Windows menu
    // opens it docked.
    ads::CDockWidget *style = window.dock(QStringLiteral("Style"));
    EXPECT_TRUE(style->isClosed());
    EXPECT_EQ(window.windowsMenuDocks().count(QStringLiteral("Style")), 1);
    // This is the action that the Windows menu lists for the dock, so triggering it is the same as
    // choosing the entry.
    style->toggleViewAction()->trigger();
    EXPECT_FALSE(style->isClosed());
    EXPECT_FALSE(style->dockContainer()->isFloating());
    EXPECT_TRUE(style->isVisible());
}

// The editor's docks are the editor module's: a layout saved with them moved
// elsewhere puts them back there, and the restored Editor dock still holds
// the window's editor with its tool bar and find bar.
TEST_F(WindowLayoutTest, ASavedLayoutPutsTheEditorDocksBackWhereTheWriterMovedThem)
{
    // Takes the dock out of its area and adds it as a tab to the area of the other one, which must
    // therefore have a place in the window already.
    const auto move = [](MainWindow &window, const char *name, const char *besides) {
        ads::CDockWidget *moved = window.dock(QString::fromLatin1(name));
        window.dockManager()->removeDockWidget(moved);
        window.dockManager()->addDockWidgetTabToArea(
            moved, window.dock(QString::fromLatin1(besides))->dockAreaWidget());
    };
    {
        MainWindow older;
        showAndWait(older);
        move(older, "Editor", "Documents");
        move(older, "Document Info", "Outline");
        // One dock is opened and another closed besides the moves, so the restored layout has to
        // bring back both kinds of change along with the places.
        older.dock(QStringLiteral("Footnotes"))->toggleView(true);
        older.dock(QStringLiteral("Style"))->toggleView(false);
        ASSERT_TRUE(older.close());
    }

    MainWindow window;
    showAndWait(window);
    const auto areaOf
        = [&window](const char *name) { return window.dock(QString::fromLatin1(name))->dockAreaWidget(); };
    EXPECT_EQ(areaOf("Editor"), areaOf("Documents"));
    EXPECT_EQ(areaOf("Document Info"), areaOf("Outline"));
    // Guards against a restore that put all docks into one area, which would satisfy the two
    // checks above.
    EXPECT_NE(areaOf("Editor"), areaOf("Markdown Preview"));
    EXPECT_FALSE(window.dock(QStringLiteral("Editor"))->isClosed());
    EXPECT_FALSE(window.dock(QStringLiteral("Footnotes"))->isClosed());
    EXPECT_TRUE(window.dock(QStringLiteral("Style"))->isClosed());
    QWidget *pane = window.dock(QStringLiteral("Editor"))->widget();
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(iw::test::documentEditor(window), nullptr);
    // The three parts are asked for through the window and then looked for inside the dock's
    // content. This shows that the restored dock holds the objects the window works with, not a
    // second set or an empty pane.
    for (QWidget *part : { static_cast<QWidget *>(iw::test::documentEditor(window)),
             static_cast<QWidget *>(window.editorToolBar()), static_cast<QWidget *>(window.findReplaceBar()) }) {
        ASSERT_NE(part, nullptr);
        EXPECT_TRUE(pane->isAncestorOf(part)) << part->metaObject()->className();
    }
    EXPECT_TRUE(iw::test::documentEditor(window)->isVisible());
}

// A saved layout that shows a dock whose panel loads a library of its own
// (the charts) paints the window first: the dock holds its stand-in until
// just after the first paint, then its panel.
TEST_F(WindowLayoutTest, ASavedLayoutShowingAFeatureLibraryDockBuildsItAfterTheFirstPaint)
{
    {
        MainWindow window;
        showAndWait(window);
        ads::CDockWidget *charts = window.dock(QStringLiteral("Charts"));
        ASSERT_TRUE(charts);
        charts->toggleView(true);
        // Behind another tab the dock would be open but not visible, and the next window would
        // have no reason to build its panel at once.
        charts->setAsCurrentTab();
        QSettings().setValue(
            QStringLiteral("window/dockState"), QString::fromLatin1(window.dockManager()->saveState().toBase64()));
        // With the key set, the next start doesn't stop to ask about the layout.
        QSettings().setValue(QStringLiteral("window/newLayoutOffered"), QStringLiteral("true"));
    }

    MainWindow window;
    // Only show(), not showAndWait(): waiting would run past the first paint, and the moment
    // without the panel could no longer be seen.
    window.show();
    ads::CDockWidget *charts = window.dock(QStringLiteral("Charts"));
    ASSERT_TRUE(charts);
    EXPECT_TRUE(charts->isVisible());
    // The dock is already on screen, but the event loop hasn't been run by the test, so the search
    // for the panel must still come back empty.
    EXPECT_EQ(charts->findChild<iw::desktop::chart::ChartsPanel *>(), nullptr);
    EXPECT_TRUE(
        QTest::qWaitFor([charts] { return charts->findChild<iw::desktop::chart::ChartsPanel *>() != nullptr; }, 5000));
}

TEST_F(WindowLayoutTest, ADamagedSavedLayoutFallsBackToTheDefault)
{
    // The key is present, but its value is no dock state the manager can restore. The window then
    // has to end up with the arrangement a start without a saved layout gets.
    QSettings().setValue(QStringLiteral("window/dockState"), QStringLiteral("bm90IGEgbGF5b3V0"));
    QSettings().setValue(QStringLiteral("window/newLayoutOffered"), QStringLiteral("true"));
    MainWindow window;
    showAndWait(window);
    const std::map<QString, bool> open = openDocks(window);
    for (const iw::desktop::shell::DockSpec &spec : iw::desktop::shell::dockCatalogue())
        EXPECT_EQ(open.at(QString::fromLatin1(spec.name)), spec.startsOpen) << spec.name;
}

TEST_F(WindowLayoutTest, ANeverShownWindowKeepsNoDockStateOnClose)
{
    {
        // Closing writes the geometry in either case, but the dock state only for a window that
        // has been shown. The next start then finds no saved arrangement.
        MainWindow window;
        ASSERT_TRUE(window.close());
    }
    EXPECT_FALSE(QSettings().value(QStringLiteral("window/geometry")).toString().isEmpty());
    EXPECT_FALSE(QSettings().contains(QStringLiteral("window/dockState")));
}

class WindowsMenuTest : public iw::test::PluginFolder
{
protected:
    // The base class comes first, since it sets up the folder that is emptied here. Settings are
    // cleared so that no saved layout moves the docks whose places are checked.
    void SetUp() override
    {
        iw::test::PluginFolder::SetUp();
        QSettings().clear();
        // Only the plug-in that docks real panels.
        for (const QString &file : QDir(folder).entryList(QDir::Files))
            QFile::remove(QDir(folder).filePath(file));
        // QFile::copy() doesn't overwrite, so it would fail if a file of that name had been left
        // in the folder.
        ASSERT_TRUE(QFile::copy(iw::test::pluginFixturePath("docking"), pathOf("docking")));
    }
    // Only entries that carry a menu count. Null means there is no such group, which one test uses
    // to show that Other is missing.
    static QMenu *submenu(const QMenu *menu, const QString &title)
    {
        for (QAction *action : menu->actions()) {
            if (action->menu() && action->text() == title)
                return action->menu();
        }
        return nullptr;
    }
    static QMenu *windowsMenu(const MainWindow &window)
    {
        for (QAction *action : window.menuBar()->actions()) {
            if (action->text() == QStringLiteral("&Windows"))
                return action->menu();
        }
        return nullptr;
    }
};

TEST_F(WindowsMenuTest, EveryDockIsListedOnceAndPluginPanelsUnderOther)
{
    // The window is never shown in this test: the plug-in panels are already docked, and the
    // failure reported, when the constructor returns.
    MainWindow window(folder, nullptr);
    // The panel that threw is reported and the next one still docked.
    EXPECT_EQ(window.statusBar()->currentMessage(),
        QStringLiteral(
            "A plugin panel failed to load: 'Broken Chart' threw while building its panel: no charts today"));
    // A plug-in's dock is found by its id, so the title Maps can be the same as that of the
    // built-in dock without the two being mixed up.
    ads::CDockWidget *plugin = window.dock(QStringLiteral("docking.maps"));
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(window.dock(QStringLiteral("docking.broken")), nullptr);
    // Titled like a built-in dock, yet a dock of its own.
    EXPECT_EQ(plugin->windowTitle(), QStringLiteral("Maps"));
    EXPECT_NE(plugin, window.dock(QStringLiteral("Maps")));
    EXPECT_EQ(plugin->accessibleName(), QStringLiteral("Maps"));
    EXPECT_EQ(plugin->widget()->accessibleName(), QStringLiteral("Maps"));
    EXPECT_EQ(plugin->dockAreaWidget(), window.dock(QStringLiteral("Outline"))->dockAreaWidget());

    QMenu *windows = windowsMenu(window);
    ASSERT_NE(windows, nullptr);
    QMenu *other = submenu(windows, QStringLiteral("&Other"));
    ASSERT_NE(other, nullptr);
    // The plug-in offers two panels, but the one that threw left no dock and so has no entry.
    ASSERT_EQ(other->actions().size(), 1);
    // It is the dock's own action and not a copy, so the check mark in the menu follows the dock
    // however it is closed.
    EXPECT_EQ(other->actions().front(), plugin->toggleViewAction());
    EXPECT_EQ(other->actions().front()->toolTip(), QStringLiteral("Show or hide the Maps panel"));

    const QStringList listed = window.windowsMenuDocks();
    // The equal sizes and the count of 1 for each name together show that the menu lists exactly
    // the window's docks, with none twice and none unknown.
    EXPECT_EQ(listed.size(), window.dockManager()->dockWidgetsMap().size());
    for (const QString &name : window.dockManager()->dockWidgetsMap().keys())
        EXPECT_EQ(listed.count(name), 1) << name.toStdString();
    // The groups keep the catalogue's order.
    QMenu *writing = submenu(windows, QStringLiteral("&Writing"));
    ASSERT_NE(writing, nullptr);
    EXPECT_EQ(writing->actions().front(), window.dock(QStringLiteral("Editor"))->toggleViewAction());
    EXPECT_TRUE(window.selfTest().checkWindow());

    // Hiding and showing from the menu.
    plugin->toggleViewAction()->trigger();
    EXPECT_TRUE(plugin->isClosed());
    plugin->toggleViewAction()->trigger();
    EXPECT_FALSE(plugin->isClosed());
}

TEST_F(WindowsMenuTest, APluginPanelThatFailsIsReportedInTheStatusBar)
{
    // Only the failing panel: nothing else overwrites the message.
    QFile::remove(pathOf("docking"));
    ASSERT_TRUE(QFile::copy(iw::test::pluginFixturePath("contributing"), pathOf("contributing")));
    MainWindow window(folder, nullptr);
    EXPECT_EQ(window.statusBar()->currentMessage(),
        QStringLiteral("A plugin panel failed to load: 'Star Chart' threw while building its panel: no window system"));
    EXPECT_EQ(window.dock(QStringLiteral("stars.panel")), nullptr);
    // The number is that of the catalogue alone, so the failed panel left not even an empty dock
    // behind.
    EXPECT_EQ(window.dockManager()->dockWidgetsMap().size(), qsizetype(iw::desktop::shell::dockCatalogue().size()));
    // The group is made only when there is a plug-in panel to put in it.
    EXPECT_EQ(submenu(windowsMenu(window), QStringLiteral("&Other")), nullptr);
    EXPECT_TRUE(window.selfTest().checkWindow());
}

TEST(WindowsMenuPlainTest, APlainStartHasNoOtherSubmenu)
{
    // This test has no fixture to clear the settings, so it does so itself before the window reads
    // them.
    QSettings().clear();
    MainWindow window;
    QMenu *windows = nullptr;
    for (QAction *action : window.menuBar()->actions()) {
        if (action->text() == QStringLiteral("&Windows"))
            windows = action->menu();
    }
    ASSERT_NE(windows, nullptr);
    QStringList titles;
    for (QAction *action : windows->actions())
        titles << action->text();
    // The comparison covers the order of the groups as well as their names, and an additional
    // Other at the end would make it fail.
    EXPECT_EQ(titles,
        (QStringList { QStringLiteral("&Writing"), QStringLiteral("W&orld"), QStringLiteral("&Planning"),
            QStringLiteral("&Research"), QStringLiteral("Pro&gress"), QStringLiteral("&Data"),
            QStringLiteral("&Tabletop"), QStringLiteral("&Assistant") }));
    EXPECT_EQ(window.windowsMenuDocks().size(), qsizetype(iw::desktop::shell::dockCatalogue().size()));
}

} // namespace
