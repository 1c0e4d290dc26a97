/*
 * Checks two Qt dialogs by building them in memory and reading their child widgets, without
 * showing them. The migration dialog is fed synthetic plans and judged on its height, its list
 * text and its buttons. The cleanup wizard gets questions and duplicate groups from a shared
 * fixture, then the tests set its combo boxes and check marks and read back the status text,
 * answers and chosen merges. Combo indexes stand for specific choices, so reordering the wizard's
 * options breaks these tests.
 */
#include "desktop/codex/propertycleanupwizard.h"
#include "desktop/codex/propertymigrationdialog.h"

#include "codex/codexfixture.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

namespace {

using iw::app::entity::DuplicateCategoryGroup;
using iw::app::entity::PropertyCleanupKind;
using iw::app::entity::PropertyMigrationPlan;
using iw::app::entity::SingleUseProperty;
using iw::desktop::codex::PropertyCleanupWizard;
using iw::desktop::codex::PropertyMigrationDialog;
using iw::test::CodexFixture;

// Builds a plan with the given number of moves that differ only in their numbered label. The
// staying properties are just a count, with no entries of their own.
PropertyMigrationPlan planOf(int moves, int staying)
{
    PropertyMigrationPlan plan;
    for (int i = 0; i < moves; ++i) {
        iw::app::entity::PropertyMigrationMove move;
        move.categoryName = QStringLiteral("People");
        move.fieldLabel = QStringLiteral("Property %1 with a label long enough to need scrolling sideways").arg(i);
        move.entityName = QStringLiteral("Aria");
        plan.moves.push_back(move);
    }
    plan.stayCount = staying;
    return plan;
}

TEST(PropertyMigrationDialog, OfferAndReportShareOneHeightAndListEveryMove)
{
    const PropertyMigrationDialog one(planOf(1, 0), false);
    const PropertyMigrationDialog many(planOf(300, 4), false);
    // The plans differ in both move count and stay count, so neither may affect the preferred
    // height.
    EXPECT_EQ(one.sizeHint().height(), many.sizeHint().height());
    auto *list = many.findChild<QPlainTextEdit *>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->lineWrapMode(), QPlainTextEdit::NoWrap);
    // One text block per move. A trailing newline would add an empty block and make this 301,
    // which is why the end of the text is checked too.
    EXPECT_EQ(list->document()->blockCount(), 300);
    EXPECT_TRUE(list->toPlainText().startsWith(
        QStringLiteral("People  >  Property 0 with a label long enough to need scrolling sideways   ->   Aria\n")));
    EXPECT_FALSE(list->toPlainText().endsWith(QLatin1Char('\n')));

    const PropertyMigrationDialog report(planOf(2, 0), true);
    const QList<QAbstractButton *> buttons = report.findChild<QDialogButtonBox *>()->buttons();
    // With the second argument true the dialog only reports, so a single button remains and the
    // inheritance explanation is left out.
    ASSERT_EQ(buttons.size(), 1);
    bool explains = false;
    for (const QLabel *label : report.findChildren<QLabel *>())
        explains = explains || label->text().startsWith(QStringLiteral("Properties are inherited"));
    EXPECT_FALSE(explains);
}

struct CleanupWizardTest : ::testing::Test
{
    CleanupWizardTest()
    {
        for (int i = 0; i < 3; ++i) {
            SingleUseProperty question;
            question.categoryId = codex.heroes;
            question.categoryName = QStringLiteral("Heroes");
            question.fieldKey = QStringLiteral("key%1").arg(i);
            question.fieldLabel = QStringLiteral("Key %1").arg(i);
            // Only row 0 has a user, so it alone can show a user being preselected; rows 1 and 2
            // have none.
            if (i == 0)
                question.users = { codex.aria->id() };
            // The middle id is freshly created and belongs to no category in the workspace, so the
            // wizard has to drop it when it offers targets.
            question.categoryChain = { codex.heroes, iw::core::foundation::CategoryId::create(), codex.people };
            questions.push_back(question);
        }
        DuplicateCategoryGroup group;
        group.name = QStringLiteral("Places");
        group.ids = { codex.places, iw::core::foundation::CategoryId::create() };
        group.entityCounts = { 1, 3 };
        groups.push_back(group);
    }

    // Wizards receive a raw pointer to this fixture's workspace. They are locals of each test
    // body, so they are gone before the fixture is destroyed.
    CodexFixture codex;
    std::vector<SingleUseProperty> questions;
    std::vector<DuplicateCategoryGroup> groups;
};

QComboBox *cellCombo(const PropertyCleanupWizard &wizard, int row, int column)
{
    // The cast gives null if the cell holds no combo box, and callers use the result directly, so
    // row and column must name a combo cell.
    return qobject_cast<QComboBox *>(wizard.table()->cellWidget(row, column));
}

TEST_F(CleanupWizardTest, StartsWithNothingAnsweredAndApplyOff)
{
    PropertyCleanupWizard wizard(codex.workspace.get(), questions, groups);
    EXPECT_FALSE(wizard.applyButton()->isEnabled());
    EXPECT_EQ(
        wizard.statusLabel()->text(), QStringLiteral("3 still unanswered — they will be left exactly as they are."));
    EXPECT_TRUE(wizard.answers().empty());
    EXPECT_TRUE(wizard.chosenMerges().empty());
    // The counts are 1 and 3, yet the text says 3 entities move, not 4: those already in the first
    // category stay put.
    EXPECT_EQ(wizard.mergeList()->item(0)->text(),
        QStringLiteral("Places — 2 categories to merge into one, 3 entities move"));
    EXPECT_FALSE(cellCombo(wizard, 0, 4)->isEnabled());

    // One ticked merge is enough to enable Apply, even with all three questions still unanswered.
    wizard.mergeList()->item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(wizard.applyButton()->isEnabled());
    EXPECT_TRUE(wizard.statusLabel()->text().endsWith(QStringLiteral(" 1 categories to merge.")));
    EXPECT_EQ(wizard.chosenMerges().size(), 1u);
}

TEST_F(CleanupWizardTest, HeightIsTheSameForOneRowAndForThreeHundred)
{
    std::vector<SingleUseProperty> many;
    for (int i = 0; i < 300; ++i)
        many.push_back(questions[1]);
    PropertyCleanupWizard one(codex.workspace.get(), { questions[1] }, {});
    PropertyCleanupWizard lots(codex.workspace.get(), many, {});
    EXPECT_EQ(one.sizeHint().height(), lots.sizeHint().height());
}

TEST_F(CleanupWizardTest, AnswersCarryTheirTargetsAndTheBulkChoiceFillsOnlyUnansweredRows)
{
    PropertyCleanupWizard wizard(codex.workspace.get(), questions, {});
    cellCombo(wizard, 0, 3)->setCurrentIndex(3);
    // The one user is preselected.
    EXPECT_EQ(cellCombo(wizard, 0, 4)->currentText(), QStringLiteral("Aria"));
    cellCombo(wizard, 1, 3)->setCurrentIndex(2);
    // Its own category first, then the ancestors that still exist.
    QComboBox *where = cellCombo(wizard, 1, 4);
    ASSERT_EQ(where->count(), 2);
    EXPECT_EQ(where->itemText(0), QStringLiteral("Heroes"));
    EXPECT_EQ(where->itemText(1), QStringLiteral("People"));

    // Ticked only after rows 0 and 1 have answers. Setting row 1 to index 1 then fills row 2,
    // which was still at 0, while row 0 keeps its 3.
    wizard.applyToAllBox()->setChecked(true);
    cellCombo(wizard, 1, 3)->setCurrentIndex(1);
    EXPECT_EQ(cellCombo(wizard, 0, 3)->currentIndex(), 3);
    EXPECT_EQ(cellCombo(wizard, 2, 3)->currentIndex(), 1);
    EXPECT_EQ(wizard.statusLabel()->text(), QStringLiteral("All 3 answered."));

    const auto answers = wizard.answers();
    // Stops the test here on a wrong size, since the checks below index into the vector.
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].kind, PropertyCleanupKind::KeepOnEntity);
    EXPECT_EQ(answers[0].targetEntity, codex.aria->id());
    EXPECT_EQ(answers[1].kind, PropertyCleanupKind::Remove);
    // Row 1 offered target categories while it was at index 2; switching it to Remove must leave
    // no target behind.
    EXPECT_TRUE(answers[1].targetCategory.isNull());

    // Back to "— choose —": the row leaves the answers and its Where empties.
    wizard.applyToAllBox()->setChecked(false);
    cellCombo(wizard, 0, 3)->setCurrentIndex(0);
    EXPECT_EQ(cellCombo(wizard, 0, 4)->count(), 0);
    EXPECT_FALSE(cellCombo(wizard, 0, 4)->isEnabled());
    EXPECT_EQ(wizard.answers().size(), 2u);
}

} // namespace
