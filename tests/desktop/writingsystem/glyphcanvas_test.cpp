/*
 * Drives a GlyphCanvas through synthetic mouse, key and wheel events, and through its setters,
 * then checks the glyph, selection, view box, status messages and signal counts that result. The
 * fixture gives each test a new canvas of known size with point and guide snapping off, so a glyph
 * position maps to a known pixel and back. Most tests load strokes, choose a tool, attach signal
 * spies and only then make the gesture, so the setup is not counted as an edit. Expected strokes
 * come from the shape functions of the app layer or from a small helper that spaces points along a
 * line.
 */
#include "desktop/writingsystem/glyphcanvas.h"

#include "app/writingsystem/glyphpath.h"
#include "app/writingsystem/shapetools.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QUndoStack>
#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using iw::app::writingsystem::CanvasTool;
using iw::core::conlang::Glyph;
using iw::core::conlang::GuideLine;
using iw::core::conlang::GuideOrientation;
using iw::core::conlang::Stroke;
using iw::core::conlang::StrokePoint;
using iw::core::conlang::WritingSystem;
using iw::desktop::writingsystem::GlyphCanvas;

// Spaces the points evenly from the first end to the last, both included: line(0.1, 0.1, 0.9, 0.1,
// 5) has x values 0.1, 0.3, 0.5, 0.7 and 0.9. Strokes are compared for equality in several tests,
// so changing how the points are computed here can break those tests.
Stroke line(double x0, double y0, double x1, double y1, int points = 2)
{
    Stroke stroke;
    for (int i = 0; i < points; ++i) {
        // With a single point the divisor would be zero, so that case takes t = 0 and puts the
        // point at (x0, y0).
        const double t = points > 1 ? double(i) / (points - 1) : 0.0;
        stroke.points.push_back({ x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, 1.0, false });
    }
    return stroke;
}

// A 448 pixel square canvas: the fitted glyph box is 400 pixels from (24, 24),
// so glyph point (u, v) sits at pixel (24 + 400u, 24 + 400v).
class GlyphCanvasTest : public ::testing::Test
{
public:
    // The size is set before anything asks for the glyph box, since all pixel positions in the
    // tests depend on it.
    GlyphCanvasTest()
    {
        canvas = std::make_unique<GlyphCanvas>();
        canvas->resize(448, 448);
        canvas->show();
        WritingSystem system;
        system.metrics.gridDivisions = 4;
        canvas->setWritingSystem(system);
        // No point snapping by default, so presses land exactly where they are made.
        iw::desktop::writingsystem::SnapOptions snap;
        // Tests that need snapping pass their own SnapOptions, which replace these as a whole, so
        // they must switch off again whatever they do not want.
        snap.points = false;
        snap.guides = false;
        canvas->setSnapOptions(snap);
    }

    // Rounds to whole pixels, so only multiples of 1/400 come back from the canvas unchanged. For
    // example 0.375 gives pixel 174 exactly, and so does 0.41 with 188. A finer position would be
    // off by up to half a pixel, or 0.00125 in glyph units.
    static QPoint at(double u, double v) { return QPoint(qRound(24 + 400 * u), qRound(24 + 400 * v)); }
    static StrokePoint glyphAt(double u, double v) { return { u, v, 1.0, false }; }

    void moveTo(const QPoint &pos, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        // A move event has no button of its own, so that argument is NoButton, and the held button
        // goes in the buttons argument. sendEvent delivers at once, so the canvas has handled the
        // move when this returns.
        QMouseEvent move(
            QEvent::MouseMove, QPointF(pos), canvas->mapToGlobal(QPointF(pos)), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas.get(), &move);
    }

    // Sends two moves, to the midpoint and to the end, so a gesture sees an intermediate position.
    // From (0.25, 0.25) to (0.75, 0.5) the midpoint is pixel (224, 174), or glyph point (0.5,
    // 0.375), which the freehand case expects. The modifiers go with the press and release only;
    // the moves carry none.
    void drag(const QPoint &from, const QPoint &to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(canvas.get(), Qt::LeftButton, modifiers, from);
        moveTo((from + to) / 2);
        moveTo(to);
        QTest::mouseRelease(canvas.get(), Qt::LeftButton, modifiers, to);
    }

    // Goes through setGlyph with a whole new glyph, which is not reported as an edit and drops a
    // gesture in progress. Spies on glyphEdited therefore still read zero after it.
    void setStrokes(std::vector<Stroke> strokes)
    {
        Glyph glyph;
        glyph.name = QStringLiteral("ka");
        glyph.strokes = std::move(strokes);
        canvas->setGlyph(glyph);
    }

    std::unique_ptr<GlyphCanvas> canvas;
};

TEST_F(GlyphCanvasTest, StartsWithFittedBoxAndDefaults)
{
    // The margin is 24 pixels on each side, so 448 - 2 * 24 leaves 400.
    EXPECT_EQ(canvas->glyphBox(), (iw::app::writingsystem::GlyphViewport { 24, 24, 400, 400 }));
    EXPECT_EQ(canvas->accessibleName(), QStringLiteral("Glyph canvas"));
    EXPECT_EQ(canvas->tool(), CanvasTool::freehand);
    EXPECT_EQ(canvas->activeStroke(), -1);
}

// Each drawing tool through the mouse builds the same stroke the engine
// builds for the same points, as exactly one edit.
TEST_F(GlyphCanvasTest, DrawingToolsBuildTheEngineStrokeAsOneEdit)
{
    // The canvas is never given these values, so they have to agree with the ones it uses by
    // default. The bezier pen case passes the same 24 by hand.
    iw::app::writingsystem::ShapeOptions shapes;
    shapes.cornerRadius = 0.1;
    shapes.smoothness = 24;
    const auto shape = [&](CanvasTool tool) {
        return iw::app::writingsystem::shapeStroke(tool, glyphAt(0.25, 0.25), glyphAt(0.75, 0.5), shapes);
    };
    // The gesture receives the fixture as an argument, so the table's lambdas need no captures.
    // The expected stroke is computed when the table is built, before any event is sent.
    struct Case
    {
        const char *name;
        CanvasTool tool;
        std::function<void(GlyphCanvasTest &)> gesture;
        Stroke expected;
    };
    const auto dragShape = [](GlyphCanvasTest &t) { t.drag(at(0.25, 0.25), at(0.75, 0.5)); };
    const std::vector<Case> cases {
        { "line", CanvasTool::line, dragShape, shape(CanvasTool::line) },
        { "rectangle", CanvasTool::rectangle, dragShape, shape(CanvasTool::rectangle) },
        { "rounded rectangle", CanvasTool::roundedRectangle, dragShape, shape(CanvasTool::roundedRectangle) },
        { "ellipse", CanvasTool::ellipse, dragShape, shape(CanvasTool::ellipse) },
        { "star", CanvasTool::star, dragShape, shape(CanvasTool::star) },
        { "freehand", CanvasTool::freehand, dragShape,
            iw::app::writingsystem::finishDrawnStroke(
                CanvasTool::freehand, { glyphAt(0.25, 0.25), glyphAt(0.5, 0.375), glyphAt(0.75, 0.5) }) },
        { "polyline", CanvasTool::polyline,
            [](GlyphCanvasTest &t) {
                QTest::mouseClick(t.canvas.get(), Qt::LeftButton, Qt::NoModifier, at(0.25, 0.25));
                QTest::mouseClick(t.canvas.get(), Qt::LeftButton, Qt::NoModifier, at(0.5, 0.75));
                QTest::mouseClick(t.canvas.get(), Qt::LeftButton, Qt::NoModifier, at(0.75, 0.25));
                // The clicks only place corners; Return is what turns them into a stroke, and so
                // into one edit.
                QTest::keyClick(t.canvas.get(), Qt::Key_Return);
            },
            iw::app::writingsystem::finishDrawnStroke(
                CanvasTool::polyline, { glyphAt(0.25, 0.25), glyphAt(0.5, 0.75), glyphAt(0.75, 0.25) }) },
        { "bezier pen", CanvasTool::pen,
            [](GlyphCanvasTest &t) {
                // The press places a node and the drag sets its handle, giving the pair (0.25,
                // 0.5) and (0.25, 0.25) in the expected stroke.
                t.drag(at(0.25, 0.5), at(0.25, 0.25));
                t.drag(at(0.75, 0.5), at(0.75, 0.75));
                // The double-click ends the path on the last node. The expected stroke has just
                // two nodes, so the presses that make up the double-click must not leave a third
                // behind.
                QTest::mouseDClick(t.canvas.get(), Qt::LeftButton, Qt::NoModifier, at(0.75, 0.5));
            },
            iw::app::writingsystem::bezierPenStroke(
                { { glyphAt(0.25, 0.5), glyphAt(0.25, 0.25) }, { glyphAt(0.75, 0.5), glyphAt(0.75, 0.75) } }, false,
                24) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setStrokes({});
        canvas->setTool(c.tool);
        // Both spies start after the strokes are cleared and the tool is set, so they count the
        // gesture alone.
        QSignalSpy edited(canvas.get(), &GlyphCanvas::glyphEdited);
        QSignalSpy changed(canvas.get(), &GlyphCanvas::strokesChanged);
        c.gesture(*this);
        // Stops the test here if the count is wrong, because front() on an empty vector is
        // undefined.
        ASSERT_EQ(canvas->glyph().strokes.size(), 1u);
        EXPECT_EQ(canvas->glyph().strokes.front(), c.expected);
        EXPECT_EQ(edited.count(), 1);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(canvas->activeStroke(), 0);

        // Copies the canvas's glyph and replaces only its strokes, so the name and other fields
        // match and a difference in the path data can come only from the strokes.
        Glyph engineGlyph = canvas->glyph();
        engineGlyph.strokes = { c.expected };
        iw::app::writingsystem::GlyphRenderStyle style;
        style.seed = iw::app::writingsystem::fnv1aHash(engineGlyph.name);
        style.taperStart = style.taperEnd = true;
        EXPECT_EQ(iw::app::writingsystem::glyphPathData(canvas->glyph(), canvas->writingSystem(), style, 100),
            iw::app::writingsystem::glyphPathData(engineGlyph, canvas->writingSystem(), style, 100));
    }
}

TEST_F(GlyphCanvasTest, SymmetryAddsTheMirrorAsActiveStroke)
{
    canvas->setSymmetryEnabled(true);
    canvas->setSymmetryAxis(0.5);
    canvas->setTool(CanvasTool::line);
    drag(at(0.25, 0.25), at(0.25, 0.75));
    ASSERT_EQ(canvas->glyph().strokes.size(), 2u);
    // Mirroring x = 0.25 about the axis at 0.5 gives 2 * 0.5 - 0.25 = 0.75. The mirror is appended
    // after the drawn stroke, hence index 1.
    EXPECT_DOUBLE_EQ(canvas->glyph().strokes[1].points[0].x, 0.75);
    EXPECT_EQ(canvas->activeStroke(), 1);
}

TEST_F(GlyphCanvasTest, PressesSnapToGuidesAndSayWhere)
{
    WritingSystem system = canvas->writingSystem();
    // One guide has a name and the other has none, to cover both wordings of the status message:
    // the name is used where there is one and the word "guide" otherwise.
    system.metrics.guides = { { QStringLiteral("x-height"), GuideOrientation::horizontal, 0.4, true },
        { QString(), GuideOrientation::vertical, 0.6, true } };
    canvas->setWritingSystem(system);
    iw::desktop::writingsystem::SnapOptions snap;
    // The guides flag is left at its default, which has to be on for this test to snap.
    snap.points = false;
    canvas->setSnapOptions(snap);
    canvas->setTool(CanvasTool::line);
    QSignalSpy status(canvas.get(), &GlyphCanvas::statusMessage);
    // Each end is 0.01, or 4 pixels, from one guide: y = 0.41 goes to 0.4 on the press and x =
    // 0.59 goes to 0.6 at the end. The midpoint, about (0.395, 0.605), is far from the guide on
    // each axis, so it does not disturb the messages.
    drag(at(0.2, 0.41), at(0.59, 0.8));
    ASSERT_EQ(canvas->glyph().strokes.size(), 1u);
    const Stroke &stroke = canvas->glyph().strokes.front();
    EXPECT_DOUBLE_EQ(stroke.points.front().y, 0.4);
    EXPECT_DOUBLE_EQ(stroke.points.back().x, 0.6);
    // Only a lower bound, as moves may report too; the first and last messages are the ones that
    // matter.
    ASSERT_GE(status.count(), 2);
    EXPECT_EQ(status.first().at(0).toString(), QStringLiteral("Snapped to x-height."));
    EXPECT_EQ(status.last().at(0).toString(), QStringLiteral("Snapped to guide."));
}

TEST_F(GlyphCanvasTest, DraggingAPointMovesItAsOneEdit)
{
    setStrokes({ line(0.25, 0.25, 0.75, 0.25) });
    canvas->setTool(CanvasTool::editPoints);
    QSignalSpy edited(canvas.get(), &GlyphCanvas::glyphEdited);
    QSignalSpy selected(canvas.get(), &GlyphCanvas::selectionChanged);
    // The drag sends two moves and a release, yet the counts below must both be 1: the edit is
    // reported for the whole gesture, not for each move.
    drag(at(0.75, 0.25), at(0.75, 0.5));
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(selected.count(), 1);
    const Stroke &stroke = canvas->glyph().strokes.front();
    EXPECT_NEAR(stroke.points[1].y, 0.5, 1e-9);
    EXPECT_NEAR(stroke.points[0].y, 0.25, 1e-9);
    // A PointRef holds the stroke index and then the point index, so this is the second point of
    // the first stroke.
    EXPECT_EQ(canvas->selection(), (std::vector<GlyphCanvas::PointRef> { { 0, 1 } }));
}

TEST_F(GlyphCanvasTest, DeletingPointsAndStrokes)
{
    struct Case
    {
        const char *name;
        CanvasTool tool;
        std::function<void(GlyphCanvasTest &)> gesture;
        std::vector<Stroke> expected;
    };
    const std::vector<Case> cases {
        { "Alt-click on a two-point stroke removes it", CanvasTool::marqueeSelect,
            [](GlyphCanvasTest &t) {
                // Removing one of two points would leave a single point, so the whole stroke goes
                // and only the three-point stroke remains.
                QTest::mouseClick(t.canvas.get(), Qt::LeftButton, Qt::AltModifier, at(0.25, 0.25));
            },
            { line(0.25, 0.5, 0.75, 0.5, 3) } },
        { "Delete removes the marquee's points", CanvasTool::marqueeSelect,
            [](GlyphCanvasTest &t) {
                // The marquee spans x 0.4 to 0.9 and y 0.4 to 0.6, which takes the points at x =
                // 0.5 and 0.75 of the second stroke. The one left at 0.25 cannot form a stroke, so
                // the stroke disappears too.
                t.drag(at(0.4, 0.4), at(0.9, 0.6));
                QTest::keyClick(t.canvas.get(), Qt::Key_Delete);
            },
            { line(0.25, 0.25, 0.75, 0.25) } },
        { "the eraser removes the stroke under it", CanvasTool::eraser,
            [](GlyphCanvasTest &t) { QTest::mouseClick(t.canvas.get(), Qt::LeftButton, Qt::NoModifier, at(0.5, 0.5)); },
            { line(0.25, 0.25, 0.75, 0.25) } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Reloaded for each case, since each gesture deletes a stroke.
        setStrokes({ line(0.25, 0.25, 0.75, 0.25), line(0.25, 0.5, 0.75, 0.5, 3) });
        canvas->setTool(c.tool);
        QSignalSpy edited(canvas.get(), &GlyphCanvas::glyphEdited);
        c.gesture(*this);
        EXPECT_EQ(canvas->glyph().strokes, c.expected);
        EXPECT_EQ(edited.count(), 1);
        EXPECT_TRUE(canvas->selection().empty());
    }
}

TEST_F(GlyphCanvasTest, LockedAndHiddenStrokesAreNotPicked)
{
    Stroke locked = line(0.25, 0.25, 0.75, 0.25);
    locked.locked = true;
    Stroke hidden = line(0.25, 0.5, 0.75, 0.5);
    hidden.hidden = true;
    setStrokes({ locked, hidden });
    canvas->setTool(CanvasTool::marqueeSelect);
    // Starts exactly on the locked stroke's first point and sweeps over it, so neither the press
    // nor the marquee may pick it.
    drag(at(0.25, 0.25), at(0.3, 0.3));
    EXPECT_TRUE(canvas->selection().empty());
    // An Alt-click here would delete a visible two-point stroke; on the hidden one it must change
    // nothing.
    QTest::mouseClick(canvas.get(), Qt::LeftButton, Qt::AltModifier, at(0.25, 0.5));
    EXPECT_EQ(canvas->glyph().strokes.size(), 2u);
    // Nothing selected: every stroke, hidden and locked ones too.
    EXPECT_EQ(canvas->selectedStrokes().size(), 2u);
}

TEST_F(GlyphCanvasTest, LassoAndKeys)
{
    setStrokes({ line(0.25, 0.25, 0.75, 0.25, 3) });
    canvas->setTool(CanvasTool::lassoSelect);
    // The path runs around the box from (0.4, 0.1) to (0.9, 0.4). The points at x = 0.5 and 0.75
    // lie inside, and the one at 0.25 lies outside.
    QTest::mousePress(canvas.get(), Qt::LeftButton, Qt::NoModifier, at(0.4, 0.1));
    moveTo(at(0.9, 0.1));
    moveTo(at(0.9, 0.4));
    moveTo(at(0.4, 0.4));
    QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::NoModifier, at(0.4, 0.4));
    EXPECT_EQ(canvas->selection(), (std::vector<GlyphCanvas::PointRef> { { 0, 1 }, { 0, 2 } }));

    // Shift with an arrow key shifts the selected points by 0.05, from 0.5 to 0.55 and from 0.75
    // to 0.8, while the unselected point stays.
    QTest::keyClick(canvas.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_NEAR(canvas->glyph().strokes[0].points[1].x, 0.55, 1e-12);
    EXPECT_NEAR(canvas->glyph().strokes[0].points[2].x, 0.8, 1e-12);
    EXPECT_NEAR(canvas->glyph().strokes[0].points[0].x, 0.25, 1e-12);

    // A lasso of two points selects nothing.
    QTest::mousePress(canvas.get(), Qt::LeftButton, Qt::NoModifier, at(0.1, 0.9));
    QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::NoModifier, at(0.1, 0.9));
    EXPECT_TRUE(canvas->selection().empty());

    // Enter with the freehand tool does nothing on the canvas.
    canvas->setTool(CanvasTool::freehand);
    QSignalSpy edited(canvas.get(), &GlyphCanvas::glyphEdited);
    QTest::keyClick(canvas.get(), Qt::Key_Return);
    EXPECT_EQ(edited.count(), 0);
}

TEST_F(GlyphCanvasTest, DoubleClickInsertsAPointOnTheActiveStroke)
{
    setStrokes({ line(0.25, 0.25, 0.75, 0.25) });
    canvas->setTool(CanvasTool::marqueeSelect);
    // Lies 0.05, or 20 pixels, below the line and far from both ends, so this is not a click on an
    // existing point. The new point gets x = 0.5 and index 1, and the old end moves to index 2.
    QTest::mouseDClick(canvas.get(), Qt::LeftButton, Qt::NoModifier, at(0.5, 0.3));
    ASSERT_EQ(canvas->glyph().strokes[0].points.size(), 3u);
    EXPECT_DOUBLE_EQ(canvas->glyph().strokes[0].points[1].x, 0.5);
    EXPECT_EQ(canvas->selection(), (std::vector<GlyphCanvas::PointRef> { { 0, 1 } }));
}

// A host that records every edit as an undo step, as the writing-system editor does.
TEST_F(GlyphCanvasTest, EachEditIsOneUndoStep)
{
    QUndoStack stack;
    // Holds the strokes as of the last edit. The signal comes after the canvas has changed, so the
    // state before the edit can be had only from here.
    std::vector<Stroke> recorded;
    // Set while a command writes strokes back, so that a glyphEdited sent during undo or redo is
    // not recorded as a new step.
    bool restoring = false;
    QObject::connect(canvas.get(), &GlyphCanvas::glyphEdited, [&] {
        if (restoring)
            return;
        const std::vector<Stroke> before = recorded;
        const std::vector<Stroke> after = canvas->glyph().strokes;
        recorded = after;
        struct Step : QUndoCommand
        {
            Step() : QUndoCommand(QStringLiteral("Edit glyph")) { }

            std::function<void(const std::vector<Stroke> &)> apply;
            std::vector<Stroke> before, after;
            bool first = true;
            void undo() override { apply(before); }
            void redo() override
            {
                // QUndoStack::push calls redo at once, when the canvas already holds the edit. The
                // first call is therefore skipped, and only later ones apply the strokes.
                if (!first)
                    apply(after);
                first = false;
            }
        };
        auto *step = new Step;
        step->before = before;
        step->after = after;
        // Captures the test's locals by reference, so undo and redo may run only while the test
        // body is active. It also updates the recorded strokes, or the next edit would store a
        // wrong "before".
        step->apply = [&](const std::vector<Stroke> &strokes) {
            restoring = true;
            canvas->setStrokes(strokes);
            recorded = strokes;
            restoring = false;
        };
        // The stack takes ownership of the command.
        stack.push(step);
    });
    canvas->setTool(CanvasTool::line);
    drag(at(0.25, 0.25), at(0.75, 0.25));
    const std::vector<Stroke> drawn = canvas->glyph().strokes;
    canvas->setTool(CanvasTool::editPoints);
    drag(at(0.75, 0.25), at(0.75, 0.5));
    const std::vector<Stroke> moved = canvas->glyph().strokes;
    // Takes one of the stroke's two points, so the stroke itself goes and the third step ends with
    // an empty glyph.
    QTest::mouseClick(canvas.get(), Qt::LeftButton, Qt::AltModifier, at(0.75, 0.5));
    EXPECT_TRUE(canvas->glyph().strokes.empty());
    ASSERT_EQ(stack.count(), 3);
    stack.undo();
    EXPECT_EQ(canvas->glyph().strokes, moved);
    stack.undo();
    EXPECT_EQ(canvas->glyph().strokes, drawn);
    stack.undo();
    EXPECT_TRUE(canvas->glyph().strokes.empty());
    // Runs redo for the second time on the first command, which now does apply its strokes.
    stack.redo();
    EXPECT_EQ(canvas->glyph().strokes, drawn);
}

TEST_F(GlyphCanvasTest, StrokeOperationsAndTheirRefusals)
{
    QSignalSpy status(canvas.get(), &GlyphCanvas::statusMessage);
    // Gives an empty string when no message has come, so a missing message fails the comparison
    // instead of reading from an empty list.
    const auto lastStatus = [&] { return status.isEmpty() ? QString() : status.last().at(0).toString(); };

    setStrokes({ line(0.1, 0.1, 0.9, 0.1, 5), line(0.9, 0.1, 0.9, 0.9) });
    canvas->splitActiveStroke();
    EXPECT_EQ(lastStatus(), QStringLiteral("Select the point to split the stroke at."));
    canvas->setTool(CanvasTool::editPoints);
    // Selects the first point of the active stroke. An end point is refused, because a split there
    // would leave nothing on one side.
    QTest::mouseClick(canvas.get(), Qt::LeftButton, Qt::NoModifier, at(0.1, 0.1));
    canvas->splitActiveStroke();
    EXPECT_EQ(lastStatus(), QStringLiteral("There is nothing to cut off an end of the stroke."));
    QTest::mouseClick(canvas.get(), Qt::LeftButton, Qt::NoModifier, at(0.9, 0.9));
    // The selected point belongs to stroke 1, so making stroke 0 active leaves a selection that is
    // on the wrong stroke, which has its own message.
    canvas->setActiveStroke(0);
    canvas->splitActiveStroke();
    EXPECT_EQ(lastStatus(), QStringLiteral("Select a point on the active stroke."));
    // Point 2 of 5. Both halves keep the split point, so five points become three and three, and
    // the glyph goes from two strokes to three.
    QTest::mouseClick(canvas.get(), Qt::LeftButton, Qt::NoModifier, at(0.5, 0.1));
    canvas->splitActiveStroke();
    ASSERT_EQ(canvas->glyph().strokes.size(), 3u);
    EXPECT_EQ(canvas->glyph().strokes[0].points.size(), 3u);
    EXPECT_EQ(canvas->glyph().strokes[1].points.size(), 3u);

    // The split has to leave the first half active for this to join the right pair. The shared
    // point is merged, which gives back the five-point line exactly.
    canvas->joinActiveStrokeWithNext();
    ASSERT_EQ(canvas->glyph().strokes.size(), 2u);
    EXPECT_EQ(canvas->glyph().strokes[0], line(0.1, 0.1, 0.9, 0.1, 5));
    canvas->setActiveStroke(1);
    canvas->joinActiveStrokeWithNext();
    EXPECT_EQ(lastStatus(), QStringLiteral("There is no stroke after this one to join it to."));

    // Fewer than two points are selected by now, so both this and the spreading below, which needs
    // three, are refused.
    canvas->alignSelection(0);
    EXPECT_EQ(lastStatus(), QStringLiteral("Select two or more points to align them."));
    canvas->distributeSelection(true);
    EXPECT_EQ(lastStatus(), QStringLiteral("Select three or more points to spread them out."));

    canvas->setActiveStroke(0);
    // The five points lie on one straight line, so only the two ends are needed.
    canvas->simplifyActiveStroke();
    EXPECT_EQ(lastStatus(), QStringLiteral("Simplified from 5 points to 2."));
    canvas->reverseActiveStroke();
    EXPECT_DOUBLE_EQ(canvas->glyph().strokes[0].points[0].x, 0.9);
    canvas->toggleActiveStrokeClosed();
    EXPECT_TRUE(canvas->glyph().strokes[0].closed);
}

TEST_F(GlyphCanvasTest, ViewZoomPanAndRefit)
{
    const auto fitted = canvas->glyphBox();
    // Factors of zero or below are ignored, and they do not mark the view as adjusted either.
    canvas->zoomBy(0.0);
    canvas->zoomBy(-2.0);
    EXPECT_EQ(canvas->glyphBox(), fitted);
    EXPECT_FALSE(canvas->viewAdjusted());

    // An angle delta of 120 is one wheel notch, which here scales the box by 1.15, from 400 to
    // 460.
    QWheelEvent wheel(QPointF(100, 100), canvas->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas.get(), &wheel);
    const auto zoomed = canvas->glyphBox();
    EXPECT_NEAR(zoomed.width, 460.0, 1e-9);
    EXPECT_TRUE(canvas->viewAdjusted());
    // Once the user has changed the view, a resize leaves the box alone; only fitToView makes it
    // follow the widget again.
    canvas->resize(600, 500);
    EXPECT_EQ(canvas->glyphBox(), zoomed);
    canvas->fitToView();
    // The height limits the fit: 500 - 48 = 452, against 552 for the width. Centring it gives x =
    // (600 - 452) / 2 = 74 and y = 24.
    EXPECT_EQ(canvas->glyphBox(), (iw::app::writingsystem::GlyphViewport { 74, 24, 452, 452 }));
    canvas->resize(448, 448);
    EXPECT_EQ(canvas->glyphBox(), fitted);

    WritingSystem flat;
    // An aspect of zero cannot give a usable box, so the canvas must fall back to the same square
    // fit.
    flat.metrics.boxAspect = 0.0;
    canvas->setWritingSystem(flat);
    EXPECT_EQ(canvas->glyphBox(), fitted);

    QTest::mousePress(canvas.get(), Qt::MiddleButton, Qt::NoModifier, QPoint(200, 200));
    // The held button must be passed here, since moveTo assumes the left one. The box follows the
    // pointer by (+10, -5), from (24, 24) to (34, 19), with its size unchanged.
    moveTo(QPoint(210, 195), Qt::MiddleButton);
    QTest::mouseRelease(canvas.get(), Qt::MiddleButton, Qt::NoModifier, QPoint(210, 195));
    EXPECT_EQ(canvas->glyphBox(), (iw::app::writingsystem::GlyphViewport { 34, 19, 400, 400 }));
    EXPECT_TRUE(canvas->viewAdjusted());
}

TEST_F(GlyphCanvasTest, ContentSettersAndTheirSignals)
{
    QSignalSpy edited(canvas.get(), &GlyphCanvas::glyphEdited);
    QSignalSpy changed(canvas.get(), &GlyphCanvas::strokesChanged);
    // An empty list is no change, so no signal is sent.
    canvas->addStrokes({});
    EXPECT_EQ(changed.count(), 0);
    setStrokes({});
    EXPECT_EQ(canvas->activeStroke(), -1);
    EXPECT_EQ(edited.count(), 0);
    // Two strokes added in one call count as one edit, and the last one added becomes active.
    canvas->addStrokes({ line(0, 0, 1, 1), line(1, 0, 0, 1) });
    EXPECT_EQ(canvas->activeStroke(), 1);
    EXPECT_EQ(edited.count(), 1);
    // Opacity and symmetry axis are clamped to the range from 0 to 1, so 1.7 becomes 1 and -0.2
    // becomes 0.
    canvas->setReferenceOpacity(1.7);
    EXPECT_DOUBLE_EQ(canvas->referenceOpacity(), 1.0);
    canvas->setSymmetryAxis(-0.2);
    EXPECT_DOUBLE_EQ(canvas->symmetryAxis(), 0.0);
}

// Painting runs every layer without fault: reference image and glyph, grid,
// guides, anchors, symmetry, rulers and a gesture in progress.
TEST_F(GlyphCanvasTest, PaintsEveryLayer)
{
    WritingSystem system;
    system.metrics.anchoredEnds = true;
    system.metrics.guides = { { QStringLiteral("cap"), GuideOrientation::horizontal, 0.2, false } };
    canvas->setWritingSystem(system);
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::gray);
    canvas->setReferenceImage(image);
    Glyph reference;
    reference.strokes = { line(0.1, 0.1, 0.9, 0.9, 4) };
    canvas->setReferenceGlyph(&reference);
    canvas->setShowRulers(true);
    canvas->setSymmetryEnabled(true);
    Stroke locked = line(0.2, 0.8, 0.8, 0.8, 4);
    locked.locked = true;
    locked.points[1].corner = true;
    setStrokes({ line(0.2, 0.2, 0.8, 0.2, 4), locked });
    canvas->setTool(CanvasTool::rectangle);
    // The button stays down while the canvas is grabbed, so the unfinished rectangle is painted as
    // well.
    QTest::mousePress(canvas.get(), Qt::LeftButton, Qt::NoModifier, at(0.3, 0.3));
    moveTo(at(0.6, 0.6));
    const QImage shot = canvas->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // Compares a pixel on the first stroke, between two of its points, with one in the margin
    // outside the glyph box. They would be alike if the stroke were not painted.
    EXPECT_NE(shot.pixelColor(at(0.5, 0.2)), shot.pixelColor(QPoint(2, 440)));
    QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::NoModifier, at(0.6, 0.6));

    // A point drag paints the strokes it leaves alone from a layer kept for
    // the drag; moving the point twice must show it where it is each time.
    canvas->setTool(CanvasTool::editPoints);
    const Stroke before = canvas->glyph().strokes[0];
    // Grabs the last point of the first stroke. The rectangle drawn above was added after the two
    // loaded strokes, so indices 0 and 1 still name them.
    QTest::mousePress(canvas.get(), Qt::LeftButton, Qt::NoModifier, at(0.8, 0.2));
    moveTo(at(0.8, 0.4));
    const QImage first = canvas->grab().toImage();
    moveTo(at(0.8, 0.6));
    const QImage second = canvas->grab().toImage();
    QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::NoModifier, at(0.8, 0.6));
    const QImage released = canvas->grab().toImage();
    EXPECT_NE(first, second);
    EXPECT_EQ(canvas->glyph().strokes[1], locked);
    EXPECT_NE(canvas->glyph().strokes[0], before);
    EXPECT_FALSE(released.isNull());
}

TEST_F(GlyphCanvasTest, GesturesEndWithoutBuildingWhenAbandoned)
{
    struct Case
    {
        const char *name;
        CanvasTool tool;
        std::function<void(GlyphCanvasTest &)> abandon;
    };
    const std::vector<Case> cases {
        { "Escape drops polyline corners", CanvasTool::polyline,
            [](GlyphCanvasTest &t) { QTest::keyClick(t.canvas.get(), Qt::Key_Escape); } },
        { "another tool drops pen nodes", CanvasTool::pen,
            [](GlyphCanvasTest &t) { t.canvas->setTool(CanvasTool::line); } },
        { "a new glyph drops polyline corners", CanvasTool::polyline,
            [](GlyphCanvasTest &t) { t.canvas->setGlyph(Glyph()); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setStrokes({});
        canvas->setTool(c.tool);
        QTest::mouseClick(canvas.get(), Qt::LeftButton, Qt::NoModifier, at(0.2, 0.2));
        QTest::mouseClick(canvas.get(), Qt::LeftButton, Qt::NoModifier, at(0.6, 0.6));
        c.abandon(*this);
        // Returns to the tool of the case, which the pen case has left. Return would then finish
        // any corners or nodes still held, so an empty glyph shows that they were dropped.
        canvas->setTool(c.tool);
        QTest::keyClick(canvas.get(), Qt::Key_Return);
        EXPECT_TRUE(canvas->glyph().strokes.empty());
    }
}

TEST_F(GlyphCanvasTest, AngleHoldTurnsTheDragToTheStep)
{
    WritingSystem system = canvas->writingSystem();
    system.metrics.snapAngle = 45.0;
    canvas->setWritingSystem(system);
    iw::desktop::writingsystem::SnapOptions snap;
    snap.points = false;
    snap.guides = false;
    snap.angle = true;
    canvas->setSnapOptions(snap);
    canvas->setTool(CanvasTool::line);
    QSignalSpy status(canvas.get(), &GlyphCanvas::statusMessage);
    // The drag rises by 0.05 over 0.5, about 5.7 degrees. The nearest multiple of 45 is 0, so the
    // end is held at the starting height of 0.25.
    drag(at(0.25, 0.25), at(0.75, 0.3));
    ASSERT_EQ(canvas->glyph().strokes.size(), 1u);
    const Stroke &stroke = canvas->glyph().strokes.front();
    EXPECT_NEAR(stroke.points.back().y, 0.25, 1e-9);
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last().at(0).toString(), QStringLiteral("Held to 45 degrees."));
}

TEST_F(GlyphCanvasTest, SelectionPressesAndTheirSignals)
{
    setStrokes({ line(0.25, 0.25, 0.75, 0.25, 3), line(0.25, 0.75, 0.75, 0.75) });
    canvas->setTool(CanvasTool::marqueeSelect);
    QSignalSpy edited(canvas.get(), &GlyphCanvas::glyphEdited);
    QSignalSpy selected(canvas.get(), &GlyphCanvas::selectionChanged);

    // A click on a point without moving: selection on the press, an edit on the release.
    QTest::mouseClick(canvas.get(), Qt::LeftButton, Qt::NoModifier, at(0.5, 0.25));
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(canvas->activeStroke(), 0);

    // Shift adds a point; a Shift marquee still replaces the selection at release.
    QTest::mouseClick(canvas.get(), Qt::LeftButton, Qt::ShiftModifier, at(0.75, 0.75));
    EXPECT_EQ(canvas->selection(), (std::vector<GlyphCanvas::PointRef> { { 0, 1 }, { 1, 1 } }));
    EXPECT_EQ(canvas->activeStroke(), 1);
    // The box covers only the first stroke's first point, at (0.25, 0.25), and the two points
    // selected before are dropped.
    drag(at(0.1, 0.1), at(0.3, 0.3), Qt::ShiftModifier);
    EXPECT_EQ(canvas->selection(), (std::vector<GlyphCanvas::PointRef> { { 0, 0 } }));

    // Pressing on empty space without Shift clears a selection.
    selected.clear();
    // Lies 100 pixels from both strokes, so the press hits no point.
    QTest::mousePress(canvas.get(), Qt::LeftButton, Qt::NoModifier, at(0.5, 0.5));
    EXPECT_TRUE(canvas->selection().empty());
    EXPECT_EQ(selected.count(), 1);
    QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::NoModifier, at(0.5, 0.5));

    // Dragging one of several selected points moves them all.
    drag(at(0.2, 0.2), at(0.8, 0.3));
    ASSERT_EQ(canvas->selection().size(), 3u);
    // Takes hold of the middle point, and the shift of 0.1 applies to all three selected points,
    // from y = 0.25 to 0.35.
    drag(at(0.5, 0.25), at(0.5, 0.35));
    for (const StrokePoint &point : canvas->glyph().strokes[0].points)
        EXPECT_NEAR(point.y, 0.35, 1e-9);
}

TEST_F(GlyphCanvasTest, ActiveStrokeAfterDeletingPoints)
{
    const std::vector<Stroke> three { line(0.1, 0.1, 0.9, 0.1), line(0.1, 0.5, 0.9, 0.5), line(0.1, 0.9, 0.9, 0.9) };
    canvas->setTool(CanvasTool::editPoints);

    // Deleting the active last stroke moves the active index to the new last.
    setStrokes(three);
    canvas->setActiveStroke(2);
    // Each stroke has two points, so an Alt-click on either end removes the whole stroke, here and
    // in the steps below.
    QTest::mouseClick(canvas.get(), Qt::LeftButton, Qt::AltModifier, at(0.1, 0.9));
    EXPECT_EQ(canvas->glyph().strokes.size(), 2u);
    EXPECT_EQ(canvas->activeStroke(), 1);

    // Removing an earlier stroke leaves the index, which then names the next stroke.
    setStrokes(three);
    canvas->setActiveStroke(1);
    QTest::mouseClick(canvas.get(), Qt::LeftButton, Qt::AltModifier, at(0.9, 0.1));
    ASSERT_EQ(canvas->glyph().strokes.size(), 2u);
    EXPECT_EQ(canvas->activeStroke(), 1);
    // The strokes left are three[0 + 1] and three[2], so index 1 now means the stroke that was at
    // index 2.
    EXPECT_EQ(canvas->glyph().strokes[1], three[2]);

    // No strokes left: no active stroke.
    QTest::mouseClick(canvas.get(), Qt::LeftButton, Qt::AltModifier, at(0.1, 0.5));
    QTest::mouseClick(canvas.get(), Qt::LeftButton, Qt::AltModifier, at(0.1, 0.9));
    EXPECT_TRUE(canvas->glyph().strokes.empty());
    EXPECT_EQ(canvas->activeStroke(), -1);
}

} // namespace
