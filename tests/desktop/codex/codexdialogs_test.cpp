/*
 * These tests drive four dialogs through their own widgets: a filtering picker, a property editor,
 * a lifespan editor and a state timeline. Each test builds a dialog, hands it data through its
 * constructor or setters, types or clicks in its controls, and reads the outcome back through
 * accessors such as selectedValue(), field() or entries(). The dialogs are not run modally, so a
 * test keeps control between steps. Several controls are found by their position among the
 * children of one type, so adding a check box, combo or line edit ahead of them changes which one
 * a test presses.
 */
#include "desktop/codex/codexpickerdialog.h"
#include "desktop/codex/entitylifespandialog.h"
#include "desktop/codex/entitystatetimelinedialog.h"
#include "desktop/codex/propertydialog.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

namespace {

using iw::core::foundation::CategoryId;
using iw::core::taxonomy::Field;
using iw::core::taxonomy::FieldType;
using iw::desktop::codex::CodexPickerDialog;
using iw::desktop::codex::PropertyDialog;

// Labels and values count from zero: rows(3) gives "Entity 0" to "Entity 2" with the values "0" to
// "2", so the second row carries "1".
std::vector<std::pair<QString, QString>> rows(int count)
{
    std::vector<std::pair<QString, QString>> choices;
    for (int i = 0; i < count; ++i)
        choices.emplace_back(QStringLiteral("Entity %1").arg(i), QString::number(i));
    return choices;
}

// The dialog must hold a QDialogButtonBox with an Ok button, since the result of findChild is used
// without a null check.
QPushButton *okOf(const QDialog &dialog)
{
    return dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
}

TEST(CodexPicker, EmptyListDisablesOkAndSelectsNothing)
{
    CodexPickerDialog picker(QStringLiteral("Move to Category"), QStringLiteral("File it under:"), {});
    EXPECT_FALSE(okOf(picker)->isEnabled());
    EXPECT_TRUE(picker.selectedValue().isEmpty());
}

TEST(CodexPicker, FilterNarrowsIgnoringCaseAndBlanksAndClearingRestoresTheFirst)
{
    CodexPickerDialog picker(QStringLiteral("Nest"), QStringLiteral("Under:"),
        { { QStringLiteral("Harbour Guild"), QStringLiteral("g") }, { QStringLiteral("Aria"), QStringLiteral("a") },
            { QStringLiteral("Old Harbour"), QStringLiteral("h") } });
    // The first choice given is preselected. "Harbour Guild" comes before "Aria" here, which shows
    // that the list keeps the caller's order and does not sort by label.
    EXPECT_EQ(picker.selectedValue(), QStringLiteral("g"));
    // The keys arrive one at a time, so the filter runs on every partial text. The blanks around
    // the word must not count, or "  aria " would match no label.
    QTest::keyClicks(picker.filterEdit(), QStringLiteral("  aria "));
    EXPECT_EQ(picker.selectedValue(), QStringLiteral("a"));
    EXPECT_TRUE(okOf(picker)->isEnabled());
    // When no row matches, the selection goes too, so a row hidden by the filter cannot be
    // accepted.
    picker.filterEdit()->setText(QStringLiteral("zzz"));
    EXPECT_TRUE(picker.selectedValue().isEmpty());
    EXPECT_FALSE(okOf(picker)->isEnabled());
    // Clearing selects the first row again, "g", and not "a", which was selected before the text
    // that matched nothing.
    picker.filterEdit()->clear();
    EXPECT_EQ(picker.selectedValue(), QStringLiteral("g"));
    EXPECT_TRUE(okOf(picker)->isEnabled());
    // The row is chosen by its value, "h", and not by its label, "Old Harbour".
    picker.setCurrentValue(QStringLiteral("h"));
    EXPECT_EQ(picker.selectedValue(), QStringLiteral("h"));
}

// Typing on, erasing, and typing something else: after each step exactly the
// rows whose label holds the trimmed text, in any letter case, are shown.
TEST(CodexPicker, EveryKeystrokeShowsTheRowsHoldingTheText)
{
    // The last label begins with a letter that takes two UTF-16 units in a QString. Matching it in
    // the other case works only if case is folded by whole code points and not unit by unit.
    const std::vector<std::pair<QString, QString>> choices { { QStringLiteral("Harbour Guild"), QStringLiteral("g") },
        { QStringLiteral("Aria"), QStringLiteral("a") }, { QStringLiteral("Old Harbour"), QStringLiteral("h") },
        { QStringLiteral("harbourmaster"), QStringLiteral("m") }, { QStringLiteral("Bram"), QStringLiteral("b") },
        { QStringLiteral("ÉLAN"), QStringLiteral("e") }, { QStringLiteral("Thorn"), QStringLiteral("t") },
        { QStringLiteral("𐐀kin"), QStringLiteral("d") } };
    // The shown labels are compared as a list, so they must stand in the order of the choices as
    // well as be the right ones.
    struct Step
    {
        const char *name;
        QString text;
        QStringList shown;
    };
    // The steps run in this order on one picker, so each starts from the rows the previous one
    // left hidden. Going from "harbourm" to "harb" has to bring back two rows, and "ra" shares no
    // match with "HARB" before it: "Bram" holds it, while "Aria" and the Harbour labels only have
    // "ar".
    const Step steps[] = {
        { "first letter", QStringLiteral("h"),
            { QStringLiteral("Harbour Guild"), QStringLiteral("Old Harbour"), QStringLiteral("harbourmaster"),
                QStringLiteral("Thorn") } },
        { "narrowed", QStringLiteral("har"),
            { QStringLiteral("Harbour Guild"), QStringLiteral("Old Harbour"), QStringLiteral("harbourmaster") } },
        { "narrowed to one", QStringLiteral("harbourm"), { QStringLiteral("harbourmaster") } },
        { "erased back", QStringLiteral("harb"),
            { QStringLiteral("Harbour Guild"), QStringLiteral("Old Harbour"), QStringLiteral("harbourmaster") } },
        { "case changed only", QStringLiteral("HARB"),
            { QStringLiteral("Harbour Guild"), QStringLiteral("Old Harbour"), QStringLiteral("harbourmaster") } },
        { "replaced by other text", QStringLiteral("ra"), { QStringLiteral("Bram") } },
        { "matches nothing", QStringLiteral("zq"), {} },
        { "widened to everything", QString(),
            { QStringLiteral("Harbour Guild"), QStringLiteral("Aria"), QStringLiteral("Old Harbour"),
                QStringLiteral("harbourmaster"), QStringLiteral("Bram"), QStringLiteral("ÉLAN"),
                QStringLiteral("Thorn"), QStringLiteral("𐐀kin") } },
        { "letter beyond the basic plane in another case", QStringLiteral("𐐨k"), { QStringLiteral("𐐀kin") } },
        { "accented letter in another case", QStringLiteral("élan"), { QStringLiteral("ÉLAN") } },
        { "blanks around an inner word", QStringLiteral(" our "),
            { QStringLiteral("Harbour Guild"), QStringLiteral("Old Harbour"), QStringLiteral("harbourmaster") } },
    };
    CodexPickerDialog picker(QStringLiteral("Pick"), QStringLiteral("One:"), choices);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        picker.filterEdit()->setText(step.text);
        QStringList shown;
        for (int row = 0; row < picker.choiceList()->count(); ++row) {
            // The hidden flag belongs to the item itself, so it can be read although the dialog is
            // never shown.
            if (!picker.choiceList()->item(row)->isHidden())
                shown << picker.choiceList()->item(row)->text();
        }
        EXPECT_EQ(shown, step.shown);
        // Repaints held back while rows change must be let through again.
        EXPECT_TRUE(picker.choiceList()->updatesEnabled());
        // OK is enabled and a value is selected exactly when at least one row is left.
        EXPECT_EQ(okOf(picker)->isEnabled(), !step.shown.isEmpty());
        EXPECT_EQ(picker.selectedValue().isEmpty(), step.shown.isEmpty());
    }
}

TEST(CodexPicker, HeightDoesNotDependOnTheNumberOfRows)
{
    CodexPickerDialog empty(QStringLiteral("Pick"), QStringLiteral("One:"), {});
    CodexPickerDialog full(QStringLiteral("Pick"), QStringLiteral("One:"), rows(500));
    EXPECT_EQ(empty.sizeHint().height(), full.sizeHint().height());
    // The dialog has not been shown, so the list's height of 320 must already be set by then and
    // not come from a layout pass on showing.
    EXPECT_EQ(full.choiceList()->height(), 320);
}

TEST(CodexPicker, DoubleClickAcceptsWithThatItem)
{
    CodexPickerDialog picker(QStringLiteral("Pick"), QStringLiteral("One:"), rows(3));
    picker.show();
    QListWidget *list = picker.choiceList();
    const QRect second = list->visualItemRect(list->item(1));
    // Mouse events for an item view go to its viewport. The view takes a double click only on the
    // row last pressed, so the plain click has to come first.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.selectedValue(), QStringLiteral("1"));
}

TEST(PropertyDialog, ParsesChoicesTrimmedDistinctInOrder)
{
    // Split at the commas this gives "Blue", "", "Green", "Blue", "" and "blue" once trimmed. The
    // empty parts and the second "Blue" drop out, while "blue" stays because the comparison
    // respects case.
    EXPECT_EQ(PropertyDialog::parseChoices(QStringLiteral(" Blue,,Green , Blue, ,blue")),
        (QStringList { QStringLiteral("Blue"), QStringLiteral("Green"), QStringLiteral("blue") }));
}

TEST(PropertyDialog, RequiredAndFixedExcludeEachOtherAndEntityScopeForbidsFixed)
{
    PropertyDialog dialog(QStringLiteral("Aria"), QStringLiteral("Heroes"));
    auto *required = dialog.findChildren<QCheckBox *>().at(0);
    auto *fixed = dialog.findChildren<QCheckBox *>().at(1);
    auto *belongs = dialog.findChildren<QComboBox *>().at(2);
    EXPECT_EQ(belongs->itemText(0), QStringLiteral("Aria alone"));
    // The first scope is the single entity, and with it a fixed value is not on offer. Choosing
    // the second scope unlocks the box.
    EXPECT_FALSE(fixed->isEnabled());
    belongs->setCurrentIndex(1);
    // A disabled box ignores the key press below, so going on without this would make the later
    // checks meaningless.
    ASSERT_TRUE(fixed->isEnabled());
    QTest::keyClick(fixed, Qt::Key_Space);
    // Required is ticked while fixed is already on; the later tick wins and takes the other one
    // off.
    QTest::keyClick(required, Qt::Key_Space);
    EXPECT_TRUE(required->isChecked());
    EXPECT_FALSE(fixed->isChecked());
    // No text has been entered in the dialog, and OK is still off.
    EXPECT_FALSE(okOf(dialog)->isEnabled());
}

TEST(PropertyDialog, EditingKeepsKeyTargetDescriptionAndUntrimmedFixedValue)
{
    const CategoryId places = CategoryId::create();
    Field realm(QStringLiteral("realm"), QStringLiteral("Realm"), FieldType::reference);
    realm.setReferenceCategory(places);
    realm.setDescription(QStringLiteral("Where it answers to"));
    PropertyDialog dialog(QString(), QStringLiteral("Cities"));
    // The categories on offer are set before the field, whose target is one of them.
    dialog.setTargetCategories(
        { { QStringLiteral("People"), CategoryId::create() }, { QStringLiteral("Places"), places } });
    dialog.setField(realm);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Property"));
    auto *name = dialog.findChildren<QLineEdit *>().at(0);
    // Renaming changes the label only. The key stays "realm", so values stored under it still
    // belong to the property.
    name->setText(QStringLiteral("Kingdom"));
    Field edited = dialog.field();
    EXPECT_EQ(edited.key(), QStringLiteral("realm"));
    EXPECT_EQ(edited.label(), QStringLiteral("Kingdom"));
    EXPECT_EQ(edited.referenceCategory(), places);
    EXPECT_EQ(edited.description(), QStringLiteral("Where it answers to"));

    // Away from "reference" the target goes back to anything.
    auto *type = dialog.findChildren<QComboBox *>().at(0);
    type->setCurrentText(QStringLiteral("text"));
    auto *fixed = dialog.findChildren<QCheckBox *>().at(1);
    QTest::keyClick(fixed, Qt::Key_Space);
    // Unlike the parsed choices, a fixed value keeps its outer blanks. The line edit for it is the
    // last one in the dialog.
    dialog.findChildren<QLineEdit *>().last()->setText(QStringLiteral("  Evermere "));
    edited = dialog.field();
    EXPECT_TRUE(edited.referenceCategory().isNull());
    EXPECT_TRUE(edited.isFixed());
    EXPECT_EQ(edited.fixedValue(), QStringLiteral("  Evermere "));
}

} // namespace

namespace {

using iw::desktop::codex::EntityLifespanDialog;

TEST(EntityLifespanDialog, OpenEndsStayEmptyAndDatesRoundTripOnTheCalendar)
{
    const iw::core::calendar::Calendar calendar;
    EntityLifespanDialog empty(calendar);
    // An end without an instant is open: its date controls are disabled and it reads back as no
    // value, not as some default date.
    empty.setInstants(std::nullopt, std::nullopt);
    EXPECT_FALSE(empty.bornRow().yearSpin->isEnabled());
    EXPECT_FALSE(empty.bornInstant());
    EXPECT_FALSE(empty.diedInstant());

    // 14:30 on a day of year -40: kept exactly while the date is untouched.
    const qint64 born = calendar.toInstant({ -40, 3, 9, 14, 30 });
    const qint64 died = calendar.toInstant({ -90, 1, 1, 0, 0 });
    EntityLifespanDialog dialog(calendar);
    dialog.setInstants(born, died);
    EXPECT_EQ(dialog.bornRow().yearSpin->value(), -40);
    EXPECT_EQ(dialog.bornInstant(), born);
    // A death before the birth is taken as entered.
    EXPECT_EQ(dialog.diedInstant(), died);

    // A changed date is read at midnight; February lowers day 31 to 28.
    dialog.bornRow().daySpin->setValue(31);
    // Changing the day from 9 to 31 drops the stored 14:30, so the result is midnight on day 31 of
    // month 3.
    EXPECT_EQ(dialog.bornInstant(), calendar.toInstant({ -40, 3, 31, 0, 0 }));
    // One step up in the combo goes from month 3 to month 2, which has 28 days in this calendar,
    // so day 31 is lowered to fit.
    QTest::keyClick(dialog.bornRow().monthCombo, Qt::Key_Up);
    EXPECT_EQ(dialog.bornRow().daySpin->value(), 28);
    // Space unticks the box, which opens this end again and disables its date.
    QTest::keyClick(dialog.diedRow().knownBox, Qt::Key_Space);
    EXPECT_FALSE(dialog.diedInstant());
    EXPECT_FALSE(dialog.diedRow().daySpin->isEnabled());
}

} // namespace

namespace {

using iw::core::entity::TimedValue;
using iw::desktop::codex::EntityStateTimelineDialog;

TEST(EntityStateTimelineDialog, ReadsRowsBackInTableOrderAndSkipsRowsWithoutAField)
{
    const iw::core::calendar::Calendar calendar;
    const qint64 afternoon = calendar.toInstant({ 1203, 5, 4, 14, 30 });
    // Each row has something a careless round trip would lose: a later date standing first, a
    // trailing blank in the value, a time of day, and a key missing from the two offered below.
    const std::vector<TimedValue> stored = {
        { QStringLiteral("mood"), calendar.toInstant({ 1210, 1, 1, 0, 0 }), QStringLiteral("Angry ") },
        { QStringLiteral("gone"), afternoon, QStringLiteral("x") },
    };
    EntityStateTimelineDialog dialog(calendar, { QStringLiteral("notes"), QStringLiteral("mood") });
    dialog.setEntries(stored);
    // Untouched rows come back exactly, out of date order and with a key
    // that is no longer offered.
    EXPECT_EQ(dialog.entries(), stored);

    // The first button adds a row. It has no field yet, so the table holds three rows while
    // entries() still returns two.
    QTest::mouseClick(dialog.findChildren<QPushButton *>().at(0), Qt::LeftButton);
    ASSERT_EQ(dialog.table()->rowCount(), 3);
    EXPECT_EQ(dialog.entries().size(), 2u);
    // Column 1 holds the year. Text that is no number reads as year 1, month 5 and day 4 stay, and
    // the edited date falls to midnight: 14:30 on 1203-5-4 becomes 0:00 on 1-5-4.
    dialog.table()->item(1, 1)->setText(QStringLiteral("not a year"));
    EXPECT_EQ(dialog.entries().at(1).instant, calendar.toInstant({ 1, 5, 4, 0, 0 }));
}

} // namespace
