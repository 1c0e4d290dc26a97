/*
 * Pins down the figures worked out from a project's text and entities: words in and out of
 * dialogue, readability, words per point of view, filled entities, mentions, and the word spans
 * that the spell checker is fed with. Most tests run a table of short inputs against totals
 * counted by hand. The project-wide ones also ask an empty project first, where averages have
 * nothing to divide by. Later steps in a test often build on objects added earlier in it, so their
 * order and numbers matter.
 */
#include "app/document/textstatistics.h"
#include "app/style/spellchecker.h"

#include "core/taxonomy/field.h"
#include "statisticsfixtures.h"

#include <gtest/gtest.h>

using namespace iw::app::document;
using iw::core::document::DocumentKind;
using iw::core::project::Project;
using iw::test::addDocument;
using iw::test::addEntity;
using iw::test::repeatedWords;

namespace {

// Cuts the text at the spans found, so the tables can list words instead of positions.
QStringList spanTexts(const QString &text)
{
    QStringList words;
    for (const WordSpan &span : wordSpans(text))
        words << text.mid(span.start, span.length);
    return words;
}

TEST(ProseStatistics, DialogueSplit)
{
    struct Case
    {
        const char *name;
        const char16_t *body;
        int words;
        int dialogue;
        int narration;
    };
    // Any double quotation mark switches between dialogue and narration, whichever way it curls:
    // in ClosingMarkOpensAgain A and C fall inside and b outside, giving 2 and 1. Dialogue and
    // narration need not add up to the word count, as the 1, 1, 1 of QuoteInsideWord shows.
    const Case cases[] = {
        { "StraightQuotes", u"She said, \"Run!\" and ran.", 5, 1, 4 },
        { "CurlyQuotes", u"She said, \u201CRun!\u201D and ran.", 5, 1, 4 },
        // One word for countWords, but the quotation mark splits it in two.
        { "QuoteInsideWord", u"said\u201CHi\u201D", 1, 1, 1 },
        { "UnclosedQuoteRunsToTheEnd", u"He said \"wait for me and ran", 7, 5, 2 },
        { "ClosingMarkOpensAgain", u"\u201DA\u201D b \u201CC\u201C", 3, 2, 1 },
        { "SingleQuotesAreNarration", u"'Hi,' she said", 3, 0, 3 },
        { "MarkupNeverCounts", u"*She* said **\"go\"**", 3, 1, 2 },
    };
    for (const Case &c : cases) {
        // A new project for each row, since the statistics cover all documents in it and earlier
        // rows would add to later ones.
        Project project;
        addDocument(project, 1, QString::fromUtf16(c.body));
        const ProseStatistics statistics = proseStatistics(project);
        EXPECT_EQ(statistics.words, c.words) << c.name;
        EXPECT_EQ(statistics.dialogueWords, c.dialogue) << c.name;
        EXPECT_EQ(statistics.narrationWords, c.narration) << c.name;
    }
}

TEST(ProseStatistics, ProjectTotals)
{
    EXPECT_EQ(proseStatistics(Project()), ProseStatistics());

    Project project;
    // An unclosed quotation mark must not carry into the next document.
    addDocument(project, 1, QStringLiteral("One \"two three"));
    // The heading counts as text, so this note has five words, all narration. Were the open
    // quotation mark of document 1 carried over, they would count as dialogue.
    addDocument(project, 2, QStringLiteral("# Head\n\nFour *five* six seven."), QString(), DocumentKind::note);
    // An empty document still counts as one: it makes the shortest length 0 and brings the average
    // to 8 / 3, cut down to 2.
    addDocument(project, 3, QString(), QString(), DocumentKind::screenplay);
    // Three words in an entity's value, which must leave the totals alone.
    addEntity(project, 4, QStringLiteral("Not a document")).setValue(QStringLiteral("notes"), QStringLiteral("a b c"));

    // Rendered texts: "One \"two three" (14 units) and "Head Four five six seven." (25).
    const ProseStatistics expected { .documents = 3,
        .words = 8,
        .characters = 39,
        .longestDocument = 5,
        .shortestDocument = 0,
        .averageWords = 2,
        .dialogueWords = 2,
        .narrationWords = 6 };
    EXPECT_EQ(proseStatistics(project), expected);
}

TEST(Readability, TallyCases)
{
    struct Case
    {
        const char *name;
        const char16_t *text;
        ReadabilityTally tally;
    };
    // The tallies read words, sentences, syllables. In the first row Mr, Smith and left have one
    // syllable each and Really two, which makes 5. The point inside 3.14 ends a sentence just as
    // the last one does, hence 2. James counts as two syllables, because its e is not the last
    // letter.
    const Case cases[] = {
        // Mr. | Smith left... | Really?! : a run of terminators ends one sentence.
        { "AbbreviationEllipsisAndInterrobang", u"Mr. Smith left... Really?!", { 4, 3, 5 } },
        { "NoTerminatorNoSentence", u"no end here", { 3, 0, 3 } },
        { "DigitsAreNoWords", u"Room 101 is empty", { 3, 0, 4 } },
        { "DecimalPointsCount", u"Pi is 3.14.", { 2, 2, 2 } },
        { "ApostrophesStayInWords", u"Don\u2019t stop, James' dog.", { 4, 1, 5 } },
        { "LeadingApostropheIsDropped", u"'Tis", { 1, 0, 1 } },
        // Capitals are lower-cased before vowels are told; letters outside
        // ASCII are never vowels, whatever their case.
        { "CapitalsLoweredNonAsciiNoVowels", u"\u0130dea TABLE \u00C9T\u00C9", { 3, 0, 4 } },
        { "Empty", u"", { 0, 0, 0 } },
    };
    for (const Case &c : cases) {
        ReadabilityTally tally;
        tallyReadability(QString::fromUtf16(c.text), tally);
        EXPECT_EQ(tally, c.tally) << c.name;
    }

    // The tally runs on: a second text adds to it.
    ReadabilityTally tally { 10, 2, 15 };
    // Adds 2 words, 1 sentence and 2 syllables to the 10, 2 and 15 already there.
    tallyReadability(u"Go now!", tally);
    EXPECT_EQ(tally, (ReadabilityTally { 12, 3, 17 }));
}

TEST(Readability, Syllables)
{
    struct Case
    {
        const char *word;
        int syllables;
    };
    // Runs of vowels are counted, y among them: eau, i and u give beautiful 3, and every also gets
    // 3. A final e is silent in cake and whale but counts in table and little, where it follows a
    // consonant and an l. The word "the" still gets 1, although its only vowel is a final e.
    const Case cases[] = {
        { "the", 1 },
        { "cake", 1 },
        { "table", 2 },
        { "free", 1 },
        { "little", 2 },
        { "every", 3 },
        { "a", 1 },
        { "rhythm", 1 },
        { "e", 1 },
        { "whale", 1 },
        { "tie", 1 },
        { "reading", 2 },
        { "don't", 1 },
        { "beautiful", 3 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(countSyllables(QString::fromLatin1(c.word)), c.syllables) << c.word;
}

TEST(Readability, FleschFiguresOfAParagraph)
{
    // Without words or sentences both ratios would divide by zero, so the result is a plain 0.
    EXPECT_EQ(readabilityStatistics(Project()).fleschReadingEase, 0.0);

    Project project;
    addDocument(project, 1, QStringLiteral("The cat sat on the mat."));
    addDocument(project, 2, QStringLiteral("It was a little table!"));
    addDocument(project, 3, QStringLiteral("Good morning"));
    // Words: the cat sat on the mat (6 x 1 syllable), it was a (3 x 1),
    // lit-tle ta-ble (2 x 2), good mor-ning (1 + 2): 13 words, 16 syllables.
    // Sentences: "." and "!" (the last document has no terminator): 2.
    // Words per sentence 13 / 2 = 6.5; syllables per word 16 / 13.
    // Reading ease 206.835 - 1.015 * 6.5 - 84.6 * 16 / 13
    //            = 206.835 - 6.5975 - 104.123077 = 96.114423.
    // Grade 0.39 * 6.5 + 11.8 * 16 / 13 - 15.59 = 2.535 + 14.523077 - 15.59 = 1.468077.
    const ReadabilityStatistics statistics = readabilityStatistics(project);
    EXPECT_EQ(statistics.words, 13);
    EXPECT_EQ(statistics.sentences, 2);
    EXPECT_EQ(statistics.syllables, 16);
    EXPECT_DOUBLE_EQ(statistics.wordsPerSentence, 6.5);
    // 16 / 13 has no exact binary form and is written here to six decimals, so it needs a
    // tolerance; 6.5 is exact.
    EXPECT_NEAR(statistics.syllablesPerWord, 1.230769, 1e-6);
    EXPECT_NEAR(statistics.fleschReadingEase, 96.114423, 1e-6);
    EXPECT_NEAR(statistics.fleschKincaidGrade, 1.468077, 1e-6);

    // Words without any terminator still make one sentence.
    Project unpunctuated;
    // Each word has one syllable, so the ease is 206.835 - 2.03 - 84.6 = 120.205. The fallback to
    // one sentence is for the project as a whole: "Good morning" above added none, because the
    // other documents had already given 2.
    addDocument(unpunctuated, 1, QStringLiteral("strengths strengths"));
    const ReadabilityStatistics one = readabilityStatistics(unpunctuated);
    EXPECT_EQ(one.sentences, 1);
    EXPECT_DOUBLE_EQ(one.wordsPerSentence, 2.0);
    EXPECT_DOUBLE_EQ(one.fleschReadingEase, 206.835 - 1.015 * 2 - 84.6);
}

TEST(PointOfViewBalance, GroupsAndOrder)
{
    EXPECT_TRUE(pointOfViewBalance(Project()).empty());

    Project project;
    addDocument(project, 1, repeatedWords(300), QStringLiteral("Bob"));
    addDocument(project, 2, repeatedWords(200), QStringLiteral("Ann"));
    // Names are compared with case, so this one forms a group of its own instead of joining Ann.
    addDocument(project, 3, repeatedWords(10), QStringLiteral("ann"));
    addDocument(project, 4, repeatedWords(300), QStringLiteral("Ann"));
    addDocument(project, 5, repeatedWords(20));
    addDocument(project, 6, repeatedWords(200), QStringLiteral("Bob"));
    // Documents without words are left out. Otherwise Zed would show up with 0 words, and the
    // blank document below would raise Ann's document count to 3.
    addDocument(project, 7, QString(), QStringLiteral("Zed"));
    addDocument(project, 8, QStringLiteral("   "), QStringLiteral("Ann"));
    // Each row holds the name, the words and the documents. Ann has 200 + 300 and Bob 300 + 200,
    // so the tie at 500 is settled by name, not by who came first in the project. The group
    // without a name is sorted by its words like the others.
    const std::vector<PointOfViewTally> expected = {
        { QStringLiteral("Ann"), 500, 2 },
        { QStringLiteral("Bob"), 500, 2 },
        { QString(), 20, 1 },
        { QStringLiteral("ann"), 10, 1 },
    };
    EXPECT_EQ(pointOfViewBalance(project), expected);
}

TEST(WorldCoverage, CountsKinds)
{
    EXPECT_EQ(worldCoverage(Project()), WorldCoverage());

    Project project;
    addEntity(project, 1, QStringLiteral("Bare"));
    auto &blank = addEntity(project, 2, QStringLiteral("Blank values"));
    // Keys with empty values do not make an entity filled, so this one must count like the bare
    // one.
    blank.setValue(QStringLiteral("age"), QString());
    blank.setValue(QStringLiteral("eyes"), QString());
    auto &filled = addEntity(project, 3, QStringLiteral("One value"));
    filled.setValue(QStringLiteral("age"), QString());
    // One filled value is enough, even with an empty one beside it.
    filled.setValue(QStringLiteral("eyes"), QStringLiteral("grey"));
    iw::test::addTimelineWithEvents(project, 10, 2);
    addDocument(project, 20, QStringLiteral("Prose"));
    // Three entities, two of them without a filled value, one timeline and its two events. The
    // document adds nothing.
    EXPECT_EQ(worldCoverage(project), (WorldCoverage { 3, 2, 1, 2 }));
}

TEST(MentionCoverage, CountsBacklinksPerEntity)
{
    const MentionCoverage none = mentionCoverage(Project());
    EXPECT_EQ(none.entities, 0);
    EXPECT_EQ(none.mentionsPerEntity, 0.0);

    Project project;
    auto &ann = addEntity(project, 1, QStringLiteral("Ann"));
    ann.setAliases({ QStringLiteral("Annie") });
    // Her own name in her own values is no mention.
    ann.setValue(QStringLiteral("notes"), QStringLiteral("Ann rides with Bob."));
    auto &bob = addEntity(project, 2, QStringLiteral("Bob"));
    // The value is only an id, so it is the reference type of the field that makes it a mention of
    // Ann; her name does not appear in it.
    bob.setOwnFields({ iw::core::taxonomy::Field(
        QStringLiteral("sister"), QStringLiteral("Sister"), iw::core::taxonomy::FieldType::reference) });
    bob.setValue(QStringLiteral("sister"), iw::test::orderedId(1).toString());
    addEntity(project, 3, QStringLiteral("Cyd"));
    // Annie matches by alias, ANN without regard to case, and Ann inside the emphasis marks: three
    // mentions of one entity.
    addDocument(project, 4, QStringLiteral("Annie met ANN and Bob. *Ann* left."));
    // 4 for Ann (three in the document, Bob's reference), 2 for Bob (the
    // document, Ann's notes), none for Cyd.
    const MentionCoverage coverage = mentionCoverage(project);
    EXPECT_EQ(coverage.entities, 3);
    EXPECT_EQ(coverage.mentions, 6);
    EXPECT_EQ(coverage.unmentionedEntities, 1);
    // The average runs over all three entities, 6 / 3, and not just over the two that are
    // mentioned.
    EXPECT_DOUBLE_EQ(coverage.mentionsPerEntity, 2.0);
}

TEST(WordSpans, Cases)
{
    struct Case
    {
        const char *name;
        const char16_t *text;
        QStringList words;
    };
    // A digit drops the whole run of letters and digits around it, so "3rd" leaves no stray "rd"
    // behind. Apostrophes, straight or curly, stay only between letters, and a run of nothing but
    // apostrophes gives no word.
    const Case cases[] = {
        { "ApostrophesTrimmedAtEnds", u"don\u2019t and 'quoted'", { "don\u2019t", "and", "quoted" } },
        { "DigitRunsDropped", u"Room 101 is empty", { "Room", "is", "empty" } },
        { "OrdinalDropped", u"the 3rd abc1 day", { "the", "day" } },
        { "ApostrophesAlone", u"'' \u2019 x", { "x" } },
        { "InnerApostrophes", u"rock'n'roll dogs'", { "rock'n'roll", "dogs" } },
        { "PunctuationSplits", u"well-known, e.g.", { "well", "known", "e", "g" } },
        { "NonLatinLetters", u"Ærøskøbing café", { "Ærøskøbing", "café" } },
        { "Empty", u"", {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(spanTexts(QString::fromUtf16(c.text)), c.words) << c.name;

    // Positions are UTF-16 units of the text as given.
    const QString text = QStringLiteral("'quoted'");
    // The opening quote is unit 0, so the word starts at 1 and is 6 units long.
    EXPECT_EQ(wordSpans(text), (std::vector<WordSpan> { { 1, 6 } }));
}

TEST(WordSpans, WordAt)
{
    const QString text = QStringLiteral("Hello  world 42");
    struct Case
    {
        const char *name;
        qsizetype position;
        std::optional<WordSpan> span;
    };
    // A position acts like a text cursor: right behind the last letter still belongs to the word,
    // so 5 finds Hello and 12 finds world. The two spaces make 6 a place that touches neither. The
    // digits at 13 and 14 are no word, and a position beyond the text finds nothing instead of
    // failing.
    const Case cases[] = {
        { "Start", 0, WordSpan { 0, 5 } },
        { "Inside", 3, WordSpan { 0, 5 } },
        { "JustAfterTheLastLetter", 5, WordSpan { 0, 5 } },
        { "BetweenWords", 6, std::nullopt },
        { "StartOfNext", 7, WordSpan { 7, 5 } },
        { "EndOfLastWord", 12, WordSpan { 7, 5 } },
        { "InDroppedDigits", 14, std::nullopt },
        { "PastTheEnd", 40, std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(wordAt(text, c.position), c.span) << c.name;
}

// The proofreading highlighter's pipeline: cut the text into spans, check each.
TEST(WordSpans, FeedTheSpellChecker)
{
    iw::app::style::WordSetSpellChecker checker;
    // The list is in lower case, so The and Room pass only if case is ignored. It holds neither
    // 3rd nor 101: they stay unflagged because wordSpans drops them before the checker sees them.
    // Likewise harbour passes because its quotes are trimmed.
    checker.setWords({ QStringLiteral("the"), QStringLiteral("captain"), QStringLiteral("sailed"),
        QStringLiteral("past"), QStringLiteral("harbour"), QStringLiteral("on"), QStringLiteral("day"),
        QStringLiteral("and"), QStringLiteral("she"), QStringLiteral("didn't"), QStringLiteral("look"),
        QStringLiteral("back"), QStringLiteral("room"), QStringLiteral("stayed"), QStringLiteral("shut") });
    const QString paragraph = QStringLiteral(
        "The captian sailed past the 'harbour' on the 3rd day, and she didn't look bakc. Room 101 stayed shut.");
    QStringList flagged;
    for (const WordSpan &span : wordSpans(paragraph)) {
        // The view points into `paragraph`, which outlives the loop; a flagged word is copied out
        // by toString.
        const QStringView word = QStringView(paragraph).mid(span.start, span.length);
        if (!checker.isCorrect(word))
            flagged << word.toString();
    }
    EXPECT_EQ(flagged, (QStringList { "captian", "bakc" }));
}

} // namespace
