/*
 * Checks which written units a language needs glyphs for and which of them are drawn. One sample
 * language feeds the first two tests: its unit kind decides whether units come from phonemes,
 * syllable templates, lexicon words or the glyphs themselves, and each unit is then matched with a
 * glyph. The last test works on a hand-made entry list instead and covers counting, filtering and
 * stepping to the next undrawn unit. Order matters throughout, because limits cut the list from
 * its end.
 */
#include "app/writingsystem/coverage.h"

#include <gtest/gtest.h>

#include <memory>

using namespace iw::core::conlang;
using namespace iw::app::writingsystem;

namespace {

// An empty grapheme makes the IPA serve as the spelling, which is why "p" is expected as a unit
// while "ʃ" shows up as "sh".
Phoneme coveragePhoneme(QString ipa, QString grapheme = QString())
{
    Phoneme phoneme;
    phoneme.ipa = std::move(ipa);
    phoneme.grapheme = std::move(grapheme);
    return phoneme;
}

Glyph coverageGlyph(QString name, QString unit, QString grapheme, bool drawn)
{
    Glyph glyph;
    glyph.name = std::move(name);
    glyph.unit = std::move(unit);
    glyph.grapheme = std::move(grapheme);
    // A glyph counts as drawn here through its path; without one it can still be matched by name
    // to a unit.
    if (drawn)
        glyph.svgPath = QStringLiteral("M0 0 L1 1");
    return glyph;
}

// The data overlaps on purpose: "pa" is both a word and a syllable of KV, "a" and "A" differ only
// in case, and the glyph unit "PA" is in capitals. The "n" in the template Vn names no category,
// so it stands for itself and gives "an" and "in".
std::unique_ptr<Language> coverageLanguage(UnitKind kind)
{
    auto owned = std::make_unique<Language>(iw::core::foundation::ContentId::create(), QStringLiteral("Tala"));
    Language &language = *owned;
    PhonemeInventory inventory;
    inventory.phonemes = { coveragePhoneme(QStringLiteral("p")),
        coveragePhoneme(QStringLiteral("ʃ"), QStringLiteral("sh")), coveragePhoneme(QStringLiteral("a")),
        coveragePhoneme(QStringLiteral("A")), coveragePhoneme(QStringLiteral("i")) };
    language.setInventory(inventory);
    Phonotactics phonotactics;
    phonotactics.categories = { { QStringLiteral("K"), { QStringLiteral("p"), QStringLiteral("t") } },
        { QStringLiteral("V"), { QStringLiteral("a"), QStringLiteral("i") } }, { QStringLiteral("X"), {} } };
    phonotactics.templates = { { QStringLiteral("KV"), 1 }, { QStringLiteral("Vn"), 1 } };
    language.setPhonotactics(phonotactics);
    LexiconEntry speech;
    speech.word = QStringLiteral("tala");
    speech.gloss = QStringLiteral("speech");
    LexiconEntry father;
    father.word = QStringLiteral("pa");
    father.gloss = QStringLiteral("father");
    language.setLexicon({ speech, father });
    WritingSystem writing;
    writing.unitKind = kind;
    writing.glyphs = { coverageGlyph(QStringLiteral("P"), QStringLiteral("p"), QString(), true),
        coverageGlyph(QStringLiteral("Sha"), QString(), QStringLiteral("sh"), false),
        coverageGlyph(QStringLiteral("Pa"), QStringLiteral("PA"), QString(), true),
        coverageGlyph(QStringLiteral("Blank"), QString(), QString(), false) };
    language.setWritingSystem(writing);
    return owned;
}

QStringList coverageUnits(const std::vector<CoverageEntry> &entries)
{
    QStringList units;
    for (const CoverageEntry &entry : entries)
        units.append(entry.unit);
    return units;
}

} // namespace

TEST(GlyphCoverage, UnitsFollowTheUnitKind)
{
    // The morpheme row lists words first and then the syllables not yet present, so "pa" appears
    // once and 2 words plus 6 syllables make 7 units. An unknown kind yields an empty list.
    const struct
    {
        UnitKind kind;
        QStringList units;
    } rows[] = {
        // a and A are one unit; sh is the spelling, not the IPA.
        { UnitKind::phoneme, { "p", "sh", "a", "i" } },
        { UnitKind::syllable, { "pa", "pi", "ta", "ti", "an", "in" } },
        { UnitKind::morpheme, { "tala", "pa", "pi", "ta", "ti", "an", "in" } },
        { UnitKind::word, { "tala", "pa" } },
        // Each glyph by its unit, or its grapheme; a glyph with neither takes no part.
        { UnitKind::free, { "p", "sh", "PA" } },
        { static_cast<UnitKind>(9), {} },
    };
    for (const auto &row : rows)
        EXPECT_EQ(coverageUnits(inventoryCoverage(*coverageLanguage(row.kind), 100)), row.units)
            << static_cast<int>(row.kind);

    const auto phonemes = inventoryCoverage(*coverageLanguage(UnitKind::phoneme), 100);
    EXPECT_EQ(phonemes[0], (CoverageEntry { "p", "p", "P", true }));
    EXPECT_EQ(phonemes[1], (CoverageEntry { "sh", "ʃ", "Sha", false })) << "found by grapheme, nothing drawn";
    EXPECT_EQ(phonemes[2], (CoverageEntry { "a", "a", QString(), false }));
    const auto words = inventoryCoverage(*coverageLanguage(UnitKind::word), 100);
    EXPECT_EQ(words[1], (CoverageEntry { "pa", "father", "Pa", true })) << "units match ignoring case";
}

TEST(GlyphCoverage, LimitsAndTruncation)
{
    // The owner needs a name here: the reference below would dangle if the unique_ptr were a
    // temporary.
    const auto owned = coverageLanguage(UnitKind::morpheme);
    const Language &morpheme = *owned;
    EXPECT_TRUE(inventoryCoverage(morpheme, 0).empty());
    EXPECT_EQ(coverageUnits(inventoryCoverage(morpheme, 3)), (QStringList { "tala", "pa", "pi" }));
    // Seven units exist, so a limit of 6 cuts one off while a limit of 7 fits exactly and does not
    // count as truncated.
    EXPECT_TRUE(coverageIsTruncated(morpheme, 6));
    EXPECT_FALSE(coverageIsTruncated(morpheme, 7));

    // A syllabary of 10,000 syllables stops at exactly the limit.
    const auto ownedBig = coverageLanguage(UnitKind::syllable);
    Language &big = *ownedBig;
    Phonotactics phonotactics;
    QStringList hundred;
    // The leading "c" keeps the joined pairs distinct, as in "c1c12" and "c11c2", so 100 * 100
    // different syllables really exist.
    for (int i = 0; i < 100; ++i)
        hundred.append(QStringLiteral("c%1").arg(i));
    phonotactics.categories = { { QStringLiteral("C"), hundred } };
    phonotactics.templates = { { QStringLiteral("CC"), 1 } };
    big.setPhonotactics(phonotactics);
    EXPECT_EQ(inventoryCoverage(big, 4096).size(), 4096u);
    EXPECT_TRUE(coverageIsTruncated(big, 4096));

    const std::vector<Phoneme> phonemes { coveragePhoneme("p"), coveragePhoneme("x", "kh") };
    const std::vector<PhonotacticCategory> categories { { "V", { "a", "i" } }, { "E", {} }, { "VV", { "z" } } };
    // The phoneme "x" is spelled "kh", and the spelling goes into the syllable. The rightmost
    // position changes fastest.
    EXPECT_EQ(expandSyllableTemplate("EV", categories, phonemes, 100), (QStringList { "pa", "pi", "kha", "khi" }))
        << "a category without members stands for every spelling";
    EXPECT_EQ(expandSyllableTemplate("EV", categories, phonemes, 3), (QStringList { "pa", "pi", "kha" }));
    EXPECT_EQ(expandSyllableTemplate("Vn", categories, phonemes, 100), (QStringList { "an", "in" }));
    // With no phonemes there is no spelling to stand in for the empty category, so nothing can be
    // expanded.
    EXPECT_TRUE(expandSyllableTemplate("E", categories, {}, 100).isEmpty());
}

TEST(GlyphCoverage, CountsFilterAndNextUndrawn)
{
    const std::vector<CoverageEntry> entries { { "pa", "father", "Pa", true }, { "ti", "KV", QString(), false },
        { "ka", "KV", "Ka", true }, { "mu", "mother", QString(), false } };
    // Four entries, two of them drawn; the third value is the flag passed in.
    EXPECT_EQ(coverageCounts(entries, true), (CoverageCounts { 4, 2, true }));
    // The search text is trimmed and matched without regard to case, here against the second
    // field. The last argument keeps only drawn entries, and an empty text lets every entry
    // through.
    EXPECT_EQ(coverageUnits(filterCoverage(entries, "  kv ", false)), (QStringList { "ti", "ka" }));
    EXPECT_EQ(coverageUnits(filterCoverage(entries, "KV", true)), (QStringList { "ka" }));
    EXPECT_EQ(coverageUnits(filterCoverage(entries, "", true)), (QStringList { "pa", "ka" }));
    EXPECT_EQ(coverageUnits(filterCoverage(entries, "MOTH", false)), (QStringList { "mu" }));

    // The undrawn units are "ti" and "mu". The search begins after the current unit and wraps
    // round, so "mu" leads back to "ti"; an unknown or empty current unit starts from the top of
    // the list.
    const struct
    {
        QString current;
        QString next;
    } rows[] = { { "pa", "ti" }, { "TI", "mu" }, { "mu", "ti" }, { "zz", "ti" }, { "", "ti" } };
    for (const auto &row : rows)
        EXPECT_EQ(nextUndrawnUnit(entries, row.current), row.next) << qPrintable(row.current);
    std::vector<CoverageEntry> one = entries;
    one[3].drawn = true;
    EXPECT_EQ(nextUndrawnUnit(one, "ti"), QStringLiteral("ti")) << "the only undrawn unit is itself";
    one[1].drawn = true;
    EXPECT_TRUE(nextUndrawnUnit(one, "ti").isEmpty());
    EXPECT_TRUE(nextUndrawnUnit({}, "ti").isEmpty());
}
