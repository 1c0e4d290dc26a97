// The lock Inkwarden programs hold around a save: one holder at a time, a
// bounded wait, and never stale after its holder was killed.

#include "app/filestore/projectlock.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using iw::app::filestore::ProjectLock;
using iw::core::foundation::ErrorCode;
using namespace std::chrono_literals;

TEST(ProjectLock, LockFilesAreHiddenBesideTheProject)
{
    EXPECT_EQ(ProjectLock::lockPathFor(u"/p/Saga"_qs, false), u"/p/Saga/.inkwarden-lock"_qs);
    EXPECT_EQ(ProjectLock::lockPathFor(u"/p/Saga.inkwarden"_qs, true), u"/p/.Saga.inkwarden.inkwarden-lock"_qs);
    EXPECT_TRUE(QFileInfo(ProjectLock::lockPathFor(u"Saga"_qs, false)).isAbsolute());
}

TEST(ProjectLock, OneHolderAtATimeAndABoundedWait)
{
    QTemporaryDir dir;
    const QString path = ProjectLock::lockPathFor(dir.path(), false);
    auto first = ProjectLock::acquire(path, 0ms);
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(first->isHeld());

    // A second holder, even in the same process, waits and then gives up.
    const auto second = ProjectLock::acquire(path, 50ms);
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.code(), ErrorCode::io);
    EXPECT_EQ(second.message(),
        u"Another Inkwarden program (the desktop or an MCP server) is busy saving this project. Try again in a "
        "moment."_qs);

    // A waiter gets the lock as soon as it is released.
    std::thread releaser([&] {
        std::this_thread::sleep_for(50ms);
        first->release();
    });
    const auto third = ProjectLock::acquire(path, 10s);
    releaser.join();
    ASSERT_TRUE(third.ok()) << third.message().toStdString();
    EXPECT_TRUE(third->isHeld());
}

// A killed holder leaves no lock behind; the file stays and is simply locked again.
TEST(ProjectLock, AKilledHoldersLockIsFreed)
{
    const QString flock = QStandardPaths::findExecutable(u"flock"_qs);
    if (flock.isEmpty())
        GTEST_SKIP() << "flock(1) is not installed";
    QTemporaryDir dir;
    const QString path = ProjectLock::lockPathFor(dir.path(), false);
    QProcess holder;
    // --close: the lock stays with flock itself, not with the command it runs.
    holder.start(flock, { u"--close"_qs, path, u"sleep"_qs, u"20"_qs });
    ASSERT_TRUE(holder.waitForStarted());
    // Until the other process holds it.
    QElapsedTimer waited;
    waited.start();
    while (ProjectLock::acquire(path, 0ms).ok() && waited.elapsed() < 10000)
        QThread::msleep(10);
    ASSERT_FALSE(ProjectLock::acquire(path, 0ms).ok()) << "the other process never took the lock";

    holder.kill();
    holder.waitForFinished();
    // The wait covers a command flock had started but not yet run, which
    // holds the lock for the moment until it closes it.
    const auto taken = ProjectLock::acquire(path, 10s);
    ASSERT_TRUE(taken.ok()) << taken.message().toStdString();
    EXPECT_TRUE(taken->isHeld());
}
