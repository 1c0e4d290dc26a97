#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

class QTextToSpeech;

namespace iw::desktop::media {

// Reads text aloud through the system's speech engine, which is made on the
// first request (starting an engine can take a moment, and most sessions
// never speak). GUI thread only.
class ReadAloud : public QObject
{
    Q_OBJECT

public:
    explicit ReadAloud(QObject *parent = nullptr);
    ~ReadAloud() override;

    // Speaks the text as app::ai::speakableText() leaves it (separators read
    // as line breaks, images and other placeholders left out), replacing
    // whatever is being spoken; a text with nothing to say only stops.
    void say(const QString &text);
    // Stops speaking; nothing when the engine was never made.
    void stop();
    // Null until the first say.
    QTextToSpeech *engine() const { return m_engine; }
    // The text last handed to the engine.
    QString lastText() const { return m_lastText; }

private:
    QTextToSpeech *m_engine = nullptr;
    QString m_lastText;
};

} // namespace iw::desktop::media
