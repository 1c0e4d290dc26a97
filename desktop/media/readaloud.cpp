#include "desktop/media/readaloud.h"

#include <QtTextToSpeech/QTextToSpeech>

namespace iw::desktop::media {

ReadAloud::ReadAloud(QObject *parent) : QObject(parent)
{ }

ReadAloud::~ReadAloud() = default;

void ReadAloud::say(const QString &text)
{
    QString spoken = text;
    spoken.replace(QChar(0x2029), QLatin1Char('\n'));
    if (spoken.trimmed().isEmpty()) {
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
