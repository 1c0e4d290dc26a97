/*
 * Checks how scripts and images get in and out of the writing-system editor: JSON export and
 * import, SVG export, tracing a reference image, the passage preview and the drawing self-test.
 * Most tests put a known script into the language, reload the panel, prepare the answer to the
 * coming dialog and click a button. They then compare the status label, the stored script and the
 * number of undo steps. The last test uses a different fixture and checks the same panel as a tab
 * of the language editor.
 */
#include "desktop/writingsystem/writingsystemeditor.h"

#include "conlang/languagefixture.h"
#include "writingsystem/writingsystemeditorfixture.h"

#include "app/writingsystem/writingsystemdocument.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QCheckBox>

namespace {

using iw::core::conlang::Articulation;
using iw::core::conlang::Glyph;
using iw::core::conlang::Stroke;
using iw::core::conlang::WritingSystem;
using iw::desktop::writingsystem::WritingSystemEditor;
using iw::test::WritingSystemEditorTest;

// Builds the same script for the same count, so a second call serves as the expected value in
// comparisons. The first point's x cycles through 0.0 to 0.8: glyph 8 starts at 0.8 and glyph 9 is
// back at 0.0, which keeps x inside the box for a count such as 12.
WritingSystem scriptWithGlyphs(int count)
{
    WritingSystem ws;
    ws.name = QStringLiteral("Tide hand");
    ws.metrics.boxAspect = 0.75;
    ws.pen.nibWidth = 0.08;
    for (int i = 0; i < count; ++i) {
        Glyph glyph;
        glyph.name = QStringLiteral("g%1").arg(i);
        glyph.unit = QStringLiteral("u%1").arg(i);
        Stroke stroke;
        stroke.points = { { 0.1 * (i % 9), 0.5, 0.7, true }, { 0.9, 0.25, 1.0, false } };
        glyph.strokes = { stroke };
        ws.glyphs.push_back(glyph);
    }
    return ws;
}

class WritingSystemShareTest : public WritingSystemEditorTest
{
public:
    // Opening with WriteOnly truncates, so a loop can reuse one name for file after file. The
    // checks are EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
    // value. The file is closed, and so flushed, by the time the caller has the path.
    QString write(const QString &name, const QByteArray &bytes) const
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }

    // The button named here only locates the tab; it need not be the one that was clicked. Import
    // results are read through this label too.
    QString shareStatus() const { return statusBelow(QStringLiteral("Export the preview passage (SVG)...")); }
    QString traceStatus() const { return statusBelow(QStringLiteral("Trace into strokes")); }

    // The status label is the label that follows the tab's last button.
    QString statusBelow(const QString &buttonText) const
    {
        // Only direct children count, so a label nested in an inner widget is not taken for the
        // status. They come in child order, which makes back() the last one added to the page.
        QWidget *page = button(buttonText)->parentWidget();
        const auto labels = page->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        return labels.isEmpty() ? QString() : labels.back()->text();
    }

    void importFile(const QString &path)
    {
        // The answer has to be in place before the click, because the file dialog opens and closes
        // while click() is still running.
        iw::test::chooseInFileDialog(path);
        button(QStringLiteral("Import a script (JSON)..."))->click();
    }

    QTemporaryDir folder;
};

// Follows a script through a file from one language to the other and compares both ends by value,
// articulations included.
TEST_F(WritingSystemShareTest, ExportThenImportIntoAnotherLanguageRoundTrips)
{
    language().setWritingSystem(scriptWithGlyphs(3));
    Articulation articulation;
    // Refers to a glyph of the script by name, so it is only meaningful if it travels with the
    // script.
    articulation.glyphName = QStringLiteral("g1");
    language().setArticulations({ articulation });
    panel.reload();

    const QString path = folder.filePath(QStringLiteral("tide")); // no extension is added
    iw::test::chooseInFileDialog(path);
    button(QStringLiteral("Export the script (JSON)..."))->click();
    EXPECT_EQ(shareStatus(), QStringLiteral("Wrote tide."));
    ASSERT_TRUE(QFile::exists(path));

    // Into the empty language: no question, one undo step.
    panel.showLanguage(otherId);
    // Created after the switch of language, so it counts only what the import emits.
    QSignalSpy changed(&panel, &WritingSystemEditor::languageEdited);
    importFile(path);
    EXPECT_EQ(shareStatus(), QStringLiteral("Imported 3 glyph(s)."));
    EXPECT_EQ(language(otherId).writingSystem(), language().writingSystem());
    EXPECT_EQ(language(otherId).articulations(), language().articulations());
    // The total is one because neither the direct setters above nor the export added a step.
    EXPECT_EQ(undo().undoCount(), 1);
    EXPECT_EQ(changed.count(), 1);
    // The empty language has no sounds to offer, so the three entries match the imported glyphs'
    // units u0, u1 and u2.
    EXPECT_EQ(labelled<QComboBox>(QStringLiteral("Unit being drawn"))->count(), 3);

    // Undo takes back the script and its articulations together.
    undo().undo();
    EXPECT_TRUE(language(otherId).writingSystem().isDefault());
    EXPECT_TRUE(language(otherId).articulations().empty());
}

// Twelve glyphs are held against two in the file, so the count in the question and the script left
// behind both tell which side won. Answering No must leave script and history untouched; Yes must
// replace the script in one step.
TEST_F(WritingSystemShareTest, ImportOverADrawnScriptAsksFirst)
{
    language().setWritingSystem(scriptWithGlyphs(12));
    panel.reload();
    const QString path = write(QStringLiteral("other.json"),
        iw::app::writingsystem::writeWritingSystemDocument(scriptWithGlyphs(2), {}).toUtf8());

    iw::test::Told told;
    iw::test::answerMessageBox(QMessageBox::No, &told);
    importFile(path);
    EXPECT_TRUE(told.shown);
    EXPECT_EQ(told.title, QStringLiteral("Import a script"));
    EXPECT_EQ(told.text,
        QStringLiteral("This replaces Chart-cant's writing system, including its 12 glyph(s). It is one undo step."));
    EXPECT_EQ(stored(), scriptWithGlyphs(12));
    EXPECT_EQ(undo().undoCount(), 0);

    iw::test::answerMessageBox(QMessageBox::Yes);
    importFile(path);
    EXPECT_EQ(stored(), scriptWithGlyphs(2));
    EXPECT_EQ(undo().undoCount(), 1);
}

// Whatever the file holds, a refused import says why and changes nothing.
TEST_F(WritingSystemShareTest, RefusedImportsChangeNothing)
{
    // Gives every case something to lose. Setting it directly adds no undo step and does not mark
    // the workspace modified, so the checks in the loop can expect zero and false.
    language().setWritingSystem(scriptWithGlyphs(2));
    panel.reload();
    const QString notScript = QStringLiteral("That file is not a script: ");
    // The brackets balance, so the text is well formed and only its depth of 20000 levels is
    // extreme.
    QByteArray nested(20000, '[');
    nested.append(QByteArray(20000, ']'));
    // The name alone fills 32 * 1024 * 1024 = 33554432 bytes, and the wrapping pushes the file
    // just past 32 MB. It is otherwise valid JSON with a writingSystem object, so size is the one
    // reason left to refuse it.
    QByteArray oversized("{\"writingSystem\": {\"name\": \"");
    oversized.append(QByteArray(32 * 1024 * 1024, 'x'));
    oversized.append("\"}}");
    QByteArray binary;
    // As 37 is odd, the products run through all 256 byte values before repeating: 0, 37, 74, 111,
    // 148, 185, 222, 3 and so on. The 4096 bytes therefore hold each value 16 times, zero
    // included.
    for (int i = 0; i < 4096; ++i)
        binary.append(static_cast<char>((i * 37) & 0xff));
    struct Case
    {
        const char *name;
        QByteArray bytes;
        // Left empty where the wording of the reason is not pinned down. The loop then asks only
        // for the common prefix with something after it.
        QString status;
    };
    const Case cases[] = {
        { "not JSON", "glyphs: a, b", {} },
        { "a JSON array", "[1, 2, 3]", notScript + QStringLiteral("The file is not a script document.") },
        { "no writing system", "{\"version\": 1}",
            QStringLiteral("That file is not a script: The file has no \"writingSystem\".") },
        { "a writing system that is no object", "{\"writingSystem\": 4}",
            QStringLiteral("That file is not a script: The file's \"writingSystem\" is not a script.") },
        { "nested past any reason", nested, {} },
        { "a number beyond range", "{\"writingSystem\": {\"metrics\": {\"boxAspect\": 1e999}}}", {} },
        { "binary bytes", binary, {} },
        { "an SVG picture", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>", {} },
        { "larger than a script can be", oversized,
            QStringLiteral("That file is not a script: It is larger than 32 MB.") },
    };
    // No message box answer is prepared, although the language has glyphs: each file is expected
    // to be refused before the question about replacing them. The script is not reset between
    // cases, so damage done by one would also show in those after it.
    for (const Case &c : cases) {
        const QString path = write(QStringLiteral("case.json"), c.bytes);
        importFile(path);
        if (c.status.isEmpty()) {
            // The JSON parser's own reason follows.
            EXPECT_TRUE(shareStatus().startsWith(notScript)) << c.name;
            EXPECT_GT(shareStatus().size(), notScript.size()) << c.name;
        } else {
            EXPECT_EQ(shareStatus(), c.status) << c.name;
        }
        EXPECT_EQ(stored(), scriptWithGlyphs(2)) << c.name;
        EXPECT_EQ(undo().undoCount(), 0) << c.name;
        EXPECT_FALSE(workspace->isModified()) << c.name;
    }
}

// The refusals are expected before any file dialog opens, which is why no answer is prepared for
// them. Only the one export that should succeed gets a path.
TEST_F(WritingSystemShareTest, ExportsRefuseWhatHasNothingToShow)
{
    button(QStringLiteral("Export this glyph (SVG)..."))->click();
    EXPECT_EQ(shareStatus(), QStringLiteral("This glyph has not been drawn yet."));

    // A glyph drawn only as an outline counts as drawn.
    Glyph outline;
    outline.name = QStringLiteral("p");
    outline.unit = QStringLiteral("p");
    // strokes stays empty, so the path is all this glyph has to show.
    outline.svgPath = QStringLiteral("M 10 10 L 90 90");
    WritingSystem ws;
    ws.glyphs = { outline };
    language().setWritingSystem(ws);
    panel.reload();
    const QString path = folder.filePath(QStringLiteral("p.svg"));
    iw::test::chooseInFileDialog(path);
    button(QStringLiteral("Export this glyph (SVG)..."))->click();
    EXPECT_EQ(shareStatus(), QStringLiteral("Wrote p.svg."));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("<svg"));

    // Without a workspace there is no language to work on, and export and import must both stop at
    // the same message.
    panel.setWorkspace(nullptr);
    button(QStringLiteral("Export the script (JSON)..."))->click();
    EXPECT_EQ(shareStatus(), QStringLiteral("Choose a language first."));
    button(QStringLiteral("Import a script (JSON)..."))->click();
    EXPECT_EQ(shareStatus(), QStringLiteral("Choose a language first."));
}

// Every point on the line's centre has x + y = 80 pixels, which is 1.0 as a fraction of the side:
// (10, 70) gives 0.125 + 0.875. The tracing test relies on that sum to recognise the diagonal.
QImage inkedDiagonal()
{
    QImage image(80, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 6));
    painter.drawLine(10, 70, 70, 10);
    return image;
}

TEST_F(WritingSystemShareTest, TracingReplacesTheGlyphsStrokesInOneStep)
{
    button(QStringLiteral("Trace into strokes"))->click();
    EXPECT_EQ(traceStatus(), QStringLiteral("Load a reference image first."));

    // Along this stroke x + y runs from 0.2 to 0.4, far outside the 0.8 to 1.2 accepted below, so
    // it would fail the check if tracing kept it.
    drawLine(0.1, 0.1, 0.2, 0.2);
    // Taken after the hand-drawn stroke, so the later steps + 1 covers loading the image and
    // tracing together: loading must add no step.
    const int steps = undo().undoCount();
    const QString dark = folder.filePath(QStringLiteral("dark.png"));
    ASSERT_TRUE(inkedDiagonal().save(dark));
    iw::test::chooseInFileDialog(dark);
    button(QStringLiteral("Load a reference image..."))->click();
    EXPECT_EQ(traceStatus(), QStringLiteral("Loaded 80 by 80."));

    button(QStringLiteral("Trace into strokes"))->click();
    const Glyph *glyph = stored().glyphForUnit(QStringLiteral("p"));
    ASSERT_TRUE(glyph);
    ASSERT_FALSE(glyph->strokes.empty());
    EXPECT_EQ(
        traceStatus(), QStringLiteral("Traced %1 stroke(s). Adjust them like any others.").arg(glyph->strokes.size()));
    EXPECT_EQ(undo().undoCount(), steps + 1);
    // The hand-drawn stroke near the corner is gone: every traced point lies on the diagonal.
    for (const Stroke &stroke : glyph->strokes) {
        for (const auto &point : stroke.points)
            EXPECT_NEAR(point.x + point.y, 1.0, 0.2);
    }

    // Paper with no ink on it: nothing.
    const QString light = folder.filePath(QStringLiteral("blank.png"));
    QImage blank(80, 80, QImage::Format_RGB32);
    blank.fill(Qt::white);
    ASSERT_TRUE(blank.save(light));
    iw::test::chooseInFileDialog(light);
    button(QStringLiteral("Load a reference image..."))->click();
    // A copy, not a reference, so that it still holds the old strokes if the trace were to change
    // the glyph in place.
    const std::vector<Stroke> before = glyph->strokes;
    button(QStringLiteral("Trace into strokes"))->click();
    EXPECT_EQ(traceStatus(),
        QStringLiteral("Nothing was traced. Try moving the ink threshold, or check whether the "
                       "drawing is light on dark."));
    // The glyph is looked up afresh, since a trace that did store something might have replaced
    // the object behind the earlier pointer.
    EXPECT_EQ(stored().glyphForUnit(QStringLiteral("p"))->strokes, before);
}

TEST_F(WritingSystemShareTest, UnreadableImagesKeepTheReference)
{
    const QString dark = folder.filePath(QStringLiteral("dark.png"));
    ASSERT_TRUE(inkedDiagonal().save(dark));
    iw::test::chooseInFileDialog(dark);
    button(QStringLiteral("Load a reference image..."))->click();
    // QImage shares its data implicitly and detaches on change, so this copy keeps the picture as
    // it is now. The comparisons in the loop go by content.
    const QImage reference = canvas().referenceImage();
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // The PNG bytes need their explicit length of 16: they contain zeros, and without it
    // QByteArray would stop after the first eight. They end right after the IHDR tag, before any
    // of the header's data. The SVG is valid but small only on disk: at four bytes a pixel, 200000
    // by 200000 would take 160 GB.
    const Case cases[] = {
        { "text", "not a picture at all" },
        { "a truncated PNG", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) },
        { "an SVG claiming a vast page",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200000\" height=\"200000\"><rect width=\"10\" "
            "height=\"10\"/></svg>" },
    };
    for (const Case &c : cases) {
        const QString path = write(QStringLiteral("case.png"), c.bytes);
        iw::test::chooseInFileDialog(path);
        button(QStringLiteral("Load a reference image..."))->click();
        EXPECT_EQ(traceStatus(), QStringLiteral("That file could not be read as an image.")) << c.name;
        EXPECT_EQ(canvas().referenceImage(), reference) << c.name;
    }
}

// Takes the preview through its three states: the hint while nothing is drawn, a picture at
// readable size, and a picture scaled down to fit.
TEST_F(WritingSystemShareTest, PreviewReadsThePassageBackOnceAGlyphIsDrawn)
{
    // The field is looked up by accessible name first and by placeholder text if that finds
    // nothing.
    auto *passage = labelled<QLineEdit>(QStringLiteral("Type a passage to read it back in the script"));
    if (!passage) {
        for (QLineEdit *edit : panel.findChildren<QLineEdit *>()) {
            if (edit->placeholderText() == QStringLiteral("Type a passage to read it back in the script"))
                passage = edit;
        }
    }
    ASSERT_TRUE(passage);
    auto *view = labelled<QLabel>(QStringLiteral("The passage in the script"));
    passage->setText(QStringLiteral("pa pa"));
    EXPECT_EQ(view->text(), QStringLiteral("Draw a glyph and type a passage to read it back in the script."));
    EXPECT_TRUE(view->pixmap().isNull());

    // The passage is not typed again, so the preview has to refresh itself when the glyph is
    // stored.
    drawLine(0.2, 0.8, 0.8, 0.2);
    EXPECT_FALSE(view->pixmap().isNull());
    // Big enough to read: a cell of the passage is tens of pixels, not one.
    EXPECT_GE(view->pixmap().height(), 24);
    EXPECT_LE(view->pixmap().height(), 140);

    // A long passage is shrunk to the width of the box, its aspect kept.
    passage->setText(QString(QStringLiteral("pa ")).repeated(60));
    // The 180 characters are far too wide at normal size, so the picture ends exactly at the limit
    // of 520. As height shrinks in proportion, it drops below the 24 pixels that the short passage
    // had to reach.
    EXPECT_EQ(view->pixmap().width(), 520);
    EXPECT_LT(view->pixmap().height(), 24);
}

TEST_F(WritingSystemShareTest, SelfTestPassesOnTheSampleAndFailsWithoutALanguage)
{
    EXPECT_TRUE(panel.selfTestDrawing());
    // The self-test works on the real script and leaves its changes there: a snap angle and a part
    // named selftest-part.
    EXPECT_DOUBLE_EQ(stored().metrics.snapAngle, 45.0);
    EXPECT_TRUE(stored().findPrimitive(QStringLiteral("selftest-part")));
    // It leaves the panel drawing parts; a second run still starts from a letter.
    EXPECT_TRUE(panel.selfTestDrawing());

    // An editor never given a workspace must report failure rather than reach for a language.
    WritingSystemEditor bare;
    EXPECT_FALSE(bare.selfTestDrawing());
}

// Undo on a glyph that had strokes before keeps those: the check that the
// drawing was undone must not take them for success.
TEST_F(WritingSystemShareTest, SelfTestFailsWhenItsFirstUnitWasAlreadyDrawn)
{
    WritingSystem ws;
    Glyph drawn;
    drawn.name = QStringLiteral("p");
    drawn.unit = QStringLiteral("p");
    Stroke stroke;
    stroke.points = { { 0.2, 0.2, 1.0, false }, { 0.8, 0.2, 1.0, false } };
    drawn.strokes = { stroke };
    ws.glyphs = { drawn };
    language().setWritingSystem(ws);
    panel.reload();
    EXPECT_FALSE(panel.selfTestDrawing());
    // The failed run must also leave the script exactly as it found it.
    EXPECT_EQ(stored(), ws);
}

// The language editor hosts the panel as its "Script" tab, on its own language.
TEST(WritingSystemPage, DrawingInTheLanguageEditorSurvivesItsNextCommit)
{
    iw::test::LanguageFixture fixture;
    QTabWidget *tabs = fixture.editor().tabs();
    // The tab is fetched by position, so its title is checked first. A tab inserted before it
    // would shift the index and stop the test here.
    ASSERT_EQ(tabs->tabText(8), QStringLiteral("Script"));
    auto *systemEditor = qobject_cast<WritingSystemEditor *>(tabs->widget(8));
    ASSERT_NE(systemEditor, nullptr);
    ASSERT_EQ(systemEditor, fixture.editor().page(QStringLiteral("writingSystem")));
    EXPECT_EQ(systemEditor->shownLanguageId(), fixture.languageId);

    // Listens to the host editor, not the panel, so it shows that a stroke added on the canvas is
    // reported one level up.
    QSignalSpy changed(&fixture.editor(), &iw::desktop::conlang::LanguageEditor::languageChanged);
    Stroke stroke;
    stroke.points = { { 0.2, 0.2, 1.0, false }, { 0.8, 0.8, 1.0, false } };
    systemEditor->canvas()->addStrokes({ stroke });
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(fixture.language().writingSystem().glyphs.size(), 1U);

    // The editor reloaded: its next commit keeps the drawn glyph.
    auto *name = fixture.child<QLineEdit>(QStringLiteral("name"));
    name->setText(QStringLiteral("Chart-cant Reformed"));
    // setText() does not emit editingFinished, so the signal that makes the editor commit is sent
    // by hand.
    Q_EMIT name->editingFinished();
    EXPECT_EQ(fixture.language().name(), QStringLiteral("Chart-cant Reformed"));
    ASSERT_EQ(fixture.language().writingSystem().glyphs.size(), 1U);
    EXPECT_EQ(fixture.language().writingSystem().glyphs.front().strokes.size(), 1U);
    EXPECT_EQ(systemEditor->shownLanguageId(), fixture.languageId);

    // The selection survives the reload each stored edit brings.
    systemEditor->canvas()->setActiveStroke(0);
    systemEditor->toolPalette()->setTool(iw::app::writingsystem::CanvasTool::marqueeSelect);
    // The size and fit must be settled before the corners are computed, because mapFromGlyph
    // depends on both.
    systemEditor->canvas()->resize(400, 400);
    systemEditor->canvas()->fitToView();
    const QPoint corner = systemEditor->canvas()->mapFromGlyph(0.0, 0.0).toPoint();
    const QPoint opposite = systemEditor->canvas()->mapFromGlyph(1.0, 1.0).toPoint();
    QTest::mousePress(systemEditor->canvas(), Qt::LeftButton, Qt::NoModifier, corner);
    QMouseEvent move(QEvent::MouseMove, QPointF(opposite), systemEditor->canvas()->mapToGlobal(QPointF(opposite)),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(systemEditor->canvas(), &move);
    QTest::mouseRelease(systemEditor->canvas(), Qt::LeftButton, Qt::NoModifier, opposite);
    // The rectangle spans the whole glyph box and so takes in both points of the stroke, (0.2,
    // 0.2) and (0.8, 0.8).
    ASSERT_EQ(systemEditor->canvas()->selection().size(), 2U);
    systemEditor->canvas()->nudgeSelection(0.05, 0.0);
    // The second nudge moves the points only if the selection outlived the reload after the first:
    // x goes 0.2, 0.25, 0.3. A lost selection would leave it at 0.25, far beyond the tolerance.
    systemEditor->canvas()->nudgeSelection(0.05, 0.0);
    EXPECT_NEAR(fixture.language().writingSystem().glyphs.front().strokes.front().points.front().x, 0.3, 1e-9);
}

} // namespace
