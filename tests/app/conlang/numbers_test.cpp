/*
 * Checks how spellNumber turns an integer into words of a given number system, and when
 * numeralOrWord falls back to digits. Altered copies of one decimal system each bring out a single
 * rule, and a table runs them against one value each. For example, 345 splits into 3 times 100, 4
 * times 10 and 5, which gives "tri cent kvar dek kvin".
 */
#include "app/conlang/numbers.h"

#include <gtest/gtest.h>

using namespace iw::core::conlang;
using namespace iw::app::conlang;

namespace {

// Base 10 with words for 1 to 9, 10 and 100.
NumberSystem numDecimal()
{
    NumberSystem system;
    system.base = 10;
    const char *units[] = { "un", "du", "tri", "kvar", "kvin", "ses", "sep", "ok", "naŭ" };
    for (int i = 0; i < 9; ++i)
        system.digits.push_back({ i + 1, QString::fromUtf8(units[i]) });
    system.digits.push_back({ 10, "dek" });
    system.digits.push_back({ 100, "cent" });
    return system;
}

} // namespace

TEST(NumberSpelling, Table)
{
    NumberSystem withZero = numDecimal();
    withZero.digits.push_back({ 0, "nul" });
    NumberSystem unitsOnly = numDecimal();
    // Leaves only the words for 1 to 9, so 57 has no place to divide by and comes out in digits.
    unitsOnly.digits.resize(9);
    NumberSystem baseOne = numDecimal();
    baseOne.base = 1;
    NumberSystem baseZero = numDecimal();
    baseZero.base = 0;
    NumberSystem twice = numDecimal();
    twice.digits.push_back({ 100, "hekto" });
    // The empty word rules out 1000 as a place, so 2000 is divided by 100 and its count of 20,
    // which has no word, stays in digits.
    twice.digits.push_back({ 1000, "" });
    NumberSystem vigesimal;
    vigesimal.base = 20;
    // 10 is below base 20, so its word names 10 itself but takes no part in 32, whose rest of 12
    // stays in digits.
    vigesimal.digits = { { 1, "a" }, { 2, "b" }, { 10, "ten" }, { 20, "score" } };

    struct Case
    {
        const char *name;
        NumberSystem system;
        int value;
        QString expected;
    };
    const Case cases[] = {
        { "counts and places", numDecimal(), 345, "tri cent kvar dek kvin" },
        { "a place alone", numDecimal(), 100, "cent" },
        { "count of one has no word", numDecimal(), 110, "cent dek" },
        { "digit word", numDecimal(), 7, "sep" },
        { "no place 1000: count in digits", numDecimal(), 1200, "12 cent" },
        { "no fitting place, no word", unitsOnly, 57, "57" },
        { "zero with a word", withZero, 0, "nul" },
        { "zero without a word", numDecimal(), 0, "" },
        { "negative", withZero, -3, "" },
        { "base 1", baseOne, 7, "" },
        { "base 0", baseZero, 7, "" },
        { "repeated place uses the first word", twice, 200, "du cent" },
        { "place with an empty word is no place", twice, 2000, "20 cent" },
        { "value below the base is no place", vigesimal, 32, "score 12" },
        { "own word below the base", vigesimal, 10, "ten" },
        { "zero rest adds nothing", numDecimal(), 300, "tri cent" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(spellNumber(c.system, c.value), c.expected) << c.name;
    EXPECT_EQ(numeralOrWord(numDecimal(), 3), "tri");
    EXPECT_EQ(numeralOrWord(numDecimal(), 42), "42");
}
