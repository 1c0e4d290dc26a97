/*
 * Works the whole editor through its fields, buttons and canvas, then compares what is shown with
 * what the language stores and how many undo steps were made. The fixture supplies the panel, the
 * workspace, two languages and the helpers that find controls and draw lines. Tests that need a
 * particular script write it straight into the language, which adds no undo step, and then call
 * reload so that the controls pick it up. One test stands apart from the fixture and checks the
 * conversion from palette records to canvas records.
 */
#include "desktop/writingsystem/writingsystemeditor.h"

#include "writingsystem/writingsystemeditorfixture.h"

#include "app/writingsystem/glyphpath.h"
#include "desktop/writingsystem/articulationpane.h"
#include "desktop/writingsystem/strokelistpanel.h"

#include <QtTest/QSignalSpy>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableWidget>

namespace {

using iw::core::conlang::Glyph;
using iw::core::conlang::GlyphPrimitive;
using iw::core::conlang::Stroke;
using iw::core::conlang::WritingSystem;
using iw::desktop::writingsystem::WritingSystemEditor;
using iw::test::WritingSystemEditorTest;

// The line runs from (0.2, 0.8) to (0.8, 0.2). A flip across the vertical axis gives different
// points, so a transform that was skipped cannot go unnoticed.
Stroke diagonal()
{
    Stroke stroke;
    stroke.points = { { 0.2, 0.8, 1.0, false }, { 0.8, 0.2, 1.0, false } };
    stroke.smoothing = iw::core::conlang::StrokeSmoothing::none;
    return stroke;
}

// Name and unit are set apart from each other so that tests can tell which of the two a control
// shows; the grapheme keeps its default.
Glyph drawnGlyph(const QString &name, const QString &unit)
{
    Glyph glyph;
    glyph.name = name;
    glyph.unit = unit;
    glyph.strokes = { diagonal() };
    return glyph;
}

QStringList itemTexts(const QComboBox &combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts.append(combo.itemText(i));
    return texts;
}

TEST(WritingSystemEditorRecords, PaletteRecordsBecomeTheCanvasOnes)
{
    // The values differ from the palette's own starting ones, so a field left at those defaults
    // would show. The 1 in constrain becomes true, while fromCentre has no counterpart here and
    // stays false.
    iw::desktop::writingsystem::ShapeOptions shape { 7, 0.3, 0.2, 12, 1 };
    const iw::desktop::writingsystem::ToolOptions tool = iw::desktop::writingsystem::canvasToolOptions(shape);
    EXPECT_EQ(tool.sides, 7);
    EXPECT_DOUBLE_EQ(tool.starInner, 0.3);
    EXPECT_DOUBLE_EQ(tool.cornerRadius, 0.2);
    EXPECT_EQ(tool.smoothness, 12);
    EXPECT_TRUE(tool.constrain);
    EXPECT_FALSE(tool.fromCentre);

    // Each flag lands on its own member, not its neighbour's.
    struct Case
    {
        const char *name;
        iw::desktop::writingsystem::SnapSettings settings;
        iw::desktop::writingsystem::SnapOptions expected;
    };
    // One flag is on per row, so crossing two members fails twice: grid landing on guides leaves
    // grid false and guides true.
    const Case cases[] = {
        { "guides only", { 0.05, true, false, false, false }, { 0.05, true, false, false, false } },
        { "grid only", { 0.02, false, true, false, false }, { 0.02, false, true, false, false } },
        { "points only", { 0.02, false, false, true, false }, { 0.02, false, false, true, false } },
        { "angle only", { 0.01, false, false, false, true }, { 0.01, false, false, false, true } },
    };
    for (const Case &c : cases) {
        const iw::desktop::writingsystem::SnapOptions got = iw::desktop::writingsystem::canvasSnapOptions(c.settings);
        EXPECT_EQ(got.radius, c.expected.radius) << c.name;
        EXPECT_EQ(got.guides, c.expected.guides) << c.name;
        EXPECT_EQ(got.grid, c.expected.grid) << c.name;
        EXPECT_EQ(got.points, c.expected.points) << c.name;
        EXPECT_EQ(got.angle, c.expected.angle) << c.name;
    }
}

TEST_F(WritingSystemEditorTest, ShowsTheLanguagesInventoryAndTabs)
{
    EXPECT_EQ(panel.shownLanguageId(), languageId);
    const auto *inventory = labelled<QListWidget>(QStringLiteral("Inventory"));
    ASSERT_EQ(inventory->count(), 16);
    // The row text is the glyph name, then what it writes, then the mark for a unit without a
    // drawing.
    EXPECT_EQ(inventory->item(0)->text(), QStringLiteral("p - p (not drawn)"));
    EXPECT_EQ(labelled<QComboBox>(QStringLiteral("Unit being drawn"))->count(), 16);
    EXPECT_TRUE(panel.findChild<QLabel *>()); // the header is built
    // The count label is looked for by its text among the panel's labels, so its wording is pinned
    // as well.
    bool countShown = false;
    for (const QLabel *label : panel.findChildren<QLabel *>())
        countShown = countShown || label->text() == QStringLiteral("0 of 16 drawn");
    EXPECT_TRUE(countShown);
    QStringList titles;
    for (int i = 0; i < panel.tabs()->count(); ++i)
        titles.append(panel.tabs()->tabText(i));
    EXPECT_EQ(titles,
        (QStringList { QStringLiteral("Strokes"), QStringLiteral("Glyph"), QStringLiteral("Generator"),
            QStringLiteral("Trace"), QStringLiteral("Script"), QStringLiteral("Preview"), QStringLiteral("Transform"),
            QStringLiteral("Share") }));
    // The languages by name, the empty one first.
    EXPECT_EQ(itemTexts(*labelled<QComboBox>(QStringLiteral("Language"))),
        (QStringList { QStringLiteral("Aaru"), QStringLiteral("Chart-cant") }));

    // Narrowing the inventory narrows the unit combo too.
    labelled<QLineEdit>(QStringLiteral("Filter the inventory"))->setText(QStringLiteral("th"));
    // One of the 16 units matches "th", and the combo must follow the list down to that same
    // number.
    EXPECT_EQ(inventory->count(), 1);
    EXPECT_EQ(labelled<QComboBox>(QStringLiteral("Unit being drawn"))->count(), 1);

    panel.setLanguagePickerVisible(false);
    EXPECT_FALSE(labelled<QComboBox>(QStringLiteral("Language"))->isVisible());
}

TEST_F(WritingSystemEditorTest, KeepsTheChosenLanguageAcrossARefill)
{
    // A language with an empty name must still get a readable entry. Adding it also changes the
    // combo's contents, so the reload has to find the shown language again by its id and not by
    // its row.
    auto unnamed = std::make_unique<iw::core::conlang::Language>(
        iw::core::foundation::ContentId(QUuid::createUuid()), QString());
    workspace->project().addObject(std::move(unnamed));
    panel.reload();
    EXPECT_EQ(panel.shownLanguageId(), languageId);
    EXPECT_TRUE(itemTexts(*labelled<QComboBox>(QStringLiteral("Language"))).contains(QStringLiteral("(unnamed)")));

    // A language removed behind the panel's back is no language until the
    // next refill, which shows the first by name.
    const auto removed = workspace->project().takeObject(languageId);
    // No reload has run yet, so the panel itself must notice that the id no longer leads to a
    // language. The line drawn next therefore makes no undo step.
    EXPECT_TRUE(panel.shownLanguageId().isNull());
    drawLine(0.2, 0.8, 0.8, 0.2);
    EXPECT_EQ(undo().undoCount(), 0);
    panel.reload();
    // The languages left are the unnamed one and "Aaru", and the unnamed one comes first.
    EXPECT_EQ(labelled<QComboBox>(QStringLiteral("Language"))->currentText(), QStringLiteral("(unnamed)"));
}

TEST_F(WritingSystemEditorTest, WithoutAWorkspaceEditsStayOnTheCanvas)
{
    // A null workspace is valid input: it empties the inventory and clears the shown language, but
    // the canvas can still be drawn on.
    panel.setWorkspace(nullptr);
    EXPECT_TRUE(panel.shownLanguageId().isNull());
    EXPECT_EQ(labelled<QListWidget>(QStringLiteral("Inventory"))->count(), 0);
    QSignalSpy changed(&panel, &WritingSystemEditor::languageEdited);
    drawLine(0.2, 0.8, 0.8, 0.2);
    EXPECT_EQ(canvas().glyph().strokes.size(), 1U);
    // With no language to write to, the stroke stays on the canvas and nobody is told of an edit.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(undo().undoCount(), 0);
}

// A unit with no glyph shows a fresh one that is stored only with its first
// stroke, as one undo step; undo takes it away again.
TEST_F(WritingSystemEditorTest, DrawingTheFirstStrokeStoresTheGlyphAsOneStep)
{
    auto *units = labelled<QComboBox>(QStringLiteral("Unit being drawn"));
    // The units follow the inventory order, where index 2 is "k". Choosing it shows a glyph under
    // that name without storing one, hence the undo count of 0 below.
    units->setCurrentIndex(2);
    EXPECT_EQ(canvas().glyph().name, QStringLiteral("k"));
    EXPECT_EQ(undo().undoCount(), 0);

    QSignalSpy changed(&panel, &WritingSystemEditor::languageEdited);
    drawLine(0.2, 0.8, 0.8, 0.2);
    ASSERT_EQ(undo().undoCount(), 1);
    EXPECT_EQ(undo().undoText(), QStringLiteral("Add Glyph “k” to “Chart-cant”"));
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(stored().glyphs.size(), 1U);
    const Glyph &glyph = stored().glyphs.front();
    EXPECT_EQ(glyph.name, QStringLiteral("k"));
    EXPECT_EQ(glyph.unit, QStringLiteral("k"));
    EXPECT_EQ(glyph.grapheme, QStringLiteral("k"));
    // The stored strokes must equal the ones on the canvas, so the glyph saved is the one the user
    // sees.
    EXPECT_EQ(glyph.strokes, canvas().glyph().strokes);
    bool counted = false;
    for (const QLabel *label : panel.findChildren<QLabel *>())
        counted = counted || label->text() == QStringLiteral("1 of 16 drawn");
    EXPECT_TRUE(counted);
    // The list keeps its mark until the next refresh.
    EXPECT_EQ(labelled<QListWidget>(QStringLiteral("Inventory"))->item(2)->text(), QStringLiteral("k - k (not drawn)"));
    // The stroke list, unlike the inventory mark, follows the drawing at once.
    EXPECT_EQ(panel.strokeList()->strokes().size(), 1U);

    undo().undo();
    // The step covers the new glyph as well as its stroke, so undo leaves no empty glyph behind.
    EXPECT_TRUE(stored().glyphs.empty());
}

TEST_F(WritingSystemEditorTest, GlyphTabRenamesAndEditsInOneStepEach)
{
    WritingSystem seeded = stored();
    seeded.glyphs = { drawnGlyph(QStringLiteral("pe"), QStringLiteral("p")),
        drawnGlyph(QStringLiteral("te"), QStringLiteral("t")) };
    // Writing to the language directly bypasses the undo history, so the counts below start from
    // 0.
    language().setWritingSystem(seeded);
    panel.reload();
    panel.showLanguage(languageId);
    EXPECT_EQ(canvas().glyph().name, QStringLiteral("pe"));

    auto *name = field<QLineEdit>(QStringLiteral("Name:"));
    ASSERT_TRUE(name);
    // A name of nothing but spaces is refused: no step is made and the stored name stays "pe".
    name->setText(QStringLiteral("   "));
    Q_EMIT name->editingFinished();
    EXPECT_EQ(undo().undoCount(), 0);
    EXPECT_EQ(stored().glyphs.front().name, QStringLiteral("pe"));

    name->setText(QStringLiteral("pa"));
    Q_EMIT name->editingFinished();
    ASSERT_EQ(undo().undoCount(), 1);
    // Still two glyphs: the rename changes the existing entry in place and keeps its stroke,
    // rather than adding a second glyph under the new name.
    ASSERT_EQ(stored().glyphs.size(), 2U);
    EXPECT_EQ(stored().glyphs.front().name, QStringLiteral("pa"));
    EXPECT_EQ(stored().glyphs.front().strokes.size(), 1U);

    // A spin box reports its value as soon as it is set, so no editingFinished is needed here. The
    // notes below are stored on a plain text change too.
    field<QDoubleSpinBox>(QStringLiteral("Advance:"))->setValue(1.5);
    EXPECT_EQ(undo().undoCount(), 2);
    EXPECT_DOUBLE_EQ(stored().glyphs.front().advance, 1.5);
    field<QPlainTextEdit>(QStringLiteral("Notes:"))->setPlainText(QStringLiteral("From a reed."));
    EXPECT_EQ(stored().glyphs.front().notes, QStringLiteral("From a reed."));

    // An empty Writes field still lists the glyph, under its name.
    auto *writes = field<QLineEdit>(QStringLiteral("Writes:"));
    writes->setText(QString());
    Q_EMIT writes->editingFinished();
    panel.reload();
    EXPECT_TRUE(itemTexts(*labelled<QComboBox>(QStringLiteral("Unit being drawn"))).contains(QStringLiteral("pa")));
}

TEST_F(WritingSystemEditorTest, ScriptNameAndCopyPasteAndNextUndrawn)
{
    auto *scriptName = labelled<QLineEdit>(QStringLiteral("Script name"));
    scriptName->setText(QStringLiteral("Tide hand"));
    Q_EMIT scriptName->editingFinished();
    // Sent twice with the same text, as a line edit can do on Enter and again when it loses focus.
    // The repeat must not add a second step.
    Q_EMIT scriptName->editingFinished();
    EXPECT_EQ(stored().name, QStringLiteral("Tide hand"));
    EXPECT_EQ(undo().undoCount(), 1);

    // Pasting before anything was copied gives a message and leaves both the script and the
    // history alone.
    button(QStringLiteral("Paste"))->click();
    EXPECT_EQ(canvasStatus(), QStringLiteral("Nothing has been copied yet."));
    EXPECT_EQ(undo().undoCount(), 1);

    drawLine(0.2, 0.8, 0.8, 0.2);
    // A second, different stroke lets the later comparison catch a paste that drops one or changes
    // their order.
    drawLine(0.2, 0.2, 0.8, 0.8);
    button(QStringLiteral("Copy"))->click();
    EXPECT_EQ(canvasStatus(), QStringLiteral("Copied 2 stroke(s)."));
    const std::vector<Stroke> copied = canvas().glyph().strokes;

    // "p" is drawn now: the next undrawn unit after it is "t".
    button(QStringLiteral("Next undrawn"))->click();
    EXPECT_EQ(canvas().glyph().unit, QStringLiteral("t"));
    // Drawing has already added steps, so the paste is measured against this count and not against
    // a fixed number.
    const int before = undo().undoCount();
    button(QStringLiteral("Paste"))->click();
    EXPECT_EQ(undo().undoCount(), before + 1);
    // "t" had no glyph until now; pasting creates and stores one, in a single step.
    ASSERT_TRUE(stored().glyphForUnit(QStringLiteral("t")));
    EXPECT_EQ(stored().glyphForUnit(QStringLiteral("t"))->strokes, copied);
}

TEST_F(WritingSystemEditorTest, NextUndrawnSaysSoWhenEverythingIsDrawn)
{
    panel.showLanguage(otherId);
    WritingSystem free;
    // The one glyph of this free script is already drawn, so there is no undrawn unit to move to
    // and the button answers with a message.
    free.unitKind = iw::core::conlang::UnitKind::free;
    free.glyphs = { drawnGlyph(QStringLiteral("one"), QStringLiteral("o")) };
    language(otherId).setWritingSystem(free);
    panel.reload();
    button(QStringLiteral("Next undrawn"))->click();
    EXPECT_EQ(canvasStatus(), QStringLiteral("Every unit in the inventory has a glyph."));
}

TEST_F(WritingSystemEditorTest, PaletteSettingsReachTheCanvas)
{
    panel.toolPalette()->setTool(iw::app::writingsystem::CanvasTool::ellipse);
    EXPECT_EQ(canvas().tool(), iw::app::writingsystem::CanvasTool::ellipse);
    // The rulers box is the one view aid the canvas starts without.
    const QImage before = canvas().grab().toImage();
    panel.toolPalette()->setShowRulers(true);
    // The two pictures are compared because the ruler setting shows in what the canvas paints.
    EXPECT_NE(canvas().grab().toImage(), before);
}

TEST_F(WritingSystemEditorTest, PartsAreAddedDrawnAndRemoved)
{
    WritingSystem seeded = stored();
    for (const char *name : { "a", "b", "c" }) {
        Glyph glyph = drawnGlyph(QString::fromLatin1(name), QString::fromLatin1(name));
        // The three glyphs refer to "part-3" before it exists. The third Add part below creates
        // that id, which makes them its users for the removal warning.
        glyph.primitiveIds = { QStringLiteral("part-3") };
        seeded.glyphs.push_back(glyph);
    }
    language().setWritingSystem(seeded);
    panel.reload();

    // The editor still shows letters, so the request is refused with a message instead of removing
    // a part the user cannot see.
    button(QStringLiteral("Remove part"))->click();
    EXPECT_EQ(canvasStatus(), QStringLiteral("Switch to Parts to remove one."));

    for (int i = 0; i < 3; ++i)
        button(QStringLiteral("Add part"))->click();
    // Three clicks make three steps. Adding a part also switches the editor to Parts and moves to
    // the newest one.
    EXPECT_EQ(undo().undoCount(), 3);
    ASSERT_EQ(stored().primitives.size(), 3U);
    EXPECT_EQ(stored().primitives.back().id, QStringLiteral("part-3"));
    EXPECT_EQ(stored().primitives.back().name, QStringLiteral("Part 3"));
    auto *units = labelled<QComboBox>(QStringLiteral("Unit being drawn"));
    EXPECT_EQ(labelled<QComboBox>(QStringLiteral("Drawing letters or parts"))->currentIndex(), 1);
    EXPECT_EQ(units->currentText(), QStringLiteral("part-3 - Part 3 (not drawn)"));
    // The canvas shows a part as a glyph whose name is the part's id, not its readable name.
    EXPECT_EQ(canvas().glyph().name, QStringLiteral("part-3"));

    // Drawing on a part stores the part, not a glyph.
    drawLine(0.3, 0.3, 0.7, 0.7);
    EXPECT_EQ(stored().primitives.back().strokes.size(), 1U);
    // The count stays at the three seeded glyphs, proof that the stroke did not create a letter
    // called "part-3".
    EXPECT_EQ(stored().glyphs.size(), 3U);
    // "Writes:" renames the part.
    auto *writes = field<QLineEdit>(QStringLiteral("Writes:"));
    writes->setText(QStringLiteral("Hook"));
    Q_EMIT writes->editingFinished();
    EXPECT_EQ(stored().primitives.back().name, QStringLiteral("Hook"));

    // The whole script is kept for comparison, so answering No must leave everything as it was,
    // not just the list of parts.
    const WritingSystem beforeRemoval = stored();
    const int steps = undo().undoCount();
    iw::test::Told told;
    // The answer is arranged before the click, because the message box comes up while the click is
    // still being handled.
    iw::test::answerMessageBox(QMessageBox::No, &told);
    button(QStringLiteral("Remove part"))->click();
    EXPECT_TRUE(told.shown);
    // The 3 counts the glyphs that name this part, which are "a", "b" and "c" from above.
    EXPECT_EQ(told.text, QStringLiteral("3 letter(s) are assembled from this part and will lose it."));
    EXPECT_EQ(stored(), beforeRemoval);
    EXPECT_EQ(undo().undoCount(), steps);

    iw::test::answerMessageBox(QMessageBox::Yes);
    button(QStringLiteral("Remove part"))->click();
    EXPECT_EQ(undo().undoCount(), steps + 1);
    EXPECT_EQ(stored().primitives.size(), 2U);
    // Removing a part does not touch the glyphs' id lists. Code that reads primitiveIds has to
    // expect an id with no part behind it.
    EXPECT_EQ(stored().glyphs.front().primitiveIds, (std::vector<QString> { QStringLiteral("part-3") }));
}

TEST_F(WritingSystemEditorTest, GuidesAndMetricsAreStoredOneStepEach)
{
    button(QStringLiteral("Add guide"))->click();
    button(QStringLiteral("Add guide"))->click();
    const auto &guides = stored().metrics.guides;
    // The first guide of an empty script becomes a baseline at 0.8; the next is a plain guide in
    // the middle, at 0.5.
    ASSERT_EQ(guides.size(), 2U);
    EXPECT_EQ(guides[0].name, QStringLiteral("baseline"));
    EXPECT_DOUBLE_EQ(guides[0].position, 0.8);
    EXPECT_EQ(guides[1].name, QStringLiteral("guide"));
    EXPECT_DOUBLE_EQ(guides[1].position, 0.5);
    EXPECT_TRUE(guides[1].snap);
    EXPECT_EQ(canvas().writingSystem().metrics.guides.size(), 2U);
    EXPECT_EQ(undo().undoCount(), 2);

    auto *table = labelled<QTableWidget>(QStringLiteral("Guides"));
    ASSERT_EQ(table->rowCount(), 2);
    // In this table column 1 holds the orientation combo, column 2 the position box and column 3
    // the checkable snap item. Moving a column breaks these lookups.
    qobject_cast<QDoubleSpinBox *>(table->cellWidget(1, 2))->setValue(0.25);
    EXPECT_EQ(undo().undoCount(), 3);
    EXPECT_DOUBLE_EQ(stored().metrics.guides[1].position, 0.25);
    qobject_cast<QComboBox *>(table->cellWidget(0, 1))->setCurrentIndex(1);
    EXPECT_EQ(stored().metrics.guides[0].orientation, iw::core::conlang::GuideOrientation::vertical);
    table->item(0, 3)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(stored().metrics.guides[0].snap);

    // Remove guide acts on the current row, so one has to be chosen first. Row 0 is the baseline,
    // which leaves "guide" as the survivor.
    table->setCurrentCell(0, 0);
    button(QStringLiteral("Remove guide"))->click();
    ASSERT_EQ(stored().metrics.guides.size(), 1U);
    EXPECT_EQ(stored().metrics.guides[0].name, QStringLiteral("guide"));

    // A metric stored out of its control's range shows clamped, and the next
    // edit stores the clamped value with it.
    WritingSystem wide = stored();
    wide.metrics.boxAspect = 10.0;
    language().setWritingSystem(wide);
    panel.reload();
    auto *aspect = field<QDoubleSpinBox>(QStringLiteral("Box aspect:"));
    EXPECT_DOUBLE_EQ(aspect->value(), 5.0);
    // Read after the reload, so the check below counts the grid edit by itself.
    const int steps = undo().undoCount();
    // One metric edit writes the other metric controls along with it: the aspect stored as 10.0
    // and shown as 5.0 becomes 5.0 although its box was never touched.
    field<QSpinBox>(QStringLiteral("Grid:"))->setValue(4);
    EXPECT_EQ(undo().undoCount(), steps + 1);
    EXPECT_EQ(stored().metrics.gridDivisions, 4);
    EXPECT_DOUBLE_EQ(stored().metrics.boxAspect, 5.0);
    // The first entry of this combo is the uniform pressure model, which is stored with the pen
    // and not with the metrics.
    field<QComboBox>(QStringLiteral("Width varies:"))->setCurrentIndex(0);
    EXPECT_EQ(stored().pen.pressureModel, iw::core::conlang::PressureModel::uniform);
}

TEST_F(WritingSystemEditorTest, TransformsActOnTheirScope)
{
    QComboBox *scope = nullptr;
    // The scope combo is recognised by its first entry. Its order matters below, where 1 means
    // this glyph and 2 means every glyph.
    for (QComboBox *combo : panel.findChildren<QComboBox *>()) {
        if (combo->itemText(0) == QStringLiteral("The selection"))
            scope = combo;
    }
    ASSERT_TRUE(scope);

    // Every glyph, with parts but no glyphs: refused.
    WritingSystem partsOnly = stored();
    GlyphPrimitive part;
    part.id = QStringLiteral("hook");
    part.strokes = { diagonal() };
    partsOnly.primitives = { part };
    language().setWritingSystem(partsOnly);
    panel.reload();
    // The parts alone do not count as something to transform, so the request is refused and no
    // step is made.
    scope->setCurrentIndex(2);
    button(QStringLiteral("Flip across the vertical axis"))->click();
    EXPECT_EQ(canvasStatus(), QStringLiteral("There are no glyphs to transform yet."));
    EXPECT_EQ(undo().undoCount(), 0);

    WritingSystem both = stored();
    both.glyphs = { drawnGlyph(QStringLiteral("pe"), QStringLiteral("p")),
        drawnGlyph(QStringLiteral("te"), QStringLiteral("t")) };
    language().setWritingSystem(both);
    panel.reload();
    scope->setCurrentIndex(2);
    button(QStringLiteral("Flip across the vertical axis"))->click();
    // Both glyphs and the part change together in one step, so a single undo covers them.
    EXPECT_EQ(undo().undoCount(), 1);
    EXPECT_EQ(canvasStatus(), QStringLiteral("Transformed 2 glyph(s)."));
    // Scaling x by -1 about 0.5 takes 0.2 to 0.5 + 0.3 = 0.8 and leaves y alone, so the diagonal
    // becomes (0.8, 0.8) to (0.2, 0.2).
    const auto flip = iw::app::writingsystem::scaleAbout(-1, 1, 0.5, 0.5);
    EXPECT_EQ(stored().glyphs[1].strokes.front(), iw::app::writingsystem::transformStroke(diagonal(), flip));
    // The part is flipped along with the letters, although the message counts just the 2 glyphs.
    EXPECT_EQ(stored().primitives[0].strokes.front(), iw::app::writingsystem::transformStroke(diagonal(), flip));

    // This glyph: every point, whatever was selected, and the selection ends empty.
    scope->setCurrentIndex(1);
    // Copied before the transforms, because the canvas glyph itself is changed by them.
    const std::vector<Stroke> shown = canvas().glyph().strokes;
    button(QStringLiteral("Scale up"))->click();
    button(QStringLiteral("Scale down"))->click();
    ASSERT_EQ(canvas().glyph().strokes.size(), shown.size());
    for (std::size_t i = 0; i < shown.front().points.size(); ++i) {
        // Scaling up and back down goes through floating point, so the points return to their
        // places within a tolerance and not bit for bit.
        EXPECT_NEAR(canvas().glyph().strokes.front().points[i].x, shown.front().points[i].x, 1e-9);
        EXPECT_NEAR(canvas().glyph().strokes.front().points[i].y, shown.front().points[i].y, 1e-9);
    }
    EXPECT_TRUE(canvas().selection().empty());
    // The flip made one step, and scaling up and down add one each.
    EXPECT_EQ(undo().undoCount(), 3);
    EXPECT_EQ(stored().glyphs.front().strokes, canvas().glyph().strokes);
}

// The generator's inputs are stored at once and outside the undo history;
// the stroke it derives is drawn like any other.
TEST_F(WritingSystemEditorTest, TheGeneratorKeepsItsInputsBesideTheScript)
{
    iw::core::conlang::Articulation seeded;
    // The inputs are tied to a glyph by name, and "p" is the first unit, so the pane shows these
    // channels after the reload.
    seeded.glyphName = QStringLiteral("p");
    // A bar, a stem and a slash: crossings for the route to run through.
    const std::vector<std::vector<iw::core::conlang::StrokePoint>> paths = {
        { { 0.1, 0.5, 1.0, false }, { 0.9, 0.5, 1.0, false } },
        { { 0.5, 0.1, 1.0, false }, { 0.5, 0.9, 1.0, false } },
        { { 0.1, 0.1, 1.0, false }, { 0.9, 0.9, 1.0, false } },
    };
    for (const auto &path : paths) {
        iw::core::conlang::ArticulationChannel channel;
        channel.name = QStringLiteral("channel");
        channel.path = path;
        seeded.channels.push_back(channel);
    }
    language().setArticulations({ seeded });
    panel.reload();
    iw::desktop::writingsystem::ArticulationPane *pane = panel.articulationPane();
    ASSERT_EQ(pane->channelsTable()->rowCount(), 3);
    // Showing a unit, with or without inputs of its own, is no edit.
    labelled<QComboBox>(QStringLiteral("Unit being drawn"))->setCurrentIndex(1);
    // Goes to a unit without inputs and back to "p". The pane is refilled both times, and that
    // refill must not be taken for an edit by the user.
    labelled<QComboBox>(QStringLiteral("Unit being drawn"))->setCurrentIndex(0);
    EXPECT_EQ(language().articulations(), (std::vector<iw::core::conlang::Articulation> { seeded }));
    EXPECT_FALSE(workspace->isModified());

    // Column 3 holds the path as text, with points parted by a space and x from y by a comma. Here
    // the last point is (0.9, 0.6), which is why y is 0.6 below.
    pane->channelsTable()->item(0, 3)->setText(QStringLiteral("0.1,0.4 0.9,0.6"));
    ASSERT_EQ(language().articulations().size(), 1U);
    EXPECT_EQ(language().articulations().front().channels.front().path.back().y, 0.6);
    EXPECT_TRUE(workspace->isModified());
    // A changed path is a step of its own, recorded before any stroke has been derived from it.
    EXPECT_EQ(undo().undoCount(), 1);
    EXPECT_EQ(undo().undoText(), QStringLiteral("Edit Articulation of “p” in “Chart-cant”"));

    // The derived drawing and the inputs it came from are one step.
    ASSERT_TRUE(pane->useButton()->isEnabled());
    pane->useButton()->click();
    // The count goes from 1 to 2 although both a glyph and the inputs are stored, so one undo
    // takes them back together.
    EXPECT_EQ(undo().undoCount(), 2);
    EXPECT_EQ(undo().undoText(), QStringLiteral("Edit Articulation of “p” in “Chart-cant”"));
    ASSERT_TRUE(stored().glyphForUnit(QStringLiteral("p")));
    // The stored drawing is exactly the one derived stroke, with nothing else added to it.
    EXPECT_EQ(stored().glyphForUnit(QStringLiteral("p"))->strokes, (std::vector<Stroke> { pane->derivation().glyph }));
}

} // namespace
