/*
 * Describes the calendar and reckoning commands as rows for a shared table runner, then drives one
 * command by hand. A row pairs a factory, which builds the command on a project, with a function
 * that makes the same change to a snapshot, so the expected state comes from plain assignment and
 * not from the command under test. Setting and clearing use the same command classes, which is why
 * labels repeat between rows.
 */
#include "core/project/calendarcommands.h"

#include "core/timeline/commandtable.h"

using namespace iw::core;
using namespace iw::testing;

TEST(CalendarCommands, UndoAndRedoExactly)
{
    // Edge values on purpose: one month, no weekdays, a null era name, and the era with 7 listed
    // before the one with -7. A command that sorted or filled in any of these would no longer
    // match the snapshot.
    calendar::Calendar odd;
    odd.setMonths({ { QStringLiteral("Only"), 9 } });
    odd.setWeekdays({});
    odd.setEraName(QString());
    odd.setEras({ { QStringLiteral("Late"), 7, false }, { QStringLiteral("Early"), -7, true } });

    calendar::Reckoning single;
    single.name = QStringLiteral("Court years");
    single.calendar = odd;
    single.epochOffsetMinutes = 525600;

    runCommandTable({
        { "setCalendar", "Set calendar",
            [odd](project::Project &p) { return std::make_unique<calendar::SetCalendarCommand>(&p, odd); },
            [odd](TimelineSnapshot &s) { s.calendar = odd; } },
        { "setDefaultCalendar", "Set calendar",
            [](project::Project &p) {
                return std::make_unique<calendar::SetCalendarCommand>(&p, calendar::Calendar());
            },
            [](TimelineSnapshot &s) { s.calendar = calendar::Calendar(); } },
        { "setReckonings", "Set reckonings",
            [single](project::Project &p) {
                return std::make_unique<calendar::SetReckoningsCommand>(
                    &p, std::vector<calendar::Reckoning> { single });
            },
            [single](TimelineSnapshot &s) { s.reckonings = { single }; } },
        { "removeAllReckonings", "Set reckonings",
            [](project::Project &p) {
                // An empty list is how reckonings are removed; the expected snapshot is simply
                // cleared.
                return std::make_unique<calendar::SetReckoningsCommand>(&p, std::vector<calendar::Reckoning> {});
            },
            [](TimelineSnapshot &s) { s.reckonings.clear(); } },
    });
}

// Commands hold their own copies: what the caller does to its value after
// pushing does not leak into the project or into a later redo.
TEST(CalendarCommands, KeepTheirOwnCopies)
{
    project::Project project;
    calendar::Calendar mine;
    mine.setEraName(QStringLiteral("Mine"));
    calendar::SetCalendarCommand command(&project, mine);
    command.redo();
    mine.setEraName(QStringLiteral("Changed"));
    EXPECT_EQ(project.calendar().eraName(), QStringLiteral("Mine"));
    command.undo();
    // The project was created with a default calendar, so that is what undo has to bring back.
    EXPECT_EQ(project.calendar(), calendar::Calendar());
    command.redo();
    EXPECT_EQ(project.calendar().eraName(), QStringLiteral("Mine"));
}
