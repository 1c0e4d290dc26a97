/*
 * Tests three seeded text generators: words built from letter patterns, lore prompts filled from
 * word lists, and names joined from syllables. Where the input leaves no choice the exact text is
 * compared; otherwise the output is matched against a grammar over many seeds, with loose counts
 * to show that the draws really vary. The batch functions are tied to the single-item ones by the
 * rule that item i uses the batch seed plus i.
 */
#include "app/ttrpg/loreprompt.h"
#include "app/ttrpg/namegenerator.h"
#include "app/ttrpg/patternword.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <gtest/gtest.h>

#include <functional>

using namespace iw::app::ttrpg;

TEST(PatternWord, Cases)
{
    struct Row
    {
        const char *name;
        // The values are, in order, consonants, vowels, patterns, and the least and greatest
        // number of syllables.
        WordPatternSpec spec;
        // The exact word when every draw is forced (single-item lists), else empty.
        QString expected;
    };
    // A class without letters adds nothing, so "CV" with vowels alone gives one "a" per syllable,
    // and with no letters at all the word is empty. List items are inserted whole: C, V, C with
    // "th" and "ou" gives "thouth". Of the syllable bounds, the least wins over a smaller greatest
    // (5 and 2 give five), anything below one counts as one, and 64 is the ceiling.
    const Row rows[] = {
        { "noLetters", { QString(), QString(), u"CV CVC"_qs, 1, 3 }, QString() },
        { "blanksOnly", { u"   "_qs, u" "_qs, u"CV"_qs, 1, 3 }, QString() },
        { "vowelsOnlyCV", { QString(), u"a"_qs, u"CV"_qs, 3, 3 }, u"aaa"_qs },
        { "noPatternsMeansCV", { u"p"_qs, u"a"_qs, QString(), 2, 2 }, u"papa"_qs },
        { "otherCharactersStand", { u"p"_qs, u"a"_qs, u"CV'"_qs, 2, 2 }, u"pa'pa'"_qs },
        { "lowerCaseLettersStand", { u"p"_qs, u"a"_qs, u"cVn"_qs, 1, 1 }, u"can"_qs },
        { "multiLetterItems", { u"  th  "_qs, u"ou"_qs, u"CVC"_qs, 1, 1 }, u"thouth"_qs },
        { "zeroBoundsGiveOne", { u"p"_qs, u"a"_qs, u"CV"_qs, 0, 0 }, u"pa"_qs },
        { "minAboveMax", { QString(), u"a"_qs, u"V"_qs, 5, 2 }, u"aaaaa"_qs },
        { "minClampedTo64", { QString(), u"a"_qs, u"V"_qs, 100, 100 }, QString(64, QLatin1Char('a')) },
        { "negativeMin", { QString(), u"a"_qs, u"V"_qs, -7, 1 }, u"a"_qs },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Several seeds must agree, because each list holds at most one item and the bounds leave
        // a single length.
        for (quint64 seed : { 0ULL, 1ULL, 99ULL })
            EXPECT_EQ(generatePatternWord(row.spec, seed), row.expected);
    }
}

TEST(PatternWord, DrawsAndBounds)
{
    // An empty letter class makes no draw: "CV" without consonants draws
    // exactly like "V".
    const WordPatternSpec withC { QString(), u"a e i o u"_qs, u"CV"_qs, 1, 5 };
    const WordPatternSpec withoutC { QString(), u"a e i o u"_qs, u"V"_qs, 1, 5 };
    int lengthAbove1 = 0;
    for (quint64 seed = 0; seed < 100; ++seed) {
        const QString word = generatePatternWord(withC, seed);
        EXPECT_EQ(word, generatePatternWord(withoutC, seed));
        lengthAbove1 += word.size() > 1;
    }
    // Each syllable is one vowel here, so the size of the word is its syllable count. Even draws
    // from 1 to 5 exceed 1 about 80 times in 100, which leaves a wide margin above 50.
    EXPECT_GT(lengthAbove1, 50);

    // maxSyllables above 64 counts as 64.
    const WordPatternSpec many { QString(), u"a"_qs, u"V"_qs, 60, 100 };
    for (quint64 seed = 0; seed < 50; ++seed) {
        const qsizetype length = generatePatternWord(many, seed).size();
        EXPECT_GE(length, 60);
        EXPECT_LE(length, 64);
    }

    // Items come from the lists split at blanks only.
    const WordPatternSpec panel { u"p t k s m n l r th sh"_qs, u"a e i o u"_qs, u"CV CVC V"_qs, 1, 3 };
    // One alternative per pattern, CV, CVC and V, repeated one to three times. The anchors make
    // the whole word count, so a stray character or a split "th" or "sh" that leaves an unlisted
    // letter such as "h" alone fails.
    const QRegularExpression shape(
        u"^((p|t|k|s|m|n|l|r|th|sh)[aeiou]|(p|t|k|s|m|n|l|r|th|sh)[aeiou](p|t|k|s|m|n|l|r|th|sh)|[aeiou]){1,3}$"_qs);
    for (quint64 seed = 0; seed < 200; ++seed)
        EXPECT_TRUE(shape.match(generatePatternWord(panel, seed)).hasMatch())
            << generatePatternWord(panel, seed).toStdString();
}

TEST(Generators, BatchesAreSingleItemsWithConsecutiveSeeds)
{
    const WordPatternSpec spec { u"p t k s m n l r th sh"_qs, u"a e i o u"_qs, u"CV CVC V"_qs, 1, 3 };
    // The third seed is 2^64 - 2, so its items use 2^64 - 2, 2^64 - 1 and 0.
    for (const quint64 seed : { 0ULL, 41ULL, ~0ULL - 1 }) {
        // The last seed wraps around past 2^64 - 1.
        const QStringList words = generatePatternWords(spec, 3, seed);
        const QStringList prompts = generateLorePrompts(3, seed);
        const QStringList names = generateNames(NameStyle::elvish, 3, seed);
        // The sizes are asserted first because at() below needs three items in each list.
        ASSERT_EQ(words.size(), 3);
        ASSERT_EQ(prompts.size(), 3);
        ASSERT_EQ(names.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const quint64 itemSeed = seed + quint64(i);
            EXPECT_EQ(words.at(i), generatePatternWord(spec, itemSeed));
            EXPECT_EQ(prompts.at(i), generateLorePrompt(itemSeed));
            EXPECT_EQ(names.at(i), generateName(NameStyle::elvish, itemSeed));
        }
    }
    for (const int count : { 0, -1 }) {
        EXPECT_TRUE(generatePatternWords(spec, count, 1).isEmpty());
        EXPECT_TRUE(generateLorePrompts(count, 1).isEmpty());
        EXPECT_TRUE(generateNames(NameStyle::fantasy, count, 1).isEmpty());
    }
    // Seeds reproduce and differ.
    EXPECT_EQ(generateLorePrompt(5), generateLorePrompt(5));
    EXPECT_EQ(generateName(NameStyle::harsh, 5), generateName(NameStyle::harsh, 5));
    const QStringList fifty = generateNames(NameStyle::fantasy, 50, 0);
    // The set drops duplicates: names may repeat across seeds, but more than half of the fifty
    // must be distinct.
    EXPECT_GT(QSet<QString>(fifty.begin(), fifty.end()).size(), 25);
}

TEST(LorePrompt, SplitPipeList)
{
    EXPECT_EQ(splitPipeList(u"a | b c | d"_qs), (QStringList { u"a"_qs, u"b c"_qs, u"d"_qs }));
    // Two separators in a row, or one at either end, leave empty pieces, and these are dropped. In
    // the next case a bar without blanks around it does not separate.
    EXPECT_EQ(splitPipeList(u" | a |  | b | "_qs), (QStringList { u"a"_qs, u"b"_qs }));
    EXPECT_EQ(splitPipeList(u"a|b"_qs), (QStringList { u"a|b"_qs }));
    EXPECT_TRUE(splitPipeList(QString()).isEmpty());
}

TEST(LorePrompt, EveryPromptHasOneOfTheThreeShapes)
{
    // These lists repeat the generator's vocabulary, so a word added there has to be added here
    // too, or prompts that use it match no shape.
    const QString adjective = u"(drowned|forgotten|glass|ashen|floating|hollow|gilded|frostbound|ruined|singing)"_qs;
    const QString place
        = u"(cathedral|archive|marketplace|orchard|lighthouse|foundry|catacomb|observatory|garden|citadel)"_qs;
    const QString secret = u"(a broken oath still festers|the dead refuse to stay buried|a stolen name is bought and "
                           "sold|two moons never rise together|the last map was drawn deliberately wrong|a debt "
                           "outlives its bearers|memory is traded like coin|the tide keeps returning the exiled)"_qs;
    const QString person = u"(an exiled cartographer|a reluctant oathkeeper|a blind archivist|a merchant of borrowed "
                           "years|a saint with the wrong name|a clockwork confessor|the heir to a drowned throne|a "
                           "child who remembers a war no one else survived)"_qs;
    // The third shape opens with the person, so its article is capitalised.
    const QString upperPerson = u"(An exiled cartographer|A reluctant oathkeeper|A blind archivist|A merchant of "
                                "borrowed years|A saint with the wrong name|A clockwork confessor|The heir to a "
                                "drowned throne|A child who remembers a war no one else survived)"_qs;
    const QRegularExpression shapes[] = {
        QRegularExpression(u"^A "_qs + adjective + u" "_qs + place + u" where "_qs + secret + u", watched over by "_qs
            + person + u"\\.$"_qs),
        QRegularExpression(u"^In the "_qs + adjective + u" "_qs + place + u", "_qs + secret + u" \u2014 and only "_qs
            + person + u" knows why\\.$"_qs),
        QRegularExpression(u"^"_qs + upperPerson + u" guards a "_qs + adjective + u" "_qs + place + u" where "_qs
            + secret + u"\\.$"_qs),
    };
    int seen[3] = {};
    for (quint64 seed = 0; seed < 300; ++seed) {
        const QString prompt = generateLorePrompt(seed);
        int matched = -1;
        // At most one shape can match, since the openings differ: "In the", "A" with a listed
        // adjective, or a person, none of whom is described by one of those adjectives. The loop
        // therefore needs no early exit.
        for (int s = 0; s < 3; ++s) {
            if (shapes[s].match(prompt).hasMatch())
                matched = s;
        }
        // Also guards the array below, as -1 would index before its start.
        ASSERT_GE(matched, 0) << prompt.toStdString();
        ++seen[matched];
    }
    // Even draws would give each shape about 100 of the 300 prompts; more than 50 shows that none
    // is neglected.
    for (const int count : seen)
        EXPECT_GT(count, 50);
}

TEST(NameGenerator, NamesAreBuiltFromTheirStyle)
{
    // Whether the lower-cased name splits into two or three start-middle
    // pairs followed by one end of the set.
    const auto decomposes = [](const QString &name, const SyllableSet &set) {
        // Tries every start and middle that fits and backs up when the rest cannot be completed,
        // because one syllable may be a prefix of another and the first fit can be a dead end. It
        // is a std::function so that the lambda can call itself by name.
        std::function<bool(QStringView, int)> rest = [&](QStringView text, int pairs) -> bool {
            // An end is accepted only after two pairs and only if it is all the text that remains;
            // after three pairs no further pair is tried.
            if (pairs >= 2) {
                for (const QString &end : set.ends) {
                    if (text == end)
                        return true;
                }
            }
            if (pairs == 3)
                return false;
            for (const QString &start : set.starts) {
                if (!text.startsWith(start))
                    continue;
                for (const QString &middle : set.middles) {
                    if (text.mid(start.size()).startsWith(middle)
                        && rest(text.mid(start.size() + middle.size()), pairs + 1))
                        return true;
                }
            }
            return false;
        };
        QString lower = name;
        // Only the first letter is lowered, so a capital further inside the name still fails. The
        // name must not be empty, which the caller asserts beforehand.
        lower[0] = lower.at(0).toLower();
        return rest(lower, 0);
    };

    struct Row
    {
        const char *name;
        NameStyle style;
        // The style whose names must come out for the same seed; it differs from `style` only for
        // the out-of-range value 7.
        NameStyle setOf;
        const char *firstStart;
    };
    const Row rows[] = {
        { "fantasy", NameStyle::fantasy, NameStyle::fantasy, "ael" },
        { "harsh", NameStyle::harsh, NameStyle::harsh, "gr" },
        { "elvish", NameStyle::elvish, NameStyle::elvish, "el" },
        { "unknownIsFantasy", static_cast<NameStyle>(7), NameStyle::fantasy, "ael" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const SyllableSet set = syllableSet(row.style);
        EXPECT_EQ(set.starts.front(), QLatin1String(row.firstStart));
        for (quint64 seed = 0; seed < 200; ++seed) {
            const QString name = generateName(row.style, seed);
            ASSERT_FALSE(name.isEmpty());
            EXPECT_TRUE(name.at(0).isUpper()) << name.toStdString();
            EXPECT_TRUE(decomposes(name, set)) << name.toStdString();
            EXPECT_EQ(name, generateName(row.setOf, seed));
        }
    }
    EXPECT_EQ(syllableSet(NameStyle::fantasy).starts.size(), 14);
    EXPECT_EQ(syllableSet(NameStyle::harsh).ends.size(), 9);
    EXPECT_EQ(syllableSet(NameStyle::elvish).middles.size(), 7);

    // A name starting with "th" is capitalised as "Th".
    bool sawTh = false;
    // Stops at the first hit. Even a single such start among the 14 would be expected about 35
    // times in 500 even draws.
    for (quint64 seed = 0; seed < 500 && !sawTh; ++seed)
        sawTh = generateName(NameStyle::fantasy, seed).startsWith(u"Th");
    EXPECT_TRUE(sawTh);
}
