/*
 * Drives a live timeline widget with synthetic mouse, wheel and keyboard input and checks what it
 * lays out, paints, reports and writes back. A typical test fills a project held by a workspace,
 * shows a panel on it, acts on the panel, and then reads the project, the undo stack or the
 * panel's layout. The panel works on the workspace through a plain pointer, so a panel has to go
 * before the workspace it shows. Objects altered directly in the project need a refresh, or a
 * report of the changes, before the panel is read again. What the panel keeps between frames is
 * checked against a second result made from nothing: a fresh layout, a new panel, or a picture
 * painted by another route.
 */
#include "desktop/timeline/timelinepanel.h"

#include "app/sample/sampleproject.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/map/map.h"
#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/timeline/timelinerecords.h"
#include "core/undo/undostack.h"
#include "desktop/timeline/timelineaccessible.h"
#include "desktop/timeline/timelineeditlink.h"

#include <QtCore/QDir>
#include <QtGui/QAccessible>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtGui/QPicture>
#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace {

using iw::app::workspace::Workspace;
using iw::core::foundation::ContentId;
using iw::core::timeline::TimelineEvent;
using iw::desktop::timeline::TimelinePanel;

// Instants and durations are counted in minutes, so 3 * kDay is a span of 4320 minutes and 10 *
// kDay + 60 is one o'clock on the day that starts at 10 * kDay.
constexpr qint64 kDay = 1440;
// The two ends of the scale. Offsets from them must point inwards, as in kMin + 10 and kMax - 10,
// because signed overflow is undefined behaviour in C++.
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// Whether the layout the panel keeps is the one it would compute afresh.
bool keptLayoutMatchesFresh(const TimelinePanel &panel)
{
    // The fresh layout is computed on the side and held by value, so it can be compared with the
    // kept one field by field. Lanes, boxes and the index tables must all agree, since a layout
    // with the right boxes but a stale index would still send hit tests to the wrong event.
    const TimelinePanel::Layout &kept = panel.currentLayout();
    const TimelinePanel::Layout fresh = panel.freshLayout();
    return kept.model.axisY == fresh.model.axisY && kept.model.lanes == fresh.model.lanes
        && kept.model.boxes == fresh.model.boxes && kept.bandLane == fresh.bandLane && kept.boxLane == fresh.boxLane
        && kept.boxIndex == fresh.boxIndex;
}

// The panel painted as usual and as a painter that records a picture
// paints it, which draws every stem and bar one by one; returns the largest
// difference of a colour channel between the two, saving both pictures
// when IW_TIMELINE_CAPTURE_DIR is set.
int differenceFromOneByOne(TimelinePanel &panel, const QString &name)
{
    // A new QImage holds undefined pixels, so both images are filled with the same white before
    // painting. Otherwise any spot the panel leaves unpainted or half transparent would differ by
    // chance.
    QImage layered(panel.size(), QImage::Format_ARGB32_Premultiplied);
    layered.fill(Qt::white);
    panel.render(&layered);
    QPicture recorded;
    panel.render(&recorded);
    QImage direct(panel.size(), QImage::Format_ARGB32_Premultiplied);
    direct.fill(Qt::white);
    {
        // The painter lives in a block of its own so that it has ended before the pixels of the
        // image are read and the image is saved.
        QPainter painter(&direct);
        recorded.play(&painter);
    }
    // The result is the single worst channel of the single worst pixel, not an average, so one
    // wrong stem in a large picture is enough to raise it. A pixel of (200, 10, 10) against (198,
    // 10, 13) gives 3, from the blue channel. Alpha is not compared.
    int largest = 0;
    for (int y = 0; y < direct.height(); ++y) {
        for (int x = 0; x < direct.width(); ++x) {
            const QRgb p = direct.pixel(x, y);
            const QRgb q = layered.pixel(x, y);
            largest = std::max({ largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)) });
        }
    }
    // Both pictures are saved even when they agree, as name.png and name-one-by-one.png in the
    // same folder, so that they can be looked at side by side. The folder must exist already, as
    // QImage::save does not create it, and a failed save does not fail the test here.
    if (!qEnvironmentVariableIsEmpty("IW_TIMELINE_CAPTURE_DIR")) {
        const QDir folder(qEnvironmentVariable("IW_TIMELINE_CAPTURE_DIR"));
        direct.save(folder.filePath(name + QStringLiteral("-one-by-one.png")));
        layered.save(folder.filePath(name + QStringLiteral(".png")));
    }
    return largest;
}

// Gives each test a workspace of its own and, once open() has run, a shown panel on it. The add
// helpers put objects straight into the project without passing the undo stack, so a test that
// later finds something to undo knows that it came from the panel. GoogleTest builds a new fixture
// object for each test, so nothing carries over from one to the next.
class TimelinePanelTest : public ::testing::Test
{
protected:
    // Timelines are given rising sort indices where a test depends on the order of the lanes. The
    // id is read before the timeline is handed over, because the local pointer is null once it has
    // been moved into the project.
    ContentId addTimeline(const QString &title, int sortIndex = 0)
    {
        auto timeline = std::make_unique<iw::core::timeline::Timeline>(ContentId::create(), title);
        timeline->setSortIndex(sortIndex);
        const ContentId id = timeline->id();
        workspace->project().addObject(std::move(timeline));
        return id;
    }

    // A duration of 0 makes an instant, which has no end edge and no span of its own; a positive
    // one makes a span. The event is tied to its timeline by id alone, so the id passed must be
    // that of the timeline whose lane the event should appear in.
    ContentId addEvent(ContentId timeline, const QString &title, qint64 start, qint64 duration = 0)
    {
        auto event = std::make_unique<TimelineEvent>(ContentId::create(), timeline, title);
        event->setStartMinute(start);
        event->setDurationMinutes(duration);
        const ContentId id = event->id();
        workspace->project().addObject(std::move(event));
        return id;
    }

    // A long event on a timeline of its own, so that no empty stretch between
    // the events under test is long enough to be elided.
    ContentId addBackdrop()
    {
        // Covers day 0 to day 60 without a break, so events under test should stay inside that
        // range. The sort index 9 places its lane after the test's own timelines, which use lower
        // ones, and so leaves their lane numbers alone.
        return addEvent(addTimeline(QStringLiteral("Season"), 9), QStringLiteral("Season"), 0, 60 * kDay);
    }

    // Looks the event up again at each call, so a test sees what the last drag or undo left in the
    // project. The result is dereferenced at once: the id must belong to an event that is in the
    // project.
    const TimelineEvent &event(ContentId id) const { return *workspace->project().objectAs<TimelineEvent>(id); }

    // The panel on the workspace, shown at that size, its edits wired to the
    // undo stack as the main window wires them.
    TimelinePanel &open(int width = 1000, int height = 520)
    {
        // Replaces any panel opened earlier. The edit link is given a function rather than a
        // workspace pointer, so it finds the fixture's current workspace at the time of an edit.
        // The wait lets the window reach the screen before a test reads positions or sends input.
        // EXPECT is used for it because GoogleTest's ASSERT macros cannot return from a function
        // that yields a value.
        panel = std::make_unique<TimelinePanel>();
        panel->resize(width, height);
        panel->setWorkspace(workspace.get());
        iw::desktop::timeline::connectTimelineEdits(panel.get(), panel.get(), [this] { return workspace.get(); });
        panel->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        return *panel;
    }

    // Gives a copy of the box, so the result stays usable after the next layout replaces the
    // panel's own. It is empty for an event the current layout leaves out, such as one far outside
    // the view, so callers that dereference it must know that their event is laid out.
    std::optional<iw::app::timeline::EventBoxLayout> placed(ContentId id) const
    {
        for (const auto &box : panel->currentLayout().model.boxes) {
            if (box.id == id)
                return box;
        }
        return std::nullopt;
    }

    // Ask again after anything that may move or resize the box, such as a click that expands it, a
    // zoom or an undo. A missing box fails the test and gives the null point (0, 0), where further
    // input would go astray.
    QPoint centreOf(ContentId id) const
    {
        const auto box = placed(id);
        EXPECT_TRUE(box.has_value());
        return box ? box->rect.center() : QPoint();
    }

    // A move with buttons and modifiers held, which QTest::mouseMove cannot send.
    void moveTo(
        const QPoint &pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        // For a move, Qt expects NoButton as the button that caused the event and the held ones in
        // the set of buttons. A hover is therefore sent with an empty set and a drag with the left
        // button in it. sendEvent delivers the event before it returns, so the panel can be
        // checked straight away.
        QMouseEvent move(
            QEvent::MouseMove, QPointF(pos), panel->mapToGlobal(QPointF(pos)), Qt::NoButton, buttons, modifiers);
        QApplication::sendEvent(panel.get(), &move);
    }

    // The pointer goes 2 px to the right first and then jumps to the target in one move, so the
    // panel gets two moves between press and release. The release is sent at the target as well,
    // which makes the target the drop point. All four events carry the same modifiers.
    void drag(const QPoint &from, const QPoint &to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(panel.get(), Qt::LeftButton, modifiers, from);
        moveTo(from + QPoint(2, 0), modifiers);
        moveTo(to, modifiers);
        QTest::mouseRelease(panel.get(), Qt::LeftButton, modifiers, to);
    }

    // The amount goes in as the angle delta, in eighths of a degree, where 120 is one notch of a
    // common mouse wheel. Positive amounts zoom in about the point, or scroll towards earlier
    // times when Shift is held. The pixel delta is left null, as for a wheel without fine
    // scrolling.
    void wheel(const QPoint &pos, int dy, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWheelEvent event(QPointF(pos), panel->mapToGlobal(QPointF(pos)), QPoint(), QPoint(0, dy), Qt::NoButton,
            modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(panel.get(), &event);
    }

    // Declared before the panel on purpose: members are destroyed in reverse order, so the panel
    // goes first and does not outlive the workspace it points to. A test that swaps the workspace
    // by hand must reset the panel first for the same reason.
    std::unique_ptr<Workspace> workspace = std::make_unique<Workspace>();
    std::unique_ptr<TimelinePanel> panel;
};

// An event can be hit on its box and on its span bar, and the bar has a little slack below it. The
// ruler and the gutter lie outside the plot and must give no event, even at an x or y that falls
// within the box.
TEST_F(TimelinePanelTest, HitTestingFindsTheBoxOrBarUnderAPoint)
{
    const ContentId north = addTimeline(QStringLiteral("North"));
    const ContentId siege = addEvent(north, QStringLiteral("Siege"), 10 * kDay, 3 * kDay);
    addEvent(north, QStringLiteral("Flood"), 20 * kDay);
    open();
    const auto box = placed(siege);
    ASSERT_TRUE(box.has_value());
    // The siege lasts three days, so it has a bar. Four checks below aim at that bar and would
    // mean nothing with a null rectangle, hence the assertion before they run.
    ASSERT_FALSE(box->bar.isNull());
    const QRect bar = box->bar;

    struct Case
    {
        const char *name;
        QPoint point;
        bool hitsSiege;
    };
    // QRect::bottom() is the last row inside the rectangle, so the slack is counted from there.
    // For a bar whose last row is 103, a point on row 105 still hits and one on row 106 does not.
    const Case cases[] = {
        { "centre of the box", box->rect.center(), true },
        { "left edge of the box", QPoint(box->rect.left(), box->rect.center().y()), true },
        { "on the span bar", bar.center(), true },
        { "2 px below the span bar", QPoint(bar.center().x(), bar.bottom() + 2), true },
        { "3 px below the span bar", QPoint(bar.center().x(), bar.bottom() + 3), false },
        { "the ruler band above the box", QPoint(box->rect.center().x(), 10), false },
        { "the lane gutter", QPoint(50, box->rect.center().y()), false },
    };
    for (const Case &c : cases) {
        // A miss gives a null pointer and a hit on the other event gives a different id; both
        // count as not hitting the siege. The pointer is used at once, before anything can change
        // the layout it was found in.
        const TimelinePanel::EventBox *hit = panel->eventBoxAt(c.point.x(), c.point.y());
        EXPECT_EQ(hit && hit->id == siege, c.hitsSiege) << c.name;
    }
    // A rubber band over the bar alone still selects the event.
    EXPECT_EQ(panel->eventsInRect(bar.adjusted(2, 0, -2, 0)), std::vector<ContentId> { siege });
}

// Edges can be grabbed within 4 px on either side, but only if the event is at least 12 px wide.
// With 4 px taken at each end, that leaves a stretch in the middle by which the event can still be
// moved.
TEST_F(TimelinePanelTest, AnEventNeedsTwelvePixelsToBeResized)
{
    addEvent(addTimeline(QStringLiteral("North")), QStringLiteral("Siege"), 0, 10 * kDay);
    open();
    // 20 minutes a pixel (the 892 px axis less two 24 px margins), so that
    // pixels and minutes map back exactly.
    panel->fitToRange(0, (892 - 48) * 20);
    // 892 px less 48 px leaves 844 px for 844 * 20 = 16880 minutes, which is 20 minutes a pixel.
    // The scale is asserted because the widths below are exact only at a whole number of minutes a
    // pixel.
    ASSERT_DOUBLE_EQ(panel->viewport().minutesPerPixel(), 20.0);
    // Builds a box from pixel positions, with its start and end set and its other fields left at
    // their defaults. At 20 minutes a pixel, a 12 px box is 240 minutes long and an 11 px box 220.
    // The check inside makes sure that the width survives the way from pixels to minutes and back.
    const auto boxOf = [&](int x1, int width) {
        TimelinePanel::EventBox box;
        box.startMinute = panel->instantAtX(x1);
        box.endMinute = panel->instantAtX(x1 + width);
        EXPECT_EQ(panel->xForInstant(box.endMinute) - panel->xForInstant(box.startMinute), width);
        return box;
    };
    struct Case
    {
        const char *name;
        int width;
        int offset; // from the start edge
        // The expected answer: -1 for the start edge, 1 for the end edge and 0 for neither.
        int edge;
    };
    // In the 12 px box, offset 4 is within reach of the start, 5 is 5 px from the start and 7 px
    // from the end and so reaches neither, and 8 is 4 px from the end. The reach goes outwards
    // too, as -4 and 16 show. At 11 px even a point exactly on an edge gives 0.
    const Case cases[] = {
        { "11 px wide, on its start", 11, 0, 0 },
        { "11 px wide, on its end", 11, 11, 0 },
        { "12 px wide, 4 px into the start", 12, 4, -1 },
        { "12 px wide, 4 px before the start", 12, -4, -1 },
        { "12 px wide, 5 px into the start", 12, 5, 0 },
        { "12 px wide, 4 px before the end", 12, 8, 1 },
        { "12 px wide, 4 px past the end", 12, 16, 1 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(panel->resizeEdgeAt(boxOf(300, c.width), 300 + c.offset), c.edge) << c.name;
}

// The first half of the lanes goes above the axis, with the odd one above as well, so three lanes
// split two to one. When lifespans are shown, their lane is the last and takes the lower side
// alone, which puts all the timelines above.
TEST_F(TimelinePanelTest, LanesStackAboveTheAxisThenBelowWithLifespansAlwaysBelow)
{
    struct Case
    {
        const char *name;
        int timelines;
        bool lifespans;
        std::vector<int> sides; // one per lane in lane order, 1 below
    };
    const Case cases[] = {
        { "four lanes", 4, false, { 0, 0, 1, 1 } },
        { "three lanes", 3, false, { 0, 0, 1 } },
        { "three lanes and lifespans", 3, true, { 0, 0, 0, 1 } },
    };
    for (const Case &c : cases) {
        // The old panel points to the old workspace, so it is destroyed before the workspace is
        // replaced.
        panel.reset();
        workspace = std::make_unique<Workspace>();
        for (int t = 0; t < c.timelines; ++t)
            addEvent(addTimeline(QStringLiteral("T%1").arg(t), t), QStringLiteral("E%1").arg(t), t * kDay);
        auto entity = std::make_unique<iw::core::entity::Entity>(
            ContentId::create(), iw::core::foundation::CategoryId(), QStringLiteral("Ada"));
        // Minute 0 is a birth like any other and not a missing one; a missing birth is an empty
        // optional. The entity is added in every case, so the cases with lifespans off also check
        // that it gets no lane then.
        entity->setBirthInstant(qint64(0));
        workspace->project().addObject(std::move(entity));
        open(1000, 700);
        panel->setShowLifespans(c.lifespans);
        const TimelinePanel::Layout layout = panel->currentLayout();
        ASSERT_EQ(layout.model.lanes.size(), c.sides.size()) << c.name;
        for (std::size_t i = 0; i < c.sides.size(); ++i) {
            // A band is a lane's strip in the layout, and the table says which lane each band
            // belongs to. With no lane hidden here, band i belongs to lane i.
            EXPECT_EQ(layout.bandLane[i], int(i)) << c.name;
            EXPECT_EQ(layout.model.lanes[i].side, c.sides[i]) << c.name << " lane " << i;
        }
        if (c.lifespans) {
            // The lifespan bar is drawn but never hit.
            const auto &last = layout.model.boxes.back();
            // Makes sure that the last box really lies in the lifespan lane. Without this, the
            // miss expected next could come from testing some other box.
            ASSERT_EQ(layout.boxLane.back(), int(c.sides.size()) - 1);
            EXPECT_EQ(panel->eventBoxAt(last.rect.center().x(), last.rect.center().y()), nullptr) << c.name;
        }
    }
}

// The same drag is made twice, first with snapping and then with Alt, so the two results can be
// compared. The flood and the backdrop give the view a range that does not depend on the siege
// alone.
TEST_F(TimelinePanelTest, DraggingAnEventMovesItInOneUndoStepSnappingToTheDayUnlessAltIsHeld)
{
    const ContentId north = addTimeline(QStringLiteral("North"));
    const ContentId siege = addEvent(north, QStringLiteral("Siege"), 10 * kDay);
    addEvent(north, QStringLiteral("Flood"), 30 * kDay);
    addBackdrop();
    open();
    iw::core::undo::UndoStack &stack = workspace->undoStack();
    const QPoint from = centreOf(siege);
    const int threeDays = panel->xForInstant(13 * kDay) - panel->xForInstant(10 * kDay);
    // More than 20 px for three days means about 7 px or more for a day. The extra 2 px of the
    // drop are then less than half a day, so the nearest day's start is day 13 and not day 14.
    ASSERT_GT(threeDays, 20);
    const QPoint to = from + QPoint(threeDays + 2, 0);

    drag(from, to);
    EXPECT_EQ(event(siege).startMinute(), 13 * kDay) << "a drop 2 px past a day's start lands on it";
    EXPECT_EQ(stack.undoText(), QStringLiteral("Move Event “Siege”"));
    stack.undo();
    EXPECT_EQ(event(siege).startMinute(), 10 * kDay);
    // One undo has emptied the stack, which proves that the moves of the drag were put together
    // into a single step.
    EXPECT_FALSE(stack.canUndo());
    panel->refresh();

    const QPoint again = centreOf(siege);
    // Worked out before the drag, while the view is still the one the drag starts in. The event
    // moves by the difference between the instants under the press and drop points, which keeps
    // the spot where it was grabbed under the cursor.
    const qint64 expected = 10 * kDay - panel->instantAtX(again.x()) + panel->instantAtX(again.x() + threeDays + 2);
    drag(again, again + QPoint(threeDays + 2, 0), Qt::AltModifier);
    EXPECT_EQ(event(siege).startMinute(), expected);
    // Guards the test itself: if the expected instant happened to be the start of a day, a drop
    // that snapped could not be told from one that did not.
    EXPECT_NE(expected % kDay, 0);
    EXPECT_EQ(event(siege).durationMinutes(), 0);
}

// The pointer may leave the widget while the button is held. The drop then counts at the instant
// the axis would have at that x, here 300 px outside the panel on either side, and is not held
// back at the edge of the view.
TEST_F(TimelinePanelTest, DraggingBeyondTheViewEdgesKeepsTheCursorsInstant)
{
    const ContentId north = addTimeline(QStringLiteral("North"));
    const ContentId siege = addEvent(north, QStringLiteral("Siege"), 10 * kDay);
    addEvent(north, QStringLiteral("Flood"), 30 * kDay);
    addBackdrop();
    open();
    for (const int x : { panel->width() + 300, -300 }) {
        // Back in view after the last drag took it out.
        panel->zoomToFit();
        // Near the box's start: its label may run past the view's end.
        const QPoint from = placed(siege)->rect.topLeft() + QPoint(8, 4);
        // Read anew for each direction, because the second drag starts from where the first one
        // left the event. Alt keeps day snapping out of it, so the result can be compared to the
        // minute.
        const qint64 origin = event(siege).startMinute();
        const qint64 expected = origin - panel->instantAtX(from.x()) + panel->instantAtX(x);
        drag(from, QPoint(x, from.y()), Qt::AltModifier);
        EXPECT_EQ(event(siege).startMinute(), expected) << "x " << x;
    }
    EXPECT_EQ(workspace->undoStack().undoText(), QStringLiteral("Move Event “Siege”"));
}

// An end dragged to before its own start is held at the start: the duration becomes 0 and the
// start stays where it was. The two edges do not change places.
TEST_F(TimelinePanelTest, DraggingTheEndEdgePastTheStartLeavesAnInstant)
{
    const ContentId siege
        = addEvent(addTimeline(QStringLiteral("North")), QStringLiteral("Siege"), 10 * kDay, 3 * kDay);
    open();
    const auto box = placed(siege);
    ASSERT_TRUE(box.has_value());
    // Lies 2 px inside the end, within the 4 px reach of the edge, and at the height of the bar.
    // The press therefore takes hold of the end and does not move the whole event.
    const QPoint endEdge(panel->xForInstant(13 * kDay) - 2, box->bar.center().y());
    ASSERT_EQ(panel->eventBoxAt(endEdge.x(), endEdge.y())->id, siege);
    // The drop is on day 8 and the event starts on day 10, so the plain difference would be a
    // duration of minus two days. The expected result is 0 minutes, and one undo brings the three
    // days back.
    drag(endEdge, QPoint(panel->xForInstant(8 * kDay), endEdge.y()));
    EXPECT_EQ(event(siege).startMinute(), 10 * kDay);
    EXPECT_EQ(event(siege).durationMinutes(), 0);
    EXPECT_EQ(workspace->undoStack().undoText(), QStringLiteral("Resize Event “Siege”"));
    workspace->undoStack().undo();
    EXPECT_EQ(event(siege).durationMinutes(), 3 * kDay);
}

// Ctrl-clicks build the selection, and the event clicked last becomes the current one. A drag that
// starts on a selected event carries the others along by the same time; C is not selected and
// stays.
TEST_F(TimelinePanelTest, DraggingOneEventOfASelectionMovesThemAllInOneStep)
{
    const ContentId north = addTimeline(QStringLiteral("North"));
    const ContentId a = addEvent(north, QStringLiteral("A"), 10 * kDay);
    const ContentId b = addEvent(north, QStringLiteral("B"), 15 * kDay);
    const ContentId c = addEvent(north, QStringLiteral("C"), 20 * kDay);
    addBackdrop();
    open();
    QTest::mouseClick(panel.get(), Qt::LeftButton, Qt::ControlModifier, centreOf(a));
    QTest::mouseClick(panel.get(), Qt::LeftButton, Qt::ControlModifier, centreOf(b));
    EXPECT_EQ(panel->selectedEvents(), (std::set<ContentId> { a, b }));
    EXPECT_EQ(panel->currentEvent(), b);

    const QPoint from = centreOf(b);
    const int twoDays = panel->xForInstant(17 * kDay) - panel->xForInstant(15 * kDay);
    // The extra pixel is taken away by the snap, so B goes from day 15 to day 17 and A follows
    // from day 10 to day 12. Both moves are one undo step, and a single undo below restores the
    // two of them.
    drag(from, from + QPoint(twoDays + 1, 0));
    EXPECT_EQ(event(a).startMinute(), 12 * kDay);
    EXPECT_EQ(event(b).startMinute(), 17 * kDay);
    EXPECT_EQ(event(c).startMinute(), 20 * kDay);
    EXPECT_EQ(workspace->undoStack().undoText(), QStringLiteral("Move 2 Events"));
    workspace->undoStack().undo();
    EXPECT_EQ(event(a).startMinute(), 10 * kDay);
    EXPECT_EQ(event(b).startMinute(), 15 * kDay);
}

// A plain click selects the event and also opens or closes its details, so a second click on the
// same box folds it up but leaves it selected. A Ctrl-click changes the selection alone, and a
// second one takes the event out again.
TEST_F(TimelinePanelTest, AClickSelectsAndOpensDetailsAndCtrlClickLeavesTheSelection)
{
    const ContentId north = addTimeline(QStringLiteral("North"));
    const ContentId a = addEvent(north, QStringLiteral("A"), 10 * kDay);
    const ContentId b = addEvent(north, QStringLiteral("B"), 15 * kDay);
    // Both boxes whole in view: neither is the last event, whose box the fit
    // leaves reaching past the right edge.
    addBackdrop();
    open();
    QTest::mouseClick(panel.get(), Qt::LeftButton, Qt::NoModifier, centreOf(a));
    EXPECT_EQ(panel->selectedEvents(), std::set<ContentId> { a });
    EXPECT_EQ(panel->currentEvent(), a);
    EXPECT_TRUE(panel->isExpanded(a));
    EXPECT_GT(placed(a)->rect.height(), placed(b)->rect.height()) << "an expanded event spans more rows";
    // The centre is asked for again, because the expanded box is taller and its centre has moved.
    QTest::mouseClick(panel.get(), Qt::LeftButton, Qt::NoModifier, centreOf(a));
    EXPECT_FALSE(panel->isExpanded(a));
    EXPECT_FALSE(workspace->undoStack().canUndo()) << "clicks change only the view";

    QTest::mouseClick(panel.get(), Qt::LeftButton, Qt::ControlModifier, centreOf(b));
    QTest::mouseClick(panel.get(), Qt::LeftButton, Qt::ControlModifier, centreOf(b));
    // Two Ctrl-clicks on B add it and take it out. A has stayed selected throughout and becomes
    // the current event again, since the current event may not be one that has left the selection.
    EXPECT_EQ(panel->selectedEvents(), std::set<ContentId> { a });
    EXPECT_EQ(panel->currentEvent(), a);
}

// One notch changes the scale by a factor of 1.25, and the instant under the cursor stays where it
// is. With Shift held, the same notch moves the view and leaves the scale alone.
TEST_F(TimelinePanelTest, TheWheelZoomsAboutTheCursorAndScrollsWithShift)
{
    const ContentId north = addTimeline(QStringLiteral("North"));
    addEvent(north, QStringLiteral("A"), 10 * kDay);
    addEvent(north, QStringLiteral("B"), 40 * kDay);
    addBackdrop();
    open();
    const QPoint cursor(400, 200);
    const qint64 before = panel->instantAtX(cursor.x());
    const double scale = panel->viewport().minutesPerPixel();
    wheel(cursor, 120);
    EXPECT_NEAR(panel->viewport().minutesPerPixel(), scale / 1.25, 1e-9);
    // A pixel stands for a whole stretch of minutes, so the instant under the cursor can be kept
    // no closer than one pixel's worth. That is the tolerance, taken at the scale before the zoom
    // and rounded up.
    EXPECT_LE(std::abs(panel->instantAtX(cursor.x()) - before), qint64(std::ceil(scale)));
    wheel(cursor, -120);
    EXPECT_NEAR(panel->viewport().minutesPerPixel(), scale, 1e-6);

    const qint64 start = panel->viewport().startMinute();
    wheel(cursor, 120, Qt::ShiftModifier);
    // A notch of 120 moves the view by 120 px towards earlier times, which is 120 times the
    // minutes a pixel. The tolerance of 1 covers the rounding to whole minutes.
    EXPECT_NEAR(double(panel->viewport().startMinute() - start), -120 * scale, 1.0);
}

// Row 10 lies in the ruler. A drag of 7 px there counts as an unsteady click and changes nothing,
// while 8 px selects a span and zooms to it. Both drags start at the same point and differ by this
// one pixel.
TEST_F(TimelinePanelTest, ARulerDragZoomsOnlyPastSevenPixels)
{
    const ContentId north = addTimeline(QStringLiteral("North"));
    addEvent(north, QStringLiteral("A"), 10 * kDay);
    addEvent(north, QStringLiteral("B"), 40 * kDay);
    addBackdrop();
    open();
    int selections = 0;
    QObject::connect(panel.get(), &TimelinePanel::spanSelected, [&selections](qint64, qint64) { ++selections; });
    const double scale = panel->viewport().minutesPerPixel();
    drag(QPoint(300, 10), QPoint(307, 10));
    EXPECT_EQ(selections, 0);
    EXPECT_DOUBLE_EQ(panel->viewport().minutesPerPixel(), scale);
    const qint64 a = panel->instantAtX(300);
    drag(QPoint(300, 10), QPoint(308, 10));
    EXPECT_EQ(selections, 1);
    EXPECT_LT(panel->viewport().minutesPerPixel(), scale);
    // The view now starts at the instant that was under the press point. The tolerance is one
    // pixel at the old scale, since the press could not be any more exact than that.
    EXPECT_LE(std::abs(panel->visibleStart() - a), qint64(std::ceil(scale)));
}

// The events are added in the order late, early, middle. A walk in the order of insertion would
// therefore fail at the first step.
TEST_F(TimelinePanelTest, TheKeyboardWalksTheEventsInTimeOrder)
{
    const ContentId north = addTimeline(QStringLiteral("North"));
    const ContentId late = addEvent(north, QStringLiteral("Late"), 30 * kDay);
    const ContentId early = addEvent(north, QStringLiteral("Early"), 10 * kDay);
    const ContentId middle = addEvent(north, QStringLiteral("Middle"), 20 * kDay);
    open();
    std::vector<ContentId> activated;
    QObject::connect(
        panel.get(), &TimelinePanel::eventActivated, [&activated](ContentId id) { activated.push_back(id); });

    struct Step
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        ContentId current;
    };
    // The steps build on each other and their order matters. With no current event, Right enters
    // at the first event and Left at the last. At either end the walk stops and does not go round.
    // Escape clears both the current event and the selection.
    const Step steps[] = {
        { "Right without a current event", Qt::Key_Right, Qt::NoModifier, early },
        { "Right", Qt::Key_Right, Qt::NoModifier, middle },
        { "End", Qt::Key_End, Qt::NoModifier, late },
        { "Right at the last", Qt::Key_Right, Qt::NoModifier, late },
        { "Home", Qt::Key_Home, Qt::NoModifier, early },
        { "Left at the first", Qt::Key_Left, Qt::NoModifier, early },
        { "Escape", Qt::Key_Escape, Qt::NoModifier, ContentId() },
        { "Left without a current event", Qt::Key_Left, Qt::NoModifier, late },
    };
    for (const Step &step : steps) {
        QTest::keyClick(panel.get(), Qt::Key(step.key), step.modifiers);
        EXPECT_EQ(panel->currentEvent(), step.current) << step.name;
        // A walk with the keys selects exactly the event it arrives at, so there is one selected
        // event after each step, or none when the expected id is null.
        EXPECT_EQ(panel->selectedEvents().size(), step.current.isNull() ? 0U : 1U) << step.name;
    }
    // The last step left the late event current, so Space opens its details and Return reports it
    // through the signal. Ctrl+A then selects all three events.
    QTest::keyClick(panel.get(), Qt::Key_Space);
    EXPECT_TRUE(panel->isExpanded(late));
    QTest::keyClick(panel.get(), Qt::Key_Return);
    EXPECT_EQ(activated, std::vector<ContentId> { late });
    QTest::keyClick(panel.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(panel->selectedEvents().size(), 3U);
}

// Runs the view through fits, zooms, drags, keys and paints with events at the very ends of
// qint64. The grabs in between make the panel paint in each state, so the drawing code has to cope
// with these values too.
TEST_F(TimelinePanelTest, InstantsAtTheEndsOfTheScaleZoomAndPanWithoutOverflow)
{
    struct Case
    {
        const char *name;
        qint64 first;
        qint64 second;
    };
    // The case with both ends at once is the hardest: its distance of 2^64 - 1 minutes does not
    // fit a qint64. The first two put both events within 10 minutes of one end, and the last
    // leaves room for ordinary spacing just before the end.
    const Case cases[] = {
        { "the earliest instants", kMin, kMin + 10 },
        { "the latest instants", kMax - 10, kMax },
        { "both ends at once", kMin, kMax },
        { "a year before the latest", kMax - 365 * kDay, kMax - kDay },
    };
    for (const Case &c : cases) {
        panel.reset();
        workspace = std::make_unique<Workspace>();
        const ContentId north = addTimeline(QStringLiteral("North"));
        const ContentId first = addEvent(north, QStringLiteral("First"), c.first);
        addEvent(north, QStringLiteral("Second"), c.second);
        open();
        panel->zoomToFit();
        (void)panel->grab();
        const QPoint centre(panel->width() / 2, 200);
        // 40 notches out multiply the scale by about 7500 if no limit stops them. The scale must
        // stay at or below 1e7 minutes a pixel.
        for (int notch = 0; notch < 40; ++notch)
            wheel(centre, -120);
        (void)panel->grab();
        EXPECT_LE(panel->viewport().minutesPerPixel(), 1e7) << c.name;
        // 400 notches in would divide the scale by about 10^38, far past anything useful, so the
        // lower limit of 0.05 minutes a pixel has to hold.
        for (int notch = 0; notch < 400; ++notch)
            wheel(centre, 120);
        (void)panel->grab();
        EXPECT_GE(panel->viewport().minutesPerPixel(), 0.05) << c.name;
        // Not frozen: one notch out still changes the scale.
        const double scale = panel->viewport().minutesPerPixel();
        wheel(centre, -120);
        EXPECT_GT(panel->viewport().minutesPerPixel(), scale) << c.name;

        panel->zoomToFit();
        // Two drags run along row 480, low in the 520 px panel, and one along the ruler in row 10.
        // They go both ways, so that a view already at an end of time is pushed against it as well
        // as away from it.
        drag(QPoint(300, 480), QPoint(700, 480));
        drag(QPoint(700, 480), QPoint(100, 480));
        drag(QPoint(200, 10), QPoint(600, 10));
        EXPECT_GE(panel->viewport().minutesPerPixel(), 0.05) << c.name;
        for (int key : { Qt::Key_Home, Qt::Key_Right, Qt::Key_End, Qt::Key_Left })
            QTest::keyClick(panel.get(), Qt::Key(key));
        for (int step = 0; step < 10; ++step)
            QTest::keyClick(panel.get(), Qt::Key_Right, Qt::ShiftModifier);
        (void)panel->grab();
        // If the start or the end of the view had wrapped round, the start would come out later
        // than the end.
        EXPECT_LE(panel->visibleStart(), panel->visibleEnd()) << c.name;

        // Dragging past the end of the scale pins the event there.
        panel->zoomToFit();
        const QPoint from = centreOf(first);
        // An event at the earliest instant is dragged further left and the others further right,
        // so the earliest and the latest instants are pushed against the end they stand on.
        drag(from, from + QPoint(c.first == kMin ? -400 : 400, 0), Qt::AltModifier);
        const qint64 moved = event(first).startMinute();
        // A sum that wrapped would throw the event to the other end of time. One dragged down from
        // kMin must therefore end within 10 minutes of it, and one dragged later must not end
        // before the place it started from.
        EXPECT_TRUE(c.first == kMin ? moved <= c.first + 10 : moved >= c.first) << c.name;
        EXPECT_TRUE(c.first == kMin ? moved >= kMin : moved <= kMax) << c.name;
        (void)panel->grab();
    }
}

// A long stretch in which nothing happens is drawn short, with a chip on the axis. A click on the
// chip opens it at its full length, and a click on the opened gap's marker shortens it again.
TEST_F(TimelinePanelTest, ElidedGapsShortenLongEmptySpansAndOpenOnAClick)
{
    const ContentId north = addTimeline(QStringLiteral("North"));
    addEvent(north, QStringLiteral("Watch"), 0, 240);
    addEvent(north, QStringLiteral("Dawn"), 240 + 2 * kDay);
    open();
    // Finds the gap whether it is shortened or opened, so the same lookup serves before and after
    // the clicks. The pointer leads into the panel's own list of segments and is fetched anew
    // after each click.
    const auto compressedGap = [&]() -> const iw::app::timeline::CompressionSegment * {
        for (const auto &segment : panel->compression().segments()) {
            if (segment.compressed || segment.expanded)
                return &segment;
        }
        return nullptr;
    };
    const auto *gap = compressedGap();
    ASSERT_NE(gap, nullptr);
    EXPECT_TRUE(gap->compressed);
    EXPECT_EQ(gap->realEnd - gap->realStart, 2 * kDay);
    // The watch covers 240 minutes and the dawn is an instant, so 240 / 12 = 20 display minutes
    // stand for the 2880 real ones between them.
    EXPECT_EQ(gap->displayEnd - gap->displayStart, 20) << "a twelfth of the 240 covered minutes";

    const int axisY = panel->currentLayout().model.axisY;
    // The chip lies over the shortened stretch, so its middle comes from the two display
    // positions. Display minutes count the gap at its drawn length, unlike real instants.
    const int chipX = (panel->xForDisplayMinute(gap->displayStart) + panel->xForDisplayMinute(gap->displayEnd)) / 2;
    QTest::mouseClick(panel.get(), Qt::LeftButton, Qt::NoModifier, QPoint(chipX, axisY));
    gap = compressedGap();
    ASSERT_NE(gap, nullptr);
    EXPECT_TRUE(gap->expanded);
    EXPECT_EQ(gap->displayEnd - gap->displayStart, 2 * kDay);
    panel->refresh();
    EXPECT_TRUE(compressedGap()->expanded) << "an opened gap stays open over a refresh";

    // An opened gap has its marker near its start and not in its middle, so the click goes 20 px
    // in from where the gap begins.
    QTest::mouseClick(panel.get(), Qt::LeftButton, Qt::NoModifier,
        QPoint(panel->xForDisplayMinute(compressedGap()->displayStart) + 20, axisY));
    EXPECT_TRUE(compressedGap()->compressed);
    // Opening and closing a gap changes how the story is shown and not the story, so nothing may
    // reach the undo stack.
    EXPECT_FALSE(workspace->undoStack().canUndo());
}

// The two events overlap in neither lane nor time, but together they cover day 10 to day 30
// without a break. That leaves empty room in the north lane with no elided gap in the way.
TEST_F(TimelinePanelTest, ADoubleClickOnAnEmptyLaneAddsAnEventToItsTimeline)
{
    const ContentId north = addTimeline(QStringLiteral("North"), 0);
    const ContentId south = addTimeline(QStringLiteral("South"), 1);
    addEvent(north, QStringLiteral("A"), 10 * kDay, 10 * kDay);
    addEvent(south, QStringLiteral("B"), 20 * kDay, 10 * kDay);
    open();
    const TimelinePanel::Layout layout = panel->currentLayout();
    ASSERT_EQ(layout.model.lanes.size(), 2U);
    ASSERT_EQ(layout.bandLane[0], 0);
    const QRect northBand = layout.model.lanes[0].rect;
    // Day 28 is eight days after A has ended, while B still runs in the south lane. A point there
    // in the north band is free of events and within the range the story covers.
    const QPoint point(panel->xForInstant(28 * kDay), northBand.center().y());
    ASSERT_EQ(panel->eventBoxAt(point.x(), point.y()), nullptr);
    // Taken back from the pixel and not set to day 28, because the pixel may stand for a slightly
    // different minute. The new event must start at exactly this instant, so a double click does
    // not snap to the day.
    const qint64 instant = panel->instantAtX(point.x());
    QTest::mouseDClick(panel.get(), Qt::LeftButton, Qt::NoModifier, point);
    EXPECT_EQ(workspace->undoStack().undoText(), QStringLiteral("Add Event “New event”"));
    int added = 0;
    // The edit gives no id back, so the new event is found by going through the project's objects
    // and picking those that are events with the default title. Counting them shows that one
    // double click adds one event and not two.
    for (const auto &[id, object] : workspace->project().objects()) {
        const auto *created = dynamic_cast<const TimelineEvent *>(object.get());
        if (created && created->title() == QStringLiteral("New event")) {
            ++added;
            EXPECT_EQ(created->timelineId(), north);
            EXPECT_EQ(created->startMinute(), instant);
        }
    }
    EXPECT_EQ(added, 1);
    EXPECT_EQ(panel->accessibleEventCount(), 3) << "the panel shows the new event";
}

TEST_F(TimelinePanelTest, ScreenReadersReadEachEventByNameAndDates)
{
    const ContentId north = addTimeline(QStringLiteral("North"));
    const ContentId siege = addEvent(north, QStringLiteral("Siege"), 10 * kDay, 3 * kDay);
    const ContentId flood = addEvent(north, QStringLiteral("Flood"), 11 * kDay);
    const ContentId untitled = addEvent(north, QString(), 12 * kDay);
    // Far outside the range fitted later, to have an event that is listed but not on screen.
    const ContentId distant = addEvent(north, QStringLiteral("Distant"), 4000 * kDay);
    open();
    const iw::core::calendar::Calendar &calendar = workspace->project().calendar();
    struct Case
    {
        const char *name;
        ContentId id;
        QString text;
    };
    const Case cases[] = {
        { "a span", siege,
            QStringLiteral("Siege, %1 \u2013 %2")
                .arg(calendar.formatInstant(10 * kDay), calendar.formatInstant(13 * kDay)) },
        { "an instant", flood, QStringLiteral("Flood, %1").arg(calendar.formatInstant(11 * kDay)) },
        { "no title", untitled, QStringLiteral("(untitled event), %1").arg(calendar.formatInstant(12 * kDay)) },
    };
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(panel.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    // The children of the panel that are not events come first in the list. Event k is therefore
    // child own + k, and both directions of that mapping are checked below.
    const int own = list->childCount() - panel->accessibleEventCount();
    EXPECT_EQ(panel->accessibleEventCount(), 4);
    for (const Case &c : cases) {
        const int k = panel->accessibleIndexOf(c.id);
        ASSERT_GE(k, 0) << c.name;
        QAccessibleInterface *item = list->child(own + k);
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_EQ(item->text(QAccessible::Name), c.text) << c.name;
        EXPECT_EQ(item->role(), QAccessible::ListItem) << c.name;
        EXPECT_EQ(list->indexOfChild(item), own + k) << c.name;
        // Asking twice must give the same object, since a client that holds one would otherwise
        // see two items for one event.
        EXPECT_EQ(list->child(own + k), item) << "one interface per event";
    }

    // Past the view's end (the long gap before it elided): not drawn, so off
    // screen.
    panel->fitToRange(10 * kDay, 13 * kDay);
    (void)panel->grab();
    QAccessibleInterface *far = list->child(own + panel->accessibleIndexOf(distant));
    EXPECT_TRUE(far->state().offscreen);
    // The flood on day 11 lies inside the fitted range of day 10 to day 13, so it serves as the
    // counterpart to the distant event: on screen, and not selected until it is clicked.
    QAccessibleInterface *near = list->child(own + panel->accessibleIndexOf(flood));
    EXPECT_FALSE(near->state().offscreen);
    EXPECT_FALSE(near->state().selected);
    QTest::mouseClick(panel.get(), Qt::LeftButton, Qt::NoModifier, centreOf(flood));
    // The same interface is asked again after the click, so it must read the panel's state at the
    // time of the question and not hold what it saw when it was made.
    EXPECT_TRUE(near->state().selected);
    EXPECT_FALSE(near->rect().isNull());

    // A kept event interface outlives its panel as an invalid one.
    iw::desktop::timeline::TimelineEventAccessible kept(panel.get(), flood);
    EXPECT_TRUE(kept.isValid());
    // The kept interface was built directly and belongs to this test, so it is still there after
    // the panel has gone. From here on it must answer with empty values without reaching for the
    // panel.
    panel.reset();
    EXPECT_FALSE(kept.isValid());
    EXPECT_TRUE(kept.rect().isNull());
    EXPECT_TRUE(kept.text(QAccessible::Name).isEmpty());
}

// In this mode the horizontal position stands for the place in the sequence and not for a date. A
// drag changes the place, and the drop goes to the nearest one.
TEST_F(TimelinePanelTest, SequenceModeReordersByTheNearestPosition)
{
    const ContentId north = addTimeline(QStringLiteral("North"));
    std::vector<ContentId> ids;
    for (int i = 0; i < 5; ++i) {
        ids.push_back(addEvent(north, QStringLiteral("E%1").arg(i), i * kDay));
        // Ordinals 0 to 4 match the order of the days, so the sequence is known before anything is
        // dragged.
        workspace->project().objectAs<TimelineEvent>(ids.back())->setOrdinal(i);
    }
    // The settings are copied, changed in one field and set again as a whole, which keeps the
    // other settings as they were. This happens before the panel opens, so its first layout is
    // already in this mode.
    iw::core::timeline::TimelineViewSettings settings = workspace->project().timelineViewSettings();
    settings.ordinalMode = true;
    workspace->project().setTimelineViewSettings(settings);
    open();
    std::vector<int> targets;
    QObject::connect(
        panel.get(), &TimelinePanel::eventReordered, [&targets](ContentId, int index) { targets.push_back(index); });
    const QPoint from = centreOf(ids[0]);
    // The width of one place in the sequence, measured from the panel itself so that the test does
    // not depend on the scale of the fitted view.
    const int slot = panel->xForInstant(kDay) - panel->xForInstant(0);
    ASSERT_GT(slot, 10);
    // 2.4 and 2.5 positions along (no snapping), then before the first.
    const int grab = from.x() - panel->xForInstant(0);
    // The grab offset is added so that the event's start, and not the cursor, ends up 2.4 places
    // along. With places 100 px wide the start lands at 240 px, nearer to place 2 at 200 than to
    // place 3 at 300.
    drag(from, QPoint(panel->xForInstant(0) + grab + int(std::lround(2.4 * slot)), from.y()), Qt::AltModifier);
    panel->refresh();
    const QPoint again = centreOf(ids[0]);
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets.front(), 2);
    EXPECT_EQ(workspace->undoStack().undoText(), QStringLiteral("Reorder Event “E0”"));
    workspace->undoStack().undo();
    panel->refresh();
    const QPoint third = centreOf(ids[0]);
    // Three places to the left of the first position is before the beginning of the sequence, so
    // the index is held at 0.
    drag(third, QPoint(third.x() - 3 * slot, third.y()), Qt::AltModifier);
    EXPECT_EQ(targets.back(), 0);
    (void)again;
}

// Counts layout passes to show that the layout is made on demand and then kept. Too many passes
// make painting slow, and too few leave stale boxes, so each change is checked for both the count
// and the result.
TEST_F(TimelinePanelTest, TheLayoutIsComputedOncePerChangeOfTheModelOrTheView)
{
    const ContentId north = addTimeline(QStringLiteral("North"));
    const ContentId siege = addEvent(north, QStringLiteral("Siege"), 10 * kDay, 3 * kDay);
    addEvent(north, QStringLiteral("Flood"), 14 * kDay);
    addEvent(addTimeline(QStringLiteral("South"), 1), QStringLiteral("Raid"), 12 * kDay, kDay);
    addBackdrop();
    open();
    (void)panel->grab();
    // The first paint has made the layout, so the count from here on shows what later calls add.
    // None of the painting, hovering and searching that follows may raise it.
    const int settled = panel->layoutPasses();
    // Repaints, hovering and hit tests over an unchanged view lay out nothing.
    (void)panel->grab();
    moveTo(centreOf(siege), Qt::NoModifier, Qt::NoButton);
    (void)panel->eventBoxAt(centreOf(siege).x(), centreOf(siege).y());
    (void)panel->eventsInRect(panel->rect());
    (void)panel->grab();
    EXPECT_EQ(panel->layoutPasses(), settled);

    struct Change
    {
        const char *name;
        std::function<void()> apply;
    };
    // The changes are applied one after another to the same panel. A change may consist of several
    // calls, such as revealing an event and then expanding it, and must still cost a single pass.
    const Change changes[] = {
        { "zoomed in", [this] { panel->zoomIn(); } },
        { "panned with the keys", [this] { QTest::keyClick(panel.get(), Qt::Key_Right, Qt::ShiftModifier); } },
        { "an event expanded",
            [&] {
                panel->revealEvent(siege);
                QTest::keyClick(panel.get(), Qt::Key_Space);
            } },
        { "a narrower window", [this] { panel->resize(800, 520); } },
        { "an event moved in the project",
            [&] {
                // Sets the project directly, past the undo stack, so the panel has to be told by
                // refresh().
                workspace->project().objectAs<TimelineEvent>(siege)->setStartMinute(11 * kDay);
                panel->refresh();
            } },
        { "a drag under way",
            [&] {
                const QPoint from = centreOf(siege);
                // The button stays down when this change ends, because the layout during a drag is
                // what is wanted here. It is released after the loop.
                QTest::mousePress(panel.get(), Qt::LeftButton, Qt::AltModifier, from);
                moveTo(from + QPoint(60, 0), Qt::AltModifier);
            } },
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        (void)panel->currentLayout();
        // The call just before this has brought the layout up to date, so the difference measured
        // below belongs to this change alone. Two paints and one read follow it, and they have to
        // share one pass.
        const int before = panel->layoutPasses();
        change.apply();
        (void)panel->grab();
        (void)panel->grab();
        (void)panel->currentLayout();
        EXPECT_EQ(panel->layoutPasses(), before + 1);
        EXPECT_TRUE(keptLayoutMatchesFresh(*panel));
    }
    QTest::mouseRelease(panel.get(), Qt::LeftButton, Qt::AltModifier, centreOf(siege));
}

// The kept layout reuses its buffers from one layout to the next: after
// zooms and a change of lanes and events it must still be the layout a new
// panel makes of the same project and range, boxes, bands and box indices
// alike.
TEST_F(TimelinePanelTest, AReusedLayoutEqualsTheLayoutOfANewPanel)
{
    const ContentId north = addTimeline(QStringLiteral("North"));
    std::vector<ContentId> northEvents;
    // Starts fall on day i % 5 and hour i % 3. Events 0, 5 and 10, for example, all start on day
    // 0, at hours 0, 2 and 1, which is too close together for their labels to share a row.
    for (int i = 0; i < 14; ++i) {
        // Close starts stack the boxes several rows deep; every third is a span with a bar.
        northEvents.push_back(addEvent(
            north, QStringLiteral("Muster %1").arg(i), (i % 5) * kDay + (i % 3) * 60, i % 3 == 0 ? (i + 2) * kDay : 0));
    }
    const ContentId south = addTimeline(QStringLiteral("South"), 1);
    addEvent(south, QStringLiteral("Raid"), 3 * kDay, kDay);
    addEvent(south, QStringLiteral("Truce"), 3 * kDay);
    addBackdrop();
    // Compares the index of each lane's first box as well. It depends on how many boxes the
    // earlier lanes have, so it would show a leftover from a longer layout.
    const auto sameLayout = [](const TimelinePanel::Layout &a, const TimelinePanel::Layout &b) {
        return a.model.axisY == b.model.axisY && a.model.lanes == b.model.lanes && a.model.boxes == b.model.boxes
            && a.bandLane == b.bandLane && a.boxLane == b.boxLane && a.boxIndex == b.boxIndex
            && a.laneFirstBox == b.laneFirstBox;
    };

    struct Change
    {
        const char *name;
        std::function<void()> apply;
    };
    // The changes add up: the panel is new for each of them, but the project stays as the one
    // before left it. They make the layout change order, shrink and grow again, which is where a
    // reused buffer could keep old entries.
    const Change changes[] = {
        { "two events moved, one before all others",
            [&] {
                workspace->project().objectAs<TimelineEvent>(northEvents.front())->setStartMinute(9 * kDay);
                workspace->project().objectAs<TimelineEvent>(northEvents.back())->setStartMinute(0);
            } },
        { "the busiest timeline removed",
            [&] {
                // The events go first and their timeline after them, so no event is left pointing
                // to a timeline that has been taken out. takeObject hands the object over, and
                // dropping the result destroys it.
                for (const ContentId &id : northEvents)
                    (void)workspace->project().takeObject(id);
                (void)workspace->project().takeObject(north);
            } },
        { "a timeline added, its events starting together",
            [&] {
                const ContentId west = addTimeline(QStringLiteral("West"), 2);
                for (int i = 0; i < 9; ++i)
                    addEvent(west, QStringLiteral("Landing %1").arg(i), 2 * kDay, i % 2 == 0 ? kDay : 0);
            } },
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        open();
        // This range and the zoom after it fill the buffers with layouts that differ from the one
        // compared at the end, which is made for day 0 to day 8.
        panel->fitToRange(0, 12 * kDay);
        (void)panel->currentLayout();
        panel->zoomIn();
        (void)panel->grab();
        change.apply();
        panel->refresh();
        panel->fitToRange(0, 8 * kDay);
        // A reference to the layout the panel keeps, so the panel must not be changed again until
        // the comparison is done.
        const TimelinePanel::Layout &reused = panel->currentLayout();
        ASSERT_FALSE(reused.model.boxes.empty());

        TimelinePanel fresh;
        // The size decides the scale and the rows, so the new panel must have the same one before
        // its layout can be expected to match.
        fresh.resize(panel->size());
        fresh.setShowLifespans(true);
        fresh.setWorkspace(workspace.get());
        fresh.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
        fresh.fitToRange(0, 8 * kDay);
        EXPECT_TRUE(sameLayout(reused, fresh.currentLayout()));
    }
}

// A pan moves every position by the same whole pixels, so the kept layout
// is moved rather than made again; it must stay the one a fresh layout
// gives, also when boxes cross the margins beyond which they are left out,
// when something else changes between pans, and at the ends of time.
TEST_F(TimelinePanelTest, APanMovesEveryPositionAlikeAndKeepsTheLayoutFresh)
{
    std::vector<qint64> instants;
    std::vector<ContentId> events;
    for (int t = 0; t < 2; ++t) {
        const ContentId timeline = addTimeline(QStringLiteral("Coast %1").arg(t), t);
        for (int i = 0; i < 60; ++i) {
            // 53 and 200 have no common factor, so the 60 events of a timeline start on 60
            // different days, in no order of time. Event 4 of the first timeline starts on day 212
            // - 200 = 12, plus 28 minutes. The odd minutes keep starts from falling regularly on
            // pixel borders.
            const qint64 start = (i * 53 % 200) * kDay + t * 97 + i * 7;
            instants.push_back(start);
            events.push_back(addEvent(timeline, QStringLiteral("Landing %1").arg(i), start, i % 4 == 0 ? 3 * kDay : 0));
        }
    }
    const ContentId ends = addTimeline(QStringLiteral("Ends"), 5);
    addEvent(ends, QStringLiteral("Earliest"), kMin);
    addEvent(ends, QStringLiteral("Latest"), kMax);
    instants.push_back(kMin);
    instants.push_back(kMax);
    open(900, 560);
    panel->fitToRange(20 * kDay, 50 * kDay);

    // Makes a step that centres the view on the instant that lies the given number of pixels to
    // the right of the plot's middle. Positive numbers move the view later and so move the picture
    // to the left.
    const auto pan = [this](int pixels) {
        return [this, pixels] {
            panel->centerOn(panel->instantAtX(panel->plotRect().left() + panel->plotRect().width() / 2 + pixels));
        };
    };
    struct Step
    {
        const char *name;
        std::function<void()> apply;
        // Whether the step is a pan alone, which moves every x alike.
        bool panOnly = true;
    };
    const Step steps[] = {
        { "panned 40 px later", pan(40) },
        { "panned 1 px earlier", pan(-1) },
        { "panned 700 px later, past the margins", pan(700) },
        { "panned back 1400 px", pan(-1400) },
        { "panned with the keys", [this] { QTest::keyClick(panel.get(), Qt::Key_Right, Qt::ShiftModifier); } },
        { "zoomed in", [this] { panel->zoomIn(); }, false },
        { "panned after the zoom", pan(-25) },
        { "an event moved in the project",
            [&] {
                // Event 3 started on day 159, outside the fitted range of day 20 to day 50, and
                // now lands inside it. The kept layout has to gain a box here and not just move
                // the ones it has.
                workspace->project().objectAs<TimelineEvent>(events[3])->setStartMinute(31 * kDay);
                panel->refresh();
            },
            false },
        { "panned after the edit", pan(13) },
        { "a lane hidden", [this] { panel->setLaneHidden(QStringLiteral("Coast 1"), true); }, false },
        { "panned with the lane hidden", pan(-60) },
        { "centred on the earliest instant", [this] { panel->centerOn(kMin); }, false },
        { "panned from the earliest instant", pan(-40) },
        { "centred on the latest instant", [this] { panel->centerOn(kMax); }, false },
        { "panned from the latest instant", pan(40) },
    };
    (void)panel->grab();
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Positions are recorded for every instant, in view or not, because a layout that is moved
        // as a whole is right only if all of them move by the same amount.
        std::vector<int> before;
        for (const qint64 instant : instants)
            before.push_back(panel->xForInstant(instant));
        step.apply();
        (void)panel->grab();
        // Checked after each step, pan or not, so an error that a pan carries along is caught at
        // the step that made it.
        EXPECT_TRUE(keptLayoutMatchesFresh(*panel));
        if (!step.panOnly)
            continue;
        // The first instant that is not pinned sets the shift, and the others are held to it. How
        // far the view went is left open, since centring works in minutes and may round, but a
        // difference between two instants would mean that the layout cannot simply be moved.
        std::optional<int> moved;
        for (std::size_t i = 0; i < instants.size(); ++i) {
            const int after = panel->xForInstant(instants[i]);
            // Positions pinned at the far limits do not move.
            if (std::abs(before[i]) > 900'000 || std::abs(after) > 900'000)
                continue;
            if (!moved)
                moved = after - before[i];
            EXPECT_EQ(after - before[i], *moved) << "instant " << i;
        }
    }
}

// A chip tells how many boxes of a lane are hidden because the view is not high enough. Boxes
// beyond the left or right edge are a matter of panning and must not be counted.
TEST_F(TimelinePanelTest, TheMoreChipsCountOnlyBoxesAboveOrBelowTheView)
{
    const ContentId north = addTimeline(QStringLiteral("North"));
    std::vector<ContentId> stacked;
    // Thirty events with the same start and length have to lie one above another, which is more
    // than a panel 400 px high can show.
    for (int i = 0; i < 30; ++i)
        stacked.push_back(addEvent(north, QStringLiteral("Watch %1").arg(i), 10 * kDay, kDay));
    std::vector<ContentId> later;
    for (int i = 0; i < 5; ++i)
        later.push_back(addEvent(north, QStringLiteral("Later %1").arg(i), 13 * kDay + i * 60));
    addBackdrop();
    open(1000, 400);
    panel->fitToRange(9 * kDay, 12 * kDay);
    (void)panel->grab();

    // The expected count is taken by another route: a stacked event without a visible rectangle is
    // out of sight. It must then appear as the only entry, under lane 0, the north lane.
    int outOfSight = 0;
    for (const ContentId &id : stacked)
        outOfSight += panel->accessibleEventRect(panel->accessibleIndexOf(id)).isNull() ? 1 : 0;
    ASSERT_GT(outOfSight, 0) << "the stack must outgrow the view";
    // Checks that at least one later event is present in the layout and lies beyond the right
    // edge. If the layout had left them all out, their absence from the count would prove nothing.
    const bool laterBeside = std::any_of(later.begin(), later.end(), [&](ContentId id) {
        const auto box = placed(id);
        return box && box->rect.left() > panel->plotRect().right();
    });
    ASSERT_TRUE(laterBeside) << "the later events must be laid out to the right of the view";
    // Neither those nor the backdrop that starts far to the left count.
    EXPECT_EQ(panel->hiddenBoxCounts(), (std::map<int, int> { { 0, outOfSight } }));
}

// The density strip marks the pixel columns where events start over the
// whole story, the view included: a zoom moves its ticks with the strip's
// range, a moved event moves its tick and a new one adds one.
TEST_F(TimelinePanelTest, TheDensityStripMarksWhereEventsStartAndFollowsNewOnes)
{
    const ContentId north = addTimeline(QStringLiteral("North"));
    addEvent(north, QStringLiteral("Landing"), 0);
    const ContentId siege = addEvent(north, QStringLiteral("Siege"), 40 * kDay);
    addEvent(north, QStringLiteral("Treaty"), 90 * kDay);
    open();
    panel->zoomToFit();
    panel->grab();
    // A tick is a pair whose first number is its pixel column. Three events far apart give three
    // separate ticks, in the order of time.
    const std::vector<std::pair<int, int>> fitted = panel->densityStripTicks();
    ASSERT_EQ(fitted.size(), 3u);
    EXPECT_LT(fitted.front().first, fitted[1].first);
    EXPECT_LT(fitted[1].first, fitted.back().first);

    // Fitted, the view reaches past the events and the strip with it;
    // zoomed in, the strip spans the events alone.
    panel->zoomIn();
    panel->grab();
    const std::vector<std::pair<int, int>> zoomed = panel->densityStripTicks();
    ASSERT_EQ(zoomed.size(), 3u);
    // The strip covers a shorter time after the zoom, so the same events spread out: the first
    // tick may go left or stay, and the last may go right or stay.
    EXPECT_LE(zoomed.front().first, fitted.front().first);
    EXPECT_GE(zoomed.back().first, fitted.back().first);

    // As many events as before, one of them elsewhere.
    workspace->project().objectAs<TimelineEvent>(siege)->setStartMinute(20 * kDay);
    panel->refresh();
    panel->grab();
    const std::vector<std::pair<int, int>> moved = panel->densityStripTicks();
    ASSERT_EQ(moved.size(), 3u);
    // The events on day 0 and day 90 still set the range of the strip, so going from day 40 to day
    // 20 can only take the middle tick to the left.
    EXPECT_LT(moved[1].first, zoomed[1].first);

    addEvent(north, QStringLiteral("Flood"), 65 * kDay);
    panel->refresh();
    panel->grab();
    const std::vector<std::pair<int, int>> more = panel->densityStripTicks();
    // In order of time the starts are now days 0, 20, 65 and 90, so the new event is the third
    // tick and lies between the moved siege and the treaty.
    ASSERT_EQ(more.size(), 4u);
    EXPECT_GT(more[2].first, moved[1].first);
    EXPECT_LT(more[2].first, zoomed.back().first);
}

// Stems and span bars are composited together rather than drawn one by one;
// the picture must be the one drawing them one by one gives (a painter that
// records a picture draws them that way), up to the rounding of blending.
TEST_F(TimelinePanelTest, CrowdedStemsAndBarsLookAsIfDrawnOneByOne)
{
    for (int t = 0; t < 3; ++t) {
        const ContentId timeline = addTimeline(QStringLiteral("Front %1").arg(t), t);
        for (int i = 0; i < 120; ++i) {
            // 37 and 90 have no common factor, so the first 90 events of a timeline cover 90
            // different days and the last 30 fall on days already taken, as event 90 does on day
            // 0. Every third event is a span of 1 to 7 days, which gives long bars that cross
            // other events' stems.
            const ContentId id = addEvent(timeline, QStringLiteral("Skirmish %1").arg(i), (i * 37 % 90) * kDay,
                i % 3 == 0 ? (i % 7 + 1) * kDay : 0);
            // Some events get an uncertain date, even ones circa and odd ones before, so that
            // these ways of drawing are mixed in with the plain ones.
            if (i % 11 == 0) {
                workspace->project().objectAs<TimelineEvent>(id)->setDateQualifier(
                    i % 2 == 0 ? iw::core::timeline::DateQualifier::circa : iw::core::timeline::DateQualifier::before);
            }
        }
    }
    open(1000, 600);
    panel->zoomToFit();
    // One event selected and another under the pointer, each stem drawn
    // its own way between the others.
    std::vector<ContentId> inView;
    // Takes the first two boxes that lie wholly inside the plot, so that the clicks and hovers at
    // their centres land in view.
    for (const auto &box : panel->currentLayout().model.boxes) {
        if (panel->plotRect().contains(box.rect) && inView.size() < 2)
            inView.push_back(box.id);
    }
    ASSERT_EQ(inView.size(), 2u);
    QTest::mouseClick(panel.get(), Qt::LeftButton, Qt::NoModifier, centreOf(inView[0]));
    moveTo(centreOf(inView[1]), Qt::NoModifier, Qt::NoButton);
    ASSERT_EQ(panel->selectedEvents(), std::set<ContentId> { inView[0] });

    // A difference of 2 out of 255 in a channel is allowed, because blending in one go and
    // blending one by one round at different points.
    const auto compare = [this](const char *name) {
        SCOPED_TRACE(name);
        EXPECT_LE(differenceFromOneByOne(*panel, QStringLiteral("timeline-%1").arg(QLatin1String(name))), 2);
    };
    compare("crowd");
    // A repaint of the unchanged view reuses the last one's stems and bars;
    // a new hover, selection or view must not.
    compare("crowd-again");
    // The pointer now rests on the selected event, so one event is both selected and hovered and
    // the other is neither.
    moveTo(centreOf(inView[0]), Qt::NoModifier, Qt::NoButton);
    compare("crowd-hover-moved");
    QTest::mouseClick(panel.get(), Qt::LeftButton, Qt::NoModifier, centreOf(inView[1]));
    compare("crowd-selection-moved");
    panel->zoomIn();
    compare("crowd-zoomed");
    // The bar grows to nine days without any change of zoom, hover or selection, so the kept image
    // has to be dropped on account of the project alone.
    workspace->project().objectAs<TimelineEvent>(inView[1])->setDurationMinutes(9 * kDay);
    panel->refresh();
    compare("crowd-event-lengthened");
    // Opaque boxes hide the stems and bars under them, which are then left
    // out; a box that lets them show through must not hide them.
    workspace->project().objectAs<TimelineEvent>(inView[0])->setStyleColor(QStringLiteral("#80e05030"));
    // The colour is in Qt's #AARRGGBB form, so its leading 80 is an alpha of 128 out of 255: about
    // half of what lies under the box shows through.
    panel->refresh();
    compare("crowd-translucent-box");
    auto scene = std::make_unique<iw::core::document::Document>(
        ContentId::create(), iw::core::document::DocumentKind::prose, QStringLiteral("Landing"));
    scene->setBody(QStringLiteral("The boats came in at dawn."));
    // Read before the document is moved into the project, where the local pointer becomes null. Of
    // all the events just one is linked to this scene, so the others have no written scene.
    const ContentId sceneId = scene->id();
    workspace->project().addObject(std::move(scene));
    workspace->project().objectAs<TimelineEvent>(inView[1])->setSceneIds({ sceneId });
    panel->refresh();
    compare("crowd-unwritten-boxes-ghosted");
}

// The view keeps its layout, its labels' metrics and the image of its stems
// and bars from one frame to the next. After every zoom, pan or edit, what it
// paints must be what a new view brought to the same state paints at once,
// pixel for pixel.
TEST_F(TimelinePanelTest, AKeptViewPaintsAfterEachChangeWhatANewViewPaints)
{
    std::vector<ContentId> events;
    for (int t = 0; t < 3; ++t) {
        const ContentId timeline = addTimeline(QStringLiteral("Front %1").arg(t), t);
        // Starts lie on days 2 to 51, in mixed order, and each timeline is an hour later than the
        // one before it. All of them are within the backdrop's sixty days, so the middle of the
        // story has no elided gaps.
        for (int i = 0; i < 40; ++i)
            events.push_back(addEvent(timeline, QStringLiteral("Skirmish %1").arg(i), (i * 37 % 50 + 2) * kDay + t * 60,
                i % 3 == 0 ? (i % 7 + 1) * kDay : 0));
    }
    addBackdrop();
    const ContentId ends = addTimeline(QStringLiteral("Ends"), 5);
    addEvent(ends, QStringLiteral("Earliest"), kMin);
    addEvent(ends, QStringLiteral("Latest"), kMax);

    // The project is shared by the kept view and the new ones, while zoom, position, selection and
    // palette belong to a view. A step is split accordingly: an edit must happen once, and a view
    // change must be repeated on each new view to bring it to the same state.
    struct Step
    {
        const char *name;
        // Applied once, before the view is told.
        std::function<void()> edit;
        // Applied to the kept view, and replayed on every new one.
        std::function<void(TimelinePanel &)> view;
    };
    // The pan is worked out from the view it is applied to and captures nothing but the number of
    // pixels, so the same step can be replayed on any panel.
    const auto pan = [](int pixels) {
        return [pixels](TimelinePanel &p) {
            p.centerOn(p.instantAtX(p.plotRect().left() + p.plotRect().width() / 2 + pixels));
        };
    };
    const auto refresh = [](TimelinePanel &p) { p.refresh(); };
    const Step steps[] = {
        { "fitted to the middle", {}, [](TimelinePanel &p) { p.fitToRange(0, 60 * kDay); } },
        { "zoomed in", {}, [](TimelinePanel &p) { p.zoomIn(); } },
        { "zoomed in again", {}, [](TimelinePanel &p) { p.zoomIn(); } },
        { "panned 40 px later", {}, pan(40) },
        { "panned 3 px earlier", {}, pan(-3) },
        { "panned 1 px later", {}, pan(1) },
        { "panned 600 px earlier", {}, pan(-600) },
        { "panned back 599 px", {}, pan(599) },
        { "zoomed out", {}, [](TimelinePanel &p) { p.zoomOut(); } },
        { "centred on the earliest instant", {}, [](TimelinePanel &p) { p.centerOn(kMin); } },
        { "panned from the earliest instant", {}, pan(-40) },
        { "centred on the latest instant", {}, [](TimelinePanel &p) { p.centerOn(kMax); } },
        { "panned from the latest instant", {}, pan(40) },
        { "fitted to everything", {}, [](TimelinePanel &p) { p.zoomToFit(); } },
        { "back to the middle", {}, [](TimelinePanel &p) { p.fitToRange(0, 60 * kDay); } },
        { "zoomed out again", {}, [](TimelinePanel &p) { p.zoomOut(); } },
        { "zoomed back in", {}, [](TimelinePanel &p) { p.zoomIn(); } },
        { "zoomed out to the ends of time", {},
            [](TimelinePanel &p) {
                // Far more steps than it takes to reach the widest scale, so the last ones press
                // against the limit.
                for (int i = 0; i < 200; ++i)
                    p.zoomOut();
            } },
        { "zoomed in from the ends of time", {},
            [](TimelinePanel &p) {
                p.fitToRange(0, 60 * kDay);
                p.zoomIn();
            } },
        { "an event shortened while zoomed in",
            [&] { workspace->project().objectAs<TimelineEvent>(events[3])->setDurationMinutes(kDay / 2); }, refresh },
        { "an event moved and lengthened",
            [&] {
                // The move is relative to the present start, which is why it has to be an edit:
                // replayed on every new view, it would push the event three days further each
                // time.
                TimelineEvent *moved = workspace->project().objectAs<TimelineEvent>(events[7]);
                moved->setStartMinute(moved->startMinute() + 3 * kDay);
                moved->setDurationMinutes(4 * kDay);
            },
            refresh },
        { "coloured by status",
            [&] {
                // Colours come from the project's view settings and not from the panel, so a new
                // view finds them in place and needs no replay beyond the refresh.
                iw::core::timeline::TimelineViewSettings settings = workspace->project().timelineViewSettings();
                settings.colorBy = iw::core::timeline::TimelineColorBy::status;
                workspace->project().setTimelineViewSettings(settings);
            },
            refresh },
        { "a lane hidden", {}, [](TimelinePanel &p) { p.setLaneHidden(QStringLiteral("Front 1"), true); } },
        { "a darker palette", {},
            [](TimelinePanel &p) {
                // Starts from the view's own palette and changes three roles, so other colours
                // stay as they were. A view that keeps a painted image has to notice this,
                // although neither the layout nor the project has changed.
                QPalette dark = p.palette();
                dark.setColor(QPalette::Window, QColor(30, 30, 34));
                dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
                dark.setColor(QPalette::Highlight, QColor(250, 170, 40));
                p.setPalette(dark);
            } },
        { "an event revealed and selected", {}, [&](TimelinePanel &p) { p.revealEvent(events[20]); } },
        { "panned with the selection", {}, pan(40) },
        { "zoomed in with the selection", {}, [](TimelinePanel &p) { p.zoomIn(); } },
        { "zoomed out with the selection", {}, [](TimelinePanel &p) { p.zoomOut(); } },
    };
    // The focus is taken away first, because a focus mark could be painted on one of the two views
    // and not on the other. The white ground makes transparent spots compare alike.
    const auto picture = [](TimelinePanel &p) {
        p.clearFocus();
        QImage image(p.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        p.render(&image);
        return image;
    };

    TimelinePanel &kept = open(900, 560);
    (void)picture(kept);
    // Holds pointers into the array of steps, which outlives the loop.
    std::vector<const Step *> done;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Steps that change only the view leave the edit empty, and calling an empty std::function
        // would throw.
        if (step.edit)
            step.edit();
        step.view(kept);
        done.push_back(&step);
        // The kept view is painted after each step, before the new one exists, so what it carries
        // from frame to frame really comes from the step before.
        const QImage fromKept = picture(kept);

        TimelinePanel fresh;
        fresh.resize(kept.size());
        fresh.setWorkspace(workspace.get());
        fresh.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
        // Starts with the first step and ends with the one just applied, since the state of the
        // view is the sum of them all. The work therefore grows with the square of the number of
        // steps.
        for (const Step *earlier : done)
            earlier->view(fresh);
        // If the replay did not reach the same range and scale, a difference between the pictures
        // would say nothing about kept images, so the test stops here.
        ASSERT_TRUE(fresh.viewport() == kept.viewport()) << "the two views must show the same";
        EXPECT_TRUE(fromKept == picture(fresh));
    }
}

// Events without duration cover no time, so there is no covered time to measure a gap against, and
// a stretch of 28 days is drawn at its real length. The story with a 240 minute event, tested
// above, has its gap shortened.
TEST_F(TimelinePanelTest, InstantsAloneKeepTheirRealSpacing)
{
    const ContentId north = addTimeline(QStringLiteral("North"));
    addEvent(north, QStringLiteral("Dawn"), 0);
    addEvent(north, QStringLiteral("Noon"), 2 * kDay);
    addEvent(north, QStringLiteral("Dusk"), 30 * kDay);
    open();
    EXPECT_FALSE(panel->compression().hasCompressedGaps());
    const int shortGap = panel->xForInstant(2 * kDay) - panel->xForInstant(0);
    const int longGap = panel->xForInstant(30 * kDay) - panel->xForInstant(2 * kDay);
    ASSERT_GT(shortGap, 0);
    // The stretches are 2 and 28 days. Whole pixels make the ratio slightly uneven: 56 px and 788
    // px, for example, give 14.07, which the tolerance of 0.2 allows.
    EXPECT_NEAR(double(longGap) / shortGap, 14.0, 0.2) << "28 days are drawn fourteen times as long as 2";
}

// A story of many lanes, each with more events than its band shows at the
// fitted zoom, in a scroll area as the window's dock puts the view: every
// lane that shows names itself wherever the area is scrolled to, and every
// "more" chip stands in its own lane's row, or names its lane when the lane
// is out of sight.
TEST_F(TimelinePanelTest, AtTheFittedZoomOfManyLanesNamesAndChipsStayWithTheirLanes)
{
    for (int t = 0; t < 12; ++t) {
        const ContentId timeline = addTimeline(QStringLiteral("Lane %1").arg(t + 1), t);
        for (int e = 0; e < 40; ++e)
            addEvent(timeline, QStringLiteral("Event %1.%2").arg(t).arg(e), e * kDay);
    }
    // This test makes its own view inside the scroll area and leaves the fixture's panel empty, so
    // helpers that use that panel, such as placed() and open(), cannot be called here.
    QScrollArea area;
    area.setWidgetResizable(true);
    area.resize(1000, 420);
    // The area owns the view.
    auto *view = new TimelinePanel;
    view->setWorkspace(workspace.get());
    area.setWidget(view);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    view->zoomToFit();
    ASSERT_GT(view->height(), area.viewport()->height()) << "the view must scroll up and down";

    const QFontMetrics fm = view->fontMetrics();
    // Runs all checks for the present scroll position. An ASSERT in a lambda returns from the
    // lambda alone, so a failure at one position does not keep the others from being checked.
    const auto check = [&](const char *where) {
        (void)view->grab();
        const TimelinePanel::Layout &layout = view->currentLayout();
        const QRect shown = view->shownPlotRect();
        int named = 0;
        for (std::size_t band = 0; band < layout.model.lanes.size(); ++band) {
            // The part of the lane that is really on screen: the scroll area may cut a lane off at
            // the top or the bottom.
            const QRect inView = layout.model.lanes[band].rect.intersected(shown);
            const std::optional<int> centre = view->laneNameCentre(layout.model.lanes[band].rect, fm);
            // A strip of a lane that is less than the font height plus 4 px high gets no name.
            // With a font height of 16, a strip of 19 px goes without and one of 20 px must have
            // its name, wholly inside the strip.
            if (inView.height() < fm.height() + 4) {
                EXPECT_FALSE(centre.has_value()) << where << " band " << band;
                continue;
            }
            ASSERT_TRUE(centre.has_value()) << where << " band " << band;
            EXPECT_GE(*centre - fm.height() / 2, inView.top()) << where << " band " << band;
            EXPECT_LE(*centre + fm.height() / 2, inView.bottom()) << where << " band " << band;
            ++named;
        }
        // Keeps the loop from passing with nothing checked, as it would if every lane were too
        // narrow for a name.
        EXPECT_GT(named, 0) << where;

        const std::map<int, int> hidden = view->hiddenBoxCounts();
        const std::vector<TimelinePanel::OverflowChip> chips = view->overflowChips();
        // There is one chip for each lane with hidden boxes. The loop then matches the chips by
        // lane and not by position in the list.
        ASSERT_EQ(chips.size(), hidden.size()) << where;
        for (std::size_t i = 0; i < chips.size(); ++i) {
            const TimelinePanel::OverflowChip &chip = chips[i];
            EXPECT_EQ(hidden.at(chip.lane), chip.count) << where;
            QRect band;
            // The layout maps bands to lanes, and this looks the other way for the chip's lane. If
            // no band belongs to the lane the rectangle stays null, and a chip that claims to
            // stand in its lane then fails.
            for (std::size_t b = 0; b < layout.model.lanes.size(); ++b) {
                if (layout.bandLane[b] == chip.lane)
                    band = layout.model.lanes[b].rect;
            }
            if (chip.inLane)
                EXPECT_TRUE(band.intersected(shown).contains(chip.rect)) << where << " lane " << chip.lane;
            else
                EXPECT_TRUE(chip.text.contains(view->lanes()[std::size_t(chip.lane)].name)) << where;
            EXPECT_TRUE(shown.contains(chip.rect)) << where << " lane " << chip.lane;
            // Each chip is compared with the ones before it, which covers every pair once. Chips
            // moved out of their lanes are the likeliest to run into another.
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(chip.rect.intersects(chips[j].rect)) << where << " chips " << i << ", " << j;
        }
    };
    check("at the top");
    QScrollBar *vertical = area.verticalScrollBar();
    vertical->setValue(vertical->maximum() / 2);
    check("half way down");
    vertical->setValue(vertical->maximum());
    check("at the bottom");
    // Sideways, the names stay in the gutter.
    view->zoomIn();
    view->centerOn(30 * kDay);
    check("zoomed in and scrolled sideways");
}

// The fitted view spreads the story over the width, as wide as the view
// becomes; once the writer zooms, a resize keeps the zoom.
TEST_F(TimelinePanelTest, TheFittedViewFollowsTheWidthUntilTheWriterZooms)
{
    const ContentId north = addTimeline(QStringLiteral("North"));
    addEvent(north, QStringLiteral("First"), 0, kDay);
    for (int e = 1; e < 30; ++e)
        addEvent(north, QStringLiteral("E%1").arg(e), e * 10 * kDay, kDay);
    // Opens very narrow and is then widened, so the scale fitted at 140 px would be far too small.
    // The view has to be fitted again by the resize alone, as nothing else asks for it.
    open(140, 400);
    panel->resize(1000, 400);
    const QRect plot = panel->plotRect();
    EXPECT_LE(panel->xForInstant(0), plot.left() + 30);
    // The last event starts on day 290 and lasts one day. Its end must come within 30 px of the
    // right edge or beyond, and the first event's start within 30 px of the left one.
    EXPECT_GE(panel->xForInstant(290 * kDay + kDay), plot.right() - 30);

    // From this zoom on the scale is the writer's choice. A narrower panel then shows less of the
    // story at the same width for a day.
    panel->zoomIn();
    const double dayWidth = panel->dayWidth();
    panel->resize(800, 400);
    EXPECT_DOUBLE_EQ(panel->dayWidth(), dayWidth);
}

// A fitted view of a busy lane: no two boxes in sight overlap.
TEST_F(TimelinePanelTest, NoTwoBoxesOfTheFittedViewOverlap)
{
    for (int t = 0; t < 3; ++t) {
        const ContentId timeline = addTimeline(QStringLiteral("T%1").arg(t), t);
        // Starts are 7 hours apart and every third event lasts 10 hours, so event 0 still runs
        // when event 1 starts. Boxes this close need rows of their own, which is where an overlap
        // could come from.
        for (int e = 0; e < 80; ++e)
            addEvent(timeline, QStringLiteral("Event %1").arg(e), (e * 7 + t) * 60, e % 3 == 0 ? 600 : 0);
    }
    open(1000, 600);
    panel->zoomToFit();
    const TimelinePanel::Layout &layout = panel->currentLayout();
    std::vector<QRect> inSight;
    for (const auto &box : layout.model.boxes) {
        if (box.rect.intersects(panel->plotRect()))
            inSight.push_back(box.rect);
    }
    // Makes sure that the view is really crowded, since the check of pairs below passes for an
    // empty list.
    ASSERT_GT(inSight.size(), 20u);
    for (std::size_t i = 0; i < inSight.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(inSight[i].intersects(inSight[j])) << "boxes " << i << " and " << j;
    }
}

// An axis label never lies under the marker of an elided or opened gap, at
// any zoom.
TEST_F(TimelinePanelTest, NoAxisLabelLiesUnderAGapMarker)
{
    const ContentId north = addTimeline(QStringLiteral("North"));
    for (int cluster = 0; cluster < 6; ++cluster) {
        // The clusters start 400 days apart and last four days each, so there are five empty
        // stretches of 396 days between them, long enough to be elided.
        const qint64 start = qint64(cluster) * 400 * kDay;
        addEvent(north, QStringLiteral("Watch %1").arg(cluster), start, 3 * kDay);
        addEvent(north, QStringLiteral("Dawn %1").arg(cluster), start + 3 * kDay, kDay);
    }
    open(1000, 520);
    ASSERT_TRUE(panel->compression().hasCompressedGaps());
    struct Zoom
    {
        const char *name;
        std::function<void()> apply;
    };
    // Each entry sets the range from scratch before it zooms, so it does not depend on the one
    // before. The last two frame a gap closely: day 0 to day 420 holds the first gap and the
    // second cluster, and day 390 to day 810 holds the clusters at 400 and 800.
    const Zoom zooms[] = {
        { "fitted", [&] { panel->zoomToFit(); } },
        { "zoomed in once",
            [&] {
                panel->zoomToFit();
                panel->zoomIn();
            } },
        { "zoomed in thrice",
            [&] {
                panel->zoomToFit();
                for (int i = 0; i < 3; ++i)
                    panel->zoomIn();
            } },
        { "zoomed out",
            [&] {
                panel->zoomToFit();
                panel->zoomOut();
            } },
        { "around the first gap", [&] { panel->fitToRange(0, 420 * kDay); } },
        { "two clusters", [&] { panel->fitToRange(390 * kDay, 810 * kDay); } },
    };
    for (const Zoom &zoom : zooms) {
        zoom.apply();
        // Markers and labels are both read after the zoom and in the same state, so their
        // rectangles share one set of coordinates. The two assertions keep the comparison from
        // passing on an empty list.
        const std::vector<QRect> markers = panel->gapMarkerRects();
        const std::vector<TimelinePanel::AxisLabel> labels = panel->axisLabels();
        ASSERT_FALSE(markers.empty()) << zoom.name;
        ASSERT_FALSE(labels.empty()) << zoom.name;
        for (const TimelinePanel::AxisLabel &label : labels) {
            for (const QRect &marker : markers)
                EXPECT_FALSE(label.rect.intersects(marker)) << zoom.name << ": " << label.text.toStdString();
        }
    }
    // Opened, a gap keeps a marker of its own, and the labels keep clear of it.
    const auto &segments = panel->compression().segments();
    const auto gap = std::find_if(segments.begin(), segments.end(), [](const auto &s) { return s.compressed; });
    ASSERT_NE(gap, segments.end());
    panel->zoomToFit();
    // Asked for after the fit, since the position of the chip depends on the scale and the last
    // zoom may have put the gap elsewhere.
    const int chipX = (panel->xForDisplayMinute(gap->displayStart) + panel->xForDisplayMinute(gap->displayEnd)) / 2;
    QTest::mouseClick(panel.get(), Qt::LeftButton, Qt::NoModifier, QPoint(chipX, panel->currentLayout().model.axisY));
    for (const TimelinePanel::AxisLabel &label : panel->axisLabels()) {
        for (const QRect &marker : panel->gapMarkerRects())
            EXPECT_FALSE(label.rect.intersects(marker)) << "opened gap: " << label.text.toStdString();
    }
}

} // namespace

namespace {

// The sample project's timelines painted as the writer sees them: fitted,
// zoomed in twice, and with the long empty stretches elided. Each picture
// must show more than one colour; with IW_TIMELINE_CAPTURE_DIR set they are
// also saved there to be looked at.
TEST(TimelinePanelPictures, TheSampleTimelinesPaintAtThreeZoomsAndWithGapsElided)
{
    // A fixed date is passed, so the sample project does not depend on the day the test runs. The
    // workspace is declared before the panel and is therefore destroyed after it.
    Workspace workspace(iw::app::sample::buildSampleProject(QDate(2026, 1, 1)), QString());
    TimelinePanel panel;
    panel.resize(1400, 700);
    panel.setWorkspace(&workspace);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    ASSERT_FALSE(panel.lanes().empty());
    const QString folder = qEnvironmentVariable("IW_TIMELINE_CAPTURE_DIR");
    // Checks and saves one state of the panel. It leaves zoom and position alone, so the calls
    // below can go on from where the last one stood.
    const auto capture = [&](const char *name) {
        const QImage image = panel.grab().toImage();
        bool varied = false;
        // Compares every seventh pixel of every seventh row with the top left corner and stops at
        // the first that differs. This is enough to find a blank picture and does not tell whether
        // the picture is right.
        for (int y = 0; y < image.height() && !varied; y += 7) {
            for (int x = 0; x < image.width() && !varied; x += 7)
                varied = image.pixel(x, y) != image.pixel(0, 0);
        }
        EXPECT_TRUE(varied) << name;
        // Stems and bars as if drawn one by one (see the crowded test).
        EXPECT_LE(differenceFromOneByOne(panel, QString::fromLatin1(name) + QStringLiteral("-rendered")), 2) << name;
        // The comparison above saves its two pictures with "-rendered" in their names, so this one
        // under the plain name does not overwrite them. Here a failed save fails the test.
        if (!folder.isEmpty()) {
            EXPECT_TRUE(image.save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")))) << name;
        }
    };
    panel.zoomToFit();
    capture("timeline-fitted");
    panel.zoomIn();
    panel.zoomIn();
    panel.zoomIn();
    capture("timeline-closer");
    // Six more steps on top of the three before make nine steps in from the fitted view.
    for (int i = 0; i < 6; ++i)
        panel.zoomIn();
    capture("timeline-closest");
    panel.zoomToFit();
    ASSERT_TRUE(panel.compression().hasCompressedGaps());
    capture("timeline-gaps");
    // A click on the first gap's chip opens it at its full length.
    for (const auto &segment : panel.compression().segments()) {
        if (!segment.compressed)
            continue;
        const int x = (panel.xForDisplayMinute(segment.displayStart) + panel.xForDisplayMinute(segment.displayEnd)) / 2;
        QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(x, panel.currentLayout().model.axisY));
        // The click may change the list of segments this loop walks over, so the loop must end
        // right after it.
        break;
    }
    const auto &segments = panel.compression().segments();
    EXPECT_TRUE(std::any_of(segments.begin(), segments.end(), [](const auto &segment) { return segment.expanded; }));
    capture("timeline-gap-opened");
}

} // namespace

namespace {

// What another program's save brought in, and what the view does for it:
// its lanes are built again only for objects they are drawn from (an
// entity's lifespan lane only for an entity with a lifespan), and the
// continuity checks run again only for what they read (events, the entities
// the events refer to, maps).
TEST_F(TimelinePanelTest, OutsideChangesRebuildTheViewOnlyForObjectsItIsDrawnFrom)
{
    using iw::app::events::ObjectChanges;
    // Takes any kind of object through the common base class, and reads the id before the object
    // is moved into the project.
    const auto add = [this](std::unique_ptr<iw::core::content::ContentObject> object) {
        const ContentId id = object->id();
        workspace->project().addObject(std::move(object));
        return id;
    };
    using iw::core::document::Document;
    using iw::core::document::DocumentKind;
    using iw::core::entity::Entity;
    const ContentId scene = add(std::make_unique<Document>(ContentId::create(), DocumentKind::prose, u"Scene"_qs));
    const ContentId notes = add(std::make_unique<Document>(ContentId::create(), DocumentKind::prose, u"Notes"_qs));
    const ContentId later = add(std::make_unique<Document>(ContentId::create(), DocumentKind::prose, u"Later"_qs));
    const ContentId person
        = add(std::make_unique<Entity>(ContentId::create(), iw::core::foundation::CategoryId::create(), u"Mara"_qs));
    const ContentId sailor
        = add(std::make_unique<Entity>(ContentId::create(), iw::core::foundation::CategoryId::create(), u"Ines"_qs));
    // The only entity here with a birth, and no event refers to it. It should therefore matter to
    // the lifespan lane and not to the continuity checks.
    auto born = std::make_unique<Entity>(ContentId::create(), iw::core::foundation::CategoryId::create(), u"Old"_qs);
    born->setBirthInstant(2 * kDay);
    const ContentId elder = add(std::move(born));
    const ContentId map = add(std::make_unique<iw::core::map::Map>(ContentId::create(), u"Coast"_qs));
    const ContentId timeline = addTimeline(u"Main"_qs);
    const ContentId linked = addEvent(timeline, u"Landing"_qs, 10 * kDay);
    // One event links to the scene and has the sailor, while the notes and Mara are linked to
    // nothing. Each kind of object is thus there once with a tie to an event and once without.
    workspace->project().objectAs<TimelineEvent>(linked)->setSceneIds({ scene });
    workspace->project().objectAs<TimelineEvent>(linked)->setParticipants({ sailor });
    open();
    // Set up after the panel has opened, so the arrangement of lanes made on opening is not
    // counted.
    QSignalSpy rebuilt(panel.get(), &TimelinePanel::laneArrangementChanged);

    struct Case
    {
        const char *name;
        ObjectChanges changes;
        bool rebuilds;
        bool rechecks;
    };
    // The three lists hold ids added, removed and changed, in that order. Nothing is altered in
    // the project; the panel is only told so, and must decide from the ids. The notes show the
    // difference a list makes: as a change they cause nothing, and as a removal they cause both.
    const Case cases[] = {
        { "a document no event links", { {}, {}, { notes } }, false, false },
        { "a document added", { { later }, {}, {} }, false, false },
        { "a scene an event links", { {}, {}, { scene } }, true, true },
        { "an event", { {}, {}, { linked } }, true, true },
        { "a timeline", { {}, {}, { timeline } }, true, true },
        { "an entity nothing shows or checks", { {}, {}, { person } }, false, false },
        { "an entity an event has", { {}, {}, { sailor } }, true, true },
        { "an entity with a lifespan", { {}, {}, { elder } }, true, false },
        { "a map", { {}, {}, { map } }, false, true },
        { "a removal of any object", { {}, { notes }, {} }, true, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Waits for the check started by the case before, or on opening. Otherwise the flag could
        // still be set from then and would be put down to the present case.
        QTRY_VERIFY(!panel->isCheckingConflicts());
        rebuilt.clear();
        panel->takeChanges(c.changes);
        EXPECT_EQ(rebuilt.count(), c.rebuilds ? 1 : 0);
        // Read straight after the call, without letting the event loop run, so that it shows
        // whether this report started a check.
        EXPECT_EQ(panel->isCheckingConflicts(), c.rechecks);
    }
}

// What the panel shows, in text: its lanes with their boxes, the series
// lanes, the span the content covers and the events listed for assistive
// technology. The conflict marks are left out: they come from the checks
// on a worker.
QStringList followedTimelinePicture(const TimelinePanel &shown)
{
    // Plain text makes the comparison cover many fields at once, and a failure shows the two lists
    // of lines side by side instead of a bare false.
    QStringList picture;
    for (const TimelinePanel::Lane &lane : shown.lanes()) {
        picture.append(
            u"lane %1 collapsed=%2 lifespans=%3"_qs.arg(lane.name).arg(lane.collapsed).arg(lane.isLifespanLane));
        // Lists what the user reads on a box as well as the keys derived from other objects, since
        // those are what goes stale when a character or a place changes and the event itself does
        // not.
        for (const TimelinePanel::EventBox &box : lane.boxes)
            picture.append(u"  box %1 %2 | %3 | %4 | %5..%6 depth=%7 written=%8 keys=%9"_qs
                               .arg(box.id.toString(), box.title, box.label, box.details.join(u'/'))
                               .arg(box.startMinute)
                               .arg(box.endMinute)
                               .arg(box.depth)
                               .arg(box.hasWrittenScene)
                               .arg(QStringList { box.characterKey, box.locationKey, box.tagKey }.join(u',')));
    }
    for (const TimelinePanel::SeriesLane &lane : shown.seriesLanes())
        picture.append(u"series %1 of %2: %3 points, %4..%5"_qs.arg(lane.name, lane.entityId.toString())
                           .arg(lane.points.size())
                           .arg(lane.minValue)
                           .arg(lane.maxValue));
    // The covered span is part of the picture because an object can stretch it without adding a
    // line, for example a birth long before the first event.
    picture.append(u"content %1..%2"_qs.arg(shown.contentStart()).arg(shown.contentEnd()));
    picture.append(
        u"lanes %1; series %2; listed %3"_qs.arg(shown.laneNames().join(u','), shown.seriesNames().join(u','))
            .arg(shown.accessibleEventCount()));
    return picture;
}

// Each change, and then its undoing, taken in by the panel as the window
// hands it over: the panel then shows what one built afresh shows.
TEST_F(TimelinePanelTest, TakingChangesShowsWhatAFreshPanelShows)
{
    using iw::app::events::ObjectChanges;
    using iw::core::entity::Entity;
    using iw::core::entity::TimedValue;
    // The project takes the entity over, and the plain pointer returned is good for as long as the
    // entity stays there. The test relies on that, as it changes these entities through the
    // pointers and takes none of them out.
    const auto addEntity = [this](const QString &name) {
        auto entity = std::make_unique<Entity>(ContentId::create(), iw::core::foundation::CategoryId::create(), name);
        Entity *added = entity.get();
        workspace->project().addObject(std::move(entity));
        return added;
    };
    Entity *elder = addEntity(u"Elder"_qs);
    elder->setBirthInstant(2 * kDay);
    elder->setDeathInstant(6 * kDay);
    Entity *plain = addEntity(u"Plain"_qs);
    Entity *sailor = addEntity(u"Sailor"_qs);
    Entity *merchant = addEntity(u"Merchant"_qs);
    // Two values under the same name at different times make one series with two points, shown as
    // "Merchant: gold".
    merchant->setTimedValues({ { u"gold"_qs, 1 * kDay, u"3"_qs }, { u"gold"_qs, 5 * kDay, u"8"_qs } });
    const ContentId main = addTimeline(u"Main"_qs);
    const ContentId landing = addEvent(main, u"Landing"_qs, 10 * kDay, kDay);
    addEvent(main, u"Storm"_qs, 20 * kDay);
    workspace->project().objectAs<TimelineEvent>(landing)->setParticipants({ sailor->id() });
    open();
    panel->setShowLifespans(true);
    TimelineEvent *moved = workspace->project().objectAs<TimelineEvent>(landing);

    const auto changed = [](ContentId id) { return ObjectChanges { {}, {}, { id } }; };
    // Set when the last step adds its event and read when that step is undone, so it has to live
    // outside both functions.
    ContentId feast;
    // Both functions change the project themselves and give back the report of what they changed,
    // which the loop then hands to the panel. The undoing must restore the project exactly,
    // because the next step and the final comparison start from the same state.
    struct Step
    {
        const char *name;
        std::function<ObjectChanges()> apply;
        std::function<ObjectChanges()> undo;
    };
    const Step steps[] = {
        { "an entity with a lifespan renamed",
            [&] {
                elder->setName(u"Elder Voss"_qs);
                return changed(elder->id());
            },
            [&] {
                elder->setName(u"Elder"_qs);
                return changed(elder->id());
            } },
        { "an entity given a lifespan",
            [&] {
                // Three days before minute 0 and before every event, so the panel has to add a
                // lifespan and may have to widen the covered span to earlier times.
                plain->setBirthInstant(-3 * kDay);
                return changed(plain->id());
            },
            [&] {
                plain->setBirthInstant(std::nullopt);
                return changed(plain->id());
            } },
        { "a lifespan left open past the events",
            [&] {
                // Without a death the lifespan has no end of its own, so what is drawn for it can
                // depend on the rest of the story and not just on this entity.
                elder->setDeathInstant(std::nullopt);
                return changed(elder->id());
            },
            [&] {
                elder->setDeathInstant(6 * kDay);
                return changed(elder->id());
            } },
        { "an entity given a series",
            [&] {
                plain->setTimedValues({ { u"age"_qs, 0, u"1"_qs }, { u"age"_qs, 9 * kDay, u"2"_qs } });
                return changed(plain->id());
            },
            [&] {
                plain->setTimedValues({});
                return changed(plain->id());
            } },
        { "an entity with a series renamed",
            [&] {
                merchant->setName(u"Trader"_qs);
                return changed(merchant->id());
            },
            [&] {
                merchant->setName(u"Merchant"_qs);
                return changed(merchant->id());
            } },
        { "a participant renamed",
            [&] {
                sailor->setName(u"Captain"_qs);
                return changed(sailor->id());
            },
            [&] {
                sailor->setName(u"Sailor"_qs);
                return changed(sailor->id());
            } },
        { "an entity nothing shows renamed",
            [&] {
                // At this point the entity has no lifespan, no series and no event, because the
                // steps that gave it some were undone. The panel may ignore the change, and must
                // still look like a fresh one.
                plain->setName(u"Other"_qs);
                return changed(plain->id());
            },
            [&] {
                plain->setName(u"Plain"_qs);
                return changed(plain->id());
            } },
        { "an event moved",
            [&] {
                // Takes the landing from before the storm on day 20 to after it, so the order of
                // the two events changes as well as the end of the covered span.
                moved->setStartMinute(30 * kDay);
                return changed(landing);
            },
            [&] {
                moved->setStartMinute(10 * kDay);
                return changed(landing);
            } },
        { "an event added and taken out",
            [&] {
                auto event = std::make_unique<TimelineEvent>(ContentId::create(), main, u"Feast"_qs);
                event->setStartMinute(15 * kDay);
                feast = event->id();
                workspace->project().addObject(std::move(event));
                return ObjectChanges { { feast }, {}, {} };
            },
            [&] {
                // The event is destroyed here, before the panel hears of it. The panel must get by
                // with the id alone and not look at the object again.
                workspace->project().takeObject(feast);
                return ObjectChanges { {}, { feast }, {} };
            } },
    };
    const auto expectFresh = [this] {
        // The fresh panel is not shown, since the text comes from its lanes and not from painting.
        // It gets the same settings before it reads the project.
        TimelinePanel fresh;
        fresh.resize(panel->size());
        fresh.setShowLifespans(true);
        fresh.setWorkspace(workspace.get());
        EXPECT_EQ(followedTimelinePicture(*panel), followedTimelinePicture(fresh));
    };
    const QStringList before = followedTimelinePicture(*panel);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // The change goes in by the route of two calls, noted first and taken in by catchUp(), and
        // its undoing by the single call takeChanges(). Both routes must lead to the panel a fresh
        // build gives.
        panel->noteChanges(step.apply());
        panel->catchUp();
        expectFresh();
        panel->takeChanges(step.undo());
        expectFresh();
    }
    // The steps did show: the renamed lifespan's label, the series lane.
    EXPECT_EQ(followedTimelinePicture(*panel), before);
    // Without these two checks the comparisons would also hold if the text left out the lifespan
    // lane or the series lanes on both sides.
    EXPECT_TRUE(before.join(u'\n').contains(u"Elder"_qs));
    EXPECT_TRUE(before.join(u'\n').contains(u"series Merchant: gold"_qs));
}

} // namespace
