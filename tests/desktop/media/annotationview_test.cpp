/*
 * Drives an AnnotationView with made-up mouse events and checks the signals and scene items that
 * come out of it. Gestures are written as scene points, turned into viewport pixels by the fixture
 * and played as press, move and release, while a QSignalSpy records what the view reports back in
 * picture coordinates. The other direction is covered too: a list of annotations is handed in and
 * the resulting items are found again by the list index stored in their data slot 0. A tool has to
 * be set before its gesture, since the same drag means something different under each tool.
 */
#include "desktop/media/annotationview.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractGraphicsShapeItem>
#include <QtWidgets/QGraphicsItemGroup>
#include <QtWidgets/QGraphicsScene>

#include <gtest/gtest.h>

namespace iw::desktop::media {
namespace {

using core::media::AnnotationType;
using core::media::MediaAnnotation;

// A view on a 400 × 300 picture at scale 1, never shown, so no resize fits
// it again and a scene point maps to a whole view pixel.
class Annotations : public ::testing::Test
{
protected:
    Annotations()
    {
        QPixmap picture(400, 300);
        picture.fill(Qt::white);
        view.resize(800, 600);
        view.setImage(picture);
        // Has to come after setImage, so that any scaling applied while the picture was fitted is
        // dropped and one scene unit is one pixel.
        view.resetTransform();
    }

    QPoint at(QPointF scenePoint) const { return view.mapFromScene(scenePoint); }

    void drag(QPointF from, QPointF to)
    {
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, at(from));
        QTest::mouseMove(view.viewport(), at(to));
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, at(to));
    }

    // The items made for annotations, by their list index.
    QMap<int, QGraphicsItem *> annotationItems() const
    {
        QMap<int, QGraphicsItem *> items;
        const auto all = view.annotationScene()->items();
        for (QGraphicsItem *item : all) {
            // The picture and the children inside a group are listed by the scene as well; without
            // an index in slot 0 they are passed over.
            if (item->data(0).isValid())
                items.insert(item->data(0).toInt(), item);
        }
        return items;
    }

    AnnotationView view;
};

TEST_F(Annotations, GesturesReportPicturePoints)
{
    struct Case
    {
        const char *name;
        int tool;
        QPointF from;
        QPointF to;
        AnnotationType type;
        // Signal arguments 1 to 4 in order: x and y of the first point, then of the second.
        // Argument 0 is the type.
        std::array<double, 4> reported;
    };
    // Rectangles come out with the smaller corner first, so (300, 200) to (100, 50) is reported as
    // 100, 50, 300, 200. An arrow keeps start and end as drawn, because swapping them would turn
    // its head round. The clamped drag ends at (500, 380) and is cut to the picture corner (400,
    // 300).
    const Case cases[] = {
        { "rectangle dragged backwards", AnnotationView::rectangleTool, { 300, 200 }, { 100, 50 },
            AnnotationType::rectangle, { 100, 50, 300, 200 } },
        { "ellipse", AnnotationView::ellipseTool, { 10, 20 }, { 60, 90 }, AnnotationType::ellipse, { 10, 20, 60, 90 } },
        { "arrow right to left keeps its direction", AnnotationView::arrowTool, { 300, 100 }, { 50, 120 },
            AnnotationType::arrow, { 300, 100, 50, 120 } },
        { "a drag past the picture is clamped", AnnotationView::rectangleTool, { 350, 250 }, { 500, 380 },
            AnnotationType::rectangle, { 350, 250, 400, 300 } },
        { "a click is a zero-size shape", AnnotationView::rectangleTool, { 40, 40 }, { 40, 40 },
            AnnotationType::rectangle, { 40, 40, 40, 40 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new spy for each case, so the count starts at zero.
        QSignalSpy drawn(&view, &AnnotationView::shapeDrawn);
        view.setTool(c.tool);
        EXPECT_EQ(view.dragMode(), QGraphicsView::NoDrag);
        drag(c.from, c.to);
        ASSERT_EQ(drawn.count(), 1);
        EXPECT_EQ(drawn.at(0).at(0).value<AnnotationType>(), c.type);
        for (int n = 0; n < 4; ++n)
            EXPECT_DOUBLE_EQ(drawn.at(0).at(n + 1).toDouble(), c.reported[static_cast<std::size_t>(n)]) << n;
        // The preview is gone with the release.
        EXPECT_EQ(view.annotationScene()->items().size(), 1);
    }
}

TEST_F(Annotations, CropsAndTextPoints)
{
    QSignalSpy cropped(&view, &AnnotationView::cropDrawn);
    view.setTool(AnnotationView::cropTool);
    drag({ 100, 100 }, { 103, 150 }); // 3 × 50: too thin
    EXPECT_EQ(cropped.count(), 0);
    // Exactly 4 on both sides is the smallest crop tried here that is accepted; the 3 wide one
    // above is dropped although it is 50 high.
    drag({ 100, 100 }, { 104, 104 }); // 4 × 4
    ASSERT_EQ(cropped.count(), 1);
    EXPECT_EQ(cropped.at(0).at(0).toDouble(), 100.0);
    EXPECT_EQ(cropped.at(0).at(2).toDouble(), 104.0);
    EXPECT_EQ(cropped.at(0).at(3).toDouble(), 104.0);

    QSignalSpy text(&view, &AnnotationView::textRequested);
    view.setTool(AnnotationView::textTool);
    // The point lies 50 to the right of the 400 wide picture and 20 above its top edge.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at({ 450, -20 }));
    ASSERT_EQ(text.count(), 1);
    EXPECT_EQ(text.at(0).at(0).toDouble(), 450.0); // not limited to the picture
    EXPECT_EQ(text.at(0).at(1).toDouble(), -20.0);
    view.setTool(AnnotationView::selectTool);
    EXPECT_EQ(view.dragMode(), QGraphicsView::RubberBandDrag);
}

TEST_F(Annotations, ItemsCarryTheirListIndex)
{
    // The second entry has a type outside the known ones. It leaves a gap at index 1 instead of
    // moving the later items down, so an item's index can be used on this list directly.
    std::vector<MediaAnnotation> annotations = {
        { AnnotationType::rectangle, 10, 10, 50, 50, QString(), QString() },
        { static_cast<AnnotationType>(7), 0, 0, 1, 1, QStringLiteral("#00ff00"), QString() },
        { AnnotationType::arrow, 10, 10, 100, 10, QStringLiteral("#00ff00"), QString() },
        { AnnotationType::text, 5, 6, 0, 0, QStringLiteral("#0000ff"), QStringLiteral("Gate") },
        { AnnotationType::ellipse, 60, 60, 20, 20, QStringLiteral("#123456"), QString() },
    };
    view.setCrop(QRectF(QPointF(0, 0), QPointF(100, 100)));
    ASSERT_NE(view.cropOverlay(), nullptr);
    view.setAnnotations(annotations);
    EXPECT_EQ(view.cropOverlay(), nullptr); // the caller sets the crop again
    const QMap<int, QGraphicsItem *> items = annotationItems();
    EXPECT_EQ(items.keys(), (QList<int> { 0, 2, 3, 4 })); // the unknown type draws nothing
    // The map is const, so looking up a missing key yields null rather than adding an entry, and
    // the assertion below catches it.
    const auto *rectangle = dynamic_cast<QAbstractGraphicsShapeItem *>(items[0]);
    ASSERT_TRUE(rectangle);
    EXPECT_EQ(rectangle->pen().color(), QColor(0xff, 0x33, 0x33)); // no colour: the default red
    EXPECT_DOUBLE_EQ(rectangle->pen().widthF(), 2.5);
    EXPECT_TRUE(dynamic_cast<QGraphicsItemGroup *>(items[2]));
    // The ellipse is given with its corners reversed, (60, 60) to (20, 20). Its centre is (60 +
    // 20) / 2 = 40 either way, and the pen width widens the bounds evenly.
    EXPECT_EQ(dynamic_cast<QAbstractGraphicsShapeItem *>(items[4])->boundingRect().center(), QPointF(40, 40));
    for (QGraphicsItem *item : items)
        EXPECT_TRUE(item->flags() & QGraphicsItem::ItemIsSelectable);

    // Delete reports the selected indices, highest first.
    QSignalSpy deleted(&view, &AnnotationView::annotationsDeleted);
    // With nothing selected no signal may be sent, not even one with an empty list.
    view.deleteSelected();
    EXPECT_EQ(deleted.count(), 0);
    // Selected in rising order on purpose: the expected 4, 0 then shows that the view sorts. A
    // receiver can erase 4 first without moving 0.
    items[0]->setSelected(true);
    items[4]->setSelected(true);
    view.deleteSelected();
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.at(0).at(0).value<std::vector<std::size_t>>(), (std::vector<std::size_t> { 4, 0 }));
}

} // namespace
} // namespace iw::desktop::media
