/*
 * Turns a language into one Markdown text by collecting a list of lines and joining it at the end.
 * The lexicon part is built here: the entries are copied, sorted by word and grouped by semantic
 * field, and each group becomes a table followed by the details that do not fit in its columns.
 * The header and row builders get the same orthography and pronunciation flag, which keeps their
 * column counts equal. The other sections come from builders that return their own lines, and an
 * empty result adds nothing.
 */
#include "app/conlang/referencegrammar.h"

#include "app/conlang/referencegrammarsections.h"
#include "app/conlang/wordspelling.h"

#include <QtCore/QHash>

#include <algorithm>

namespace iw::app::conlang {

using core::conlang::Language;
using core::conlang::LexiconEntry;
using core::conlang::LexiconSense;
using core::conlang::Orthography;
using core::conlang::OrthographyScheme;
using core::conlang::PhonemeInventory;

// The column order here has to match lexiconTableRow. With two schemes and pronunciation shown
// there are 1 + 2 + 1 + 2 = 6 columns, and the rule line gets six cells because its length is
// taken from the finished titles.
QStringList lexiconTableHeader(const Orthography &orthography, bool showPronunciation)
{
    QStringList titles { QStringLiteral("Word") };
    for (const OrthographyScheme &scheme : orthography.schemes)
        titles << markdownTableCell(scheme.name.isEmpty() ? QStringLiteral("Romanization") : scheme.name);
    if (showPronunciation)
        titles << QStringLiteral("Pronunciation");
    titles << QStringLiteral("Meaning") << QStringLiteral("Part of speech");
    const QStringList rule(titles.size(), QStringLiteral("---"));
    return { QStringLiteral("| %1 |").arg(titles.join(QStringLiteral(" | "))),
        QStringLiteral("| %1 |").arg(rule.join(QStringLiteral(" | "))) };
}

QString lexiconTableRow(const LexiconEntry &entry, const PhonemeInventory &inventory, const Orthography &orthography,
    bool showPronunciation)
{
    QStringList cells { markdownTableCell(entry.word) };
    for (const OrthographyScheme &scheme : orthography.schemes)
        cells << markdownTableCell(spellInScheme(entry.word, inventory.phonemes, scheme));
    if (showPronunciation) {
        // Stored IPA wins over derived IPA. With neither IPA nor an inventory the text stays
        // empty, but the cell is still added so that the later columns do not shift.
        QString pronunciation = entry.ipa;
        if (pronunciation.isEmpty() && !inventory.isEmpty())
            pronunciation = ipaFromSpelling(entry.word, inventory.phonemes);
        cells << markdownTableCell(pronunciation);
    }
    cells << markdownTableCell(entry.gloss) << markdownTableCell(entry.partOfSpeech);
    return QStringLiteral("| %1 |").arg(cells.join(QStringLiteral(" | ")));
}

QStringList entryDetailLines(const LexiconEntry &entry)
{
    QStringList lines;
    if (!entry.components.empty()) {
        const QStringList components(entry.components.begin(), entry.components.end());
        lines << QStringLiteral("  - built from: %1").arg(markdownInlineText(components.join(QStringLiteral(" + "))));
    }
    for (const LexiconSense &sense : entrySenses(entry)) {
        // Slot 0 counts as a real slot, since a negative value is what means none. A sense in slot
        // 2 with the opposite pole gets the qualifiers "slot 2, opposite pole" before its gloss.
        if (sense.positionClass < 0 && !sense.oppositePolarity)
            continue; // the plain gloss, already in the table
        QStringList qualifiers;
        if (sense.positionClass >= 0)
            qualifiers << QStringLiteral("slot %1").arg(sense.positionClass);
        if (sense.oppositePolarity)
            qualifiers << QStringLiteral("opposite pole");
        lines
            << QStringLiteral("  - %1: %2").arg(qualifiers.join(QStringLiteral(", ")), markdownInlineText(sense.gloss));
    }
    if (!entry.etymology.isEmpty())
        lines << QStringLiteral("  - etymology: %1").arg(markdownInlineText(entry.etymology));
    return lines;
}

QStringList lexiconTable(const std::vector<LexiconEntry> &entries, const PhonemeInventory &inventory,
    const Orthography &orthography, bool showPronunciation)
{
    QStringList lines = lexiconTableHeader(orthography, showPronunciation);
    for (const LexiconEntry &entry : entries)
        lines << lexiconTableRow(entry, inventory, orthography, showPronunciation);
    // The empty line ends the table; without it the bold word below would be read as another row.
    lines << QString();
    for (const LexiconEntry &entry : entries) {
        const QStringList details = entryDetailLines(entry);
        if (details.isEmpty())
            continue;
        lines << QStringLiteral("**%1**").arg(markdownInlineText(entry.word)) << details << QString();
    }
    return lines;
}

QStringList lexiconSection(
    const std::vector<LexiconEntry> &lexicon, const PhonemeInventory &inventory, const Orthography &orthography)
{
    if (lexicon.empty())
        return {};
    std::vector<LexiconEntry> entries = lexicon;
    // Sorting happens before grouping, so each field's group is filled in word order and needs no
    // sort of its own. Words equal apart from case keep their lexicon order.
    std::stable_sort(entries.begin(), entries.end(), [](const LexiconEntry &a, const LexiconEntry &b) {
        return QString::compare(a.word, b.word, Qt::CaseInsensitive) < 0;
    });
    // Decided once over the whole lexicon, so the tables of different fields have the same columns
    // even when one field holds no IPA.
    const bool showPronunciation = !inventory.isEmpty()
        || std::any_of(entries.begin(), entries.end(), [](const LexiconEntry &entry) { return !entry.ipa.isEmpty(); });

    QStringList lines { QStringLiteral("## Lexicon"), QString() };
    // Each entry under its trimmed field; those without one under the empty key.
    QStringList fields;
    // The hash has no order of its own, so the fields list carries it. Keys are compared exactly:
    // "Body" and "body" become two groups.
    QHash<QString, std::vector<LexiconEntry>> byField;
    for (const LexiconEntry &entry : entries) {
        const QString field = entry.semanticField.trimmed();
        auto group = byField.find(field);
        if (group == byField.end()) {
            if (!field.isEmpty())
                fields << field;
            group = byField.insert(field, {});
        }
        group->push_back(entry);
    }
    // No entry names a field, so a single table without field headings is enough.
    if (fields.isEmpty())
        return lines << lexiconTable(entries, inventory, orthography, showPronunciation);

    // Stable, so fields equal apart from case keep their first-seen order.
    std::stable_sort(fields.begin(), fields.end(),
        [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    for (const QString &field : std::as_const(fields))
        lines << QStringLiteral("### %1").arg(markdownInlineText(field)) << QString()
              << lexiconTable(byField.value(field), inventory, orthography, showPronunciation);
    if (byField.contains(QString()))
        lines << QStringLiteral("### Other") << QString()
              << lexiconTable(byField.value(QString()), inventory, orthography, showPronunciation);
    return lines;
}

QString referenceGrammarMarkdown(const Language &language)
{
    QStringList lines { QStringLiteral("# %1").arg(language.name().isEmpty() ? QStringLiteral("Language")
                                                                             : markdownInlineText(language.name())),
        QString() };
    if (!language.grammarNotes().isEmpty())
        lines << language.grammarNotes() << QString();
    lines << phonologySection(language.inventory()) << phonotacticsSection(language.phonotactics())
          << orthographySection(language.orthography()) << grammarSection(language.grammar())
          << lexiconSection(language.lexicon(), language.inventory(), language.orthography());
    // Each section closes with an empty string, and joining turns the last one into the final line
    // feed.
    return lines.join(u'\n');
}

} // namespace iw::app::conlang
