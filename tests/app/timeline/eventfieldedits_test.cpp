/*
 * Tests adding and editing timeline events from a full set of field values, with each accepted
 * change on the undo stack. The fixture builds a project holding one timeline, and addEvent puts
 * events straight into it, so the stack holds only what the tested functions push. Refused and
 * unchanged edits must leave the stack empty. The last test covers the walk that collects an
 * event's descendants.
 */
#include "app/timeline/eventfieldedits.h"

#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/undo/undostack.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using iw::core::foundation::ContentId;
using iw::core::timeline::TimelineEvent;
using iw::core::timeline::TimelineEventFields;

class EventFieldEditsTest : public ::testing::Test
{
protected:
    ContentId addEvent(const QString &title, ContentId parent = {})
    {
        auto event = std::make_unique<TimelineEvent>(ContentId::create(), timeline, title);
        event->setParentId(parent);
        // Read before the move below, after which the pointer is empty.
        const ContentId id = event->id();
        project.addObject(std::move(event));
        return id;
    }

    void SetUp() override
    {
        auto owned = std::make_unique<iw::core::timeline::Timeline>(ContentId::create(), QStringLiteral("Main"));
        // The id has to be taken while the pointer still owns the timeline.
        timeline = owned->id();
        project.addObject(std::move(owned));
    }

    iw::core::project::Project project;
    iw::core::undo::UndoStack stack;
    // The one timeline SetUp adds; addEvent places its events on it.
    ContentId timeline;
};

TEST_F(EventFieldEditsTest, AnEventIsAddedWithEveryValueOnlyOnATimelineOfTheProject)
{
    TimelineEventFields fields;
    fields.title = QStringLiteral("Siege");
    fields.startMinute = -5000;
    fields.durationMinutes = 90;
    fields.layer = QStringLiteral("War");
    // The timeline id is still at its default here, which is refused.
    EXPECT_FALSE(iw::app::timeline::addTimelineEventFromFields(project, stack, fields));
    // This id is in the project but belongs to an event, so being present is not enough: the
    // object must be a timeline.
    fields.timelineId = addEvent(QStringLiteral("not a timeline"));
    const auto refused = iw::app::timeline::addTimelineEventFromFields(project, stack, fields);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.message(), QStringLiteral("The event's timeline is not in the project."));
    EXPECT_EQ(stack.undoCount(), 0);
    fields.timelineId = timeline;
    const auto added = iw::app::timeline::addTimelineEventFromFields(project, stack, fields);
    ASSERT_TRUE(added);
    const ContentId id = *added;
    // Success carries the new event's id; reading the fields back checks every value at once,
    // including the negative start minute.
    EXPECT_EQ(TimelineEventFields::of(*project.objectAs<TimelineEvent>(id)), fields);
    EXPECT_EQ(stack.undoCount(), 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Add Event “Siege”"));
    stack.undo();
    EXPECT_FALSE(project.contains(id));
}

TEST_F(EventFieldEditsTest, AnEditKeepsWhatTheFormDoesNotShowAndAnUnchangedOneAddsNoStep)
{
    const ContentId id = addEvent(QStringLiteral("Siege"));
    auto *event = project.objectAs<TimelineEvent>(id);
    event->setOrdinal(4);
    event->setCollapsed(true);
    event->setStyleColor(QStringLiteral("#ff0000"));
    event->setStyleLabel(QStringLiteral("danger"));
    TimelineEventFields fromForm = TimelineEventFields::of(*event);
    // These four values stand for what the form does not carry. They are reset here while the
    // event holds others, so the edit has to keep the event's own instead of copying the defaults
    // over them.
    fromForm.ordinal = 0;
    fromForm.collapsed = false;
    fromForm.styleColor.clear();
    fromForm.styleLabel.clear();
    const auto unchanged = iw::app::timeline::editTimelineEventFields(project, stack, id, fromForm);
    ASSERT_TRUE(unchanged);
    // Two levels of answer: the result says whether the edit was accepted, and the bool inside
    // says whether anything changed. An unchanged edit is accepted with false, while an unknown id
    // below is refused outright.
    EXPECT_FALSE(*unchanged);
    EXPECT_FALSE(iw::app::timeline::editTimelineEventFields(project, stack, ContentId::create(), fromForm));
    EXPECT_EQ(stack.undoCount(), 0);
    fromForm.title = QStringLiteral("Siege of Vell");
    const auto edited = iw::app::timeline::editTimelineEventFields(project, stack, id, fromForm);
    ASSERT_TRUE(edited);
    EXPECT_TRUE(*edited);
    EXPECT_EQ(stack.undoCount(), 1);
    // The undo text carries the title from before the edit.
    EXPECT_EQ(stack.undoText(), QStringLiteral("Edit Event “Siege”"));
    // Read through the pointer fetched before the edit, so the edit has to change the event in
    // place.
    EXPECT_EQ(event->title(), QStringLiteral("Siege of Vell"));
    EXPECT_EQ(event->ordinal(), 4);
    EXPECT_TRUE(event->isCollapsed());
    EXPECT_EQ(event->styleColor(), QStringLiteral("#ff0000"));
    EXPECT_EQ(event->styleLabel(), QStringLiteral("danger"));
}

TEST_F(EventFieldEditsTest, AnEditThatWouldNestAnEventUnderItselfOrItsDescendantIsRefused)
{
    const ContentId war = addEvent(QStringLiteral("War"));
    const ContentId battle = addEvent(QStringLiteral("Battle"), war);
    const ContentId charge = addEvent(QStringLiteral("Charge"), battle);
    // Covers both the event itself and a grandchild, so a check of direct children alone would not
    // pass.
    for (const ContentId parent : { war, charge }) {
        TimelineEventFields fields = TimelineEventFields::of(*project.objectAs<TimelineEvent>(war));
        fields.parentId = parent;
        const auto refused = iw::app::timeline::editTimelineEventFields(project, stack, war, fields);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.message(),
            QStringLiteral("An event cannot be nested under itself or under an event nested in it."));
    }
    EXPECT_EQ(stack.undoCount(), 0);
    // The refusal leaves the event as it was, still without a parent.
    EXPECT_TRUE(project.objectAs<TimelineEvent>(war)->parentId().isNull());
}

TEST_F(EventFieldEditsTest, DescendantsAreFoundAtAnyDepthAndACycleEndsTheWalk)
{
    const ContentId war = addEvent(QStringLiteral("War"));
    const ContentId battle = addEvent(QStringLiteral("Battle"), war);
    const ContentId charge = addEvent(QStringLiteral("Charge"), battle);
    // An unrelated event at the top level, which must not turn up among the descendants.
    addEvent(QStringLiteral("Peace"));
    EXPECT_EQ(iw::app::timeline::timelineEventDescendants(project, war), (std::set<ContentId> { battle, charge }));
    EXPECT_TRUE(iw::app::timeline::timelineEventDescendants(project, charge).empty());
    // Set directly on the object, since the edit function refuses it. This closes the loop War,
    // Battle, Charge, War; the walk must end and still leave War out of its own descendants.
    project.objectAs<TimelineEvent>(war)->setParentId(charge);
    EXPECT_EQ(iw::app::timeline::timelineEventDescendants(project, war), (std::set<ContentId> { battle, charge }));
}

} // namespace
