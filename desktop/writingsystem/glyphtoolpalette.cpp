/*
 * Builds a widget with four rows of controls, for tools, shape options, snapping with symmetry,
 * and view aids, and reports changes to them by signal. The tool buttons form one exclusive group
 * whose ids are the CanvasTool values, which ties a click to its tool and lets setTool find the
 * button again. The other settings are held only in the widgets: a signal says that something in a
 * group changed, and the getters then read the current values.
 */
#include "desktop/writingsystem/glyphtoolpalette.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace iw::desktop::writingsystem {

using app::writingsystem::CanvasTool;

namespace {

// label and tip hold source text that QT_TRANSLATE_NOOP only marks for extraction. The lookup
// waits until the constructor runs, because a static table may be set up before a translator is
// installed.
struct ToolRow
{
    CanvasTool tool;
    const char *label;
    const char *tip;
};

// One row per tool, in button order.
const ToolRow toolRows[] = {
    { CanvasTool::freehand, QT_TRANSLATE_NOOP("GlyphToolPalette", "Free"),
        QT_TRANSLATE_NOOP("GlyphToolPalette", "Freehand (F)") },
    { CanvasTool::line, QT_TRANSLATE_NOOP("GlyphToolPalette", "Line"),
        QT_TRANSLATE_NOOP("GlyphToolPalette", "Line (L)") },
    { CanvasTool::rectangle, QT_TRANSLATE_NOOP("GlyphToolPalette", "Rect"),
        QT_TRANSLATE_NOOP("GlyphToolPalette", "Rectangle (R)") },
    { CanvasTool::roundedRectangle, QT_TRANSLATE_NOOP("GlyphToolPalette", "Round"),
        QT_TRANSLATE_NOOP("GlyphToolPalette", "Rounded rectangle") },
    { CanvasTool::ellipse, QT_TRANSLATE_NOOP("GlyphToolPalette", "Oval"),
        QT_TRANSLATE_NOOP("GlyphToolPalette", "Ellipse (O)") },
    { CanvasTool::circle, QT_TRANSLATE_NOOP("GlyphToolPalette", "Circle"),
        QT_TRANSLATE_NOOP("GlyphToolPalette", "Circle") },
    { CanvasTool::polygon, QT_TRANSLATE_NOOP("GlyphToolPalette", "Poly"),
        QT_TRANSLATE_NOOP("GlyphToolPalette", "Regular polygon") },
    { CanvasTool::star, QT_TRANSLATE_NOOP("GlyphToolPalette", "Star"), QT_TRANSLATE_NOOP("GlyphToolPalette", "Star") },
    { CanvasTool::arc, QT_TRANSLATE_NOOP("GlyphToolPalette", "Arc"), QT_TRANSLATE_NOOP("GlyphToolPalette", "Arc") },
    { CanvasTool::pen, QT_TRANSLATE_NOOP("GlyphToolPalette", "Pen"),
        QT_TRANSLATE_NOOP("GlyphToolPalette",
            "Bezier pen (P) -- click for a corner, drag for a curve; double-click or Enter to finish") },
    { CanvasTool::polyline, QT_TRANSLATE_NOOP("GlyphToolPalette", "Lines"),
        QT_TRANSLATE_NOOP("GlyphToolPalette", "Polyline -- click each corner; double-click or Enter to finish") },
    { CanvasTool::eraser, QT_TRANSLATE_NOOP("GlyphToolPalette", "Erase"),
        QT_TRANSLATE_NOOP("GlyphToolPalette", "Eraser (E)") },
    { CanvasTool::marqueeSelect, QT_TRANSLATE_NOOP("GlyphToolPalette", "Select"),
        QT_TRANSLATE_NOOP("GlyphToolPalette", "Marquee select (V)") },
    { CanvasTool::lassoSelect, QT_TRANSLATE_NOOP("GlyphToolPalette", "Lasso"),
        QT_TRANSLATE_NOOP("GlyphToolPalette", "Lasso select") },
    { CanvasTool::editPoints, QT_TRANSLATE_NOOP("GlyphToolPalette", "Points"),
        QT_TRANSLATE_NOOP(
            "GlyphToolPalette", "Edit points (A) -- drag to move, double-click to insert, Alt-click to delete") },
};

// The outer layout takes ownership of the row, so the caller only fills it.
QHBoxLayout *paletteRow(QVBoxLayout *outer, int spacing)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(spacing);
    outer->addLayout(row);
    return row;
}

// The order of the setters matters. setValue clamps to the range and rounds to the decimals in
// force, so both must be set first: 0.025 under the default two decimals would not be kept. The
// box has no parent until a layout adopts it.
QDoubleSpinBox *doubleSpin(double low, double high, double step, int decimals, double value, const QString &tip)
{
    auto *spin = new QDoubleSpinBox;
    spin->setRange(low, high);
    spin->setSingleStep(step);
    spin->setDecimals(decimals);
    spin->setValue(value);
    spin->setToolTip(tip);
    return spin;
}

// The range comes before the value here as well, since a fresh QSpinBox stops at 99 and would cut
// a larger value down.
QSpinBox *intSpin(int low, int high, int value, const QString &tip)
{
    auto *spin = new QSpinBox;
    spin->setRange(low, high);
    spin->setValue(value);
    spin->setToolTip(tip);
    return spin;
}

QCheckBox *checkBox(const QString &text, bool checked, const QString &tip = {})
{
    auto *box = new QCheckBox(text);
    box->setChecked(checked);
    if (!tip.isEmpty())
        box->setToolTip(tip);
    return box;
}

} // namespace

// Signals are connected last, after the starting values are in place, so building the palette
// emits none of its own change signals. A host that wants the initial state has to read it through
// the getters.
GlyphToolPalette::GlyphToolPalette(QWidget *parent) : QWidget(parent)
{
    // Makes the type known to Qt at run time, which a queued connection needs to carry it as an
    // argument.
    qRegisterMetaType<CanvasTool>();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(4);

    QHBoxLayout *tools = paletteRow(outer, 2);
    m_toolGroup = new QButtonGroup(this);
    m_toolGroup->setExclusive(true);
    for (const ToolRow &row : toolRows) {
        auto *button = new QToolButton;
        button->setCheckable(true);
        const QString tip = QCoreApplication::translate("GlyphToolPalette", row.tip);
        button->setText(QCoreApplication::translate("GlyphToolPalette", row.label));
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        button->setProperty("iwTool", QVariant::fromValue(row.tool));
        button->setChecked(row.tool == CanvasTool::freehand);
        // The enum value serves as the id, so values must differ from one another and none may be
        // -1, which QButtonGroup takes as a request to assign an id itself.
        m_toolGroup->addButton(button, static_cast<int>(row.tool));
        tools->addWidget(button);
    }
    tools->addStretch();

    QHBoxLayout *shapes = paletteRow(outer, 6);
    m_sides = intSpin(3, 64, 5, tr("How many sides a polygon has, or spikes a star has."));
    m_starInner = doubleSpin(0.05, 1.0, 0.05, 2, 0.5, tr("A star's inner radius, as a fraction of its outer one."));
    m_cornerRadius = doubleSpin(0.0, 0.5, 0.02, 2, 0.1, tr("How far a rounded rectangle's corners are arced."));
    m_smoothness
        = intSpin(2, 128, 24, tr("How many points a curve is drawn with. More is smoother and heavier to edit."));
    shapes->addWidget(new QLabel(tr("Sides:")));
    shapes->addWidget(m_sides);
    shapes->addWidget(new QLabel(tr("Star inner:")));
    shapes->addWidget(m_starInner);
    shapes->addWidget(new QLabel(tr("Corner:")));
    shapes->addWidget(m_cornerRadius);
    shapes->addWidget(new QLabel(tr("Smoothness:")));
    shapes->addWidget(m_smoothness);
    shapes->addStretch();

    QHBoxLayout *snapping = paletteRow(outer, 6);
    m_snapGuides = checkBox(tr("Guides"), true);
    m_snapGrid = checkBox(tr("Grid"), true);
    m_snapPoints = checkBox(tr("Points"), true);
    m_snapAngle = checkBox(tr("Angle"), false, tr("Constrain each segment to the script's angle increment."));
    // Three decimals are needed for the step of 0.005: one step up from 0.02 is 0.025, which two
    // decimals could not hold.
    m_snapRadius = doubleSpin(0.0, 0.2, 0.005, 3, 0.02, tr("How near a target has to be to pull the point."));
    m_symmetry = checkBox(tr("Symmetry"), false, tr("Draw each stroke mirrored across the axis as well."));
    m_symmetryAxis = doubleSpin(0.0, 1.0, 0.05, 2, 0.5, tr("Where the mirror axis sits across the glyph box."));
    snapping->addWidget(new QLabel(tr("Snap to:")));
    // The list type is spelled out because check boxes and spin boxes are different pointer types,
    // from which a braced list could not deduce a common one.
    for (QWidget *widget : std::initializer_list<QWidget *> {
             m_snapGuides, m_snapGrid, m_snapPoints, m_snapAngle, m_snapRadius, m_symmetry, m_symmetryAxis })
        snapping->addWidget(widget);
    snapping->addStretch();

    QHBoxLayout *aids = paletteRow(outer, 6);
    m_showGrid = checkBox(tr("Grid"), true, tr("Paint the drawing grid behind the glyph."));
    m_showGuides = checkBox(tr("Guides"), true, tr("Paint the script's named guides, such as its baseline."));
    m_showRulers = checkBox(tr("Rulers"), false, tr("Paint rulers along the top and left edges."));
    aids->addWidget(new QLabel(tr("Show:")));
    aids->addWidget(m_showGrid);
    aids->addWidget(m_showGuides);
    aids->addWidget(m_showRulers);
    aids->addStretch();

    // idClicked fires for clicks by the user but not for setChecked, which is why setTool emits
    // toolChanged itself.
    connect(m_toolGroup, &QButtonGroup::idClicked, this,
        [this](int id) { Q_EMIT toolChanged(static_cast<CanvasTool>(id)); });
    for (QSpinBox *spin : { m_sides, m_smoothness })
        connect(spin, &QSpinBox::valueChanged, this, &GlyphToolPalette::toolOptionsChanged);
    for (QDoubleSpinBox *spin : { m_starInner, m_cornerRadius })
        connect(spin, &QDoubleSpinBox::valueChanged, this, &GlyphToolPalette::toolOptionsChanged);
    // Unlike idClicked, toggled also fires when code changes the box, so the setters further down
    // need no emit of their own.
    for (QCheckBox *box : { m_snapGuides, m_snapGrid, m_snapPoints, m_snapAngle })
        connect(box, &QCheckBox::toggled, this, &GlyphToolPalette::snapSettingsChanged);
    connect(m_snapRadius, &QDoubleSpinBox::valueChanged, this, &GlyphToolPalette::snapSettingsChanged);
    connect(m_symmetry, &QCheckBox::toggled, this, &GlyphToolPalette::symmetryChanged);
    connect(m_symmetryAxis, &QDoubleSpinBox::valueChanged, this, &GlyphToolPalette::symmetryChanged);
    for (QCheckBox *box : { m_showGrid, m_showGuides, m_showRulers })
        connect(box, &QCheckBox::toggled, this, &GlyphToolPalette::viewAidsChanged);
}

// The values are matched by position, so their order must follow the fields of ShapeOptions. An
// untouched palette returns 5, 0.5, 0.1, 24 and 0.
ShapeOptions GlyphToolPalette::shapeOptions() const
{
    return { m_sides->value(), m_starInner->value(), m_cornerRadius->value(), m_smoothness->value(), 0 };
}

SnapSettings GlyphToolPalette::snapSettings() const
{
    return { m_snapRadius->value(), m_snapGuides->isChecked(), m_snapGrid->isChecked(), m_snapPoints->isChecked(),
        m_snapAngle->isChecked() };
}

// symmetryChanged covers both the switch and the axis, so a listener should read this together
// with symmetryAxisPosition.
bool GlyphToolPalette::symmetryEnabled() const
{
    return m_symmetry->isChecked();
}
double GlyphToolPalette::symmetryAxisPosition() const
{
    return m_symmetryAxis->value();
}
// Concerns only whether the grid is painted. Snapping to it has its own check box, read by
// snapSettings.
bool GlyphToolPalette::showGridEnabled() const
{
    return m_showGrid->isChecked();
}
bool GlyphToolPalette::showGuidesEnabled() const
{
    return m_showGuides->isChecked();
}
bool GlyphToolPalette::showRulersEnabled() const
{
    return m_showRulers->isChecked();
}

// Selects a tool from code as if its button had been clicked. The exclusive group unchecks the
// previous button. A tool without a button is ignored silently, while choosing the current tool
// again still emits toolChanged.
void GlyphToolPalette::setTool(CanvasTool tool)
{
    QAbstractButton *button = m_toolGroup->button(static_cast<int>(tool));
    if (!button)
        return;
    button->setChecked(true);
    Q_EMIT toolChanged(tool);
}

// Goes through the check box, so the change reaches listeners as snapSettingsChanged. Setting the
// state it already has emits nothing, because toggled fires only on a real change.
void GlyphToolPalette::setAngleSnap(bool on)
{
    m_snapAngle->setChecked(on);
}

// Works the same way, with viewAidsChanged as the signal that follows a real change.
void GlyphToolPalette::setShowRulers(bool on)
{
    m_showRulers->setChecked(on);
}

} // namespace iw::desktop::writingsystem
