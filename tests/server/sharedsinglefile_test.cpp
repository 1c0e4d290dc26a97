// Real servers on one project beside a workspace of this process, as the
// desktop works beside them: servers of one user started at the same moment
// on one single file both open it, and a workspace that edits and saves while
// servers keep changing the project has every save succeed, with what it
// held at the save and every change a server acknowledged on disk right
// after.

#include "serverprocess.h"

#include "app/filestore/changedetection.h"
#include "app/persistence/bundle.h"
#include "app/workspace/reconcile.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/entity/fieldvaluecommands.h"
#include "core/project/project.h"

#include "support/appfixture.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSet>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using iw::app::workspace::Workspace;
using iw::core::foundation::ContentId;

enum class LiveForm { folder, singleFile };

QByteArray liveCallLine(int id, const QString &tool, const QJsonObject &arguments)
{
    const QJsonObject request { { u"jsonrpc"_qs, u"2.0"_qs }, { u"id"_qs, id }, { u"method"_qs, u"tools/call"_qs },
        { u"params"_qs, QJsonObject { { u"name"_qs, tool }, { u"arguments"_qs, arguments } } } };
    return QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n';
}

const QByteArray kLiveInitialize
    = "{\"jsonrpc\":\"2.0\",\"id\":0,\"method\":\"initialize\",\"params\":{\"protocolVersion\":\"2025-06-18\"}}\n";

bool answerSucceeded(const QByteArray &line)
{
    const QJsonObject answer = QJsonDocument::fromJson(line).object();
    return answer.contains(u"result"_qs) && !answer.value(u"result"_qs).toObject().value(u"isError"_qs).toBool();
}

// A project of many entities, so that opening it takes a while and two
// opens at once overlap; Ash is the one the workspace edits.
struct LiveProject
{
    QTemporaryDir dir;
    LiveForm form;
    QString path;
    QString home = dir.filePath(u"home"_qs);
    ContentId ash = ContentId::create();

    LiveProject(LiveForm projectForm, int entities) : form(projectForm)
    {
        iw::test::TemporaryUserData userData;
        Workspace blank;
        blank.project().addObject(
            std::make_unique<iw::core::entity::Entity>(ash, iw::core::foundation::CategoryId(), u"Ash"_qs));
        for (int i = 0; i < entities; ++i)
            blank.project().addObject(std::make_unique<iw::core::entity::Entity>(
                ContentId::create(), iw::core::foundation::CategoryId(), QStringLiteral("Person %1").arg(i)));
        path = dir.filePath(form == LiveForm::folder ? u"Saga"_qs : u"Saga.inkwarden"_qs);
        EXPECT_TRUE((form == LiveForm::folder ? blank.saveAsFolder(path) : blank.saveAs(path)).ok());
        QDir().mkpath(home);
    }

    // What the disk holds: Ash's "round" value and the titles of the tasks.
    struct Held
    {
        QString round;
        QSet<QString> tasks;
    };
    Held onDisk() const
    {
        iw::app::filestore::TextFiles files;
        if (form == LiveForm::folder)
            files = iw::app::workspace::keepProjectDataPaths(iw::app::filestore::takeTextSnapshot(path));
        else
            files = iw::app::persistence::readBundleEntries(iw::test::readFile(path)).value_or(files);
        Held held;
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            if (!it.key().startsWith(u"objects/"_qs))
                continue;
            const QJsonObject object = QJsonDocument::fromJson(it.value().toUtf8()).object();
            if (object.value(u"type"_qs).toString() == u"task"_qs)
                held.tasks.insert(object.value(u"title"_qs).toString());
            if (object.value(u"id"_qs).toString() == ash.toString())
                held.round = object.value(u"values"_qs).toObject().value(u"round"_qs).toString();
        }
        return held;
    }
};

// One server driven from a thread of its own: a task created, its answer
// awaited, a pause of 100 to 300 ms, and again, until told to stop.
class BusyServer
{
public:
    BusyServer(const QString &project, const QString &home, QString prefix) : m_prefix(std::move(prefix))
    {
        m_thread = std::thread([this, project, home] { run(project, home); });
    }
    ~BusyServer() { stop(); }

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    QSet<QString> acknowledged() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_acknowledged;
    }
    QStringList failures() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_failures;
    }

private:
    void fail(const QString &why)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_failures.append(why);
    }

    QByteArray answer(QProcess &process)
    {
        QElapsedTimer timer;
        timer.start();
        while (!process.canReadLine() && timer.elapsed() < 60000) {
            if (!process.waitForReadyRead(1000) && process.state() == QProcess::NotRunning)
                break;
        }
        return process.canReadLine() ? process.readLine().trimmed() : QByteArray();
    }

    void run(const QString &project, const QString &home)
    {
        QProcess process;
        process.setProcessEnvironment(iw::test::serverEnvironment(home));
        process.setStandardErrorFile(home + u"/"_qs + m_prefix + u".log"_qs);
        process.start(QStringLiteral(IW_MCP_SERVER), { project });
        if (!process.waitForStarted()) {
            fail(u"did not start"_qs);
            return;
        }
        process.write(kLiveInitialize);
        if (answer(process).isEmpty()) {
            fail(u"did not answer initialize"_qs);
            return;
        }
        QRandomGenerator random(quint32(qHash(m_prefix)));
        for (int id = 1; !m_stop; ++id) {
            const QString title = QStringLiteral("%1 %2").arg(m_prefix).arg(id);
            process.write(liveCallLine(id, u"create_task"_qs, { { u"title"_qs, title } }));
            const QByteArray line = answer(process);
            if (answerSucceeded(line)) {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_acknowledged.insert(title);
            } else {
                fail(QString::fromUtf8(line.isEmpty() ? QByteArray("no answer") : line));
                if (line.isEmpty())
                    return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(random.bounded(100, 301)));
        }
        process.closeWriteChannel();
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            fail(u"did not end well"_qs);
    }

    QString m_prefix;
    std::atomic<bool> m_stop { false };
    mutable std::mutex m_mutex;
    QSet<QString> m_acknowledged;
    QStringList m_failures;
    std::thread m_thread;
};

} // namespace

// Two servers of one user started at the same moment on one single file, a
// few rounds over: both open it and make their changes every time, whatever
// the working folders they find (none, their own, or one the other left).
TEST(SharedSingleFile, TwoServersStartedTogetherBothOpen)
{
    iw::test::ensureApplication();
    LiveProject project(LiveForm::singleFile, 200);
    constexpr int kRounds = 8;
    constexpr int kCalls = 4;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<QProcess>> servers;
        for (int i = 0; i < 2; ++i) {
            auto &process = servers.emplace_back(std::make_unique<QProcess>());
            process->setProcessEnvironment(iw::test::serverEnvironment(project.home));
            process->start(QStringLiteral(IW_MCP_SERVER), { project.path });
        }
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(servers[i]->waitForStarted());
            QByteArray input = kLiveInitialize;
            for (int call = 1; call <= kCalls; ++call)
                input += liveCallLine(call, u"create_task"_qs,
                    { { u"title"_qs,
                        QStringLiteral("Round %1, server %2, task %3").arg(round).arg(i + 1).arg(call) } });
            servers[i]->write(input);
            servers[i]->closeWriteChannel();
        }
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(servers[i]->waitForFinished(120000));
            const QByteArray err = servers[i]->readAllStandardError();
            EXPECT_EQ(servers[i]->exitCode(), 0) << err.toStdString();
            const QByteArrayList lines = servers[i]->readAllStandardOutput().trimmed().split('\n');
            ASSERT_EQ(lines.size(), 1 + kCalls) << err.toStdString();
            for (int call = 1; call <= kCalls; ++call)
                EXPECT_TRUE(answerSucceeded(lines[call])) << lines[call].toStdString();
        }
    }
    const LiveProject::Held held = project.onDisk();
    EXPECT_EQ(held.tasks.size(), 2 * kRounds * kCalls);
}

// A workspace here edits and saves while real servers keep changing the
// project every 100 to 300 ms: every save succeeds, and right after it the
// disk holds what the workspace had at the save and every change a server
// acknowledged before the look; so does a save after the servers stopped.
TEST(SharedSingleFile, SavesBesideBusyServersKeepEveryChange)
{
    struct Case
    {
        const char *name;
        LiveForm form;
        int servers;
    };
    const Case cases[] = {
        { "a single file, one server", LiveForm::singleFile, 1 },
        { "a single file, two servers", LiveForm::singleFile, 2 },
        { "a folder, two servers", LiveForm::folder, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        iw::test::TemporaryUserData userData;
        LiveProject project(c.form, 40);
        auto opened = Workspace::open(project.path);
        ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
        Workspace &ws = **opened;
        const auto setRound = [&ws, &project](const QString &round) {
            ws.undoStack().push(std::make_unique<iw::core::taxonomy::SetFieldValueCommand>(
                static_cast<iw::core::entity::Entity *>(ws.project().object(project.ash)), u"round"_qs, round));
        };
        std::vector<std::unique_ptr<BusyServer>> servers;
        for (int i = 0; i < c.servers; ++i)
            servers.push_back(
                std::make_unique<BusyServer>(project.path, project.home, QStringLiteral("Server %1").arg(i + 1)));
        const auto acknowledged = [&servers] {
            QSet<QString> all;
            for (const auto &server : servers)
                all += server->acknowledged();
            return all;
        };
        // The servers have opened the project and begun.
        QElapsedTimer timer;
        timer.start();
        while (acknowledged().size() < c.servers && timer.elapsed() < 60000)
            QThread::msleep(20);

        constexpr int kSaves = 12;
        QRandomGenerator random(11);
        for (int i = 1; i <= kSaves; ++i) {
            const QString round = QStringLiteral("round %1").arg(i);
            setRound(round);
            const QSet<QString> before = acknowledged();
            const Workspace::MergingSave saved = ws.saveMerging();
            ASSERT_TRUE(saved.saved.ok()) << round.toStdString() << ": " << saved.saved.message().toStdString();
            EXPECT_FALSE(ws.isModified());
            const LiveProject::Held held = project.onDisk();
            EXPECT_EQ(held.round, round) << "the save's own change is not on disk";
            EXPECT_TRUE(held.tasks.contains(before))
                << "acknowledged but missing: "
                << QStringList((before - held.tasks).values()).join(u", "_qs).toStdString();
            QThread::msleep(random.bounded(50, 200));
        }
        for (const auto &server : servers)
            server->stop();
        for (const auto &server : servers)
            EXPECT_EQ(server->failures(), QStringList());

        setRound(u"after the servers"_qs);
        const Workspace::MergingSave last = ws.saveMerging();
        ASSERT_TRUE(last.saved.ok()) << last.saved.message().toStdString();
        const LiveProject::Held held = project.onDisk();
        EXPECT_EQ(held.round, u"after the servers"_qs);
        const QSet<QString> all = acknowledged();
        EXPECT_GT(all.size(), 2 * c.servers) << "the servers hardly worked: little was tested";
        EXPECT_TRUE(held.tasks.contains(all))
            << "acknowledged but missing: " << QStringList((all - held.tasks).values()).join(u", "_qs).toStdString();
    }
}
