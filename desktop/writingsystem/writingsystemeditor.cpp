/*
 * Edits a language's writing system: a unit or part is picked, shown on the glyph canvas, and
 * stored through the undo stack. Data comes in through refresh, which reads the current language,
 * refills the lists and calls showUnit or showPart. It goes out through commitGlyph,
 * applyGlyphFields or saveArticulation, and a stored glyph ends in languageEdited. The canvas
 * holds the glyph being worked on; the fields, the stroke list and the articulation pane are
 * loaded from it. m_updating is raised while code fills the widgets, so that their signals are not
 * taken for the writer's edits.
 */
#include "desktop/writingsystem/writingsystemeditor.h"

#include "app/conlang/languageoperations.h"
#include "app/workspace/workspace.h"
#include "core/conlang/language.h"
#include "core/project/project.h"
#include "desktop/writingsystem/articulationpane.h"
#include "desktop/writingsystem/glyphcanvas.h"
#include "desktop/writingsystem/glyphtoolpalette.h"
#include "desktop/writingsystem/strokelistpanel.h"

#include <QtCore/QUuid>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace iw::desktop::writingsystem {

using core::conlang::Glyph;
using core::conlang::Language;
using core::conlang::WritingSystem;
using core::foundation::ContentId;

namespace {

// At most this many units are listed; a language with more says so in the count.
constexpr int inventoryLimit = 4096;

// Sets the flag for the life of the guard and puts back what it was.
class UpdatingGuard
{
public:
    // Remembering the old value lets guards nest: an inner guard that ends puts back true, and
    // only the outermost one lowers the flag.
    explicit UpdatingGuard(bool &flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~UpdatingGuard() { m_flag = m_was; }
    // A copy would put the old value back a second time, at the end of its own life.
    UpdatingGuard(const UpdatingGuard &) = delete;
    UpdatingGuard &operator=(const UpdatingGuard &) = delete;

private:
    bool &m_flag;
    bool m_was;
};

QPushButton *panelButton(const QString &text, const QString &tip = {})
{
    auto *button = new QPushButton(text);
    if (!tip.isEmpty())
        button->setToolTip(tip);
    return button;
}

// Compares the items' data as strings and gives the first match, or -1. The combo boxes here keep
// ids, units or glyph names as data, so a choice can be found again after a refill even if its
// label has changed.
int indexOfData(const QComboBox *combo, const QString &data)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).toString() == data)
            return i;
    }
    return -1;
}

} // namespace

// The palette's integer constrain becomes a bool, with anything but 0 as true. Members of
// ToolOptions not set here keep their defaults.
ToolOptions canvasToolOptions(const ShapeOptions &shape)
{
    ToolOptions options;
    options.sides = shape.sides;
    options.starInner = shape.starInner;
    options.cornerRadius = shape.cornerRadius;
    options.smoothness = shape.smoothness;
    options.constrain = shape.constrain != 0;
    return options;
}

SnapOptions canvasSnapOptions(const SnapSettings &settings)
{
    SnapOptions options;
    options.radius = settings.radius;
    options.guides = settings.toGuides;
    options.grid = settings.toGrid;
    options.points = settings.toPoints;
    options.angle = settings.toAngle;
    return options;
}

// The order matters. The stroke list and the articulation pane exist before the tabs take them,
// and the builders have made the other widgets before wireChildren connects them. refreshLanguages
// comes before refresh because refresh reads its language from the picker.
WritingSystemEditor::WritingSystemEditor(QWidget *parent) : LanguagePage(parent)
{
    m_strokeList = new StrokeListPanel;
    m_articulationPane = new ArticulationPane;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(buildHeader());

    // The drawing area's rows of tools and the side tabs scroll inside their
    // panes instead of widening the panel: the language editor shows it in a
    // dock of the window's bottom area, far narrower than those rows.
    const auto scrolling = [](QWidget *content) {
        auto *area = new QScrollArea;
        area->setWidget(content);
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        return area;
    };
    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(buildInventory());
    splitter->addWidget(scrolling(buildDrawingArea()));
    m_tabs = new QTabWidget;
    m_tabs->addTab(m_strokeList, tr("Strokes"));
    m_tabs->addTab(buildGlyphTab(), tr("Glyph"));
    m_tabs->addTab(m_articulationPane, tr("Generator"));
    m_tabs->addTab(buildTraceTab(), tr("Trace"));
    m_tabs->addTab(buildScriptTab(), tr("Script"));
    m_tabs->addTab(buildPreviewTab(), tr("Preview"));
    m_tabs->addTab(buildTransformTab(), tr("Transform"));
    m_tabs->addTab(buildShareTab(), tr("Share"));
    splitter->addWidget(scrolling(m_tabs));
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setStretchFactor(2, 2);
    layout->addWidget(splitter, 1);

    wireChildren();
    refreshLanguages();
    refresh();
}

QWidget *WritingSystemEditor::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    // The label and the picker sit in a widget of their own so that setLanguagePickerVisible can
    // hide both at once while the script name stays.
    m_languageRow = new QWidget;
    auto *languageLayout = new QHBoxLayout(m_languageRow);
    languageLayout->setContentsMargins(0, 0, 0, 0);
    languageLayout->addWidget(new QLabel(tr("Language:")));
    m_languageCombo = new QComboBox;
    m_languageCombo->setAccessibleName(tr("Language"));
    languageLayout->addWidget(m_languageCombo, 1);
    row->addWidget(m_languageRow, 1);
    row->addWidget(new QLabel(tr("Script:")));
    m_scriptName = new QLineEdit;
    m_scriptName->setPlaceholderText(tr("Name this writing system"));
    m_scriptName->setAccessibleName(tr("Script name"));
    row->addWidget(m_scriptName, 1);
    m_drawnCount = new QLabel;
    row->addWidget(m_drawnCount);
    return header;
}

QWidget *WritingSystemEditor::buildInventory()
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_filter = new QLineEdit;
    m_filter->setPlaceholderText(tr("Find a sound, root or word"));
    m_filter->setAccessibleName(tr("Filter the inventory"));
    layout->addWidget(m_filter);
    m_undrawnOnly = new QCheckBox(tr("Only what is still undrawn"));
    layout->addWidget(m_undrawnOnly);
    m_inventoryList = new QListWidget;
    m_inventoryList->setAccessibleName(tr("Inventory"));
    layout->addWidget(m_inventoryList, 1);
    return column;
}

QWidget *WritingSystemEditor::buildDrawingArea()
{
    auto *area = new QWidget;
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto *unitRow = new QHBoxLayout;
    unitRow->addWidget(new QLabel(tr("Drawing:")));
    m_unitCombo = new QComboBox;
    m_unitCombo->setAccessibleName(tr("Unit being drawn"));
    m_unitCombo->setToolTip(tr("Every sound, syllable, root or word this language holds -- pick what to draw without "
                               "leaving the canvas."));
    unitRow->addWidget(m_unitCombo, 1);
    m_modeCombo = new QComboBox;
    // partsMode tests for index 1, so the order of these two entries carries meaning: Letters is 0
    // and Parts is 1.
    m_modeCombo->addItems({ tr("Letters"), tr("Parts") });
    m_modeCombo->setToolTip(tr("Parts are the shapes a featural script assembles its letters from. Editing one changes "
                               "every letter built from it."));
    m_modeCombo->setAccessibleName(tr("Drawing letters or parts"));
    unitRow->addWidget(m_modeCombo);
    auto *addPartButton = panelButton(tr("Add part"));
    auto *removePartButton = panelButton(tr("Remove part"));
    auto *nextUndrawn = panelButton(tr("Next undrawn"), tr("Move on to the next unit with no glyph yet."));
    auto *fit = panelButton(tr("Fit"));
    auto *zoomOut = panelButton(tr("-"), tr("Zoom out"));
    zoomOut->setAccessibleName(tr("Zoom out"));
    auto *zoomIn = panelButton(tr("+"), tr("Zoom in"));
    zoomIn->setAccessibleName(tr("Zoom in"));
    auto *copy = panelButton(tr("Copy"), tr("Copy the selected strokes, to reuse them in another glyph."));
    auto *paste = panelButton(tr("Paste"));
    for (QPushButton *button : { addPartButton, removePartButton, nextUndrawn, fit, zoomOut, zoomIn, copy, paste })
        unitRow->addWidget(button);
    layout->addLayout(unitRow);

    m_palette = new GlyphToolPalette;
    layout->addWidget(m_palette);
    m_canvas = new GlyphCanvas;
    layout->addWidget(m_canvas, 1);
    m_canvasStatus = new QLabel;
    m_canvasStatus->setAccessibleName(tr("Canvas status"));
    layout->addWidget(m_canvasStatus);
    // The canvas takes its first grid, guide and ruler settings from the palette here; later
    // changes arrive through viewAidsChanged. Both widgets must exist by now.
    applyViewAids();

    connect(addPartButton, &QPushButton::clicked, this, &WritingSystemEditor::addPart);
    connect(removePartButton, &QPushButton::clicked, this, &WritingSystemEditor::removePart);
    connect(nextUndrawn, &QPushButton::clicked, this, &WritingSystemEditor::goToNextUndrawn);
    connect(fit, &QPushButton::clicked, m_canvas, &GlyphCanvas::fitToView);
    // The two zoom factors are inverses, 1.25 x 0.8 = 1, so one step in and one step out cancel.
    connect(zoomIn, &QPushButton::clicked, m_canvas, [this] { m_canvas->zoomBy(1.25); });
    connect(zoomOut, &QPushButton::clicked, m_canvas, [this] { m_canvas->zoomBy(0.8); });
    connect(copy, &QPushButton::clicked, this, &WritingSystemEditor::copyStrokes);
    connect(paste, &QPushButton::clicked, this, &WritingSystemEditor::pasteStrokes);
    return area;
}

QWidget *WritingSystemEditor::buildGlyphTab()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    m_glyphName = new QLineEdit;
    form->addRow(tr("Name:"), m_glyphName);
    m_glyphUnit = new QLineEdit;
    m_glyphUnit->setToolTip(tr("The sound, syllable, root or word this glyph writes, in the language's own terms."));
    form->addRow(tr("Writes:"), m_glyphUnit);
    m_glyphGrapheme = new QLineEdit;
    m_glyphGrapheme->setToolTip(tr("How that unit is spelled in Latin letters."));
    form->addRow(tr("Spelled:"), m_glyphGrapheme);
    m_glyphAdvance = new QDoubleSpinBox;
    // The spin box clamps whatever is loaded into it to this range and rounds it to two decimals,
    // so these limits also bound what applyGlyphFields reads back.
    m_glyphAdvance->setRange(0.1, 4.0);
    m_glyphAdvance->setSingleStep(0.05);
    m_glyphAdvance->setDecimals(2);
    m_glyphAdvance->setValue(1.0);
    m_glyphAdvance->setToolTip(
        tr("How far the pen advances after this glyph. Less overlaps them, more spaces them out."));
    form->addRow(tr("Advance:"), m_glyphAdvance);
    m_compareWith = new QComboBox;
    m_compareWith->setToolTip(tr("Ghost a neighbouring glyph behind this one, so a new letter can be matched to the "
                                 "ones it sits beside."));
    form->addRow(tr("Compare with:"), m_compareWith);
    m_glyphNotes = new QPlainTextEdit;
    m_glyphNotes->setPlaceholderText(tr("What it derives from, why it is shaped this way"));
    form->addRow(tr("Notes:"), m_glyphNotes);
    return page;
}

// Connects the widgets once, after they are all built. Handlers that would store or show something
// test m_updating, here or in the method they call, because refresh and showUnit set the same
// widgets from code.
void WritingSystemEditor::wireChildren()
{
    connect(m_languageCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_updating)
            refresh();
    });
    connect(m_scriptName, &QLineEdit::editingFinished, this, [this] {
        if (m_updating)
            return;
        WritingSystem ws = currentWritingSystem();
        // editingFinished also fires when the field merely loses focus, so an unchanged name ends
        // here.
        if (m_scriptName->text() == ws.name)
            return;
        ws.name = m_scriptName->text();
        pushWritingSystem(ws);
    });
    connect(m_filter, &QLineEdit::textChanged, this, &WritingSystemEditor::refresh);
    connect(m_undrawnOnly, &QCheckBox::toggled, this, &WritingSystemEditor::refresh);
    // Clearing the list reports a null current item, which is no choice of a unit.
    connect(m_inventoryList, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *current) {
        if (!m_updating && current)
            showUnit(current->data(Qt::UserRole).toString());
    });
    connect(m_unitCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_updating || index < 0)
            return;
        // The item data is a part id in parts mode and a unit otherwise, as fillUnits stored it;
        // the mode decides which of the two lookups is right.
        const QString chosen = m_unitCombo->itemData(index).toString();
        if (partsMode())
            showPart(chosen);
        else
            showUnit(chosen);
    });
    connect(m_modeCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_updating)
            refresh();
    });

    connect(m_palette, &GlyphToolPalette::toolChanged, m_canvas, &GlyphCanvas::setTool);
    connect(m_palette, &GlyphToolPalette::toolOptionsChanged, m_canvas,
        [this] { m_canvas->setToolOptions(canvasToolOptions(m_palette->shapeOptions())); });
    connect(m_palette, &GlyphToolPalette::snapSettingsChanged, m_canvas,
        [this] { m_canvas->setSnapOptions(canvasSnapOptions(m_palette->snapSettings())); });
    // The signal does not say whether the switch or the axis changed, so both are passed on.
    connect(m_palette, &GlyphToolPalette::symmetryChanged, m_canvas, [this] {
        m_canvas->setSymmetryEnabled(m_palette->symmetryEnabled());
        m_canvas->setSymmetryAxis(m_palette->symmetryAxisPosition());
    });
    connect(m_palette, &GlyphToolPalette::viewAidsChanged, this, &WritingSystemEditor::applyViewAids);

    connect(m_canvas, &GlyphCanvas::glyphEdited, this, &WritingSystemEditor::commitGlyph);
    // StrokeListPanel::setStrokes emits nothing, so mirroring the canvas into the list cannot
    // bounce back to the canvas as an edit.
    connect(m_canvas, &GlyphCanvas::strokesChanged, this,
        [this] { m_strokeList->setStrokes(m_canvas->glyph().strokes, m_canvas->activeStroke()); });
    connect(m_canvas, &GlyphCanvas::statusMessage, m_canvasStatus, &QLabel::setText);

    connect(m_strokeList, &StrokeListPanel::strokeSelected, m_canvas, &GlyphCanvas::setActiveStroke);
    connect(m_strokeList, &StrokeListPanel::strokesEdited, m_canvas,
        [this](const std::vector<core::conlang::Stroke> &strokes) { m_canvas->setStrokes(strokes); });
    connect(m_strokeList, &StrokeListPanel::simplifyRequested, m_canvas, &GlyphCanvas::simplifyActiveStroke);
    connect(m_strokeList, &StrokeListPanel::evenOutRequested, m_canvas, &GlyphCanvas::evenOutActiveStroke);
    connect(m_strokeList, &StrokeListPanel::reverseRequested, m_canvas, &GlyphCanvas::reverseActiveStroke);
    connect(m_strokeList, &StrokeListPanel::toggleClosedRequested, m_canvas, &GlyphCanvas::toggleActiveStrokeClosed);
    connect(m_strokeList, &StrokeListPanel::splitRequested, m_canvas, &GlyphCanvas::splitActiveStroke);
    connect(m_strokeList, &StrokeListPanel::joinRequested, m_canvas, &GlyphCanvas::joinActiveStrokeWithNext);

    connect(m_articulationPane, &ArticulationPane::glyphDerived, this, [this](const core::conlang::Stroke &stroke) {
        if (partsMode()) {
            m_canvas->addStrokes({ stroke });
            saveArticulation();
            return;
        }
        // The derived stroke and the articulation it came from are one
        // step: the canvas must not store the glyph on its own first.
        {
            // Blocking the canvas keeps glyphEdited from reaching commitGlyph, which would store
            // the glyph as an undo step of its own. It also holds back strokesChanged, which is
            // why the stroke list is filled by hand once the block ends.
            const QSignalBlocker hold(m_canvas);
            m_canvas->addStrokes({ stroke });
        }
        m_strokeList->setStrokes(m_canvas->glyph().strokes, m_canvas->activeStroke());
        // A copy is taken because saveArticulation can emit languageEdited, and the reload that
        // follows may put another glyph on the canvas before noteGlyphStored runs.
        const Glyph glyph = m_canvas->glyph();
        saveArticulation(&glyph);
        noteGlyphStored(glyph);
    });
    connect(m_articulationPane, &ArticulationPane::articulationChanged, this, [this] { saveArticulation(); });

    // The name, unit and spelling are applied when editing finishes, not at each keystroke, so a
    // half-typed name does not rename the glyph. The advance and the notes below are applied at
    // each change.
    for (QLineEdit *field : { m_glyphName, m_glyphUnit, m_glyphGrapheme })
        connect(field, &QLineEdit::editingFinished, this, &WritingSystemEditor::applyGlyphFields);
    connect(m_glyphAdvance, &QDoubleSpinBox::valueChanged, this, [this] {
        if (!m_updating)
            applyGlyphFields();
    });
    connect(m_glyphNotes, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_updating)
            applyGlyphFields();
    });
    // There is no m_updating test here, so refilling the box in refresh also runs the slot and the
    // ghosted glyph keeps step with what the box shows.
    connect(m_compareWith, &QComboBox::currentIndexChanged, this, &WritingSystemEditor::showReferenceGlyph);
}

void WritingSystemEditor::applyViewAids()
{
    m_canvas->setShowGrid(m_palette->showGridEnabled());
    m_canvas->setShowGuides(m_palette->showGuidesEnabled());
    m_canvas->setShowRulers(m_palette->showRulersEnabled());
}

// Only the pointer is kept, so the workspace must stay alive while it is set here. Null is allowed
// and leaves an empty picker and a blank writing system. refreshLanguages blocks the picker's
// signals, so refresh has to be called explicitly.
void WritingSystemEditor::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    refreshLanguages();
    refresh();
}

void WritingSystemEditor::reload()
{
    refreshLanguages();
    refresh();
}

// Choosing another index makes the picker's signal run refresh. An id that is not listed, or the
// one already shown, changes nothing.
void WritingSystemEditor::showLanguage(ContentId id)
{
    const int index = indexOfData(m_languageCombo, id.toString());
    if (index >= 0)
        m_languageCombo->setCurrentIndex(index);
}

// The reload comes first so that a language added since the last one is in the picker when
// showLanguage looks for it.
void WritingSystemEditor::loadLanguage(ContentId id)
{
    reload();
    showLanguage(id);
}

void WritingSystemEditor::setLanguagePickerVisible(bool visible)
{
    m_languageRow->setVisible(visible);
}

// Gives a default-constructed id when no language is shown.
ContentId WritingSystemEditor::shownLanguageId() const
{
    const Language *language = currentLanguage();
    return language ? language->id() : ContentId();
}

// Looks the language up anew at each call, from the id string in the picker, so no Language
// pointer is kept between calls. The result is null without a workspace, without a choice, for an
// id that does not parse, or for an object that is not a Language; callers must test it.
Language *WritingSystemEditor::currentLanguage() const
{
    if (!m_workspace || m_languageCombo->currentIndex() < 0)
        return nullptr;
    const QUuid uuid(m_languageCombo->currentData().toString());
    if (uuid.isNull())
        return nullptr;
    return dynamic_cast<Language *>(m_workspace->project().object(ContentId(uuid)));
}

// Returns a copy, which callers change freely and hand to pushWritingSystem. Without a language it
// is a blank writing system, so reading needs no null test.
WritingSystem WritingSystemEditor::currentWritingSystem() const
{
    const Language *language = currentLanguage();
    return language ? language->writingSystem() : WritingSystem();
}

// The single way out for an edited copy of the writing system. A copy equal to the stored one ends
// early, with no undo step and no signal, and methods here rely on that to call it without
// checking for changes. On failure the message goes to the status line and languageEdited stays
// silent. On success the host may reload this panel before the call returns.
void WritingSystemEditor::pushWritingSystem(const WritingSystem &writingSystem)
{
    Language *language = currentLanguage();
    if (!language || !m_workspace || language->writingSystem() == writingSystem)
        return;
    const core::foundation::Result<void> edited = app::conlang::editWritingSystem(
        m_workspace->undoStack(), m_workspace->project(), language->id(), writingSystem);
    if (!edited) {
        m_canvasStatus->setText(edited.message());
        return;
    }
    Q_EMIT languageEdited();
}

bool WritingSystemEditor::partsMode() const
{
    return m_modeCombo->currentIndex() == 1;
}

void WritingSystemEditor::refreshLanguages()
{
    // Clearing and refilling move the current index. Without the block, refresh would run on a
    // half-filled picker; callers run it themselves afterwards.
    const QSignalBlocker blocker(m_languageCombo);
    const QString chosen = m_languageCombo->currentData().toString();
    m_languageCombo->clear();
    if (!m_workspace)
        return;
    std::vector<const Language *> languages;
    const core::project::Project &project = m_workspace->project();
    for (const ContentId &id : project.objectIds()) {
        if (const auto *language = dynamic_cast<const Language *>(project.object(id)))
            languages.push_back(language);
    }
    // Names are compared by the rules of the user's locale, and the stable sort keeps languages of
    // the same name in the project's order.
    std::stable_sort(languages.begin(), languages.end(),
        [](const Language *a, const Language *b) { return QString::localeAwareCompare(a->name(), b->name()) < 0; });
    for (const Language *language : languages) {
        m_languageCombo->addItem(
            language->name().isEmpty() ? tr("(unnamed)") : language->name(), language->id().toString());
    }
    // If the language shown before is gone, the box stays on its first entry, which QComboBox
    // selects by itself when an empty box is filled.
    const int index = indexOfData(m_languageCombo, chosen);
    if (index >= 0)
        m_languageCombo->setCurrentIndex(index);
}

// Rebuilds everything from the stored language in two phases. Under the guard the lists and fields
// are refilled with their signals ignored; after it, the chosen unit or part is shown from lists
// that are complete. The filter, the undrawn switch, the mode box and the language picker all lead
// here.
void WritingSystemEditor::refresh()
{
    {
        const UpdatingGuard guard(m_updating);
        const Language *language = currentLanguage();
        const WritingSystem ws = currentWritingSystem();
        m_scriptName->setText(ws.name);
        m_canvas->setWritingSystem(ws);
        m_inventory = language ? app::writingsystem::inventoryCoverage(*language, inventoryLimit)
                               : std::vector<app::writingsystem::CoverageEntry>();
        m_inventoryTruncated = language && app::writingsystem::coverageIsTruncated(*language, inventoryLimit);
        updateDrawnCount();
        const std::vector<app::writingsystem::CoverageEntry> filtered
            = app::writingsystem::filterCoverage(m_inventory, m_filter->text(), false);
        // The choice has to be read before the clear below, which drops it.
        const QString chosenUnit = m_unitCombo->currentData().toString();
        m_inventoryList->clear();
        m_unitCombo->clear();
        // The inventory list must be filled before fillUnits, which copies its rows.
        fillInventory(filtered);
        fillUnits(ws);
        m_compareWith->clear();
        m_compareWith->addItem(tr("Nothing"), QString());
        for (const Glyph &glyph : ws.glyphs)
            m_compareWith->addItem(glyph.name, glyph.name);
        // Falls back to the first entry if the old choice is gone. That happens on a switch from
        // letters to parts, say, when unit "a" is no part's id.
        const int unitIndex = indexOfData(m_unitCombo, chosenUnit);
        m_unitCombo->setCurrentIndex(unitIndex >= 0 ? unitIndex : 0);
        loadScriptTab(ws);
    }
    if (m_unitCombo->count() > 0) {
        const QString chosen = m_unitCombo->currentData().toString();
        if (partsMode())
            showPart(chosen);
        else
            showUnit(chosen);
    }
    updatePreview();
}

// The bare unit goes into the item data and the label is for display only: unit "ka" with detail
// "x" reads "ka - x (not drawn)". The undrawn switch is applied here, so m_inventory and the count
// stay complete. The list widget takes ownership of the items.
void WritingSystemEditor::fillInventory(const std::vector<app::writingsystem::CoverageEntry> &entries)
{
    for (const app::writingsystem::CoverageEntry &entry : entries) {
        if (m_undrawnOnly->isChecked() && entry.drawn)
            continue;
        const QString label = entry.detail.isEmpty() ? entry.unit : tr("%1 - %2").arg(entry.unit, entry.detail);
        auto *item = new QListWidgetItem(entry.drawn ? label : tr("%1 (not drawn)").arg(label));
        item->setData(Qt::UserRole, entry.unit);
        m_inventoryList->addItem(item);
    }
}

void WritingSystemEditor::fillUnits(const WritingSystem &writingSystem)
{
    if (partsMode()) {
        for (const core::conlang::GlyphPrimitive &part : writingSystem.primitives) {
            const QString label = part.name.isEmpty() ? part.id : tr("%1 - %2").arg(part.id, part.name);
            m_unitCombo->addItem(part.strokes.empty() ? tr("%1 (not drawn)").arg(label) : label, part.id);
        }
        return;
    }
    // Copying the rows gives the picker the same filter as the inventory list.
    for (int row = 0; row < m_inventoryList->count(); ++row) {
        const QListWidgetItem *item = m_inventoryList->item(row);
        m_unitCombo->addItem(item->text(), item->data(Qt::UserRole));
    }
    // Adds glyphs whose unit has no entry yet: units outside the inventory, and units the filter
    // took out of the list. Several glyphs for one unit share a single entry.
    for (const Glyph &glyph : writingSystem.glyphs) {
        if (indexOfData(m_unitCombo, glyph.unit) >= 0)
            continue;
        m_unitCombo->addItem(glyph.unit.isEmpty() ? glyph.name : glyph.unit, glyph.unit);
    }
}

// Counts over m_inventory, not over the visible rows, so filtering does not change the numbers. A
// truncated inventory knows only a lower bound for the total, hence "at least".
void WritingSystemEditor::updateDrawnCount()
{
    const app::writingsystem::CoverageCounts counts
        = app::writingsystem::coverageCounts(m_inventory, m_inventoryTruncated);
    const QString drawn = QString::number(counts.drawn);
    const QString total = QString::number(counts.total);
    m_drawnCount->setText(
        counts.truncated ? tr("%1 of at least %2 drawn").arg(drawn, total) : tr("%1 of %2 drawn").arg(drawn, total));
}

void WritingSystemEditor::goToNextUndrawn()
{
    // The search starts from the unit in the picker but runs over the whole inventory, so it can
    // reach a unit that the filter hides.
    const QString next = app::writingsystem::nextUndrawnUnit(m_inventory, m_unitCombo->currentData().toString());
    if (next.isEmpty()) {
        m_canvasStatus->setText(tr("Every unit in the inventory has a glyph."));
        return;
    }
    showUnit(next);
}

// Puts the unit's stored glyph on the canvas, or a fresh one, and then loads the other views from
// the canvas. That order is needed because loadGlyphFields and the stroke list read the canvas,
// not the stored glyph.
void WritingSystemEditor::showUnit(const QString &unit)
{
    const WritingSystem ws = currentWritingSystem();
    if (const Glyph *stored = ws.glyphForUnit(unit)) {
        // The language editor reloads the panel after each stored edit: the
        // glyph the edit came from keeps its selection, or a second nudge of
        // the selected points would move nothing.
        if (!(m_canvas->glyph() == *stored))
            m_canvas->setGlyph(*stored);
    } else {
        // The fresh glyph lives on the canvas alone and joins the writing system when commitGlyph
        // first runs. It needs a name because glyphs are stored by name, so a blank unit gets
        // "glyph".
        Glyph fresh;
        fresh.name = unit.isEmpty() ? QStringLiteral("glyph") : unit;
        fresh.unit = unit;
        fresh.grapheme = unit;
        m_canvas->setGlyph(fresh);
    }
    {
        const UpdatingGuard guard(m_updating);
        // The picker follows when the unit was chosen elsewhere, such as in the inventory list.
        // Without the guard, its signal would call showUnit again. A unit that is not listed
        // leaves the picker as it is.
        const int index = indexOfData(m_unitCombo, unit);
        if (index >= 0)
            m_unitCombo->setCurrentIndex(index);
    }
    loadGlyphFields();
    m_strokeList->setStrokes(m_canvas->glyph().strokes, m_canvas->activeStroke());

    const Glyph &glyph = m_canvas->glyph();
    core::conlang::Articulation articulation;
    // Articulations are found by glyph name. If none is stored, the pane gets a blank one that
    // already carries the name, so a later save belongs to this glyph.
    articulation.glyphName = glyph.name;
    if (const Language *language = currentLanguage()) {
        const auto &stored = language->articulations();
        const auto found = std::find_if(stored.cbegin(), stored.cend(),
            [&glyph](const core::conlang::Articulation &candidate) { return candidate.glyphName == glyph.name; });
        if (found != stored.cend())
            articulation = *found;
    }
    // The pane derives, and says so, while it loads: that is no edit.
    const UpdatingGuard guard(m_updating);
    m_articulationPane->setArticulation(articulation, glyph);
}

void WritingSystemEditor::loadGlyphFields()
{
    // setValue and setPlainText emit change signals. Without the guard, setting the advance would
    // run applyGlyphFields while the notes field still held the previous glyph's text, and that
    // text would be written into the new glyph.
    const UpdatingGuard guard(m_updating);
    const Glyph &glyph = m_canvas->glyph();
    m_glyphName->setText(glyph.name);
    m_glyphUnit->setText(glyph.unit);
    m_glyphGrapheme->setText(glyph.grapheme);
    m_glyphAdvance->setValue(glyph.advance);
    m_glyphNotes->setPlainText(glyph.notes);
}

void WritingSystemEditor::showReferenceGlyph(int index)
{
    // The "Nothing" entry carries an empty name and an empty box reports index -1; both take the
    // ghost away.
    const QString name = index >= 0 ? m_compareWith->itemData(index).toString() : QString();
    if (name.isEmpty()) {
        m_canvas->setReferenceGlyph(nullptr);
        return;
    }
    const WritingSystem ws = currentWritingSystem();
    m_canvas->setReferenceGlyph(ws.findGlyph(name));
}

void WritingSystemEditor::commitGlyph()
{
    if (partsMode()) {
        commitPart();
        return;
    }
    WritingSystem ws = currentWritingSystem();
    const Glyph &glyph = m_canvas->glyph();
    // Glyphs are matched by name, not by unit: a known name is replaced in place, which keeps its
    // position, and a new one is appended. A rename therefore has to be stored before this runs,
    // as applyGlyphFields does.
    auto stored = std::find_if(
        ws.glyphs.begin(), ws.glyphs.end(), [&glyph](const Glyph &candidate) { return candidate.name == glyph.name; });
    if (stored != ws.glyphs.end())
        *stored = glyph;
    else
        ws.glyphs.push_back(glyph);
    pushWritingSystem(ws);
    noteGlyphStored(glyph);
}

// Brings the cached inventory up to date without computing the coverage again. The first entry
// whose unit matches, ignoring case, is marked, so a glyph for "Ka" marks "ka". A glyph without
// content marks nothing; only refresh recomputes the entries as a whole.
void WritingSystemEditor::noteGlyphStored(const Glyph &glyph)
{
    if (glyph.hasContent()) {
        for (app::writingsystem::CoverageEntry &entry : m_inventory) {
            if (entry.unit.compare(glyph.unit, Qt::CaseInsensitive) == 0) {
                entry.drawn = true;
                entry.glyphName = glyph.name;
                break;
            }
        }
    }
    updateDrawnCount();
    updatePreview();
}

void WritingSystemEditor::applyGlyphFields()
{
    if (m_updating)
        return;
    Glyph glyph = m_canvas->glyph();
    const QString oldName = glyph.name;
    // A name of nothing but spaces is not taken over; the glyph keeps its old one.
    if (!m_glyphName->text().trimmed().isEmpty())
        glyph.name = m_glyphName->text();
    glyph.unit = m_glyphUnit->text();
    glyph.grapheme = m_glyphGrapheme->text();
    glyph.advance = m_glyphAdvance->value();
    glyph.notes = m_glyphNotes->toPlainText();
    // Ends here if no field differs, as when a field only lost focus, so the canvas keeps its
    // state.
    if (glyph == m_canvas->glyph())
        return;
    // A rename replaces the glyph under its old name. Otherwise commitGlyph, searching for the new
    // name, would append a second glyph: renaming "a" to "alpha" would leave both. A glyph not
    // stored yet is not found here and is appended by commitGlyph.
    if (glyph.name != oldName) {
        WritingSystem ws = currentWritingSystem();
        auto stored = std::find_if(ws.glyphs.begin(), ws.glyphs.end(),
            [&oldName](const Glyph &candidate) { return candidate.name == oldName; });
        if (stored != ws.glyphs.end()) {
            *stored = glyph;
            pushWritingSystem(ws);
        }
    }
    // commitGlyph reads the glyph from the canvas, so the canvas must have it first. After a
    // successful rename the writing system already matches, and pushWritingSystem adds no second
    // undo step.
    m_canvas->setGlyph(glyph);
    commitGlyph();
}

// Stores the pane's articulation and, if a glyph is given, that glyph in the same operation. The
// m_updating test drops the signals the pane sends while showUnit loads it.
void WritingSystemEditor::saveArticulation(const Glyph *glyph)
{
    const Language *language = currentLanguage();
    if (!language || m_updating || !m_workspace)
        return;
    const core::foundation::Result<void> saved = app::conlang::setArticulation(
        m_workspace->undoStack(), m_workspace->project(), language->id(), m_articulationPane->articulation(), glyph);
    if (!saved) {
        m_canvasStatus->setText(saved.message());
        return;
    }
    // The articulation alone is shown by the pane that made it; reloading
    // the host now would rebuild that pane under the writer's hands.
    if (glyph)
        Q_EMIT languageEdited();
}

void WritingSystemEditor::copyStrokes()
{
    // The strokes are kept in a member of this editor, not on the system clipboard, so they
    // outlast a change of glyph or language.
    m_clipboard = m_canvas->selectedStrokes();
    m_canvasStatus->setText(tr("Copied %1 stroke(s).").arg(QString::number(m_clipboard.size())));
}

void WritingSystemEditor::pasteStrokes()
{
    if (m_clipboard.empty()) {
        m_canvasStatus->setText(tr("Nothing has been copied yet."));
        return;
    }
    // The clipboard is not emptied, so the same strokes can be pasted again.
    m_canvas->addStrokes(m_clipboard);
}

} // namespace iw::desktop::writingsystem
