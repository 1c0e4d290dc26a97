/*
 * Builds the Script and Transform tabs and carries their edits, along with those to parts and
 * guides, into the stored writing system. Such an edit starts from the copy currentWritingSystem
 * returns, changes it and hands it to pushWritingSystem; views are brought up to date after that,
 * because loadGuides and showPart read the stored system again. m_updating tells the panel's own
 * filling of controls from a writer's edits: while it is set, applyMetrics stores nothing.
 * loadScriptTab and applyMetrics are mirror images and must cover the same fields. Transforms of
 * the selection or the shown glyph go to the canvas, while the whole-script transform works on the
 * stored copy.
 */
#include "desktop/writingsystem/writingsystemeditor.h"

#include "app/writingsystem/glyphpath.h"
#include "core/conlang/writingsystemenums.h"
#include "desktop/writingsystem/glyphcanvas.h"
#include "desktop/writingsystem/strokelistpanel.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

// The parts a featural script is assembled from, the guide lines, the Script
// tab's metrics and pen, and the Transform tab.
namespace iw::desktop::writingsystem {

using core::conlang::Glyph;
using core::conlang::GlyphPrimitive;
using core::conlang::GuideLine;
using core::conlang::GuideOrientation;
using core::conlang::PressureModel;
using core::conlang::WritingSystem;

namespace {

// The box comes back without a parent; the layout or table cell it is put into takes ownership.
// Its range and decimals also bound what can be read back: a position of 0.3333 shown with three
// decimals returns as 0.333.
QDoubleSpinBox *metricSpin(double low, double high, double step, int decimals, const QString &tip = {})
{
    auto *spin = new QDoubleSpinBox;
    spin->setRange(low, high);
    spin->setSingleStep(step);
    // Changing the decimals applies the range again at the new precision, so a lower bound such as
    // 0.005 holds even though a fresh box works to two decimals.
    spin->setDecimals(decimals);
    if (!tip.isEmpty())
        spin->setToolTip(tip);
    return spin;
}

// A part on the canvas is a glyph named by the part's id.
Glyph glyphFromPart(const GlyphPrimitive &part)
{
    // The names cross over here: the part's name becomes the glyph's unit, and the glyph's name
    // carries the id. commitPart relies on this to find the part again and to write the unit back
    // as its name.
    Glyph glyph;
    glyph.name = part.id;
    glyph.unit = part.name;
    glyph.grapheme = part.grapheme;
    glyph.svgPath = part.svgPath;
    glyph.strokes = part.strokes;
    return glyph;
}

// Sets the flag for the life of the guard and puts back what it was.
class GuideLoadGuard
{
public:
    // m_was takes the old value before the body sets the flag. Because the destructor restores
    // that value instead of clearing it, a guard inside another leaves the flag set until the
    // outer one ends.
    explicit GuideLoadGuard(bool &flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~GuideLoadGuard() { m_flag = m_was; }
    // A copy would restore the flag a second time, at the end of its own life, so copying is ruled
    // out.
    GuideLoadGuard(const GuideLoadGuard &) = delete;
    GuideLoadGuard &operator=(const GuideLoadGuard &) = delete;

private:
    // Held by reference, so the flag must outlive the guard. Here it is a member of the editor and
    // the guards are locals of its methods.
    bool &m_flag;
    bool m_was;
};

} // namespace

// Creates the controls with placeholder values; loadScriptTab fills them from a script. A control
// added here also needs a line in loadScriptTab, one in applyMetrics and a connection below, or
// its value is not shown, not stored or stored only when something else changes.
QWidget *WritingSystemEditor::buildScriptTab()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    m_boxAspect = metricSpin(0.2, 5.0, 0.05, 2, tr("The glyph box's width divided by its height."));
    // Nothing is connected yet, so this starting value cannot reach applyMetrics.
    m_boxAspect->setValue(1.0);
    form->addRow(tr("Box aspect:"), m_boxAspect);
    m_baseline = metricSpin(0.05, 0.95, 0.05, 2,
        tr("Where the writing line sits, as a fraction down the glyph box. Below it is the room a descending tail "
           "has, so it is not at the foot of the box."));
    form->addRow(tr("Writing line:"), m_baseline);
    m_gridDivisions = new QSpinBox;
    m_gridDivisions->setRange(0, 64);
    m_gridDivisions->setToolTip(tr("How many divisions the drawing grid has; 0 for none."));
    form->addRow(tr("Grid:"), m_gridDivisions);
    m_snapToGrid = new QCheckBox(tr("Hold points to the grid"));
    m_snapToGrid->setToolTip(tr("Pull each drawn point onto the nearest grid intersection. The grid is drawn either "
                                "way -- seeing it and being held to it are separate choices."));
    form->addRow(m_snapToGrid);
    m_snapAngle = metricSpin(0.0, 90.0, 5.0, 1,
        tr("The angle a drawn segment is held to when angle snapping is on; 0 for free angles. Scripts built on a "
           "fixed set of strokes use 45 or 30."));
    form->addRow(tr("Angle step:"), m_snapAngle);

    // The columns are name, direction, position and snapping, in that order. loadGuides and
    // guidesFromTable address them by number, 0 to 3, so all three places change together.
    m_guideTable = new QTableWidget(0, 4);
    m_guideTable->setHorizontalHeaderLabels({ tr("Guide"), tr("Runs"), tr("At"), tr("Snaps") });
    m_guideTable->horizontalHeader()->setStretchLastSection(true);
    m_guideTable->verticalHeader()->hide();
    m_guideTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_guideTable->setMaximumHeight(140);
    m_guideTable->setAccessibleName(tr("Guides"));
    form->addRow(tr("Guides:"), m_guideTable);
    auto *guideButtons = new QHBoxLayout;
    auto *addGuideButton = new QPushButton(tr("Add guide"));
    auto *removeGuideButton = new QPushButton(tr("Remove guide"));
    guideButtons->addWidget(addGuideButton);
    guideButtons->addWidget(removeGuideButton);
    guideButtons->addStretch();
    form->addRow(guideButtons);

    m_anchoredEnds = new QCheckBox(tr("Pin every glyph's ends"));
    m_anchoredEnds->setToolTip(tr("What makes a connected script connect: one glyph's end anchor is the next one's "
                                  "start."));
    form->addRow(m_anchoredEnds);
    m_noDescenders = new QCheckBox(tr("No glyph descends below the line"));
    m_noDescenders->setToolTip(tr("A real constraint of a design that flips symbols: a flip across the horizontal axis "
                                  "stays clean only when nothing hangs below the line."));
    form->addRow(m_noDescenders);
    m_nibWidth = metricSpin(0.005, 0.4, 0.005, 3);
    form->addRow(tr("Nib width:"), m_nibWidth);
    m_nibAngle = metricSpin(-90.0, 90.0, 1.0, 2);
    form->addRow(tr("Nib angle:"), m_nibAngle);
    m_pressureModel = new QComboBox;
    // Two things depend on these entries. applyMetrics parses the untranslated data string, while
    // loadScriptTab selects by the enum's numeric value, so the order of the items must follow the
    // order of PressureModel.
    m_pressureModel->addItem(tr("Even"), QStringLiteral("uniform"));
    m_pressureModel->addItem(tr("As drawn"), QStringLiteral("captured"));
    m_pressureModel->addItem(tr("From the shape"), QStringLiteral("synthesised"));
    m_pressureModel->addItem(tr("Both"), QStringLiteral("combined"));
    m_pressureModel->setToolTip(tr("From-the-shape swells on a pull and thins on a push, so a script drawn with a "
                                   "mouse -- which records no pressure -- still looks written."));
    form->addRow(tr("Width varies:"), m_pressureModel);
    m_taper = metricSpin(0.0, 1.0, 0.05, 2);
    form->addRow(tr("Taper:"), m_taper);
    m_tremor = metricSpin(0.0, 0.2, 0.005, 3,
        tr("A slow wander along the line, seeded per glyph -- so a word renders identically everywhere it "
           "appears."));
    form->addRow(tr("Tremor:"), m_tremor);

    // The connections come last because applyMetrics reads all the controls of this tab at once; a
    // signal sent while some were still null would crash it.
    const auto guarded = [this] {
        if (!m_updating)
            applyMetrics();
    };
    for (QDoubleSpinBox *spin : { m_boxAspect, m_baseline, m_snapAngle, m_nibWidth, m_nibAngle, m_taper, m_tremor })
        connect(spin, &QDoubleSpinBox::valueChanged, this, guarded);
    connect(m_gridDivisions, &QSpinBox::valueChanged, this, guarded);
    for (QCheckBox *box : { m_snapToGrid, m_anchoredEnds, m_noDescenders })
        connect(box, &QCheckBox::toggled, this, guarded);
    connect(m_pressureModel, &QComboBox::currentIndexChanged, this, guarded);
    // This covers the name and snapping columns, which are table items. The direction and position
    // columns hold widgets that send no itemChanged, so loadGuides connects those itself, row by
    // row.
    connect(m_guideTable, &QTableWidget::itemChanged, this, guarded);
    connect(addGuideButton, &QPushButton::clicked, this, &WritingSystemEditor::addGuide);
    connect(removeGuideButton, &QPushButton::clicked, this, &WritingSystemEditor::removeGuide);
    return page;
}

// m_canvas must exist before this tab is built: it is the context of the align and spread
// connections, and Qt refuses a connection with a null context.
QWidget *WritingSystemEditor::buildTransformTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *scopeRow = new QHBoxLayout;
    scopeRow->addWidget(new QLabel(tr("Apply to:")));
    m_transformScope = new QComboBox;
    m_transformScope->addItems({ tr("The selection"), tr("This glyph"), tr("Every glyph") });
    m_transformScope->setToolTip(tr("Every glyph is the one to reach for when a letterform decision changes after the "
                                    "alphabet is half drawn."));
    scopeRow->addWidget(m_transformScope, 1);
    layout->addLayout(scopeRow);

    // The affine is passed as a function and evaluated on the click, so a button uses the number
    // in its spin box at that moment and not the one present when the tab was built. The
    // connection keeps its own copy of the function, which outlives this method.
    const auto addButton
        = [this](QBoxLayout *row, const QString &text, std::function<app::writingsystem::Affine()> affine) {
              auto *button = new QPushButton(text);
              row->addWidget(button);
              connect(button, &QPushButton::clicked, this, [this, affine] { applyTransform(affine()); });
          };
    auto *flips = new QHBoxLayout;
    // The transforms on this tab turn about (0.5, 0.5), the middle of a box running from 0 to 1. A
    // factor of -1 about 0.5 takes x to 1 - x, so a point at 0.2 lands on 0.8 and one at 0.5 stays
    // put.
    addButton(
        flips, tr("Flip across the vertical axis"), [] { return app::writingsystem::scaleAbout(-1, 1, 0.5, 0.5); });
    addButton(
        flips, tr("Flip across the horizontal axis"), [] { return app::writingsystem::scaleAbout(1, -1, 0.5, 0.5); });
    layout->addLayout(flips);

    auto *form = new QFormLayout;
    m_degrees = metricSpin(-360.0, 360.0, 1.0, 2);
    m_degrees->setValue(90.0);
    auto *rotateRow = new QHBoxLayout;
    rotateRow->addWidget(m_degrees);
    addButton(
        rotateRow, tr("Rotate"), [this] { return app::writingsystem::rotationAbout(m_degrees->value(), 0.5, 0.5); });
    addButton(rotateRow, tr("Rotate back"),
        [this] { return app::writingsystem::rotationAbout(-m_degrees->value(), 0.5, 0.5); });
    form->addRow(tr("Degrees:"), rotateRow);
    m_factor = metricSpin(0.05, 8.0, 0.05, 2);
    m_factor->setValue(1.1);
    auto *scaleRow = new QHBoxLayout;
    scaleRow->addWidget(m_factor);
    addButton(scaleRow, tr("Scale up"), [this] {
        const double f = m_factor->value();
        return app::writingsystem::scaleAbout(f, f, 0.5, 0.5);
    });
    addButton(scaleRow, tr("Scale down"), [this] {
        // The reciprocal makes this undo Scale up: 1.1 times 1 / 1.1 is 1, whereas a factor of 0.9
        // would leave 0.99. The box's minimum of 0.05 keeps the divisor away from zero and limits
        // the result to 20.
        const double f = 1.0 / m_factor->value();
        return app::writingsystem::scaleAbout(f, f, 0.5, 0.5);
    });
    form->addRow(tr("Factor:"), scaleRow);
    m_slantAngle = metricSpin(-80.0, 80.0, 1.0, 2);
    m_slantAngle->setValue(12.0);
    auto *slantRow = new QHBoxLayout;
    slantRow->addWidget(m_slantAngle);
    // Slant and Shear share one angle box and differ only in which axis receives the angle, the
    // other getting 0.
    addButton(
        slantRow, tr("Slant"), [this] { return app::writingsystem::shearAbout(m_slantAngle->value(), 0, 0.5, 0.5); });
    addButton(
        slantRow, tr("Shear"), [this] { return app::writingsystem::shearAbout(0, m_slantAngle->value(), 0.5, 0.5); });
    form->addRow(tr("Angle:"), slantRow);
    layout->addLayout(form);

    auto *hint = new QLabel(tr("Align and spread act on the selected points, so select some first with the marquee or "
                               "the lasso."));
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto *align = new QHBoxLayout;
    const QStringList edges = { tr("Left"), tr("Centre"), tr("Right"), tr("Top"), tr("Middle"), tr("Bottom") };
    // The canvas is told the position in this list, from 0 for Left to 5 for Bottom, and not the
    // label. Reordering the labels would therefore make the buttons align to other edges.
    for (int edge = 0; edge < edges.size(); ++edge) {
        auto *button = new QPushButton(edges.at(edge));
        align->addWidget(button);
        connect(button, &QPushButton::clicked, m_canvas, [this, edge] { m_canvas->alignSelection(edge); });
    }
    layout->addLayout(align);
    auto *spread = new QHBoxLayout;
    auto *across = new QPushButton(tr("Spread across"));
    auto *down = new QPushButton(tr("Spread down"));
    spread->addWidget(across);
    spread->addWidget(down);
    spread->addStretch();
    connect(across, &QPushButton::clicked, m_canvas, [this] { m_canvas->distributeSelection(true); });
    connect(down, &QPushButton::clicked, m_canvas, [this] { m_canvas->distributeSelection(false); });
    layout->addLayout(spread);
    layout->addStretch();
    return page;
}

// Stores an empty part, makes sure Parts is the mode shown and then opens the new part. Without a
// language there is nothing to add it to, so the call does nothing.
void WritingSystemEditor::addPart()
{
    if (!currentLanguage())
        return;
    WritingSystem ws = currentWritingSystem();
    const QString n = QString::number(ws.primitives.size() + 1);
    GlyphPrimitive part;
    // The id is a fixed string, while the name below is translated and can be edited. Glyphs refer
    // to a part by this id.
    part.id = QStringLiteral("part-%1").arg(n);
    part.name = tr("Part %1").arg(n);
    ws.primitives.push_back(part);
    // This has to come before showPart, which looks the id up in the stored system and returns
    // without a change when it is not there.
    pushWritingSystem(ws);
    // A combo box signals a change only when its index really changes. When Parts is already
    // showing, setting the index would do nothing, so the list is refreshed directly.
    if (!partsMode())
        m_modeCombo->setCurrentIndex(1);
    else
        refresh();
    showPart(part.id);
}

void WritingSystemEditor::removePart()
{
    if (!partsMode()) {
        m_canvasStatus->setText(tr("Switch to Parts to remove one."));
        return;
    }
    const QString id = m_unitCombo->currentData().toString();
    WritingSystem ws = currentWritingSystem();
    // Counts letters and not uses: a glyph that lists the part twice adds one. With a count of
    // zero the question below is skipped.
    const auto users = std::count_if(ws.glyphs.cbegin(), ws.glyphs.cend(), [&id](const Glyph &glyph) {
        return std::find(glyph.primitiveIds.cbegin(), glyph.primitiveIds.cend(), id) != glyph.primitiveIds.cend();
    });
    if (users >= 1) {
        const auto answer = QMessageBox::question(this, tr("Remove a part"),
            tr("%1 letter(s) are assembled from this part and will lose it.").arg(QString::number(users)),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
        if (answer != QMessageBox::Yes)
            return;
    }
    const auto part = std::find_if(ws.primitives.begin(), ws.primitives.end(),
        [&id](const GlyphPrimitive &candidate) { return candidate.id == id; });
    if (part != ws.primitives.end())
        ws.primitives.erase(part);
    pushWritingSystem(ws);
    refresh();
}

void WritingSystemEditor::showPart(const QString &id)
{
    const WritingSystem ws = currentWritingSystem();
    // The pointer leads into the local copy ws, so it is good only while ws lives and must not be
    // kept beyond this method.
    const GlyphPrimitive *part = ws.findPrimitive(id);
    if (!part)
        return;
    // The canvas receives the glyph first because the stroke list below is filled from what the
    // canvas then holds.
    m_canvas->setGlyph(glyphFromPart(*part));
    {
        // Marks the change of index as the panel's own and not a writer's choice. The inner block
        // ends the guard before the fields are loaded.
        const GuideLoadGuard guard(m_updating);
        for (int i = 0; i < m_unitCombo->count(); ++i) {
            if (m_unitCombo->itemData(i).toString() == id) {
                m_unitCombo->setCurrentIndex(i);
                break;
            }
        }
    }
    loadGlyphFields();
    m_strokeList->setStrokes(m_canvas->glyph().strokes, m_canvas->activeStroke());
}

// The reverse of glyphFromPart: takes the glyph on the canvas and writes it into the stored part
// whose id equals the glyph's name. When no part has that id, nothing is stored.
void WritingSystemEditor::commitPart()
{
    WritingSystem ws = currentWritingSystem();
    const Glyph &glyph = m_canvas->glyph();
    const auto part = std::find_if(ws.primitives.begin(), ws.primitives.end(),
        [&glyph](const GlyphPrimitive &candidate) { return candidate.id == glyph.name; });
    if (part == ws.primitives.end())
        return;
    part->strokes = glyph.strokes;
    part->grapheme = glyph.grapheme;
    // Only the visible name changes. The id stays as it was, so the glyphs that list this part
    // still find it after a rename.
    part->name = glyph.unit;
    pushWritingSystem(ws);
    updatePreview();
}

void WritingSystemEditor::addGuide()
{
    WritingSystem ws = currentWritingSystem();
    GuideLine guide;
    guide.orientation = GuideOrientation::horizontal;
    guide.snap = true;
    // The first guide of a script starts as a baseline at 0.8; later ones start in the middle at
    // 0.5 under a general name. These are starting values that the table lets the writer change.
    if (ws.metrics.guides.empty()) {
        guide.name = QStringLiteral("baseline");
        guide.position = 0.8;
    } else {
        guide.name = QStringLiteral("guide");
        guide.position = 0.5;
    }
    ws.metrics.guides.push_back(guide);
    pushWritingSystem(ws);
    m_canvas->setWritingSystem(ws);
    // loadGuides needs the flag set, since filling the table sends itemChanged. It also reads the
    // stored system, which is why the push above comes first.
    const GuideLoadGuard guard(m_updating);
    loadGuides();
}

void WritingSystemEditor::removeGuide()
{
    const int row = m_guideTable->currentRow();
    WritingSystem ws = currentWritingSystem();
    // The current row is -1 when none is chosen. Otherwise it serves directly as an index into the
    // guides, because loadGuides adds rows in the order of the vector and the table is not sorted.
    if (row < 0 || row >= static_cast<int>(ws.metrics.guides.size()))
        return;
    ws.metrics.guides.erase(ws.metrics.guides.begin() + row);
    pushWritingSystem(ws);
    m_canvas->setWritingSystem(ws);
    const GuideLoadGuard guard(m_updating);
    loadGuides();
}

// Callers must have m_updating set. Each setItem below sends itemChanged, and without the flag
// applyMetrics would read the half-filled table and store it, losing the guides not yet added.
void WritingSystemEditor::loadGuides()
{
    // Dropping the rows also disposes of their cell widgets, and the connections made for them go
    // too, so reloading does not pile up signals.
    m_guideTable->setRowCount(0);
    const WritingSystem ws = currentWritingSystem();
    const auto guarded = [this] {
        if (!m_updating)
            applyMetrics();
    };
    for (const GuideLine &guide : ws.metrics.guides) {
        const int row = m_guideTable->rowCount();
        m_guideTable->insertRow(row);
        m_guideTable->setItem(row, 0, new QTableWidgetItem(guide.name));
        auto *runs = new QComboBox;
        runs->addItem(tr("Across"), QStringLiteral("horizontal"));
        runs->addItem(tr("Down"), QStringLiteral("vertical"));
        runs->setCurrentIndex(guide.orientation == GuideOrientation::vertical ? 1 : 0);
        m_guideTable->setCellWidget(row, 1, runs);
        auto *at = metricSpin(0.0, 1.0, 0.05, 3);
        at->setValue(guide.position);
        m_guideTable->setCellWidget(row, 2, at);
        auto *snaps = new QTableWidgetItem;
        snaps->setFlags(snaps->flags() | Qt::ItemIsUserCheckable);
        snaps->setCheckState(guide.snap ? Qt::Checked : Qt::Unchecked);
        m_guideTable->setItem(row, 3, snaps);
        // Connected after the values are set, so filling these two widgets sends nothing to
        // applyMetrics.
        connect(runs, &QComboBox::currentIndexChanged, this, guarded);
        connect(at, &QDoubleSpinBox::valueChanged, this, guarded);
    }
}

// Builds the guides anew from the table, one for each row in row order. A field added to GuideLine
// would be reset to its default by any edit on the tab unless it is given a column or carried over
// here.
std::vector<GuideLine> WritingSystemEditor::guidesFromTable() const
{
    std::vector<GuideLine> guides;
    for (int row = 0; row < m_guideTable->rowCount(); ++row) {
        GuideLine guide;
        const QTableWidgetItem *name = m_guideTable->item(row, 0);
        // A cell without an item or widget falls back instead of failing: an empty name,
        // horizontal, position 0 and snapping on.
        guide.name = name ? name->text() : QString();
        const auto *runs = qobject_cast<const QComboBox *>(m_guideTable->cellWidget(row, 1));
        guide.orientation = runs ? core::conlang::guideOrientationFromName(runs->currentData().toString())
                                       .value_or(GuideOrientation::horizontal)
                                 : GuideOrientation::horizontal;
        const auto *at = qobject_cast<const QDoubleSpinBox *>(m_guideTable->cellWidget(row, 2));
        guide.position = at ? at->value() : 0.0;
        const QTableWidgetItem *snaps = m_guideTable->item(row, 3);
        guide.snap = !snaps || snaps->checkState() == Qt::Checked;
        guides.push_back(guide);
    }
    return guides;
}

// Must run with m_updating set. Otherwise the first control whose value changes would call
// applyMetrics, which would store the old contents of the controls not yet loaded over the script
// being shown.
void WritingSystemEditor::loadScriptTab(const WritingSystem &ws)
{
    m_boxAspect->setValue(ws.metrics.boxAspect);
    m_baseline->setValue(ws.metrics.baseline);
    m_gridDivisions->setValue(ws.metrics.gridDivisions);
    m_snapToGrid->setChecked(ws.metrics.snapToGrid);
    m_snapAngle->setValue(ws.metrics.snapAngle);
    m_anchoredEnds->setChecked(ws.metrics.anchoredEnds);
    m_noDescenders->setChecked(ws.noDescenders);
    m_nibWidth->setValue(ws.pen.nibWidth);
    m_nibAngle->setValue(ws.pen.nibAngle);
    // Uses the enum value as the item index, so this is right only while the combo's items stand
    // in the enum's order.
    m_pressureModel->setCurrentIndex(static_cast<int>(ws.pen.pressureModel));
    m_taper->setValue(ws.pen.taper);
    m_tremor->setValue(ws.pen.tremor);
    // The guides come from the stored system and not from ws, so ws should be the stored one or
    // the table will not match the other controls.
    loadGuides();
}

// Stores the whole tab whichever control changed. Starting from the current system keeps what the
// tab does not show, such as the glyphs and parts.
void WritingSystemEditor::applyMetrics()
{
    if (m_updating)
        return;
    WritingSystem ws = currentWritingSystem();
    ws.metrics.boxAspect = m_boxAspect->value();
    ws.metrics.baseline = m_baseline->value();
    ws.metrics.gridDivisions = m_gridDivisions->value();
    ws.metrics.snapToGrid = m_snapToGrid->isChecked();
    ws.metrics.snapAngle = m_snapAngle->value();
    ws.metrics.anchoredEnds = m_anchoredEnds->isChecked();
    ws.noDescenders = m_noDescenders->isChecked();
    ws.pen.nibWidth = m_nibWidth->value();
    ws.pen.nibAngle = m_nibAngle->value();
    // The combined model is the fallback when the data string names no model, as when the combo
    // has no current item.
    ws.pen.pressureModel = core::conlang::pressureModelFromName(m_pressureModel->currentData().toString())
                               .value_or(PressureModel::combined);
    ws.pen.taper = m_taper->value();
    ws.pen.tremor = m_tremor->value();
    ws.metrics.guides = guidesFromTable();
    pushWritingSystem(ws);
    m_canvas->setWritingSystem(ws);
    updatePreview();
}

// The cases follow the order of the scope combo: 0 the selection, 1 this glyph, and anything else
// the whole script.
void WritingSystemEditor::applyTransform(const app::writingsystem::Affine &affine)
{
    switch (m_transformScope->currentIndex()) {
    case 0:
        // The canvas changes the glyph it holds; nothing is pushed from here for this scope or the
        // next.
        m_canvas->transformSelection(affine);
        return;
    case 1:
        // Dropping the selection first keeps a few selected points from narrowing a transform
        // meant for the glyph.
        m_canvas->clearSelection();
        m_canvas->transformSelection(affine);
        return;
    default:
        break;
    }
    WritingSystem ws = currentWritingSystem();
    if (ws.glyphs.empty()) {
        m_canvasStatus->setText(tr("There are no glyphs to transform yet."));
        return;
    }
    for (Glyph &glyph : ws.glyphs) {
        for (core::conlang::Stroke &stroke : glyph.strokes)
            stroke = app::writingsystem::transformStroke(stroke, affine);
    }
    // The parts get the same transform as the glyphs, so the two stay in step. Both are in the
    // copy before the single push below, so the project never holds one changed without the other.
    for (GlyphPrimitive &part : ws.primitives) {
        for (core::conlang::Stroke &stroke : part.strokes)
            stroke = app::writingsystem::transformStroke(stroke, affine);
    }
    pushWritingSystem(ws);
    // The canvas and lists still show the strokes from before the push, so they are loaded again.
    refresh();
    // Set after refresh, so that the reload cannot replace the message. The number counts glyphs
    // and leaves out the parts.
    m_canvasStatus->setText(tr("Transformed %1 glyph(s).").arg(QString::number(ws.glyphs.size())));
}

} // namespace iw::desktop::writingsystem
