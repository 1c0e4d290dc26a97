#include "app/persistence/languageformat.h"

#include "app/conlang/phonologysync.h"
#include "app/script/writingsystemjson.h"
#include "core/conlang/language.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>

#include <cmath>
#include <limits>

namespace iw::app::persistence {

using namespace core::conlang;

namespace {

// --- Reading.

QString textOf(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

// A whole number within the int range; anything else (a fraction, a string
// holding digits, a missing key) gives the default.
int intOf(const QJsonObject &object, const QString &key, int defaultValue)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return defaultValue;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::floor(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return defaultValue;
    return int(number);
}

// Only JSON true is true; every default of this format is false.
bool flagOf(const QJsonObject &object, const QString &key)
{
    return object.value(key).toBool(false) && object.value(key).isBool();
}

QJsonObject objectOf(const QJsonObject &object, const QString &key)
{
    return object.value(key).toObject();
}

QStringList textsOf(const QJsonValue &value)
{
    QStringList texts;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &element : array)
        texts.append(element.isString() ? element.toString() : QString());
    return texts;
}

std::vector<QString> textVectorOf(const QJsonObject &object, const QString &key)
{
    const QStringList texts = textsOf(object.value(key));
    return std::vector<QString>(texts.begin(), texts.end());
}

// Every element becomes one item, in order; a non-object element reads as an
// item at its defaults.
template <typename T, typename Read> std::vector<T> listOf(const QJsonObject &object, const QString &key, Read read)
{
    std::vector<T> list;
    const QJsonArray array = object.value(key).toArray();
    list.reserve(std::size_t(array.size()));
    for (const QJsonValue &element : array)
        list.push_back(read(element.toObject()));
    return list;
}

template <typename E, typename Parse>
std::optional<E> enumOf(const QJsonObject &object, const QString &key, Parse parse)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return parse(value.toString());
}

Phoneme phonemeFromJson(const QJsonObject &object)
{
    Phoneme phoneme;
    phoneme.ipa = textOf(object, QStringLiteral("ipa"));
    phoneme.grapheme = textOf(object, QStringLiteral("grapheme"));
    phoneme.phonemeClass
        = enumOf<PhonemeClass>(object, QStringLiteral("class"), phonemeClassFromName).value_or(PhonemeClass::consonant);
    phoneme.features = textOf(object, QStringLiteral("features"));
    phoneme.weight = intOf(object, QStringLiteral("weight"), 1);
    return phoneme;
}

PhonemeInventory inventoryFromJson(const QJsonObject &object)
{
    PhonemeInventory inventory;
    inventory.phonemes = listOf<Phoneme>(object, QStringLiteral("phonemes"), phonemeFromJson);
    inventory.stressRule = textOf(object, QStringLiteral("stressRule"));
    inventory.tones = textOf(object, QStringLiteral("tones"));
    return inventory;
}

Phonotactics phonotacticsFromJson(const QJsonObject &object)
{
    Phonotactics p;
    p.categories = listOf<PhonotacticCategory>(object, QStringLiteral("categories"), [](const QJsonObject &o) {
        return PhonotacticCategory { textOf(o, QStringLiteral("symbol")), textsOf(o.value(QStringLiteral("members"))) };
    });
    p.templates = listOf<SyllableTemplate>(object, QStringLiteral("templates"), [](const QJsonObject &o) {
        return SyllableTemplate { textOf(o, QStringLiteral("shape")), intOf(o, QStringLiteral("weight"), 1) };
    });
    p.rewriteRules = listOf<RewriteRule>(object, QStringLiteral("rewriteRules"), [](const QJsonObject &o) {
        return RewriteRule { textOf(o, QStringLiteral("match")), textOf(o, QStringLiteral("replacement")) };
    });
    p.forbiddenSequences = textsOf(object.value(QStringLiteral("forbiddenSequences")));
    const QJsonArray groups = object.value(QStringLiteral("harmonyGroups")).toArray();
    for (const QJsonValue &group : groups)
        p.harmonyGroups.push_back(textsOf(group)); // a non-array gives an empty group
    p.dropoff = enumOf<Dropoff>(object, QStringLiteral("dropoff"), dropoffFromName).value_or(Dropoff::equiprobable);
    p.monosyllableWeight = intOf(object, QStringLiteral("monosyllableWeight"), 0);
    return p;
}

Orthography orthographyFromJson(const QJsonObject &object)
{
    Orthography o;
    o.schemes = listOf<OrthographyScheme>(object, QStringLiteral("schemes"), [](const QJsonObject &scheme) {
        return OrthographyScheme { textOf(scheme, QStringLiteral("name")),
            listOf<OrthographyMapping>(scheme, QStringLiteral("mappings"), [](const QJsonObject &m) {
                return OrthographyMapping { textOf(m, QStringLiteral("phoneme")),
                    textOf(m, QStringLiteral("grapheme")) };
            }) };
    });
    o.defaultScheme = textOf(object, QStringLiteral("defaultScheme"));
    o.polarityMarker = textOf(object, QStringLiteral("polarityMarker"));
    return o;
}

SoundChangeSet soundChangeSetFromJson(const QJsonObject &object)
{
    return { textOf(object, QStringLiteral("name")),
        listOf<SoundChangeRule>(object, QStringLiteral("rules"), [](const QJsonObject &r) {
            return SoundChangeRule { textOf(r, QStringLiteral("target")), textOf(r, QStringLiteral("replacement")),
                textOf(r, QStringLiteral("environment")) };
        }) };
}

ParadigmRule paradigmRuleFromJson(const QJsonObject &object)
{
    ParadigmRule rule;
    rule.feature = textOf(object, QStringLiteral("feature"));
    rule.type = enumOf<AffixType>(object, QStringLiteral("type"), affixTypeFromName).value_or(AffixType::suffix);
    rule.affix = textOf(object, QStringLiteral("affix"));
    rule.rootWord = textOf(object, QStringLiteral("rootWord"));
    rule.positionClass = intOf(object, QStringLiteral("positionClass"), -1);
    rule.usesOppositePolarity = flagOf(object, QStringLiteral("usesOppositePolarity"));
    return rule;
}

Grammar grammarFromJson(const QJsonObject &object)
{
    Grammar g;
    g.typology = enumOf<Typology>(object, QStringLiteral("typology"), typologyFromName);
    g.wordOrder = enumOf<WordOrder>(object, QStringLiteral("wordOrder"), wordOrderFromName);
    g.adjectivePosition
        = enumOf<AdjectivePosition>(object, QStringLiteral("adjectivePosition"), adjectivePositionFromName);
    g.notes = textOf(object, QStringLiteral("notes"));
    g.positionClasses = listOf<PositionClass>(object, QStringLiteral("positionClasses"), [](const QJsonObject &o) {
        return PositionClass { intOf(o, QStringLiteral("position"), 0), textOf(o, QStringLiteral("role")),
            textOf(o, QStringLiteral("fills")), flagOf(o, QStringLiteral("required")) };
    });
    g.paradigms = listOf<Paradigm>(object, QStringLiteral("paradigms"), [](const QJsonObject &o) {
        return Paradigm { textOf(o, QStringLiteral("name")), textOf(o, QStringLiteral("appliesTo")),
            listOf<ParadigmRule>(o, QStringLiteral("rules"), paradigmRuleFromJson) };
    });
    g.pronouns = listOf<Pronoun>(object, QStringLiteral("pronouns"), [](const QJsonObject &o) {
        return Pronoun { textOf(o, QStringLiteral("label")), textOf(o, QStringLiteral("form")),
            textOf(o, QStringLiteral("gloss")) };
    });
    const QJsonObject numbers = objectOf(object, QStringLiteral("numberSystem"));
    g.numberSystem.base = intOf(numbers, QStringLiteral("base"), 10);
    g.numberSystem.formationNote = textOf(numbers, QStringLiteral("formationNote"));
    g.numberSystem.digits = listOf<NumberDigit>(numbers, QStringLiteral("digits"), [](const QJsonObject &o) {
        return NumberDigit { intOf(o, QStringLiteral("value"), 0), textOf(o, QStringLiteral("word")) };
    });
    return g;
}

LexiconSense senseFromJson(const QJsonObject &object)
{
    LexiconSense sense;
    sense.gloss = textOf(object, QStringLiteral("gloss"));
    sense.positionClass = intOf(object, QStringLiteral("positionClass"), -1);
    sense.oppositePolarity = flagOf(object, QStringLiteral("oppositePolarity"));
    sense.pattern = listOf<SensePatternPart>(object, QStringLiteral("pattern"), [](const QJsonObject &o) {
        return SensePatternPart { textOf(o, QStringLiteral("root")), flagOf(o, QStringLiteral("oppositePolarity")) };
    });
    return sense;
}

LexiconEntry entryFromJson(const QJsonObject &object)
{
    LexiconEntry entry;
    entry.word = textOf(object, QStringLiteral("word"));
    entry.gloss = textOf(object, QStringLiteral("gloss"));
    entry.partOfSpeech = textOf(object, QStringLiteral("partOfSpeech"));
    entry.notes = textOf(object, QStringLiteral("notes"));
    entry.id = textOf(object, QStringLiteral("id"));
    entry.ipa = textOf(object, QStringLiteral("ipa"));
    entry.semanticField = textOf(object, QStringLiteral("semanticField"));
    entry.inflectionClass = textOf(object, QStringLiteral("inflectionClass"));
    entry.rootId = textOf(object, QStringLiteral("rootId"));
    entry.etymology = textOf(object, QStringLiteral("etymology"));
    entry.components = textVectorOf(object, QStringLiteral("components"));
    entry.oppositeGloss = textOf(object, QStringLiteral("oppositeGloss"));
    entry.senses = listOf<LexiconSense>(object, QStringLiteral("senses"), senseFromJson);
    return entry;
}

// --- Writing.

void putText(QJsonObject &object, const QString &key, const QString &text)
{
    if (!text.isEmpty())
        object.insert(key, text);
}

template <typename T, typename Write> QJsonArray arrayOf(const std::vector<T> &list, Write write)
{
    QJsonArray array;
    for (const T &item : list)
        array.append(write(item));
    return array;
}

QJsonArray textArray(const QStringList &texts)
{
    return QJsonArray::fromStringList(texts);
}

QJsonArray textArray(const std::vector<QString> &texts)
{
    QJsonArray array;
    for (const QString &text : texts)
        array.append(text);
    return array;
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
        object.insert(QStringLiteral("components"), textArray(entry.components));
    putText(object, QStringLiteral("oppositeGloss"), entry.oppositeGloss);
    if (!entry.senses.empty())
        object.insert(QStringLiteral("senses"), arrayOf(entry.senses, senseToJson));
    return object;
}

} // namespace

std::unique_ptr<core::content::ContentObject> languageFromJson(
    core::foundation::ContentId id, const QJsonObject &object)
{
    auto language = std::make_unique<Language>(id, textOf(object, QStringLiteral("name")));
    language->setConsonants(textOf(object, QStringLiteral("consonants")));
    language->setVowels(textOf(object, QStringLiteral("vowels")));
    language->setPatterns(textOf(object, QStringLiteral("patterns")));
    language->setMinSyllables(intOf(object, QStringLiteral("minSyllables"), 1));
    language->setMaxSyllables(intOf(object, QStringLiteral("maxSyllables"), 3));
    language->setGrammarNotes(textOf(object, QStringLiteral("grammarNotes")));
    language->setSpeakerIds(textVectorOf(object, QStringLiteral("speakerIds")));
    language->setLexicon(listOf<LexiconEntry>(object, QStringLiteral("lexicon"), entryFromJson));

    // A key present with a value of the wrong type still counts as present:
    // an "inventory" that is not an object is an empty stored inventory.
    if (object.contains(QStringLiteral("inventory"))) {
        language->setInventory(
            conlang::mergeInventoryWithLegacyLists(inventoryFromJson(objectOf(object, QStringLiteral("inventory"))),
                language->consonants(), language->vowels()));
    } else {
        language->setInventory(PhonemeInventory::fromLegacyLists(language->consonants(), language->vowels()));
    }
    if (object.contains(QStringLiteral("phonotactics")))
        language->setPhonotactics(phonotacticsFromJson(objectOf(object, QStringLiteral("phonotactics"))));
    else
        language->setPhonotactics(Phonotactics::fromLegacy(language->patterns(), language->inventory().phonemes));

    if (object.contains(QStringLiteral("orthography")))
        language->setOrthography(orthographyFromJson(objectOf(object, QStringLiteral("orthography"))));
    if (object.contains(QStringLiteral("soundChanges")))
        language->setSoundChanges(
            listOf<SoundChangeSet>(object, QStringLiteral("soundChanges"), soundChangeSetFromJson));
    if (object.contains(QStringLiteral("grammar")))
        language->setGrammar(grammarFromJson(objectOf(object, QStringLiteral("grammar"))));
    if (object.contains(QStringLiteral("writingSystem")))
        language->setWritingSystem(script::writingSystemFromJson(objectOf(object, QStringLiteral("writingSystem"))));
    if (object.contains(QStringLiteral("articulations")))
        language->setArticulations(
            script::articulationsFromJson(object.value(QStringLiteral("articulations")).toArray()));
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
        json.insert(QStringLiteral("speakerIds"), textArray(language->speakerIds()));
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
        json.insert(QStringLiteral("writingSystem"), script::writingSystemToJson(language->writingSystem()));
    if (!language->articulations().empty())
        json.insert(QStringLiteral("articulations"), script::articulationsToJson(language->articulations()));
}

} // namespace iw::app::persistence
