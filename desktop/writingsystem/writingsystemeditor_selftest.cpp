/*
 * Drives the panel with synthetic mouse events and direct calls on its widgets, then reads the
 * project or the canvas back to see whether each change arrived. The checks form a chain: each one
 * that passes returns the result of the next, from drawing through parts, batch transform, guides,
 * rulers and grid to angle snapping, so the first failure ends the run with a warning and false.
 * They share one panel and one language, and what a step leaves in them, such as the current unit
 * or Parts mode, is where the next one starts.
 */
#include "desktop/writingsystem/writingsystemeditor.h"

#include "app/workspace/workspace.h"
#include "app/writingsystem/writingsystemdocument.h"
#include "core/conlang/language.h"
#include "core/undo/undostack.h"
#include "desktop/writingsystem/glyphcanvas.h"
#include "desktop/writingsystem/glyphtoolpalette.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPointingDevice>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QTableWidget>

#include <cmath>
#include <numbers>

// The writing-system editor's part of the --selftest-dialogs run: a chain of checks
// that drive the panel like a writer and look for each change in the
// project. The findings are fixed English lines read in build logs.
namespace iw::desktop::writingsystem {

using core::conlang::Glyph;
using core::conlang::GlyphPrimitive;
using core::conlang::Stroke;
using core::conlang::StrokeSmoothing;
using core::conlang::WritingSystem;

namespace {

// A unit with no glyph counts the same as a glyph without strokes, so the undo check accepts
// either state as undone.
bool storedGlyphHasStrokes(const core::conlang::Language &language, const QString &unit)
{
    const Glyph *glyph = language.writingSystem().glyphForUnit(unit);
    return glyph && !glyph->strokes.empty();
}

} // namespace

// Draws one straight stroke with the line tool, from press to release. The points are canvas
// pixels and must lie within the 400 by 400 size set here.
void WritingSystemEditor::selfTestDrag(QPointF from, QPointF to)
{
    // A fixed size and a fresh fit make the callers' pixel positions independent of how the panel
    // happens to be laid out.
    m_canvas->resize(400, 400);
    m_canvas->fitToView();
    m_palette->setTool(app::writingsystem::CanvasTool::line);
    // sendEvent delivers at once instead of queueing, so the canvas has handled the whole drag by
    // the time selfTestDrag returns and callers can look at the result directly.
    const auto send = [this](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, m_canvas->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier,
            QPointingDevice::primaryPointingDevice());
        QCoreApplication::sendEvent(m_canvas, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    // Qt reports the buttons still held after the event, so a release of the only button carries
    // none.
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

bool WritingSystemEditor::selfTestDrawing()
{
    const core::conlang::Language *language = currentLanguage();
    if (!language) {
        qWarning("selftest: the script panel found no language to draw for");
        return false;
    }
    // An earlier run leaves the panel drawing parts; this step draws a letter.
    m_modeCombo->setCurrentIndex(0);
    if (m_unitCombo->count() == 0) {
        qWarning("selftest: the canvas offers no unit to draw, so a user would have to leave it");
        return false;
    }
    // The entry's data, not its visible text, is the key by which the project finds the glyph.
    const QString unit = m_unitCombo->itemData(0).toString();
    showUnit(unit);
    // Counted rather than assumed zero, since the canvas may already hold strokes. The undo check
    // further down is stricter: it needs the stored glyph to have started without any.
    const std::size_t before = m_canvas->glyph().strokes.size();
    selfTestDrag(QPointF(120, 280), QPointF(280, 120));
    if (m_canvas->glyph().strokes.size() != before + 1) {
        qWarning("selftest: a drag with the line tool did not produce a stroke");
        return false;
    }
    if (!storedGlyphHasStrokes(*language, unit)) {
        qWarning("selftest: the drawn stroke never reached the project");
        return false;
    }
    if (!m_workspace || !m_workspace->undoStack().canUndo()) {
        qWarning("selftest: drawing did not go through the undo stack");
        return false;
    }
    // A copy, so the document read back is compared by value with the script as it stood before
    // the undo.
    const WritingSystem stored = language->writingSystem();
    const app::writingsystem::WritingSystemDocument readBack = app::writingsystem::readWritingSystemDocument(
        app::writingsystem::writeWritingSystemDocument(stored, language->articulations()));
    if (!readBack.ok || readBack.writingSystem != stored) {
        qWarning("selftest: the drawn script did not survive an export and import");
        return false;
    }
    // A single undo has to take back the whole drag, so one drawn stroke must be one undo step.
    m_workspace->undoStack().undo();
    if (storedGlyphHasStrokes(*language, unit)) {
        qWarning("selftest: undoing the drawing left the stroke behind");
        return false;
    }
    qInfo("selftest: the script canvas drew a stroke, saved it, and undid it");
    return selfTestParts();
}

bool WritingSystemEditor::selfTestParts()
{
    const core::conlang::Language *language = currentLanguage();
    if (!language)
        return false;
    addPart();
    if (!partsMode()) {
        qWarning("selftest: adding a part did not put the canvas into Parts mode");
        return false;
    }
    // In Parts mode the same combo box carries part ids, and addPart must leave the new part
    // selected for this lookup to find it.
    const QString id = m_unitCombo->currentData().toString();
    if (!language->writingSystem().findPrimitive(id)) {
        qWarning("selftest: the new part never reached the project");
        return false;
    }
    selfTestDrag(QPointF(100, 300), QPointF(300, 100));
    // Looked up after the drag, because the edit may replace stored data that an earlier pointer
    // would refer to.
    const GlyphPrimitive *part = language->writingSystem().findPrimitive(id);
    if (!part || part->strokes.empty()) {
        qWarning("selftest: drawing a part did not reach the project");
        return false;
    }
    qInfo("selftest: the script canvas drew a part and saved it");
    return selfTestBatchTransform();
}

// Plants a glyph and a part of its own, so both lists have something to transform whatever the
// earlier steps left, then compares copies taken before and after.
bool WritingSystemEditor::selfTestBatchTransform()
{
    const core::conlang::Language *language = currentLanguage();
    if (!language)
        return false;
    Stroke seed;
    // Both ends lie away from the centre, since scaling about a point leaves that point where it
    // is. Halving about (0.5, 0.5) takes 0.1 to 0.3 and 0.9 to 0.7.
    seed.points = { { 0.1, 0.9, 1.0, false }, { 0.9, 0.1, 1.0, false } };
    seed.closed = false;
    seed.smoothing = StrokeSmoothing::none;
    seed.penScale = 1.0;
    WritingSystem ws = currentWritingSystem();
    Glyph glyph;
    glyph.name = QStringLiteral("selftest-glyph");
    glyph.unit = QStringLiteral("a");
    glyph.strokes = { seed };
    ws.glyphs.push_back(glyph);
    GlyphPrimitive part;
    part.id = QStringLiteral("selftest-part");
    part.strokes = { seed };
    ws.primitives.push_back(part);
    pushWritingSystem(ws);
    refresh();

    const WritingSystem before = language->writingSystem();
    if (before.glyphs.empty() || before.primitives.empty()) {
        qWarning("selftest: nothing drawn to transform, so the batch check would prove nothing");
        return false;
    }
    // This scope entry has to cover glyphs and parts together, as both comparisons below expect a
    // difference.
    m_transformScope->setCurrentIndex(2);
    applyTransform(app::writingsystem::scaleAbout(0.5, 0.5, 0.5, 0.5));
    const WritingSystem after = language->writingSystem();
    // The count must stay and the content must differ: a transform alters glyphs in place and
    // neither adds nor drops one.
    if (after.glyphs.size() != before.glyphs.size() || after.glyphs == before.glyphs) {
        qWarning("selftest: a batch transform did not reach the glyphs");
        return false;
    }
    if (after.primitives == before.primitives) {
        qWarning("selftest: a batch transform did not reach the parts");
        return false;
    }
    qInfo("selftest: a batch transform reached every glyph and every part");
    return selfTestGuides();
}

bool WritingSystemEditor::selfTestGuides()
{
    const core::conlang::Language *language = currentLanguage();
    if (!language)
        return false;
    const std::size_t count = language->writingSystem().metrics.guides.size();
    addGuide();
    if (language->writingSystem().metrics.guides.size() != count + 1) {
        qWarning("selftest: adding a guide did not reach the project");
        return false;
    }
    // The new guide is expected in the last row, with its position control in column 2. The cast
    // gives null for a missing cell or another kind of widget.
    auto *position = qobject_cast<QDoubleSpinBox *>(m_guideTable->cellWidget(m_guideTable->rowCount() - 1, 2));
    if (!position) {
        qWarning("selftest: the guide row carries no position control");
        return false;
    }
    // Setting the value in code emits the spin box's change signal, so the edit takes the path
    // that typing would.
    position->setValue(0.25);
    const auto &guides = language->writingSystem().metrics.guides;
    if (guides.empty() || std::abs(guides.back().position - 0.25) > 1e-9) {
        qWarning("selftest: moving a guide did not reach the project");
        return false;
    }
    qInfo("selftest: a guide can be added and moved from the app");
    return selfTestRulers();
}

bool WritingSystemEditor::selfTestRulers()
{
    m_canvas->resize(400, 400);
    m_canvas->fitToView();
    m_palette->setShowRulers(false);
    // This picture is thrown away, so the compared pair comes from a canvas that has already
    // painted once.
    m_canvas->grab();
    const QImage without = m_canvas->grab().toImage();
    m_palette->setShowRulers(true);
    const QImage with = m_canvas->grab().toImage();
    if (without.isNull() || with.isNull()) {
        qWarning("selftest: the canvas could not be grabbed, so the rulers check proves nothing");
        return false;
    }
    if (without == with) {
        qWarning("selftest: switching the rulers on changed nothing on the canvas");
        return false;
    }
    m_palette->setShowRulers(false);
    qInfo("selftest: the rulers toggle reaches what the canvas paints");
    return selfTestDefaultGrid();
}

bool WritingSystemEditor::selfTestDefaultGrid()
{
    m_canvas->resize(400, 400);
    m_canvas->fitToView();
    // A default-constructed script goes to the canvas only, never to the project. The two pictures
    // differ in nothing but the grid divisions, so a differing pixel comes from them.
    WritingSystem plain;
    m_canvas->setWritingSystem(plain);
    m_canvas->grab();
    const QImage gridded = m_canvas->grab().toImage();
    plain.metrics.gridDivisions = 0;
    m_canvas->setWritingSystem(plain);
    const QImage bare = m_canvas->grab().toImage();
    if (gridded.isNull() || bare.isNull()) {
        qWarning("selftest: the canvas could not be grabbed, so the grid check proves nothing");
        return false;
    }
    if (gridded == bare) {
        qWarning("selftest: a script's grid divisions change nothing on the canvas");
        return false;
    }
    // Puts the language's real script back in place of the throwaway one before the next step
    // draws.
    m_canvas->setWritingSystem(currentWritingSystem());
    qInfo("selftest: a script with no metrics of its own still draws on a grid");
    return selfTestAngleSnap();
}

bool WritingSystemEditor::selfTestAngleSnap()
{
    WritingSystem ws = currentWritingSystem();
    ws.metrics.snapAngle = 45.0;
    pushWritingSystem(ws);
    m_canvas->setWritingSystem(ws);
    m_palette->setAngleSnap(true);
    m_canvas->setSnapOptions(canvasSnapOptions(m_palette->snapSettings()));
    // The drag runs 240 pixels across and 32 up, about 7.6 degrees from level. Unsnapped it would
    // miss the 0.5 degree tolerance below; snapped to steps of 45 it should come out level.
    selfTestDrag(QPointF(80, 200), QPointF(320, 168));
    // Switched off before measuring, so that a failed check does not leave the panel snapping.
    m_palette->setAngleSnap(false);
    m_canvas->setSnapOptions(canvasSnapOptions(m_palette->snapSettings()));
    const auto &strokes = m_canvas->glyph().strokes;
    if (strokes.empty() || strokes.back().points.size() < 2) {
        qWarning("selftest: the angle-snapping drag produced no segment to measure");
        return false;
    }
    const auto &first = strokes.back().points.front();
    const auto &last = strokes.back().points.back();
    const double angle = std::atan2(last.y - first.y, last.x - first.x) * 180.0 / std::numbers::pi;
    // The remainder is taken to the nearest multiple, so 44 degrees gives -1 and counts as 1 off,
    // where a plain modulo would give 44.
    const double off = std::abs(std::remainder(angle, 45.0));
    if (off > 0.5) {
        qWarning("selftest: a drag with angle snapping on came out at %.2f degrees, %.2f off a multiple of %.0f", angle,
            off, 45.0);
        return false;
    }
    qInfo("selftest: angle snapping holds a drawn segment to the script's angle step");
    return true;
}

} // namespace iw::desktop::writingsystem
