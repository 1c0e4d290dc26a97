/*
 * Checks the building blocks of the reference grammar: the two functions that escape text for
 * Markdown, and the functions that turn one part of a language into a list of lines. The section
 * functions are compared line by line, blank strings included, since those separate the blocks in
 * the finished document. Each is also called with an empty value, which must give no lines, and
 * with a value holding only one minor setting, which still produces the heading.
 */
#include "app/conlang/referencegrammarsections.h"

#include <gtest/gtest.h>

using namespace iw::core::conlang;
using namespace iw::app::conlang;

TEST(ReferenceGrammarSections, TextsFromTheLanguageRenderAsThemselves)
{
    struct Case
    {
        const char *name;
        QString text;
        QString cell;
        QString inlineText;
    };
    // The two functions differ only for empty text, where a table cell needs a space. Line breaks
    // of each kind become one space, so the list marker in "a\n- b" no longer starts a line and
    // needs no escape. A backslash is doubled as well: if only the hash in \# were escaped, the
    // result \\# would read as a literal backslash and a bare hash.
    const Case cases[] = {
        { "plain", "kana", "kana", "kana" },
        { "bar", "a|b", "a\\|b", "a\\|b" },
        { "empty cell is a space", "", " ", "" },
        { "line feed", "two\nlines", "two lines", "two lines" },
        { "carriage return and line feed", "x\r\ny\rz", "x y z", "x y z" },
        { "emphasis", "*big* _dog_", "\\*big\\* \\_dog\\_", "\\*big\\* \\_dog\\_" },
        { "raw HTML", "<b>x</b>", "\\<b>x\\</b>", "\\<b>x\\</b>" },
        { "heading marker and closing hashes", "# sun #", "\\# sun \\#", "\\# sun \\#" },
        { "link brackets", "[a](b)", "\\[a\\](b)", "\\[a\\](b)" },
        { "a backslash before a bar stays a backslash", "\\|", "\\\\\\|", "\\\\\\|" },
        { "a backslash before a hash", "\\#", "\\\\\\#", "\\\\\\#" },
        { "list marker on a second line", "a\n- b", "a - b", "a - b" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(markdownTableCell(c.text), c.cell) << c.name;
        EXPECT_EQ(markdownInlineText(c.text), c.inlineText) << c.name;
    }
}

TEST(ReferenceGrammarSections, PhonologyPhonotacticsAndOrthography)
{
    PhonemeInventory inventory;
    // The Sound column shows the grapheme if there is one and the IPA otherwise, which is why a
    // appears in both columns.
    inventory.phonemes = { { QStringLiteral("t\u0361s"), "ts", PhonemeClass::consonant, "", 1 },
        { "a", "", PhonemeClass::vowel, "", 1 }, { "x|y", "", PhonemeClass::nasal, "", 1 } };
    inventory.tones = "two *tones*";
    EXPECT_EQ(phonologySection(inventory),
        QStringList({ "## Phonology", "", "| Sound | IPA | Class |", "| --- | --- | --- |",
            QStringLiteral("| ts | t\u0361s | consonant |"), "| a | a | vowel |", "| x\\|y | x\\|y | nasal |", "",
            "**Tones:** two \\*tones\\*", "" }));

    PhonemeInventory stressOnly;
    // A stress rule alone makes the inventory non-empty, so the table header is still written,
    // with no rows below it.
    stressOnly.stressRule = "first";
    EXPECT_EQ(phonologySection(stressOnly),
        QStringList(
            { "## Phonology", "", "| Sound | IPA | Class |", "| --- | --- | --- |", "", "**Stress:** first", "" }));
    EXPECT_TRUE(phonologySection(PhonemeInventory()).isEmpty());

    Phonotactics tactics;
    tactics.categories = { { "C|D", { "p", "t|d" } }, { "V", { "a" } } };
    // The weights 3 and 1 do not appear in the output, which names only the shapes.
    tactics.templates = { { "CV", 3 }, { "V", 1 } };
    tactics.forbiddenSequences = { "pp" };
    EXPECT_EQ(phonotacticsSection(tactics),
        QStringList(
            { "## Phonotactics", "", "- **C\\|D** = p t\\|d", "- **V** = a", "", "**Syllable templates:** CV V", "" }));
    Phonotactics forbiddenOnly;
    forbiddenOnly.forbiddenSequences = { "pp" };
    // Forbidden sequences are not printed, but they keep the section from being empty, so the
    // heading comes with two blank lines and nothing else.
    EXPECT_EQ(phonotacticsSection(forbiddenOnly), QStringList({ "## Phonotactics", "", "" }));
    EXPECT_TRUE(phonotacticsSection(Phonotactics()).isEmpty());

    Orthography orthography;
    // The s has an empty grapheme and gets a cell holding a space, and the scheme without rules
    // still gets its heading and table header.
    orthography.schemes = { { "", { { "k", "c" }, { "s", "" } } }, { "Old *", {} } };
    EXPECT_EQ(orthographySection(orthography),
        QStringList({ "## Orthography", "", "### ", "", "| Phoneme | Grapheme |", "| --- | --- |", "| k | c |",
            "| s |   |", "", "### Old \\*", "", "| Phoneme | Grapheme |", "| --- | --- |", "" }));
    Orthography markerOnly;
    markerOnly.polarityMarker = QStringLiteral("\u0301");
    // The polarity marker has no line of its own, so only the heading is left.
    EXPECT_EQ(orthographySection(markerOnly), QStringList({ "## Orthography", "" }));
    EXPECT_TRUE(orthographySection(Orthography()).isEmpty());
}

TEST(ReferenceGrammarSections, Grammar)
{
    Grammar wordOrderOnly;
    wordOrderOnly.wordOrder = WordOrder::VSO;
    EXPECT_EQ(grammarSection(wordOrderOnly), QStringList({ "## Grammar", "", "- **Word order:** VSO", "" }));

    Grammar otherBase;
    // A base other than the default counts as content, but without number words or notes there is
    // no "Numbers" part.
    otherBase.numberSystem.base = 8;
    EXPECT_EQ(grammarSection(otherBase), QStringList({ "## Grammar", "", "" }));
    EXPECT_TRUE(grammarSection(Grammar()).isEmpty());

    Grammar grammar;
    grammar.typology = Typology::agglutinative;
    grammar.adjectivePosition = AdjectivePosition::after;
    grammar.notes = "Notes *in Markdown*.";
    // The slots are stored as 2, 0, 1 and must come out as 0, 1, 2. A class with no filler is
    // shown as "any root".
    grammar.positionClasses = { { 2, "aspect", "", false }, { 0, "agent", "pronoun", true }, { 1, "root", "", true } };
    ParadigmRule plural { "plural", AffixType::suffix, "ko", "", -1, false };
    ParadigmRule past { "past", AffixType::circumfix, "ka|ta", "", -1, false };
    // A root rule uses its root text, kan, instead of an affix. With slot 1 and the opposite flag
    // set, it reads "root kan in slot 1, opposite pole (root)".
    ParadigmRule negative { "negative", AffixType::root, "", "kan", 1, true };
    // Slot 0 is a real slot, unlike -1. The affix is empty, so the text starts directly with " in
    // slot 0" and the row shows two spaces after the bar.
    ParadigmRule slotted { "dual", AffixType::prefix, "", "", 0, false };
    // A paradigm with no part of speech keeps its empty parentheses in the heading, and one
    // without rules keeps its table header.
    grammar.paradigms = { { "Nouns", "noun", { plural, past, negative, slotted } }, { "Empty *", "", {} } };
    grammar.pronouns = { { "1sg", "ka", "I" }, { "2sg", "", "you" } };
    // The notes here and in the grammar itself are written as Markdown and pass through unescaped,
    // while names such as "Empty *" are escaped.
    grammar.numberSystem = { 12, "By *twelves*.", { { 1, "en" }, { 2, "to" } } };
    // The order is fixed: settings, notes, word template, paradigms, pronouns and numbers, each
    // block closed by a blank line.
    const QStringList expected = {
        "## Grammar",
        "",
        "- **Typology:** agglutinative",
        "- **Adjective position:** after",
        "",
        "Notes *in Markdown*.",
        "",
        "### Word template",
        "",
        "| Slot | Role | Filled by | Required |",
        "| --- | --- | --- | --- |",
        "| 0 | agent | pronoun | yes |",
        "| 1 | root | any root | yes |",
        "| 2 | aspect | any root | no |",
        "",
        "### Nouns (noun)",
        "",
        "| Feature | Realized by |",
        "| --- | --- |",
        "| plural | ko (suffix) |",
        "| past | ka\\|ta (circumfix) |",
        "| negative | root kan in slot 1, opposite pole (root) |",
        "| dual |  in slot 0 (prefix) |",
        "",
        "### Empty \\* ()",
        "",
        "| Feature | Realized by |",
        "| --- | --- |",
        "",
        "### Pronouns",
        "",
        "| Label | Form | Meaning |",
        "| --- | --- | --- |",
        "| 1sg | ka | I |",
        "| 2sg |   | you |",
        "",
        "### Numbers (base 12)",
        "",
        "By *twelves*.",
        "",
        "| Value | Word |",
        "| --- | --- |",
        "| 1 | en |",
        "| 2 | to |",
        "",
    };
    EXPECT_EQ(grammarSection(grammar), expected);
}
