/*
 * Runs window commands that open dialogs on the sample project and checks what opens and what is
 * left behind. An answer is armed before its command runs; it notes or reads the dialog and then
 * rejects it, so control comes back to the test with nothing accepted. The project's files are
 * compared with a snapshot taken beforehand. Further tests check the start time offered for a new
 * event and the panel inside the Conflicts dock.
 */
#include "desktop/shell/mainwindow.h"

#include "app/persistence/projectfolder.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/timeline/timelineevent.h"
#include "desktop/project/audiencesdialog.h"
#include "desktop/project/librariesdialog.h"
#include "desktop/timeline/calendardialog.h"
#include "desktop/timeline/continuityrulesdialog.h"
#include "desktop/timeline/gotodatedialog.h"
#include "desktop/timeline/reckoningsdialog.h"
#include "desktop/timeline/timelineconflictpanel.h"
#include "desktop/timeline/timelineeventdialog.h"
#include "desktop/timeline/timelinelistdialogs.h"
#include "desktop/timeline/timelinemodule.h"
#include "desktop/timeline/timelinepanel.h"
#include "desktop/timeline/timelinetabledialogs.h"
#include "desktop/timeline/timelineviewsettingsdialog.h"
#include "support/modalanswers.h"
#include "support/windowfixture.h"

#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>

#include <DockWidget.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

using iw::desktop::shell::MainWindow;
namespace dt = iw::desktop::timeline;

class TimelineDialogCommandsTest : public iw::test::WindowTest
{
protected:
    // Clears answers still armed when a test ends early, so they cannot reach the next test's
    // dialogs.
    void TearDown() override { iw::test::stopModalAnswers(); }
};

// Arms an answer that notes the dialog of type T opened and cancels it.
template <typename T> std::function<void(bool *)> cancels()
{
    // Returns a function instead of arming at once, so that the table can be built first and each
    // answer armed in its row's turn. The flag is written through a pointer and has to outlive the
    // dialog.
    return [](bool *opened) {
        iw::test::whenModalOpens<T>([opened](T *dialog) {
            *opened = true;
            dialog->reject();
        });
    };
}

// Every dialog is reachable by its command id, and cancelling it leaves the
// project exactly as it was.
TEST_F(TimelineDialogCommandsTest, EachCommandOpensItsDialogAndCancelChangesNothing)
{
    // Pairs a command id with the dialog type expected, which is fixed by the template argument of
    // cancels.
    struct Row
    {
        const char *id;
        std::function<void(bool *)> answer;
    };
    const Row rows[] = {
        { "timeline.newEvent", cancels<dt::TimelineEventDialog>() },
        { "timeline.calendar", cancels<dt::CalendarDialog>() },
        { "timeline.goToDate", cancels<dt::GoToDateDialog>() },
        { "timeline.bookmarks", cancels<dt::ManageBookmarksDialog>() },
        { "timeline.entityTemplates", cancels<dt::ManageEntityTemplatesDialog>() },
        { "timeline.presets", cancels<dt::ManageTimelineViewPresetsDialog>() },
        { "timeline.timelines", cancels<dt::ManageTimelinesDialog>() },
        { "timeline.eras", cancels<dt::ManageTimelineErasDialog>() },
        { "timeline.markers", cancels<dt::ManageTimelineMarkersDialog>() },
        { "timeline.continuityRules", cancels<dt::ManageContinuityRulesDialog>() },
        { "timeline.viewSettings", cancels<dt::TimelineViewSettingsDialog>() },
        { "timeline.reckonings", cancels<dt::ManageReckoningsDialog>() },
        { "file.audiences", cancels<iw::desktop::project::ManageAudiencesDialog>() },
        { "file.libraries", cancels<iw::desktop::project::LibrariesDialog>() },
    };
    // One window serves all rows, so a change left by any dialog shows up in the comparison of its
    // own row.
    MainWindow window;
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
    const auto before = iw::app::persistence::projectFiles(window.workspace().project());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id);
        // Starts as false for each row; it stays so if the command opens no dialog or one of
        // another type.
        bool opened = false;
        row.answer(&opened);
        ASSERT_TRUE(window.commands().run(QString::fromLatin1(row.id)));
        iw::test::stopModalAnswers();
        EXPECT_TRUE(opened);
        EXPECT_EQ(iw::app::persistence::projectFiles(window.workspace().project()), before);
    }
    // The two File menu entries are live.
    EXPECT_TRUE(window.commandAction(QStringLiteral("file.libraries"))->isEnabled());
    EXPECT_TRUE(window.commandAction(QStringLiteral("file.audiences"))->isEnabled());
}

// The new event form starts near the project's events, not at year 1: at
// the selected event (on its timeline), else within the span shown.
TEST_F(TimelineDialogCommandsTest, TheNewEventFormStartsAtTheSelectedEventOrWithinTheShownSpan)
{
    MainWindow window;
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
    window.resize(1280, 800);
    window.show();
    window.dock(QStringLiteral("Timeline"))->setAsCurrentTab();
    // The span shown depends on the panel's real width, so the window is sized, shown and its
    // Timeline tab raised, and the pending events are handled before anything is measured.
    QApplication::processEvents();
    const iw::core::timeline::TimelineEvent *last = nullptr;
    // Starts at the largest value, so the first event found replaces it.
    qint64 earliest = std::numeric_limits<qint64>::max();
    for (const auto &[id, object] : window.workspace().project().objects()) {
        if (const auto *event = dynamic_cast<const iw::core::timeline::TimelineEvent *>(object.get())) {
            earliest = std::min<qint64>(earliest, event->startMinute());
            if (!last || event->startMinute() > last->startMinute())
                last = event;
        }
    }
    // Guards the uses of last below; with no events, earliest would also still hold its starting
    // value.
    ASSERT_NE(last, nullptr);

    // Opens the form, copies its fields while the dialog still exists and then rejects it, so
    // asking for the start creates no event.
    const auto formStart = [&window] {
        iw::core::timeline::TimelineEventFields shown;
        iw::test::whenModalOpens<dt::TimelineEventDialog>([&shown](dt::TimelineEventDialog *dialog) {
            shown = dialog->fields();
            dialog->reject();
        });
        EXPECT_TRUE(window.commands().run(QStringLiteral("timeline.newEvent")));
        iw::test::stopModalAnswers();
        return shown;
    };
    // Has to come before revealEvent, while no event is selected. The start offered must then lie
    // between the first and the last event's start.
    const iw::core::timeline::TimelineEventFields unselected = formStart();
    EXPECT_GE(unselected.startMinute, earliest);
    EXPECT_LE(unselected.startMinute, last->startMinute());

    // Makes the latest event the selected one, from which the next form must take its start and
    // its timeline.
    window.module<iw::desktop::timeline::TimelineModule>()->panel()->revealEvent(last->id());
    const iw::core::timeline::TimelineEventFields selected = formStart();
    EXPECT_EQ(selected.startMinute, last->startMinute());
    EXPECT_EQ(selected.timelineId, last->timelineId());
}

TEST_F(TimelineDialogCommandsTest, TheConflictsDockShowsTheProjectsConflictPanel)
{
    MainWindow window;
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
    ads::CDockWidget *dock = window.dock(QStringLiteral("Conflicts"));
    ASSERT_NE(dock, nullptr);
    // Out of sight, the panel is built when asked for.
    auto *panel = qobject_cast<dt::TimelineConflictPanel *>(window.panel(QStringLiteral("Conflicts")));
    EXPECT_EQ(dock->widget(), panel);
    ASSERT_NE(panel, nullptr);
    // Each conflict has one row in the list; the cast only matches the list's int count to size_t.
    EXPECT_EQ(panel->conflicts().size(), static_cast<size_t>(panel->list()->count()));
}

} // namespace
