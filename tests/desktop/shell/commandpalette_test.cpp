// Quick Open over a small project whose ranking is known, and over the
// sample: the keys, the click, the scopes and the saved searches.

#include "desktop/shell/commandpalette.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/shell/quickopenindex.h"
#include "desktop/shell/quickopenmodule.h"

#include "app/content/objectsearch.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/project/projectrecords.h"
#include "core/undo/undostack.h"

#include "support/modalanswers.h"
#include "support/windowfixture.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

using iw::core::foundation::ContentId;
using iw::desktop::shell::CommandPalette;

// Fills an in-memory project with named documents and entities, opens palettes on it, types into
// the search field and compares the listed rows and ids with an expected order. That order is
// either written out by hand or taken from a separate ObjectSearch over the same project. Since a
// palette searches the project as it stood when the palette opened, objects have to be added
// before it is constructed. The tests that open a main window use that window's workspace and
// leave the fixture's one untouched.
class CommandPaletteTest : public iw::test::WindowTest
{
protected:
    // Puts the document straight into the project, not through a command, so the undo stack stays
    // empty; the saved-search test relies on that when it expects nothing to undo.
    ContentId addDocument(const QString &title, const QString &body)
    {
        auto document = std::make_unique<iw::core::document::Document>(
            ContentId::create(), iw::core::document::DocumentKind::prose, title);
        document->setBody(body);
        // The id is read before the move below, which leaves the local pointer null.
        const ContentId id = document->id();
        workspace.project().addObject(std::move(document));
        return id;
    }
    // The same for an entity, with a default-constructed category id. An entity has no body here,
    // so it can match by its name alone.
    ContentId addEntity(const QString &name)
    {
        auto entity
            = std::make_unique<iw::core::entity::Entity>(ContentId::create(), iw::core::foundation::CategoryId(), name);
        const ContentId id = entity->id();
        workspace.project().addObject(std::move(entity));
        return id;
    }
    // Counts the model's rows, not the ones on screen, so lists far longer than the visible page
    // are counted in full.
    static int rowCount(const CommandPalette &palette) { return palette.resultsList()->model()->rowCount(); }
    static QString rowText(const CommandPalette &palette, int row)
    {
        return palette.resultsList()->model()->index(row, 0).data().toString();
    }
    // With nothing selected the current index is invalid and its row is -1; the tests read -1 as
    // an empty list.
    static int currentRow(const CommandPalette &palette) { return palette.resultsList()->currentIndex().row(); }
    // Cuts each row at the first spaced dash, which stands between name and snippet: “Market Day
    // —  A harbour crowd buys lanterns.” gives “Market Day”. A row without the dash comes back
    // whole.
    static QStringList names(const CommandPalette &palette)
    {
        QStringList rows;
        for (int i = 0; i < rowCount(palette); ++i)
            rows << rowText(palette, i).section(QStringLiteral("  —  "), 0, 0);
        return rows;
    }

    // Palettes and searches receive a pointer to this. They are locals of the test bodies, so they
    // are destroyed before this member is.
    iw::app::workspace::Workspace workspace;
};

TEST_F(CommandPaletteTest, ResultsAreRankedByWhereTheWordsStand)
{
    addDocument(QStringLiteral("Harbour Watch"), QStringLiteral("Night falls on the lanterns."));
    addDocument(QStringLiteral("Lanterns of the Harbour"), QStringLiteral("Nothing here."));
    addDocument(QStringLiteral("Market Day"), QStringLiteral("A harbour crowd buys lanterns."));
    addEntity(QStringLiteral("Harbourmaster Vell"));
    CommandPalette palette(&workspace);

    // The scope is an index into the scope box: 0 lists every kind, 1 documents, 2 entities.
    struct Case
    {
        const char *name;
        const char *query;
        int scope;
        QStringList expected;
    };
    // With the weights noted below, “harbour lanterns” gives Lanterns of the Harbour 10 + 10 = 20,
    // Harbour Watch 10 + 1 = 11 and Market Day 1 + 1 = 2. Harbourmaster Vell drops out because it
    // holds no “lanterns”.
    const Case cases[] = {
        { "an empty query lists nothing", "", 0, {} },
        { "white space only lists nothing", "   ", 0, {} },
        // Harbour Watch: 10 + 25 (name starts with it); Lanterns of the Harbour: 10;
        // Harbourmaster Vell: 10 + 25; Market Day: 1 (text only). Ties by name.
        { "one word: name start, name, then text", "harbour", 0,
            { QStringLiteral("Harbour Watch"), QStringLiteral("Harbourmaster Vell"),
                QStringLiteral("Lanterns of the Harbour"), QStringLiteral("Market Day") } },
        // Both words required: the name holds one, the text the other (score 11).
        { "two words, each somewhere", "harbour lanterns", 0,
            { QStringLiteral("Lanterns of the Harbour"), QStringLiteral("Harbour Watch"),
                QStringLiteral("Market Day") } },
        { "documents only", "harbour", 1,
            { QStringLiteral("Harbour Watch"), QStringLiteral("Lanterns of the Harbour"),
                QStringLiteral("Market Day") } },
        { "entities only", "harbour", 2, { QStringLiteral("Harbourmaster Vell") } },
        { "any letter case", "MARKET", 0, { QStringLiteral("Market Day") } },
    };
    // One palette serves all the cases in turn, so a row left over from an earlier query or scope
    // would show up as a failure in the next one.
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // The scope is set first, while the field still holds the previous query. For “entities
        // only” the text is already “harbour”, so setText signals no change and the new rows can
        // come only from the scope change.
        palette.scopeBox()->setCurrentIndex(row.scope);
        palette.searchField()->setText(QString::fromUtf8(row.query));
        EXPECT_EQ(names(palette), row.expected);
        // Ids and rows run in parallel: the id at position n belongs to row n, and the later tests
        // index one by the other.
        EXPECT_EQ(palette.resultIds().size(), std::size_t(row.expected.size()));
        // A new result selects its first row, so Enter works without an arrow key; an empty one
        // selects nothing.
        EXPECT_EQ(currentRow(palette), row.expected.isEmpty() ? -1 : 0);
    }
    // The snippet follows the name.
    palette.scopeBox()->setCurrentIndex(0);
    // “crowd” stands in the body of Market Day and in no name, so the one row is a text hit and
    // carries a snippet.
    palette.searchField()->setText(QStringLiteral("crowd"));
    ASSERT_EQ(rowCount(palette), 1);
    EXPECT_EQ(rowText(palette, 0), QStringLiteral("Market Day  —  A harbour crowd buys lanterns."));
}

TEST_F(CommandPaletteTest, AQueryFoundInThousandsListsEveryHitInTheSearchsOrder)
{
    // Each of these names starts with the query, while the document added after them holds it in
    // its body alone. It must therefore come last, at row 3000 of 3001.
    for (int i = 0; i < 3000; ++i)
        addEntity(QStringLiteral("Lantern %1").arg(i));
    addDocument(QStringLiteral("Harbour"), QStringLiteral("A lantern swings."));
    CommandPalette palette(&workspace);
    palette.searchField()->setText(QStringLiteral("lantern"));
    // A second search over the same project gives the reference order, so the test needs no list
    // of 3001 names.
    iw::app::content::ObjectSearch search(&workspace.project(), &workspace.libraries());
    const std::vector<iw::app::content::ObjectSearchHit> hits
        = search.search(QStringLiteral("lantern"), iw::app::content::ObjectSearchScope::All);
    // These sizes are asserted, not just expected, because the loop below indexes both lists up to
    // the reference's size.
    ASSERT_EQ(hits.size(), 3001u);
    ASSERT_EQ(rowCount(palette), 3001);
    ASSERT_EQ(palette.resultIds().size(), hits.size());
    // An assertion inside the loop stops at the first wrong position; one shifted row would
    // otherwise report thousands of failures.
    for (std::size_t i = 0; i < hits.size(); ++i)
        ASSERT_EQ(palette.resultIds()[i], hits[i].id) << i;
    EXPECT_EQ(rowText(palette, 3000), QStringLiteral("Harbour  —  A lantern swings."));
    EXPECT_EQ(currentRow(palette), 0);
    // Narrowing the query narrows the same list: names starting with the
    // whole query first.
    palette.searchField()->setText(QStringLiteral("lantern 299"));
    // Among the numbers 0 to 2999, thirteen contain 299: 299 itself and 2990 to 2999, whose names
    // start with the whole query, then 1299 and 2299, which hold both words but do not start with
    // it.
    QStringList expected { QStringLiteral("Lantern 299") };
    for (int i = 0; i < 10; ++i)
        expected << QStringLiteral("Lantern 299%1").arg(i);
    expected << QStringLiteral("Lantern 1299") << QStringLiteral("Lantern 2299");
    EXPECT_EQ(names(palette), expected);
    EXPECT_EQ(currentRow(palette), 0);
}

// The index is built on a worker from the project as the palette opens: a
// query typed at once, before it is done, lists what the synchronous search
// over that project lists, in its order, and an object made after the
// opening is not among them.
TEST_F(CommandPaletteTest, ResultsOfTheIndexBuiltAsThePaletteOpensKeepTheSearchsOrder)
{
    // Gives 200 entities with “Lantern” in the name and 200 documents with “lantern” in the body
    // only, so one query mixes strong and weak hits.
    for (int i = 0; i < 400; ++i) {
        if (i % 2 == 0)
            addEntity(QStringLiteral("Lantern keeper %1").arg(i));
        else
            addDocument(QStringLiteral("Harbour %1").arg(i), QStringLiteral("A lantern swings by tide %1.").arg(i));
    }
    // The order before: the search as it ran on the GUI thread, its index
    // taken at its first search.
    iw::app::content::ObjectSearch before(&workspace.project(), &workspace.libraries());
    // The word matches nothing; the search is run for its side effect. It makes the reference take
    // its index now, before the latecomer is added, so that both sides describe the same 400
    // objects.
    EXPECT_TRUE(before.search(QStringLiteral("zzz"), iw::app::content::ObjectSearchScope::All).empty());
    // The palette has to be opened before the next line adds an object. With the two swapped, the
    // latecomer would belong to the palette's project but not to the reference's.
    CommandPalette palette(&workspace);
    addEntity(QStringLiteral("Lantern latecomer"));
    struct QueryCase
    {
        const char *query;
        int scope;
    };
    // “latecomer” and “zzz” must both come back empty: the first names an object made too late,
    // the second names none.
    const QueryCase cases[] = { { "lantern", 0 }, { "l", 0 }, { "harbour 1", 1 }, { "keeper 3", 2 }, { "tide", 0 },
        { "latecomer", 0 }, { "zzz", 0 } };
    for (const QueryCase &row : cases) {
        SCOPED_TRACE(row.query);
        palette.scopeBox()->setCurrentIndex(row.scope);
        palette.searchField()->setText(QString::fromUtf8(row.query));
        std::vector<ContentId> expected;
        // The cast uses the scope box index as the enum's value, so the box's entries and the enum
        // have to keep the same order.
        for (const iw::app::content::ObjectSearchHit &hit :
            before.search(QString::fromUtf8(row.query), static_cast<iw::app::content::ObjectSearchScope>(row.scope)))
            expected.push_back(hit.id);
        // The test runs no event loop between typing and this read, so the ids have to be complete
        // by the time they are asked for.
        EXPECT_EQ(palette.resultIds(), expected);
    }
}

// The window's index, built ahead of the palette: a palette opened once it
// is ready answers the first letter at once, in the search's order; one
// opened on a project changed since (or while the index is built) takes
// keys without waiting, lists nothing until the index of the project as it
// is now is ready, and then lists what the field asks for, the newest
// object included.
TEST_F(CommandPaletteTest, ThePreparedIndexAnswersAtOnceAndABuildStillRunningHoldsNothingUp)
{
    for (int i = 0; i < 400; ++i) {
        if (i % 2 == 0)
            addEntity(QStringLiteral("Lantern keeper %1").arg(i));
        else
            addDocument(QStringLiteral("Harbour %1").arg(i), QStringLiteral("A lantern swings by tide %1.").arg(i));
    }
    // Builds a new search on each call, so it answers for the project as it is at that moment.
    // After the latecomer is added, the same call includes it.
    const auto searched = [this](const QString &query) {
        iw::app::content::ObjectSearch search(&workspace.project(), &workspace.libraries());
        std::vector<ContentId> ids;
        for (const iw::app::content::ObjectSearchHit &hit :
            search.search(query, iw::app::content::ObjectSearchScope::All))
            ids.push_back(hit.id);
        return ids;
    };
    iw::desktop::shell::QuickOpenIndex index;
    // Before the first prepare there is no copy to hand out, and null says so.
    EXPECT_EQ(index.copyFor(&workspace), nullptr);
    // The spy is attached before prepare, so the signal cannot be missed. It is used again for the
    // second build further down.
    QSignalSpy ready(&index, &iw::desktop::shell::QuickOpenIndex::ready);
    index.prepare(&workspace);
    // The minute is only an upper limit: the wait returns as soon as the signal arrives.
    ASSERT_TRUE(ready.wait(60000));
    {
        // This palette lives in its own block, so it is gone before the project changes.
        CommandPalette palette(&workspace, nullptr, &index);
        palette.searchField()->setText(QStringLiteral("l"));
        EXPECT_EQ(palette.resultIds(), searched(QStringLiteral("l")));
        palette.searchField()->setText(QStringLiteral("lantern 1"));
        EXPECT_EQ(palette.resultIds(), searched(QStringLiteral("lantern 1")));
        EXPECT_EQ(currentRow(palette), 0);
    }
    // A prepared index of the same project is not built again.
    index.prepare(&workspace);
    // Nothing in the project changed, so the second prepare must leave the finished index in place
    // and start no worker.
    EXPECT_FALSE(index.isBuilding());

    const ContentId latecomer = addEntity(QStringLiteral("Lantern latecomer"));
    // Adding one object makes the finished copy stale, and it is no longer handed out.
    EXPECT_EQ(index.copyFor(&workspace), nullptr);
    // The test does not call prepare after the change. The ready signal awaited below has to come
    // from a build started without it.
    CommandPalette palette(&workspace, nullptr, &index);
    QTest::keyClicks(palette.searchField(), QStringLiteral("lantern"));
    EXPECT_EQ(palette.searchField()->text(), QStringLiteral("lantern"));
    // The stale index would have had hits for “lantern”. An empty list shows that those are not
    // offered in the meantime.
    EXPECT_EQ(rowCount(palette), 0);
    // The wait counts only signals that arrive after it begins, so the first build's signal does
    // not satisfy it.
    ASSERT_TRUE(ready.wait(60000));
    EXPECT_EQ(palette.resultIds(), searched(QStringLiteral("lantern")));
    // The comparison above would also hold if both sides missed the new object, so its presence is
    // checked by itself.
    EXPECT_NE(std::find(palette.resultIds().begin(), palette.resultIds().end(), latecomer), palette.resultIds().end());
    EXPECT_EQ(currentRow(palette), 0);
}

// Typed keys, deleted characters and a changed scope list, after each step,// Typed keys, deleted characters and a
// changed scope list, after each step, what a palette opened afresh on the same field and scope lists.
TEST_F(CommandPaletteTest, TypingAndDeletingListsWhatAFreshPaletteLists)
{
    // The words differ in case, contain one another (Harbour in Harbourmaster) and include an
    // accented letter, so that matching and narrowing have something to get wrong.
    const QStringList words { QStringLiteral("Harbour"), QStringLiteral("lantern"), QStringLiteral("Harbourmaster"),
        QStringLiteral("LANTERNS"), QStringLiteral("Hårbor"), QStringLiteral("market") };
    // The names repeat every six objects: 0 and 6 are both “Harbour Harbourmaster”. Equal names
    // make ties, which both palettes must break alike. The dots put the body's word at offset 0,
    // 8, 16 or 24, so snippets differ between documents of the same name.
    for (int i = 0; i < 36; ++i) {
        const QString name = words[i % words.size()] + QLatin1Char(' ') + words[(i * 5 + 2) % words.size()];
        if (i % 3 == 0)
            addEntity(name);
        else
            addDocument(name, QString(i % 4 * 8, QLatin1Char('.')) + words[(i * 7 + 1) % words.size()]);
    }
    // Within a step the keys come first, then the backspaces, then the scope. Text and scope carry
    // over to the next step.
    struct Step
    {
        const char *name;
        const char *typed; // keys typed into the field
        int backspaces; // then pressed this often
        int scope; // then chosen
    };
    // The field goes through “har”, “harb”, “ha”, “harbour l”, empty, “LAN”, “LANt”, “LANt hå” and
    // “LANt h”. The nine backspaces match the nine characters of “harbour l”; a change to an
    // earlier step has to keep that count right.
    const Step steps[] = {
        { "first letters", "har", 0, 0 },
        { "one more", "b", 0, 0 },
        { "two deleted", "", 2, 0 },
        { "a second word", "rbour l", 0, 0 },
        { "field emptied", "", 9, 0 },
        { "capitals", "LAN", 0, 0 },
        { "entities only", "", 0, 2 },
        { "narrowed within the scope", "t", 0, 2 },
        { "every kind again", "", 0, 0 },
        { "an accent", " hå", 0, 0 },
        { "accent deleted", "", 1, 0 },
    };
    // This palette lives through all the steps, so whatever it keeps from one query to the next is
    // put to the test.
    CommandPalette typed(&workspace);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        QTest::keyClicks(typed.searchField(), QString::fromUtf8(step.typed));
        for (int i = 0; i < step.backspaces; ++i)
            QTest::keyClick(typed.searchField(), Qt::Key_Backspace);
        typed.scopeBox()->setCurrentIndex(step.scope);

        // The fresh palette gets scope and text in one go and has no earlier query to build on,
        // which makes it the reference.
        CommandPalette fresh(&workspace);
        fresh.scopeBox()->setCurrentIndex(step.scope);
        fresh.searchField()->setText(typed.searchField()->text());
        // Asserted because the loop below reads the same row numbers from both lists.
        ASSERT_EQ(rowCount(typed), rowCount(fresh));
        EXPECT_EQ(typed.resultIds(), fresh.resultIds());
        for (int row = 0; row < rowCount(fresh); ++row)
            EXPECT_EQ(rowText(typed, row), rowText(fresh, row)) << row;
        EXPECT_EQ(currentRow(typed), rowCount(fresh) > 0 ? 0 : -1);
    }
    // The steps did find something to compare.
    EXPECT_GT(rowCount(typed), 0);
}

TEST_F(CommandPaletteTest, KeysMoveWithinTheListAndEnterOrAClickChooses)
{
    // For “harbour” this one is row 0, as its name starts with the word, and the next is row 1.
    const ContentId watch = addDocument(QStringLiteral("Harbour Watch"), QString());
    const ContentId lanterns = addDocument(QStringLiteral("Lanterns of the Harbour"), QString());
    {
        CommandPalette palette(&workspace);
        QSignalSpy chosen(&palette, &CommandPalette::objectChosen);
        QTest::keyClicks(palette.searchField(), QStringLiteral("harbour"));
        ASSERT_EQ(rowCount(palette), 2);
        // Up on the first row stays there; the selection does not wrap to the end.
        QTest::keyClick(palette.searchField(), Qt::Key_Up);
        EXPECT_EQ(currentRow(palette), 0);
        // Two presses in a list of two: the first moves to row 1, the second stays on it.
        QTest::keyClick(palette.searchField(), Qt::Key_Down);
        QTest::keyClick(palette.searchField(), Qt::Key_Down);
        EXPECT_EQ(currentRow(palette), 1);
        // The keys did not reach the text.
        EXPECT_EQ(palette.searchField()->text(), QStringLiteral("harbour"));
        QTest::keyClick(palette.searchField(), Qt::Key_Return);
        ASSERT_EQ(chosen.count(), 1);
        // The first argument of the first recorded signal, which is the chosen object's id.
        EXPECT_EQ(chosen.front().front().value<ContentId>(), lanterns);
        EXPECT_EQ(palette.result(), QDialog::Accepted);
    }
    {
        CommandPalette palette(&workspace);
        // The click needs real row geometry, so this palette is shown; the key presses above go
        // straight to the field and do not need it.
        palette.show();
        QSignalSpy chosen(&palette, &CommandPalette::objectChosen);
        palette.searchField()->setText(QStringLiteral("watch"));
        QListView *list = palette.resultsList();
        // Item views take mouse events on their viewport, and visualRect is in viewport
        // coordinates. A single click is enough to choose.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        ASSERT_EQ(chosen.count(), 1);
        EXPECT_EQ(chosen.front().front().value<ContentId>(), watch);
    }
    {
        // Enter on an empty list chooses nothing.
        CommandPalette palette(&workspace);
        QSignalSpy chosen(&palette, &CommandPalette::objectChosen);
        QTest::keyClick(palette.searchField(), Qt::Key_Return);
        EXPECT_EQ(chosen.count(), 0);
    }
}

// Rows far below the first page: the keys bring them into view, and Enter
// and a click choose the very row shown there.
TEST_F(CommandPaletteTest, RowsBelowThePageAreReachedAndChosenByTheirOwnIds)
{
    // The numbers are padded to three digits so that name order is number order: row 150 is
    // “Lantern 150”. Unpadded, 10 would sort before 2.
    for (int i = 0; i < 200; ++i)
        addEntity(QStringLiteral("Lantern %1").arg(i, 3, 10, QLatin1Char('0')));
    {
        CommandPalette palette(&workspace);
        palette.show();
        QSignalSpy chosen(&palette, &CommandPalette::objectChosen);
        QTest::keyClicks(palette.searchField(), QStringLiteral("lantern"));
        ASSERT_EQ(rowCount(palette), 200);
        // The first row is already selected, so 150 presses end on row 150.
        for (int i = 0; i < 150; ++i)
            QTest::keyClick(palette.searchField(), Qt::Key_Down);
        QListView *list = palette.resultsList();
        EXPECT_EQ(currentRow(palette), 150);
        // Moving the selection is not enough: the list has to scroll along with it until the whole
        // row is visible.
        EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
        EXPECT_EQ(rowText(palette, 150), QStringLiteral("Lantern 150"));
        // The keypad's Enter here, where the test above uses Return; both have to choose.
        QTest::keyClick(palette.searchField(), Qt::Key_Enter);
        ASSERT_EQ(chosen.count(), 1);
        EXPECT_EQ(chosen.front().front().value<ContentId>(), palette.resultIds()[150]);
    }
    {
        CommandPalette palette(&workspace);
        palette.show();
        QSignalSpy chosen(&palette, &CommandPalette::objectChosen);
        palette.searchField()->setText(QStringLiteral("lantern"));
        QListView *list = palette.resultsList();
        list->scrollToBottom();
        // Asks the view which row is drawn just above its lower edge, so the test depends on
        // neither row height nor window size.
        const QModelIndex shown = list->indexAt(QPoint(5, list->viewport()->height() - 2));
        ASSERT_TRUE(shown.isValid());
        // Shows that the list really scrolled before the click.
        EXPECT_GT(shown.row(), 150);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(shown).center());
        ASSERT_EQ(chosen.count(), 1);
        EXPECT_EQ(chosen.front().front().value<ContentId>(), palette.resultIds()[std::size_t(shown.row())]);
        // Row number and padded name agree, so this shows that the row's text and its id belong to
        // the same object.
        EXPECT_EQ(
            rowText(palette, shown.row()), QStringLiteral("Lantern %1").arg(shown.row(), 3, 10, QLatin1Char('0')));
    }
}

TEST_F(CommandPaletteTest, ASavedSearchIsOneUndoStepKeptInTheProject)
{
    addDocument(QStringLiteral("Harbour Watch"), QString());
    CommandPalette palette(&workspace);
    // Nothing typed: no name is asked for and nothing changes.
    QTest::mouseClick(palette.saveButton(), Qt::LeftButton);
    // Also shows that no dialog opened: a modal one would have held up the click, with nothing
    // here to answer it.
    EXPECT_FALSE(workspace.undoStack().canUndo());

    palette.searchField()->setText(QStringLiteral("harbour watch"));
    // Queued before the click, because the click does not return while the name dialog is open.
    // The timer then fires inside the dialog's own event loop.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The dialog offers the query itself as the name.
        EXPECT_EQ(dialog->textValue(), QStringLiteral("harbour watch"));
        dialog->setTextValue(QStringLiteral("Night shift"));
        // Closing the dialog lets the click below return, and the search is saved under the new
        // name.
        dialog->accept();
    });
    QTest::mouseClick(palette.saveButton(), Qt::LeftButton);
    ASSERT_EQ(workspace.project().savedSearches().size(), 1u);
    EXPECT_EQ(workspace.project().savedSearches().front().name, QStringLiteral("Night shift"));
    EXPECT_EQ(workspace.project().savedSearches().front().query, QStringLiteral("harbour watch"));
    EXPECT_EQ(workspace.undoStack().undoText(), QStringLiteral("Save Search “Night shift”"));
    // Entry 0 is the placeholder, so the first saved search is entry 1.
    ASSERT_EQ(palette.savedSearchesBox()->count(), 2);
    EXPECT_EQ(palette.savedSearchesBox()->itemText(1), QStringLiteral("Night shift"));

    // Choosing it fills the field; the placeholder changes nothing.
    palette.searchField()->clear();
    // Emits the signal of a user's choice directly. Setting the current index in code would not
    // emit activated.
    palette.savedSearchesBox()->activated(0);
    EXPECT_TRUE(palette.searchField()->text().isEmpty());
    palette.savedSearchesBox()->activated(1);
    EXPECT_EQ(palette.searchField()->text(), QStringLiteral("harbour watch"));
    EXPECT_EQ(rowCount(palette), 1);

    // One undo has to take back the whole save.
    workspace.undoStack().undo();
    EXPECT_TRUE(workspace.project().savedSearches().empty());
}

// The window builds the index as the project opens: Quick Open, opened
// from the command, lists the first letter's hits before the event loop
// turns again.
TEST_F(CommandPaletteTest, TheWindowPreparesTheIndexAsTheProjectOpens)
{
    iw::desktop::shell::MainWindow window;
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
    const iw::desktop::shell::QuickOpenIndex *index = window.module<iw::desktop::shell::QuickOpenModule>()->index();
    ASSERT_NE(index, nullptr);
    QElapsedTimer waited;
    waited.start();
    // Polls instead of waiting for the ready signal, which may already have been sent while the
    // project was opening. Each qWait lets the event loop deliver the finished build. If time runs
    // out the loop just ends, and the row check below decides.
    while (!index->copyFor(&window.workspace()) && waited.elapsed() < 60000)
        QTest::qWait(10);
    // Stays at -1 if the palette never opens, which is told apart from a palette that opened and
    // listed nothing.
    int rows = -1;
    std::vector<ContentId> ids;
    // Registered before the command runs, since the command returns only after the modal palette
    // closes. The rows are read right after the text is set, and reject then lets the command
    // return.
    iw::test::whenModalOpens<CommandPalette>([&rows, &ids](CommandPalette *palette) {
        palette->searchField()->setText(QStringLiteral("e"));
        rows = rowCount(*palette);
        ids = palette->resultIds();
        palette->reject();
    });
    ASSERT_TRUE(window.commands().run(QStringLiteral("file.quickOpen")));
    EXPECT_GT(rows, 0);
    // The reference searches the window's workspace, where the sample was opened, not the
    // fixture's.
    iw::app::content::ObjectSearch search(&window.workspace().project(), &window.workspace().libraries());
    std::vector<ContentId> expected;
    for (const iw::app::content::ObjectSearchHit &hit :
        search.search(QStringLiteral("e"), iw::app::content::ObjectSearchScope::All))
        expected.push_back(hit.id);
    EXPECT_EQ(ids, expected);
}

TEST_F(CommandPaletteTest, OverTheSampleAChosenEntityIsShownInTheCodex)
{
    iw::desktop::shell::MainWindow window;
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
    // The palette has the window as parent but lives on the stack. Declared after the window, it
    // is destroyed first and leaves the parent's child list before the window deletes its
    // children.
    CommandPalette palette(&window.workspace(), &window);
    // The test opens the palette itself, so it also has to connect the choice to the window's
    // navigation.
    QObject::connect(
        &palette, &CommandPalette::objectChosen, &window, &iw::desktop::shell::MainWindow::navigateToObject);
    // Entities only, because the result is compared with the window's current entity.
    palette.scopeBox()->setCurrentIndex(2);
    palette.searchField()->setText(QStringLiteral("evermere"));
    ASSERT_GT(rowCount(palette), 0);
    // Taken before Return, which chooses this first row and closes the palette.
    const ContentId first = palette.resultIds().front();
    QTest::keyClick(palette.searchField(), Qt::Key_Return);
    EXPECT_EQ(window.currentEntity(), first);
}

} // namespace

// The commands whose text holds every typed word (in any case) follow the
// objects in the All scope, in the order of their texts whatever order the
// window lists them in; the other scopes list no command.
TEST_F(CommandPaletteTest, MatchingCommandsFollowTheObjectsInTheOrderOfTheirTexts)
{
    addDocument(QStringLiteral("Open sea"), QString());
    CommandPalette palette(&workspace);
    // The list is deliberately out of text order, and one entry has false as its last field. That
    // entry, “zoom in”, is still expected among the rows for “o”.
    palette.setCommands(
        { { QStringLiteral("file.save"), QStringLiteral("Save Project"), QStringLiteral("Ctrl+S"), true },
            { QStringLiteral("file.open"), QStringLiteral("Open Project…"), QStringLiteral("Ctrl+O"), true },
            { QStringLiteral("view.zoom"), QStringLiteral("zoom in"), QString(), false },
            { QStringLiteral("file.recent"), QStringLiteral("Open Recent"), QString(), true },
            { QStringLiteral("edit.find"), QStringLiteral("Find in Project"), QStringLiteral("Ctrl+Shift+F"), true } });

    // The rows' names: the objects', then the commands' texts.
    struct Row
    {
        const char *query;
        int scope;
        QStringList shown;
        std::vector<QString> commands;
    };
    // For “o” the object “Open sea” stays ahead of “Find in Project” although it sorts after it:
    // objects and commands are ordered apart, not merged. “project open” finds “Open Project…”, so
    // word order does not matter, and a blank query lists no commands.
    const Row rows[] = {
        { "open", 0, { u"Open sea"_qs, u"Open Project…"_qs, u"Open Recent"_qs },
            { u"file.open"_qs, u"file.recent"_qs } },
        { "PROJECT", 0, { u"Find in Project"_qs, u"Open Project…"_qs, u"Save Project"_qs },
            { u"edit.find"_qs, u"file.open"_qs, u"file.save"_qs } },
        { "o", 0,
            { u"Open sea"_qs, u"Find in Project"_qs, u"Open Project…"_qs, u"Open Recent"_qs, u"Save Project"_qs,
                u"zoom in"_qs },
            { u"edit.find"_qs, u"file.open"_qs, u"file.recent"_qs, u"file.save"_qs, u"view.zoom"_qs } },
        { "project open", 0, { u"Open Project…"_qs }, { u"file.open"_qs } },
        { "open", 1, { u"Open sea"_qs }, {} },
        { "   ", 0, {}, {} },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.query);
        palette.scopeBox()->setCurrentIndex(row.scope);
        palette.searchField()->setText(QString::fromUtf8(row.query));
        // Only the part before the spaced dash is compared, so anything a command row shows after
        // it is left out.
        EXPECT_EQ(names(palette), row.shown);
        // This list holds commands alone and is not aligned with the rows: for “open”, rows 1 and
        // 2 are its entries 0 and 1.
        EXPECT_EQ(palette.resultCommandIds(), row.commands);
    }
}
