#include "desktop/shell/backgroundruns.h"

#include "desktop/ai/conversionworker.h"
#include "desktop/frame/poolrun.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QProgressDialog>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

using iw::app::ai::AiRequest;
using iw::app::ai::AiResponse;
using iw::app::conversion::ConversionMode;
using iw::app::conversion::ConversionProposal;
using iw::app::conversion::ConversionQuestion;

// A model on the run's thread that answers every request with an empty JSON
// object; while its gate is shut it holds the call, so a test can act on
// the GUI thread in the middle of a run.
class GatedModel final : public iw::app::ai::AiProvider
{
public:
    AiResponse complete(const AiRequest &) override
    {
        calls.fetch_add(1);
        onGuiThread = onGuiThread || QThread::currentThread() == QCoreApplication::instance()->thread();
        QDeadlineTimer deadline(10000);
        while (!open.load() && !deadline.hasExpired())
            QThread::msleep(1);
        AiResponse response;
        response.ok = true;
        response.text = QStringLiteral("{}");
        return response;
    }
    bool isConfigured() const override { return true; }

    std::atomic<bool> open = true;
    std::atomic<int> calls = 0;
    std::atomic<bool> onGuiThread = false;
};

// Stands for the conversion progress dialog: records what reaches it and
// the thread it reaches it on.
class FakeProgressDialog : public QObject
{
public:
    void setProgress(int done, int total, const QString &text)
    {
        progress.push_back(QStringLiteral("%1/%2 %3").arg(done).arg(total).arg(text));
        onOtherThread = onOtherThread || QThread::currentThread() != thread();
    }
    int askQuestion(const ConversionQuestion &question)
    {
        asked.push_back(question.text);
        onOtherThread = onOtherThread || QThread::currentThread() != thread();
        return answer;
    }

    int answer = 0;
    std::vector<QString> progress;
    std::vector<QString> asked;
    bool onOtherThread = false;
};

// Spins the GUI thread's event loop until the condition holds or ten
// seconds pass.
template <typename Condition> bool spinUntil(Condition condition)
{
    QDeadlineTimer deadline(10000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return condition();
}

// A folder of one story note and one map-like picture: the picture's use is
// asked while the files are read, before the first model call.
QString writeNotes(const QTemporaryDir &dir)
{
    const QString root = dir.filePath(QStringLiteral("notes"));
    QDir().mkpath(root);
    QFile note(QDir(root).filePath(QStringLiteral("chapter.md")));
    EXPECT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("# The Ferry\n\nWren crossed the river at dawn and met Captain Oda at the old mill.\n\n"
               "Three days later the bridge at Evermere fell.\n");
    note.close();
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    EXPECT_TRUE(image.save(QDir(root).filePath(QStringLiteral("world map.png"))));
    return root;
}

struct QuestionRow
{
    const char *name;
    ConversionMode mode;
    int answerGiven;
    // What the run used; the question's default is 0 ("Use it as a map backdrop").
    int answerUsed;
    bool asked;
};

TEST(BackgroundRuns, AConversionReportsOnTheGuiThreadWhileItRunsAndTakesTheWritersAnswer)
{
    const QuestionRow rows[] = {
        { "a chosen answer", ConversionMode::Supervised, 1, 1, true },
        { "an answer outside the choices", ConversionMode::Supervised, 5, 0, true },
        { "no answer", ConversionMode::Supervised, -1, 0, true },
        { "an autonomous run asks nothing", ConversionMode::Autonomous, 1, 0, false },
    };
    QTemporaryDir dir;
    const QString folder = writeNotes(dir);
    for (const QuestionRow &row : rows) {
        SCOPED_TRACE(row.name);
        FakeProgressDialog dialog;
        dialog.answer = row.answerGiven;
        auto model = std::make_shared<GatedModel>();
        model->open = false;
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        std::optional<ConversionProposal> proposal;
        iw::desktop::ai::startFolderConversion(&dialog, folder, {}, model,
            iw::desktop::ai::conversionCallbacks(&dialog, row.mode, cancelled),
            [&proposal](ConversionProposal result) { proposal = std::move(result); });

        // The first model call holds the run: the progress told before it
        // still reaches the dialog, so the GUI thread is free while the run
        // waits.
        ASSERT_TRUE(spinUntil([&] { return model->calls.load() == 1 && !dialog.progress.empty(); }));
        EXPECT_FALSE(proposal);
        model->open = true;
        ASSERT_TRUE(spinUntil([&] { return proposal.has_value(); }));

        EXPECT_FALSE(dialog.onOtherThread);
        EXPECT_FALSE(model->onGuiThread);
        EXPECT_GT(model->calls.load(), 1);
        EXPECT_FALSE(proposal->cancelled);
        EXPECT_EQ(dialog.asked.size(), row.asked ? 1u : 0u);
        ASSERT_EQ(proposal->questions.size(), 1u);
        EXPECT_EQ(proposal->questions.front().answer, row.answerUsed);
        iw::desktop::frame::workPool()->waitForDone();
    }
}

TEST(BackgroundRuns, CancellingAConversionStopsItAtItsNextModelCall)
{
    QTemporaryDir dir;
    const QString folder = writeNotes(dir);
    FakeProgressDialog dialog;
    auto model = std::make_shared<GatedModel>();
    model->open = false;
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    std::optional<ConversionProposal> proposal;
    iw::desktop::ai::startFolderConversion(&dialog, folder, {}, model,
        iw::desktop::ai::conversionCallbacks(&dialog, ConversionMode::Autonomous, cancelled),
        [&proposal](ConversionProposal result) { proposal = std::move(result); });
    ASSERT_TRUE(spinUntil([&] { return model->calls.load() == 1; }));
    cancelled->store(true);
    model->open = true;
    ASSERT_TRUE(spinUntil([&] { return proposal.has_value(); }));
    EXPECT_TRUE(proposal->cancelled);
    // The call in flight was answered; none followed it.
    EXPECT_EQ(model->calls.load(), 1);
    iw::desktop::frame::workPool()->waitForDone();
}

TEST(BackgroundRuns, BatchesAndChainsRunOffTheGuiThreadAndStopWhenAsked)
{
    QObject receiver;
    const iw::app::ai::PromptCommand tighten { QStringLiteral("Tighten"), QStringLiteral("Make it shorter.") };
    const std::vector<iw::app::ai::agent::BatchItem> items = {
        { QStringLiteral("a"), QStringLiteral("One"), QStringLiteral("First text.") },
        { QStringLiteral("b"), QStringLiteral("Two"), QStringLiteral("Second text.") },
        { QStringLiteral("c"), QStringLiteral("Three"), QStringLiteral("Third text.") },
    };
    {
        auto model = std::make_shared<GatedModel>();
        model->open = false;
        std::stop_source stop;
        std::optional<std::vector<iw::app::ai::agent::BatchResult>> results;
        bool deliveredOnGuiThread = false;
        iw::desktop::shell::startBatchCommand(
            &receiver, model, tighten, items, stop.get_token(), [&](std::vector<iw::app::ai::agent::BatchResult> done) {
                deliveredOnGuiThread = QThread::currentThread() == receiver.thread();
                results = std::move(done);
            });
        ASSERT_TRUE(spinUntil([&] { return model->calls.load() == 1; }));
        // The GUI thread asks for the stop while the first request is out.
        stop.request_stop();
        model->open = true;
        ASSERT_TRUE(spinUntil([&] { return results.has_value(); }));
        EXPECT_TRUE(deliveredOnGuiThread);
        EXPECT_FALSE(model->onGuiThread);
        EXPECT_EQ(model->calls.load(), 1);
        ASSERT_EQ(results->size(), 3u);
        EXPECT_TRUE(results->at(0).ok);
        EXPECT_FALSE(results->at(1).ok);
        EXPECT_FALSE(results->at(2).ok);
    }
    {
        auto model = std::make_shared<GatedModel>();
        model->open = false;
        std::stop_source stop;
        std::optional<iw::app::ai::agent::ChainResult> result;
        iw::desktop::shell::startCommandChain(&receiver, model, { tighten, tighten, tighten },
            QStringLiteral("Some text."), stop.get_token(),
            [&](iw::app::ai::agent::ChainResult done) { result = std::move(done); });
        ASSERT_TRUE(spinUntil([&] { return model->calls.load() == 1; }));
        stop.request_stop();
        model->open = true;
        ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
        EXPECT_FALSE(result->ok);
        EXPECT_EQ(result->steps.size(), 1u);
        EXPECT_EQ(model->calls.load(), 1);
    }
    iw::desktop::frame::workPool()->waitForDone();
}

// Cancels the progress dialog of runWithProgress under `window` once it is
// there.
void cancelProgressUnder(QWidget *window)
{
    QTimer::singleShot(20, window, [window] {
        if (auto *progress = window->findChild<QProgressDialog *>())
            Q_EMIT progress->canceled();
        else
            cancelProgressUnder(window);
    });
}

TEST(BackgroundRuns, ACancelledRunIsJoinedNotLeftRunningAndItsResultIsDropped)
{
    auto window = std::make_unique<QWidget>();
    iw::desktop::shell::CancelledWorkers joiner;
    std::atomic<bool> release = false;
    std::atomic<bool> sawCancel = false;
    std::atomic<bool> ended = false;
    cancelProgressUnder(window.get());
    // The work ignores the cancel until it is released: it runs on after the
    // run returned.
    const std::optional<QString> result = iw::desktop::shell::runWithProgress(
        window.get(), QStringLiteral("Writing…"),
        [&](const std::atomic_bool &cancelled) {
            while (!release.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            sawCancel = cancelled.load();
            ended = true;
            return QStringLiteral("written late");
        },
        joiner);
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(joiner.running(), 1u);
    EXPECT_FALSE(ended.load());
    // The window goes first; its worker is still joined, and nothing of the
    // run reaches the window any more.
    window.reset();
    release = true;
    joiner.joinAll();
    EXPECT_TRUE(ended.load());
    EXPECT_TRUE(sawCancel.load());
    EXPECT_EQ(joiner.running(), 0u);
    QCoreApplication::processEvents();
}

} // namespace
