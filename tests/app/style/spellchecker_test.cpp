/*
 * These tests pin down how the spelling checkers decide that a word is right and which corrections
 * they offer. Most build a small checker from a handful of words, so a case depends on its own
 * list, while the larger ones share one checker over the embedded English list. A checker holds
 * two sets of words, the list and the words added one by one, and much of the code tests that
 * replacing or taking a list leaves the added ones alone. Two tests compare the answers with
 * hunspell run as a child process, and are skipped when it cannot run. The last group covers the
 * checker whose list arrives later through a future, driven by hand from a promise on the same
 * thread.
 */
#include "app/style/sharedlistspellchecker.h"
#include "app/style/spellchecker.h"

#include "styletestsupport.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QPromise>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

using namespace iw::app::style;

namespace {

WordSetSpellChecker checkerWith(const QStringList &words)
{
    WordSetSpellChecker checker;
    checker.setWords(words);
    return checker;
}

// The embedded list, loaded once for the whole test program.
const WordSetSpellChecker &englishChecker()
{
    // Initialised on the first call and const from then on, so the tests can share it in any
    // order. A test that changes words must build a checker of its own.
    static const WordSetSpellChecker checker = checkerWith(embeddedEnglishWords());
    return checker;
}

// Words as the highlighter's tokenizer cuts them: runs of letters with inner
// straight apostrophes.
QStringList wordsOf(const QString &text)
{
    // An apostrophe is taken only when letters follow it: "rock'n'roll" is one token, while
    // "dogs'" gives "dogs". A digit or a typographic apostrophe ends a run, so "3rd" gives "rd".
    static const QRegularExpression word(
        QStringLiteral("\\p{L}+(?:'\\p{L}+)*"), QRegularExpression::UseUnicodePropertiesOption);
    QStringList out;
    QRegularExpressionMatchIterator it = word.globalMatch(text);
    while (it.hasNext())
        out.append(it.next().captured());
    return out;
}

// Runs hunspell with the US English dictionary on `input` given on standard
// input; no value when hunspell or its dictionary is missing.
std::optional<QString> runHunspell(const QStringList &arguments, const QByteArray &input, QString *why)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("hunspell"));
    if (program.isEmpty()) {
        *why = QStringLiteral("hunspell is not installed (Debian packages hunspell and hunspell-en-us)");
        return std::nullopt;
    }
    // The directory and the file in it are removed when `dir` is destroyed. It is declared before
    // the process, so the process object goes first on every return.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("input.txt")));
    // A short write counts as a failure too, since hunspell would then judge only part of the
    // words.
    if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size()) {
        *why = QStringLiteral("could not write the hunspell input");
        return std::nullopt;
    }
    // Closing flushes Qt's buffer; without it the child could read a file that lacks its last
    // bytes.
    file.close();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides the other locale variables, so the output encoding does not depend on the
    // machine. The result is decoded as UTF-8 below, and `-i UTF-8` says the same for the input.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(env);
    // With a file as standard input the child meets end of file by itself, so no write channel has
    // to be closed here.
    process.setStandardInputFile(file.fileName());
    process.start(program,
        QStringList { QStringLiteral("-d"), QStringLiteral("en_US"), QStringLiteral("-i"), QStringLiteral("UTF-8") }
            + arguments);
    // The wait is at most 120,000 ms, two minutes, and also returns false when the program could
    // not start. The exit code means something only after a normal exit, hence the order of the
    // checks.
    if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *why = QStringLiteral("hunspell -d en_US failed (is hunspell-en-us installed?): ")
            + QString::fromUtf8(process.readAllStandardError());
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Returns an empty string when the file cannot be opened. ASSERT_TRUE cannot be used in a function
// that returns a value, so the failure is only recorded here and the caller's check on the number
// of tokens ends the test.
QString sampleProse()
{
    QFile file(QStringLiteral(IW_TEST_DATA_DIR "/style/sample_prose.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

TEST(SpellChecker, Correctness)
{
    WordSetSpellChecker checker
        = checkerWith({ QStringLiteral("hello"), QStringLiteral("do"), QStringLiteral("dogs"), QStringLiteral("would"),
            QStringLiteral("James"), QStringLiteral("should"), QStringLiteral("rock"), QStringLiteral("roll"),
            QStringLiteral("n"), QStringLiteral("it"), QStringLiteral("John"), QStringLiteral("is") });
    // "Zorblat" goes in through addWord and not the list, so the cases below can show that added
    // words get the same treatment of case and suffixes as listed ones.
    checker.addWord(QStringLiteral("Zorblat"));
    struct Case
    {
        QString word;
        bool correct;
    };
    // A word passes when it is known in any case, or when cutting at most two suffixes leaves one
    // that is. "shouldn't've" loses "'ve", then "n't", and ends at "should"; a further "'d" would
    // need a third cut. "can't've" passes after one cut although neither "can" nor "ca" is listed,
    // because "can't" is accepted by itself, as are "won't", "'tis" and "O'Clock". "rock'n'roll"
    // fails although its three parts are listed, since parts are not looked up separately.
    const Case cases[] = {
        { QStringLiteral("hello"), true },
        { QStringLiteral("Hello"), true },
        { QStringLiteral("HELLO"), true },
        { QStringLiteral("helo"), false },
        { QStringLiteral("don't"), true }, // base "do"
        // The typographic apostrophe that smart quotes write counts as the straight one.
        { QStringLiteral("don\u2019t"), true },
        { QStringLiteral("it\u2019s"), true },
        { QStringLiteral("John\u2019s"), true },
        { QStringLiteral("isn\u2019t"), true },
        { QStringLiteral("rock\u2019n\u2019roll"), false },
        { QStringLiteral("Zorblat\u2019s"), true },
        { QStringLiteral("dogs'"), true },
        { QStringLiteral("would've"), true },
        { QStringLiteral("James's"), true }, // listed with a capital, stored lower-cased
        { QStringLiteral("shouldn't've"), true }, // two cuts
        { QStringLiteral("can't've"), true }, // the first cut leaves an accepted contraction
        { QStringLiteral("shouldn't've'd"), false }, // three cuts are too many
        { QStringLiteral("rock'n'roll"), false },
        { QStringLiteral("won't"), true },
        { QStringLiteral("'tis"), true },
        { QStringLiteral("O'Clock"), true },
        { QStringLiteral("'"), false }, // a suffix must be shorter than the word
        { QStringLiteral("3rd"), false },
        { QStringLiteral("zorblat"), true },
        { QStringLiteral("ZORBLAT"), true },
        { QStringLiteral("Zorblat's"), true },
    };
    for (const Case &c : cases)
        EXPECT_EQ(checker.isCorrect(c.word), c.correct) << c.word.toStdString();

    // The same word was rejected in the cases above, so a digit does not keep an added word from
    // being known.
    checker.addWord(QStringLiteral("3rd"));
    EXPECT_TRUE(checker.isCorrect(u"3rd"));
    // The new list replaces the old one instead of extending it, which is why "hello" is unknown
    // afterwards.
    checker.setWords({ QStringLiteral("other") });
    EXPECT_TRUE(checker.isCorrect(u"Zorblat")) << "added words survive a new list";
    EXPECT_FALSE(checker.isCorrect(u"hello"));
}

TEST(SpellChecker, EmptyListAcceptsEverythingAndSuggestsNothing)
{
    WordSetSpellChecker checker;
    EXPECT_TRUE(checker.isCorrect(u"qwxzzt"));
    EXPECT_TRUE(checker.suggestions(u"qwxzzt", 7).isEmpty());
    // If an added word counted as a list, a writer's first own word would make every other word of
    // the text look wrong.
    checker.addWord(QStringLiteral("word"));
    EXPECT_TRUE(checker.isCorrect(u"qwxzzt")) << "added words alone do not turn checking on";
}

TEST(SpellChecker, Suggestions)
{
    struct Case
    {
        const char *name;
        QStringList words;
        QString word;
        int max;
        QStringList expected;
    };
    // All three are one edit from "teh": "the" and "eth" by swapping neighbours, "tech" by
    // inserting a letter. The expected order therefore tests the ranking among equals, not the
    // distance.
    const QStringList teh = { QStringLiteral("the"), QStringLiteral("eth"), QStringLiteral("tech") };
    // The capitals of the typed word carry over to the corrections, so "Teh" gives "The" and "TEH"
    // gives "THE". Suffix forms of a listed word are offered as well: from "wierdd", swapping "ie"
    // and dropping a "d" gives "weird", swapping and inserting an apostrophe gives "weird'd", and
    // swapping and replacing the last "d" gives "weird'". Each takes two edits, the furthest that
    // is searched.
    const Case cases[] = {
        { "one edit away, ranked", teh, QStringLiteral("Teh"), 7,
            { QStringLiteral("The"), QStringLiteral("Eth"), QStringLiteral("Tech") } },
        { "all capitals and a maximum", teh, QStringLiteral("TEH"), 2,
            { QStringLiteral("THE"), QStringLiteral("ETH") } },
        { "maximum 0", teh, QStringLiteral("teh"), 0, {} },
        { "two edits away, apostrophe forms after", { QStringLiteral("weird") }, QStringLiteral("wierdd"), 7,
            { QStringLiteral("weird"), QStringLiteral("weird'd"), QStringLiteral("weird'") } },
        { "the word itself is never offered, its apostrophe form is", { QStringLiteral("the") }, QStringLiteral("THE"),
            7, { QStringLiteral("THE'") } },
        { "nothing within two edits", { QStringLiteral("elephant") }, QStringLiteral("zzz"), 7, {} },
        { "empty word", teh, QString(), 7, {} },
        { "typographic apostrophe kept in corrections", { QStringLiteral("do") }, QStringLiteral("dno\u2019t"), 7,
            { QStringLiteral("don\u2019t") } },
        // Its edits would take hours; no known word is near enough in length.
        { "token far longer than every word", teh, QString(2000, u'x'), 7, {} },
        { "capital kept on a one-letter word", { QStringLiteral("a"), QStringLiteral("i") }, QStringLiteral("O"), 7,
            { QStringLiteral("A"), QStringLiteral("I") } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(checkerWith(c.words).suggestions(c.word, c.max), c.expected) << c.name;
}

// The counts add up to n + (n - 1) + 27n + 27(n + 1) = 56n + 26, so "a" gives 82 edits and "ab"
// gives 138. The sum holds only because repeats are kept; a singleEdits that dropped duplicates
// would fail here.
TEST(SpellChecker, SingleEditsAndDistance)
{
    // n deletions, n - 1 transpositions, 27n replacements, 27(n + 1) insertions.
    for (const QString &word :
        { QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("teh"), QStringLiteral("wierdd") })
        EXPECT_EQ(WordSetSpellChecker::singleEdits(word).size(), 56 * word.size() + 26) << word.toStdString();
    // The order runs position by position, not kind by kind. At the first letter of "ab" come the
    // deletion "b", the swap "ba" and then the replacement of "a" by itself, so the word is among
    // its own edits and a caller must leave it out. The last entry inserts an apostrophe at the
    // end.
    const QStringList edits = WordSetSpellChecker::singleEdits(u"ab");
    EXPECT_EQ(edits.mid(0, 3), (QStringList { QStringLiteral("b"), QStringLiteral("ba"), QStringLiteral("ab") }));
    EXPECT_EQ(edits.back(), QStringLiteral("ab'"));

    struct Case
    {
        const char *a;
        const char *b;
        int max;
        int expected;
    };
    // A distance above `max` is reported as `max` + 1, whatever its real size: "" and "abcd" are 4
    // apart and "abcdef" and "a" are 5, yet both give 3 with a maximum of 2. "kitten" and
    // "sitting" give 3 under either maximum, once as the exact distance and once as "too far". A
    // swap of neighbours costs 1, so "abcd" to "badc" is 2. "ca" to "abc" is beyond 2 because
    // swapped letters may not be edited again, as going through "ac" would need.
    const Case cases[] = {
        { "abc", "abc", 2, 0 },
        { "ab", "ba", 2, 1 },
        { "teh", "the", 2, 1 },
        { "wierdd", "weird", 2, 2 },
        { "ca", "abc", 2, 3 },
        { "", "ab", 2, 2 },
        { "", "abcd", 2, 3 },
        { "abcdef", "a", 2, 3 },
        { "kitten", "sitting", 3, 3 },
        { "kitten", "sitting", 2, 3 },
        { "abcd", "badc", 2, 2 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(WordSetSpellChecker::boundedEditDistance(QString::fromLatin1(c.a), QString::fromLatin1(c.b), c.max),
            c.expected)
            << c.a << " / " << c.b;
    }
}

TEST(SpellChecker, EmbeddedWordList)
{
    const QStringList words = embeddedEnglishWords();
    ASSERT_GT(words.size(), 200000);
    for (qsizetype i = 0; i < words.size(); ++i) {
        // The list holds no apostrophes or capitals, so "don't", "keeper's" and "THE" below can
        // pass only through the rules for suffixes and case.
        const bool lettersOnly
            = std::all_of(words[i].begin(), words[i].end(), [](QChar c) { return c >= u'a' && c <= u'z'; });
        ASSERT_TRUE(lettersOnly) << words[i].toStdString();
        if (i > 0) {
            // A strict comparison of neighbours is enough to exclude duplicates anywhere, because
            // equal words would stand side by side in a sorted list.
            ASSERT_LT(words[i - 1], words[i]) << "sorted and without duplicates";
        }
    }
    const WordSetSpellChecker &checker = englishChecker();
    for (const QString &word :
        { QStringLiteral("Lighthouse"), QStringLiteral("don't"), QStringLiteral("keeper's"), QStringLiteral("THE") })
        EXPECT_TRUE(checker.isCorrect(word)) << word.toStdString();
    EXPECT_FALSE(checker.isCorrect(u"lighthuose"));
    // value(0) gives an empty string when there are no suggestions, so the test then fails with a
    // message instead of reading outside the list.
    EXPECT_EQ(checker.suggestions(u"Lighthuose", 7).value(0), QStringLiteral("Lighthouse"));
}

// Every listed word is found, whatever its length or how often it is
// listed, given as a list or a word a line, and a checker copied from
// another keeps its own list.
TEST(SpellChecker, EveryListedWordIsFound)
{
    const QStringList english = embeddedEnglishWords();
    // The three ways of loading, from a list, from text and from bytes, must know the same words,
    // so each listed word is looked up in all of them.
    WordSetSpellChecker fromLines;
    fromLines.setWordLines(embeddedEnglishWordText());
    WordSetSpellChecker fromBytes;
    fromBytes.setWordLines(embeddedEnglishWordBytes());
    for (const QString &word : english) {
        ASSERT_TRUE(englishChecker().isCorrect(word)) << word.toStdString();
        ASSERT_TRUE(fromLines.isCorrect(word)) << word.toStdString();
        ASSERT_TRUE(fromBytes.isCorrect(word)) << word.toStdString();
    }
    EXPECT_FALSE(fromBytes.isCorrect(u"lighthuose"));

    // 70,000 does not fit in 16 bits: a length cut to that size would be 70,000 - 65,536 = 4,464.
    // The case with the first 4,464 letters would then be accepted, and the full word would not
    // be.
    const QString longWord(70000, u'q');
    // "Tide" and "tide" become the same word once case is ignored. The empty entry turns into a
    // blank line in the joined forms, and the last word needs case folding beyond ASCII to match
    // its other spelling.
    const QStringList own { QStringLiteral("Tide"), QStringLiteral("tide"), QString(), longWord,
        QStringLiteral("\u00c9t\u00e9") };
    struct Case
    {
        const char *name;
        QString word;
        bool correct;
    };
    const Case cases[] = {
        { "listed twice", QStringLiteral("TIDE"), true },
        { "longer than 65,535 letters", longWord, true },
        { "its beginning only", longWord.left(4464), false },
        { "beyond ASCII", QStringLiteral("\u00e9T\u00c9"), true },
        { "a word of another list", QStringLiteral("harbour"), false },
    };
    WordSetSpellChecker listed = checkerWith(own);
    WordSetSpellChecker lines;
    lines.setWordLines(own.join(u'\n'));
    WordSetSpellChecker utf8Lines;
    // The view points into a temporary array that lives only until this statement ends, so the
    // lookups below also show that the checker does not depend on those bytes later.
    utf8Lines.setWordLines(QByteArrayView(own.join(u'\n').toUtf8()));
    for (WordSetSpellChecker *checker : { &listed, &lines, &utf8Lines }) {
        // The copy is made before the original gets another list. It must still know "tide" and
        // must not know "harbour", while the original must do the reverse.
        const WordSetSpellChecker copy = *checker;
        checker->setWords({ QStringLiteral("harbour") });
        for (const Case &c : cases)
            EXPECT_EQ(copy.isCorrect(c.word), c.correct) << c.name;
        EXPECT_TRUE(checker->isCorrect(u"harbour"));
        EXPECT_FALSE(checker->isCorrect(u"tide"));
    }
}

// A checker that takes another's list knows that list and the words added to
// it before, suggests them (they pass its filter, however long they are),
// and keeps them when it takes a list again; the other checker's own added
// words stay with it.
TEST(SpellChecker, ATakenListKeepsTheWordsAddedBefore)
{
    WordSetSpellChecker source = checkerWith({ QStringLiteral("tide"), QStringLiteral("harbour") });
    source.addWord(QStringLiteral("zorbl"));
    WordSetSpellChecker checker;
    checker.addWord(QStringLiteral("Glimmerfax"));
    checker.addWord(QStringLiteral("stormwardenship"));
    // Added words alone do not count as a list, which is what keeps checking off until one is
    // taken.
    EXPECT_FALSE(checker.hasWordList());
    checker.takeWordList(source);
    EXPECT_TRUE(checker.hasWordList());
    struct Case
    {
        const char *name;
        const char16_t *word;
        bool correct;
    };
    const Case cases[] = {
        { "added before", u"glimmerfax", true },
        { "listed", u"Harbour", true },
        { "neither", u"wrxte", false },
        { "added to the other checker", u"zorbl", false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(checker.isCorrect(c.word), c.correct) << c.name;
    // The added word has 15 letters and the longest listed one 7, so a filter or length limit
    // drawn from the list alone would lose this suggestion.
    EXPECT_EQ(checker.suggestions(u"Stormwardnship", 3), QStringList { QStringLiteral("Stormwardenship") });
    EXPECT_EQ(checker.suggestions(u"harbuor", 3), QStringList { QStringLiteral("harbour") });
    EXPECT_FALSE(source.isCorrect(u"glimmerfax"));

    // The checker passed here is a temporary that is gone after this statement. The lookups below
    // work only if the taken list stays alive without it.
    checker.takeWordList(checkerWith({ QStringLiteral("lantern") }));
    EXPECT_TRUE(checker.isCorrect(u"glimmerfax"));
    EXPECT_TRUE(checker.isCorrect(u"lantern"));
    EXPECT_FALSE(checker.isCorrect(u"harbour"));
}

// A list given in any order, with repeats, knows exactly its own words:
// none of the words between them in sorted order slips in.
TEST(SpellChecker, AListInAnyOrderKnowsExactlyItsWords)
{
    const QStringList english = embeddedEnglishWords();
    QStringList picked;
    QStringList left;
    // Every fifth word is used, in turn for one side and the other: indices 0, 10, 20 are picked
    // and 5, 15, 25 are left out. Each word left out thus sorts after a picked one, close to where
    // a faulty search would land.
    for (qsizetype i = 0; i < english.size(); i += 5)
        (i / 5 % 2 == 0 ? picked : left).append(english.at(i));
    // Reversed order and 50 repeated words make sure that setWords does not rely on sorted or
    // unique input.
    std::reverse(picked.begin(), picked.end());
    picked.append(picked.mid(0, 50));
    WordSetSpellChecker checker;
    checker.setWords(picked);
    for (const QString &word : std::as_const(picked))
        ASSERT_TRUE(checker.isCorrect(word)) << word.toStdString();
    for (const QString &word : std::as_const(left))
        ASSERT_FALSE(checker.isCorrect(word)) << word.toStdString();
}

// Every word of a sample story that hunspell's US dictionary accepts is
// accepted by ours too, apart from the few listed here.
TEST(SpellChecker, AcceptsWhatHunspellAccepts)
{
    const QStringList tokens = wordsOf(sampleProse());
    ASSERT_GT(tokens.size(), 2500);
    QString why;
    // With `-l` hunspell prints only the words it rejects, one on each line, so a token absent
    // from its output counts as accepted.
    const std::optional<QString> rejected
        = runHunspell({ QStringLiteral("-l") }, tokens.join(u'\n').toUtf8() + '\n', &why);
    if (!rejected)
        GTEST_SKIP() << why.toStdString();
    const QStringList rejectedList = rejected->split(u'\n', Qt::SkipEmptyParts);
    const QSet<QString> hunspellRejects(rejectedList.begin(), rejectedList.end());
    // A set names a word once however often the story uses it, and keeps the failure message in a
    // fixed order.
    std::set<QString> onlyHunspellAccepts;
    for (const QString &token : tokens) {
        // Only one direction is tested: a word that hunspell rejects and ours accepts is not
        // reported.
        if (!hunspellRejects.contains(token) && !englishChecker().isCorrect(token))
            onlyHunspellAccepts.insert(token);
    }
    // With no exceptions listed, a single differing word fails the test. The comparison is for
    // equality, so an entry added here must also be removed once the word is accepted.
    const std::set<QString> known = {};
    EXPECT_EQ(
        QStringList(onlyHunspellAccepts.begin(), onlyHunspellAccepts.end()), QStringList(known.begin(), known.end()));
}

// For common misspellings our first suggestion is one hunspell offers too,
// apart from the misses listed here.
TEST(SpellChecker, FirstSuggestionAmongHunspells)
{
    const QStringList misspellings = {
        QStringLiteral("accomodate"),
        QStringLiteral("acheive"),
        QStringLiteral("adress"),
        QStringLiteral("arguement"),
        QStringLiteral("beleive"),
        QStringLiteral("foriegn"),
        QStringLiteral("commited"),
        QStringLiteral("concious"),
        QStringLiteral("definately"),
        QStringLiteral("embarass"),
        QStringLiteral("enviroment"),
        QStringLiteral("existance"),
        QStringLiteral("goverment"),
        QStringLiteral("harrass"),
        QStringLiteral("independant"),
        QStringLiteral("begining"),
        QStringLiteral("neccessary"),
        QStringLiteral("occassion"),
        QStringLiteral("persistant"),
        QStringLiteral("posession"),
        QStringLiteral("rythm"),
        QStringLiteral("recieve"),
        QStringLiteral("seperate"),
        QStringLiteral("succesful"),
        QStringLiteral("tommorow"),
        QStringLiteral("truely"),
        QStringLiteral("untill"),
        QStringLiteral("wierd"),
        QStringLiteral("writting"),
        QStringLiteral("libary"),
    };
    QString why;
    // In `-a` mode hunspell answers word by word, and a line starting with "&" carries suggestions
    // for a misspelt one. The banner and the other kinds of answer are skipped below.
    const std::optional<QString> answer
        = runHunspell({ QStringLiteral("-a") }, misspellings.join(u'\n').toUtf8() + '\n', &why);
    if (!answer)
        GTEST_SKIP() << why.toStdString();
    QHash<QString, QStringList> hunspellSuggestions;
    for (const QString &line : answer->split(u'\n')) {
        // "& word count offset: first, second, ..."
        if (!line.startsWith(u'&'))
            continue;
        // From a line such as "& wierd 2 0: weird, wired" the second field gives the key "wierd",
        // and the text after ": " splits into "weird" and "wired".
        const QString word = line.section(u' ', 1, 1);
        hunspellSuggestions.insert(word, line.section(QStringLiteral(": "), 1).split(QStringLiteral(", ")));
    }
    // Each misspelling needs its own line of suggestions. A word that hunspell accepts or has no
    // suggestion for makes the count too small, and so would a word entered twice above, since the
    // hash keeps one entry for each.
    ASSERT_EQ(hunspellSuggestions.size(), misspellings.size()) << answer->toStdString();
    QStringList misses;
    for (const QString &word : misspellings) {
        EXPECT_FALSE(englishChecker().isCorrect(word)) << word.toStdString();
        // Without any suggestion `first` is empty, and the word is then recorded as a miss with
        // nothing after the ">".
        const QString first = englishChecker().suggestions(word, 7).value(0);
        if (!hunspellSuggestions.value(word).contains(first))
            misses.append(word + u'>' + first);
    }
    // "exitance" is in the list and one deletion away, where hunspell's
    // "existence" needs a replacement that changes the letters more.
    EXPECT_EQ(misses, QStringList { QStringLiteral("existance>exitance") });
}

namespace {

// The list is filled before it is handed out as a shared one, so whoever receives it through a
// future finds it complete.
SharedWordList listOf(const QStringList &words)
{
    auto list = std::make_shared<WordSetSpellChecker>();
    list->setWords(words);
    return list;
}

} // namespace

// Before its list arrives the checker flags nothing; the writer's words added
// meanwhile are still known once it is taken, and it is taken only once.
TEST(SharedListSpellChecker, WordsAddedBeforeTheListStayKnown)
{
    QPromise<SharedWordList> promise;
    promise.start();
    SharedListSpellChecker checker(promise.future());
    checker.addWord(QStringLiteral("glimmerfax"));
    EXPECT_TRUE(checker.isCorrect(u"wrxte"));
    EXPECT_TRUE(checker.suggestions(u"wrxte", 5).isEmpty());
    // This call must return at once rather than wait: the promise is fulfilled further down on
    // this same thread, so waiting here would never end.
    EXPECT_FALSE(checker.takeListIfReady());
    EXPECT_FALSE(checker.hasList());

    promise.addResult(listOf({ QStringLiteral("write"), QStringLiteral("harbour") }));
    promise.finish();
    EXPECT_TRUE(checker.takeListIfReady());
    EXPECT_TRUE(checker.hasList());
    // True is returned only by the call that takes the list, so a caller can use it as the signal
    // to check its text again.
    EXPECT_FALSE(checker.takeListIfReady());
    EXPECT_TRUE(checker.isCorrect(u"Glimmerfax"));
    EXPECT_TRUE(checker.isCorrect(u"harbour"));
    EXPECT_FALSE(checker.isCorrect(u"wrxte"));
    // "write" is one replacement away from "wrxte". The next line needs one inserted "m" and shows
    // that a word added before the list came is suggested as well.
    EXPECT_EQ(checker.suggestions(u"wrxte", 5), QStringList { QStringLiteral("write") });
    EXPECT_EQ(checker.suggestions(u"glimerfax", 5), QStringList { QStringLiteral("glimmerfax") });
}

// Without a future, or with one that ends without a list, checking stays off.
TEST(SharedListSpellChecker, NoListLeavesCheckingOff)
{
    SharedListSpellChecker unbound;
    EXPECT_FALSE(unbound.takeListIfReady());
    EXPECT_TRUE(unbound.isCorrect(u"wrxte"));

    QPromise<SharedWordList> promise;
    promise.start();
    SharedListSpellChecker checker(promise.future());
    // The future is now finished but holds no result. Testing only whether it has finished would
    // not be enough, as there is no list to read.
    promise.finish();
    EXPECT_FALSE(checker.takeListIfReady());
    EXPECT_TRUE(checker.isCorrect(u"wrxte"));
}

// The embedded list is decoded once for every checker of the program.
TEST(SharedListSpellChecker, TheEnglishListIsMadeOnce)
{
    const SharedWordListFuture first = englishWordList();
    SharedWordListFuture second = englishWordList();
    // Only the second future is waited for. That the first has its result right afterwards shows
    // that both stand for the same piece of work.
    second.waitForFinished();
    ASSERT_TRUE(first.isResultReadyAt(0));
    // The shared pointers are compared, so this asks for the very same list object and not merely
    // for equal words.
    EXPECT_EQ(first.resultAt(0), second.resultAt(0));
    SharedListSpellChecker checker(first);
    EXPECT_TRUE(checker.takeListIfReady());
    EXPECT_TRUE(checker.isCorrect(u"lighthouse"));
    EXPECT_FALSE(checker.isCorrect(u"lighthuose"));
}
