#pragma once

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace iw::server {

// What changed below a watched folder since the previous look.
struct FolderChanges
{
    // Set when the changes are not known file by file: the first look, a
    // folder added, removed or renamed, a lost notification. The caller walks.
    bool anything = false;
    // Otherwise the files (paths relative to the folder) written, added,
    // removed or renamed, in no particular order.
    QStringList files;

    bool none() const { return !anything && files.isEmpty(); }
};

// Tells the check before each tool call what below a project folder can have
// changed, so that an unchanged folder is not walked file by file, and after
// a save only the files it wrote are looked at again. On Linux it listens to
// the kernel's notifications for the folder and every folder below it;
// elsewhere, or whenever a notification may have been lost (queue overflow,
// a watch that could not be set), it answers "anything" and the caller walks.
// The first answer is always "anything", which covers what changed before the
// watch was set. Not thread-safe.
class FolderChangeWatch
{
public:
    explicit FolderChangeWatch(const QString &folder);
    ~FolderChangeWatch();
    FolderChangeWatch(const FolderChangeWatch &) = delete;
    FolderChangeWatch &operator=(const FolderChangeWatch &) = delete;

    // The changes seen since the previous call. The answer is consumed: call
    // markPending() when the changes it announced could not be adopted, so
    // the next call walks again.
    FolderChanges takeChanges();
    void markPending() { m_anything = true; }

private:
    void watchFolders();

    QString m_folder;
    int m_fd = -1;
    bool m_anything = true;
    QSet<QString> m_files;
    // Each watch's folder, relative to m_folder ("" the folder itself).
    QHash<int, QString> m_folders;
};

} // namespace iw::server
