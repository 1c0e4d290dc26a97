#include "desktop/project/externalchanges.h"
#include "desktop/shell/mainwindow.h"

#include "app/events/projectevents.h"
#include "app/research/sourceoperations.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/research/source.h"
#include "desktop/frame/poolrun.h"

#include "support/windowexternalchanges.h"
#include "support/windowfixture.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QSemaphore>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using iw::app::workspace::Workspace;
using iw::desktop::frame::PoolRun;
using iw::desktop::frame::startOnPool;
using iw::desktop::shell::MainWindow;

// Holds the work pool's only thread, so that every run started meanwhile
// waits in its queue: "in flight" for as long as the gate is shut.
class PoolGate
{
public:
    PoolGate()
    {
        QThreadPool *pool = iw::desktop::frame::workPool();
        EXPECT_TRUE(pool->waitForDone(30000));
        m_threads = pool->maxThreadCount();
        pool->setMaxThreadCount(1);
        pool->start([this] {
            m_started.release();
            m_open.acquire();
        });
        m_started.acquire();
    }
    ~PoolGate()
    {
        open();
        iw::desktop::frame::workPool()->waitForDone(30000);
        iw::desktop::frame::workPool()->setMaxThreadCount(m_threads);
    }
    PoolGate(const PoolGate &) = delete;
    PoolGate &operator=(const PoolGate &) = delete;

    void open()
    {
        if (!std::exchange(m_opened, true))
            m_open.release();
    }

private:
    int m_threads = 0;
    bool m_opened = false;
    QSemaphore m_started;
    QSemaphore m_open;
};

// Every file below the folder (relative path) with a digest of its bytes.
std::map<QString, QByteArray> folderDigest(const QString &folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        files[QDir(folder).relativeFilePath(path)] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
    }
    return files;
}

TEST(PoolRun, AJoinRunsWorkStillQueuedAndADropNeverRunsIt)
{
    QObject receiver;
    std::atomic<int> ran = 0;
    int told = 0;
    {
        PoolGate gate;
        PoolRun joined = startOnPool([&ran] { ++ran; }, &receiver, [&told] { ++told; });
        PoolRun dropped = startOnPool([&ran] { ran += 10; }, &receiver, [&told] { told += 10; });
        EXPECT_TRUE(joined.running());
        EXPECT_TRUE(dropped.running());
        joined.join();
        EXPECT_FALSE(joined.running());
        EXPECT_EQ(ran.load(), 1) << "run on the joining thread, not behind the pool's other work";
        dropped.dropOrJoin();
        EXPECT_FALSE(dropped.running());
    }
    // The pool took its queued copies meanwhile: they found the work
    // claimed or dropped.
    EXPECT_EQ(ran.load(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return told == 1; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 1) << "only the run that ran reports";
}

// Qt splits a large image conversion or fill over its global pool and waits
// for the parts on the GUI thread. The window's work, a search of a long
// text that runs for seconds, runs on a pool of its own: with every thread
// of it busy, a paint still ends at once rather than once the work has.
TEST(PoolRun, WorkOnEveryThreadLeavesQtsPaintingItsThreads)
{
    const int threads = iw::desktop::frame::workPool()->maxThreadCount();
    QSemaphore started;
    QSemaphore open;
    std::vector<PoolRun> runs;
    for (int i = 0; i < threads; ++i) {
        runs.push_back(startOnPool([&started, &open] {
            started.release();
            open.acquire();
        }));
    }
    ASSERT_TRUE(started.tryAcquire(threads, 30000));
    // Should the conversion wait for the work after all, the work is let go
    // of after ten seconds, and the conversion has taken them.
    QSemaphore converted;
    std::thread watchdog([&converted, &open, threads] {
        converted.tryAcquire(1, 10000);
        open.release(threads);
    });
    QImage image(2048, 2048, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QElapsedTimer clock;
    clock.start();
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const qint64 elapsed = clock.elapsed();
    converted.release();
    watchdog.join();
    for (PoolRun &run : runs)
        run.join();
    EXPECT_EQ(rgb.pixelColor(1000, 1000), QColor(Qt::darkCyan));
    EXPECT_LT(elapsed, 5000);
}

TEST(PoolRun, AJoinWaitsForWorkUnderWayAndTheReportSkipsAReceiverThatWent)
{
    QSemaphore started;
    QSemaphore finish;
    bool told = false;
    auto receiver = std::make_unique<QObject>();
    PoolRun run = startOnPool(
        [&] {
            started.release();
            finish.acquire();
        },
        receiver.get(), [&told] { told = true; });
    started.acquire();
    EXPECT_TRUE(run.running());
    std::thread opener([&finish] {
        QThread::msleep(50);
        finish.release();
    });
    run.join();
    opener.join();
    EXPECT_FALSE(run.running());
    receiver.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(told);
}

// One kind of run the window starts on the pool: what starts it (the gate
// shut) and what shows, after the window closed or replaced its project,
// that the run was joined and nothing was lost.
struct WindowRunRow
{
    const char *name;
    std::function<void(MainWindow &, const QString &folder)> start;
    std::function<void(const QString &folder)> check;
    // Whether replacing the project may happen while it runs (a second
    // open is refused while one is under way).
    bool replaceable;
};

class WindowPoolRunsTest : public iw::test::WindowTest
{
protected:
    QString copyOfSample(const QString &name)
    {
        const QString folder = QDir(m_copies.path()).filePath(name);
        auto opened = Workspace::open(sampleFolder());
        EXPECT_TRUE(opened.ok());
        EXPECT_TRUE(opened.value()->saveAsFolder(folder).ok());
        return folder;
    }

    static int backupCount(const QString &folder)
    {
        const QString backups = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                    .filePath(QStringLiteral("backups/") + QFileInfo(folder).fileName());
        return int(QDir(backups).entryList(QDir::Files).size());
    }

    QTemporaryDir m_copies;
};

TEST_F(WindowPoolRunsTest, ClosingOrReplacingWhileEachRunIsInFlightJoinsItAndLosesNothing)
{
    std::map<QString, QByteArray> digest;
    int backupsBefore = 0;
    QString outsideSource;
    QPointer<QObject> retired;
    const WindowRunRow rows[] = {
        { "a project opening",
            [&](MainWindow &window, const QString &) {
                const QString other = copyOfSample(QStringLiteral("Opening"));
                digest = folderDigest(other);
                window.loadProject(other);
                ASSERT_TRUE(window.projectLifecycle().isLoadingProject());
            },
            [&](const QString &) {
                // The project being opened is as it was on disk, and opens.
                const QString other = QDir(m_copies.path()).filePath(QStringLiteral("Opening"));
                EXPECT_EQ(folderDigest(other), digest);
                EXPECT_TRUE(Workspace::open(other).ok());
            },
            false },
        { "the quiet backup",
            [&](MainWindow &window, const QString &folder) {
                backupsBefore = backupCount(folder);
                window.projectLifecycle().startBackgroundBackup();
                ASSERT_TRUE(window.projectLifecycle().isBackingUp());
            },
            [&](const QString &folder) { EXPECT_EQ(backupCount(folder), backupsBefore + 1); }, true },
        { "an external-change pass",
            [&](MainWindow &window, const QString &folder) {
                {
                    auto theirs = Workspace::open(folder);
                    ASSERT_TRUE(theirs.ok());
                    iw::app::research::SourceRecord record;
                    record.title = QStringLiteral("Saved by another program");
                    const auto added
                        = iw::app::research::addSource((*theirs)->undoStack(), (*theirs)->project(), record);
                    ASSERT_TRUE(added.ok());
                    outsideSource = added.value().toString();
                    ASSERT_TRUE((*theirs)->save().ok());
                }
                iw::test::externalChanges(window).runPass();
                ASSERT_TRUE(iw::test::externalChanges(window).isPassing());
            },
            [&](const QString &folder) {
                auto reopened = Workspace::open(folder);
                ASSERT_TRUE(reopened.ok());
                EXPECT_NE((*reopened)->project().objectAs<iw::core::research::Source>(
                              iw::core::foundation::ContentId::fromString(outsideSource)),
                    nullptr);
            },
            true },
        { "the end of a replaced project",
            [&](MainWindow &window, const QString &folder) {
                retired = &window.workspace().events();
                digest = folderDigest(folder);
                auto next = Workspace::open(copyOfSample(QStringLiteral("Next")));
                ASSERT_TRUE(next.ok());
                window.setWorkspace(std::move(next).value());
                ASSERT_TRUE(window.projectLifecycle().hasBackgroundWork());
                ASSERT_FALSE(retired.isNull()) << "it ends on the pool";
            },
            [&](const QString &folder) {
                EXPECT_TRUE(retired.isNull());
                EXPECT_EQ(folderDigest(folder), digest);
            },
            true },
    };
    int project = 0;
    for (const WindowRunRow &row : rows) {
        for (const bool replace : { false, true }) {
            if (replace && !row.replaceable)
                continue;
            SCOPED_TRACE(std::string(row.name) + (replace ? ", then a replaced project" : ", then a closed window"));
            const QString folder = copyOfSample(QStringLiteral("Project%1").arg(++project));
            auto window = std::make_unique<MainWindow>();
            ASSERT_TRUE(window->openProjectPath(folder).ok());
            ASSERT_TRUE(iw::desktop::frame::workPool()->waitForDone(30000));
            {
                PoolGate gate;
                row.start(*window, folder);
                if (replace) {
                    // The open waits behind the run: the gate opens once the
                    // load is queued.
                    QTimer::singleShot(100, [&gate] { gate.open(); });
                    ASSERT_TRUE(window->openProjectPath(copyOfSample(QStringLiteral("Replacing"))).ok());
                }
                window.reset();
            }
            ASSERT_TRUE(iw::desktop::frame::workPool()->waitForDone(30000));
            row.check(folder);
            QDir(QDir(m_copies.path()).filePath(QStringLiteral("Replacing"))).removeRecursively();
            QDir(QDir(m_copies.path()).filePath(QStringLiteral("Next"))).removeRecursively();
            QDir(QDir(m_copies.path()).filePath(QStringLiteral("Opening"))).removeRecursively();
        }
    }
}

} // namespace
