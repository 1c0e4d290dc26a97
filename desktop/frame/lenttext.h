#pragma once

#include <QtCore/QString>

#include <atomic>
#include <mutex>
#include <optional>

namespace iw::desktop::frame {

// The shown text handed to a job on the pool. The job copies it for itself
// as it starts, and the copy is its own, freed on the pool; until the copy
// is made the text is shared with the editor, which keeps it up to date in
// place only while it is its alone. Before the editor changes the text it
// takes back whatever is still lent: the job then finds nothing, its result
// being of no use for a changed text anyway.
//
// The copy is made a piece at a time, and a take-back is noticed between
// pieces: a take-back waits for one piece at most (well under a
// millisecond), never for the copy of a long text under way, which on a
// busy machine takes most of a second.
//
// Shared between the GUI thread (the editor, which calls takeBack) and one
// pool job (which calls copy, once).
class LentText
{
public:
    explicit LentText(QString text);

    // On the pool, once: the job's copy of the whole text, or nothing when
    // the editor took it back before the last piece was copied.
    std::optional<QString> copy();

    // On the GUI thread: lets go of the text. Returns once the job reads
    // it no more and holds no share of it, so the editor's own is then its
    // alone again (unless somebody else shares it).
    void takeBack();

    // How many characters the copy under way (or the last) has made so far.
    qsizetype copied() const { return m_copied.load(std::memory_order_relaxed); }

    // Characters copied under one hold of the lock.
    static constexpr qsizetype kPiece = 256 * 1024;

private:
    // Set before the editor asks for the lock, so that the copier, which
    // looks at it before each piece, lets go at the next piece rather than
    // taking the lock again ahead of the editor.
    std::atomic<bool> m_wanted { false };
    std::atomic<qsizetype> m_copied { 0 };
    std::mutex m_mutex;
    // Guarded by the mutex; null once copied or taken back.
    QString m_text;
    bool m_lent = true;
};

} // namespace iw::desktop::frame
