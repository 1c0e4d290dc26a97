/*
 * Builds the Markdown lines for the sound system, spelling and grammar of a language. Text from
 * the language passes through one escaping step, which flattens line breaks and then adds the
 * backslashes that the shared Markdown escaper leaves out; the table and inline forms differ in
 * how they treat empty text. The section builders place the escaped pieces in fixed line patterns
 * and put empty lines between blocks, because Markdown needs them to end a table or a list. The
 * grammar builder calls the word template and paradigm builders and adds their lines between its
 * own.
 */
#include "app/conlang/referencegrammarsections.h"

#include "app/markup/markdownattributes.h"
#include "core/conlang/languageenums.h"

#include <algorithm>
#include <vector>

namespace iw::app::conlang {

using core::conlang::Grammar;
using core::conlang::NumberDigit;
using core::conlang::Orthography;
using core::conlang::OrthographyMapping;
using core::conlang::OrthographyScheme;
using core::conlang::Paradigm;
using core::conlang::ParadigmRule;
using core::conlang::Phoneme;
using core::conlang::PhonemeInventory;
using core::conlang::PhonotacticCategory;
using core::conlang::Phonotactics;
using core::conlang::PositionClass;
using core::conlang::Pronoun;
using core::conlang::SyllableTemplate;

namespace {

// Line feeds, carriage returns and the Unicode line and paragraph separators
// each become one space (a CR LF pair one space too).
QString grammarLineBreaksToSpaces(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The carriage return of a pair is dropped and the line feed after it becomes the space,
        // so a pair between "a" and "b" gives "a b". A lone carriage return goes on to the test
        // below.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue;
        const bool lineBreak = c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
        out += lineBreak ? QChar(u' ') : c;
    }
    return out;
}

// escapeMarkdownText leaves "<" (raw HTML) and "#" inside a line alone; here
// a "#" can close a heading and "<" open a tag, so both get a backslash unless
// one already stands before them. Every backslash in escaped text is either an
// escape or escaped, so an odd run of them before a character escapes it.
QString grammarEscapeText(const QString &text)
{
    // Line breaks go first, so the escaper gets the text as the single line it will be written on.
    const QString escaped = markup::escapeMarkdownText(grammarLineBreaksToSpaces(text));
    QString out;
    out.reserve(escaped.size() + 4);
    qsizetype backslashes = 0;
    for (const QChar c : escaped) {
        // With two backslashes before "<" the run is even: they stand for one literal backslash,
        // so a third is added and the "<" stays text. With one before "#" the run is odd and the
        // "#" is already escaped, so another would undo that.
        if ((c == u'<' || c == u'#') && backslashes % 2 == 0)
            out += u'\\';
        // Counts the escaper's own backslashes. The one added above is not part of the run, and
        // the "<" or "#" after it sets the count back to 0.
        backslashes = c == u'\\' ? backslashes + 1 : 0;
        out += c;
    }
    return out;
}

// Gives a string so that numbers can go into the same multi-argument arg call as the escaped
// texts. The digits do not depend on the locale.
QString grammarNumber(qint64 value)
{
    return QString::number(value);
}

} // namespace

QString markdownTableCell(const QString &text)
{
    // escapeMarkdownText already writes every "|" as "\|"; escaping the bars
    // once more would make "\\|", which ends the cell in some renderers.
    const QString cell = grammarEscapeText(text);
    return cell.isEmpty() ? QStringLiteral(" ") : cell;
}

QString markdownInlineText(const QString &text)
{
    return grammarEscapeText(text);
}

QStringList phonologySection(const PhonemeInventory &inventory)
{
    if (inventory.isEmpty())
        return {};
    QStringList lines { QStringLiteral("## Phonology"), QString(), QStringLiteral("| Sound | IPA | Class |"),
        QStringLiteral("| --- | --- | --- |") };
    // The multi-argument arg fills its places in one pass, so a spelling that holds "%2" is
    // written as it is; chained calls would take it for a place to fill.
    for (const Phoneme &phoneme : inventory.phonemes)
        lines << QStringLiteral("| %1 | %2 | %3 |")
                     .arg(markdownTableCell(phoneme.spelling()), markdownTableCell(phoneme.ipa),
                         markdownTableCell(core::conlang::phonemeClassName(phoneme.phonemeClass)));
    lines << QString();
    if (!inventory.stressRule.isEmpty())
        lines << QStringLiteral("**Stress:** %1").arg(markdownInlineText(inventory.stressRule)) << QString();
    if (!inventory.tones.isEmpty())
        lines << QStringLiteral("**Tones:** %1").arg(markdownInlineText(inventory.tones)) << QString();
    return lines;
}

QStringList phonotacticsSection(const Phonotactics &phonotactics)
{
    if (phonotactics.isEmpty())
        return {};
    QStringList lines { QStringLiteral("## Phonotactics"), QString() };
    for (const PhonotacticCategory &category : phonotactics.categories)
        lines << QStringLiteral("- **%1** = %2")
                     .arg(markdownInlineText(category.symbol), markdownInlineText(category.members.join(u' ')));
    if (!phonotactics.templates.empty()) {
        QStringList shapes;
        for (const SyllableTemplate &shape : phonotactics.templates)
            shapes << shape.shape;
        // The empty line ends the category list; without it this line would continue the last list
        // item.
        lines << QString() << QStringLiteral("**Syllable templates:** %1").arg(markdownInlineText(shapes.join(u' ')));
    }
    lines << QString();
    return lines;
}

QStringList orthographySection(const Orthography &orthography)
{
    if (orthography.schemes.empty() && orthography.defaultScheme.isEmpty() && orthography.polarityMarker.isEmpty())
        return {};
    QStringList lines { QStringLiteral("## Orthography"), QString() };
    for (const OrthographyScheme &scheme : orthography.schemes) {
        lines << QStringLiteral("### %1").arg(markdownInlineText(scheme.name)) << QString()
              << QStringLiteral("| Phoneme | Grapheme |") << QStringLiteral("| --- | --- |");
        for (const OrthographyMapping &mapping : scheme.mappings)
            lines << QStringLiteral("| %1 | %2 |")
                         .arg(markdownTableCell(mapping.phoneme), markdownTableCell(mapping.grapheme));
        lines << QString();
    }
    return lines;
}

QStringList wordTemplateSection(const Grammar &grammar)
{
    if (grammar.positionClasses.empty())
        return {};
    // A copy is sorted because the grammar is read-only here. Classes with the same position keep
    // their stored order.
    std::vector<PositionClass> classes = grammar.positionClasses;
    std::stable_sort(classes.begin(), classes.end(),
        [](const PositionClass &a, const PositionClass &b) { return a.position < b.position; });
    QStringList lines { QStringLiteral("### Word template"), QString(),
        QStringLiteral("| Slot | Role | Filled by | Required |"), QStringLiteral("| --- | --- | --- | --- |") };
    for (const PositionClass &slot : classes)
        lines << QStringLiteral("| %1 | %2 | %3 | %4 |")
                     .arg(grammarNumber(slot.position), markdownTableCell(slot.role),
                         markdownTableCell(slot.fills.isEmpty() ? QStringLiteral("any root") : slot.fills),
                         slot.required ? QStringLiteral("yes") : QStringLiteral("no"));
    lines << QString();
    return lines;
}

QStringList paradigmSections(const Grammar &grammar)
{
    QStringList lines;
    for (const Paradigm &paradigm : grammar.paradigms) {
        lines << QStringLiteral("### %1 (%2)")
                     .arg(markdownInlineText(paradigm.name), markdownInlineText(paradigm.appliesTo))
              << QString() << QStringLiteral("| Feature | Realized by |") << QStringLiteral("| --- | --- |");
        for (const ParadigmRule &rule : paradigm.rules) {
            // Built from raw text and escaped once as a whole when the row is written; escaping
            // the parts here as well would double the backslashes. An affix "ka" in slot 3 with
            // the opposite pole gives "ka in slot 3, opposite pole".
            QString realization = rule.type == core::conlang::AffixType::root
                ? QStringLiteral("root %1").arg(rule.rootWord)
                : rule.affix;
            if (rule.positionClass >= 0)
                realization += QStringLiteral(" in slot %1").arg(rule.positionClass);
            if (rule.usesOppositePolarity)
                realization += QStringLiteral(", opposite pole");
            lines << QStringLiteral("| %1 | %2 (%3) |")
                         .arg(markdownTableCell(rule.feature), markdownTableCell(realization),
                             core::conlang::affixTypeName(rule.type));
        }
        lines << QString();
    }
    return lines;
}

QStringList grammarSection(const Grammar &grammar)
{
    if (grammar.isEmpty())
        return {};
    QStringList lines { QStringLiteral("## Grammar"), QString() };
    // Typology, word order and adjective position are optional, and each gets a line when it is
    // set. Their names come from enum values, not from text the user typed, so they are not
    // escaped.
    if (grammar.typology)
        lines << QStringLiteral("- **Typology:** %1").arg(core::conlang::typologyName(*grammar.typology));
    if (grammar.wordOrder)
        lines << QStringLiteral("- **Word order:** %1").arg(core::conlang::wordOrderName(*grammar.wordOrder));
    if (grammar.adjectivePosition)
        lines << QStringLiteral("- **Adjective position:** %1")
                     .arg(core::conlang::adjectivePositionName(*grammar.adjectivePosition));
    // Ends the list so that the notes do not join its last item. When no item was written this is
    // a second empty line, which Markdown ignores.
    lines << QString();
    if (!grammar.notes.isEmpty())
        lines << grammar.notes << QString();
    lines << wordTemplateSection(grammar) << paradigmSections(grammar);
    if (!grammar.pronouns.empty()) {
        lines << QStringLiteral("### Pronouns") << QString() << QStringLiteral("| Label | Form | Meaning |")
              << QStringLiteral("| --- | --- | --- |");
        for (const Pronoun &pronoun : grammar.pronouns)
            lines << QStringLiteral("| %1 | %2 | %3 |")
                         .arg(markdownTableCell(pronoun.label), markdownTableCell(pronoun.form),
                             markdownTableCell(pronoun.gloss));
        lines << QString();
    }
    const core::conlang::NumberSystem &numbers = grammar.numberSystem;
    // The base alone does not bring up this part; it takes a digit or a note.
    if (!numbers.digits.empty() || !numbers.formationNote.isEmpty()) {
        lines << QStringLiteral("### Numbers (base %1)").arg(numbers.base) << QString();
        // The note needs the empty line after it, or the table header could be read as part of its
        // last paragraph.
        if (!numbers.formationNote.isEmpty())
            lines << numbers.formationNote << QString();
        lines << QStringLiteral("| Value | Word |") << QStringLiteral("| --- | --- |");
        for (const NumberDigit &digit : numbers.digits)
            lines << QStringLiteral("| %1 | %2 |").arg(grammarNumber(digit.value), markdownTableCell(digit.word));
        lines << QString();
    }
    return lines;
}

} // namespace iw::app::conlang
