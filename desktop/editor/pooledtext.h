#pragma once

#include <QtCore/QString>

#include <mutex>

namespace iw::desktop::editor {

// One version of the editor's text as the runs on the pool read it. The
// editor takes typing into its kept text in place only while nobody else
// holds that text, so a run must not hold it for long: the first run to read
// copies it into memory of its own and lets go of the editor's, and every
// other run handed the same version reads that one copy (a long text is
// copied once per version, whatever the number of readers, and never on the
// GUI thread). Made on the GUI thread; read from any thread.
class PooledText
{
public:
    explicit PooledText(QString editors) : m_text(std::move(editors)) { }

    // The text, in memory the editor does not share.
    QString read()
    {
        const std::lock_guard lock(m_mutex);
        if (!m_own) {
            m_text = QString(m_text.constData(), m_text.size());
            m_own = true;
        }
        return m_text;
    }

private:
    std::mutex m_mutex;
    QString m_text;
    bool m_own = false;
};

} // namespace iw::desktop::editor
