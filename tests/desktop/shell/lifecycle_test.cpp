/*
 * Drives real main windows through opening, saving, closing, autosave, recent projects, second
 * launches and backups, and compares what the window says with what is on disk. LifecycleTest
 * makes the projects in a temporary folder, adds a document to create unsaved changes, and reads a
 * project afresh to see what was written. A modal dialog holds up the call that opens it, so its
 * answer is prepared first and the action triggered afterwards. The tables make a new window for
 * each row, but the settings are shared by rows and tests, so leftovers there are cleared where
 * they would count.
 */
#include "desktop/project/externalchanges.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/shell/recentprojects.h"

#include "app/events/projectevents.h"
#include "app/settings/settings.h"
#include "app/workspace/autosavecontroller.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"

#include "support/appfixture.h"
#include "support/modalanswers.h"
#include "support/smalldisk.h"
#include "support/windowexternalchanges.h"
#include "support/windowfixture.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QProgressDialog>
#include <QtWidgets/QStatusBar>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

namespace {

using iw::desktop::shell::MainWindow;
using iw::test::answerMessageBox;
using iw::test::chooseInFileDialog;
using iw::test::Told;

// The settings file's inode and change time: saving the settings replaces
// the file, so a save shows as a new stamp.
std::pair<qint64, qint64> settingsFileStamp()
{
    struct stat info
    { };
    // A missing file gives -1 twice. The caller checks for that, because two missing files would
    // otherwise compare as an unchanged one.
    if (::stat(QFile::encodeName(QSettings().fileName()).constData(), &info) != 0)
        return { -1, -1 };
    // Seconds and nanoseconds are joined in one 64-bit number: 2 s and 5 ns give 2000000005. Two
    // saves within the same second therefore still differ.
    return { qint64(info.st_ino), qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec };
}

// GoogleTest makes a new fixture for each test, so the scratch folder and the copy counter start
// afresh every time. The rows of one table share them.
class LifecycleTest : public iw::test::WindowTest
{
protected:
    // Runs even when an ASSERT has cut the test short, so answers prepared for dialogs that never
    // came are stopped there too.
    void TearDown() override { iw::test::stopModalAnswers(); }

public:
    // For the rows of the tables below.
    using iw::test::WindowTest::sampleFolder;

protected:
    // Adds a document named `title` through the undo stack, so the project
    // has a change that is not on disk yet.
    static void addDocument(MainWindow &window, const QString &title)
    {
        auto document = std::make_unique<iw::core::document::Document>(
            iw::core::foundation::ContentId::create(), iw::core::document::DocumentKind::prose, title);
        // The command takes over the document. Pushing it, rather than putting the document
        // straight into the project, is what leaves the undo stack unclean, and setClean later
        // ends that state without saving.
        window.workspace().undoStack().push(
            std::make_unique<iw::core::content::AddObjectCommand>(&window.workspace().project(), std::move(document)));
    }

    // Whether the project at the path, read afresh from disk, holds a
    // document of that title.
    static bool onDiskHas(const QString &path, const QString &title)
    {
        // Opens a second workspace beside the window's, so a document held only in memory is not
        // found. A project that cannot be opened also gives false, so that result alone does not
        // tell which of the two happened.
        auto opened = iw::app::workspace::Workspace::open(path);
        if (!opened.ok())
            return false;
        for (const auto &[id, object] : opened.value()->project().objects()) {
            // The project holds objects of other types as well; the cast gives null for those and
            // they are passed over.
            const auto *document = dynamic_cast<const iw::core::document::Document *>(object.get());
            if (document && document->title() == title)
                return true;
        }
        return false;
    }

    // Every file below the folder with its size and modification time.
    static std::map<QString, QString> stamps(const QString &folder)
    {
        std::map<QString, QString> seen;
        // Hidden files are included, so one that is left behind or rewritten counts as a change
        // too.
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            // A file of 120 bytes changed at 5000 ms is noted as 120@5000. The time catches a
            // rewrite that leaves the size as it was.
            seen[info.filePath()] = QString::number(info.size()) + QLatin1Char('@')
                + QString::number(info.lastModified().toMSecsSinceEpoch());
        }
        return seen;
    }

public:
    QString scratch(const QString &name) { return QDir(m_scratch.path()).filePath(name); }

    // A single-file copy of the sample.
    QString sampleFile()
    {
        const QString file = scratch(QStringLiteral("Evermere.inkwarden"));
        // Written once in each test. Later calls return the same file with whatever has been saved
        // to it since; ownCopy is the one to use where a test writes.
        if (!QFileInfo::exists(file)) {
            auto opened = iw::app::workspace::Workspace::open(sampleFolder());
            EXPECT_TRUE(opened.ok());
            EXPECT_TRUE(opened.value()->saveAs(file).ok());
        }
        return file;
    }

    // A new folder copy of the sample.
    QString ownCopy()
    {
        // The counter goes up first, so the folders are copy1, copy2 and so on, and no caller
        // meets a folder that another has saved to.
        const QString folder = scratch(QStringLiteral("copy%1").arg(++m_copies));
        auto opened = iw::app::workspace::Workspace::open(sampleFolder());
        EXPECT_TRUE(opened.ok());
        EXPECT_TRUE(opened.value()->saveAsFolder(folder).ok());
        return folder;
    }

protected:
    void trigger(MainWindow &window, const char *id)
    {
        QAction *action = window.projectAction(QString::fromLatin1(id));
        // A failed ASSERT leaves this helper only; the test that called it goes on with its next
        // line.
        ASSERT_NE(action, nullptr) << id;
        action->trigger();
    }

private:
    QTemporaryDir m_scratch;
    int m_copies = 0;
};

// Opening through the window: from the command line and from File > Open…,
// with unsaved changes in the open project that the writer lets go. A
// failure is shown and the project in memory, changes and all, stays.
struct OpenRow
{
    const char *name;
    // A function rather than a path, because the sample and the scratch folder belong to the
    // fixture. It is called once the row's turn comes, and may create the file first.
    std::function<QString(LifecycleTest &)> path;
    bool throughMenu;
    bool opens;
    // Read only for rows that fail; the others leave it empty.
    const char *warningTitle;
};

class OpenTable : public LifecycleTest
{ };

TEST_F(OpenTable, FolderFileMissingAndCorruptProjects)
{
    const OpenRow rows[] = {
        { "folder from the command line", [](LifecycleTest &t) { return t.sampleFolder(); }, false, true, "" },
        { "single file through the menu", [](LifecycleTest &t) { return t.sampleFile(); }, true, true, "" },
        { "missing path", [](LifecycleTest &t) { return t.scratch(QStringLiteral("gone.inkwarden")); }, false, false,
            "Open Project" },
        { "corrupt project file",
            [](LifecycleTest &t) {
                const QString path = t.scratch(QStringLiteral("broken.inkwarden"));
                QFile file(path);
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                // The text has 18 characters, so this shows that all of it reached the file.
                EXPECT_EQ(file.write("this is no archive"), 18);
                file.close();
                return path;
            },
            true, false, "Open Failed" },
    };
    for (const OpenRow &row : rows) {
        SCOPED_TRACE(row.name);
        MainWindow window;
        window.show();
        addDocument(window, QStringLiteral("Unsaved scene"));
        // Kept for comparison alone. After a successful open the workspace behind this address has
        // been replaced, so the pointer must not be followed.
        iw::app::workspace::Workspace *before = &window.workspace();
        const QString path = row.path(*this);

        Told question;
        Told warning;
        // The unsaved changes are let go when the open gets that far.
        const bool exists = QFileInfo::exists(path);
        // The corrupt file brings two boxes in turn, first the question and then the warning, so
        // the second answer is handed over as a step to follow the first. The missing path brings
        // the warning alone, which is prepared at once.
        const auto warned = [&] {
            if (!row.opens)
                answerMessageBox(QMessageBox::Ok, &warning);
        };
        if (exists)
            answerMessageBox(QMessageBox::Discard, &question, {}, warned);
        else
            warned();
        // The menu action gives no result and the load may still be running when it returns, hence
        // the wait. openStartupProject reports its outcome itself.
        if (row.throughMenu) {
            chooseInFileDialog(path);
            window.projectAction(QStringLiteral("file.open"))->trigger();
            window.waitForProjectLoad();
        } else {
            EXPECT_EQ(window.openStartupProject(path), row.opens);
        }
        // Rows that open pass at once; for the others the warning may appear only after the call
        // has returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return row.opens || warning.shown; }, 5000));
        // A path that does not exist is turned down before the writer is asked about unsaved
        // changes. A corrupt file is found out only later, after the question.
        EXPECT_EQ(question.shown, exists);

        if (row.opens) {
            EXPECT_NE(&window.workspace(), before);
            EXPECT_EQ(window.workspace().projectPath(), QFileInfo(path).absoluteFilePath());
            EXPECT_FALSE(window.isWindowModified());
            // value(0) gives an empty string for an empty list, so a missing entry fails the
            // comparison instead of stopping the program.
            EXPECT_EQ(window.recentProjects().paths().value(0), QFileInfo(path).absoluteFilePath());
            // For Evermere.inkwarden the title starts with Evermere[*]. Qt shows a star in that
            // place while the window is modified, but windowTitle() returns the placeholder
            // itself.
            EXPECT_TRUE(window.windowTitle().startsWith(QFileInfo(path).completeBaseName() + QStringLiteral("[*] — ")))
                << window.windowTitle().toStdString();
        } else {
            EXPECT_EQ(warning.title, QString::fromLatin1(row.warningTitle));
            // The same address shows that the failed open did not replace the workspace, and the
            // two checks below show that the added document still counts as unsaved.
            EXPECT_EQ(&window.workspace(), before);
            EXPECT_TRUE(window.workspace().isModified());
            EXPECT_TRUE(window.isWindowModified());
            EXPECT_TRUE(window.recentProjects().paths().isEmpty());
        }
        // The settings outlive the window. Without this, the projects opened by the first two rows
        // would be in the list where the missing path expects it empty.
        QSettings().remove(QStringLiteral("recentProjects"));
        // The failed rows still hold the added document, so the project is marked clean before the
        // window goes away.
        window.workspace().undoStack().setClean();
    }
}

// Saving through the window: in place, Save As to a file and to a folder,
// and to targets that cannot take it. After a success the project is on
// disk and clean; after a failure a warning says why, the project stays
// modified where it was, and nothing reads as saved.
struct SaveRow
{
    const char *name;
    const char *command;
    // The target of the save dialog, on the disk given; empty: no dialog.
    std::function<QString(LifecycleTest &, iw::test::SmallDisk *)> target;
    // Where no such disk can be mounted the row is reported and passed over, not failed.
    bool needsSmallDisk;
    bool saves;
};

class SaveTable : public LifecycleTest
{ };

TEST_F(SaveTable, InPlaceSaveAsAndTargetsThatFail)
{
    const SaveRow rows[] = {
        { "save in place", "file.save", nullptr, false, true },
        { "save as a single file", "file.saveAs",
            [](LifecycleTest &t, iw::test::SmallDisk *) { return t.scratch(QStringLiteral("Copy.inkwarden")); }, false,
            true },
        { "save as a file named without its extension", "file.saveAs",
            [](LifecycleTest &t, iw::test::SmallDisk *) { return t.scratch(QStringLiteral("Plain name")); }, false,
            true },
        { "save as a folder", "file.saveAsFolder",
            [](LifecycleTest &t, iw::test::SmallDisk *) {
                const QString folder = t.scratch(QStringLiteral("As Folder"));
                QDir().mkpath(folder);
                return folder;
            },
            false, true },
        { "save as a folder on a read-only disk", "file.saveAsFolder",
            [](LifecycleTest &, iw::test::SmallDisk *disk) {
                // The folder has to exist before the disk turns read-only, since mkpath could not
                // make it afterwards.
                QDir().mkpath(disk->filePath(QStringLiteral("Target")));
                EXPECT_TRUE(disk->setReadOnly(true));
                return disk->filePath(QStringLiteral("Target"));
            },
            true, false },
        { "save as a file on a full disk", "file.saveAs",
            [](LifecycleTest &, iw::test::SmallDisk *disk) {
                // The project being saved lies in the scratch folder, so filling this disk hits
                // the new target and leaves the project as it was.
                disk->fill();
                return disk->filePath(QStringLiteral("Full.inkwarden"));
            },
            true, false },
    };
    for (const SaveRow &row : rows) {
        SCOPED_TRACE(row.name);
        // Only rows that need a disk create one. It is declared before the window and so is
        // destroyed after it.
        std::optional<iw::test::SmallDisk> disk;
        if (row.needsSmallDisk) {
            disk.emplace(1024);
            if (!disk->mounted()) {
                std::cout << "not checked (no small tmpfs here): " << row.name << '\n';
                continue;
            }
        }
        MainWindow window;
        window.show();
        // A copy of the sample of this row's own, so no row sees another's save.
        ASSERT_TRUE(window.openProjectPath(ownCopy()).ok());
        // A failed save has to leave the project at this path, and the file there without the new
        // document.
        const QString before = window.workspace().projectPath();
        addDocument(window, QStringLiteral("Written tonight"));
        ASSERT_TRUE(window.isWindowModified());

        // Working out the target also makes folders, fills the disk or turns it read-only. It
        // therefore runs just before the save, after the project is open. Saving in place has no
        // target function, and an empty std::function must not be called.
        QString target = row.target ? row.target(*this, disk ? &*disk : nullptr) : QString();
        if (!target.isEmpty())
            chooseInFileDialog(target);
        Told warning;
        if (!row.saves)
            answerMessageBox(QMessageBox::Ok, &warning);
        trigger(window, row.command);
        if (!row.saves) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return warning.shown; }, 5000));
        }

        if (row.saves) {
            const QString saved = window.workspace().projectPath();
            if (QString::fromLatin1(row.command) == QStringLiteral("file.saveAs")) {
                EXPECT_TRUE(saved.endsWith(QStringLiteral(".inkwarden"))) << saved.toStdString();
                EXPECT_TRUE(window.workspace().isBundled());
            }
            if (!target.isEmpty()) {
                // The start of the path is compared because the extension may have been added: a
                // target of Plain name is saved as Plain name.inkwarden.
                EXPECT_TRUE(saved.startsWith(QFileInfo(target).absoluteFilePath())) << saved.toStdString();
            }
            EXPECT_FALSE(window.isWindowModified());
            EXPECT_TRUE(onDiskHas(saved, QStringLiteral("Written tonight")));
            EXPECT_TRUE(window.statusBar()->currentMessage().startsWith(QStringLiteral("Saved")));
            if (!target.isEmpty()) {
                EXPECT_EQ(window.recentProjects().paths().value(0), saved);
            }
        } else {
            EXPECT_EQ(warning.title, QStringLiteral("Save Failed"));
            EXPECT_FALSE(warning.text.isEmpty());
            EXPECT_EQ(window.workspace().projectPath(), before);
            EXPECT_TRUE(window.workspace().isModified());
            EXPECT_TRUE(window.isWindowModified());
            EXPECT_FALSE(window.statusBar()->currentMessage().startsWith(QStringLiteral("Saved")));
            // A failed Save As must not fall back to writing into the place the project came from.
            EXPECT_FALSE(onDiskHas(before, QStringLiteral("Written tonight")));
        }
        if (disk) {
            // The project stayed in the scratch folder, so the disk can be given up while the
            // window is still open.
            disk->setReadOnly(false);
            disk->release();
        }
        window.workspace().undoStack().setClean();
    }
}

// Closing with unsaved changes: Save, Discard, Cancel, Save on a project
// that has no place yet with its Save As cancelled, and a busy assistant.
struct CloseRow
{
    const char *name;
    // Without a location there is no path to read back, so savedOnDisk is not checked for such a
    // row.
    bool hasLocation;
    // The busy notice comes in place of the question about unsaved changes, which is why its
    // answer is Ok.
    bool assistantBusy;
    QMessageBox::StandardButton answer;
    bool closes;
    bool savedOnDisk;
};

class CloseTable : public LifecycleTest
{ };

TEST_F(CloseTable, UnsavedChangesAreSavedLetGoOrKept)
{
    const CloseRow rows[] = {
        { "save", true, false, QMessageBox::Save, true, true },
        { "discard", true, false, QMessageBox::Discard, true, false },
        { "cancel", true, false, QMessageBox::Cancel, false, false },
        { "save with no location, save as cancelled", false, false, QMessageBox::Save, false, false },
        { "assistant busy", true, true, QMessageBox::Ok, false, false },
    };
    for (const CloseRow &row : rows) {
        SCOPED_TRACE(row.name);
        MainWindow window;
        window.show();
        QString folder;
        if (row.hasLocation) {
            folder = ownCopy();
            ASSERT_TRUE(window.openProjectPath(folder).ok());
        }
        addDocument(window, QStringLiteral("Closing words"));
        window.projectLifecycle().setAssistantBusy(row.assistantBusy);

        Told told;
        answerMessageBox(row.answer, &told);
        // An empty path stands for cancelling the file dialog. Save leads on to Save As here, and
        // cancelling that has to call off the close as well, or the changes would be lost.
        if (!row.hasLocation)
            chooseInFileDialog(QString());
        // The boxes are answered while close() runs, so told is filled when it returns. Qt returns
        // false when the window refused to close.
        EXPECT_EQ(window.close(), row.closes);
        EXPECT_TRUE(told.shown);
        EXPECT_EQ(told.title, row.assistantBusy ? QStringLiteral("Assistant Busy") : QStringLiteral("Unsaved Changes"));
        // This tells something only because the window was shown above; one never shown would read
        // as closed.
        EXPECT_EQ(window.isVisible(), !row.closes);
        if (!row.closes) {
            EXPECT_TRUE(window.isWindowModified());
        }
        if (row.hasLocation) {
            // Read from disk apart from the window: discarding, cancelling and a busy assistant
            // must each leave the folder without the new document.
            EXPECT_EQ(onDiskHas(folder, QStringLiteral("Closing words")), row.savedOnDisk);
        }
        window.projectLifecycle().setAssistantBusy(false);
        window.workspace().undoStack().setClean();
    }
}

TEST_F(LifecycleTest, ClosingAnUnchangedProjectWritesNothing)
{
    const QString folder = sampleFolder();
    // Making the single file is a write in itself, so it is done before the first stamps are
    // taken.
    const QString file = sampleFile();
    for (const QString &path : { folder, file }) {
        SCOPED_TRACE(path.toStdString());
        MainWindow window;
        window.show();
        ASSERT_TRUE(window.openProjectPath(path).ok());
        // Loading starts a backup in the background. Waiting for its end keeps its work from
        // falling between the two looks.
        while (window.projectLifecycle().isBackingUp())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The working folder of a single file, and the file itself.
        const auto look = [&] {
            // For a single file the workspace works in another folder, so the file's own stamp is
            // picked out of its parent folder and added. A folder project is not found there,
            // since only files are listed, and its own files are already in the map.
            std::map<QString, QString> seen = stamps(window.workspace().folderPath());
            const std::map<QString, QString> beside = stamps(QFileInfo(path).absolutePath());
            const auto own = beside.find(QFileInfo(path).absoluteFilePath());
            if (own != beside.end())
                seen.insert(*own);
            return seen;
        };
        const std::map<QString, QString> before = look();
        // Two empty maps would compare equal and prove nothing.
        ASSERT_FALSE(before.empty());
        EXPECT_TRUE(window.close());
        // close() does not destroy this window, so its workspace can still be asked for the
        // folder.
        EXPECT_EQ(look(), before);
    }
}

TEST_F(LifecycleTest, AutosaveReportsWhatReachedTheDiskAndWhatDidNot)
{
    QSettings().setValue(QStringLiteral("editor/autosave"), QStringLiteral("true"));
    {
        MainWindow window;
        const QString folder = sampleFolder();
        ASSERT_TRUE(window.openProjectPath(folder).ok());
        // Attached after the open, so the count below covers the autosave alone.
        QSignalSpy written(&window, &MainWindow::projectFilesWritten);
        addDocument(window, QStringLiteral("Autosaved scene"));
        window.autosaveController()->saveNow();
        // The write may end after saveNow has returned, so the status message is awaited before
        // the disk is read.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return window.statusBar()->currentMessage() == QStringLiteral("Autosaved."); }, 10000));
        EXPECT_FALSE(window.isWindowModified());
        EXPECT_EQ(written.count(), 1);
        EXPECT_TRUE(onDiskHas(folder, QStringLiteral("Autosaved scene")));
    }
    iw::test::SmallDisk disk(4096);
    // Stands after the first half, so a successful autosave is checked even where no small disk
    // can be had.
    IW_REQUIRE_SMALL_DISK(disk);
    {
        MainWindow window;
        const QString folder = disk.filePath(QStringLiteral("Small"));
        ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
        // Moves the open project onto the small disk, so the autosave goes there. It has to happen
        // before the disk is filled, or this save would already fail.
        ASSERT_TRUE(window.workspace().saveAsFolder(folder).ok());
        disk.fill();
        addDocument(window, QStringLiteral("Too big for the disk"));
        window.autosaveController()->saveNow();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return bool(window.statusBar()->currentMessage().startsWith(QStringLiteral("Autosave failed: "))); },
            10000));
        // A failed autosave must leave the changes marked as unsaved, so that closing still asks
        // about them.
        EXPECT_TRUE(window.isWindowModified());
        disk.release();
        EXPECT_FALSE(onDiskHas(folder, QStringLiteral("Too big for the disk")));
        window.workspace().undoStack().setClean();
    }
}

TEST_F(LifecycleTest, SaveWithoutALocationGoesToSaveAs)
{
    MainWindow window;
    // A new window holds a project without a save location, so there is something to save and no
    // place for it yet.
    addDocument(window, QStringLiteral("First line"));
    const QString target = scratch(QStringLiteral("First.inkwarden"));
    chooseInFileDialog(target);
    window.projectAction(QStringLiteral("file.save"))->trigger();
    EXPECT_EQ(window.workspace().projectPath(), target);
    EXPECT_FALSE(window.isWindowModified());
    EXPECT_TRUE(onDiskHas(target, QStringLiteral("First line")));
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("First[*] — Inkwarden ")));
}

TEST_F(LifecycleTest, RecentProjectsAreAbsoluteUniqueNewestFirstAndAtMostEight)
{
    MainWindow window;
    QMenu *recent = nullptr;
    for (QAction *action : window.menuBar()->actions()) {
        if (action->text() == QStringLiteral("&File")) {
            for (QAction *entry : action->menu()->actions()) {
                if (entry->text() == QStringLiteral("Open &Recent"))
                    recent = entry->menu();
            }
        }
    }
    ASSERT_NE(recent, nullptr);
    // An empty list turns the whole submenu off; the first path added turns it on.
    EXPECT_FALSE(recent->isEnabled());

    const QString working = QDir::currentPath();
    // Relative names are resolved against the current directory, so p1 becomes a path in the
    // scratch folder. The directory belongs to the whole process and is put back below.
    QDir::setCurrent(scratch(QString()));
    for (int i = 1; i <= 9; ++i)
        window.recentProjects().add(QStringLiteral("p%1").arg(i));
    // After p1 to p9 the cap of eight has dropped p1, leaving p9 down to p2. Adding p7 again moves
    // it: p7, p9, p8, p6, p5, p4, p3, p2. The empty path that follows is ignored.
    window.recentProjects().add(QStringLiteral("p7"));
    window.recentProjects().add(QString());
    // The newest project again leaves the list as it is, and the settings
    // are not saved for it.
    QCoreApplication::processEvents();
    // QSettings may write from the event loop, so pending events run first. Otherwise a save still
    // due from the adds above could look like the work of the next one.
    const std::pair<qint64, qint64> saved = settingsFileStamp();
    EXPECT_NE(saved.first, -1);
    window.recentProjects().add(QStringLiteral("p7"));
    QCoreApplication::processEvents();
    EXPECT_EQ(settingsFileStamp(), saved);
    const QStringList list = window.recentProjects().paths();
    ASSERT_EQ(list.size(), 8);
    EXPECT_EQ(list.first(), scratch(QStringLiteral("p7")));
    EXPECT_EQ(list.at(1), scratch(QStringLiteral("p9")));
    EXPECT_EQ(list.last(), scratch(QStringLiteral("p2")));
    EXPECT_EQ(list.count(scratch(QStringLiteral("p7"))), 1);
    QDir::setCurrent(working);
    EXPECT_TRUE(recent->isEnabled());
    // The entries, a separator and Clear Recent.
    ASSERT_EQ(recent->actions().size(), 10);
    EXPECT_EQ(recent->actions().first()->text(), scratch(QStringLiteral("p7")));

    recent->actions().last()->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !recent->isEnabled(); }));
    EXPECT_TRUE(recent->actions().isEmpty());
    // Clearing removes the key itself and does not store an empty list.
    EXPECT_FALSE(QSettings().contains(QStringLiteral("recentProjects")));

    // A recent entry asks about unsaved changes before it replaces the
    // project, as closing does: Cancel keeps them, Discard lets them go.
    window.recentProjects().add(sampleFolder());
    addDocument(window, QStringLiteral("Let go"));
    const QString before = window.workspace().projectPath();
    iw::test::Told asked;
    iw::test::answerMessageBox(QMessageBox::Cancel, &asked);
    recent->actions().first()->trigger();
    EXPECT_TRUE(asked.shown);
    EXPECT_EQ(asked.title, QStringLiteral("Unsaved Changes"));
    // Cancel has to stop the action before a load begins, not interrupt one that is running.
    EXPECT_FALSE(window.projectLifecycle().isLoadingProject());
    EXPECT_EQ(window.workspace().projectPath(), before);
    EXPECT_TRUE(window.workspace().isModified());
    iw::test::answerMessageBox(QMessageBox::Discard);
    recent->actions().first()->trigger();
    EXPECT_TRUE(window.waitForProjectLoad());
    EXPECT_EQ(window.workspace().projectPath(), QFileInfo(sampleFolder()).absoluteFilePath());
}

struct ReopenRow
{
    const char *name;
    // Unset leaves the key out of the settings, which counts as wanting the last project reopened.
    std::optional<QString> reopenLast;
    bool newestExists;
    bool reopens;
};

TEST_F(LifecycleTest, ReopeningTheLastProjectTakesOnlyTheNewestAndOnlyExactFalseTurnsItOff)
{
    const ReopenRow rows[] = {
        { "setting absent", std::nullopt, true, true },
        { "exactly false", QStringLiteral("false"), true, false },
        { "false in capitals", QStringLiteral("FALSE"), true, true },
        { "newest gone from disk", std::nullopt, false, false },
    };
    const QString folder = sampleFolder();
    for (const ReopenRow &row : rows) {
        SCOPED_TRACE(row.name);
        QSettings settings;
        // The rows share one settings file, so a value from the row before would still count here.
        settings.clear();
        if (row.reopenLast)
            // The group as the settings file gives it back (see QSettingsStore).
            settings.setValue(QStringLiteral("General/reopenLast"), *row.reopenLast);
        const QString newest = row.newestExists ? folder : scratch(QStringLiteral("deleted"));
        // The list is stored as one text, newest first, with a line break between paths. In the
        // last row the missing path is followed by a folder that does exist, so opening nothing
        // shows that the second entry is not tried instead.
        settings.setValue(QStringLiteral("recentProjects"), QString(newest + QLatin1Char('\n') + folder));
        settings.sync();
        MainWindow window;
        window.recentProjects().reopenLast();
        window.waitForProjectLoad();
        // A new window has no save location, so having one means that a project was opened.
        EXPECT_EQ(window.workspace().hasSaveLocation(), row.reopens);
        // A missing entry stays in the list.
        EXPECT_EQ(window.recentProjects().paths().first(), QFileInfo(newest).absoluteFilePath());
    }
}

TEST_F(LifecycleTest, ASecondLaunchBringsTheWindowUpAndAsksWhereToOpen)
{
    MainWindow window;
    window.show();
    const QString folder = sampleFolder();

    // No path: nothing opens and nothing is asked.
    window.handleLaunchRequest(QStringLiteral("  "));
    // A path of blanks alone counts as no path.
    EXPECT_FALSE(window.workspace().hasSaveLocation());

    Told told;
    answerMessageBox(QMessageBox::Ok, &told);
    window.handleLaunchRequest(scratch(QStringLiteral("nowhere")));
    EXPECT_EQ(told.text,
        QStringLiteral("The project could not be found: %1")
            .arg(QDir::toNativeSeparators(scratch(QStringLiteral("nowhere")))));

    Told asked;
    answerMessageBox(QMessageBox::Cancel, &asked);
    window.handleLaunchRequest(folder);
    EXPECT_EQ(asked.text, QStringLiteral("Inkwarden is already open. Where should “Evermere” open?"));
    // Cancelling the question leaves the window with the project it had, which has no save
    // location.
    EXPECT_FALSE(window.workspace().hasSaveLocation());

    // The choice is a button with a label of its own and not a standard one, so it is picked by
    // its text.
    answerMessageBox(QMessageBox::NoButton, nullptr, QStringLiteral("This Window"));
    window.handleLaunchRequest(folder);
    EXPECT_TRUE(window.waitForProjectLoad());
    EXPECT_EQ(window.workspace().projectPath(), QFileInfo(folder).absoluteFilePath());
}

TEST_F(LifecycleTest, AnotherProjectIsWatchedInsteadAndTheOneBeforeIsLetGo)
{
    MainWindow window;
    window.show();
    const QString first = sampleFolder();
    const QString second = ownCopy();
    ASSERT_TRUE(window.openProjectPath(first).ok());
    // QPointer turns null when its object is destroyed. The events object belongs to the first
    // workspace, so this shows whether that workspace is really gone without keeping it alive.
    QPointer<QObject> firstEvents = &window.workspace().events();

    ASSERT_TRUE(window.openProjectPath(second).ok());
    // The first workspace is destroyed, on a thread of its own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.projectLifecycle().hasBackgroundWork(); }, 30000));
    EXPECT_TRUE(firstEvents.isNull());

    // The watch follows the second folder alone, its folders listed while
    // it was bound.
    const QStringList watched = iw::test::externalChanges(window).watchedPaths();
    const QString secondRoot = QFileInfo(second).absoluteFilePath();
    EXPECT_TRUE(watched.contains(secondRoot));
    EXPECT_TRUE(watched.contains(QDir(secondRoot).filePath(QStringLiteral("objects"))));
    // The slash at the end keeps a neighbour with the same beginning from matching: /t/Evermere/
    // is no start of /t/Evermere2/objects.
    const QString firstRoot = QFileInfo(first).absoluteFilePath() + QLatin1Char('/');
    for (const QString &path : watched)
        EXPECT_FALSE(path.startsWith(firstRoot)) << path.toStdString();

    // And it still answers: a change made now is the second project's.
    addDocument(window, QStringLiteral("After the switch"));
    EXPECT_TRUE(window.isWindowModified());
}

TEST_F(LifecycleTest, ALoadIsBackedUpQuietlyAndABackupOnRequestSaysWhere)
{
    MainWindow window;
    window.show();
    Told told;
    // No box is expected in this test. One that came anyway would be noted in told and answered
    // instead of holding up the run.
    answerMessageBox(QMessageBox::Ok, &told);
    // Without a folder there is nothing to back up, and quietly nothing is said.
    EXPECT_FALSE(window.backUpProject(true));
    EXPECT_FALSE(told.shown);

    const QString backups = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                .filePath(QStringLiteral("backups/Evermere"));
    // Other tests back up the sample too (the newest 15 are kept): count
    // the names that are new.
    const auto names = [&] {
        const QStringList list = QDir(backups).entryList({ QStringLiteral("Evermere-*.iwbackup") }, QDir::Files);
        return QSet<QString>(list.begin(), list.end());
    };
    const QSet<QString> before = names();
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.projectLifecycle().isBackingUp(); }, 30000));
    const QSet<QString> afterLoad = names();
    // Only names that were not there before are counted, so an old backup dropped meanwhile does
    // no harm: from a, b to b, c the size stays 2, but the difference is 1.
    EXPECT_EQ((afterLoad - before).size(), 1);

    EXPECT_TRUE(window.backUpProject(false));
    EXPECT_TRUE(window.statusBar()->currentMessage().startsWith(QStringLiteral("Backed up project to ")));
    // The backup on request needs a name of its own. If it replaced the one made by the load, the
    // difference would be empty.
    EXPECT_EQ((names() - afterLoad).size(), 1);
    EXPECT_FALSE(told.shown);
}

} // namespace

namespace {

// A project that opens only in part, or not at all: the writer reads why in
// a message box that nothing covers. The window-modal progress dialog of the
// open would show once its minimum duration has passed, so the box is
// looked at well after that, and only then answered.
struct DamagedOpenRow
{
    const char *name;
    QByteArray projectJson;
    QByteArray objectFile; // empty: none
    // A damaged object or value still lets the project open, with a message; only an unreadable
    // project.json keeps it from opening.
    bool opens;
    const char *title;
    QStringList told; // pieces of the message
};

class DamagedOpenTable : public LifecycleTest
{ };

TEST_F(DamagedOpenTable, TheMessageNamesTheFileAndNothingCoversIt)
{
    // The first text is not valid JSON, so nothing opens. In the second row cut.json breaks off
    // after the title, so the object is left out but can still be named in the message. In the
    // third the JSON is well formed, but pinned holds a number and is read as empty.
    const DamagedOpenRow rows[] = {
        { "a damaged project.json", "{\"pinned\": [}", {}, false, "Open Failed",
            { QStringLiteral("Invalid JSON in file:"), QStringLiteral("project.json") } },
        { "a damaged object file", "{}", R"({"id": "x", "type": "document", "title": "Harbour Scene", "bo)", true,
            "Project Opened with Problems",
            { QStringLiteral("Left out the object file objects/cut.json (“Harbour Scene”)"),
                QStringLiteral("The file is kept as it is.") } },
        { "a project.json value of the wrong type", R"({"pinned": 5})", {}, true, "Project Opened with Problems",
            { QStringLiteral("In project.json, “pinned” held a value of the wrong type; it was read as empty") } },
    };
    int rowNumber = 0;
    for (const DamagedOpenRow &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a folder of its own, so cut.json from the second row is not there in the
        // third.
        const QString folder = scratch(QStringLiteral("Damaged %1").arg(++rowNumber));
        ASSERT_TRUE(QDir().mkpath(QDir(folder).filePath(QStringLiteral("objects"))));
        iw::test::writeFile(QDir(folder).filePath(QStringLiteral("project.json")), row.projectJson);
        if (!row.objectFile.isEmpty())
            iw::test::writeFile(QDir(folder).filePath(QStringLiteral("objects/cut.json")), row.objectFile);
        MainWindow window;
        window.show();
        Told told;
        bool answered = false;
        QStringList coveringDialogs;
        iw::test::whenModalOpens<QMessageBox>([&](QMessageBox *box) {
            told = { box->windowTitle(), box->text(), true };
            // The lambda runs after this callback has returned, so it takes its own copy of the
            // box pointer; the other variables belong to the test body. With the box as context,
            // Qt drops the timer if the box is destroyed first.
            QTimer::singleShot(900, box, [&, box] {
                for (QWidget *widget : QApplication::topLevelWidgets()) {
                    if (widget->isVisible() && qobject_cast<QProgressDialog *>(widget))
                        coveringDialogs << widget->windowTitle();
                }
                box->button(QMessageBox::Ok)->click();
                answered = true;
            });
        });
        EXPECT_EQ(window.openStartupProject(folder), row.opens);
        // The box may still be open when the call above returns. Waiting here also keeps the
        // variables that the timer writes to in being until it has run.
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 5000));
        EXPECT_EQ(told.title, QString::fromLatin1(row.title));
        for (const QString &piece : row.told)
            EXPECT_TRUE(told.text.contains(piece)) << told.text.toStdString();
        EXPECT_TRUE(coveringDialogs.isEmpty()) << coveringDialogs.join(u", ").toStdString();
        if (!row.objectFile.isEmpty()) {
            // The damaged file has to keep its exact bytes, so that what was left out can still be
            // recovered by hand.
            EXPECT_EQ(iw::test::readFile(QDir(folder).filePath(QStringLiteral("objects/cut.json"))), row.objectFile);
        }
    }
}

} // namespace
