#pragma once

#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

namespace iw::test {

// A small tmpfs mounted on a temporary folder for as long as it lives, so a
// test can run a save against a disk that fills up. Mounting needs root (or
// CAP_SYS_ADMIN); where it is refused, mounted() is false and the test skips.
class SmallDisk
{
public:
    explicit SmallDisk(int kibibytes = 2048);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // Takes the free space down to at most `leftBytes` with a filler file.
    void fill(qint64 leftBytes = 0);
    // Removes the filler again.
    void release();
    // Remounts the disk read-only (or writable again), so that even root
    // cannot write to it; false when the remount was refused.
    bool setReadOnly(bool readOnly);
    qint64 freeBytes() const;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace iw::test

// Skips the calling test when the small disk could not be mounted.
#define IW_REQUIRE_SMALL_DISK(disk)                                                                                    \
    do {                                                                                                               \
        if (!(disk).mounted())                                                                                         \
            GTEST_SKIP() << "cannot mount a small tmpfs here (needs root); the full-disk case is not checked";         \
    } while (false)
