#pragma once

#include "app/ai/airecords.h"

namespace iw::app::settings {
class Settings;
}

// The AI configuration in the per-user settings, group "ai": "ai/endpoint",
// "ai/model", "ai/temperature", "ai/redactOnCloud", "ai/embeddingsEndpoint",
// "ai/embeddingsModel", "ai/imageEndpoint", "ai/imageModel",
// "ai/speechEndpoint", "ai/speechModel", "ai/speechVoice" and
// "ai/tokenBudget". The key is not among them: it lives in the secret store
// (ApiKeyStorage). Nothing is range-checked: whatever the writer typed is
// kept and sent. Call them on the thread that owns the key storage.
namespace iw::app::ai {

class ApiKeyService;
class ApiKeyStorage;

// A fresh record: every key present in the store replaces the default (a
// present empty text empties a text field); a temperature or budget that does
// not read as a number keeps its default; "ai/redactOnCloud" is on only when
// it is exactly "true". A key an earlier version kept in plain text in the
// settings is moved into the key storage first. Waits for the secret store.
AiSettings loadAiSettings(settings::Settings &settings, ApiKeyStorage &keys);
// The same without waiting, for the GUI thread: while the key is still being
// read, apiKey is empty and pendingKey set, and the worker that sends a
// request reads the key from it (AiSettings::keyForRequest).
AiSettings loadAiSettings(settings::Settings &settings, ApiKeyService &keys);
// Writes every setting, empty texts included (the temperature with at most
// six significant digits), and hands the key to the key storage (the
// service stores it on its worker); the settings never receive it.
void saveAiSettings(settings::Settings &settings, ApiKeyStorage &keys, const AiSettings &ai);
void saveAiSettings(settings::Settings &settings, ApiKeyService &keys, const AiSettings &ai);
// The same, leaving the stored key as it is: for a form closed before the
// key was read, whose key field is empty because nobody knew it yet.
void saveAiSettingsKeepingKey(settings::Settings &settings, const AiSettings &ai);

} // namespace iw::app::ai
