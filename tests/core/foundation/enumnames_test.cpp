/*
 * Checks lookups between enum values and names held in constant tables: value to name, value to
 * name with a fallback, name back to value, and value to whole row. The same calls run on plain
 * name rows and on wider rows with an extra column, so both row shapes must satisfy them.
 */
#include "core/foundation/enumnames.h"

#include <gtest/gtest.h>

namespace {

using iw::core::foundation::EnumName;

enum class Shade : int { pale = 0, mid = 1, dark = 2 };

// Listed out of value order so a lookup by position would be caught.
constexpr EnumName<Shade> kShadeNames[] = {
    { Shade::mid, u"mid" },
    { Shade::pale, u"pale" },
    { Shade::dark, u"dark" },
};

struct ShadeRow
{
    Shade value;
    QStringView name;
    QStringView label;
};

// There is no row for mid, so even a declared enumerator can miss here.
constexpr ShadeRow kShadeRows[] = {
    { Shade::pale, u"pale", u"Pale" },
    { Shade::dark, u"dark", u"Dark" },
};

// The fixed underlying type int makes 7 a valid value to hold, though no enumerator or table row
// has it.
const Shade kOutside = static_cast<Shade>(7);

TEST(EnumNames, NameOfValueInAndOutsideTable)
{
    using namespace iw::core::foundation;
    EXPECT_EQ(enumName(kShadeNames, Shade::dark), QStringLiteral("dark"));
    EXPECT_EQ(enumNameOrFirst(kShadeNames, Shade::pale), QStringLiteral("pale"));
    EXPECT_TRUE(enumName(kShadeNames, kOutside).isEmpty());
    // The fallback is the first row in table order, mid, not the lowest value, pale.
    EXPECT_EQ(enumNameOrFirst(kShadeNames, kOutside), QStringLiteral("mid"));
    EXPECT_TRUE(enumName(kShadeRows, Shade::mid).isEmpty());
    EXPECT_EQ(enumNameOrFirst(kShadeRows, Shade::mid), QStringLiteral("pale"));
}

TEST(EnumNames, ParseIsExactAndCaseSensitive)
{
    using namespace iw::core::foundation;
    struct Case
    {
        const char *label;
        QStringView text;
        std::optional<Shade> expected;
    };
    const Case cases[] = {
        { "exact", u"dark", Shade::dark },
        { "first row", u"mid", Shade::mid },
        { "other case", u"Dark", std::nullopt },
        { "padded", u" dark", std::nullopt },
        { "empty", u"", std::nullopt },
        { "unknown", u"black", std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(enumFromName(kShadeNames, c.text), c.expected) << c.label;
}

TEST(EnumNames, WiderRowsKeepTheirOtherColumns)
{
    using namespace iw::core::foundation;
    const ShadeRow *row = enumRow(kShadeRows, Shade::dark);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->label, u"Dark");
    EXPECT_EQ(enumRow(kShadeRows, Shade::mid), nullptr);
    EXPECT_EQ(enumFromName(kShadeRows, u"pale"), Shade::pale);
    // "Pale" is that row's label, not its name, so it must not parse.
    EXPECT_EQ(enumFromName(kShadeRows, u"Pale"), std::nullopt);
}

} // namespace
