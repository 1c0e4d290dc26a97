#include "desktop/frame/workercallbacks.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

using iw::desktop::frame::askedOn;
using iw::desktop::frame::postedTo;

// Spins the event loop until the flag is set or five seconds pass.
bool waitFor(const std::atomic<bool> &done)
{
    QDeadlineTimer deadline(5000);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    return done;
}

TEST(WorkerCallbacks, ProgressArrivesOnTheGuiThreadInOrderWithoutHoldingTheWorker)
{
    QObject dialog;
    std::vector<QString> shown;
    std::vector<bool> onGuiThread;
    const auto progress = postedTo<int, int, QString>(&dialog, [&](int done, int total, QString text) {
        shown.push_back(QStringLiteral("%1/%2 %3").arg(done).arg(total).arg(text));
        onGuiThread.push_back(QThread::currentThread() == dialog.thread());
    });
    std::atomic<bool> finished = false;
    std::thread worker([&] {
        progress(1, 3, QStringLiteral("Reading"));
        progress(2, 3, QStringLiteral("Sorting"));
        progress(3, 3, QStringLiteral("Done"));
        // Nothing ran yet: the GUI thread has not spun its loop.
        finished = true;
    });
    worker.join();
    EXPECT_TRUE(shown.empty());
    ASSERT_TRUE(waitFor(finished));
    EXPECT_EQ(shown,
        (std::vector<QString> {
            QStringLiteral("1/3 Reading"), QStringLiteral("2/3 Sorting"), QStringLiteral("3/3 Done") }));
    EXPECT_EQ(onGuiThread, (std::vector<bool> { true, true, true }));
}

TEST(WorkerCallbacks, QuestionsBlockTheWorkerOneAfterTheOther)
{
    QObject dialog;
    std::vector<QString> asked;
    std::atomic<int> workerStep = 0;
    std::vector<int> stepWhenAsked;
    const auto ask = askedOn<int, QString>(
        &dialog,
        [&](const QString &question) {
            asked.push_back(question);
            stepWhenAsked.push_back(workerStep);
            return question == QStringLiteral("Merge Wren?") ? 1 : 7;
        },
        [](const QString &) { return 0; });
    std::vector<int> answers;
    std::atomic<bool> finished = false;
    std::thread worker([&] {
        answers.push_back(ask(QStringLiteral("Merge Wren?")));
        workerStep = 1;
        answers.push_back(ask(QStringLiteral("Keep the map?")));
        workerStep = 2;
        finished = true;
    });
    ASSERT_TRUE(waitFor(finished));
    worker.join();
    EXPECT_EQ(asked, (std::vector<QString> { QStringLiteral("Merge Wren?"), QStringLiteral("Keep the map?") }));
    // The worker did not go on between the questions.
    EXPECT_EQ(stepWhenAsked, (std::vector<int> { 0, 1 }));
    EXPECT_EQ(answers, (std::vector<int> { 1, 7 }));
}

TEST(WorkerCallbacks, AGoneReceiverDropsReportsAndAnswersWithTheFallback)
{
    auto dialog = std::make_unique<QObject>();
    int shown = 0;
    const auto progress = postedTo<int>(dialog.get(), [&](int) { ++shown; });
    const auto ask = askedOn<int, QString>(
        dialog.get(), [](const QString &) { return 1; }, [](const QString &) { return 4; });
    progress(1);
    dialog.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 0);
    int answer = -1;
    std::thread worker([&] { answer = ask(QStringLiteral("Still there?")); });
    worker.join();
    EXPECT_EQ(answer, 4);
}

// A worker that reports once and lets its callback go posts the call and
// then the relay's deletion. Sending only the pending deferred deletes (as
// QTest's waits and the end of a nested loop do) before the call is
// delivered must not take the call with the relay: it is the worker's
// result.
TEST(WorkerCallbacks, AResultPostedAsTheWorkerLetsGoSurvivesPendingDeferredDeletes)
{
    QObject window;
    int delivered = 0;
    auto deliver = postedTo<int>(&window, [&](int value) { delivered = value; });
    std::thread worker([deliver = std::move(deliver)]() mutable {
        deliver(7);
        deliver = nullptr;
    });
    worker.join();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 7);
}

TEST(WorkerCallbacks, NothingReachesAReceiverDeletedWhileTheWorkerStillReports)
{
    auto dialog = std::make_unique<QObject>();
    std::atomic<int> applied = 0;
    bool appliedOffTheGuiThread = false;
    QThread *gui = QThread::currentThread();
    auto progress = postedTo<int>(dialog.get(), [&](int) {
        applied.fetch_add(1);
        appliedOffTheGuiThread = appliedOffTheGuiThread || QThread::currentThread() != gui;
    });
    std::atomic<bool> reporting = true;
    std::atomic<int> posted = 0;
    // The worker reports without pause while the GUI thread deletes the
    // receiver: it never looks at the receiver itself.
    std::thread worker([progress = std::move(progress), &reporting, &posted] {
        while (reporting.load() || posted.load() < 200) {
            progress(posted.load());
            posted.fetch_add(1);
            QThread::usleep(20);
        }
    });
    QDeadlineTimer deadline(5000);
    while (applied.load() < 20 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    dialog.reset();
    const int appliedWhenDeleted = applied.load();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    reporting = false;
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_GE(appliedWhenDeleted, 20);
    EXPECT_GT(posted.load(), appliedWhenDeleted);
    EXPECT_EQ(applied.load(), appliedWhenDeleted);
    EXPECT_FALSE(appliedOffTheGuiThread);
}

TEST(WorkerCallbacks, AQuestionPendingWhenTheReceiverGoesGetsTheFallback)
{
    auto dialog = std::make_unique<QObject>();
    std::atomic<int> asked = 0;
    const auto ask = askedOn<int, QString>(
        dialog.get(),
        [&](const QString &) {
            asked.fetch_add(1);
            return 1;
        },
        [](const QString &) { return 4; });
    std::atomic<int> answer = -1;
    std::atomic<bool> waiting = false;
    std::thread worker([&] {
        waiting = true;
        answer = ask(QStringLiteral("Still there?"));
    });
    // The question is on its way or waiting in the GUI thread's queue when
    // the receiver goes; the GUI thread then answers it for the gone one.
    while (!waiting.load())
        QThread::yieldCurrentThread();
    QThread::msleep(20);
    dialog.reset();
    QDeadlineTimer deadline(5000);
    while (answer.load() == -1 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worker.join();
    EXPECT_EQ(answer.load(), 4);
    EXPECT_EQ(asked.load(), 0);
}

} // namespace
