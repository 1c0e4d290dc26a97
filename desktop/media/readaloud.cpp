/*
 * Turns text into its speakable form and passes it to a speech engine that is made when first
 * needed and owned by this object.
 */
#include "desktop/media/readaloud.h"

#include "app/ai/speechsynthesis.h"

#include <QtTextToSpeech/QTextToSpeech>

namespace iw::desktop::media {

ReadAloud::ReadAloud(QObject *parent) : QObject(parent)
{ }

ReadAloud::~ReadAloud() = default;

void ReadAloud::say(const QString &text)
{
    const QString spoken = app::ai::speakableText(text);
    if (spoken.trimmed().isEmpty()) {
        // Nothing is left to speak; lastText() keeps the previous text.
        stop();
        return;
    }
    if (!m_engine)
        m_engine = new QTextToSpeech(this);
    m_lastText = spoken;
    m_engine->say(spoken);
}

void ReadAloud::stop()
{
    if (m_engine)
        m_engine->stop();
}

} // namespace iw::desktop::media
