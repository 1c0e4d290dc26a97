#pragma once

#include "app/ai/airecords.h"
#include "app/ai/aitransfer.h"

#include <QtCore/QString>

// Spoken audio from an OpenAI-compatible speech service.
namespace iw::app::ai {

// One POST of the text to the configured speech endpoint; the reply body is
// the audio file. Blocks the calling worker thread. The text is sent as
// speakableText() makes it. Not configured is reported first, then a text
// with nothing speakable; nothing is sent for either. Never
// throws.
AiSpeechResult requestSpeech(const AiSettings &settings, const QString &text, const AiTransferLimits &limits = {});

// What a voice can say of a text: paragraph and line separators become line
// feeds, and what stands for no text is dropped: the object replacement
// character of an embedded image, the replacement character of an
// undecodable one, private-use glyphs and control characters other than tab
// and line feed. Everything else is kept as it is.
QString speakableText(const QString &text);

// {"model", "input" (untrimmed), "response_format" ("mp3" when format is
// empty)}, and "voice" only when it is not empty; compact.
QString speechRequestJson(const QString &input, const QString &model, const QString &voice, const QString &format);
// The failure a reply body reports (a JSON object with an error), or empty.
QString speechErrorText(const QString &body);

} // namespace iw::app::ai
