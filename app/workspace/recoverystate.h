#pragma once

#include "core/foundation/result.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

QT_BEGIN_NAMESPACE
class QLockFile;
QT_END_NAMESPACE

namespace iw::app::workspace {

class Workspace;

// What RecoveryState::restore found and did.
struct RecoveryRestore
{
    enum class Outcome {
        // No state left by a session that ended unexpectedly.
        none,
        // Its changes are in the project now, unsaved.
        restored,
        // The project changed on disk after the changes were made (a file
        // holds neither what they were made on nor what they made): nothing
        // was taken in, and the state is kept at keptPath.
        keptAside,
        // The state could not be read or its project not loaded with it:
        // nothing was taken in, and the state is kept at keptPath.
        failed,
    };
    Outcome outcome = Outcome::none;
    // What to tell the writer; empty for none.
    QString message;
    QString keptPath;
};

// The unsaved changes of one open project kept on disk, so that a session
// that ends without closing (a crash, a window killed while a script hung)
// does not take the writer's work with it: the files the next save would
// write (see Workspace::planUnsavedChanges), each with a digest of the file
// on disk it replaces, written whole and atomically under the folder of
// that project (by its absolute path) in root. Each session writes a file of
// its own and holds a lock beside it while it lives, so another window on
// the same project never takes a living session's changes for a crashed
// one's. The state goes when the project is saved (or undone back to what
// is saved) and when this object is destroyed, which the window does on a
// clean close and when the writer discards the changes; a crash leaves it
// for the next open of the project. A project without a save location has
// nothing to tie a state to and keeps none; a mounted library's changes are
// not kept.
//
// GUI thread only (the workspace's); the workspace must outlive every call
// but the destructor, which only removes this session's files.
class RecoveryState : public QObject
{
    Q_OBJECT

public:
    // root: the folder of every project's states; empty: defaultRoot().
    explicit RecoveryState(Workspace &workspace, const QString &root = QString(), QObject *parent = nullptr);
    ~RecoveryState() override;

    // "recovery" in the per-user application data folder.
    static QString defaultRoot();

    // Brings this session's state up to the project: written when the
    // project has unsaved changes a save would write, removed when it has
    // none, and not written again while it holds them already. Fails with
    // the reason when it cannot be written; an earlier state then stays.
    core::foundation::Result<void> write();
    // Removes this session's state.
    void clear();
    // Takes in the newest state of this project that a session which has
    // ended left behind, as unsaved changes (Workspace::adoptUnsavedProject),
    // when the disk still holds what they were made on: a file that already
    // holds what they made is left as it is. The state then becomes this
    // session's. Older states of ended sessions are left for a later open.
    RecoveryRestore restore();

    // The folder of the project's states (it follows a Save As), and this
    // session's state file in it.
    QString folder() const;
    QString statePath() const;

private:
    Workspace &m_workspace;
    QString m_root;
    // This session's name, its state file's and its lock's.
    QString m_session;
    // The folder this session's state was written to, and the lock held
    // there; empty and null while there is none.
    QString m_writtenFolder;
    std::unique_ptr<QLockFile> m_lock;
    // The digest of the files last written, so an unchanged state is not
    // written again.
    QByteArray m_written;
};

} // namespace iw::app::workspace
