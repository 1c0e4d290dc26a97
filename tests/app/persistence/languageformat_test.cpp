#include "app/conlang/phonologysync.h"
#include "app/persistence/folderfixture.h"
#include "app/persistence/languageformat.h"
#include "app/persistence/projectfolder.h"
#include "core/conlang/language.h"
#include "core/conlang/languagecommands.h"
#include "core/project/project.h"
#include "support/json.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace iw::core::conlang;
using iw::app::persistence::languageFromJson;
using iw::app::persistence::languageToJson;
using iw::core::foundation::ContentId;

namespace {

using iw::test::parseJsonObject;

QJsonObject write(const Language &language)
{
    QJsonObject json;
    languageToJson(language, json);
    return json;
}

// Write, go through the file's text form and read back, as a save and a
// reload do.
std::unique_ptr<Language> reload(const Language &language)
{
    const QByteArray text = QJsonDocument(write(language)).toJson();
    auto object = languageFromJson(language.id(), QJsonDocument::fromJson(text).object());
    return std::unique_ptr<Language>(static_cast<Language *>(object.release()));
}

std::unique_ptr<Language> readLanguage(const QJsonObject &json)
{
    auto object = languageFromJson(ContentId::create(), json);
    EXPECT_EQ(object->kind(), iw::core::content::ObjectKind::language);
    return std::unique_ptr<Language>(static_cast<Language *>(object.release()));
}

Phoneme ph(
    const char *ipa, PhonemeClass phonemeClass, const char *grapheme = "", const char *features = "", int weight = 1)
{
    return { QString::fromUtf8(ipa), QString::fromUtf8(grapheme), phonemeClass, QString::fromUtf8(features), weight };
}

// A language with every member away from its default and its two phonology
// forms in step, as the editor leaves it.
LanguageData richLanguage()
{
    LanguageData d;
    d.name = QStringLiteral("Hálish");
    d.speakerIds = { QStringLiteral("e1"), QString() };
    d.inventory.phonemes
        = { ph("a", PhonemeClass::vowel, "", "open", 4), ph("p", PhonemeClass::consonant), ph("w", PhonemeClass::glide),
              ph("r", PhonemeClass::liquid, "", "trill"), ph("n", PhonemeClass::nasal, "", "", 2),
              ph("ʔ", PhonemeClass::other, "'"), ph("ʃ", PhonemeClass::consonant, "sh"),
              ph("ʃʲ", PhonemeClass::consonant, "sh", "soft"), ph("", PhonemeClass::other, "", "unwritten") };
    d.inventory.stressRule = QStringLiteral("first syllable");
    d.inventory.tones = QStringLiteral("high, low");
    const iw::app::conlang::LegacyPhonemeLists lists = iw::app::conlang::legacyListsFromInventory(d.inventory);
    d.consonants = lists.consonants;
    d.vowels = lists.vowels;
    d.patterns = QStringLiteral("CV CVC");
    d.minSyllables = 2;
    d.maxSyllables = 0;
    d.grammarNotes = QStringLiteral("Old notes.");

    LexiconEntry full;
    full.word = QStringLiteral("pa");
    full.gloss = QStringLiteral("hand");
    full.partOfSpeech = QStringLiteral("noun");
    full.notes = QStringLiteral("common");
    full.id = QStringLiteral("w1");
    full.ipa = QStringLiteral("pa");
    full.semanticField = QStringLiteral("body");
    full.inflectionClass = QStringLiteral("I");
    full.rootId = QStringLiteral("r0");
    full.etymology = QStringLiteral("from *pa");
    full.components = { QStringLiteral("p"), QStringLiteral("a") };
    full.oppositeGloss = QStringLiteral("foot");
    full.senses = { { QStringLiteral("palm"), 2, true, { { QString(), true }, { QStringLiteral("pa"), false } } },
        { QStringLiteral("grip"), -1, false, {} } };
    LexiconEntry bare;
    bare.word = QStringLiteral("na");
    d.lexicon = { full, bare, LexiconEntry() };

    d.phonotactics = Phonotactics::fromLegacy(d.patterns, d.inventory.phonemes);
    d.phonotactics.categories.push_back({ QStringLiteral("N"), { QStringLiteral("n"), QString() } });
    d.phonotactics.templates[1].weight = 3;
    d.phonotactics.rewriteRules = { { QStringLiteral("aa"), QStringLiteral("a") } };
    d.phonotactics.forbiddenSequences = { QStringLiteral("pp"), QStringLiteral("rr") };
    d.phonotactics.harmonyGroups = { { QStringLiteral("a") }, {} };
    d.phonotactics.dropoff = Dropoff::fast;
    d.phonotactics.monosyllableWeight = -2;

    d.orthography.schemes = { { QStringLiteral("Latin"), { { QStringLiteral("ʃ"), QStringLiteral("sh") } } },
        { QStringLiteral("Empty"), {} } };
    d.orthography.defaultScheme = QStringLiteral("Latin");
    d.orthography.polarityMarker = QStringLiteral("~");

    d.soundChanges = { { QStringLiteral("Middle"),
                           { { QStringLiteral("p"), QStringLiteral("f"), QStringLiteral("V_V") },
                               { QString(), QString(), QString() } } },
        { QStringLiteral("Late"), {} } };

    d.grammar.typology = Typology::polysynthetic;
    d.grammar.wordOrder = WordOrder::OSV;
    d.grammar.adjectivePosition = AdjectivePosition::after;
    d.grammar.notes = QStringLiteral("Verb-final.");
    d.grammar.positionClasses = { { 0, QStringLiteral("root"), QString(), true },
        { -3, QStringLiteral("aspect"), QStringLiteral("verb"), false } };
    ParadigmRule root;
    root.feature = QStringLiteral("negative");
    root.type = AffixType::root;
    root.rootWord = QStringLiteral("na");
    root.positionClass = 0;
    root.usesOppositePolarity = true;
    ParadigmRule circumfix;
    circumfix.feature = QStringLiteral("plural");
    circumfix.type = AffixType::circumfix;
    circumfix.affix = QStringLiteral("ka|ti");
    d.grammar.paradigms = { { QStringLiteral("Nouns"), QStringLiteral("noun"), { root, circumfix, ParadigmRule() } },
        { QStringLiteral("Empty"), QString(), {} } };
    d.grammar.pronouns = { { QStringLiteral("1sg"), QStringLiteral("mi"), QStringLiteral("I") } };
    d.grammar.numberSystem
        = { 12, QStringLiteral("Base twelve."), { { 1, QStringLiteral("an") }, { 12, QStringLiteral("doz") } } };

    d.writingSystem.name = QStringLiteral("Script");
    d.writingSystem.direction = WritingDirection::rtl;
    Glyph glyph;
    glyph.name = QStringLiteral("pa");
    glyph.strokes = { Stroke {
        { { 0.1, 0.1, 0.5, true }, { 0.9, 0.9, 1.0, false } }, false, StrokeSmoothing::quad, 1.0, false, false } };
    d.writingSystem.glyphs = { glyph };
    d.writingSystem.pen.nibAngle = 45.0;

    Articulation articulation;
    articulation.glyphName = QStringLiteral("pa");
    articulation.channels = { { QStringLiteral("a"), QString(), { { 0.0, 0.0, 1.0, false } }, false, {} } };
    d.articulations = { articulation };
    return d;
}

} // namespace

TEST(LanguageFormat, RichLanguageSurvivesASaveAndAReload)
{
    Language language(ContentId::create(), QString());
    language.setData(richLanguage());

    const std::unique_ptr<Language> first = reload(language);
    EXPECT_EQ(first->data(), language.data());
    EXPECT_EQ(first->id(), language.id());

    // The file is stable: writing what was read gives the same object again.
    EXPECT_EQ(write(*first), write(language));
    EXPECT_EQ(reload(*first)->data(), language.data());
}

TEST(LanguageFormat, NewLanguageSurvivesAReloadExactly)
{
    // Empty phonotactics must not come back as the "CV" built for files that
    // predate structured phonotactics.
    Language language(ContentId::create(), QStringLiteral("New"));
    language.setPatterns(QStringLiteral("CVC"));
    EXPECT_EQ(reload(language)->data(), language.data());
}

TEST(LanguageFormat, LoadSaveLoadKeepsTheInventory)
{
    Language language(ContentId::create(), QStringLiteral("L"));
    language.setData(richLanguage());
    const PhonemeInventory stored = language.inventory();

    const std::unique_ptr<Language> once = reload(language);
    const std::unique_ptr<Language> twice = reload(*once);
    EXPECT_EQ(once->inventory(), stored);
    EXPECT_EQ(twice->inventory(), stored);
    EXPECT_EQ(twice->inventory().phonemes.at(2).phonemeClass, PhonemeClass::glide);
    EXPECT_EQ(twice->inventory().phonemes.at(3).phonemeClass, PhonemeClass::liquid);
    EXPECT_EQ(twice->inventory().phonemes.at(4).phonemeClass, PhonemeClass::nasal);
    EXPECT_EQ(twice->inventory().phonemes.at(5).phonemeClass, PhonemeClass::other);
}

TEST(LanguageFormat, EnvelopeOnlyObjectReadsAsDefaults)
{
    const std::unique_ptr<Language> language = readLanguage(QJsonObject());
    EXPECT_TRUE(language->name().isEmpty());
    EXPECT_EQ(language->minSyllables(), 1);
    EXPECT_EQ(language->maxSyllables(), 3);
    EXPECT_TRUE(language->inventory().phonemes.empty());
    EXPECT_TRUE(language->phonotactics().categories.empty());
    ASSERT_EQ(language->phonotactics().templates.size(), 1u);
    EXPECT_EQ(language->phonotactics().templates[0], (SyllableTemplate { QStringLiteral("CV"), 1 }));
    EXPECT_TRUE(language->writingSystem().isDefault());

    EXPECT_EQ(write(*language), parseJsonObject(R"({
        "name": "", "consonants": "", "vowels": "", "patterns": "", "grammarNotes": "",
        "minSyllables": 1, "maxSyllables": 3, "lexicon": [],
        "phonotactics": {"categories": [], "templates": [{"shape": "CV", "weight": 1}], "dropoff": "equiprobable"}
    })"));
}

TEST(LanguageFormat, WriterLeavesOutDefaults)
{
    struct Row
    {
        const char *name;
        std::function<void(LanguageData &)> change;
        const char *key;
        const char *expected; // the key's written value, or empty when the key is left out
    };
    const Row rows[] = {
        { "phoneme of weight 1", [](LanguageData &d) { d.inventory.phonemes = { ph("p", PhonemeClass::consonant) }; },
            "inventory", R"({"phonemes": [{"ipa": "p", "class": "consonant"}]})" },
        { "phoneme of weight 3",
            [](LanguageData &d) { d.inventory.phonemes = { ph("p", PhonemeClass::nasal, "b", "f", 3) }; }, "inventory",
            R"({"phonemes": [{"ipa": "p", "grapheme": "b", "class": "nasal", "features": "f", "weight": 3}]})" },
        { "grammar with one pronoun",
            [](LanguageData &d) {
                d.grammar.pronouns = { { QStringLiteral("1sg"), QString(), QString() } };
            },
            "grammar",
            R"({"paradigms": [], "pronouns": [{"label": "1sg", "form": "", "gloss": ""}],
             "numberSystem": {"base": 10, "digits": []}})" },
        { "rule with defaults",
            [](LanguageData &d) {
                d.grammar.paradigms = { { QString(), QString(), { ParadigmRule() } } };
            },
            "grammar",
            R"({"paradigms": [{"name": "", "appliesTo": "", "rules": [{"feature": "", "type": "suffix", "affix": ""}]}],
             "pronouns": [], "numberSystem": {"base": 10, "digits": []}})" },
        { "entry with word and gloss",
            [](LanguageData &d) {
                LexiconEntry e;
                e.word = QStringLiteral("ka");
                e.gloss = QStringLiteral("water");
                e.senses = { { QStringLiteral("rain"), -1, false, {} } };
                d.lexicon = { e };
            },
            "lexicon",
            R"([{"word": "ka", "gloss": "water",
              "senses": [{"gloss": "rain", "positionClass": -1, "oppositePolarity": false}]}])" },
        { "orthography marker only", [](LanguageData &d) { d.orthography.polarityMarker = QStringLiteral("~"); },
            "orthography", R"({"schemes": [], "polarityMarker": "~"})" },
        { "empty phonotactics are kept empty", [](LanguageData &) {}, "phonotactics",
            R"({"categories": [], "templates": [], "dropoff": "equiprobable"})" },
        { "empty lists", [](LanguageData &) {}, "speakerIds", "" },
        { "no sound changes", [](LanguageData &) {}, "soundChanges", "" },
        { "no articulations", [](LanguageData &) {}, "articulations", "" },
        { "empty orthography", [](LanguageData &) {}, "orthography", "" },
        { "empty grammar", [](LanguageData &) {}, "grammar", "" },
        { "default writing system", [](LanguageData &) {}, "writingSystem", "" },
        { "empty inventory", [](LanguageData &) {}, "inventory", "" },
    };
    for (const Row &row : rows) {
        Language language(ContentId::create(), QStringLiteral("L"));
        LanguageData d = language.data();
        row.change(d);
        language.setData(d);
        const QJsonObject json = write(language);
        const QString key = QString::fromUtf8(row.key);
        if (*row.expected == 0) {
            EXPECT_FALSE(json.contains(key)) << row.name;
            continue;
        }
        const QJsonDocument expected = QJsonDocument::fromJson(QByteArray(row.expected));
        EXPECT_EQ(json.value(key), expected.isArray() ? QJsonValue(expected.array()) : QJsonValue(expected.object()))
            << row.name;
    }
}

TEST(LanguageFormat, ReaderToleratesHostileInput)
{
    struct Row
    {
        const char *name;
        const char *json;
        std::function<void(const Language &)> check;
    };
    const Row rows[] = {
        { "syllables not whole", R"({"minSyllables": 2.5, "maxSyllables": "4"})",
            [](const Language &l) {
                EXPECT_EQ(l.minSyllables(), 1);
                EXPECT_EQ(l.maxSyllables(), 3);
            } },
        { "texts of other types", R"({"name": 3, "consonants": ["p"], "grammarNotes": null})",
            [](const Language &l) {
                EXPECT_TRUE(l.name().isEmpty());
                EXPECT_TRUE(l.consonants().isEmpty());
            } },
        { "unrecognised typology leaves an empty grammar", R"({"grammar": {"typology": "Fusional"}})",
            [](const Language &l) {
                EXPECT_TRUE(l.grammar().isEmpty());
                EXPECT_FALSE(write(l).contains(QStringLiteral("grammar")));
            } },
        { "rule without type reads as suffix", R"({"grammar": {"paradigms": [{"rules": [{}, 4]}]}})",
            [](const Language &l) {
                const auto &rules = l.grammar().paradigms.at(0).rules;
                ASSERT_EQ(rules.size(), 2u);
                EXPECT_EQ(rules[0].type, AffixType::suffix);
                EXPECT_EQ(rules[1].positionClass, -1);
            } },
        { "negative rule position reads back as -1",
            R"({"grammar": {"paradigms": [{"rules": [{"positionClass": -4}]}]}})",
            [](const Language &l) {
                EXPECT_EQ(l.grammar().paradigms.at(0).rules.at(0).positionClass, -4);
                EXPECT_EQ(reload(l)->grammar().paradigms.at(0).rules.at(0).positionClass, -1);
            } },
        { "unknown names take fallbacks",
            R"({"inventory": {"phonemes": [{"ipa": "x", "class": "Vowel"}]}, "consonants": "x",
             "phonotactics": {"dropoff": "steep", "templates": [{"shape": "CV", "weight": "2"}]}})",
            [](const Language &l) {
                EXPECT_EQ(l.inventory().phonemes.at(0).phonemeClass, PhonemeClass::consonant);
                EXPECT_EQ(l.phonotactics().dropoff, Dropoff::equiprobable);
                EXPECT_EQ(l.phonotactics().templates.at(0).weight, 1);
            } },
        { "inventory not an object is filled from the texts",
            R"({"consonants": "p t", "vowels": "a", "inventory": "lots"})",
            [](const Language &l) {
                EXPECT_EQ(l.inventory(), PhonemeInventory::fromLegacyLists(QStringLiteral("p t"), QStringLiteral("a")));
            } },
        { "phonotactics not an object are empty", R"({"patterns": "CVC", "phonotactics": []})",
            [](const Language &l) { EXPECT_TRUE(l.phonotactics().isEmpty()); } },
        { "without inventory and phonotactics both are built from the texts",
            R"({"consonants": "m", "vowels": "i", "patterns": "CVC"})",
            [](const Language &l) {
                EXPECT_EQ(l.inventory().phonemes.size(), 2u);
                EXPECT_EQ(l.phonotactics().templates.at(0).shape, u"CVC");
                EXPECT_EQ(l.phonotactics().categoryMembers(QStringLiteral("C")), QStringList { QStringLiteral("m") });
            } },
        { "list elements of the wrong type",
            R"({"speakerIds": [1, "s"], "lexicon": ["w", {"components": [null], "senses": [7]}],
             "phonotactics": {"harmonyGroups": ["a", ["e", 2]], "categories": [{"members": "p"}]}})",
            [](const Language &l) {
                EXPECT_EQ(l.speakerIds(), (std::vector<QString> { QString(), QStringLiteral("s") }));
                ASSERT_EQ(l.lexicon().size(), 2u);
                EXPECT_EQ(l.lexicon()[0], LexiconEntry());
                EXPECT_EQ(l.lexicon()[1].components, std::vector<QString> { QString() });
                EXPECT_EQ(l.lexicon()[1].senses.at(0), LexiconSense());
                EXPECT_EQ(l.phonotactics().harmonyGroups,
                    (std::vector<QStringList> { {}, { QStringLiteral("e"), QString() } }));
                EXPECT_TRUE(l.phonotactics().categories.at(0).members.isEmpty());
            } },
        { "flags only from JSON true", R"({"grammar": {"positionClasses": [{"required": 1}, {"required": true}]}})",
            [](const Language &l) {
                EXPECT_FALSE(l.grammar().positionClasses.at(0).required);
                EXPECT_TRUE(l.grammar().positionClasses.at(1).required);
            } },
        { "writing system and articulations of the wrong type",
            R"({"writingSystem": "runes", "articulations": {"glyphName": "a"}})",
            [](const Language &l) {
                EXPECT_TRUE(l.writingSystem().isDefault());
                EXPECT_TRUE(l.articulations().empty());
            } },
        { "number system partly given", R"({"grammar": {"numberSystem": {"base": 8, "digits": [{"word": "one"}]}}})",
            [](const Language &l) {
                EXPECT_EQ(l.grammar().numberSystem.base, 8);
                EXPECT_EQ(l.grammar().numberSystem.digits.at(0), (NumberDigit { 0, QStringLiteral("one") }));
            } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.check(*readLanguage(parseJsonObject(row.json)));
    }
}

TEST(LanguageFormat, UndoingAPenChangeTakesTheWritingSystemOutOfTheFile)
{
    Language language(ContentId::create(), QStringLiteral("L"));
    WritingSystem changed;
    changed.pen.taper = 0.2;
    SetLanguageWritingSystemCommand command(&language, changed);
    command.redo();
    EXPECT_EQ(write(language).value(QStringLiteral("writingSystem")).toObject().value(QStringLiteral("pen")),
        QJsonValue(parseJsonObject(R"({"taper": 0.2})")));
    EXPECT_EQ(reload(language)->writingSystem(), changed);
    command.undo();
    EXPECT_FALSE(write(language).contains(QStringLiteral("writingSystem")));
}

TEST(LanguageFormat, LanguagesSurviveSaveProjectAndLoadProject)
{
    iw::core::project::Project project;
    auto rich = std::make_unique<Language>(ContentId::create(), QString());
    rich->setData(richLanguage());
    rich->setTags({ QStringLiteral("conlang") });
    const ContentId richId = rich->id();
    const LanguageData richData = rich->data();
    project.addObject(std::move(rich));
    const ContentId plainId = ContentId::create();
    project.addObject(std::make_unique<Language>(plainId, QStringLiteral("Plain")));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(iw::app::persistence::saveProject(project, dir.path()).ok());

    // The file of a new language holds only what the reader cannot restore.
    const QJsonObject plainFile = QJsonDocument::fromJson(
        iw::test::readBytes(dir.filePath(QStringLiteral("objects/%1.json").arg(plainId.toString()))))
                                      .object();
    EXPECT_EQ(plainFile.value(QStringLiteral("type")), QJsonValue(QStringLiteral("language")));
    EXPECT_EQ(plainFile.value(QStringLiteral("name")), QJsonValue(QStringLiteral("Plain")));
    for (const char *key :
        { "inventory", "orthography", "grammar", "writingSystem", "articulations", "speakerIds", "soundChanges" })
        EXPECT_FALSE(plainFile.contains(QString::fromUtf8(key))) << key;

    auto loaded = iw::app::persistence::loadProject(dir.path());
    ASSERT_TRUE(loaded.ok()) << loaded.message().toStdString();
    const auto *richBack = dynamic_cast<const Language *>((*loaded)->object(richId));
    ASSERT_NE(richBack, nullptr);
    EXPECT_EQ(richBack->data(), richData);
    EXPECT_EQ(richBack->tags(), std::set<QString> { QStringLiteral("conlang") });
    const auto *plainBack = dynamic_cast<const Language *>((*loaded)->object(plainId));
    ASSERT_NE(plainBack, nullptr);
    EXPECT_EQ(plainBack->name(), u"Plain");
    EXPECT_TRUE(plainBack->writingSystem().isDefault());

    // Loading changed nothing: saving what was loaded rewrites no file.
    const auto before = iw::test::stampsBelow(dir.path());
    ASSERT_TRUE(iw::app::persistence::saveProject(**loaded, dir.path()).ok());
    EXPECT_EQ(iw::test::stampsBelow(dir.path()), before);
}
