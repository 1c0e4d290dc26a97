/*
 * Checks the rules for long sentences, passive voice, repeated words and adverbs in two ways, then
 * the counting done by the default rules. Small tables run a fresh rule over a text and compare
 * the lines describeIssues makes of its issues. After that, each rule is compared with a regular
 * expression version of itself, on chosen texts and on texts strung together by a seeded
 * generator. The last test uses the same generator to compare counts with the issues reported. The
 * generated texts must also yield a minimum of issues, so that empty results alone cannot pass.
 */
#include "app/style/patternrules.h"

#include "app/style/defaultrules.h"

#include "styletestsupport.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QRegularExpressionMatchIterator>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

using namespace iw::app::style;
using iw::test::style::describeIssues;

namespace {

// Joined by single spaces with none at the ends. For a count above 0 the default word gives 5 *
// count - 1 characters, so 41 words take 204.
QString words(int count, const QString &word = QStringLiteral("word"))
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(word);
    return list.join(u' ');
}

struct RuleCase
{
    const char *name;
    // A factory and not a rule, because the cases are copied out of a braced list into the vector
    // and a std::unique_ptr cannot be copied.
    std::function<std::unique_ptr<StyleRule>()> rule;
    QString text;
    // One line per issue: start+length, k with the kind number, the message and, where the issue
    // has a fix, => with the text after the fix.
    QStringList expected; // describeIssues lines
};

template <typename Rule> std::function<std::unique_ptr<StyleRule>()> make()
{
    return [] { return std::make_unique<Rule>(); };
}

void runCases(const std::vector<RuleCase> &cases)
{
    for (const RuleCase &c : cases) {
        const std::unique_ptr<StyleRule> rule = c.rule();
        EXPECT_EQ(describeIssues(rule->check(c.text), c.text), c.expected) << c.name;
    }
}

} // namespace

// The kind numbers return as k0, k1, k3 and k5 in the lines expected below, so a renumbering would
// break those cases too.
TEST(PatternRules, IdsAndKinds)
{
    EXPECT_EQ(LongSentenceRule().id(), QStringLiteral("long-sentence"));
    EXPECT_EQ(LongSentenceRule().kind(), 0);
    EXPECT_EQ(PassiveVoiceRule().id(), QStringLiteral("passive-voice"));
    EXPECT_EQ(PassiveVoiceRule().kind(), 1);
    EXPECT_EQ(RepeatedWordRule().id(), QStringLiteral("repeated-word"));
    EXPECT_EQ(RepeatedWordRule().kind(), 3);
    EXPECT_EQ(AdverbRule().id(), QStringLiteral("adverb"));
    EXPECT_EQ(AdverbRule().kind(), 5);
}

TEST(PatternRules, LongSentence)
{
    const QString forty = words(40) + u'.';
    // One word above the limit of 40, with the full stop as part of the last word: 204 + 1 = 205
    // characters.
    const QString fortyOne = words(41) + u'.';
    const QString longMessage = QStringLiteral(" k0 Long sentence (41 words). Consider breaking it up.");
    const QString twoParagraphs = words(20) + u'\n' + words(21);
    // In the case with "?!?", "Short. " takes 7 characters, so the long sentence starts at 7 and
    // its length is 204 plus three marks, 207. Where 20 and 21 words are joined by a line break or
    // a semicolon, the count of 41 is reached only if that separator does not split them.
    runCases({
        { "40 words is fine", make<LongSentenceRule>(), forty, {} },
        { "41 words, trimmed, end punctuation included", make<LongSentenceRule>(),
            QStringLiteral("  ") + fortyOne + QStringLiteral("  Short one!"),
            { QStringLiteral("2+%1").arg(fortyOne.size()) + longMessage } },
        { "a run of end marks belongs to the sentence", make<LongSentenceRule>(),
            QStringLiteral("Short. ") + words(41) + QStringLiteral("?!? Next"),
            { QStringLiteral("7+%1").arg(words(41).size() + 3) + longMessage } },
        { "no end punctuation: one sentence", make<LongSentenceRule>(), words(41),
            { QStringLiteral("0+%1").arg(words(41).size()) + longMessage } },
        { "a line break does not end a sentence", make<LongSentenceRule>(), twoParagraphs,
            { QStringLiteral("0+%1").arg(twoParagraphs.size()) + longMessage } },
        { "semicolons do not end a sentence", make<LongSentenceRule>(), words(20) + u';' + u' ' + words(21) + u'.',
            { QStringLiteral("0+%1").arg(words(20).size() + 2 + words(21).size() + 1) + longMessage } },
        { "only whitespace and marks", make<LongSentenceRule>(), QStringLiteral("  \n ... !"), {} },
    });
}

TEST(PatternRules, PassiveVoice)
{
    // The span runs from the auxiliary to the participle: in the first case "was" begins at 11 and
    // "was written" is 11 long. "red" fails because at least two characters must come before "ed".
    // "setting" fails although it begins with the participle "set", and "This taken" because "is"
    // there only ends a longer word.
    runCases({
        { "was written", make<PassiveVoiceRule>(), QStringLiteral("The letter was written."),
            { QStringLiteral("11+11 k1 Passive voice: was written") } },
        { "not between", make<PassiveVoiceRule>(), QStringLiteral("It is not done"),
            { QStringLiteral("3+11 k1 Passive voice: is not done") } },
        { "-ly word between", make<PassiveVoiceRule>(), QStringLiteral("She was quickly seen"),
            { QStringLiteral("4+16 k1 Passive voice: was quickly seen") } },
        { "any -ed word counts", make<PassiveVoiceRule>(), QStringLiteral("He was tired"),
            { QStringLiteral("3+9 k1 Passive voice: was tired") } },
        { "one letter before ed is too short", make<PassiveVoiceRule>(), QStringLiteral("He was red"), {} },
        { "case ignored, two in a row", make<PassiveVoiceRule>(), QStringLiteral("WAS TAKEN and were Met."),
            { QStringLiteral("0+9 k1 Passive voice: WAS TAKEN"), QStringLiteral("14+8 k1 Passive voice: were Met") } },
        { "participle must end the word", make<PassiveVoiceRule>(), QStringLiteral("It was settled. It is setting."),
            { QStringLiteral("3+11 k1 Passive voice: was settled") } },
        { "auxiliary must be a whole word", make<PassiveVoiceRule>(), QStringLiteral("This taken"), {} },
    });
}

TEST(PatternRules, RepeatedWord)
{
    // The span covers both copies and the blanks between them, so "go \t go" is 2 + 3 + 2 = 7.
    // Three copies make two overlapping pairs, at 0 and at 4, as the second copy of one pair may
    // be the first of the next.
    runCases({
        { "first copy named, second removed", make<RepeatedWordRule>(), QStringLiteral("The the cat"),
            { QStringLiteral("0+7 k3 Repeated word: The => The cat") } },
        { "three copies give two issues", make<RepeatedWordRule>(), QStringLiteral("the the the"),
            { QStringLiteral("0+7 k3 Repeated word: the => the the"),
                QStringLiteral("4+7 k3 Repeated word: the => the the") } },
        { "line break between: none", make<RepeatedWordRule>(), QStringLiteral("the\nthe"), {} },
        { "tabs and spaces between", make<RepeatedWordRule>(), QStringLiteral("go \t go."),
            { QStringLiteral("0+7 k3 Repeated word: go => go.") } },
        { "second copy must be whole", make<RepeatedWordRule>(), QStringLiteral("the theory"), {} },
        { "first copy must be whole", make<RepeatedWordRule>(), QStringLiteral("bathe the"), {} },
        { "non-ASCII letters", make<RepeatedWordRule>(), QStringLiteral("Élan élan vital"),
            { QStringLiteral("0+9 k3 Repeated word: Élan => Élan vital") } },
    });
}

TEST(PatternRules, Adverb)
{
    // The span is the word alone, while its fix removes more: the space before "quickly", or the
    // comma and space after "Slowly", whose next word then gets the capital. "fly" has only one
    // letter before "ly", and two are needed.
    runCases({
        { "adverb removed with its space", make<AdverbRule>(), QStringLiteral("He ran quickly."),
            { QStringLiteral("7+7 k5 Adverb: quickly. Consider a stronger verb. => He ran.") } },
        { "exceptions compared lower-cased", make<AdverbRule>(), QStringLiteral("Really, only a family."), {} },
        { "too short", make<AdverbRule>(), QStringLiteral("fly"), {} },
        { "sentence opener recapitalises", make<AdverbRule>(), QStringLiteral("Slowly, she turned."),
            { QStringLiteral("0+6 k5 Adverb: Slowly. Consider a stronger verb. => She turned.") } },
        { "must end the word", make<AdverbRule>(), QStringLiteral("The bullying ended."), {} },
    });
}

// The scanners stand in for the regular expressions the rules were first
// written with. Those expressions are kept below as the reference: on every
// text the scanners must give the same issues, field by field.
namespace {

constexpr auto kReferenceOptions
    = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

// Pasted into the passive voice expression as alternatives. Each line but the last must end with a
// bar; without it the words on either side of the break would merge, as in "taughtbuilt".
const char16_t kReferenceParticiples[]
    = u"written|spoken|taken|given|done|made|seen|known|shown|held|told|found|brought|thought|caught|taught|"
      u"built|sent|kept|left|felt|put|set|born|borne|worn|torn|drawn|grown|thrown|blown|flown|chosen|frozen|"
      u"broken|stolen|driven|forgotten|hidden|bitten|beaten|eaten|fallen|risen|ridden|gone|begun|sung|become|"
      u"understood|stood|won|lost|bound|ground|wound|shot|sought|fought|sold|dealt|meant|hung|laid|paid|said|"
      u"lit|split|spread|swept|struck|stuck|slain|sworn|read|led|met";

// Split at single spaces, so each line but the last needs its closing space. The entries are
// compared with a lower-cased word and must be in lower case themselves.
const char16_t kReferenceAdverbExceptions[]
    = u"only ally rally tally bully belly jelly folly holly gully dolly filly lily doily family apply reply "
      u"supply comply imply multiply monopoly assembly anomaly homily panoply friendly lonely lovely likely "
      u"lively lowly homely comely costly deadly deathly earthly elderly ghastly ghostly godly gnarly grisly "
      u"heavenly kingly knightly leisurely manly measly miserly motherly neighborly orderly prickly princely "
      u"queenly saintly scholarly seemly shapely sickly sisterly smelly stately surly timely ugly unlikely "
      u"unruly wobbly worldly silly chilly hilly curly burly holy oily early daily weekly monthly yearly "
      u"nightly hourly quarterly really basically actually literally simply honestly definitely certainly "
      u"essentially virtually completely extremely entirely absolutely totally utterly";

std::vector<StyleIssue> referenceLongSentences(QStringView text)
{
    // One or more characters other than end marks, then every mark that follows directly. Marks
    // with nothing before them are skipped, and a text without marks is a single match.
    static const QRegularExpression sentence(QStringLiteral("[^.!?]+[.!?]*"));
    std::vector<StyleIssue> issues;
    QRegularExpressionMatchIterator it = sentence.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        qsizetype start = m.capturedStart();
        qsizetype end = m.capturedEnd();
        while (start < end && text[start].isSpace())
            ++start;
        while (end > start && text[end - 1].isSpace())
            --end;
        // A match can be blank, such as the space left after the last mark.
        if (start == end)
            continue;
        // A word begins wherever a non-space follows a space or the start. A mark set off by a
        // space therefore counts too: "go ." has 2 words.
        int count = 0;
        bool inWord = false;
        for (qsizetype i = start; i < end; ++i) {
            const bool space = text[i].isSpace();
            if (!space && !inWord)
                ++count;
            inWord = !space;
        }
        if (count > 40) {
            issues.push_back({ start, end - start, LongSentence,
                QStringLiteral("Long sentence (%1 words). Consider breaking it up.").arg(count), {} });
        }
    }
    return issues;
}

std::vector<StyleIssue> referencePassiveVoice(QStringView text)
{
    // At most one word may stand between the auxiliary and the participle, so "was not taken"
    // matches and "was not quickly taken" does not.
    static const QRegularExpression expression(
        QStringLiteral("\\b(?:am|is|are|was|were|be|been|being)\\b(?:\\s+(?:not|\\w+ly))?\\s+((?:\\w{2,}ed|")
            + QString::fromUtf16(kReferenceParticiples) + QStringLiteral("))\\b"),
        kReferenceOptions);
    std::vector<StyleIssue> issues;
    QRegularExpressionMatchIterator it = expression.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        issues.push_back({ m.capturedStart(), m.capturedLength(), PassiveVoice,
            QStringLiteral("Passive voice: ") + m.capturedView(), {} });
    }
    return issues;
}

std::vector<StyleIssue> referenceRepeatedWords(QStringView text)
{
    static const QRegularExpression repeated(QStringLiteral("\\b(\\p{L}+)[ \\t]+\\1\\b"), kReferenceOptions);
    std::vector<StyleIssue> issues;
    qsizetype position = 0;
    // Searches by hand because globalMatch continues after the end of a match and would miss
    // overlapping pairs. For "the the the" the search restarts at 4, the second copy of the first
    // pair, and finds the pair that begins there as well.
    while (position <= text.size()) {
        // The offset goes into the whole text, not a shortened view, so that \b can still see the
        // character before the position.
        const QRegularExpressionMatch m = repeated.match(text, position);
        if (!m.hasMatch())
            break;
        const QStringView word = m.capturedView(1);
        // The match ends with the second copy, which is taken to be as long as the first: in "The
        // the" it starts at 7 - 3 = 4.
        const qsizetype secondStart = m.capturedEnd() - word.size();
        issues.push_back({ m.capturedStart(), m.capturedLength(), RepeatedWord,
            QStringLiteral("Repeated word: ") + word, { makeDeleteFix(text, secondStart, word.size()) } });
        // The match begins at or after position and its word is not empty, so secondStart lies
        // ahead; position + 1 is a fallback that keeps the loop moving in any case.
        position = secondStart > position ? secondStart : position + 1;
    }
    return issues;
}

std::vector<StyleIssue> referenceAdverbs(QStringView text)
{
    static const QRegularExpression adverb(QStringLiteral("\\b\\p{L}{2,}ly\\b"), kReferenceOptions);
    static const QStringList exceptions = QString::fromUtf16(kReferenceAdverbExceptions).split(u' ');
    std::vector<StyleIssue> issues;
    QRegularExpressionMatchIterator it = adverb.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QStringView word = m.capturedView();
        if (exceptions.contains(word.toString().toLower()))
            continue;
        issues.push_back({ m.capturedStart(), m.capturedLength(), Adverb,
            QStringLiteral("Adverb: ") + word + QStringLiteral(". Consider a stronger verb."),
            { makeDeleteFix(text, m.capturedStart(), m.capturedLength()) } });
    }
    return issues;
}

// Every field of every issue and fix, one line per issue.
QStringList everyField(const std::vector<StyleIssue> &issues)
{
    QStringList lines;
    for (const StyleIssue &issue : issues) {
        QString line
            = QStringLiteral("%1+%2 k%3 [%4]").arg(issue.start).arg(issue.length).arg(issue.kind).arg(issue.message);
        for (const StyleFix &fix : issue.fixes) {
            // Both texts go into one arg call, so a percent sign with a digit in the first is not
            // taken for a place to fill with the second.
            line += QStringLiteral(" fix%1 %2+%3 [%4] -> [%5]")
                        .arg(int(fix.kind))
                        .arg(fix.start)
                        .arg(fix.length)
                        .arg(fix.flaggedText, fix.replacement);
        }
        lines.append(line);
    }
    return lines;
}

struct ScannerAndReference
{
    const char *name;
    std::unique_ptr<StyleRule> rule;
    std::vector<StyleIssue> (*reference)(QStringView);
};

std::vector<ScannerAndReference> scannersAndReferences()
{
    std::vector<ScannerAndReference> pairs;
    pairs.push_back({ "long sentence", std::make_unique<LongSentenceRule>(), referenceLongSentences });
    pairs.push_back({ "passive voice", std::make_unique<PassiveVoiceRule>(), referencePassiveVoice });
    pairs.push_back({ "repeated word", std::make_unique<RepeatedWordRule>(), referenceRepeatedWords });
    pairs.push_back({ "adverb", std::make_unique<AdverbRule>(), referenceAdverbs });
    return pairs;
}

// Each rule must also find issues in at least `minimumTexts` of the texts,
// so that the comparison is not one of empty lists.
void expectSameAsReference(const QStringList &texts, int minimumTexts)
{
    for (const ScannerAndReference &pair : scannersAndReferences()) {
        int withIssues = 0;
        for (const QString &text : texts) {
            const QStringList expected = everyField(pair.reference(text));
            EXPECT_EQ(everyField(pair.rule->check(text)), expected)
                << pair.name << " on [" << text.toStdString() << "]";
            if (!expected.isEmpty())
                ++withIssues;
        }
        EXPECT_GE(withIssues, minimumTexts) << pair.name;
    }
}

// Words and separators chosen to sit on the edges of the expressions: the
// auxiliaries and participles in any case, the long s and the Kelvin sign
// (which match "s" and "k" regardless of case), digits and underscores that
// join a word, letters, digits and case pairs beyond ASCII and beyond the
// Basic Multilingual Plane, combining marks, connector punctuation and every
// kind of space.
const char16_t *const kEdgeWords[] = { u"was", u"WAS", u"Was", u"wa\u017F", u"is", u"I\u017F", u"are", u"were", u"be",
    u"been", u"being", u"Being", u"am", u"AM", u"not", u"NOT", u"quickly", u"Quickly", u"only", u"ly", u"fully",
    u"taken", u"ta\u212Aen", u"\u212Aept", u"kept", u"tired", u"TIRED", u"red", u"1ed", u"12ed", u"ed", u"_ed", u"a_ed",
    u"settled", u"read", u"READ", u"understood", u"the", u"The", u"THE", u"cat", u"\u00C9lan", u"\u00E9lan",
    u"\u00C9LAN", u"\u03A9mega", u"\u03C9MEGA", u"stra\u00DFe", u"STRASSE", u"\U00010400\U00010428",
    u"\U00010428\U00010400", u"\U0001D400\U0001D401ly", u"\U0001D400ed", u"caf\u00E9", u"cafe\u0301", u"word\u203Fword",
    u"x\u0301ly", u"\u0663\u0663ed", u"\u216Bed", u"\u00B2ly", u"really", u"family", u"Family", u"\u017Flowly",
    u"\u017F\u017F", u"SS", u"ss", u"\u0130s", u"\u0131s", u"don't", u"it\u2019s", u"x", u"cafe\u0301ly", u"weekly",
    u"SOFTLY", u"softLY", u"softl\u0443", u"seen", u"SEEN", u"said", u"led" };

// The plain space is listed three times, so it is drawn 3 times in 24 on average. The empty entry,
// the underscore and the digit join the words on either side.
const char16_t *const kEdgeSeparators[]
    = { u" ", u" ", u" ", u"  ", u"\t", u" \t ", u"\n", u"\r\n", u"\u00A0", u"\u2003", u"\u180E", u"\u0085", u"\u200B",
          u"\u3000", u", ", u"'", u"\u2019", u"-", u"_", u"1", u"", u"\u2026", u"\u0301", u"\u203F" };

const char16_t *const kEdgeSentenceEnds[] = { u". ", u"?! ", u"!", u".\n" };

// Words from the list, one in five a repeat of the one before, one in three
// in upper or lower case; a sentence end after one word in `sentenceLength`.
QString edgeText(std::mt19937 &rng, int tokens, unsigned sentenceLength)
{
    QString text;
    QString word;
    for (int i = 0; i < tokens; ++i) {
        // The first word is always drawn from the list. A repeat keeps the case the previous word
        // ended up with, and the next step may change it again.
        if (i == 0 || rng() % 5 != 0)
            word = QString::fromUtf16(kEdgeWords[rng() % std::size(kEdgeWords)]);
        if (rng() % 3 == 0)
            word = rng() % 2 ? word.toUpper() : word.toLower();
        text += word;
        // Something follows even the last word. sentenceLength must not be 0, as it is the
        // divisor.
        text += QString::fromUtf16(rng() % sentenceLength == 0 ? kEdgeSentenceEnds[rng() % std::size(kEdgeSentenceEnds)]
                                                               : kEdgeSeparators[rng() % std::size(kEdgeSeparators)]);
    }
    return text;
}

} // namespace

TEST(PatternRules, ScannersEqualTheirExpressionsOnChosenTexts)
{
    const QString longRun = words(45);
    const QStringList texts = {
        QString(),
        QStringLiteral("The letter was written. It is not done. She was quickly seen."),
        QStringLiteral("It was not quickly taken. It was only taken. It was notably taken."),
        QStringLiteral("It was not tired, it was, tired; was\ntired was\u00A0tired was\u180Etired was\u200Btired"),
        QStringLiteral("WA\u017F TA\u212AEN i\u017F \u212Aept; was 1ed, was 12ed, was _ed was a_ed"),
        QStringLiteral("was \U0001D400ed, was \U0001D400\U0001D401ed, was \u0663\u0663ed was \u216Bed"),
        QStringLiteral("the the the, The THE, the\tthe, the\nthe, the_ the, _the the, 1the the, the the1"),
        QStringLiteral("\u00C9lan \u00E9LAN, stra\u00DFe STRASSE, \U00010400\U00010428 \U00010428\U00010400"),
        QStringLiteral("ss \u017F\u017F, k \u212A, \u0130s is, \u0131s IS, cafe\u0301 cafe\u0301 caf\u00E9"),
        QStringLiteral("He ran quickly. Slowly, softly. \u017Flowly x\u0301ly \u00B2ly \U0001D400\U0001D401ly word_ly"),
        QStringLiteral("Really, only a family. Fully. 3fully fully3 SOFTLY softl\u0443"),
        longRun + QStringLiteral(". ") + longRun + QStringLiteral("?!? ") + longRun,
        QStringLiteral("... !? ") + longRun + QStringLiteral("\u2026 ") + longRun + QStringLiteral("\n\n."),
        // Not well-formed UTF-16: the expressions find nothing at all.
        QStringLiteral("It was taken, the the quickly ") + QChar(0xD800) + longRun,
        QChar(0xDC00) + QStringLiteral(" was seen the the"),
        QStringLiteral("was seen the the quickly ") + QChar(0xD83D),
    };
    expectSameAsReference(texts, 2);
}

TEST(PatternRules, ScannersEqualTheirExpressionsOnGeneratedTexts)
{
    // With a fixed seed std::mt19937 gives the same numbers everywhere, and remainders take the
    // place of library distributions, which may differ. Each run therefore sees the same 600
    // texts, and a failure can be repeated.
    std::mt19937 rng(20);
    QStringList texts;
    for (int i = 0; i < 600; ++i) {
        // Every tenth text has up to 150 words and a sentence end after about one word in 60,
        // since texts of at most 12 words can never hold a sentence of more than 40.
        const bool longText = i % 10 == 0;
        texts.append(edgeText(rng, 1 + static_cast<int>(rng() % (longText ? 150 : 12)), longText ? 60 : 8));
    }
    expectSameAsReference(texts, 10);
}

TEST(StyleRuleCounts, CountsEqualTheIssuesChecked)
{
    // Every default rule counts what it checks, and the set's counts per
    // kind are those of the issues a run reports.
    const StyleRuleSet rules = defaultStyleRules();
    std::mt19937 rng(31);
    QStringList texts { QString(), QStringLiteral("was seen the the ") + QChar(0xD800) };
    for (int i = 0; i < 300; ++i) {
        QString text = edgeText(rng, 1 + static_cast<int>(rng() % (i % 10 == 0 ? 150 : 12)), i % 10 == 0 ? 60 : 8);
        // Adds phrases the word list lacks, as the end of this test wants issues of every default
        // rule's kind in at least 5 texts.
        if (i % 3 == 0)
            text += QStringLiteral(" Very, JUST in order to kind of at the end of the day. Slowly");
        texts.append(text);
    }
    std::map<int, int> textsWithIssues;
    for (const QString &text : texts) {
        // Kinds without issues get no entry, so countStyleIssues must leave them out too instead
        // of giving 0.
        std::map<int, qint64> expected;
        for (const StyleIssue &issue : runStyleRules(rules, text))
            ++expected[issue.kind];
        EXPECT_EQ(countStyleIssues(rules, text), expected) << text.toStdString();
        for (const auto &rule : rules) {
            const auto checked = static_cast<qsizetype>(rule->check(text).size());
            EXPECT_EQ(rule->countIssues(text), checked) << rule->id().toStdString() << " on " << text.toStdString();
            // Tallied by kind, so rules that share a kind add to the same number.
            if (checked > 0)
                ++textsWithIssues[rule->kind()];
        }
    }
    // operator[] gives 0 for a kind that was never found, so such a rule fails here instead of
    // being passed over.
    for (const auto &rule : rules)
        EXPECT_GE(textsWithIssues[rule->kind()], 5) << rule->id().toStdString();
}
