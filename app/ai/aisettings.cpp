/*
 * Moves AiSettings to and from the settings store by walking one table of keys. Everything but the
 * API key is handled alike by load and save; the key goes through a function passed in by the
 * caller, which is how the same code serves ApiKeyStorage, ApiKeyService and a save that leaves
 * the key alone. Values are stored as text, and one that is missing or fails to parse as a number
 * leaves the default of AiSettings in place.
 */
#include "app/ai/aisettings.h"

#include "app/ai/apikeyservice.h"
#include "app/ai/apikeystorage.h"
#include "app/settings/settings.h"

#include <cmath>
#include <functional>

namespace iw::app::ai {

namespace {

enum class Stored { text, key, decimal, flag, integer };

// Only a text row names its field. The decimal, flag and integer forms are each tied to one field
// inside load and save, so a second setting of such a form needs more than a new row. A text row
// without a field would dereference a null member pointer.
struct SettingRow
{
    QStringView key;
    Stored form;
    // The field of a text row.
    QString AiSettings::*text = nullptr;
};

// In the order the keys are read and written.
const SettingRow kRows[] = {
    { u"ai/endpoint", Stored::text, &AiSettings::endpoint },
    { u"ai/apiKey", Stored::key },
    { u"ai/model", Stored::text, &AiSettings::model },
    { u"ai/temperature", Stored::decimal },
    { u"ai/redactOnCloud", Stored::flag },
    { u"ai/embeddingsEndpoint", Stored::text, &AiSettings::embeddingsEndpoint },
    { u"ai/embeddingsModel", Stored::text, &AiSettings::embeddingsModel },
    { u"ai/imageEndpoint", Stored::text, &AiSettings::imageEndpoint },
    { u"ai/imageModel", Stored::text, &AiSettings::imageModel },
    { u"ai/speechEndpoint", Stored::text, &AiSettings::speechEndpoint },
    { u"ai/speechModel", Stored::text, &AiSettings::speechModel },
    { u"ai/speechVoice", Stored::text, &AiSettings::speechVoice },
    { u"ai/tokenBudget", Stored::integer },
};

// The table read, with the key row left to readKey.
AiSettings load(settings::Settings &settings, const std::function<void(AiSettings &)> &readKey)
{
    AiSettings ai;
    for (const SettingRow &row : kRows) {
        if (row.form == Stored::key) {
            // Handled before the value lookup, so the key function is called even when the
            // settings hold no ai/apiKey entry.
            readKey(ai);
            continue;
        }
        const std::optional<QString> stored = settings.value(row.key);
        // A missing entry keeps the default, such as 0.7 for the temperature; an entry that holds
        // an empty text overwrites the field.
        if (!stored)
            continue;
        switch (row.form) {
        case Stored::text:
            ai.*row.text = *stored;
            break;
        case Stored::decimal: {
            bool ok = false;
            const double number = stored->toDouble(&ok);
            // "nan" and "inf" read as doubles but are no temperature a
            // service accepts, nor one JSON can carry.
            if (ok && std::isfinite(number))
                ai.temperature = number;
            break;
        }
        case Stored::flag:
            // Only the exact text "true", as save writes it, switches this on; "TRUE" or "1" reads
            // as off.
            ai.redactOnCloud = *stored == QLatin1String("true");
            break;
        case Stored::integer: {
            bool ok = false;
            // Text such as "12.5", or a number too large for an int, fails here and leaves the
            // budget at 0, which means none.
            const int number = stored->toInt(&ok, 10);
            if (ok)
                ai.tokenBudget = number;
            break;
        }
        // Never reached, as key rows have left the loop body above; it keeps the switch complete
        // over Stored.
        case Stored::key:
            break;
        }
    }
    return ai;
}

// The table written, the key handed to setKey when there is one.
void save(settings::Settings &settings, const std::function<void(const QString &)> &setKey, const AiSettings &ai)
{
    for (const SettingRow &row : kRows) {
        switch (row.form) {
        case Stored::text:
            settings.setValue(row.key, ai.*row.text);
            break;
        case Stored::key:
            if (setKey)
                setKey(ai.apiKey);
            // A plain-text key from an earlier version must not outlive a save.
            settings.remove(row.key);
            break;
        case Stored::decimal:
            // Six significant digits: 0.7 is stored as "0.7", while 0.12345678 comes back as
            // 0.123457.
            settings.setValue(row.key, QString::number(ai.temperature, 'g', 6));
            break;
        case Stored::flag:
            settings.setValue(row.key, ai.redactOnCloud ? QStringLiteral("true") : QStringLiteral("false"));
            break;
        case Stored::integer:
            settings.setValue(row.key, QString::number(ai.tokenBudget));
            break;
        }
    }
}

} // namespace

AiSettings loadAiSettings(settings::Settings &settings, ApiKeyStorage &keys)
{
    return load(settings, [&settings, &keys](AiSettings &ai) {
        // Has to run before the key is asked for, or a key taken over from the settings would be
        // missed by this load.
        keys.adoptPlainTextKey(settings);
        ai.apiKey = keys.key();
    });
}

AiSettings loadAiSettings(settings::Settings &settings, ApiKeyService &keys)
{
    return load(settings, [&settings, &keys](AiSettings &ai) {
        keys.adoptPlainTextKey(settings);
        // An unsettled service must not hold up the caller, so the settings carry the pending key
        // instead and the wait moves to keyForRequest().
        if (keys.isSettled())
            ai.apiKey = keys.key();
        else
            ai.pendingKey = keys.pendingKey();
    });
}

// Hands over ai.apiKey as it stands, even when empty, and does not look at ai.pendingKey.
void saveAiSettings(settings::Settings &settings, ApiKeyStorage &keys, const AiSettings &ai)
{
    save(
        settings, [&keys](const QString &key) { keys.setKey(key); }, ai);
}

void saveAiSettings(settings::Settings &settings, ApiKeyService &keys, const AiSettings &ai)
{
    save(
        settings, [&keys](const QString &key) { keys.setKey(key); }, ai);
}

void saveAiSettingsKeepingKey(settings::Settings &settings, const AiSettings &ai)
{
    // The empty function makes save skip the key, so ai.apiKey may be blank or out of date here.
    // The ai/apiKey entry is still removed from the settings.
    save(settings, {}, ai);
}

} // namespace iw::app::ai
