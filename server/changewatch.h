#pragma once

#include <QtCore/QString>

namespace iw::server {

// Tells the check before each tool call whether anything below a project
// folder can have changed, so that an unchanged folder is not walked file by
// file. On Linux it listens to the kernel's notifications for the folder and
// every folder below it; elsewhere, or whenever a notification may have been
// lost (queue overflow, a watch that could not be set), it answers "maybe"
// and the caller walks. The first answer is always "maybe", which covers
// anything that changed before the watch was set. Not thread-safe.
class FolderChangeWatch
{
public:
    explicit FolderChangeWatch(const QString &folder);
    ~FolderChangeWatch();
    FolderChangeWatch(const FolderChangeWatch &) = delete;
    FolderChangeWatch &operator=(const FolderChangeWatch &) = delete;

    // False only when nothing below the folder changed since the previous
    // call. A true answer is consumed: call markPending() when the change it
    // announced could not be adopted, so the next call walks again.
    bool mayHaveChanged();
    void markPending() { m_pending = true; }

private:
    void watchFolders();

    QString m_folder;
    int m_fd = -1;
    bool m_pending = true;
};

} // namespace iw::server
