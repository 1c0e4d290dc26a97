#include "app/ai/aisettings.h"
#include "app/ai/apikeystorage.h"
#include "app/ai/personas.h"

#include "support/memorysecretstore.h"
#include "support/memorysettings.h"

#include <gtest/gtest.h>

using namespace iw::app::ai;
using iw::test::MemorySecretStore;
using iw::test::MemorySettings;

namespace {

// The values set here differ from the defaults, so one that is lost in saving or loading shows up
// in the comparison.
AiSettings everyFieldSet()
{
    AiSettings ai;
    ai.endpoint = QStringLiteral("http://localhost:1234/v1/chat/completions");
    ai.apiKey = QStringLiteral("sk-round-trip");
    ai.model = QStringLiteral("story-model");
    // Has more digits than the stored text keeps, which makes the rounding visible.
    ai.temperature = 0.123456789;
    ai.redactOnCloud = true;
    ai.embeddingsEndpoint = QStringLiteral("http://localhost:1234/v1/embeddings");
    ai.embeddingsModel = QStringLiteral("embed-model");
    ai.imageEndpoint = QStringLiteral("http://localhost:1234/v1/images/generations");
    ai.imageModel = QStringLiteral("image-model");
    ai.speechEndpoint = QStringLiteral("http://localhost:1234/v1/audio/speech");
    ai.speechModel = QStringLiteral("speech-model");
    ai.speechVoice = QStringLiteral("alloy");
    ai.tokenBudget = -5;
    return ai;
}

// Looks for the text inside the stored values, whatever their names, so a key that leaked into
// another entry is found too.
bool settingsHoldText(const MemorySettings &settings, const QString &text)
{
    for (const auto &[key, value] : settings.values) {
        if (value.contains(text))
            return true;
    }
    return false;
}

TEST(AiSettingsStore, RoundTripOfEveryField)
{
    MemorySettings settings;
    MemorySecretStore secrets;
    ApiKeyStorage keys(secrets);
    const AiSettings saved = everyFieldSet();
    saveAiSettings(settings, keys, saved);

    // Thirteen fields are set above and the API key is kept out of the settings, which leaves
    // twelve entries.
    EXPECT_EQ(settings.values.size(), 12u);
    // The temperature is written with six significant digits: 0.123456789 becomes 0.123457.
    EXPECT_EQ(settings.values[QStringLiteral("ai/temperature")], QStringLiteral("0.123457"));
    EXPECT_EQ(settings.values[QStringLiteral("ai/redactOnCloud")], QStringLiteral("true"));
    EXPECT_EQ(settings.values[QStringLiteral("ai/tokenBudget")], QStringLiteral("-5"));
    EXPECT_FALSE(settings.contains(u"ai/apiKey"));
    EXPECT_FALSE(settingsHoldText(settings, saved.apiKey));
    EXPECT_EQ(secrets.secrets[ApiKeyStorage::secretName()], saved.apiKey);

    // A later run: a new key storage over the same secret store.
    ApiKeyStorage nextRun(secrets);
    // Loading can return no more than the stored text holds, so the expected temperature is the
    // rounded one.
    AiSettings expected = saved;
    expected.temperature = 0.123457;
    EXPECT_EQ(loadAiSettings(settings, nextRun), expected);
    EXPECT_EQ(nextRun.place(), ApiKeyStorage::Place::secretStore);

    // Empty texts are written and read back as empty.
    AiSettings empty;
    // 1.5 survives the six digits unchanged, so this record can be compared as it is.
    empty.temperature = 1.5;
    saveAiSettings(settings, nextRun, empty);
    EXPECT_EQ(settings.values[QStringLiteral("ai/endpoint")], QString());
    EXPECT_EQ(loadAiSettings(settings, nextRun), empty);
    // Saving an empty key removes the secret instead of storing an empty one. count() looks
    // without adding an entry, as operator[] would.
    EXPECT_EQ(secrets.secrets.count(ApiKeyStorage::secretName()), 0u);
}

// Stores one text at a time and compares the whole record, so an unusable text must give the
// default and leave the other fields alone.
TEST(AiSettingsStore, StoredTexts)
{
    struct Case
    {
        const char *name;
        const char *key;
        const char *text;
        AiSettings expected;
    };
    // Builds an expected record from the defaults with one change applied.
    const auto with = [](auto change) {
        AiSettings ai;
        change(ai);
        return ai;
    };
    // Texts are read strictly. "nan" is refused because the temperature must be finite, so 0.7
    // stays; "500k" gives the default budget 0, not 500; redaction is on for exactly "true", so
    // "True" and "1" leave it off.
    const Case cases[] = {
        { "a temperature that is a word", "ai/temperature", "warm", AiSettings() },
        { "a temperature of 0.25", "ai/temperature", "0.25", with([](AiSettings &ai) { ai.temperature = 0.25; }) },
        { "a temperature that is no finite number", "ai/temperature", "nan", AiSettings() },
        { "redaction with a capital T", "ai/redactOnCloud", "True", AiSettings() },
        { "redaction as 1", "ai/redactOnCloud", "1", AiSettings() },
        { "redaction exactly true", "ai/redactOnCloud", "true", with([](AiSettings &ai) { ai.redactOnCloud = true; }) },
        { "a budget with a letter after the digits", "ai/tokenBudget", "500k", AiSettings() },
        { "a budget of minus five", "ai/tokenBudget", "-5", with([](AiSettings &ai) { ai.tokenBudget = -5; }) },
        { "a present empty model", "ai/model", "", AiSettings() },
        { "a voice", "ai/speechVoice", "nova", with([](AiSettings &ai) { ai.speechVoice = QStringLiteral("nova"); }) },
    };
    for (const Case &c : cases) {
        MemorySettings settings;
        settings.values[QString::fromUtf8(c.key)] = QString::fromUtf8(c.text);
        MemorySecretStore secrets;
        ApiKeyStorage keys(secrets);
        EXPECT_EQ(loadAiSettings(settings, keys), c.expected) << c.name;
    }
}

TEST(ApiKeyStorage, APlainTextKeyMovesIntoTheSecretStoreOnce)
{
    MemorySettings settings;
    // Stands for settings that still hold the key as plain text.
    settings.values[QStringLiteral("ai/apiKey")] = QStringLiteral("sk-legacy");
    settings.values[QStringLiteral("ai/model")] = QStringLiteral("m");
    MemorySecretStore secrets;
    ApiKeyStorage keys(secrets);

    // Loading does the move itself: it returns the key, stores it as a secret and removes the
    // settings entry, so the checks below depend on this call.
    EXPECT_EQ(loadAiSettings(settings, keys).apiKey, QStringLiteral("sk-legacy"));
    EXPECT_FALSE(settings.contains(u"ai/apiKey"));
    EXPECT_EQ(secrets.secrets[ApiKeyStorage::secretName()], QStringLiteral("sk-legacy"));
    EXPECT_EQ(keys.place(), ApiKeyStorage::Place::secretStore);
    EXPECT_EQ(keys.statusText(), QStringLiteral("The API key is kept in the system's secret store."));

    // The key is read once per run and kept.
    const int calls = secrets.calls;
    EXPECT_EQ(loadAiSettings(settings, keys).apiKey, QStringLiteral("sk-legacy"));
    // Setting the key already held is no change, so it must not reach the store either.
    keys.setKey(QStringLiteral("sk-legacy"));
    EXPECT_EQ(secrets.calls, calls);
}

TEST(ApiKeyStorage, WithoutASecretServiceTheKeyLastsForTheSession)
{
    MemorySettings settings;
    settings.values[QStringLiteral("ai/apiKey")] = QStringLiteral("sk-legacy");
    MemorySecretStore secrets;
    // Set before the first load, so the store refuses from the start.
    secrets.available = false;
    ApiKeyStorage keys(secrets);

    // The plain-text copy goes even so: the key is kept in memory instead.
    EXPECT_EQ(loadAiSettings(settings, keys).apiKey, QStringLiteral("sk-legacy"));
    EXPECT_FALSE(settings.contains(u"ai/apiKey"));
    EXPECT_EQ(keys.place(), ApiKeyStorage::Place::session);
    const QString status = keys.statusText();
    // The status passes on the store's own reason in place of %1, but must not reveal the key.
    EXPECT_EQ(status,
        QStringLiteral("No secret store is available, so the API key is kept for this session only and must be "
                       "entered again after a restart. (%1)")
            .arg(MemorySecretStore::unavailableMessage()));
    EXPECT_FALSE(status.contains(QStringLiteral("sk-legacy")));

    // A key typed by the writer takes the normal save path. It replaces the one in memory and
    // reaches neither the settings nor the secret store.
    AiSettings changed = loadAiSettings(settings, keys);
    changed.apiKey = QStringLiteral("sk-typed");
    saveAiSettings(settings, keys, changed);
    EXPECT_EQ(loadAiSettings(settings, keys).apiKey, QStringLiteral("sk-typed"));
    EXPECT_FALSE(settingsHoldText(settings, QStringLiteral("sk-typed")));
    EXPECT_TRUE(secrets.secrets.empty());

    // The next run knows nothing of it.
    ApiKeyStorage nextRun(secrets);
    EXPECT_EQ(loadAiSettings(settings, nextRun).apiKey, QString());
    EXPECT_EQ(nextRun.place(), ApiKeyStorage::Place::nowhere);
    // There is no key now, yet the status names the unavailable store rather than saying that no
    // key is set, as it does in the NoKey test.
    EXPECT_TRUE(nextRun.statusText().startsWith(QStringLiteral("No secret store is available")));

    // Once the store answers again, setting the key stores it.
    secrets.available = true;
    // The earlier refusal is not final: the same object tries the store again when a key is set.
    nextRun.setKey(QStringLiteral("sk-typed"));
    EXPECT_EQ(nextRun.place(), ApiKeyStorage::Place::secretStore);
    EXPECT_EQ(secrets.secrets[ApiKeyStorage::secretName()], QStringLiteral("sk-typed"));
}

// The store works here but is empty, so having no key is an ordinary state with its own message.
TEST(ApiKeyStorage, NoKey)
{
    MemorySecretStore secrets;
    ApiKeyStorage keys(secrets);
    EXPECT_EQ(keys.key(), QString());
    EXPECT_EQ(keys.place(), ApiKeyStorage::Place::nowhere);
    EXPECT_EQ(keys.statusText(), QStringLiteral("No API key is set; requests are sent without one."));
}

TEST(Personas, BuiltInPersonasStandInForAnEmptyOrBrokenList)
{
    const std::vector<Persona> builtIn = defaultPersonas();
    // The indexes up to 3 below need all four entries.
    ASSERT_EQ(builtIn.size(), 4u);
    EXPECT_EQ(builtIn[0],
        (Persona { QStringLiteral("Writing Assistant"),
            QStringLiteral("You are a helpful, concise writing assistant for a fiction and worldbuilding project. Be "
                           "practical and preserve the author's voice.") }));
    EXPECT_EQ(builtIn[1].name, QStringLiteral("Line Editor"));
    EXPECT_EQ(builtIn[2].name, QStringLiteral("Brainstorm Partner"));
    EXPECT_EQ(builtIn[3],
        (Persona { QStringLiteral("Continuity Checker"),
            QStringLiteral("You are a meticulous continuity editor. Point out inconsistencies, contradictions, "
                           "timeline problems, and plot holes, citing specifics.") }));

    struct Case
    {
        const char *name;
        // No value leaves the entry out of the settings, which is a different case from a stored
        // empty text.
        std::optional<QString> stored;
        std::vector<Persona> expected;
    };
    // The built-in list replaces anything that is not an array with at least one element. Once
    // there is an element, the list is taken as it stands: "[7]" gives one empty persona, and a
    // prompt of 5 reads as empty text.
    const Case cases[] = {
        { "absent", std::nullopt, builtIn },
        { "empty text", QString(), builtIn },
        { "an empty array", QStringLiteral("[]"), builtIn },
        { "an object", QStringLiteral(R"({"name":"Solo","systemPrompt":"x"})"), builtIn },
        { "unparsable", QStringLiteral("[{\"name\":"), builtIn },
        { "one number", QStringLiteral("[7]"), { Persona() } },
        { "kept unfiltered, non-strings empty",
            QStringLiteral(R"([{"name":"Critic","systemPrompt":"Be harsh."},{"name":"","systemPrompt":5}])"),
            { { QStringLiteral("Critic"), QStringLiteral("Be harsh.") }, Persona() } },
    };
    for (const Case &c : cases) {
        MemorySettings settings;
        if (c.stored)
            settings.values[QStringLiteral("ai/personas")] = *c.stored;
        EXPECT_EQ(loadPersonas(settings), c.expected) << c.name;
    }
}

TEST(Personas, SaveAndLoad)
{
    MemorySettings settings;
    // The quotes check the escaping, and the empty prompt checks that a persona without one is
    // still written.
    const std::vector<Persona> mine { { QStringLiteral("Critic"), QStringLiteral("Be \"harsh\".") },
        { QStringLiteral("Poet"), QString() } };
    savePersonas(settings, mine);
    EXPECT_EQ(settings.values[QStringLiteral("ai/personas")],
        QStringLiteral(R"([{"name":"Critic","systemPrompt":"Be \"harsh\"."},{"name":"Poet","systemPrompt":""}])"));
    EXPECT_EQ(loadPersonas(settings), mine);

    // Saving an empty list removes the entry, so the built-in personas come back at the next load.
    // A writer's list therefore cannot stay empty.
    savePersonas(settings, {});
    EXPECT_FALSE(settings.contains(u"ai/personas"));
    EXPECT_EQ(loadPersonas(settings), defaultPersonas());
}

} // namespace
