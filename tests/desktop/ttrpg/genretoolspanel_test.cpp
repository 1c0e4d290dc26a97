/*
 * Tests the genre tools panel against the functions in app::ttrpg that do the actual work. For
 * dice, names, words and prompts, the panel is run with a fixed seed, the matching function is
 * called with the same input and seed, and the panel's text is compared with that result. This
 * checks wiring and formatting, not whether the rules behind the results are right. The initiative
 * list, the foe list and saving a name as an entity are driven through the panel's fields and
 * buttons, the last one also through modal dialogs and the undo stack.
 */
#include "desktop/ttrpg/genretoolspanel.h"

#include "app/ttrpg/dice.h"
#include "app/ttrpg/loreprompt.h"
#include "app/ttrpg/namegenerator.h"
#include "app/ttrpg/patternword.h"
#include "core/entity/entity.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"
#include "support/manuscriptproject.h"
#include "support/modalanswers.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

#include <gtest/gtest.h>

namespace iw::desktop::ttrpg {
namespace {

using core::foundation::CategoryId;
using core::foundation::ContentId;

// Returns the texts in row order, so comparing them with an expected list checks the number and
// order of rows as well.
QStringList itemsOf(const QListWidget *list)
{
    QStringList items;
    for (int row = 0; row < list->count(); ++row)
        items.append(list->item(row)->text());
    return items;
}

// Finds the button by its text, where "which" counts from 0 among the buttons sharing that text.
// Returns null if there are too few.
QPushButton *buttonNamed(const QWidget *panel, const QString &text, int which = 0)
{
    int seen = 0;
    const auto buttons = panel->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        // The counter moves only when the text matches. With which = 1, the first match compares 0
        // with 1 and raises the counter, and the second match is returned.
        if (button->text() == text && seen++ == which)
            return button;
    }
    return nullptr;
}

class GenreTools : public ::testing::Test
{
protected:
    GenreTools() { panel.setWorkspace(manuscript.workspace.get()); }
    void TearDown() override { test::stopModalAnswers(); }

    // Declared before the panel, so it is built first and destroyed last. The panel's workspace
    // therefore exists for as long as the panel does.
    test::ManuscriptProject manuscript;
    GenreToolsPanel panel;
};

TEST_F(GenreTools, TheEncounterLabelIsFilledFromTheStart)
{
    // The arguments 4 and 1 and the empty foe list must equal what the panel starts with, because
    // the test enters nothing before reading the label.
    const app::ttrpg::EncounterRating rating = app::ttrpg::rateEncounter(4, 1, {});
    EXPECT_EQ(panel.encounterResult()->text(),
        QStringLiteral("Difficulty: Trivial  ·  adjusted XP 0 (raw 0 × 100%)\n"
                       "Party budget — Easy %1 · Medium %2 · Hard %3 · Deadly %4\n"
                       "Suggested treasure: 0 gp")
            .arg(rating.easy)
            .arg(rating.medium)
            .arg(rating.hard)
            .arg(rating.deadly));
}

TEST_F(GenreTools, DiceRollsShowTheServicesResult)
{
    // The text expected in place of a result whenever the expression cannot be rolled.
    const QString hint = QStringLiteral("Enter dice like 3d6+2, 1d20, or 4d6kh3 (keep highest 3).");
    struct Case
    {
        const char *name;
        QString expression;
        quint64 seed;
    };
    const Case cases[] = {
        { "modifier", QStringLiteral("3d6+2"), 1 },
        { "plain", QStringLiteral("1d20"), 2 },
        { "keep highest", QStringLiteral("4d6kh3"), 3 },
        { "negative modifier", QStringLiteral("2d8-3"), 4 },
        { "white space", QStringLiteral(" 2 d 10 "), 5 },
        { "empty", QString(), 6 },
        { "malformed", QStringLiteral("three dice"), 7 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        panel.diceInput()->setText(c.expression);
        panel.rollWithSeed(c.seed);
        // The same expression and seed must give the same dice here as in the panel, or no
        // comparison is possible.
        const app::ttrpg::DiceRoll roll = app::ttrpg::rollDice(c.expression, c.seed);
        // The function decides which cases count as refused; the table does not say so itself. If
        // the accepted syntax changes, the test follows it and checks only that the panel agrees.
        if (!roll.ok) {
            EXPECT_EQ(panel.diceResult()->text(), hint);
            continue;
        }
        QStringList dice;
        for (const int die : roll.dice)
            dice.append(QString::number(die));
        QString detail = dice.join(QStringLiteral(", "));
        // A positive modifier needs its plus sign written out, while a negative number brings its
        // own minus: 2d8-3 ends in "  -3". A modifier of zero adds nothing.
        if (roll.modifier > 0)
            detail += QStringLiteral("  +%1").arg(roll.modifier);
        else if (roll.modifier < 0)
            detail += QStringLiteral("  %1").arg(roll.modifier);
        EXPECT_EQ(panel.diceResult()->text(), QStringLiteral("<b>%1</b>&nbsp;&nbsp;(%2)").arg(roll.total).arg(detail));
    }
    // Return in the field rolls too, with a seed of its own.
    panel.diceInput()->setText(QStringLiteral("1d1+1"));
    // A die with one side always shows 1, so the total is 2 whatever seed the panel picks, and the
    // full text can be checked.
    QTest::keyClick(panel.diceInput(), Qt::Key_Return);
    EXPECT_EQ(panel.diceResult()->text(), QStringLiteral("<b>2</b>&nbsp;&nbsp;(1  +1)"));
}

TEST_F(GenreTools, GeneratorsListTheServicesResults)
{
    // These sounds and patterns must equal the ones the panel starts with, since the test never
    // sets them on the panel.
    app::ttrpg::WordPatternSpec words;
    words.consonants = QStringLiteral("p t k s m n l r th sh");
    words.vowels = QStringLiteral("a e i o u");
    words.patterns = QStringLiteral("CV CVC V");
    // The last seed is the largest 64-bit value, which would give other results if the seed were
    // narrowed on its way.
    for (const quint64 seed : { quint64(1), quint64(99), ~quint64(0) }) {
        SCOPED_TRACE(seed);
        // The entry in the style list is used as the NameStyle value below, so both must have the
        // same order. The three seeds give styles 1, 0 and 0.
        panel.nameStyle()->setCurrentIndex(static_cast<int>(seed % 3));
        panel.generateNamesWithSeed(seed);
        EXPECT_EQ(itemsOf(panel.nameList()),
            app::ttrpg::generateNames(static_cast<app::ttrpg::NameStyle>(seed % 3), 8, seed));
        panel.generateWordsWithSeed(seed);
        EXPECT_EQ(itemsOf(panel.wordList()), app::ttrpg::generatePatternWords(words, 8, seed));
        panel.generatePromptsWithSeed(seed);
        EXPECT_EQ(itemsOf(panel.promptList()), app::ttrpg::generateLorePrompts(5, seed));
    }
    // A count of 1 gives one item, and a second Generate replaces the list.
    panel.nameCount()->setValue(1);
    // Without a given seed the names cannot be predicted, so only their number is checked. Two
    // runs leaving one item show that the list is replaced.
    panel.generateNames();
    panel.generateNames();
    EXPECT_EQ(panel.nameList()->count(), 1);
}

TEST_F(GenreTools, InitiativeKeepsTheTurnOrder)
{
    // Fills the panel's own fields before adding, so each entry takes the same way as one typed by
    // a user.
    const auto add = [this](const QString &name, int initiative) {
        panel.combatantName()->setText(name);
        panel.combatantInit()->setValue(initiative);
        panel.addCombatant();
    };
    add(QStringLiteral("Ana"), 12);
    add(QStringLiteral("Bo"), 15);
    add(QStringLiteral("Cy"), 12);
    add(QStringLiteral("  "), 30); // ignored
    // Highest initiative comes first, and equal values keep the order of entry, so Ana stays ahead
    // of Cy at 12. Had the blank name been accepted, its 30 would stand at the top.
    EXPECT_EQ(itemsOf(panel.initiativeList()),
        (QStringList { QStringLiteral("15  —  Bo"), QStringLiteral("12  —  Ana"), QStringLiteral("12  —  Cy") }));
    QPushButton *next = buttonNamed(&panel, QStringLiteral("Next ▶"));
    QPushButton *previous = buttonNamed(&panel, QStringLiteral("◀ Prev"));
    // The panel has more than one button named Remove. Number 0 belongs to the initiative list and
    // number 1 to the foe list, so this relies on the order of the panel's child widgets.
    QPushButton *remove = buttonNamed(&panel, QStringLiteral("Remove"), 0);
    ASSERT_TRUE(next && previous && remove);
    previous->click(); // from the first, back to the last
    EXPECT_EQ(panel.initiativeList()->currentRow(), 2);
    next->click(); // wraps to the first
    EXPECT_EQ(panel.initiativeList()->currentRow(), 0);
    next->click();
    EXPECT_EQ(panel.initiativeList()->currentItem()->text(), QStringLiteral("12  —  Ana"));
    remove->click(); // Ana's turn passes to Cy, who moves up into her row
    EXPECT_EQ(panel.initiativeList()->currentItem()->text(), QStringLiteral("12  —  Cy"));
    buttonNamed(&panel, QStringLiteral("Clear"), 0)->click();
    EXPECT_EQ(panel.initiativeList()->count(), 0);
}

TEST_F(GenreTools, FoesFeedTheRating)
{
    // Unlike a combatant, a foe with a blank name is not ignored: it is listed under the name
    // "Foe".
    panel.foeName()->setText(QStringLiteral("  "));
    panel.foeXp()->setValue(50);
    panel.foeCount()->setValue(3);
    panel.addFoe();
    panel.foeName()->setText(QStringLiteral("Ogre"));
    panel.foeXp()->setValue(450);
    panel.foeCount()->setValue(1);
    panel.addFoe();
    EXPECT_EQ(itemsOf(panel.foeList()),
        (QStringList { QStringLiteral("3x Foe — 50 XP each"), QStringLiteral("1x Ogre — 450 XP each") }));
    // The same foes in the same numbers, with the starting 4 and 1 again, since the test has not
    // changed the party.
    const app::ttrpg::EncounterRating rating
        = app::ttrpg::rateEncounter(4, 1, { { QStringLiteral("Foe"), 50, 3 }, { QStringLiteral("Ogre"), 450, 1 } });
    // Only the start of the label is compared, so the budget and treasure lines play no part in
    // this check.
    EXPECT_TRUE(
        panel.encounterResult()->text().startsWith(QStringLiteral("Difficulty: %1  ·  adjusted XP %2 (raw %3 × %4%)")
                                                       .arg(app::ttrpg::difficultyName(rating.difficulty))
                                                       .arg(rating.adjustedXp)
                                                       .arg(rating.rawXp)
                                                       .arg(rating.multiplierPercent)));
    // Remove acts on the current row, so the row has to be chosen before the click.
    panel.foeList()->setCurrentRow(0);
    buttonNamed(&panel, QStringLiteral("Remove"), 1)->click();
    EXPECT_EQ(itemsOf(panel.foeList()), QStringList { QStringLiteral("1x Ogre — 450 XP each") });
    buttonNamed(&panel, QStringLiteral("Clear"), 1)->click();
    EXPECT_EQ(panel.foeList()->count(), 0);
}

TEST_F(GenreTools, SavingANameAsAnEntity)
{
    // A known name is put into the list by hand, which keeps the test independent of the
    // generator. Saving takes the current row.
    panel.nameList()->addItem(QStringLiteral("Arwen"));
    panel.nameList()->setCurrentRow(0);
    // Watches from before the first, refused attempt, so the single signal expected at the end
    // also shows that the refusal sent none.
    QSignalSpy changed(&panel, &GenreToolsPanel::codexChanged);

    // Without categories the box explains, and nothing is made.
    test::Told told;
    test::answerMessageBox(QMessageBox::Ok, &told);
    panel.saveNameAsEntity();
    EXPECT_EQ(told.title, QStringLiteral("Save as Codex Entity"));
    EXPECT_EQ(manuscript.stack().undoCount(), 0);

    // Both categories get the same name, so the dialog has to tell them apart in its list.
    const CategoryId first = CategoryId::create();
    const CategoryId second = CategoryId::create();
    manuscript.project().taxonomy().addCategory(core::taxonomy::Category(first, QStringLiteral("People")));
    manuscript.project().taxonomy().addCategory(core::taxonomy::Category(second, QStringLiteral("People")));
    QStringList offered;
    QString label;
    // The handler runs while saveNameAsEntity() is still waiting for its dialog, so capturing the
    // local variables by reference is fine here.
    test::whenModalOpens<QInputDialog>([&](QInputDialog *input) {
        offered = input->comboBoxItems();
        label = input->labelText();
        // value(1) gives an empty string if fewer than two entries are offered, where an index
        // would go out of range. The size is checked after the call.
        input->setTextValue(offered.value(1));
        input->accept();
    });
    panel.saveNameAsEntity();
    // The order is taken from the taxonomy and not assumed to be the order of adding, so the
    // chosen entry can be matched to its id by position.
    const std::vector<CategoryId> ids = manuscript.project().taxonomy().categoryIds();
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[0], QStringLiteral("People"));
    EXPECT_EQ(offered[1], QStringLiteral("People (2)"));
    EXPECT_EQ(label, QStringLiteral("Add \"Arwen\" to category:"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(manuscript.stack().undoText(), QStringLiteral("New Entity “Arwen”"));
    const core::entity::Entity *made = nullptr;
    // Keeps the first object found that is an Entity and passes over objects of other types.
    for (const ContentId id : manuscript.project().objectIds())
        made = made ? made : manuscript.project().objectAs<core::entity::Entity>(id);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name(), QStringLiteral("Arwen"));
    // The second entry, "People (2)", must lead to the second id. Looking the category up by its
    // bare name could not separate the two.
    EXPECT_EQ(made->categoryId(), ids[1]);
    // One undo must remove the entity completely, leaving the project with no objects.
    manuscript.stack().undo();
    EXPECT_EQ(manuscript.project().objectIds().size(), 0U);
}

} // namespace
} // namespace iw::desktop::ttrpg
