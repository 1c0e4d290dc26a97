#pragma once

#include "app/filestore/changedetection.h"
#include "app/filestore/savefile.h"
#include "core/foundation/result.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace iw::app::persistence {

// A change of many files of a project folder (one save, one merge) that is
// on the disk whole or not at all, whenever the process is killed or the
// machine loses power:
// 1. the new bytes of every file go to staged files in the folder's hidden
//    ".inkwarden-journal" folder, which are then synced;
// 2. a journal naming every file the change replaces or removes (with the
//    size, CRC-32 and inode of each staged file and the stamp of the file it
//    replaces, and a closing line that checks it all) is written and synced:
//    this is the commit point;
// 3. every file the change replaces or removes is checked once more where
//    it lies (the check given for it, or that nothing is there), before any
//    is moved;
// 4. each staged file is swapped into place and each removed file moved
//    aside, the file swapped out checked as filestore::replaceFileIfUnchanged
//    checks it;
// 5. the folders are synced, the files swapped out and the journal removed.
// A change stopped before its commit point leaves the project as it was; one
// stopped after it is finished by finishInterruptedSave, which every open and
// reload of the folder calls first. When the look in step 3 finds a file
// that another program wrote since the caller's look, nothing is moved; when
// only a check in step 4 finds one (a write in the moment between the two),
// the swaps already made are undone (the journal says so first, so a kill
// meanwhile is undone too). Either way the commit fails with
// ErrorCode::conflict, as a single file's replacement does: the change is
// still all or nothing. The slow part of a commit (writing and syncing the
// staged files and the journal) lies before step 3, so the moment in which
// a program that takes no lock can still write unseen, or see its file
// swapped out and back, is only that of the swaps themselves.
//
// Hidden, the journal's folder is never part of the project's data, its
// archive or its backups; it stays once made (empty between saves), so that
// folder watchers see no folder come and go with every save. Nothing of the
// project files' format changes: a folder a journal was never finished in
// still loads, in whatever part-saved state the kill left it.
//
// Used on one thread; the caller holds the project's lock
// (filestore::ProjectLock) from begin to the end of commit, so that no other
// Inkwarden program stages or recovers in the same folder meanwhile.
class SaveJournal
{
public:
    // What must be in a file's place for the change of that file to be made.
    enum class Expect {
        // Whatever is there is replaced or removed.
        anything,
        // Nothing: a write only creates the file (a removal of nothing is done).
        absent,
        // The file the check accepts, given the path it lies at: in its
        // place before any swap, then where it was moved to.
        known,
    };

    // Starts a change of the folder (absolute or not): an interrupted one
    // found there is finished first (see finishInterruptedSave), and the
    // journal's folder is made and emptied. Fails with that recovery's error,
    // or "Could not create the folder for: %1".
    static core::foundation::Result<SaveJournal> begin(const QString &folder);

    SaveJournal(SaveJournal &&other) noexcept;
    SaveJournal &operator=(SaveJournal &&other) noexcept;
    SaveJournal(const SaveJournal &) = delete;
    SaveJournal &operator=(const SaveJournal &) = delete;
    // Drops the staged files of a change that was not committed.
    ~SaveJournal();

    // Writes the bytes to a staged file for the file at relativePath ("/"
    // separators), making the folders it goes in; it takes the place of the
    // file there, with that file's permissions, when the change is
    // committed. Fails as filestore::writeFileAtomically fails, naming the
    // file at relativePath (failureMessage, when given, for any failure but
    // a full disk), and so does a folder at relativePath; the change is then
    // to be dropped.
    core::foundation::Result<void> stageWrite(const QString &relativePath, const QByteArray &bytes, Expect expect,
        const filestore::DisplacedFileCheck &check = {}, const QString &failureMessage = QString());
    // Notes the removal of the file at relativePath. mayStay: a file that
    // cannot be moved away is left for a later save while the rest goes on;
    // otherwise that failure undoes the whole change.
    void stageRemoval(const QString &relativePath, Expect expect, const filestore::DisplacedFileCheck &check = {},
        bool mayStay = true);
    // The number of changes staged.
    std::size_t size() const;

    // What a commit did.
    struct Outcome
    {
        // For each change in the order staged: whether it was made. All are
        // made, or none; only a removal that mayStay may be left undone.
        std::vector<bool> done;
        // The stamp of each file written (relative path), just after it took
        // its place; the staged file's own when another write has replaced it
        // since.
        QHash<QString, filestore::FileStamp> stamps;
    };
    // Makes the staged changes, in the order staged, as one (see above). On
    // failure nothing was made, with one exception: a failure to sync the
    // folders after every change was made, which *outcome then lists. Fails
    // with the first failure: ErrorCode::conflict and "Another program
    // changed '%1' while the project was being saved; its version was
    // kept.", the disk-full or write message of filestore::writeFileAtomically,
    // "Could not remove '%1': %2.", or that of filestore::syncFiles.
    // Committing nothing touches nothing. Once committed, the journal holds
    // nothing more.
    core::foundation::Result<void> commit(Outcome *outcome);

private:
    struct State;
    explicit SaveJournal(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

// For tests only: called by every commit, with the folder's absolute path,
// after its last look at the files (step 3) and before the first swap, so
// that a test can play a program that takes no lock writing in that moment.
// Empty (the default) calls nothing; returns the hook it replaces. Used on
// the thread that commits.
using BeforeSwapsHook = std::function<void(const QString &folder)>;
BeforeSwapsHook setBeforeSwapsHook(BeforeSwapsHook hook);

// The journal's folder of a project folder: "<folder>/.inkwarden-journal".
QString saveJournalFolder(const QString &folder);

// Whether the folder holds what an interrupted change left (a journal or
// staged files). Looks at the journal's folder only.
bool hasInterruptedSave(const QString &folder);

// Finishes what an interrupted change of the folder left, if anything: a
// change past its commit point is made whole (again, where a kill stopped an
// earlier recovery: a staged file already moved counts as moved), one before
// it dropped (its staged files deleted), one being undone undone. Only where
// a change past its commit point cannot be made whole for a file (another
// program has replaced that file since, or the staged bytes did not reach
// the disk whole), that file is left as it is, and the writer must be told:
// the result is then the sentence saying so; otherwise it is empty. Fails,
// leaving the journal for a later attempt, when a file cannot be moved or
// removed ("Could not finish the interrupted save of '%1': %2."); the
// folder must then be neither loaded nor saved. The caller holds the
// project's lock.
core::foundation::Result<QString> finishInterruptedSave(const QString &folder);

// The same for a caller that does not hold the project's lock: when there
// is anything to finish, takes the lock first (waiting up to lockPatience,
// failing with filestore::ProjectLock's message), so that two programs never
// finish one change at once, and looks again under it.
core::foundation::Result<QString> finishInterruptedSaveLocked(
    const QString &folder, std::chrono::milliseconds lockPatience);

} // namespace iw::app::persistence
