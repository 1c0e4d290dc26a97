// The source dialog and the citation picker: the two dialogs that only
// offer a choice and report it.
#include "desktop/research/citationpickerdialog.h"
#include "desktop/research/sourcedialog.h"

#include "core/research/source.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

namespace iw::desktop::research {
namespace {

using core::foundation::ContentId;
using core::research::Source;
using core::research::SourceType;

// Fields the dialog has no row for, here "file" and "x-note", come back exactly as they went in,
// spaces included. Fields with a row are trimmed, and dropped when nothing is left: "volume" set
// to blanks disappears, and " 2001 " comes back as "2001".
TEST(SourceDialogFields, KeepFieldsWithoutARowAndDropBlankRows)
{
    SourceDialog dialog;
    dialog.setSource(SourceType::articleJournal, QStringLiteral(" River Notes "), QStringLiteral(" rn2001 "),
        { { QStringLiteral("file"), QStringLiteral("assets/river.pdf") },
            { QStringLiteral("x-note"), QStringLiteral(" kept as is ") },
            { QStringLiteral("author"), QStringLiteral("Ada Byron") },
            { QStringLiteral("volume"), QStringLiteral("4") } });
    EXPECT_EQ(dialog.typeCombo()->currentText(), QStringLiteral("Journal Article"));
    // The edit shows the title untrimmed; trimming happens only when title() reads it back, as the
    // check further down shows.
    EXPECT_EQ(dialog.titleEdit()->text(), QStringLiteral(" River Notes "));
    EXPECT_EQ(dialog.fieldEdit(QStringLiteral("author"))->text(), QStringLiteral("Ada Byron"));
    dialog.fieldEdit(QStringLiteral("volume"))->setText(QStringLiteral("   "));
    dialog.fieldEdit(QStringLiteral("issued"))->setText(QStringLiteral(" 2001 "));
    EXPECT_EQ(dialog.sourceType(), SourceType::articleJournal);
    EXPECT_EQ(dialog.title(), QStringLiteral("River Notes"));
    EXPECT_EQ(dialog.citationKey(), QStringLiteral("rn2001"));
    const std::map<QString, QString> expected { { QStringLiteral("author"), QStringLiteral("Ada Byron") },
        { QStringLiteral("file"), QStringLiteral("assets/river.pdf") },
        { QStringLiteral("issued"), QStringLiteral("2001") },
        { QStringLiteral("x-note"), QStringLiteral(" kept as is ") } };
    EXPECT_EQ(dialog.fields(), expected);
}

// The combo offers eleven types with "Other" last, at index 10. A new dialog starts on "Book".
TEST(SourceDialogFields, ANewDialogIsABookAndAnUnknownTypeShowsBook)
{
    SourceDialog dialog;
    EXPECT_EQ(dialog.typeCombo()->count(), 11);
    EXPECT_EQ(dialog.typeCombo()->currentText(), QStringLiteral("Book"));
    EXPECT_EQ(dialog.typeCombo()->itemText(10), QStringLiteral("Other"));
    dialog.setSource(SourceType::thesis, {}, {}, {});
    EXPECT_EQ(dialog.sourceType(), SourceType::thesis);
    // A value outside the enumeration has no entry in the combo. The dialog falls back to "Book"
    // and does not stay on the thesis type set just before.
    dialog.setSource(static_cast<SourceType>(42), {}, {}, {});
    EXPECT_EQ(dialog.sourceType(), SourceType::book);
    EXPECT_TRUE(dialog.fields().empty());
}

// One source and the text its entry must show; name becomes the last part of the test's name, so
// it may hold only letters and digits.
struct PickerEntry
{
    const char *name;
    QString title;
    QString key;
    QString shown;
};

class CitationPickerEntries : public ::testing::TestWithParam<PickerEntry>
{ };

TEST_P(CitationPickerEntries, ShowTitleAndBracketedKey)
{
    Source source(ContentId::create(), SourceType::book, GetParam().title);
    source.setCitationKey(GetParam().key);
    // The dialog is given a pointer to the source, so the source is declared first and outlives
    // it. The first entry is already selected, which is why its id can be read without choosing
    // anything.
    CitationPickerDialog dialog({ &source });
    EXPECT_EQ(dialog.sourceCombo()->itemText(0), GetParam().shown);
    EXPECT_EQ(dialog.selectedSourceId(), source.id());
}

// The brackets appear only when there is a key, so a source without one does not end in "[]". An
// empty title is replaced by "(untitled)".
const PickerEntry pickerEntries[] = {
    { "TitleAndKey", QStringLiteral("River Notes"), QStringLiteral("rivernotes2001"),
        QStringLiteral("River Notes [rivernotes2001]") },
    { "TitleAlone", QStringLiteral("River Notes"), QString(), QStringLiteral("River Notes") },
    { "UntitledWithKey", QString(), QStringLiteral("anon"), QStringLiteral("(untitled) [anon]") },
};

INSTANTIATE_TEST_SUITE_P(Rows, CitationPickerEntries, ::testing::ValuesIn(pickerEntries),
    [](const ::testing::TestParamInfo<PickerEntry> &row) { return std::string(row.param.name); });

// The style starts as APA, and index 2 of the style combo is Chicago. The page is trimmed when it
// is read, so "  42 " is reported as "42".
TEST(CitationPicker, ReportsTheTrimmedPageAndTheStyle)
{
    Source first(ContentId::create(), SourceType::book, QStringLiteral("A"));
    Source second(ContentId::create(), SourceType::book, QStringLiteral("B"));
    CitationPickerDialog dialog({ &first, &second });
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Insert Citation"));
    EXPECT_EQ(dialog.style(), app::publishing::CitationStyle::Apa);
    dialog.sourceCombo()->setCurrentIndex(1);
    dialog.pageEdit()->setText(QStringLiteral("  42 "));
    dialog.styleCombo()->setCurrentIndex(2);
    EXPECT_EQ(dialog.selectedSourceId(), second.id());
    EXPECT_EQ(dialog.page(), QStringLiteral("42"));
    EXPECT_EQ(dialog.style(), app::publishing::CitationStyle::Chicago);
}

// With no entry to select, the picker reports a null id instead of failing, so a caller has to
// check isNull() before using the result.
TEST(CitationPicker, OverNoSourcesReportsANullId)
{
    CitationPickerDialog dialog({});
    EXPECT_TRUE(dialog.selectedSourceId().isNull());
    EXPECT_TRUE(dialog.page().isEmpty());
}

} // namespace
} // namespace iw::desktop::research
