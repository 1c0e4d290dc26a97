/*
 * Answers read requests about constructed languages: listing and describing them, translating
 * text, spelling numbers, generating candidate words, glossing text and producing a reference
 * grammar. A handler checks its required arguments, resolves the language by name, passes it to a
 * conlang function or to the formatters here, and wraps the resulting text as a tool result; a
 * failed lookup becomes a tool error carrying the lookup's message. The resolvers and line
 * formatters are separate functions with external linkage, and the entry resolver yields a
 * position in the lexicon instead of text. The one piece of state kept between calls is the
 * meaning index used for translation, held in the workspace's index and tied to a language's
 * revision.
 */
#include "app/conlang/interlineargloss.h"
#include "app/conlang/numbers.h"
#include "app/conlang/phonologysync.h"
#include "app/conlang/referencegrammar.h"
#include "app/conlang/translation.h"
#include "app/conlang/wordgen.h"
#include "app/index/projectindex.h"
#include "app/index/revisionmemo.h"
#include "app/mcp/framework/nameresolution.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/language/languagetoolparts.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <algorithm>
#include <vector>

namespace iw::app::mcp {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

using core::conlang::Language;
using core::conlang::LanguageData;
using core::conlang::LexiconEntry;
using core::conlang::LexiconSense;

namespace {

constexpr int kLanguageSampleEntries = 10;
// Counted in UTF-16 code units, as QString::size() does, so it is a length limit and takes no
// notice of word or line ends.
constexpr qsizetype kGrammarNotesPreview = 400;

// Applied to the stored headword while matching, so an entry saved as " Tor " is found by "tor".
// The stored word itself is left as it is.
QString normalisedHeadword(const QString &word)
{
    return word.trimmed().toLower();
}

// Renders one sense in one of two forms. Without a pattern, the gloss gets optional marks, for
// example "stone (opposite) @2". With a pattern, the parts follow in brackets, for example "give
// up [_ tor(opposite)]", and the sense's own polarity and position class are not printed.
QString senseText(const LexiconSense &sense)
{
    QString text = sense.gloss;
    if (sense.pattern.empty()) {
        if (sense.oppositePolarity)
            text += QStringLiteral(" (opposite)");
        // Zero is a real position class and is printed as "@0"; a negative value means there is
        // none to show.
        if (sense.positionClass >= 0)
            text += QStringLiteral(" @%1").arg(sense.positionClass);
        return text;
    }
    QStringList parts;
    for (const auto &part : sense.pattern) {
        // A part with no root is an open slot, shown as "_" so that the number and order of the
        // parts stay readable.
        QString partText = part.root.isEmpty() ? QStringLiteral("_") : part.root;
        if (part.oppositePolarity)
            partText += QStringLiteral("(opposite)");
        parts << partText;
    }
    return text + QStringLiteral(" [%1]").arg(parts.join(u' '));
}

// Each gloss is quoted because a gloss may itself contain spaces or punctuation; two entries give
// 'river'; 'money'.
QString quotedGlosses(const std::vector<const LexiconEntry *> &entries)
{
    QStringList glosses;
    for (const LexiconEntry *entry : entries)
        glosses << QStringLiteral("'%1'").arg(entry->gloss);
    return glosses.join(QStringLiteral("; "));
}

} // namespace

// The flag is passed through to the shared name lookup. The handlers in this file that only read
// pass false, while the lexicon entry lookup passes true.
Result<Language *> resolveLanguage(const workspace::Workspace &workspace, const QString &name, bool refuseExcluded)
{
    return resolveByName<Language>(workspace, name, QStringLiteral("language"), refuseExcluded);
}

// Finds one lexicon entry from "language", "word" and, when the headword is shared, "gloss". The
// result holds the entry's index in the lexicon, so it must be used before anything inserts,
// removes or reorders entries, since that would make the index point at another one.
Result<LexiconEntryRef> resolveLexiconEntry(
    const workspace::Workspace &workspace, const QJsonObject &arguments, const QString &toolName)
{
    const QString languageName = stringArg(arguments, QStringLiteral("language"));
    const QString word = stringArg(arguments, QStringLiteral("word"));
    if (languageName.isEmpty() || word.isEmpty()) {
        return Error(
            QCoreApplication::translate("LanguageReadTools", "%1 needs \"language\" and \"word\".").arg(toolName));
    }
    const Result<Language *> resolved = resolveLanguage(workspace, languageName, true);
    if (!resolved)
        return resolved.error();
    Language *language = *resolved;

    const QString wanted = word.toLower();
    const std::vector<LexiconEntry> &lexicon = language->lexicon();
    // Collects all matches instead of stopping at the first, because the count decides what
    // follows: none is a notFound error, one is the answer, and more need the gloss.
    std::vector<int> matches;
    for (size_t i = 0; i < lexicon.size(); ++i) {
        if (normalisedHeadword(lexicon[i].word) == wanted)
            matches.push_back(static_cast<int>(i));
    }
    if (matches.empty()) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("LanguageReadTools", "'%1' has no lexicon entry for '%2'.")
                .arg(language->name(), word));
    }
    if (matches.size() == 1)
        return LexiconEntryRef { language, matches.front() };

    // Several entries share the headword: editing or removing "the first" would
    // pick one the client never chose, so the gloss has to tell them apart.
    const QString gloss = stringArg(arguments, QStringLiteral("gloss")).toLower();
    // These pointers go straight into the lexicon's vector, which stays unchanged for the rest of
    // the function; they serve only to list the glosses in the error.
    std::vector<const LexiconEntry *> all;
    std::vector<int> chosen;
    for (int index : matches) {
        all.push_back(&lexicon[size_t(index)]);
        // An omitted gloss selects nothing, so it cannot match an entry whose own gloss is blank.
        if (!gloss.isEmpty() && lexicon[size_t(index)].gloss.trimmed().toLower() == gloss)
            chosen.push_back(index);
    }
    // Exactly one match is required. With glosses "river" and "money", passing "River" selects the
    // first entry; a gloss that fits neither, or one that two entries share, falls through to the
    // error listing them all.
    if (chosen.size() == 1)
        return LexiconEntryRef { language, chosen.front() };
    // The arguments go into a single arg() call, which fills all placeholders in one pass, so a
    // "%1" inside a name or gloss is not replaced by a later value. That overload takes strings,
    // hence QString::number for the count.
    return Error(QCoreApplication::translate("LanguageReadTools",
        "'%1' has %2 lexicon entries for '%3' (glosses: %4); pass \"gloss\" with the gloss of the one you mean.")
                     .arg(language->name(), QString::number(matches.size()), word, quotedGlosses(all)));
}

// Skipping empty values here lets callers pass optional fields without testing them first.
void appendTaggedField(QString &line, const QString &label, const QString &value)
{
    if (!value.isEmpty())
        line += QStringLiteral(" [%1: %2]").arg(label, value);
}

// The short form stops after the part of speech, as in "tor = stone (noun)". The full form goes on
// with bracketed fields, as in "tor = stone (noun) [ipa: tor] [field: nature]".
QString lexiconEntryLine(const LexiconEntry &entry, bool full)
{
    QString line = QStringLiteral("%1 = %2").arg(entry.word, entry.gloss);
    if (!entry.partOfSpeech.isEmpty())
        line += QStringLiteral(" (%1)").arg(entry.partOfSpeech);
    if (!full)
        return line;
    appendTaggedField(line, QStringLiteral("ipa"), entry.ipa);
    appendTaggedField(line, QStringLiteral("field"), entry.semanticField);
    appendTaggedField(line, QStringLiteral("class"), entry.inflectionClass);
    appendTaggedField(line, QStringLiteral("etymology"), entry.etymology);
    // An entry without components joins to an empty string, which appendTaggedField drops; the
    // senses below rely on the same behaviour.
    appendTaggedField(
        line, QStringLiteral("components"), QStringList(entry.components.begin(), entry.components.end()).join(u'+'));
    appendTaggedField(line, QStringLiteral("opposite"), entry.oppositeGloss);
    QStringList senses;
    for (const LexiconSense &sense : entry.senses)
        senses << senseText(sense);
    appendTaggedField(line, QStringLiteral("senses"), senses.join(QStringLiteral("; ")));
    appendTaggedField(line, QStringLiteral("notes"), entry.notes);
    return line;
}

// Builds the Markdown readout of one language. The full flag lifts both limits, the sample size
// and the notes preview, and also switches the entry lines to their long form.
QString languageSummary(const Language &language, bool full)
{
    bool shortened = false;
    QStringList lines;
    lines << QStringLiteral("## %1").arg(language.name());
    lines << QStringLiteral("- Consonants: %1").arg(language.consonants());
    lines << QStringLiteral("- Vowels: %1").arg(language.vowels());
    QString patterns = language.patterns();
    // Syllable templates take precedence: when there are any, their shapes replace the plain
    // pattern string, which is shown only as a fallback.
    if (!language.phonotactics().templates.empty()) {
        QStringList shapes;
        for (const auto &syllable : language.phonotactics().templates)
            shapes << syllable.shape;
        patterns = shapes.join(u' ');
    }
    lines << QStringLiteral("- Patterns: %1").arg(patterns);
    lines << QStringLiteral("- Syllables: %1-%2")
                 .arg(QString::number(language.minSyllables()), QString::number(language.maxSyllables()));
    lines << QStringLiteral("- Lexicon: %1 word(s)").arg(language.lexicon().size());
    const QString marker = language.orthography().polarityMarker;
    if (!marker.isEmpty())
        lines << QStringLiteral("- Polarity marker: %1 (a word written with it means its opposite sense)").arg(marker);
    const auto &lexicon = language.lexicon();
    if (!lexicon.empty()) {
        // The template argument is spelled out because the vector's size and the int constant
        // differ in type, and std::min needs one. With 25 entries the short readout shows 10 and
        // sets the flag; with 8 it shows all 8.
        const size_t shown = full ? lexicon.size() : std::min<size_t>(lexicon.size(), kLanguageSampleEntries);
        shortened = shown < lexicon.size();
        QStringList entries;
        for (size_t i = 0; i < shown; ++i)
            entries << lexiconEntryLine(lexicon[i], full);
        lines << QStringLiteral("- %1: %2")
                     .arg(full ? QStringLiteral("Lexicon") : QStringLiteral("Sample"),
                         entries.join(QStringLiteral("; ")));
    }
    QString notes = language.grammarNotes();
    if (!notes.isEmpty()) {
        // Notes of exactly 400 units are shown whole; at 401 the first 400 are kept and " ..." is
        // added.
        if (!full && notes.size() > kGrammarNotesPreview) {
            notes = notes.left(kGrammarNotesPreview) + QStringLiteral(" ...");
            shortened = true;
        }
        lines << QStringLiteral("- Grammar notes: %1").arg(notes);
    }
    // Reached only without full, because a full readout lists every entry and never cuts the
    // notes. The warning matters because a client could otherwise write the preview back as though
    // it were the whole text.
    if (shortened)
        lines << QStringLiteral("NOTE: this readout was shortened. Call get_language again with \"full\": true before "
                                "rewriting the grammar notes or any lexicon entry, or the part you were not shown is "
                                "lost when you write it back.");
    return lines.join(u'\n');
}

// Serves two requests: without a name it lists the languages, and with one it describes that
// language.
McpToolResult getLanguage(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const core::project::Project &project = workspace.project();
    const QString name = stringArg(arguments, QStringLiteral("name"));
    if (name.isEmpty()) {
        QStringList lines;
        for (const auto &[id, object] : project.objects()) {
            // The project holds objects of several kinds, so the cast yields null for those that
            // are not languages, and they are skipped along with languages excluded from AI use.
            const auto *language = dynamic_cast<const Language *>(object.get());
            if (!language || language->isAiExcluded())
                continue;
            lines << QStringLiteral("- **%1** -- %2 word(s)")
                         .arg(language->name(), QString::number(language->lexicon().size()));
        }
        if (lines.isEmpty())
            return toolOk(QStringLiteral("No languages yet."));
        // The size is read before the heading is inserted, so the heading does not count itself:
        // three languages give "## Languages (3)".
        lines.prepend(QStringLiteral("## Languages (%1)").arg(lines.size()));
        return toolOk(lines.join(u'\n'));
    }
    const auto languageFound = resolveLanguage(workspace, name, false);
    if (!languageFound)
        return toolError(languageFound.message());
    const Language *language = *languageFound;
    return toolOk(languageSummary(*language, boolArg(arguments, QStringLiteral("full")).value_or(false)));
}

namespace {

// The translation index of a language, kept while the language is unchanged:
// building it walks the whole lexicon, which costs more than translating a
// page. Every change of the language moves its revision, and a revision is
// never handed out twice, so an index kept for the language's current
// revision is the one a fresh build would give.
struct KeptMeaningIndexes
{
    // The direction is part of the key because each language has two different indexes at the same
    // revision; without it, one direction could be given the index built for the other.
    index::RevisionMemo<std::pair<const Language *, bool>, conlang::MeaningIndex> memo;
};

// Returns a reference into the memo, so callers should use it at once and not keep it across a
// change of the language. The key holds an address, and the revision guards against reuse of it: a
// new language placed at an old address has a different revision and gets its own index.
const conlang::MeaningIndex &keptMeaningIndex(
    const workspace::Workspace &workspace, const Language &language, bool fromConlang)
{
    return workspace.index().part<KeptMeaningIndexes>().memo.value({ &language, fromConlang }, language.revision(),
        [&] { return fromConlang ? conlang::meaningsFromConlang(language) : conlang::meaningsToConlang(language); });
}

} // namespace

McpToolResult translateTool(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString languageName = stringArg(arguments, QStringLiteral("language"));
    // The text is tested for blankness in trimmed form but passed on untrimmed.
    const QString text = rawStringArg(arguments, QStringLiteral("text"));
    if (languageName.isEmpty() || text.trimmed().isEmpty())
        return toolError(QStringLiteral("translate needs \"language\" and \"text\"."));
    const QString direction = stringArg(arguments, QStringLiteral("direction")).toLower();
    const bool fromConlang = direction == u"from_conlang";
    // An empty direction means to_conlang. Anything else unknown is refused, so a misspelling does
    // not quietly translate the wrong way.
    if (!fromConlang && !direction.isEmpty() && direction != u"to_conlang")
        return toolError(
            QStringLiteral("Unknown direction '%1'; use to_conlang (default) or from_conlang.").arg(direction));
    const auto languageFound = resolveLanguage(workspace, languageName, false);
    if (!languageFound)
        return toolError(languageFound.message());
    const Language *language = *languageFound;
    // The kept index is used within this one statement, so the reference does not outlive the
    // call.
    const conlang::TranslationResult translation
        = conlang::translateTokens(text, keptMeaningIndex(workspace, *language, fromConlang));
    QString answer
        = QStringLiteral("Translated %1 '%2': %3")
              .arg(fromConlang ? QStringLiteral("from") : QStringLiteral("into"), language->name(), translation.text);
    if (translation.untranslated.isEmpty())
        answer += QStringLiteral("\nEvery word was found in the lexicon.");
    else
        answer += QStringLiteral("\nUnknown word(s) passed through: %1.")
                      .arg(translation.untranslated.join(QStringLiteral(", ")));
    return toolOk(answer);
}

McpToolResult spellNumberTool(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString languageName = stringArg(arguments, QStringLiteral("language"));
    // Tests whether the key is present and not whether the number is nonzero, because 0 is a valid
    // value to spell.
    if (languageName.isEmpty() || !arguments.contains(u"value"))
        return toolError(QStringLiteral("spell_number needs \"language\" and an integer \"value\"."));
    const auto languageFound = resolveLanguage(workspace, languageName, false);
    if (!languageFound)
        return toolError(languageFound.message());
    const Language *language = *languageFound;
    const int value = arguments.value(u"value").toInt(0);
    const QString spelled = conlang::spellNumber(language->grammar().numberSystem, value);
    // An empty spelling is how the number system reports that it cannot express the value, so it
    // becomes an error rather than a blank answer.
    if (spelled.isEmpty())
        return toolError(
            QStringLiteral("'%1' has no number system that can spell %2; give it a base and numeral words first.")
                .arg(language->name(), QString::number(value)));
    return toolOk(QStringLiteral("%1 in '%2': %3").arg(QString::number(value), language->name(), spelled));
}

McpToolResult generateWordsTool(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString languageName = stringArg(arguments, QStringLiteral("language"));
    if (languageName.isEmpty())
        return toolError(QStringLiteral("generate_words needs \"language\"."));
    const auto languageFound = resolveLanguage(workspace, languageName, false);
    if (!languageFound)
        return toolError(languageFound.message());
    const Language *language = *languageFound;
    // A missing count gives 10, and values outside the range are pulled to its ends: 0 becomes 1
    // and 500 becomes 100.
    const int count = std::clamp(arguments.value(u"count").toInt(10), 1, 100);
    // Omitting the seed passes 1 each time, not a random number. A negative seed wraps around in
    // the cast below, which is well defined for unsigned types: -1 becomes 18446744073709551615.
    const int seed = arguments.value(u"seed").toInt(1);
    QStringList words
        = conlang::generateWords(conlang::effectivePhonology(*language), count, static_cast<quint64>(seed));
    // A null QString compares equal to an empty one, so this removes all blank results. It has to
    // come before the emptiness test, or a list of nothing but blanks would pass as success; it
    // also means fewer words than requested may be returned.
    words.removeAll(QString());
    if (words.isEmpty())
        return toolError(
            QStringLiteral("'%1' has no sounds to generate from; set its phonology first.").arg(language->name()));
    return toolOk(
        QStringLiteral("Candidate words for '%1':\n%2").arg(language->name(), words.join(QStringLiteral(", "))));
}

McpToolResult glossText(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString languageName = stringArg(arguments, QStringLiteral("language"));
    const QString text = rawStringArg(arguments, QStringLiteral("text"));
    if (languageName.isEmpty() || text.trimmed().isEmpty())
        return toolError(QStringLiteral("gloss_text needs \"language\" and \"text\"."));
    const auto languageFound = resolveLanguage(workspace, languageName, false);
    if (!languageFound)
        return toolError(languageFound.message());
    const Language *language = *languageFound;
    const conlang::InterlinearGloss gloss = conlang::interlinearGloss(*language, text);
    // Puts the source, gloss and free lines under one another in that order, again in one arg()
    // call so that percent signs in the user's text stay as written.
    return toolOk(QStringLiteral("Interlinear gloss (%1):\n%2\n%3\n%4")
                      .arg(language->name(), gloss.sourceLine, gloss.glossLine, gloss.freeLine));
}

McpToolResult exportReferenceGrammar(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString languageName = stringArg(arguments, QStringLiteral("language"));
    if (languageName.isEmpty())
        return toolError(QStringLiteral("export_reference_grammar needs \"language\"."));
    const auto languageFound = resolveLanguage(workspace, languageName, false);
    if (!languageFound)
        return toolError(languageFound.message());
    const Language *language = *languageFound;
    // The generated Markdown is returned as the tool's text; no file is written here.
    return toolOk(conlang::referenceGrammarMarkdown(*language));
}

} // namespace iw::app::mcp
