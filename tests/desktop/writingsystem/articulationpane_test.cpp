/*
 * Loads articulations into the pane, edits its tables and controls, and checks that what it reads
 * back, derives and announces stays in step. The central check derives again from what the pane
 * reports and compares the result with what the pane and its stage view hold, so a stale
 * derivation is caught after an edit. The marks table shows the marks of the current channel,
 * which makes the selected row part of the state in many of these tests. Cells are changed either
 * by setting the item's text or by typing into a real editor, and the typed route needs a turn of
 * the event loop before the text counts.
 */
#include "desktop/writingsystem/articulationpane.h"

#include "app/writingsystem/articulationderivation.h"

#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

using iw::app::writingsystem::ArticulationDerivation;
using iw::app::writingsystem::deriveArticulation;
using iw::core::conlang::Articulation;
using iw::core::conlang::ArticulationChannel;
using iw::core::conlang::ArticulationMark;
using iw::core::conlang::ArticulationMarkKind;
using iw::core::conlang::ArticulationStrategy;
using iw::core::conlang::Glyph;
using iw::core::conlang::Stroke;
using iw::core::conlang::StrokePoint;
using iw::desktop::writingsystem::ArticulationPane;
using iw::desktop::writingsystem::ArticulationStageView;

// Sets the name and leaves the rest at its defaults; the pane's articulation is expected to take
// its name from this glyph.
Glyph paneGlyph(const QString &name)
{
    Glyph glyph;
    glyph.name = name;
    return glyph;
}

// The channel comes out open and without marks; callers add those afterwards.
ArticulationChannel paneChannel(const QString &name, const QString &colour, std::vector<StrokePoint> path)
{
    ArticulationChannel result;
    result.name = name;
    result.colour = colour;
    result.path = std::move(path);
    return result;
}

// A cross and a diagonal: three channels, three crossings, values that the
// tables show without rounding.
Articulation crossingArticulation()
{
    Articulation articulation;
    // Differs from the names the tests load with, so a pane that kept the stored name would be
    // noticed.
    articulation.glyphName = QStringLiteral("stored under another name");
    // The bar runs along y 0.5 and the stem along x 0.5, so they meet at (0.5, 0.5). The second
    // part of the slash passes the stem at about (0.5, 0.467) and the bar at (0.54, 0.5).
    articulation.channels.push_back(
        paneChannel(QStringLiteral("bar"), QStringLiteral("#d1495b"), { { 0.1, 0.5 }, { 0.9, 0.5 } }));
    articulation.channels.push_back(
        paneChannel(QStringLiteral("stem"), QStringLiteral("#30638e"), { { 0.5, 0.1 }, { 0.5, 0.9 } }));
    articulation.channels.push_back(
        paneChannel(QStringLiteral("slash"), QString(), { { 0.1, 0.1 }, { 0.3, 0.3 }, { 0.9, 0.8 } }));
    // In order: kind, start, end and amount, the same order as the columns of the marks table.
    articulation.channels[1].marks = { { ArticulationMarkKind::jagged, 0.25, 0.75, 0.125 } };
    articulation.channels[2].closed = true;
    // The first mark starts and ends at the same place and the second has amount zero; neither may
    // be dropped as empty on the way through the tables.
    articulation.channels[2].marks
        = { { ArticulationMarkKind::circle, 0.5, 0.5, 0.02 }, { ArticulationMarkKind::breakMark, 0.1, 0.2, 0.0 } };
    articulation.strategy = ArticulationStrategy::convex;
    articulation.anchored = true;
    // The anchors have a pressure and a corner flag that differ between start and end, so swapped
    // anchors or lost fields show up in a comparison.
    articulation.startAnchor = { 0.125, 0.875, 0.5, true };
    articulation.endAnchor = { 0.75, 0.25, 1.0, false };
    return articulation;
}

// Compares part by part, so a failure says whether the lines, the nodes, the route or the glyph
// went wrong.
void expectSameDerivation(const ArticulationDerivation &shown, const ArticulationDerivation &expected)
{
    EXPECT_EQ(shown.channelLines, expected.channelLines);
    EXPECT_EQ(shown.nodes, expected.nodes);
    EXPECT_EQ(shown.route, expected.route);
    EXPECT_EQ(shown.glyph, expected.glyph);
}

// What the pane shows and hands on is the engine's derivation of what it reads.
void expectDerivedFromTables(const ArticulationPane &pane)
{
    // Derived afresh from what the pane reports now. A pane that changed its tables without
    // deriving again would differ from this.
    const ArticulationDerivation expected = deriveArticulation(pane.articulation());
    expectSameDerivation(pane.derivation(), expected);
    expectSameDerivation(pane.stageView()->derivation(), expected);
    // A stroke needs at least two points before it can be handed over.
    EXPECT_EQ(pane.useButton()->isEnabled(), expected.glyph.points.size() >= 2);
}

// Finds the button by its visible text, so a changed label fails here. FAIL leaves this helper
// only; the calling test goes on to its next check.
void clickPaneButton(const ArticulationPane &pane, const QString &text)
{
    for (QPushButton *button : pane.findChildren<QPushButton *>()) {
        if (button->text() == text) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    FAIL() << "no button " << text.toStdString();
}

QString paneCell(const QTableWidget *table, int row, int column)
{
    // A cell without an item reads as an empty string, so callers cannot tell a missing cell from
    // an empty one.
    const QTableWidgetItem *item = table->item(row, column);
    return item != nullptr ? item->text() : QString();
}

// Types into a cell the way a writer does: open the editor, replace the text, press Enter.
void typeIntoCell(QTableWidget *table, int row, int column, const QString &text)
{
    // Also makes this row current. In the channels table that switches the marks table to the
    // row's channel, which some tests build on.
    table->setCurrentCell(row, column);
    table->editItem(table->item(row, column));
    QLineEdit *editor = nullptr;
    for (QLineEdit *candidate : table->viewport()->findChildren<QLineEdit *>()) {
        if (!candidate->isHidden()) // a closed editor is hidden until it is deleted
            editor = candidate;
    }
    // Ends this helper but not the test that called it.
    ASSERT_NE(editor, nullptr);
    // Selected first so that the typed text replaces the old content instead of being added to it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the text at the next turn of the event loop.
    QCoreApplication::processEvents();
}

TEST(ArticulationPane, LoadingAndReadingBackKeepsEverythingButTheGlyphName)
{
    ArticulationPane pane;
    // Loading must announce itself at least once; how many times is left open here, unlike for
    // single edits.
    QSignalSpy changed(&pane, &ArticulationPane::articulationChanged);
    pane.setArticulation(crossingArticulation(), paneGlyph(QStringLiteral("ka")));
    EXPECT_GE(changed.count(), 1);

    Articulation expected = crossingArticulation();
    expected.glyphName = QStringLiteral("ka");
    EXPECT_EQ(pane.articulation(), expected);
    // Column 2 is the closed flag: "yes" for the slash and empty, not "no", for the open stem.
    // Column 3 is the path, with three decimals for each coordinate.
    EXPECT_EQ(paneCell(pane.channelsTable(), 2, 2), QStringLiteral("yes"));
    EXPECT_EQ(paneCell(pane.channelsTable(), 1, 2), QString());
    EXPECT_EQ(paneCell(pane.channelsTable(), 0, 3), QStringLiteral("0.100,0.500 0.900,0.500"));
    // Loading selects the first channel, so its marks are the ones shown at first.
    EXPECT_EQ(pane.channelsTable()->currentRow(), 0);
    EXPECT_EQ(pane.routeCombo()->currentText(), QStringLiteral("Around the outside"));
    expectDerivedFromTables(pane);

    // Moving to another channel shows its marks in the table's own notation.
    pane.channelsTable()->setCurrentCell(1, 0);
    // Row 1 is the stem with its single jagged mark. These cells drop trailing zeros, giving
    // "0.25" where the path column would write "0.250".
    ASSERT_EQ(pane.marksTable()->rowCount(), 1);
    EXPECT_EQ(paneCell(pane.marksTable(), 0, 0), QStringLiteral("jagged"));
    EXPECT_EQ(paneCell(pane.marksTable(), 0, 1), QStringLiteral("0.25"));
    EXPECT_EQ(paneCell(pane.marksTable(), 0, 2), QStringLiteral("0.75"));
    EXPECT_EQ(paneCell(pane.marksTable(), 0, 3), QStringLiteral("0.125"));

    // The anchors have no control: edits elsewhere leave them as loaded.
    typeIntoCell(pane.channelsTable(), 0, 0, QStringLiteral("crossbar"));
    expected.channels[0].name = QStringLiteral("crossbar");
    // Compares the whole articulation, so a rename that disturbed the anchors or another channel's
    // marks would fail too.
    EXPECT_EQ(pane.articulation(), expected);

    // A second load replaces the whole content.
    pane.setArticulation(Articulation(), paneGlyph(QStringLiteral("ga")));
    EXPECT_EQ(pane.channelsTable()->rowCount(), 0);
    EXPECT_EQ(pane.marksTable()->rowCount(), 0);
    Articulation empty;
    empty.glyphName = QStringLiteral("ga");
    // Equality with a default articulation shows that the strategy and the anchors of the first
    // load are gone as well, although the tables could not reveal leftover anchors.
    EXPECT_EQ(pane.articulation(), empty);
    EXPECT_FALSE(pane.useButton()->isEnabled());
}

struct ArticulationChannelCellCase
{
    const char *name;
    // The text put into the closed and path cells, followed by what must be read from them.
    const char *closed;
    const char *path;
    bool closedRead;
    std::vector<StrokePoint> pathRead;
};

// Path text is split at spaces, and a part counts when it is exactly two numbers joined by a
// comma. Other parts are skipped without losing their neighbours. For the closed cell, blank text
// means open and other text means closed, so even "no" closes the channel.
TEST(ArticulationPane, ChannelCellsAreReadLeniently)
{
    // In "0.5, ,0.5 0.7,0.8" the space separates two halves that each lack a number, so (0.7, 0.8)
    // alone remains. "-1e-1,2" gives (-0.1, 2), which shows that coordinates are not limited to
    // the range 0 to 1.
    const ArticulationChannelCellCase cases[] = {
        { "WellFormed", "", "0.1,0.2 0.3,0.4", false, { { 0.1, 0.2 }, { 0.3, 0.4 } } },
        { "BadPartsSkipped", "yes", "0.1,0.2  0.3,0.4 0.5,x 0.1,0.2,0.3", true, { { 0.1, 0.2 }, { 0.3, 0.4 } } },
        { "EmptyHalfSkipped", "no", "0.5, ,0.5 0.7,0.8", true, { { 0.7, 0.8 } } },
        { "SurroundingSpacesAndExponent", "   ", "  -1e-1,2  ", false, { { -0.1, 2.0 } } },
        { "NothingReadable", "  x ", "a,b ; 1;2", true, {} },
    };
    for (const ArticulationChannelCellCase &row : cases) {
        SCOPED_TRACE(row.name);
        ArticulationPane pane;
        pane.setArticulation(crossingArticulation(), paneGlyph(QStringLiteral("ka")));
        QSignalSpy changed(&pane, &ArticulationPane::articulationChanged);
        // Row 0 is the bar, which is open as loaded, so a closed result can only come from the new
        // text.
        pane.channelsTable()->item(0, 2)->setText(QString::fromUtf8(row.closed));
        pane.channelsTable()->item(0, 3)->setText(QString::fromUtf8(row.path));
        EXPECT_GE(changed.count(), 1);
        const ArticulationChannel read = pane.articulation().channels[0];
        EXPECT_EQ(read.closed, row.closedRead);
        EXPECT_EQ(read.path, row.pathRead); // pressure 1 and no corner on every point read
        expectDerivedFromTables(pane);
    }
}

struct ArticulationMarkCellCase
{
    const char *name;
    // Keeps a cell that does not exist apart from one holding an empty string; the two are read
    // differently.
    std::optional<const char *> cells[4]; // nullopt: no cell at all
    std::optional<ArticulationMark> read; // nullopt: the row is left out
};

// The kind is trimmed but must match in case, and a row with an unknown kind is left out
// altogether. Numbers must be whole: "1x" gives 0, not 1. A missing cell takes its default of 0, 1
// or 0.05, while an amount cell that is present but empty gives 0.
TEST(ArticulationPane, MarkRowsAreReadLeniently)
{
    const ArticulationMarkCellCase cases[] = {
        { "AllCells", { "split", "0.25", "0.5", "0.125" },
            ArticulationMark { ArticulationMarkKind::split, 0.25, 0.5, 0.125 } },
        { "NameTrimmed", { " break  ", "0", "1", "0" },
            ArticulationMark { ArticulationMarkKind::breakMark, 0.0, 1.0, 0.0 } },
        { "UnknownKindDropped", { "wobble", "0", "1", "0.1" }, std::nullopt },
        { "NameIsCaseSensitive", { "Ripple", "0", "1", "0.1" }, std::nullopt },
        { "LettersGiveZero", { "circle", "abc", "1x", "" },
            ArticulationMark { ArticulationMarkKind::circle, 0.0, 0.0, 0.0 } },
        { "MissingCellsGiveDefaults", { "jagged", std::nullopt, std::nullopt, std::nullopt },
            ArticulationMark { ArticulationMarkKind::jagged, 0.0, 1.0, 0.05 } },
    };
    for (const ArticulationMarkCellCase &row : cases) {
        SCOPED_TRACE(row.name);
        ArticulationPane pane;
        pane.setArticulation(crossingArticulation(), paneGlyph(QStringLiteral("ka")));
        QTableWidget *marks = pane.marksTable();
        ASSERT_EQ(marks->rowCount(), 0); // the first channel has no marks
        // Adds a row without creating items, so columns not filled below really have no cell. It
        // comes before the spy, which then counts just the signals caused by filling them.
        marks->setRowCount(1);
        QSignalSpy changed(&pane, &ArticulationPane::articulationChanged);
        for (int column = 0; column < 4; ++column) {
            // Asks whether a cell is wanted, not whether its text is empty, so "" still creates an
            // item. The table takes ownership of each item.
            if (row.cells[column])
                marks->setItem(0, column, new QTableWidgetItem(QString::fromUtf8(*row.cells[column])));
        }
        EXPECT_GE(changed.count(), 1);
        const std::vector<ArticulationMark> read = pane.articulation().channels[0].marks;
        if (row.read) {
            ASSERT_EQ(read.size(), 1u);
            EXPECT_EQ(read[0], *row.read);
        } else {
            // A row that cannot be read gives no mark at all, not one of a default kind.
            EXPECT_TRUE(read.empty());
        }
        expectDerivedFromTables(pane);
        // The marks read stay with their channel when another one is shown.
        pane.channelsTable()->setCurrentCell(1, 0);
        // One marks table serves all channels, so showing the stem's marks must not write them
        // over those of the bar or lose what was read.
        EXPECT_EQ(pane.articulation().channels[0].marks, read);
    }
}

// Counts signals exactly. The running total goes up by one with each edit, so an edit that
// announces twice or not at all shows up at once.
TEST(ArticulationPane, EveryEditReDerivesAndAnnouncesOnce)
{
    ArticulationPane pane;
    pane.setArticulation(crossingArticulation(), paneGlyph(QStringLiteral("ka")));
    // A copy, because the pane's own derivation is replaced by the first edit.
    const ArticulationDerivation loaded = pane.derivation();
    QSignalSpy changed(&pane, &ArticulationPane::articulationChanged);

    // Moving the stem off the bar removes a crossing.
    typeIntoCell(pane.channelsTable(), 1, 3, QStringLiteral("0.5,0.1 0.5,0.4"));
    EXPECT_EQ(changed.count(), 1);
    // The stem now ends at y 0.4, short of the bar at 0.5 and of the slash, which its line would
    // meet at about 0.467.
    EXPECT_EQ(pane.articulation().channels[1].path, (std::vector<StrokePoint> { { 0.5, 0.1 }, { 0.5, 0.4 } }));
    EXPECT_LT(pane.derivation().nodes.size(), loaded.nodes.size());
    expectDerivedFromTables(pane);

    // Index 1 is the time strategy; the loaded articulation used convex, so this is a real change.
    pane.routeCombo()->setCurrentIndex(1);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(pane.articulation().strategy, ArticulationStrategy::time);
    expectDerivedFromTables(pane);

    // Space toggles the focused kind of control without aiming at its small box. The loaded value
    // was true, so one press turns it off.
    QTest::keyClick(pane.anchoredBox(), Qt::Key_Space);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_FALSE(pane.articulation().anchored);
    expectDerivedFromTables(pane);

    // Typing into the stem's path left row 1 of the channels current, so row 0 here is the stem's
    // jagged mark and column 3 its amount.
    typeIntoCell(pane.marksTable(), 0, 3, QStringLiteral("0.3"));
    EXPECT_EQ(changed.count(), 4);
    EXPECT_DOUBLE_EQ(pane.articulation().channels[1].marks[0].amount, 0.3);
    expectDerivedFromTables(pane);

    // A new mark starts as a ripple over the whole channel, from 0 to 1, with amount 0.05, and
    // goes after the existing ones.
    clickPaneButton(pane, QStringLiteral("Add mark"));
    EXPECT_EQ(changed.count(), 5);
    ASSERT_EQ(pane.articulation().channels[1].marks.size(), 2u);
    EXPECT_EQ(
        pane.articulation().channels[1].marks[1], (ArticulationMark { ArticulationMarkKind::ripple, 0.0, 1.0, 0.05 }));
    expectDerivedFromTables(pane);

    // Makes the jagged mark current so that it is the one removed. The added ripple then moves up
    // to the first place.
    pane.marksTable()->setCurrentCell(0, 0);
    clickPaneButton(pane, QStringLiteral("Remove mark"));
    EXPECT_EQ(changed.count(), 6);
    EXPECT_EQ(pane.articulation().channels[1].marks,
        (std::vector<ArticulationMark> { { ArticulationMarkKind::ripple, 0.0, 1.0, 0.05 } }));
    expectDerivedFromTables(pane);

    // The show choice only repaints: no derivation, no announcement.
    const ArticulationDerivation before = pane.derivation();
    pane.showCombo()->setCurrentIndex(2);
    EXPECT_EQ(changed.count(), 6);
    // The third entry of the combo shows the glyph.
    EXPECT_EQ(pane.stageView()->showMode(), ArticulationStageView::glyph);
    expectSameDerivation(pane.stageView()->derivation(), before);
}

TEST(ArticulationPane, ChannelsAreAddedWithCyclingSwatchesAndRemovedWithTheirMarks)
{
    ArticulationPane pane;
    pane.setArticulation(Articulation(), paneGlyph(QStringLiteral("ka")));
    QSignalSpy changed(&pane, &ArticulationPane::articulationChanged);
    clickPaneButton(pane, QStringLiteral("Add mark")); // no channel yet: nothing to mark
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(pane.marksTable()->rowCount(), 0);

    // One more than the five colours, so that the sixth channel shows the cycle starting again.
    for (int i = 0; i < 6; ++i)
        clickPaneButton(pane, QStringLiteral("Add channel"));
    // Each click announces once, and the channel just added becomes the current one.
    EXPECT_EQ(changed.count(), 6);
    EXPECT_EQ(pane.channelsTable()->currentRow(), 5);
    const Articulation six = pane.articulation();
    ASSERT_EQ(six.channels.size(), 6u);
    const char *const colours[] = { "#d1495b", "#30638e", "#00798c", "#edae49", "#8f2d56", "#d1495b" };
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(six.channels[i].name, QStringLiteral("channel %1").arg(i + 1));
        EXPECT_EQ(six.channels[i].colour, QString::fromLatin1(colours[i]));
        EXPECT_FALSE(six.channels[i].closed);
        // Stops before the path comparisons below if a starting path does not have its four
        // points.
        ASSERT_EQ(six.channels[i].path.size(), 4u);
    }
    // The second channel's path swings between heights 0.35 and 0.65 at evenly spaced x values.
    EXPECT_EQ(paneCell(pane.channelsTable(), 1, 3), QStringLiteral("0.050,0.350 0.350,0.650 0.650,0.350 0.950,0.650"));
    EXPECT_EQ(six.channels[4].path, six.channels[0].path); // the heights repeat every four channels
    // The fourth channel still has a height of its own, so the repeat does not come too early.
    EXPECT_NE(six.channels[3].path, six.channels[0].path);
    expectDerivedFromTables(pane);

    // A mark on channel 5 (current), then one on channel 2 through the real
    // current cell: each stays with its channel.
    clickPaneButton(pane, QStringLiteral("Add mark"));
    // Row 5, the sixth channel, is current here. Turning its ripple into a circle makes its mark
    // recognisable after the rows have moved.
    typeIntoCell(pane.marksTable(), 0, 0, QStringLiteral("circle"));
    pane.channelsTable()->setCurrentCell(4, 0);
    clickPaneButton(pane, QStringLiteral("Add mark"));
    pane.channelsTable()->setCurrentCell(1, 0);
    clickPaneButton(pane, QStringLiteral("Add mark"));
    Articulation marked = pane.articulation();
    // Reading with at() throws when the mark is missing, which the test framework reports as a
    // failure, instead of reading past the end.
    EXPECT_EQ(marked.channels[5].marks.at(0).kind, ArticulationMarkKind::circle);
    EXPECT_EQ(marked.channels[4].marks.size(), 1u);
    EXPECT_EQ(marked.channels[1].marks.size(), 1u);

    // Removing the current channel drops it and its marks; the marks table
    // then shows the channel that became current.
    pane.channelsTable()->setCurrentCell(4, 0);
    // Read after the row change, so that the difference measures the removal click alone.
    const int before = static_cast<int>(changed.count());
    clickPaneButton(pane, QStringLiteral("Remove channel"));
    EXPECT_EQ(changed.count(), before + 1);
    const Articulation five = pane.articulation();
    ASSERT_EQ(five.channels.size(), 5u);
    // Row 4 held "channel 5". With it gone, "channel 6" moves up to row 4 and brings its circle
    // along, while the mark on row 1 stays where it was.
    EXPECT_EQ(five.channels[4].name, QStringLiteral("channel 6"));
    EXPECT_EQ(five.channels[4].marks.at(0).kind, ArticulationMarkKind::circle);
    EXPECT_EQ(five.channels[1].marks.size(), 1u);
    const int current = pane.channelsTable()->currentRow();
    // Which row becomes current is left open. It must be a valid one, and the marks table must
    // have as many rows as that channel has marks.
    ASSERT_GE(current, 0);
    EXPECT_EQ(
        pane.marksTable()->rowCount(), static_cast<int>(five.channels[static_cast<std::size_t>(current)].marks.size()));
    expectDerivedFromTables(pane);
}

TEST(ArticulationPane, TheButtonHandsOverTheEnginesStroke)
{
    ArticulationPane pane;
    EXPECT_FALSE(pane.useButton()->isEnabled()); // nothing derived yet
    QSignalSpy derived(&pane, &ArticulationPane::glyphDerived);

    // Parallel channels never cross: no route, no stroke to hand over.
    Articulation apart;
    apart.channels.push_back(paneChannel(QStringLiteral("a"), QString(), { { 0.1, 0.2 }, { 0.9, 0.2 } }));
    apart.channels.push_back(paneChannel(QStringLiteral("b"), QString(), { { 0.1, 0.6 }, { 0.9, 0.6 } }));
    // Heights 0.2 and 0.6 never meet. The pane has channels to show here, so it is the missing
    // stroke and not an empty table that keeps the button off.
    pane.setArticulation(apart, paneGlyph(QStringLiteral("ka")));
    EXPECT_FALSE(pane.useButton()->isEnabled());

    pane.setArticulation(crossingArticulation(), paneGlyph(QStringLiteral("ka")));
    ASSERT_TRUE(pane.useButton()->isEnabled());
    QTest::mouseClick(pane.useButton(), Qt::LeftButton);
    // The spy has been listening since before both loads, so a count of one also shows that
    // loading alone hands nothing over.
    ASSERT_EQ(derived.count(), 1);
    // The first argument of the one recorded signal, unpacked from its QVariant.
    const Stroke handed = derived.at(0).at(0).value<Stroke>();
    // The glyph name is set as the pane would set it, so both sides derive from equal input.
    Articulation expected = crossingArticulation();
    expected.glyphName = QStringLiteral("ka");
    EXPECT_EQ(handed, deriveArticulation(expected).glyph);
    ASSERT_GE(handed.points.size(), 2u);
    // The articulation is anchored, so the stroke begins and ends exactly at the anchors, with
    // their pressure and corner flags.
    EXPECT_EQ(handed.points.front(), expected.startAnchor);
    EXPECT_EQ(handed.points.back(), expected.endAnchor);
}

TEST(ArticulationStageView, TooSmallAViewShowsOnlyItsBackground)
{
    ArticulationPane pane;
    pane.setArticulation(crossingArticulation(), paneGlyph(QStringLiteral("ka")));
    // A view of its own without a parent, so it can be resized freely without the pane's layout
    // interfering.
    ArticulationStageView view;
    view.setDerivation(pane.derivation(), pane.articulation());
    view.setShowMode(ArticulationStageView::route);
    EXPECT_EQ(view.minimumHeight(), 180);
    EXPECT_EQ(view.accessibleName(), QStringLiteral("Derivation"));
    // Taken from the view's own palette, so the check holds under light and dark styles alike.
    const QRgb base = view.palette().color(QPalette::Base).rgb();
    // True when no pixel differs from the background; the search stops at the first one that does.
    const auto onlyBase = [base](const QImage &image) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != base)
                    return false;
            }
        }
        return true;
    };
    // The height would be ample, so a width of 16 is enough by itself to keep the view from
    // drawing.
    view.resize(16, 200);
    EXPECT_TRUE(onlyBase(view.grab().toImage()));
    // The same view with the same derivation does draw at this size, which proves that the blank
    // picture above came from the width and not from having nothing to show.
    view.resize(200, 200);
    EXPECT_FALSE(onlyBase(view.grab().toImage()));
}

} // namespace
