/*
 * Checks that the timeline commands change exactly what they should and can be undone and redone
 * without a trace. Most cases are rows for runCommandTable: one function builds the command for a
 * freshly filled project, the other applies the same change by hand to a snapshot, and the two
 * must agree. Because whole snapshots are compared, a side effect on another record fails the row
 * too. The last test uses an undo stack directly, since it needs an empty project to start from.
 */
#include "core/project/timelinerecordcommands.h"
#include "core/timeline/timelinecommands.h"

#include "core/timeline/commandtable.h"

using namespace iw::core;
using namespace iw::core::timeline;
using namespace iw::testing;

namespace {

// Supplies a new value set for the battle event, with deliberate edge cases among the ordinary
// values. The rows expect these to be stored exactly as given, so the command may not tidy them
// up.
TimelineEventFields everythingChanged()
{
    TimelineEventFields f;
    f.timelineId = fixedId("88888888-8888-4888-8888-888888888888");
    f.title = QStringLiteral("Coronation");
    // The lowest 64-bit value must survive unclamped, including through undo and redo.
    f.startMinute = std::numeric_limits<std::int64_t>::min();
    f.durationMinutes = 60;
    f.ordinal = 9;
    f.dateQualifier = DateQualifier::before;
    f.participants = { villainId };
    // The constraint points at battleId, the very event that is being edited, and is still
    // expected to be kept.
    f.constraints = { { battleId, ConstraintKind::after } };
    f.locationId = ContentId();
    f.parentId = ContentId();
    f.collapsed = false;
    // The same scene twice: duplicates are not merged.
    f.sceneIds = { sceneId, sceneId };
    f.description = QStringLiteral("Crowns");
    f.styleColor = QString();
    f.styleLabel = QStringLiteral("joy");
    f.layer = QString();
    return f;
}

// The id must belong to a timeline event in this project, because the pointer is dereferenced
// directly. The reference stays tied to the project, so it is looked up anew in each builder.
TimelineEvent &eventIn(project::Project &project, ContentId id)
{
    return *project.objectAs<TimelineEvent>(id);
}

} // namespace

TEST(TimelineCommands, UndoAndRedoExactly)
{
    const TimelineEventFields changed = everythingChanged();
    TimelineEventFields negative = changed;
    // Differs from the other set in this field alone, so the row using it isolates how a negative
    // duration is handled.
    negative.durationMinutes = -30;

    runCommandTable({
        { "editEventEveryField", "Edit timeline event",
            [changed](project::Project &p) {
                // The event is found inside the builder because the runner creates a new project
                // for each row; a pointer taken earlier would belong to no project in use.
                return std::make_unique<SetTimelineEventCommand>(&eventIn(p, battleId), changed);
            },
            [changed](TimelineSnapshot &s) { s.events[battleId] = changed; } },
        { "editEventTitleOnly", "Edit timeline event",
            [](project::Project &p) {
                // The command takes a complete set of fields, so a change to one starts from a
                // copy of the current ones. Starting from a default set would reset the others.
                TimelineEventFields f = TimelineEventFields::of(eventIn(p, battleId));
                f.title = QStringLiteral("Skirmish");
                return std::make_unique<SetTimelineEventCommand>(&eventIn(p, battleId), f);
            },
            [](TimelineSnapshot &s) { s.events[battleId].title = QStringLiteral("Skirmish"); } },
        { "editEventNegativeDuration", "Edit timeline event",
            [negative](project::Project &p) {
                return std::make_unique<SetTimelineEventCommand>(&eventIn(p, battleId), negative);
            },
            [changed](TimelineSnapshot &s) {
                // Every field is taken over as given except the duration: -30 goes in and 0 is
                // stored. The 60 from the shared set is therefore overwritten here.
                s.events[battleId] = changed;
                s.events[battleId].durationMinutes = 0;
            } },
        { "renameTimeline", "Rename timeline",
            [](project::Project &p) {
                return std::make_unique<SetTimelineTitleCommand>(p.objectAs<Timeline>(sagaId), QStringLiteral("Epic"));
            },
            [](TimelineSnapshot &s) { s.timelines[sagaId].title = QStringLiteral("Epic"); } },
        { "renameTimelineToEmpty", "Rename timeline",
            [](project::Project &p) {
                // An empty title is accepted and stored, not replaced by a default or refused.
                return std::make_unique<SetTimelineTitleCommand>(p.objectAs<Timeline>(sagaId), QString());
            },
            [](TimelineSnapshot &s) { s.timelines[sagaId].title.clear(); } },
    });
}

TEST(TimelineRecordCommands, UndoAndRedoExactly)
{
    // The commands below replace a whole list at once, so one entry in each is enough to tell the
    // new list from the old.
    const std::vector<TimelineEra> eras = { { QStringLiteral("Golden"), 1, 2, QString() } };
    const std::vector<TimelineMarker> markers = { { QStringLiteral("Then"), 5, false } };
    const std::vector<TimelineBookmark> bookmarks = { { QStringLiteral("Later"), 10, 20 } };
    const std::vector<TimelineViewPreset> presets = { { QStringLiteral("Default"), TimelineViewSettings() } };
    ContinuityRule rule;
    rule.id = QStringLiteral("id");
    rule.comparison = ContinuityComparison::greaterOrEqual;
    rule.value = QStringLiteral("3");
    const std::vector<ContinuityRule> rules = { rule };

    runCommandTable({
        { "setEras", "Set timeline eras",
            [eras](project::Project &p) { return std::make_unique<SetTimelineErasCommand>(&p, eras); },
            [eras](TimelineSnapshot &s) { s.eras = eras; } },
        { "removeAllEras", "Set timeline eras",
            [](project::Project &p) {
                // The element type is spelled out because a bare pair of braces can't be deduced
                // through make_unique. The row also relies on the filled project having eras, as
                // the runner fails a row that changes nothing.
                return std::make_unique<SetTimelineErasCommand>(&p, std::vector<TimelineEra> {});
            },
            [](TimelineSnapshot &s) { s.eras.clear(); } },
        { "setMarkers", "Set timeline markers",
            [markers](project::Project &p) { return std::make_unique<SetTimelineMarkersCommand>(&p, markers); },
            [markers](TimelineSnapshot &s) { s.markers = markers; } },
        { "setBookmarks", "Set timeline bookmarks",
            [bookmarks](project::Project &p) { return std::make_unique<SetTimelineBookmarksCommand>(&p, bookmarks); },
            [bookmarks](TimelineSnapshot &s) { s.bookmarks = bookmarks; } },
        { "resetViewSettings", "Change timeline view",
            [](project::Project &p) {
                // Default settings count as a change here because the filled project starts with
                // different ones.
                return std::make_unique<SetTimelineViewSettingsCommand>(&p, TimelineViewSettings());
            },
            [](TimelineSnapshot &s) { s.view = TimelineViewSettings(); } },
        { "setPresets", "Update timeline view presets",
            [presets](project::Project &p) { return std::make_unique<SetTimelineViewPresetsCommand>(&p, presets); },
            [presets](TimelineSnapshot &s) { s.presets = presets; } },
        { "setRules", "Set continuity rules",
            [rules](project::Project &p) { return std::make_unique<SetContinuityRulesCommand>(&p, rules); },
            [rules](TimelineSnapshot &s) { s.rules = rules; } },
        { "removeAllRules", "Set continuity rules",
            [](project::Project &p) {
                return std::make_unique<SetContinuityRulesCommand>(&p, std::vector<ContinuityRule> {});
            },
            [](TimelineSnapshot &s) { s.rules.clear(); } },
    });
}

// The view-settings command from defaults to the unusual settings: every
// scalar and both arrangement lists come back on undo.
TEST(TimelineRecordCommands, ViewSettingsUndoRestoresEveryField)
{
    // Left unfilled on purpose, so the view starts at its defaults. This is the opposite direction
    // to the resetViewSettings row.
    project::Project project;
    undo::UndoStack stack;
    stack.push(std::make_unique<SetTimelineViewSettingsCommand>(&project, unusualViewSettings()));
    EXPECT_EQ(project.timelineViewSettings(), unusualViewSettings());
    stack.undo();
    // Compared with a newly built default object, so a field that undo missed would still hold its
    // unusual value and fail here.
    EXPECT_EQ(project.timelineViewSettings(), TimelineViewSettings());
}
