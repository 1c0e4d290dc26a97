/*
 * Checks the Markdown reference grammar written for a language, from exact text to how pandoc
 * reads it. One fixture language fills the sections of the document, and a second version of it
 * puts Markdown and HTML characters into its texts. The first tests compare lines directly,
 * covering sorting, grouping, optional columns and detail lines. The last one sends the finished
 * document through pandoc and counts tables and cells in the HTML, which shows whether the
 * escaping holds in a real parser. It is skipped where pandoc is not installed.
 */
#include "app/conlang/referencegrammar.h"

#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>

#include "support/lexiconentry.h"

#include <gtest/gtest.h>

#include <memory>

using namespace iw::core::conlang;
using namespace iw::app::conlang;
using iw::core::foundation::ContentId;
using iw::test::lexiconEntry;

namespace {

// An empty field, the default, puts the entry under "Other" when the lexicon has other fields, and
// gives no field heading when none has one.
LexiconEntry rgEntry(const QString &word, const QString &gloss, const QString &field = QString(),
    const QString &partOfSpeech = QStringLiteral("noun"))
{
    LexiconEntry entry = lexiconEntry(word, gloss);
    entry.semanticField = field;
    entry.partOfSpeech = partOfSpeech;
    return entry;
}

QStringList rgWords(const QStringList &lines)
{
    // The first cell of every table row below a header.
    QStringList words;
    // Header and separator rows are told apart by how they begin, so a test word starting with
    // "Word" would be skipped too. From "| ka | one | noun |" the first section is "| ka", and
    // dropping two characters leaves "ka".
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("| ")) && !line.startsWith(QStringLiteral("| Word"))
            && !line.startsWith(QStringLiteral("| ---")))
            words << line.section(QStringLiteral(" | "), 0, 0).mid(2);
    }
    return words;
}

// Kethi: one of everything the document shows.
std::unique_ptr<Language> rgKethi()
{
    auto language = std::make_unique<Language>(ContentId::create(), QStringLiteral("Kethi"));
    language->setGrammarNotes("Notes on *Kethi*.\nSecond line.");
    PhonemeInventory inventory;
    // The first sound has a two-letter grapheme, so a word like tsako has to be read as ts, a, k,
    // o to get the pronunciation t͡sako.
    inventory.phonemes = { { QStringLiteral("t\u0361s"), "ts", PhonemeClass::consonant, "", 1 },
        { "k", "", PhonemeClass::consonant, "", 1 }, { "a", "", PhonemeClass::vowel, "", 1 },
        { "o", "", PhonemeClass::vowel, "", 1 } };
    inventory.stressRule = "first syllable";
    language->setInventory(inventory);
    Phonotactics tactics;
    tactics.categories = { { "C", { "ts", "k" } }, { "V", { "a", "o" } } };
    tactics.templates = { { "CV", 2 }, { "CVC", 1 } };
    language->setPhonotactics(tactics);
    Orthography orthography;
    // The nameless scheme is titled "Romanization" in the lexicon table. A sound without a rule in
    // a scheme keeps its usual spelling, so akots becomes acots in the first scheme and akoz in
    // the second.
    orthography.schemes = { { "", { { "k", "c" } } }, { "Latin", { { QStringLiteral("t\u0361s"), "z" } } } };
    orthography.polarityMarker = QStringLiteral("\u0301");
    language->setOrthography(orthography);
    Grammar grammar;
    grammar.wordOrder = WordOrder::SOV;
    grammar.notes = "Verbs come last.";
    // The slot of -1 means the affix has no slot, so the row reads just "ko (suffix)".
    grammar.paradigms = { { "Nouns", "noun", { { "plural", AffixType::suffix, "ko", "", -1, false } } } };
    grammar.pronouns = { { "1sg", "ka", "I" } };
    language->setGrammar(grammar);
    LexiconEntry oka = rgEntry("oka", "sky", QString(), QString());
    // A stored pronunciation takes precedence over the derived one. Here it adds a stress mark
    // that the spelling alone would not give.
    oka.ipa = QStringLiteral("\u02c8oka");
    oka.oppositeGloss = "earth";
    oka.components = { "o", "ka" };
    oka.etymology = "from old ka";
    // "Nature" and " Nature " must end up under one heading, and Koka must come before tsako
    // although it is stored after it, which tests trimming and sorting together.
    language->setLexicon({ rgEntry("tsako", "water", "Nature"), oka, rgEntry("Koka", "stone", " Nature "),
        rgEntry("akots", "hand", "body") });
    return language;
}

} // namespace

TEST(ReferenceGrammar, WholeDocumentOfAFixtureLanguage)
{
    // The comparison is exact, down to blank lines and spaces. The nameless scheme gives a heading
    // that ends in a space, and an editor that strips trailing spaces would break this test. The
    // language's notes keep their stars because they are Markdown already.
    const QString expected = QStringLiteral(R"(# Kethi

Notes on *Kethi*.
Second line.

## Phonology

| Sound | IPA | Class |
| --- | --- | --- |
| ts | t͡s | consonant |
| k | k | consonant |
| a | a | vowel |
| o | o | vowel |

**Stress:** first syllable

## Phonotactics

- **C** = ts k
- **V** = a o

**Syllable templates:** CV CVC

## Orthography

### 

| Phoneme | Grapheme |
| --- | --- |
| k | c |

### Latin

| Phoneme | Grapheme |
| --- | --- |
| t͡s | z |

## Grammar

- **Word order:** SOV

Verbs come last.

### Nouns (noun)

| Feature | Realized by |
| --- | --- |
| plural | ko (suffix) |

### Pronouns

| Label | Form | Meaning |
| --- | --- | --- |
| 1sg | ka | I |

## Lexicon

### body

| Word | Romanization | Latin | Pronunciation | Meaning | Part of speech |
| --- | --- | --- | --- | --- | --- |
| akots | acots | akoz | akot͡s | hand | noun |

### Nature

| Word | Romanization | Latin | Pronunciation | Meaning | Part of speech |
| --- | --- | --- | --- | --- | --- |
| Koka | Coca | Koka | koka | stone | noun |
| tsako | tsaco | zako | t͡sako | water | noun |

### Other

| Word | Romanization | Latin | Pronunciation | Meaning | Part of speech |
| --- | --- | --- | --- | --- | --- |
| oka | oca | oka | ˈoka | sky |   |

**oka**
  - built from: o + ka
  - opposite pole: earth
  - etymology: from old ka
)");
    EXPECT_EQ(referenceGrammarMarkdown(*rgKethi()), expected);

    const Language nameless(ContentId::create(), QString());
    // Sections without content are left out entirely, so a language with no name and no data gives
    // only the fallback title.
    EXPECT_EQ(referenceGrammarMarkdown(nameless), "# Language\n");
}

TEST(ReferenceGrammar, LexiconSortingAndFields)
{
    const PhonemeInventory noInventory;
    const Orthography noSchemes;
    struct Case
    {
        const char *name;
        std::vector<LexiconEntry> lexicon;
        QStringList headings; // the "###" lines in order
        QStringList words; // the rows in order
    };
    // Equal words must keep their order, which takes a stable sort or an equivalent tie-break.
    // Field order ignores case, but "Body" and "body" remain two separate fields.
    const Case cases[] = {
        { "sorted ignoring case, no fields: one table",
            { rgEntry("zeta", "z"), rgEntry("Alpha", "a"), rgEntry("beta", "b") }, {}, { "Alpha", "beta", "zeta" } },
        { "words equal apart from case keep lexicon order",
            { rgEntry("ka", "1"), rgEntry("KA", "2"), rgEntry("Ka", "3") }, {}, { "ka", "KA", "Ka" } },
        { "fields sorted ignoring case, Other last",
            { rgEntry("a", "", "Body"), rgEntry("b", "", "animals"), rgEntry("c", "") },
            { "### animals", "### Body", "### Other" }, { "b", "a", "c" } },
        { "a field with spaces is the same field",
            { rgEntry("a", "", " Body "), rgEntry("b", "", "Body"), rgEntry("c", "", "body") },
            { "### Body", "### body" }, { "a", "b", "c" } },
    };
    for (const Case &c : cases) {
        const QStringList lines = lexiconSection(c.lexicon, noInventory, noSchemes);
        // A failed ASSERT ends the whole test, not just this case, so later cases would not run.
        ASSERT_GE(lines.size(), 2) << c.name;
        EXPECT_EQ(lines.mid(0, 2), QStringList({ "## Lexicon", "" })) << c.name;
        QStringList headings;
        // The trailing space in the prefix and the third hash keep the "## Lexicon" line out of
        // this list.
        for (const QString &line : lines) {
            if (line.startsWith(QStringLiteral("### ")))
                headings << line;
        }
        EXPECT_EQ(headings, c.headings) << c.name;
        EXPECT_EQ(rgWords(lines), c.words) << c.name;
    }
    EXPECT_TRUE(lexiconSection({}, noInventory, noSchemes).isEmpty());
}

TEST(ReferenceGrammar, LexiconColumnsAndDetails)
{
    Orthography twoSchemes;
    // The first scheme has no name and falls back to "Romanization". The bar in the second must be
    // escaped, or it would split the header into one column too many.
    twoSchemes.schemes = { { "", {} }, { "Old|New", {} } };
    // The second argument switches the pronunciation column, which is off here.
    EXPECT_EQ(lexiconTableHeader(twoSchemes, false),
        QStringList(
            { "| Word | Romanization | Old\\|New | Meaning | Part of speech |", "| --- | --- | --- | --- | --- |" }));
    EXPECT_EQ(lexiconTableHeader(Orthography(), false),
        QStringList({ "| Word | Meaning | Part of speech |", "| --- | --- | --- |" }));

    // Without an inventory the column shows only when some entry has an IPA.
    LexiconEntry withIpa = rgEntry("ka", "one");
    withIpa.ipa = "ka";
    const QStringList noColumn = lexiconSection({ rgEntry("ta", "two") }, PhonemeInventory(), Orthography());
    // The section heading and a blank line take indexes 0 and 1, so the table header is at 2.
    EXPECT_EQ(noColumn.at(2), "| Word | Meaning | Part of speech |");
    const QStringList column = lexiconSection({ withIpa, rgEntry("ta", "two") }, PhonemeInventory(), Orthography());
    // One entry with an IPA brings in the column for the whole table, and ta, which has none, gets
    // a cell holding a space.
    EXPECT_EQ(column.mid(2, 4),
        QStringList({ "| Word | Pronunciation | Meaning | Part of speech |", "| --- | --- | --- | --- |",
            "| ka | ka | one | noun |", "| ta |   | two | noun |" }));

    struct Case
    {
        const char *name;
        LexiconEntry entry;
        QStringList details;
    };
    LexiconEntry opposite = rgEntry("ka", "hot");
    opposite.oppositeGloss = "cold";
    LexiconEntry slotted = rgEntry("ka", "hot");
    // A sense is given by its text, its slot and whether it is the opposite pole. The slot of -1
    // marks a plain sense, which gets no detail line.
    slotted.senses = { { "early", 2, false, {} }, { "late", 2, true, {} }, { "plain", -1, false, {} } };
    LexiconEntry built = rgEntry("kasa", "sunstone");
    built.components = { "sun", "stone" };
    // Unlike the grammar notes, an etymology is plain text, so its stars are escaped.
    built.etymology = "old *kasa*";
    const Case cases[] = {
        { "nothing extra", rgEntry("ka", "hot"), {} },
        { "opposite gloss", opposite, { "  - opposite pole: cold" } },
        { "slot senses, the stored plain one left out", slotted,
            { "  - slot 2: early", "  - slot 2, opposite pole: late" } },
        { "components and etymology", built, { "  - built from: sun + stone", "  - etymology: old \\*kasa\\*" } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(entryDetailLines(c.entry), c.details) << c.name;

    // A word holding "|" is escaped in its cell and in the bold line above its details.
    LexiconEntry barred = rgEntry("a|b", "x");
    barred.oppositeGloss = "y";
    // Details can't stand inside a table, so they follow it after a blank line, each block under
    // its word in bold.
    EXPECT_EQ(lexiconTable({ barred }, PhonemeInventory(), Orthography(), false),
        QStringList({ "| Word | Meaning | Part of speech |", "| --- | --- | --- |", "| a\\|b | x | noun |", "",
            "**a\\|b**", "  - opposite pole: y", "" }));
}

namespace {

// Each table of pandoc's HTML as the number of cells of each of its rows.
std::vector<std::vector<int>> rgTableShapes(const QString &html)
{
    std::vector<std::vector<int>> tables;
    // The character after the tag name must be a space or ">", otherwise "<thead>" would count as
    // a "<th" cell.
    static const QRegularExpression cell(QStringLiteral("<t[dh][ >]"));
    // Splitting leaves the text before the first table in the first piece, which mid(1) drops. The
    // rows below are split in the same way.
    for (const QString &table : html.split(QStringLiteral("<table")).mid(1)) {
        std::vector<int> rows;
        const QString body = table.section(QStringLiteral("</table>"), 0, 0);
        for (const QString &row : body.split(QStringLiteral("<tr")).mid(1))
            rows.push_back(static_cast<int>(row.count(cell)));
        tables.push_back(rows);
    }
    return tables;
}

// Returns an empty string if pandoc can't start, runs over a minute, crashes or exits with an
// error, so callers must check for an empty result before reading anything into the HTML.
QString rgPandocHtml(const QString &pandoc, const QString &markdown)
{
    QProcess process;
    process.start(
        pandoc, { QStringLiteral("-f"), QStringLiteral("gfm"), QStringLiteral("-t"), QStringLiteral("html") });
    if (!process.waitForStarted())
        return {};
    process.write(markdown.toUtf8());
    // Pandoc reads its input to the end before it finishes, so without closing the channel the
    // wait below would run into its timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Kethi again, with "|", "*", "<" and line breaks in every text the language gives.
std::unique_ptr<Language> rgHostile()
{
    auto language = rgKethi();
    // The changes are made on a separate copy and reach the language only through setData at the
    // end.
    LanguageData data = language->data();
    data.name = "Ke|thi *<b>*\nline two";
    data.inventory.phonemes.push_back({ "q|<", "*q*", PhonemeClass::other, "", 1 });
    // If the line break survived, the second line would start a heading of its own and the count
    // of h1 tags would no longer be 1.
    data.inventory.tones = "high|low\n# not a heading";
    data.phonotactics.categories.push_back({ "X|<", { "a|b", "*c*", "d\ne" } });
    data.orthography.schemes.push_back({ "Bar|<i>\nScheme", { { "q|<", "*Q*\n|" } } });
    data.grammar.paradigms.push_back({ "P|*<", "v|\nx",
        { { "f|<", AffixType::circumfix, "a|b|\n", "", 2, true }, { "g", AffixType::root, "", "r|<\n", -1, false } } });
    data.grammar.positionClasses = { { 0, "role|<", "fill\n*", true } };
    data.grammar.pronouns.push_back({ "2|<", "|\n", "you*" });
    data.grammar.numberSystem = { 10, QString(), { { 3, "th|<ree\n" } } };
    LexiconEntry nasty = rgEntry("ka|<i>*\n", "gloss|with\nbreak", "Field|<*\n", "pos\n|");
    nasty.ipa = "k|\n";
    nasty.components = { "ka|", "<b>" };
    nasty.senses = { { "slot|\n<", 1, false, {} } };
    nasty.etymology = "from *<old>*\n| ka";
    data.lexicon.push_back(nasty);
    // The field is only a line break, which trims to nothing, so this entry joins the existing
    // "Other" table instead of opening a new one.
    data.lexicon.push_back(rgEntry("|", "\n", "\n"));
    language->setData(data);
    return language;
}

} // namespace

TEST(ReferenceGrammar, TablesKeepTheirCellsInPandoc)
{
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty())
        GTEST_SKIP() << "pandoc is not installed";

    struct Case
    {
        const char *name;
        std::unique_ptr<Language> language;
        size_t tables;
    };
    // The plain language has 8 tables: 1 for sounds, 2 for schemes, 1 paradigm, 1 for pronouns and
    // 3 lexicon fields. The other adds a scheme, a paradigm, the word template, the numbers and
    // one field, which makes 13.
    Case cases[] = {
        { "plain language", rgKethi(), 8 },
        { "texts holding bars, stars, angle brackets and line breaks", rgHostile(), 13 },
    };
    for (const Case &c : cases) {
        const QString html = rgPandocHtml(pandoc, referenceGrammarMarkdown(*c.language));
        // An empty result means that pandoc failed, and the checks for absent tags further down
        // would then pass for no reason.
        ASSERT_FALSE(html.isEmpty()) << c.name;
        const std::vector<std::vector<int>> tables = rgTableShapes(html);
        EXPECT_EQ(tables.size(), c.tables) << c.name;
        for (size_t t = 0; t < tables.size(); ++t) {
            // The comparison below calls front(), which needs at least one row.
            ASSERT_FALSE(tables[t].empty()) << c.name << " table " << t;
            for (const int cells : tables[t])
                EXPECT_EQ(cells, tables[t].front()) << c.name << " table " << t;
        }
        // Nothing the language holds became markup: no raw tags, no
        // emphasis, and the one title stays one heading.
        EXPECT_FALSE(html.contains(QStringLiteral("<b>"))) << c.name;
        EXPECT_FALSE(html.contains(QStringLiteral("<i>"))) << c.name;
        EXPECT_EQ(html.count(QStringLiteral("<h1")), 1) << c.name;
    }
    const QString hostile = rgPandocHtml(pandoc, referenceGrammarMarkdown(*rgHostile()));
    // The cell must show the original characters: the bar and star stand as text, and pandoc
    // writes the angle brackets as entities.
    EXPECT_TRUE(hostile.contains(QStringLiteral("<td>ka|&lt;i&gt;*</td>"))) << qPrintable(hostile);
    EXPECT_TRUE(hostile.contains(QStringLiteral("<td>gloss|with break</td>")));
    EXPECT_TRUE(hostile.contains(QStringLiteral("Ke|thi *&lt;b&gt;* line two</h1>")));
    // The etymology stands in a detail line outside the tables, so this covers escaping there.
    EXPECT_FALSE(hostile.contains(QStringLiteral("<em>&lt;old")));
}
