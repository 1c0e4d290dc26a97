#include "desktop/frame/lenttext.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace iw::desktop::frame {

LentText::LentText(QString text) : m_text(std::move(text))
{ }

std::optional<QString> LentText::copy()
{
    qsizetype length = 0;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_lent)
            return std::nullopt;
        length = m_text.size();
    }
    // Allocated outside the lock.
    QString own(length, Qt::Uninitialized);
    QChar *into = own.data();
    for (qsizetype from = 0; from < length; from += kPiece) {
        if (m_wanted.load(std::memory_order_acquire))
            return std::nullopt;
        const qsizetype count = std::min(kPiece, length - from);
        const std::lock_guard lock(m_mutex);
        if (!m_lent)
            return std::nullopt;
        std::memcpy(static_cast<void *>(into + from), m_text.constData() + from, size_t(count) * sizeof(QChar));
        m_copied.store(from + count, std::memory_order_relaxed);
    }
    // Copied whole: the copy is the job's even when a take-back came after
    // the last piece. The editor's share is let go of under the lock, so
    // that once takeBack returns nothing here holds the text any more.
    const std::lock_guard lock(m_mutex);
    m_text = QString();
    m_lent = false;
    return own;
}

void LentText::takeBack()
{
    m_wanted.store(true, std::memory_order_release);
    const std::lock_guard lock(m_mutex);
    m_text = QString();
    m_lent = false;
}

} // namespace iw::desktop::frame
