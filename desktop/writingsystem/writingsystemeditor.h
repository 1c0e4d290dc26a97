#pragma once

#include "app/writingsystem/coverage.h"
#include "app/writingsystem/glyphlayout.h"
#include "app/writingsystem/glyphpath.h"
#include "app/writingsystem/strokeoutline.h"
#include "core/conlang/glyph.h"
#include "core/conlang/writingsystem.h"
#include "core/foundation/id.h"
#include "desktop/frame/languagepage.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace iw::app::workspace {
class Workspace;
}

namespace iw::core::conlang {
class Language;
}

namespace iw::desktop::writingsystem {

class ArticulationPane;
class GlyphCanvas;
class GlyphToolPalette;
class StrokeListPanel;
struct ShapeOptions;
struct SnapOptions;
struct SnapSettings;
struct ToolOptions;

// The tool palette's records in the glyph canvas's terms. The palette has no
// say in drawing shapes from their centre, so that stays at the canvas's
// default.
ToolOptions canvasToolOptions(const ShapeOptions &shape);
SnapOptions canvasSnapOptions(const SnapSettings &settings);

// Where a writer draws the script of one constructed language: the inventory
// of units still to draw, the glyph canvas with its tool palette and stroke
// list, and the tabs for the glyph's details, parts and metrics, transforms,
// tracing, read-back and sharing. It keeps no writing system of its own: each
// operation copies the language's, changes the copy and stores it through
// app::conlang (one step named for the glyph or the script; the generator's
// articulation too), so it is the only one of its children that touches the
// project. It is the language editor's "Script" page, or stands alone with
// its own language picker. The workspace is not owned and may be null (every
// edit then stays on the canvas). GUI thread only.
class WritingSystemEditor : public frame::LanguagePage
{
    Q_OBJECT

public:
    explicit WritingSystemEditor(QWidget *parent = nullptr);

    void setWorkspace(app::workspace::Workspace *workspace) override;
    // Rebuilds the language list, keeping the chosen language, and reloads
    // every control from it.
    void reload();
    // Nothing happens when no listed language has the id.
    void showLanguage(core::foundation::ContentId id);
    void setLanguagePickerVisible(bool visible);
    // Null when no language is shown.
    core::foundation::ContentId shownLanguageId() const override;
    // As the language editor's page: reload, then showLanguage.
    void loadLanguage(core::foundation::ContentId id) override;

    // Drives the panel as a writer would (drawing, a part, a batch transform,
    // a guide, the rulers, the grid, angle snapping) and checks that each
    // change reached the project through the undo stack. It changes the
    // project it runs on. Findings go to the log ("selftest: ..."); true when
    // every step passed.
    bool selfTestDrawing();
    bool selfTest() override { return selfTestDrawing(); }

    // The children, for the host's captures and for tests.
    GlyphCanvas *canvas() const { return m_canvas; }
    GlyphToolPalette *toolPalette() const { return m_palette; }
    StrokeListPanel *strokeList() const { return m_strokeList; }
    ArticulationPane *articulationPane() const { return m_articulationPane; }
    QTabWidget *tabs() const { return m_tabs; }

private:
    // Building and wiring.
    QWidget *buildHeader();
    QWidget *buildInventory();
    QWidget *buildDrawingArea();
    QWidget *buildGlyphTab();
    QWidget *buildScriptTab();
    QWidget *buildTransformTab();
    QWidget *buildTraceTab();
    QWidget *buildPreviewTab();
    QWidget *buildShareTab();
    void wireChildren();
    void applyViewAids();

    // The model and the commit path.
    core::conlang::Language *currentLanguage() const;
    core::conlang::WritingSystem currentWritingSystem() const;
    void pushWritingSystem(const core::conlang::WritingSystem &writingSystem);
    bool partsMode() const;

    // Loading.
    void refreshLanguages();
    void refresh();
    void fillInventory(const std::vector<app::writingsystem::CoverageEntry> &entries);
    void fillUnits(const core::conlang::WritingSystem &writingSystem);
    void updateDrawnCount();
    void goToNextUndrawn();
    void showUnit(const QString &unit);
    void loadGlyphFields();
    void showReferenceGlyph(int index);

    // Glyphs.
    void commitGlyph();
    // What the panel shows of a glyph just stored: its unit drawn, the
    // count and the preview.
    void noteGlyphStored(const core::conlang::Glyph &glyph);
    void applyGlyphFields();
    void copyStrokes();
    void pasteStrokes();
    // Stores the pane's articulation as one step, with the glyph (when
    // given) that was derived from it.
    void saveArticulation(const core::conlang::Glyph *glyph = nullptr);

    // Parts, guides, metrics and transforms.
    void addPart();
    void removePart();
    void showPart(const QString &id);
    void commitPart();
    void addGuide();
    void removeGuide();
    void loadGuides();
    std::vector<core::conlang::GuideLine> guidesFromTable() const;
    void loadScriptTab(const core::conlang::WritingSystem &writingSystem);
    void applyMetrics();
    void applyTransform(const app::writingsystem::Affine &affine);

    // Sharing, tracing and reading back.
    app::writingsystem::TextLayoutOptions textLayout() const;
    void writeExportFile(const QString &title, const QString &filter, const QString &text);
    void exportScript();
    void importScript();
    void exportSpecimen();
    void exportGlyph();
    void exportPassage();
    void loadReferenceImage();
    void traceReference();
    void updatePreview();

    // The self-test's steps after the first.
    bool selfTestParts();
    bool selfTestBatchTransform();
    bool selfTestGuides();
    bool selfTestRulers();
    bool selfTestDefaultGrid();
    bool selfTestAngleSnap();
    void selfTestDrag(QPointF from, QPointF to);

    app::workspace::Workspace *m_workspace = nullptr;
    std::vector<app::writingsystem::CoverageEntry> m_inventory;
    bool m_inventoryTruncated = false;
    std::vector<core::conlang::Stroke> m_clipboard;
    bool m_updating = false;

    // Header and inventory.
    QWidget *m_languageRow = nullptr;
    QComboBox *m_languageCombo = nullptr;
    QLineEdit *m_scriptName = nullptr;
    QLabel *m_drawnCount = nullptr;
    QLineEdit *m_filter = nullptr;
    QCheckBox *m_undrawnOnly = nullptr;
    QListWidget *m_inventoryList = nullptr;
    // Drawing area.
    QComboBox *m_unitCombo = nullptr;
    QComboBox *m_modeCombo = nullptr;
    GlyphToolPalette *m_palette = nullptr;
    GlyphCanvas *m_canvas = nullptr;
    QLabel *m_canvasStatus = nullptr;
    StrokeListPanel *m_strokeList = nullptr;
    ArticulationPane *m_articulationPane = nullptr;
    QTabWidget *m_tabs = nullptr;
    // Glyph tab.
    QLineEdit *m_glyphName = nullptr;
    QLineEdit *m_glyphUnit = nullptr;
    QLineEdit *m_glyphGrapheme = nullptr;
    QDoubleSpinBox *m_glyphAdvance = nullptr;
    QComboBox *m_compareWith = nullptr;
    QPlainTextEdit *m_glyphNotes = nullptr;
    // Script tab.
    QDoubleSpinBox *m_boxAspect = nullptr;
    QDoubleSpinBox *m_baseline = nullptr;
    QSpinBox *m_gridDivisions = nullptr;
    QCheckBox *m_snapToGrid = nullptr;
    QDoubleSpinBox *m_snapAngle = nullptr;
    QTableWidget *m_guideTable = nullptr;
    QCheckBox *m_anchoredEnds = nullptr;
    QCheckBox *m_noDescenders = nullptr;
    QDoubleSpinBox *m_nibWidth = nullptr;
    QDoubleSpinBox *m_nibAngle = nullptr;
    QComboBox *m_pressureModel = nullptr;
    QDoubleSpinBox *m_taper = nullptr;
    QDoubleSpinBox *m_tremor = nullptr;
    // Transform tab.
    QComboBox *m_transformScope = nullptr;
    QDoubleSpinBox *m_degrees = nullptr;
    QDoubleSpinBox *m_factor = nullptr;
    QDoubleSpinBox *m_slantAngle = nullptr;
    // Trace tab.
    QSlider *m_inkThreshold = nullptr;
    QCheckBox *m_darkOnLight = nullptr;
    QDoubleSpinBox *m_simplify = nullptr;
    QLabel *m_traceStatus = nullptr;
    // Preview tab.
    QLineEdit *m_passage = nullptr;
    QLabel *m_passageView = nullptr;
    // Share tab.
    QSpinBox *m_specimenColumns = nullptr;
    QLabel *m_shareStatus = nullptr;
};

} // namespace iw::desktop::writingsystem
