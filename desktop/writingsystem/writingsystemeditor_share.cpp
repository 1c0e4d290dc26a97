/*
 * Moves a script between the project and files, and drawings into the canvas. Each export builds
 * its text first and hands it to writeExportFile, which asks for a path and writes; an import goes
 * the other way, through a size check, parsing, a confirmation where there is something to lose,
 * and one undoable operation. Tracing takes its image from the canvas and returns strokes to it,
 * while the preview renders SVG into a pixmap. The tab builders create the controls and status
 * labels that the other methods use, so the tabs must exist before those run; exporting a passage
 * reads the Preview tab's line.
 */
#include "desktop/writingsystem/writingsystemeditor.h"

#include "app/conlang/languageoperations.h"
#include "app/workspace/workspace.h"
#include "app/writingsystem/glyphsvg.h"
#include "app/writingsystem/strokeoutline.h"
#include "app/writingsystem/tracing.h"
#include "app/writingsystem/writingsystemdocument.h"
#include "core/conlang/language.h"
#include "desktop/writingsystem/glyphcanvas.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtSvg/QSvgRenderer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

// The Share, Trace and Preview tabs: the script to and from its exchange file,
// SVG pictures of it, tracing a scan into strokes and reading a passage back.
namespace iw::desktop::writingsystem {

using core::conlang::Glyph;
using core::conlang::WritingSystem;

namespace {

// A script document is text a person could write; one larger than this is
// not one, and reading it whole would stall the window.
constexpr qint64 largestScriptFile = 32 * 1024 * 1024;

// The read-back picture fits this box. Its glyph cells are one unit wide in
// the laid-out passage, so it is drawn at up to this many pixels a cell:
// drawn at one pixel a cell, a passage would be a smudge a few pixels long.
constexpr double passageWidth = 520.0;
constexpr double passageHeight = 140.0;
constexpr double passageCell = 48.0;

// Packs the picture as one byte a pixel, row after row with no gaps. A null image gives a width
// and height of zero and no pixels.
app::writingsystem::GreyImage greyImageOf(const QImage &image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    app::writingsystem::GreyImage result;
    result.width = grey.width();
    result.height = grey.height();
    // The width is widened before multiplying, so a 50000 by 50000 image does not overflow int.
    result.pixels.reserve(static_cast<qsizetype>(grey.width()) * grey.height());
    // Rows are copied one at a time because QImage pads each scan line to a multiple of four
    // bytes: a row 5 pixels wide takes 8 bytes, and only the first 5 belong in the result.
    for (int y = 0; y < grey.height(); ++y)
        result.pixels.append(reinterpret_cast<const char *>(grey.constScanLine(y)), grey.width());
    return result;
}

} // namespace

// The page is made without a parent, so the caller must place it in a widget that will own it. The
// layout gives the controls their parent, which is why the local pointers can be dropped.
QWidget *WritingSystemEditor::buildShareTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *intro = new QLabel(tr("A script exported as JSON carries its glyphs AND the generator's inputs, so it can be "
                                "adjusted after it is imported rather than only redrawn. The SVG shapes are pictures "
                                "of it."));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *exportJson = new QPushButton(tr("Export the script (JSON)..."));
    layout->addWidget(exportJson);
    auto *importJson = new QPushButton(tr("Import a script (JSON)..."));
    importJson->setToolTip(tr("Replaces this language's writing system. One undo step."));
    layout->addWidget(importJson);
    auto *columnsRow = new QHBoxLayout;
    columnsRow->addWidget(new QLabel(tr("Specimen columns:")));
    m_specimenColumns = new QSpinBox;
    // The lower bound of 1 means a specimen sheet is never asked for with zero columns.
    m_specimenColumns->setRange(1, 32);
    m_specimenColumns->setValue(8);
    columnsRow->addWidget(m_specimenColumns);
    columnsRow->addStretch();
    layout->addLayout(columnsRow);
    auto *specimen = new QPushButton(tr("Export a specimen sheet (SVG)..."));
    layout->addWidget(specimen);
    auto *glyph = new QPushButton(tr("Export this glyph (SVG)..."));
    layout->addWidget(glyph);
    auto *passage = new QPushButton(tr("Export the preview passage (SVG)..."));
    layout->addWidget(passage);
    m_shareStatus = new QLabel;
    m_shareStatus->setWordWrap(true);
    layout->addWidget(m_shareStatus);
    layout->addStretch();

    connect(exportJson, &QPushButton::clicked, this, &WritingSystemEditor::exportScript);
    connect(importJson, &QPushButton::clicked, this, &WritingSystemEditor::importScript);
    connect(specimen, &QPushButton::clicked, this, &WritingSystemEditor::exportSpecimen);
    connect(glyph, &QPushButton::clicked, this, &WritingSystemEditor::exportGlyph);
    connect(passage, &QPushButton::clicked, this, &WritingSystemEditor::exportPassage);
    return page;
}

// The canvas must exist before this is called, because two of the connections below use it as
// their receiver.
QWidget *WritingSystemEditor::buildTraceTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *intro = new QLabel(tr("Trace a scan or photograph of a drawing into strokes. The result is a very good first "
                                "draft, never a final answer -- it lands in the canvas as an ordinary editable "
                                "glyph."));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *load = new QPushButton(tr("Load a reference image..."));
    layout->addWidget(load);
    auto *form = new QFormLayout;
    m_inkThreshold = new QSlider(Qt::Horizontal);
    // Spans the values an 8-bit grey pixel can take, matching what greyImageOf produces.
    m_inkThreshold->setRange(0, 255);
    m_inkThreshold->setValue(128);
    form->addRow(tr("Ink threshold:"), m_inkThreshold);
    m_darkOnLight = new QCheckBox(tr("The drawing is dark on light"));
    m_darkOnLight->setChecked(true);
    form->addRow(m_darkOnLight);
    m_simplify = new QDoubleSpinBox;
    m_simplify->setRange(0.001, 0.1);
    m_simplify->setSingleStep(0.002);
    // The default of two decimals would round the 0.001 minimum to zero and lose the 0.002 step.
    m_simplify->setDecimals(3);
    m_simplify->setValue(0.01);
    form->addRow(tr("Simplify to:"), m_simplify);
    layout->addLayout(form);
    auto *showRow = new QHBoxLayout;
    showRow->addWidget(new QLabel(tr("Show through:")));
    auto *opacity = new QSlider(Qt::Horizontal);
    opacity->setRange(0, 100);
    opacity->setValue(40);
    showRow->addWidget(opacity);
    auto *pin = new QCheckBox(tr("Pin to the window"));
    showRow->addWidget(pin);
    layout->addLayout(showRow);
    auto *trace = new QPushButton(tr("Trace into strokes"));
    layout->addWidget(trace);
    m_traceStatus = new QLabel;
    m_traceStatus->setWordWrap(true);
    layout->addWidget(m_traceStatus);
    layout->addStretch();

    connect(load, &QPushButton::clicked, this, &WritingSystemEditor::loadReferenceImage);
    // Percent becomes a fraction, 40 giving 0.4. The canvas is told only of changes from here on,
    // not of the starting value set above.
    connect(
        opacity, &QSlider::valueChanged, m_canvas, [this](int value) { m_canvas->setReferenceOpacity(value / 100.0); });
    connect(pin, &QCheckBox::toggled, m_canvas, &GlyphCanvas::setReferenceImageFillsCanvas);
    connect(trace, &QPushButton::clicked, this, &WritingSystemEditor::traceReference);
    return page;
}

QWidget *WritingSystemEditor::buildPreviewTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_passage = new QLineEdit;
    m_passage->setPlaceholderText(tr("Type a passage to read it back in the script"));
    layout->addWidget(m_passage);
    m_passageView = new QLabel;
    m_passageView->setAlignment(Qt::AlignCenter);
    m_passageView->setAccessibleName(tr("The passage in the script"));
    m_passageView->setWordWrap(true);
    layout->addWidget(m_passageView, 1);
    // Renders again on each change of the text, including one made in code.
    connect(m_passage, &QLineEdit::textChanged, this, &WritingSystemEditor::updatePreview);
    return page;
}

// The specimen sheet, the exported passage and the preview share these options, so a passage is
// laid out the same on screen and in its file. The preview's scale relies on the size of 1.0: it
// counts pixels per unit cell.
app::writingsystem::TextLayoutOptions WritingSystemEditor::textLayout() const
{
    app::writingsystem::TextLayoutOptions options;
    options.size = 1.0;
    options.letterSpacing = 0.0;
    options.wordSpacing = 0.5;
    options.lineSpacing = 1.25;
    options.maxWidth = 0.0;
    return options;
}

// Callers build the text before calling, so the file holds the script as it was before the dialog
// opened. Empty text is turned away first, which spares the writer choosing a name for nothing;
// cancelling the dialog leaves the status line as it was.
void WritingSystemEditor::writeExportFile(const QString &title, const QString &filter, const QString &text)
{
    if (text.isEmpty()) {
        m_shareStatus->setText(tr("There is nothing to export yet."));
        return;
    }
    const QString chosen = QFileDialog::getSaveFileName(this, title, QString(), filter);
    if (chosen.isEmpty())
        return;
    const QString path = QFileInfo(chosen).absoluteFilePath();
    // Written whole or not at all: a failed export never leaves half a file
    // where the writer's earlier one was.
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    // The count written is in bytes, so it is compared with the encoded size, not the length of
    // the text. Each step runs only if the one before it succeeded, and commit comes last because
    // it is what puts the new file in place of the old.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() || !file.commit()) {
        m_shareStatus->setText(tr("Could not write %1: %2").arg(path, file.errorString()));
        return;
    }
    m_shareStatus->setText(tr("Wrote %1.").arg(QFileInfo(path).fileName()));
}

void WritingSystemEditor::exportScript()
{
    const core::conlang::Language *language = currentLanguage();
    if (!language) {
        m_shareStatus->setText(tr("Choose a language first."));
        return;
    }
    writeExportFile(tr("Export the script"), tr("Script files (*.json)"),
        app::writingsystem::writeWritingSystemDocument(language->writingSystem(), language->articulations()));
}

void WritingSystemEditor::exportSpecimen()
{
    writeExportFile(tr("Export a specimen sheet"), tr("SVG files (*.svg)"),
        app::writingsystem::scriptSpecimenSvg(currentWritingSystem(), textLayout(), m_specimenColumns->value()));
}

// The shape comes from the canvas, while the pen and metrics come from the language's current
// script.
void WritingSystemEditor::exportGlyph()
{
    const Glyph &glyph = m_canvas->glyph();
    if (!glyph.hasContent()) {
        m_shareStatus->setText(tr("This glyph has not been drawn yet."));
        return;
    }
    const WritingSystem ws = currentWritingSystem();
    app::writingsystem::GlyphRenderStyle style;
    style.pen = ws.pen;
    // Hashing the name gives the same seed on each export of a glyph, so the seed brings no change
    // from one export to the next.
    style.seed = app::writingsystem::fnv1aHash(glyph.name);
    style.taperStart = true;
    style.taperEnd = true;
    style.tremorAtEnds = !ws.metrics.anchoredEnds;
    writeExportFile(
        tr("Export this glyph"), tr("SVG files (*.svg)"), app::writingsystem::glyphSvg(glyph, ws, style, 100.0));
}

void WritingSystemEditor::exportPassage()
{
    writeExportFile(tr("Export the passage"), tr("SVG files (*.svg)"),
        app::writingsystem::renderTextSvg(currentWritingSystem(), m_passage->text(), textLayout()));
}

// Nothing in the project changes until the file has been read, parsed and, where needed,
// confirmed. Each way out before that leaves the script as it was.
void WritingSystemEditor::importScript()
{
    core::conlang::Language *language = currentLanguage();
    if (!language) {
        m_shareStatus->setText(tr("Choose a language first."));
        return;
    }
    const QString chosen
        = QFileDialog::getOpenFileName(this, tr("Import a script"), QString(), tr("Script files (*.json)"));
    if (chosen.isEmpty())
        return;
    const QString path = QFileInfo(chosen).absoluteFilePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_shareStatus->setText(tr("Could not read %1: %2").arg(path, file.errorString()));
        return;
    }
    // The size is checked on what was read, not on what the file claims: a
    // pipe or a file still growing says nothing true about its size.
    const QByteArray bytes = file.read(largestScriptFile + 1);
    // One byte more than the limit was asked for, so a file of exactly 33554432 bytes passes,
    // while a longer one yields 33554433 and is refused without being read to its end.
    if (bytes.size() > largestScriptFile) {
        // Shifting right by 20 turns bytes into megabytes, here 32.
        m_shareStatus->setText(tr("That file is not a script: %1")
                                   .arg(tr("It is larger than %1 MB.").arg(QString::number(largestScriptFile >> 20))));
        return;
    }
    const app::writingsystem::WritingSystemDocument document
        = app::writingsystem::readWritingSystemDocument(QString::fromUtf8(bytes));
    if (!document.ok) {
        m_shareStatus->setText(tr("That file is not a script: %1").arg(document.error));
        return;
    }
    const WritingSystem current = language->writingSystem();
    // A script still at its defaults has nothing to lose, so it is replaced without asking.
    if (!current.isDefault()) {
        const auto answer = QMessageBox::question(this, tr("Import a script"),
            tr("This replaces %1's writing system, including its %2 glyph(s). It is one undo step.")
                .arg(language->name(), QString::number(current.glyphs.size())),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
        // Testing for Yes, not for No, makes closing the box count as a refusal.
        if (answer != QMessageBox::Yes)
            return;
        // The question ran an event loop: the language may be gone.
        language = currentLanguage();
        if (!language)
            return;
    }
    // The script and the articulations go in through one call, which takes the language by id. A
    // refusal comes back as a message for the status line, and then neither the signal nor the
    // refresh below happens.
    const core::foundation::Result<void> imported = app::conlang::importScript(m_workspace->undoStack(),
        m_workspace->project(), language->id(), document.writingSystem, document.articulations);
    if (!imported) {
        m_shareStatus->setText(imported.message());
        return;
    }
    Q_EMIT languageEdited();
    refresh();
    m_shareStatus->setText(tr("Imported %1 glyph(s).").arg(QString::number(document.writingSystem.glyphs.size())));
}

void WritingSystemEditor::loadReferenceImage()
{
    const QString chosen = QFileDialog::getOpenFileName(
        this, tr("Choose a drawing to trace"), QString(), tr("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"));
    if (chosen.isEmpty())
        return;
    QImageReader reader(QFileInfo(chosen).absoluteFilePath());
    // The bytes decide the format, not the file's suffix, so a PNG saved under a .jpg name still
    // loads.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    // Returning here keeps a reference image loaded earlier, since the canvas is given a new one
    // only after a successful read.
    if (image.isNull()) {
        m_traceStatus->setText(tr("That file could not be read as an image."));
        return;
    }
    m_canvas->setReferenceImage(image);
    m_traceStatus->setText(tr("Loaded %1 by %2.").arg(QString::number(image.width()), QString::number(image.height())));
}

// The controls are read at the click, so moving the threshold or tolerance has no effect until the
// trace is run again.
void WritingSystemEditor::traceReference()
{
    const QImage &reference = m_canvas->referenceImage();
    if (reference.isNull()) {
        m_traceStatus->setText(tr("Load a reference image first."));
        return;
    }
    app::writingsystem::TraceOptions options;
    options.threshold = m_inkThreshold->value();
    options.darkInk = m_darkOnLight->isChecked();
    options.simplifyTolerance = m_simplify->value();
    options.minPoints = 3;
    options.fitToBox = true;
    std::vector<core::conlang::Stroke> strokes = app::writingsystem::traceImage(greyImageOf(reference), options);
    // An empty result stops here, so a failed trace does not wipe what is on the canvas.
    if (strokes.empty()) {
        m_traceStatus->setText(tr("Nothing was traced. Try moving the ink threshold, or check whether the drawing is "
                                  "light on dark."));
        return;
    }
    // Taken before the move below, after which the vector's size can no longer be relied on.
    const QString count = QString::number(strokes.size());
    m_canvas->setStrokes(std::move(strokes));
    m_traceStatus->setText(tr("Traced %1 stroke(s). Adjust them like any others.").arg(count));
}

// Shows either a picture or a sentence saying what is missing. The label holds one or the other,
// so setting one replaces what was there.
void WritingSystemEditor::updatePreview()
{
    const WritingSystem ws = currentWritingSystem();
    const QString text = m_passage->text();
    if (ws.contentGlyphCount() == 0 || text.isEmpty()) {
        m_passageView->setPixmap(QPixmap());
        m_passageView->setText(tr("Draw a glyph and type a passage to read it back in the script."));
        return;
    }
    const QString svg = app::writingsystem::renderTextSvg(ws, text, textLayout());
    if (svg.isEmpty()) {
        m_passageView->setPixmap(QPixmap());
        m_passageView->setText(tr("Nothing to show yet."));
        return;
    }
    QSvgRenderer renderer(svg.toUtf8());
    double width = renderer.defaultSize().width();
    double height = renderer.defaultSize().height();
    // A size with a zero side would make the divisions below fail, so the whole box stands in for
    // it. The scale is then 1 and the picture 520 by 140.
    if (renderer.defaultSize().isEmpty()) {
        width = passageWidth;
        height = passageHeight;
    }
    // The smallest factor wins, which keeps the proportions and stays inside the box. A passage of
    // 5 by 1 units gets min(48, 104, 140) = 48 and becomes 240 by 48 pixels; one of 20 by 2 gets
    // min(48, 26, 70) = 26 and becomes 520 by 52.
    const double scale = std::min(
        { renderer.defaultSize().isEmpty() ? 1.0 : passageCell, passageWidth / width, passageHeight / height });
    // A very long line can round down to no height: 1000 by 1 units scales by 0.52 to 520 by 0. At
    // least one pixel a side keeps the pixmap paintable.
    QPixmap picture(std::max(1, static_cast<int>(width * scale)), std::max(1, static_cast<int>(height * scale)));
    // A new pixmap's content is undefined until it is filled, and the SVG need not cover all of
    // it.
    picture.fill(Qt::white);
    {
        // The painter lives in its own block so that painting has ended before the label is given
        // the pixmap.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(picture.size())));
    }
    m_passageView->setPixmap(picture);
}

} // namespace iw::desktop::writingsystem
