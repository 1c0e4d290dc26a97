/*
 * Runs the choice of a timeline for a new event against projects built by McpProject, then the
 * making of one when none fits. A parameterised table covers the titles, each row with a project
 * of its own filled by prepareTimelines. The last two tests start from a project without added
 * timelines and follow new ones through the index and the undo stack.
 */
#include "app/timeline/neweventtimeline.h"

#include "app/index/projectindex.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/undo/undostack.h"

#include "support/mcpproject.h"

#include <gtest/gtest.h>

#include <memory>

// Which timeline a new event goes on: the one of the title, the first usable
// one without a title, none when the title is ambiguous or borne only by
// timelines hidden from AI; and the timeline made when there is none.

using iw::app::timeline::addTimelineForNewEvent;
using iw::app::timeline::findTimelineForNewEvent;
using iw::app::timeline::NewEventTimeline;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::core::timeline::Timeline;
using iw::test::McpProject;

namespace {

// A hidden timeline is one marked as excluded from AI.
void addTimeline(Project &project, const QString &title, int sortIndex, bool hidden = false)
{
    auto timeline = std::make_unique<Timeline>(ContentId::create(), title);
    timeline->setSortIndex(sortIndex);
    timeline->setAiExcluded(hidden);
    project.addObject(std::move(timeline));
}

// "Ages" sorts before "Annals"; "Twin" is borne twice, "Veiled" only by a
// hidden timeline.
void prepareTimelines(Project &project)
{
    // "Annals" is added first but has the higher sort index, so choosing "Ages" shows that the
    // order of adding does not decide.
    addTimeline(project, u"Annals"_qs, 1);
    addTimeline(project, u"Ages"_qs, 0);
    addTimeline(project, u"Twin"_qs, 2);
    addTimeline(project, u"twin "_qs, 3);
    addTimeline(project, u"Veiled"_qs, 4, true);
}

struct FindCase
{
    const char *name;
    QString title;
    QString chosen; // empty: none chosen
    // How many timelines that are not hidden fit the title; without a title, the table expects 1
    // for the one chosen.
    int titled;
    // Tells a title borne only by hidden timelines from an unknown one, as both give no timeline
    // and a count of 0.
    bool onlyHidden;
};

class NewEventTimelineFind : public testing::TestWithParam<FindCase>
{ };

TEST_P(NewEventTimelineFind, ChoosesAsTheTitleSays)
{
    const FindCase &row = GetParam();
    McpProject fixture(prepareTimelines);
    const NewEventTimeline found = findTimelineForNewEvent(fixture.workspace().index(), row.title);
    // No timeline is read as an empty string, which is how the table writes "none chosen".
    EXPECT_EQ(found.timeline ? found.timeline->title() : QString(), row.chosen);
    EXPECT_EQ(found.titled, row.titled);
    EXPECT_EQ(found.onlyHidden, row.onlyHidden);
}

// "Twin" finds two because case and outer spaces are ignored, so "twin " fits as well. The row
// names become test names, for which GoogleTest allows no spaces.
INSTANTIATE_TEST_SUITE_P(Titles, NewEventTimelineFind,
    testing::Values(FindCase { "NoTitleTakesTheFirstInReadoutOrder", QString(), u"Ages"_qs, 1, false },
        FindCase { "BlankTitleCountsAsNone", u"  "_qs, u"Ages"_qs, 1, false },
        FindCase { "TitleIgnoresCaseAndEdges", u" ANNALS "_qs, u"Annals"_qs, 1, false },
        FindCase { "TwoTimelinesOfTheTitleChooseNone", u"Twin"_qs, QString(), 2, false },
        FindCase { "OnlyHiddenTimelinesOfTheTitle", u"Veiled"_qs, QString(), 0, true },
        FindCase { "UnknownTitle", u"Sagas"_qs, QString(), 0, false }),
    [](const testing::TestParamInfo<FindCase> &row) { return std::string(row.param.name); });

TEST(NewEventTimeline, NoneAtAllWithoutTitleChoosesNone)
{
    McpProject fixture;
    const NewEventTimeline found = findTimelineForNewEvent(fixture.workspace().index(), QString());
    EXPECT_EQ(found.timeline, nullptr);
    EXPECT_EQ(found.titled, 0);
}

TEST(NewEventTimeline, AddedTimelineIsOneUndoStepAndFoundNext)
{
    McpProject fixture;
    iw::app::workspace::Workspace &workspace = fixture.workspace();
    // An empty title is accepted here, and the new timeline is called "Timeline".
    const ContentId untitled = addTimelineForNewEvent(workspace.project(), workspace.undoStack(), QString());
    const ContentId named = addTimelineForNewEvent(workspace.project(), workspace.undoStack(), u"Sagas"_qs);
    EXPECT_EQ(workspace.undoStack().undoCount(), 2);
    const auto *first = dynamic_cast<const Timeline *>(workspace.project().object(untitled));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->title(), u"Timeline"_qs);
    // Searched in lower case, and with no step in between to refresh the index after the
    // additions.
    const NewEventTimeline found = findTimelineForNewEvent(workspace.index(), u"sagas"_qs);
    ASSERT_NE(found.timeline, nullptr);
    EXPECT_EQ(found.timeline->id(), named);

    // Takes back only the last addition, "Sagas", and the index must no longer find it.
    workspace.undoStack().undo();
    EXPECT_EQ(findTimelineForNewEvent(workspace.index(), u"Sagas"_qs).timeline, nullptr);
}

} // namespace
