#include "app/persistence/languageformat.h"

#include "app/conlang/phonologysync.h"
#include "app/json/jsonvalues.h"
#include "app/writingsystem/writingsystemjson.h"
#include "core/conlang/language.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>

namespace iw::app::persistence {

using namespace core::conlang;
using json::arrayOf;
using json::enumOr;
using json::enumValue;
using json::intOr;
using json::objectList;
using json::putText;
using json::textList;

namespace {

// --- Reading.

QStringList textsOf(const QJsonValue &value)
{
    QStringList texts;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &element : array)
        texts.append(element.isString() ? element.toString() : QString());
    return texts;
}

Phoneme phonemeFromJson(const QJsonObject &object)
{
    Phoneme phoneme;
    phoneme.ipa = object.value(QStringLiteral("ipa")).toString();
    phoneme.grapheme = object.value(QStringLiteral("grapheme")).toString();
    phoneme.phonemeClass = enumOr(object.value(QStringLiteral("class")), phonemeClassFromName, PhonemeClass::consonant);
    phoneme.features = object.value(QStringLiteral("features")).toString();
    phoneme.weight = intOr(object.value(QStringLiteral("weight")), 1);
    return phoneme;
}

PhonemeInventory inventoryFromJson(const QJsonObject &object)
{
    PhonemeInventory inventory;
    inventory.phonemes = objectList<Phoneme>(object.value(QStringLiteral("phonemes")), phonemeFromJson);
    inventory.stressRule = object.value(QStringLiteral("stressRule")).toString();
    inventory.tones = object.value(QStringLiteral("tones")).toString();
    return inventory;
}

Phonotactics phonotacticsFromJson(const QJsonObject &object)
{
    Phonotactics p;
    p.categories
        = objectList<PhonotacticCategory>(object.value(QStringLiteral("categories")), [](const QJsonObject &o) {
              return PhonotacticCategory { o.value(QStringLiteral("symbol")).toString(),
                  textsOf(o.value(QStringLiteral("members"))) };
          });
    p.templates = objectList<SyllableTemplate>(object.value(QStringLiteral("templates")), [](const QJsonObject &o) {
        return SyllableTemplate { o.value(QStringLiteral("shape")).toString(),
            intOr(o.value(QStringLiteral("weight")), 1) };
    });
    p.rewriteRules = objectList<RewriteRule>(object.value(QStringLiteral("rewriteRules")), [](const QJsonObject &o) {
        return RewriteRule { o.value(QStringLiteral("match")).toString(),
            o.value(QStringLiteral("replacement")).toString() };
    });
    p.forbiddenSequences = textsOf(object.value(QStringLiteral("forbiddenSequences")));
    const QJsonArray groups = object.value(QStringLiteral("harmonyGroups")).toArray();
    for (const QJsonValue &group : groups)
        p.harmonyGroups.push_back(textsOf(group)); // a non-array gives an empty group
    p.dropoff = enumOr(object.value(QStringLiteral("dropoff")), dropoffFromName, Dropoff::equiprobable);
    p.monosyllableWeight = intOr(object.value(QStringLiteral("monosyllableWeight")), 0);
    return p;
}

Orthography orthographyFromJson(const QJsonObject &object)
{
    Orthography o;
    o.schemes = objectList<OrthographyScheme>(object.value(QStringLiteral("schemes")), [](const QJsonObject &scheme) {
        return OrthographyScheme { scheme.value(QStringLiteral("name")).toString(),
            objectList<OrthographyMapping>(scheme.value(QStringLiteral("mappings")), [](const QJsonObject &m) {
                return OrthographyMapping { m.value(QStringLiteral("phoneme")).toString(),
                    m.value(QStringLiteral("grapheme")).toString() };
            }) };
    });
    o.defaultScheme = object.value(QStringLiteral("defaultScheme")).toString();
    o.polarityMarker = object.value(QStringLiteral("polarityMarker")).toString();
    return o;
}

SoundChangeSet soundChangeSetFromJson(const QJsonObject &object)
{
    return { object.value(QStringLiteral("name")).toString(),
        objectList<SoundChangeRule>(object.value(QStringLiteral("rules")), [](const QJsonObject &r) {
            return SoundChangeRule { r.value(QStringLiteral("target")).toString(),
                r.value(QStringLiteral("replacement")).toString(), r.value(QStringLiteral("environment")).toString() };
        }) };
}

ParadigmRule paradigmRuleFromJson(const QJsonObject &object)
{
    ParadigmRule rule;
    rule.feature = object.value(QStringLiteral("feature")).toString();
    rule.type = enumOr(object.value(QStringLiteral("type")), affixTypeFromName, AffixType::suffix);
    rule.affix = object.value(QStringLiteral("affix")).toString();
    rule.rootWord = object.value(QStringLiteral("rootWord")).toString();
    rule.positionClass = intOr(object.value(QStringLiteral("positionClass")), -1);
    rule.usesOppositePolarity = object.value(QStringLiteral("usesOppositePolarity")).toBool(false);
    return rule;
}

Grammar grammarFromJson(const QJsonObject &object)
{
    Grammar g;
    g.typology = enumValue(object.value(QStringLiteral("typology")), typologyFromName);
    g.wordOrder = enumValue(object.value(QStringLiteral("wordOrder")), wordOrderFromName);
    g.adjectivePosition = enumValue(object.value(QStringLiteral("adjectivePosition")), adjectivePositionFromName);
    g.notes = object.value(QStringLiteral("notes")).toString();
    g.positionClasses
        = objectList<PositionClass>(object.value(QStringLiteral("positionClasses")), [](const QJsonObject &o) {
              return PositionClass { intOr(o.value(QStringLiteral("position")), 0),
                  o.value(QStringLiteral("role")).toString(), o.value(QStringLiteral("fills")).toString(),
                  o.value(QStringLiteral("required")).toBool(false) };
          });
    g.paradigms = objectList<Paradigm>(object.value(QStringLiteral("paradigms")), [](const QJsonObject &o) {
        return Paradigm { o.value(QStringLiteral("name")).toString(), o.value(QStringLiteral("appliesTo")).toString(),
            objectList<ParadigmRule>(o.value(QStringLiteral("rules")), paradigmRuleFromJson) };
    });
    g.pronouns = objectList<Pronoun>(object.value(QStringLiteral("pronouns")), [](const QJsonObject &o) {
        return Pronoun { o.value(QStringLiteral("label")).toString(), o.value(QStringLiteral("form")).toString(),
            o.value(QStringLiteral("gloss")).toString() };
    });
    const QJsonObject numbers = object.value(QStringLiteral("numberSystem")).toObject();
    g.numberSystem.base = intOr(numbers.value(QStringLiteral("base")), 10);
    g.numberSystem.formationNote = numbers.value(QStringLiteral("formationNote")).toString();
    g.numberSystem.digits = objectList<NumberDigit>(numbers.value(QStringLiteral("digits")), [](const QJsonObject &o) {
        return NumberDigit { intOr(o.value(QStringLiteral("value")), 0), o.value(QStringLiteral("word")).toString() };
    });
    return g;
}

LexiconSense senseFromJson(const QJsonObject &object)
{
    LexiconSense sense;
    sense.gloss = object.value(QStringLiteral("gloss")).toString();
    sense.positionClass = intOr(object.value(QStringLiteral("positionClass")), -1);
    sense.oppositePolarity = object.value(QStringLiteral("oppositePolarity")).toBool(false);
    sense.pattern = objectList<SensePatternPart>(object.value(QStringLiteral("pattern")), [](const QJsonObject &o) {
        return SensePatternPart { o.value(QStringLiteral("root")).toString(),
            o.value(QStringLiteral("oppositePolarity")).toBool(false) };
    });
    return sense;
}

LexiconEntry entryFromJson(const QJsonObject &object)
{
    LexiconEntry entry;
    entry.word = object.value(QStringLiteral("word")).toString();
    entry.gloss = object.value(QStringLiteral("gloss")).toString();
    entry.partOfSpeech = object.value(QStringLiteral("partOfSpeech")).toString();
    entry.notes = object.value(QStringLiteral("notes")).toString();
    entry.id = object.value(QStringLiteral("id")).toString();
    entry.ipa = object.value(QStringLiteral("ipa")).toString();
    entry.semanticField = object.value(QStringLiteral("semanticField")).toString();
    entry.inflectionClass = object.value(QStringLiteral("inflectionClass")).toString();
    entry.rootId = object.value(QStringLiteral("rootId")).toString();
    entry.etymology = object.value(QStringLiteral("etymology")).toString();
    entry.components = textList(object.value(QStringLiteral("components")));
    entry.oppositeGloss = object.value(QStringLiteral("oppositeGloss")).toString();
    entry.senses = objectList<LexiconSense>(object.value(QStringLiteral("senses")), senseFromJson);
    return entry;
}

// --- Writing.

QJsonArray textArray(const QStringList &texts)
{
    return QJsonArray::fromStringList(texts);
}

QJsonObject phonemeToJson(const Phoneme &phoneme)
{
    QJsonObject object { { QStringLiteral("ipa"), phoneme.ipa },
        { QStringLiteral("class"), phonemeClassName(phoneme.phonemeClass) } };
    putText(object, QStringLiteral("grapheme"), phoneme.grapheme);
    putText(object, QStringLiteral("features"), phoneme.features);
    if (phoneme.weight != 1)
        object.insert(QStringLiteral("weight"), phoneme.weight);
    return object;
}

QJsonObject inventoryToJson(const PhonemeInventory &inventory)
{
    QJsonObject object { { QStringLiteral("phonemes"), arrayOf(inventory.phonemes, phonemeToJson) } };
    putText(object, QStringLiteral("stressRule"), inventory.stressRule);
    putText(object, QStringLiteral("tones"), inventory.tones);
    return object;
}

QJsonObject phonotacticsToJson(const Phonotactics &p)
{
    QJsonObject object;
    object.insert(QStringLiteral("categories"), arrayOf(p.categories, [](const PhonotacticCategory &c) {
        return QJsonObject { { QStringLiteral("symbol"), c.symbol },
            { QStringLiteral("members"), textArray(c.members) } };
    }));
    object.insert(QStringLiteral("templates"), arrayOf(p.templates, [](const SyllableTemplate &t) {
        return QJsonObject { { QStringLiteral("shape"), t.shape }, { QStringLiteral("weight"), t.weight } };
    }));
    if (!p.rewriteRules.empty()) {
        object.insert(QStringLiteral("rewriteRules"), arrayOf(p.rewriteRules, [](const RewriteRule &r) {
            return QJsonObject { { QStringLiteral("match"), r.match },
                { QStringLiteral("replacement"), r.replacement } };
        }));
    }
    if (!p.forbiddenSequences.isEmpty())
        object.insert(QStringLiteral("forbiddenSequences"), textArray(p.forbiddenSequences));
    if (!p.harmonyGroups.empty()) {
        object.insert(QStringLiteral("harmonyGroups"),
            arrayOf(p.harmonyGroups, [](const QStringList &group) { return textArray(group); }));
    }
    object.insert(QStringLiteral("dropoff"), dropoffName(p.dropoff));
    if (p.monosyllableWeight != 0)
        object.insert(QStringLiteral("monosyllableWeight"), p.monosyllableWeight);
    return object;
}

QJsonObject orthographyToJson(const Orthography &o)
{
    QJsonObject object { { QStringLiteral("schemes"), arrayOf(o.schemes, [](const OrthographyScheme &scheme) {
                              return QJsonObject { { QStringLiteral("name"), scheme.name },
                                  { QStringLiteral("mappings"),
                                      arrayOf(scheme.mappings, [](const OrthographyMapping &m) {
                                          return QJsonObject { { QStringLiteral("phoneme"), m.phoneme },
                                              { QStringLiteral("grapheme"), m.grapheme } };
                                      }) } };
                          }) } };
    putText(object, QStringLiteral("defaultScheme"), o.defaultScheme);
    putText(object, QStringLiteral("polarityMarker"), o.polarityMarker);
    return object;
}

QJsonObject soundChangeSetToJson(const SoundChangeSet &set)
{
    return QJsonObject { { QStringLiteral("name"), set.name },
        { QStringLiteral("rules"), arrayOf(set.rules, [](const SoundChangeRule &r) {
             return QJsonObject { { QStringLiteral("target"), r.target },
                 { QStringLiteral("replacement"), r.replacement }, { QStringLiteral("environment"), r.environment } };
         }) } };
}

QJsonObject paradigmRuleToJson(const ParadigmRule &rule)
{
    QJsonObject object { { QStringLiteral("feature"), rule.feature },
        { QStringLiteral("type"), affixTypeName(rule.type) }, { QStringLiteral("affix"), rule.affix } };
    putText(object, QStringLiteral("rootWord"), rule.rootWord);
    if (rule.positionClass >= 0)
        object.insert(QStringLiteral("positionClass"), rule.positionClass);
    if (rule.usesOppositePolarity)
        object.insert(QStringLiteral("usesOppositePolarity"), true);
    return object;
}

QJsonObject grammarToJson(const Grammar &g)
{
    QJsonObject object;
    if (g.typology)
        object.insert(QStringLiteral("typology"), typologyName(*g.typology));
    if (g.wordOrder)
        object.insert(QStringLiteral("wordOrder"), wordOrderName(*g.wordOrder));
    if (g.adjectivePosition)
        object.insert(QStringLiteral("adjectivePosition"), adjectivePositionName(*g.adjectivePosition));
    putText(object, QStringLiteral("notes"), g.notes);
    if (!g.positionClasses.empty()) {
        object.insert(QStringLiteral("positionClasses"), arrayOf(g.positionClasses, [](const PositionClass &c) {
            return QJsonObject { { QStringLiteral("position"), c.position }, { QStringLiteral("role"), c.role },
                { QStringLiteral("fills"), c.fills }, { QStringLiteral("required"), c.required } };
        }));
    }
    object.insert(QStringLiteral("paradigms"), arrayOf(g.paradigms, [](const Paradigm &p) {
        return QJsonObject { { QStringLiteral("name"), p.name }, { QStringLiteral("appliesTo"), p.appliesTo },
            { QStringLiteral("rules"), arrayOf(p.rules, paradigmRuleToJson) } };
    }));
    object.insert(QStringLiteral("pronouns"), arrayOf(g.pronouns, [](const Pronoun &p) {
        return QJsonObject { { QStringLiteral("label"), p.label }, { QStringLiteral("form"), p.form },
            { QStringLiteral("gloss"), p.gloss } };
    }));
    QJsonObject numbers { { QStringLiteral("base"), g.numberSystem.base },
        { QStringLiteral("digits"), arrayOf(g.numberSystem.digits, [](const NumberDigit &d) {
             return QJsonObject { { QStringLiteral("value"), d.value }, { QStringLiteral("word"), d.word } };
         }) } };
    putText(numbers, QStringLiteral("formationNote"), g.numberSystem.formationNote);
    object.insert(QStringLiteral("numberSystem"), numbers);
    return object;
}

QJsonObject senseToJson(const LexiconSense &sense)
{
    QJsonObject object { { QStringLiteral("gloss"), sense.gloss },
        { QStringLiteral("positionClass"), sense.positionClass },
        { QStringLiteral("oppositePolarity"), sense.oppositePolarity } };
    if (!sense.pattern.empty()) {
        object.insert(QStringLiteral("pattern"), arrayOf(sense.pattern, [](const SensePatternPart &part) {
            return QJsonObject { { QStringLiteral("root"), part.root },
                { QStringLiteral("oppositePolarity"), part.oppositePolarity } };
        }));
    }
    return object;
}

QJsonObject entryToJson(const LexiconEntry &entry)
{
    QJsonObject object { { QStringLiteral("word"), entry.word }, { QStringLiteral("gloss"), entry.gloss } };
    putText(object, QStringLiteral("partOfSpeech"), entry.partOfSpeech);
    putText(object, QStringLiteral("notes"), entry.notes);
    putText(object, QStringLiteral("id"), entry.id);
    putText(object, QStringLiteral("ipa"), entry.ipa);
    putText(object, QStringLiteral("semanticField"), entry.semanticField);
    putText(object, QStringLiteral("inflectionClass"), entry.inflectionClass);
    putText(object, QStringLiteral("rootId"), entry.rootId);
    putText(object, QStringLiteral("etymology"), entry.etymology);
    if (!entry.components.empty())
        object.insert(QStringLiteral("components"), json::stringListToJson(entry.components));
    putText(object, QStringLiteral("oppositeGloss"), entry.oppositeGloss);
    if (!entry.senses.empty())
        object.insert(QStringLiteral("senses"), arrayOf(entry.senses, senseToJson));
    return object;
}

} // namespace

std::unique_ptr<core::content::ContentObject> languageFromJson(
    core::foundation::ContentId id, const QJsonObject &object)
{
    auto language = std::make_unique<Language>(id, object.value(QStringLiteral("name")).toString());
    language->setConsonants(object.value(QStringLiteral("consonants")).toString());
    language->setVowels(object.value(QStringLiteral("vowels")).toString());
    language->setPatterns(object.value(QStringLiteral("patterns")).toString());
    language->setMinSyllables(intOr(object.value(QStringLiteral("minSyllables")), 1));
    language->setMaxSyllables(intOr(object.value(QStringLiteral("maxSyllables")), 3));
    language->setGrammarNotes(object.value(QStringLiteral("grammarNotes")).toString());
    language->setSpeakerIds(textList(object.value(QStringLiteral("speakerIds"))));
    language->setLexicon(objectList<LexiconEntry>(object.value(QStringLiteral("lexicon")), entryFromJson));

    // A key present with a value of the wrong type still counts as present:
    // an "inventory" that is not an object is an empty stored inventory.
    if (object.contains(QStringLiteral("inventory"))) {
        language->setInventory(conlang::mergeInventoryWithLegacyLists(
            inventoryFromJson(object.value(QStringLiteral("inventory")).toObject()), language->consonants(),
            language->vowels()));
    } else {
        language->setInventory(PhonemeInventory::fromLegacyLists(language->consonants(), language->vowels()));
    }
    if (object.contains(QStringLiteral("phonotactics")))
        language->setPhonotactics(phonotacticsFromJson(object.value(QStringLiteral("phonotactics")).toObject()));
    else
        language->setPhonotactics(Phonotactics::fromLegacy(language->patterns(), language->inventory().phonemes));

    if (object.contains(QStringLiteral("orthography")))
        language->setOrthography(orthographyFromJson(object.value(QStringLiteral("orthography")).toObject()));
    if (object.contains(QStringLiteral("soundChanges")))
        language->setSoundChanges(
            objectList<SoundChangeSet>(object.value(QStringLiteral("soundChanges")), soundChangeSetFromJson));
    if (object.contains(QStringLiteral("grammar")))
        language->setGrammar(grammarFromJson(object.value(QStringLiteral("grammar")).toObject()));
    if (object.contains(QStringLiteral("writingSystem")))
        language->setWritingSystem(
            writingsystem::writingSystemFromJson(object.value(QStringLiteral("writingSystem")).toObject()));
    if (object.contains(QStringLiteral("articulations")))
        language->setArticulations(
            writingsystem::articulationsFromJson(object.value(QStringLiteral("articulations")).toArray()));
    return language;
}

void languageToJson(const core::content::ContentObject &object, QJsonObject &json)
{
    const auto *language = dynamic_cast<const Language *>(&object);
    if (!language)
        return;
    json.insert(QStringLiteral("name"), language->name());
    json.insert(QStringLiteral("consonants"), language->consonants());
    json.insert(QStringLiteral("vowels"), language->vowels());
    json.insert(QStringLiteral("patterns"), language->patterns());
    json.insert(QStringLiteral("minSyllables"), language->minSyllables());
    json.insert(QStringLiteral("maxSyllables"), language->maxSyllables());
    json.insert(QStringLiteral("grammarNotes"), language->grammarNotes());
    if (!language->speakerIds().empty())
        json.insert(QStringLiteral("speakerIds"), json::stringListToJson(language->speakerIds()));
    json.insert(QStringLiteral("lexicon"), arrayOf(language->lexicon(), entryToJson));
    if (!language->inventory().isEmpty())
        json.insert(QStringLiteral("inventory"), inventoryToJson(language->inventory()));
    // Written even when empty: a missing key is read as a file from before
    // structured phonotactics and rebuilt from the patterns (at least a "CV"
    // template), so leaving empty phonotactics out would change the language
    // on every reload.
    json.insert(QStringLiteral("phonotactics"), phonotacticsToJson(language->phonotactics()));
    if (!language->orthography().isEmpty())
        json.insert(QStringLiteral("orthography"), orthographyToJson(language->orthography()));
    if (!language->soundChanges().empty())
        json.insert(QStringLiteral("soundChanges"), arrayOf(language->soundChanges(), soundChangeSetToJson));
    if (!language->grammar().isEmpty())
        json.insert(QStringLiteral("grammar"), grammarToJson(language->grammar()));
    if (!language->writingSystem().isDefault())
        json.insert(QStringLiteral("writingSystem"), writingsystem::writingSystemToJson(language->writingSystem()));
    if (!language->articulations().empty())
        json.insert(QStringLiteral("articulations"), writingsystem::articulationsToJson(language->articulations()));
}

} // namespace iw::app::persistence
