// The timeline's event, context-menu, tool-bar and export commands of the
// window: each is one undo step with a label naming the action and its
// object, and undo gives back the very files a save would have written
// before.

#include "desktop/shell/mainwindow.h"

#include "app/persistence/objectformats.h"
#include "app/persistence/projectfolder.h"
#include "app/timeline/lanes.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/timeline/timelinerecords.h"
#include "core/undo/undostack.h"
#include "desktop/timeline/timelinemodule.h"
#include "desktop/timeline/timelinepanel.h"

#include "support/mcpproject.h"
#include "support/mcpworld.h"
#include "support/modalanswers.h"
#include "support/windowfixture.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <DockWidget.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Named as well, so that its helpers cannot meet those of the tests it
// shares a unity source with.
namespace timelinecommandtable {
namespace {

using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::core::timeline::TimelineEvent;
using iw::desktop::shell::MainWindow;
using iw::desktop::timeline::TimelineModule;

// Instants and durations are counted in minutes here, so 365 * day is 525600. The type is 64-bit,
// which keeps products with far-off years from overflowing.
constexpr qint64 day = 24 * 60;

// The window's timeline module, whose commands the tests call directly.
TimelineModule &timelineOf(const MainWindow &window)
{
    TimelineModule *module = window.module<TimelineModule>();
    // EXPECT rather than ASSERT, because the bare return inside ASSERT does not compile in a
    // function that returns a reference.
    EXPECT_NE(module, nullptr);
    return *module;
}

// Arms the answer to an input box that is yet to open, so it has to be called before the command
// that asks. The text is captured by value, since the callback runs after this function has
// returned.
void answerInput(const QString &text)
{
    iw::test::whenModalOpens<QInputDialog>([text](QInputDialog *dialog) {
        dialog->setTextValue(text);
        dialog->accept();
    });
}

// A timeline "Saga" with "Battle" (coloured, linked to two scenes of which
// one is gone) and its child "Siege"; a dated chapter; Aria in People.
struct Saga
{
    // Ids are kept instead of pointers, so each check looks its object up afresh: a deleted event
    // is then seen as null, not as a dangling pointer.
    ContentId timeline;
    ContentId battle;
    ContentId siege;
    ContentId chapter;
    ContentId aria;
};

// Builds the same project for the window tests and for the server's tool. Objects go straight into
// the project, past the undo stack. Each id is read before its object is moved in, because the
// unique_ptr is null afterwards. The ids are new on every call, so two filled projects never share
// them.
Saga fill(Project &project)
{
    Saga saga;
    auto timeline = std::make_unique<iw::core::timeline::Timeline>(ContentId::create(), QStringLiteral("Saga"));
    saga.timeline = timeline->id();
    project.addObject(std::move(timeline));
    auto chapter = std::make_unique<iw::core::document::Document>(
        ContentId::create(), iw::core::document::DocumentKind::prose, QStringLiteral("Chapter One"));
    // The date makes this chapter a source for generating events from scenes; its start is minute
    // 576000.
    chapter->setSceneInstant(400 * day);
    saga.chapter = chapter->id();
    project.addObject(std::move(chapter));
    auto battle = std::make_unique<TimelineEvent>(ContentId::create(), saga.timeline, QStringLiteral("Battle"));
    battle->setStartMinute(365 * day);
    // Battle runs from day 365 to day 367, so its child, which starts on day 366, falls inside it.
    battle->setDurationMinutes(2 * day);
    battle->setStyleColor(QStringLiteral("#00ff00"));
    // The second id belongs to no object in the project, which is what yields the "(missing
    // scene)" entry in the context menu.
    battle->setSceneIds({ saga.chapter, ContentId::create() });
    saga.battle = battle->id();
    project.addObject(std::move(battle));
    // The title is left empty on purpose for the tests: the delete question then has to say "this
    // event" in place of a name.
    auto siege = std::make_unique<TimelineEvent>(ContentId::create(), saga.timeline, QString());
    siege->setStartMinute(366 * day);
    siege->setParentId(saga.battle);
    siege->setOrdinal(1);
    saga.siege = siege->id();
    project.addObject(std::move(siege));
    const auto people = iw::test::addCategory(project, QStringLiteral("People"));
    saga.aria = iw::test::addEntity(project, people, QStringLiteral("Aria"))->id();
    return saga;
}

// Gives each test the filled project and the helpers that read or trigger the event's context
// menu. A test creates its own window and passes it to open() before anything else.
class TimelineCommandTableTest : public iw::test::WindowTest
{
protected:
    // An ASSERT can leave a test while an answer is still armed; dropping it here keeps it from
    // answering a dialog of the next test.
    void TearDown() override { iw::test::stopModalAnswers(); }

    // The project is filled before the window receives the workspace, and without commands, so the
    // undo stack starts at zero and the counts in the tests need no offset.
    void open(MainWindow &window)
    {
        auto workspace = std::make_unique<iw::app::workspace::Workspace>();
        saga = fill(workspace->project());
        window.setWorkspace(std::move(workspace));
    }

    // The entry of that text in the event's context menu (submenus too),
    // triggered while the menu is alive.
    static bool triggerMenuEntry(MainWindow &window, ContentId event, const QString &text)
    {
        // The menu is filled anew for each call, so it reflects the event's present state. False
        // means that no entry had this text, and the callers assert on it so that a renamed entry
        // does not pass unnoticed.
        QMenu menu;
        timelineOf(window).fillContextMenu(menu, event);
        // A lambda held in auto cannot call itself, hence the std::function that captures itself
        // by reference. The search goes depth first; an entry that opens a submenu is searched
        // through but never matches by its own text.
        std::function<QAction *(QMenu *)> find = [&find, &text](QMenu *in) -> QAction * {
            for (QAction *action : in->actions()) {
                if (action->menu()) {
                    if (QAction *inner = find(action->menu()))
                        return inner;
                } else if (action->text() == text) {
                    return action;
                }
            }
            return nullptr;
        };
        QAction *action = find(&menu);
        if (!action)
            return false;
        action->trigger();
        return true;
    }

    // Flattens the menu into one list in display order, without separators. Entries of a submenu
    // follow their parent with a "› " prefix, one level deep, so a single comparison covers texts,
    // order and nesting.
    static QStringList menuTexts(MainWindow &window, ContentId event)
    {
        QMenu menu;
        timelineOf(window).fillContextMenu(menu, event);
        QStringList texts;
        for (QAction *action : menu.actions()) {
            if (!action->isSeparator())
                texts << action->text();
            if (action->menu()) {
                for (QAction *inner : action->menu()->actions())
                    texts << QStringLiteral("› ") + inner->text();
            }
        }
        return texts;
    }

    // Set by open(); until then it holds no ids of a filled project.
    Saga saga;
};

// One command of the table. run arms any answers and then acts, label is the undo text expected
// afterwards, and check looks at the project while the change is still in place, before the undo.
struct Row
{
    const char *name;
    std::function<void(MainWindow &, const Saga &)> run;
    // Held as UTF-8 bytes because of the curly quotes, and so converted with fromUtf8 before it is
    // compared.
    const char *label;
    std::function<void(const Project &, const Saga &)> check;
};

// Every row gets a new window and project, so a step of one row cannot count for another. The
// files are captured before the command and compared after the undo, which catches a leftover in
// any stored field, not just in those a row checks.
TEST_F(TimelineCommandTableTest, EveryCommandIsOneStepThatUndoRestoresToTheByte)
{
    // Makes the run function for a context-menu entry on Battle. The answer is armed first,
    // because triggering the entry opens the dialog; an empty std::function tests as false and
    // means that no question is expected.
    const auto entry = [](const char *text, std::function<void()> answer = {}) {
        return [text, answer](MainWindow &window, const Saga &s) {
            if (answer)
                answer();
            ASSERT_TRUE(triggerMenuEntry(window, s.battle, QString::fromUtf8(text)));
        };
    };
    const Row rows[] = {
        { "duplicate keeps every field and the ordinal", entry("Duplicate Event"), "Duplicate Event “Battle”",
            [](const Project &p, const Saga &s) {
                // The copy has a new id that the test cannot know, so it is found by its title.
                // Counting shows that exactly one was made.
                int copies = 0;
                for (const auto &[id, object] : p.objects()) {
                    const auto *event = dynamic_cast<const TimelineEvent *>(object.get());
                    if (event && event->title() == QStringLiteral("Battle (copy)")) {
                        ++copies;
                        EXPECT_EQ(event->startMinute(), 365 * day);
                        EXPECT_EQ(event->styleColor(), QStringLiteral("#00ff00"));
                        EXPECT_EQ(event->ordinal(), p.objectAs<TimelineEvent>(s.battle)->ordinal());
                    }
                }
                EXPECT_EQ(copies, 1);
            } },
        { "delete asks and removes", entry("Delete Event", [] { iw::test::answerMessageBox(QMessageBox::Yes); }),
            "Delete Event “Battle”", [](const Project &p, const Saga &s) { EXPECT_EQ(p.object(s.battle), nullptr); } },
        { "collapse an event with children", entry("Collapse"), "Collapse Event “Battle”",
            [](const Project &p, const Saga &s) { EXPECT_TRUE(p.objectAs<TimelineEvent>(s.battle)->isCollapsed()); } },
        { "clear colour", entry("Clear Colour"), "Clear Colour of Event “Battle”",
            [](const Project &p, const Saga &s) {
                EXPECT_TRUE(p.objectAs<TimelineEvent>(s.battle)->styleColor().isEmpty());
            } },
        { "set colour with a meaning",
            entry("Set Colour…",
                [] {
                    // The colour comes first and its meaning second, in two dialogs.
                    iw::test::whenModalOpens<QColorDialog>([](QColorDialog *dialog) {
                        // Opens on the stored colour.
                        EXPECT_EQ(dialog->currentColor(), QColor(QStringLiteral("#00ff00")));
                        dialog->setCurrentColor(QColor(QStringLiteral("#123456")));
                        dialog->accept();
                        // Armed from inside the first answer, for the input box that follows the
                        // colour dialog. The spaces around "the war" are there to show that the
                        // meaning is stored trimmed.
                        answerInput(QStringLiteral("  the war "));
                    });
                }),
            "Colour Event “Battle”",
            [](const Project &p, const Saga &s) {
                EXPECT_EQ(p.objectAs<TimelineEvent>(s.battle)->styleColor(), QStringLiteral("#123456"));
                EXPECT_EQ(p.objectAs<TimelineEvent>(s.battle)->styleLabel(), QStringLiteral("the war"));
            } },
        { "record a value",
            [](MainWindow &window, const Saga &s) {
                // The number is typed with spaces around it and must be stored as "12.5", at
                // minute 14400.
                answerInput(QStringLiteral(" 12.5 "));
                timelineOf(window).enterTimedValue(s.aria, QStringLiteral("strength"), 10 * day);
            },
            "Record “strength” of “Aria”",
            [](const Project &p, const Saga &s) {
                const auto &values = p.objectAs<iw::core::entity::Entity>(s.aria)->timedValues();
                // ASSERT, since indexing an empty list below would be undefined behaviour.
                ASSERT_EQ(values.size(), 1u);
                EXPECT_EQ(values[0].value, QStringLiteral("12.5"));
                EXPECT_EQ(values[0].instant, 10 * day);
            } },
        { "new timeline keeps the title as typed",
            [](MainWindow &window, const Saga &) {
                // Unlike the colour's meaning and the recorded value, a timeline's title keeps its
                // leading space, both in the object and in the undo label.
                answerInput(QStringLiteral(" Elsewhere"));
                window.commands().run(QStringLiteral("timeline.newTimeline"));
            },
            "Add Timeline “ Elsewhere”",
            [](const Project &p, const Saga &) {
                int found = 0;
                for (const auto &[id, object] : p.objects()) {
                    const auto *timeline = dynamic_cast<const iw::core::timeline::Timeline *>(object.get());
                    // The cast gives null for objects of other kinds, and && stops there before
                    // title() is called.
                    found += timeline && timeline->title() == QStringLiteral(" Elsewhere") ? 1 : 0;
                }
                EXPECT_EQ(found, 1);
            } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MainWindow window;
        open(window);
        Project &project = window.workspace().project();
        iw::core::undo::UndoStack &stack = window.workspace().undoStack();
        // Must be taken after open() and before the command, as it is the state the undo has to
        // return to.
        const auto before = iw::app::persistence::projectFiles(project);
        row.run(window, saga);
        // Drops an answer the row did not use, so that it cannot reply to a dialog opened by the
        // next row.
        iw::test::stopModalAnswers();
        // More than one step here would mean that a single undo leaves part of the change behind.
        // A failure ends the whole test, so later rows do not run.
        ASSERT_EQ(stack.undoCount(), 1);
        EXPECT_EQ(stack.undoText(), QString::fromUtf8(row.label));
        row.check(project, saga);
        window.undo();
        EXPECT_EQ(iw::app::persistence::projectFiles(project), before) << "undo did not give back the files";
    }
}

// Every timeline event as stored, without its id and with its parent named
// by title, in title order.
QStringList storedEvents(const Project &project)
{
    // Makes the events of two separately built projects comparable as plain text. Objects that are
    // not events come back as null from objectAs and are passed over.
    QStringList events;
    for (const ContentId &id : project.objectIds()) {
        const auto *event = project.objectAs<TimelineEvent>(id);
        if (!event)
            continue;
        QJsonObject json = iw::app::persistence::objectToJson(*event);
        // These fields hold ids, which differ between two projects filled the same way. The parent
        // is kept by its title instead; the timeline and the scenes are left out of the
        // comparison.
        for (const QString &key : { QStringLiteral("id"), QStringLiteral("parentId"), QStringLiteral("timelineId"),
                 QStringLiteral("sceneIds") })
            json.remove(key);
        const auto *parent = project.objectAs<TimelineEvent>(event->parentId());
        // The + operators bind before <<, so parent and JSON become one entry. An event at the top
        // level starts with " > " and nothing before it.
        events << (parent ? parent->title() : QString()) + QStringLiteral(" > ")
                + QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
    }
    // Sorting goes by the whole text, parent title first. It is needed because the order of the
    // ids is not the same in both projects.
    events.sort();
    return events;
}

// Deleting an event in the window and through the server's tool leaves the
// same events: the child moves up in both.
TEST_F(TimelineCommandTableTest, TheWindowAndTheServerDeleteAnEventAlike)
{
    MainWindow window;
    open(window);
    iw::test::answerMessageBox(QMessageBox::Yes);
    ASSERT_TRUE(triggerMenuEntry(window, saga.battle, QStringLiteral("Delete Event")));
    iw::test::stopModalAnswers();
    // Removing Battle and moving its child up have to be a single step, or one undo would restore
    // only half.
    ASSERT_EQ(window.workspace().undoStack().undoCount(), 1);

    // A second project with the same content, changed through the tool alone, so neither deletion
    // can influence the other.
    iw::test::McpProject byTool([](Project &project) { fill(project); });
    const auto result
        = byTool.call(QStringLiteral("delete_object"), { { QStringLiteral("name"), QStringLiteral("Battle") } });
    ASSERT_TRUE(result.ok) << result.text.toStdString();
    EXPECT_EQ(storedEvents(window.workspace().project()), storedEvents(byTool.project()));
    // Equality alone would also hold if neither side had deleted anything. Two events were put in,
    // so one left means that Battle is gone and its child survived.
    EXPECT_EQ(storedEvents(byTool.project()).size(), 1);
}

TEST_F(TimelineCommandTableTest, ContextMenuShowsWhatTheEventHas)
{
    MainWindow window;
    open(window);
    // A default id stands for a click beside any event: only creating one makes sense there.
    EXPECT_EQ(menuTexts(window, ContentId()), QStringList { QStringLiteral("New Event…") });
    // The lists are compared in order. Battle has a child, a colour and two scene links, which
    // bring in "Collapse", "Clear Colour" and "Open Scene"; the entries for these are absent from
    // its child's menu below.
    EXPECT_EQ(menuTexts(window, saga.battle),
        (QStringList { QStringLiteral("New Event…"), QStringLiteral("Edit Event…"), QStringLiteral("Collapse"),
            QStringLiteral("Open Scene"), QStringLiteral("› Chapter One"), QStringLiteral("› (missing scene)"),
            QStringLiteral("Duplicate Event"), QStringLiteral("Set Colour…"), QStringLiteral("Clear Colour"),
            QStringLiteral("Delete Event") }));
    // No children, no colour, no scene.
    EXPECT_EQ(menuTexts(window, saga.siege),
        (QStringList { QStringLiteral("New Event…"), QStringLiteral("Edit Event…"), QStringLiteral("Duplicate Event"),
            QStringLiteral("Set Colour…"), QStringLiteral("Delete Event") }));
}

// Goes through four refused or cancelled actions in one window and checks only at the end that
// they left no undo step and no changed file.
TEST_F(TimelineCommandTableTest, RefusalsLeaveTheProjectAlone)
{
    MainWindow window;
    open(window);
    Project &project = window.workspace().project();
    const auto before = iw::app::persistence::projectFiles(project);

    iw::test::Told told;
    // Both answers are armed up front, because the input box and the message that rejects "lots"
    // open within the one call below.
    answerInput(QStringLiteral("lots"));
    iw::test::answerMessageBox(QMessageBox::Ok, &told);
    timelineOf(window).enterTimedValue(saga.aria, QStringLiteral("strength"), 0);
    EXPECT_EQ(told.title, QStringLiteral("Record Value"));
    EXPECT_EQ(told.text, QStringLiteral("\"lots\" is not a number."));

    // Cancelling the meaning leaves the colour as it was.
    iw::test::whenModalOpens<QColorDialog>([](QColorDialog *dialog) {
        dialog->setCurrentColor(Qt::blue);
        dialog->accept();
        // The colour is accepted and only the second question is cancelled. Colour and meaning are
        // applied together, so Battle stays #00ff00 and no step is made.
        iw::test::whenModalOpens<QInputDialog>([](QInputDialog *input) { input->reject(); });
    });
    timelineOf(window).setEventColor(saga.battle);

    // A separate record, so that the text noted for the first message cannot stand in for this
    // one.
    iw::test::Told empty;
    iw::test::answerMessageBox(QMessageBox::No, &empty);
    timelineOf(window).deleteEvent(saga.siege);
    EXPECT_EQ(empty.text, QStringLiteral("Delete “this event”? Edit › Undo will restore it."));

    // An empty name counts as a refusal too: no timeline is added.
    answerInput(QString());
    timelineOf(window).newTimeline();
    EXPECT_EQ(window.workspace().undoStack().undoCount(), 0);
    EXPECT_EQ(iw::app::persistence::projectFiles(project), before);
}

TEST_F(TimelineCommandTableTest, GeneratingFromScenesIsOneStep)
{
    MainWindow window;
    open(window);
    Project &project = window.workspace().project();
    // A second dated scene: the timeline and both events come in one step.
    auto second = std::make_unique<iw::core::document::Document>(
        ContentId::create(), iw::core::document::DocumentKind::prose, QStringLiteral("Chapter Two"));
    second->setSceneInstant(401 * day);
    // Added directly, not by a command, so it leaves no undo step; the snapshot is taken after it
    // and therefore includes it.
    project.addObject(std::move(second));
    iw::core::undo::UndoStack &stack = window.workspace().undoStack();
    const auto before = iw::app::persistence::projectFiles(project);
    window.commands().run(QStringLiteral("timeline.generateFromScenes"));
    ASSERT_EQ(stack.undoCount(), 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Generate Timeline from Scenes"));
    int generated = 0;
    for (const auto &[id, object] : project.objects()) {
        const auto *event = dynamic_cast<const TimelineEvent *>(object.get());
        // The two events from the fill lie on the Saga timeline, so those on another timeline are
        // the generated ones: one for each of the two dated chapters.
        generated += event && event->timelineId() != saga.timeline ? 1 : 0;
    }
    EXPECT_EQ(generated, 2);
    window.undo();
    EXPECT_EQ(iw::app::persistence::projectFiles(project), before);

    // Without a dated scene: a notice and no step.
    iw::test::Told told;
    iw::test::answerMessageBox(QMessageBox::Ok, &told);
    for (const auto &[id, object] : project.objects()) {
        // The dates are cleared on the objects themselves, again without a step.
        if (auto *document = dynamic_cast<iw::core::document::Document *>(object.get()))
            document->setSceneInstant(std::nullopt);
    }
    window.commands().run(QStringLiteral("timeline.generateFromScenes"));
    EXPECT_EQ(told.text, QStringLiteral("No scenes have a date yet. Set a scene date in Document Info."));
    // Zero, because the earlier step was undone above and the notice adds none.
    EXPECT_EQ(stack.undoCount(), 0);
}

// The picture is written whole, as PNG or (by a suffix in any case) PDF; an
// unwritable folder is reported and leaves no file.
TEST_F(TimelineCommandTableTest, ExportWritesAWholePictureOrReportsTheFailure)
{
    MainWindow window;
    open(window);
    // This test never shows the window, so the panel is refreshed by hand before its sizes are
    // used.
    timelineOf(window).panel()->refresh();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const qint64 from = 0;
    // Two years of 365 days, a span that takes in the events at days 365 and 366.
    const qint64 to = 730 * day;

    const QString png = dir.filePath(QStringLiteral("wall.png"));
    ASSERT_TRUE(timelineOf(window).writeExport(png, from, to, 1.0).ok());
    QImage image(png);
    EXPECT_FALSE(image.isNull());
    // With the last argument at 1.0 the picture must have exactly the size the panel gives for
    // this span at its current day width.
    EXPECT_EQ(
        image.size(), timelineOf(window).panel()->exportImageSize(from, to, timelineOf(window).panel()->dayWidth()));

    const QString pdf = dir.filePath(QStringLiteral("wall.PDF"));
    ASSERT_TRUE(timelineOf(window).writeExport(pdf, from, to, 2.0).ok());
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The first five bytes show that the upper-case suffix chose the PDF format, and that this is
    // not a PNG under another name.
    EXPECT_TRUE(written.read(5).startsWith("%PDF-"));

    // Neither "missing" nor "folder" exists in the temporary folder, so the file cannot be created
    // there.
    const QString blocked = dir.filePath(QStringLiteral("missing/folder/wall.png"));
    const auto refused = timelineOf(window).writeExport(blocked, from, to, 1.0);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.message().startsWith(QStringLiteral("Could not write the timeline export to ")));
    EXPECT_FALSE(QFile::exists(blocked));
}

TEST_F(TimelineCommandTableTest, ToolBarOffersTheTimelineCommands)
{
    MainWindow window;
    open(window);
    // The bar comes with the panel, built here on asking.
    ASSERT_NE(window.panel(QStringLiteral("Timeline")), nullptr);
    // Has to follow the request for the panel above, since the bar is created together with it.
    QToolBar *toolBar = window.dock(QStringLiteral("Timeline"))->toolBar();
    ASSERT_NE(toolBar, nullptr);
    QStringList texts;
    for (QAction *action : toolBar->actions())
        texts << action->text();
    // Looks for each text separately, so extra entries, separators and the order do not matter.
    // The texts go through fromUtf8 because of "…" and "▾".
    for (const char *text : { "+ Timeline", "+ Event", "Generate from Scenes", "Fit", "Go to Date…", "Bookmarks ▾",
             "Lanes ▾", "Lifespans", "View…", "Presets ▾", "Manage ▾", "Export…" })
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;

    // Saving a bookmark is one step; a blank name none.
    iw::core::undo::UndoStack &stack = window.workspace().undoStack();
    // Nothing but spaces counts as no name, whereas the spaces around "Act Two" below are trimmed
    // away, in the label as well as in the stored bookmark.
    answerInput(QStringLiteral("   "));
    timelineOf(window).saveBookmark();
    EXPECT_EQ(stack.undoCount(), 0);
    answerInput(QStringLiteral(" Act Two "));
    timelineOf(window).saveBookmark();
    ASSERT_EQ(stack.undoCount(), 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Add Bookmark “Act Two”"));
    EXPECT_EQ(window.workspace().project().timelineBookmarks().front().name, QStringLiteral("Act Two"));

    // A preset saved twice under one name is replaced, not added.
    answerInput(QStringLiteral("Mine"));
    timelineOf(window).savePreset();
    answerInput(QStringLiteral("Mine"));
    timelineOf(window).savePreset();
    EXPECT_EQ(stack.undoText(), QStringLiteral("Save Timeline Preset “Mine”"));
    // Two saves, one preset: the name decides which one is overwritten.
    EXPECT_EQ(window.workspace().project().timelineViewPresets().size(), 1u);
}

// The lanes menu arranges the lanes of the current grouping: one step per
// change, undone to the byte, and "Reset" returns to the default order.
TEST_F(TimelineCommandTableTest, LaneArrangementIsOneStepPerChange)
{
    MainWindow window;
    open(window);
    iw::desktop::timeline::TimelinePanel *panel = timelineOf(window).panel();
    panel->refresh();
    // Fills a new menu on each call, so the result follows the panel's present lanes. Disabled
    // entries are marked "(off)", which lets one text comparison cover the enabled state too.
    const auto texts = [&window] {
        QMenu menu;
        timelineOf(window).populateLaneArrangementMenu(menu);
        QStringList found;
        for (QAction *action : menu.actions()) {
            if (!action->isSeparator())
                found << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
        }
        return found;
    };
    ASSERT_EQ(panel->laneNames().size(), 1);
    EXPECT_EQ(texts(), QStringList { QStringLiteral("No lanes to arrange (off)") });

    // A second timeline with an event of its own makes a second lane.
    Project &saga2 = window.workspace().project();
    const ContentId elsewhere = ContentId::create();
    saga2.addObject(std::make_unique<iw::core::timeline::Timeline>(elsewhere, QStringLiteral("Elsewhere")));
    saga2.addObject(std::make_unique<TimelineEvent>(ContentId::create(), elsewhere, QStringLiteral("Far")));
    // The objects were added behind the panel's back, so it shows the second lane only after a
    // refresh.
    panel->refresh();
    ASSERT_EQ(panel->laneNames().size(), 2) << panel->laneNames().join(u'|').toStdString();
    EXPECT_EQ(texts().first(), QStringLiteral("Reset lane arrangement (off)"));

    Project &project = saga2;
    iw::core::undo::UndoStack &stack = window.workspace().undoStack();
    const QStringList order = panel->laneNames();
    const auto before = iw::app::persistence::projectFiles(project);
    const int steps = stack.undoCount();
    // Row 0 moved by -1 would land before the first place, so the call must change nothing and
    // leave no step.
    timelineOf(window).moveArrangedRow(TimelineModule::ArrangedRows::lanes, 0, -1);
    EXPECT_EQ(stack.undoCount(), steps) << "the first lane cannot move up";
    // Row 0 moved by 1 swaps the two lanes: from A, B to B, A.
    timelineOf(window).moveArrangedRow(TimelineModule::ArrangedRows::lanes, 0, 1);
    ASSERT_EQ(stack.undoCount(), steps + 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Change Timeline View"));
    EXPECT_EQ(panel->laneNames(), (QStringList { order[1], order[0] }));
    EXPECT_EQ(texts().first(), QStringLiteral("Reset lane arrangement"));

    window.undo();
    EXPECT_EQ(iw::app::persistence::projectFiles(project), before);
    // Brings the swapped order back, so that there is an arrangement to reset.
    window.redo();
    // An empty list clears the arrangement, and the lanes fall back to the default order.
    timelineOf(window).applyArrangement(TimelineModule::ArrangedRows::lanes, {});
    // Counted from steps: one more after the move, none after the undo, one again after the redo,
    // and two with the reset.
    EXPECT_EQ(stack.undoCount(), steps + 2);
    EXPECT_EQ(panel->laneNames(), order);
}

} // namespace
} // namespace timelinecommandtable
