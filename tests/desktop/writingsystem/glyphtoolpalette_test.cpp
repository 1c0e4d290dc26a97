/*
 * Builds the palette on its own, with no canvas or editor around it, and checks its starting
 * state, the signals its controls emit and what its getters report afterwards. Buttons and check
 * boxes are reached as child widgets through their text or tooltip, so those strings are part of
 * what is pinned here. Mouse clicks and setter calls are the input, and signal spies count the
 * answers.
 */
#include "desktop/writingsystem/glyphtoolpalette.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace {

using iw::app::writingsystem::CanvasTool;
using iw::desktop::writingsystem::GlyphToolPalette;

// The label has to match the whole button text. A null result means no button carries it.
QToolButton *toolButton(const GlyphToolPalette &palette, const QString &label)
{
    for (QToolButton *button : palette.findChildren<QToolButton *>()) {
        if (button->text() == label)
            return button;
    }
    return nullptr;
}

// The boxes are told apart by their full tooltip, so rewording a tip makes this return null.
QCheckBox *checkBoxWithTip(const GlyphToolPalette &palette, const QString &tip)
{
    for (QCheckBox *box : palette.findChildren<QCheckBox *>()) {
        if (box->toolTip() == tip)
            return box;
    }
    return nullptr;
}

TEST(GlyphToolPalette, StartsAtTheCanvasDefaults)
{
    const GlyphToolPalette palette;
    EXPECT_TRUE(toolButton(palette, QStringLiteral("Free"))->isChecked());
    // The search is recursive: a tool button added anywhere inside the palette changes this
    // number, even if it picks no tool.
    EXPECT_EQ(palette.findChildren<QToolButton *>().size(), 15);
    const auto shape = palette.shapeOptions();
    EXPECT_EQ(shape.sides, 5);
    EXPECT_DOUBLE_EQ(shape.starInner, 0.5);
    EXPECT_DOUBLE_EQ(shape.cornerRadius, 0.1);
    EXPECT_EQ(shape.smoothness, 24);
    EXPECT_EQ(shape.constrain, 0);
    const auto snap = palette.snapSettings();
    EXPECT_DOUBLE_EQ(snap.radius, 0.02);
    EXPECT_TRUE(snap.toGuides && snap.toGrid && snap.toPoints);
    EXPECT_FALSE(snap.toAngle);
    EXPECT_FALSE(palette.symmetryEnabled());
    EXPECT_DOUBLE_EQ(palette.symmetryAxisPosition(), 0.5);
    EXPECT_TRUE(palette.showGridEnabled() && palette.showGuidesEnabled());
    EXPECT_FALSE(palette.showRulersEnabled());
}

struct ToolCase
{
    const char *label;
    CanvasTool tool;
    const char *tip;
};

TEST(GlyphToolPalette, EveryToolButtonSignalsItsTool)
{
    const ToolCase cases[] = {
        { "Free", CanvasTool::freehand, "Freehand (F)" },
        { "Rect", CanvasTool::rectangle, "Rectangle (R)" },
        { "Pen", CanvasTool::pen,
            "Bezier pen (P) -- click for a corner, drag for a curve; double-click or Enter to finish" },
        { "Lasso", CanvasTool::lassoSelect, "Lasso select" },
        { "Points", CanvasTool::editPoints,
            "Edit points (A) -- drag to move, double-click to insert, Alt-click to delete" },
    };
    GlyphToolPalette palette;
    QSignalSpy changed(&palette, &GlyphToolPalette::toolChanged);
    for (const ToolCase &row : cases) {
        SCOPED_TRACE(row.label);
        QToolButton *button = toolButton(palette, QString::fromUtf8(row.label));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(row.tip));
        EXPECT_EQ(button->accessibleName(), QString::fromUtf8(row.tip));
        EXPECT_EQ(button->property("iwTool").value<CanvasTool>(), row.tool);
        // One spy serves the whole table. Without clearing it, at(0) below would still be the
        // signal of the first row.
        changed.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        // Fatal on purpose, because reading at(0) from an empty spy would be out of range.
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed.at(0).at(0).value<CanvasTool>(), row.tool);
        // Clicking the checked button again signals again.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(changed.count(), 2);
    }
}

TEST(GlyphToolPalette, SetToolSignalsOnceAndIgnoresUnknownTools)
{
    GlyphToolPalette palette;
    QSignalSpy changed(&palette, &GlyphToolPalette::toolChanged);
    // The palette starts on freehand, so this is a real change and counts once.
    palette.setTool(CanvasTool::star);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(toolButton(palette, QStringLiteral("Star"))->isChecked());
    // A value without a button must leave both sides alone: no signal goes out and Star stays
    // checked.
    palette.setTool(static_cast<CanvasTool>(99));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(toolButton(palette, QStringLiteral("Star"))->isChecked());
}

TEST(GlyphToolPalette, ControlsSignalTheirGroup)
{
    GlyphToolPalette palette;
    QSignalSpy options(&palette, &GlyphToolPalette::toolOptionsChanged);
    QSignalSpy snapping(&palette, &GlyphToolPalette::snapSettingsChanged);
    QSignalSpy symmetry(&palette, &GlyphToolPalette::symmetryChanged);
    QSignalSpy aids(&palette, &GlyphToolPalette::viewAidsChanged);
    // Relies on the sides box being the first QSpinBox among the children; one created ahead of it
    // would receive the 7 instead. A QDoubleSpinBox does not match this search.
    palette.findChildren<QSpinBox *>().front()->setValue(7);
    EXPECT_EQ(options.count(), 1);
    EXPECT_EQ(palette.shapeOptions().sides, 7);
    palette.setAngleSnap(true);
    EXPECT_EQ(snapping.count(), 1);
    EXPECT_TRUE(palette.snapSettings().toAngle);
    // Symmetry is off at the start, so one click turns it on.
    checkBoxWithTip(palette, QStringLiteral("Draw each stroke mirrored across the axis as well."))->click();
    EXPECT_EQ(symmetry.count(), 1);
    EXPECT_TRUE(palette.symmetryEnabled());
    palette.setShowRulers(true);
    palette.setShowRulers(true); // already on: no second signal
    EXPECT_EQ(aids.count(), 1);
    EXPECT_TRUE(palette.showRulersEnabled());
}

} // namespace
