/*
 * Translates the JSON arguments of the language tools into core language structures, and builds
 * the schemas describing lexicon input. Nothing here touches a workspace: each parser fills or
 * returns a plain value, and the calling tool decides whether to store it. Bad input meets one of
 * two answers. Unusable list elements are mostly dropped without a word, while a lexicon entry
 * lacking its word or gloss, an unknown grammar name or an impossible syllable range refuses the
 * whole call with a message.
 */
#include "app/conlang/phonologysync.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/language/languagetoolparts.h"
#include "core/conlang/languageenums.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonValue>

#include <optional>

namespace iw::app::mcp {

using core::foundation::Error;
using core::foundation::Result;

using core::conlang::Grammar;
using core::conlang::LanguageData;
using core::conlang::LexiconEntry;
using core::conlang::LexiconSense;
using core::conlang::Phonotactics;

namespace {

// Trimming turns a value of blanks alone into an empty one, so the emptiness tests in the lexicon
// parsers treat it as missing.
QString trimmedRawArg(const QJsonObject &object, const QString &key)
{
    return rawStringArg(object, key).trimmed();
}

// Reads an optional enumeration member of the grammar: an empty text leaves
// it unset, an unknown one refuses the call.
template <typename E, typename Parse>
Result<void> readGrammarEnum(const QJsonObject &arguments, const QString &key, Parse parse, std::optional<E> &field)
{
    const QString text = stringArg(arguments, key);
    if (text.isEmpty())
        return {};
    const std::optional<E> value = parse(text);
    // The argument key doubles as the noun of the message: a bad "word_order" is reported as not
    // being a valid word_order.
    if (!value)
        return Error(
            QCoreApplication::translate("LanguageArgs", "set_grammar: '%1' is not a valid %2.").arg(text, key));
    // Assigned only after the name was recognised, so a refusal leaves the field as it was.
    field = value;
    return {};
}

} // namespace

// Overlays the members present in the arguments on data and leaves the others alone, which lets
// createLanguage pass its defaults and updateLanguage the stored values. On a refusal data is
// already partly changed, so callers must work on a copy and drop it on failure.
Result<void> applyPhonologyArgs(const QJsonObject &arguments, LanguageData &data)
{
    // syncPhonology wants the state from before the overlay beside the new one, so this copy has
    // to precede the first assignment.
    const LanguageData before = data;
    // Presence of the key decides, not its content: a key sent with an empty text still overwrites
    // the field, while a missing key keeps it.
    if (arguments.contains(u"consonants"))
        data.consonants = stringArg(arguments, QStringLiteral("consonants"));
    if (arguments.contains(u"vowels"))
        data.vowels = stringArg(arguments, QStringLiteral("vowels"));
    if (arguments.contains(u"patterns"))
        data.patterns = stringArg(arguments, QStringLiteral("patterns"));
    if (arguments.contains(u"grammar_notes"))
        data.grammarNotes = rawStringArg(arguments, QStringLiteral("grammar_notes"));
    // toInt falls back to the current value when the argument is not a whole number, so "three" or
    // 2.5 leaves the count unchanged instead of making it 0.
    if (arguments.contains(u"min_syllables"))
        data.minSyllables = arguments.value(u"min_syllables").toInt(data.minSyllables);
    if (arguments.contains(u"max_syllables"))
        data.maxSyllables = arguments.value(u"max_syllables").toInt(data.maxSyllables);
    // Both limits are tested on the merged values, not on the arguments. With a stored range of 1
    // to 3, min_syllables 4 alone is refused, while 4 sent together with max_syllables 5 passes.
    if (data.minSyllables < 1)
        return Error(QCoreApplication::translate("LanguageArgs", "min_syllables must be at least 1."));
    if (data.maxSyllables < data.minSyllables) {
        return Error(
            QCoreApplication::translate("LanguageArgs", "max_syllables (%1) must be at least min_syllables (%2).")
                .arg(QString::number(data.maxSyllables), QString::number(data.minSyllables)));
    }
    // Runs last, so it is given only data whose syllable range has passed both tests.
    conlang::syncPhonology(before, data);
    return {};
}

// Describes what parseLexiconSenses reads, so the keys of the two must stay in step. Only the
// gloss is required, because it is the one member whose absence makes the parser drop a sense.
QJsonObject lexiconSenseSchema()
{
    // No member is required here: a part without a root is the wildcard of a pattern.
    const QJsonObject patternPart = objectSchema(QJsonObject {
        { QStringLiteral("root"),
            stringProperty(QStringLiteral("The headword that must fill this position; omit for any root.")) },
        { QStringLiteral("opposite_polarity"),
            booleanProperty(QStringLiteral("This occurrence must carry the opposite pole.")) },
    });
    const QJsonObject sense = objectSchema(
        QJsonObject {
            { QStringLiteral("gloss"), stringProperty(QStringLiteral("The meaning under these conditions.")) },
            { QStringLiteral("position_class"),
                integerProperty(QStringLiteral("The slot this reading applies in; omit for any position.")) },
            { QStringLiteral("opposite_polarity"),
                booleanProperty(QStringLiteral("This reading is the opposite pole.")) },
            { QStringLiteral("pattern"),
                arrayProperty(
                    QStringLiteral(
                        "For a meaning carried by an ARRANGEMENT of several occurrences rather than one: the run of "
                        "roots that selects this reading, in order. Each part is {root, opposite_polarity}; a part "
                        "with no \"root\" matches ANY root, which is how a bracketing \"X _ X\" is written. The "
                        "whole matched run then glosses as this one meaning, and the longest pattern wins, so an "
                        "adjacent pair is never mistaken for a bracketing that starts the same way."),
                    patternPart) },
        },
        { QStringLiteral("gloss") });
    return arrayProperty(QStringLiteral("Every reading this word takes, when one gloss is not enough -- a word whose "
                                        "meaning depends on which slot it sits in and which pole it carries. "
                                        "Replaces the whole sense list."),
        sense);
}

// Describes one element for parseLexiconEntries; the two required names are those the parser
// refuses an entry for lacking. The parser also accepts "id" and "root_id", which this schema does
// not announce.
QJsonObject lexiconEntrySchema()
{
    const QString string = QStringLiteral("string");
    return objectSchema(
        QJsonObject {
            { QStringLiteral("word"), schemaProperty(string, QStringLiteral("The headword in the language.")) },
            { QStringLiteral("gloss"), schemaProperty(string, QStringLiteral("Its meaning.")) },
            { QStringLiteral("part_of_speech"),
                schemaProperty(string, QStringLiteral("noun / verb / adjective / ...")) },
            { QStringLiteral("notes"), schemaProperty(string, QStringLiteral("Etymology or usage notes.")) },
            { QStringLiteral("ipa"), schemaProperty(string, QStringLiteral("Pronunciation in IPA.")) },
            { QStringLiteral("semantic_field"), schemaProperty(string, QStringLiteral("Semantic field or tag.")) },
            { QStringLiteral("inflection_class"),
                schemaProperty(string, QStringLiteral("Declension/conjugation group.")) },
            { QStringLiteral("etymology"), schemaProperty(string, QStringLiteral("Origin note.")) },
            { QStringLiteral("opposite_gloss"),
                schemaProperty(string, QStringLiteral("The opposite sense, when one word carries both poles.")) },
            { QStringLiteral("components"),
                arrayProperty(QStringLiteral("The roots this word is built from, in order."),
                    schemaProperty(string, QStringLiteral("A root."))) },
            { QStringLiteral("senses"), lexiconSenseSchema() },
        },
        { QStringLiteral("word"), QStringLiteral("gloss") });
}

// Keeps the senses in the order sent and skips those without a gloss instead of failing. A list
// holding nothing usable therefore gives an empty result, which updateLexiconWord takes as the
// word's new sense list.
std::vector<LexiconSense> parseLexiconSenses(const QJsonArray &elements)
{
    std::vector<LexiconSense> senses;
    for (const QJsonValue &element : elements) {
        // An element that is not an object becomes an empty one here, so a stray number or text
        // has no gloss and is skipped below.
        const QJsonObject object = element.toObject();
        LexiconSense sense;
        sense.gloss = trimmedRawArg(object, QStringLiteral("gloss"));
        if (sense.gloss.isEmpty())
            continue;
        // A part without a root is kept on purpose: "X _ X" arrives as three parts with the roots
        // X, empty and X. Dropping the middle one would leave the adjacent pair "X X", which is a
        // different pattern.
        for (const QJsonValue &partValue : object.value(u"pattern").toArray()) {
            const QJsonObject part = partValue.toObject();
            sense.pattern.push_back(
                { rawStringArg(part, QStringLiteral("root")), part.value(u"opposite_polarity").toBool(false) });
        }
        // An omitted slot is stored as -1, meaning any position. 0 could not serve for that, since
        // parseGrammar gives 0 to the first position class that names no position.
        sense.positionClass = object.value(u"position_class").toInt(-1);
        sense.oppositePolarity = object.value(u"opposite_polarity").toBool(false);
        senses.push_back(std::move(sense));
    }
    return senses;
}

// Appends to entries and stops at the first element lacking a word or gloss. The elements before
// it have been appended by then, so the caller must discard the vector on failure.
Result<void> parseLexiconEntries(const QJsonArray &elements, std::vector<LexiconEntry> &entries)
{
    for (const QJsonValue &element : elements) {
        const QJsonObject object = element.toObject();
        LexiconEntry entry;
        entry.word = trimmedRawArg(object, QStringLiteral("word"));
        entry.gloss = trimmedRawArg(object, QStringLiteral("gloss"));
        entry.partOfSpeech = trimmedRawArg(object, QStringLiteral("part_of_speech"));
        entry.notes = trimmedRawArg(object, QStringLiteral("notes"));
        entry.id = trimmedRawArg(object, QStringLiteral("id"));
        entry.ipa = trimmedRawArg(object, QStringLiteral("ipa"));
        entry.semanticField = trimmedRawArg(object, QStringLiteral("semantic_field"));
        entry.inflectionClass = trimmedRawArg(object, QStringLiteral("inflection_class"));
        entry.rootId = trimmedRawArg(object, QStringLiteral("root_id"));
        entry.etymology = trimmedRawArg(object, QStringLiteral("etymology"));
        entry.oppositeGloss = trimmedRawArg(object, QStringLiteral("opposite_gloss"));
        entry.senses = parseLexiconSenses(object.value(u"senses").toArray());
        for (const QJsonValue &component : object.value(u"components").toArray()) {
            // Entries of another type and blank texts drop out, and the remaining roots keep their
            // order.
            const QString text = component.isString() ? component.toString().trimmed() : QString();
            if (!text.isEmpty())
                entry.components.push_back(text);
        }
        // Tested after trimming, so a word of blanks counts as missing. The whole call is refused,
        // where the sense parser would skip the element, so that a word list is taken completely
        // or not at all.
        if (entry.word.isEmpty() || entry.gloss.isEmpty()) {
            return Error(QCoreApplication::translate(
                "LanguageArgs", "Every lexicon entry needs a non-empty \"word\" and \"gloss\"."));
        }
        entries.push_back(std::move(entry));
    }
    return {};
}

// Builds a complete new rule set and cannot fail: unusable elements are dropped and missing
// members get defaults. The language's present rules are not consulted, so whatever the arguments
// omit is absent from the result, and setPhonotacticsTool judges whether enough came through.
Phonotactics parsePhonotactics(const QJsonObject &arguments)
{
    Phonotactics phonotactics;
    for (const QJsonValue &element : arguments.value(u"categories").toArray()) {
        const QJsonObject object = element.toObject();
        core::conlang::PhonotacticCategory category;
        category.symbol = rawStringArg(object, QStringLiteral("symbol"));
        if (category.symbol.isEmpty())
            continue;
        // A category whose members all drop out is still kept, with an empty list; only a missing
        // symbol removes it.
        for (const QJsonValue &member : object.value(u"members").toArray()) {
            if (member.isString() && !member.toString().isEmpty())
                category.members << member.toString();
        }
        phonotactics.categories.push_back(std::move(category));
    }
    for (const QJsonValue &element : arguments.value(u"templates").toArray()) {
        const QJsonObject object = element.toObject();
        const QString shape = rawStringArg(object, QStringLiteral("shape"));
        if (shape.isEmpty())
            continue;
        // Weights below 1 are raised to 1, so a listed template cannot be switched off by its
        // weight: 0 and -5 both become 1, while 4 stays 4.
        phonotactics.templates.push_back({ shape, std::max(1, object.value(u"weight").toInt(1)) });
    }
    for (const QJsonValue &element : arguments.value(u"rewrite_rules").toArray()) {
        const QJsonObject object = element.toObject();
        phonotactics.rewriteRules.push_back(
            { rawStringArg(object, QStringLiteral("match")), rawStringArg(object, QStringLiteral("replacement")) });
    }
    for (const QJsonValue &element : arguments.value(u"forbidden_sequences").toArray()) {
        if (element.isString() && !element.toString().isEmpty())
            phonotactics.forbiddenSequences << element.toString();
    }
    // Each group is an array inside the array. A flat list such as ["a", "o"] yields no group at
    // all, because toArray gives an empty array for a text element.
    for (const QJsonValue &element : arguments.value(u"harmony_groups").toArray()) {
        QStringList group;
        for (const QJsonValue &member : element.toArray()) {
            if (member.isString() && !member.toString().isEmpty())
                group << member.toString();
        }
        if (!group.isEmpty())
            phonotactics.harmonyGroups.push_back(group);
    }
    // A name that is not recognised falls back to equiprobable without a message, unlike the
    // grammar enumerations, which refuse it.
    phonotactics.dropoff = core::conlang::dropoffFromName(stringArg(arguments, QStringLiteral("dropoff")))
                               .value_or(core::conlang::Dropoff::equiprobable);
    // Negative weights are cut to 0, which is also the value when none is sent.
    phonotactics.monosyllableWeight = std::max(0, arguments.value(u"monosyllable_weight").toInt(0));
    return phonotactics;
}

// Fills a grammar that the caller passes in empty: the list sections append, and the enumerations
// stay unset when not sent. It returns at the first refusal, when earlier sections are already
// filled in, so a failed grammar must be dropped.
Result<void> parseGrammar(const QJsonObject &arguments, Grammar &grammar)
{
    using namespace core::conlang;
    if (Result<void> read = readGrammarEnum<Typology>(
            arguments, QStringLiteral("typology"), [](const QString &text) { return typologyFromName(text); },
            grammar.typology);
        !read)
        return read;
    if (Result<void> read = readGrammarEnum<WordOrder>(
            arguments, QStringLiteral("word_order"), [](const QString &text) { return wordOrderFromName(text); },
            grammar.wordOrder);
        !read)
        return read;
    if (Result<void> read = readGrammarEnum<AdjectivePosition>(
            arguments, QStringLiteral("adjective_position"),
            [](const QString &text) { return adjectivePositionFromName(text); }, grammar.adjectivePosition);
        !read)
        return read;
    grammar.notes = rawStringArg(arguments, QStringLiteral("notes"));

    for (const QJsonValue &element : arguments.value(u"position_classes").toArray()) {
        const QJsonObject object = element.toObject();
        PositionClass positionClass;
        positionClass.role = rawStringArg(object, QStringLiteral("role"));
        if (positionClass.role.isEmpty())
            return Error(
                QCoreApplication::translate("LanguageArgs", "set_grammar: every position class needs a \"role\"."));
        // Without a position the class takes its index in the list, read before the push: the
        // first gets 0, and the third gets 2.
        positionClass.position = object.value(u"position").toInt(static_cast<int>(grammar.positionClasses.size()));
        positionClass.fills = rawStringArg(object, QStringLiteral("fills"));
        positionClass.required = object.value(u"required").toBool(false);
        grammar.positionClasses.push_back(std::move(positionClass));
    }

    for (const QJsonValue &element : arguments.value(u"paradigms").toArray()) {
        const QJsonObject object = element.toObject();
        Paradigm paradigm;
        paradigm.name = rawStringArg(object, QStringLiteral("name"));
        paradigm.appliesTo = rawStringArg(object, QStringLiteral("applies_to"));
        for (const QJsonValue &ruleValue : object.value(u"rules").toArray()) {
            const QJsonObject ruleObject = ruleValue.toObject();
            ParadigmRule rule;
            rule.feature = rawStringArg(ruleObject, QStringLiteral("feature"));
            // Skipped before the type is examined, so a bad type in a rule without a feature does
            // not fail the call.
            if (rule.feature.isEmpty())
                continue;
            const QString type = rawStringArg(ruleObject, QStringLiteral("type"));
            // Only an omitted type means suffix. A misspelt one fails the call, since turning it
            // into a suffix would change the paradigm unnoticed.
            if (type.isEmpty()) {
                rule.type = AffixType::suffix;
            } else if (const std::optional<AffixType> known = affixTypeFromName(type)) {
                rule.type = *known;
            } else {
                return Error(QCoreApplication::translate("LanguageArgs",
                    "set_grammar: '%1' is not a valid rule type. Use none, prefix, suffix, circumfix, replacement, "
                    "or root (a feature carried by a whole root in a slot).")
                                 .arg(type));
            }
            rule.affix = rawStringArg(ruleObject, QStringLiteral("affix"));
            rule.rootWord = rawStringArg(ruleObject, QStringLiteral("root_word"));
            // Stays -1 when omitted, a number that no position class gets by default, as those
            // count up from 0.
            rule.positionClass = ruleObject.value(u"position_class").toInt(-1);
            rule.usesOppositePolarity = ruleObject.value(u"uses_opposite_polarity").toBool(false);
            paradigm.rules.push_back(std::move(rule));
        }
        // Either a name or an "applies_to" is enough to keep the paradigm. The test follows the
        // rule loop, so an invalid rule type refuses the call even in a paradigm that would have
        // been dropped here.
        if (paradigm.name.isEmpty() && paradigm.appliesTo.isEmpty())
            continue;
        grammar.paradigms.push_back(std::move(paradigm));
    }

    for (const QJsonValue &element : arguments.value(u"pronouns").toArray()) {
        const QJsonObject object = element.toObject();
        grammar.pronouns.push_back({ rawStringArg(object, QStringLiteral("label")),
            rawStringArg(object, QStringLiteral("form")), rawStringArg(object, QStringLiteral("gloss")) });
    }

    // A missing number_system reads as an empty object, which gives base 10 and no digits.
    const QJsonObject numbers = arguments.value(u"number_system").toObject();
    grammar.numberSystem.base = numbers.value(u"base").toInt(10);
    grammar.numberSystem.formationNote = rawStringArg(numbers, QStringLiteral("formation_note"));
    for (const QJsonValue &element : numbers.value(u"digits").toArray()) {
        const QJsonObject object = element.toObject();
        grammar.numberSystem.digits.push_back(
            { object.value(u"value").toInt(0), rawStringArg(object, QStringLiteral("word")) });
    }
    return {};
}

} // namespace iw::app::mcp
