// Real programs on one project at once: two servers interleaving changing
// calls, and a server beside a program that is not Inkwarden and takes no
// lock. Whatever a writer was told is saved is on disk at the end, and every
// server can still save afterwards.

#include "serverprocess.h"

#include "app/persistence/projectfolder.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/entity/entity.h"
#include "core/plot/plotthread.h"
#include "core/project/project.h"
#include "core/task/task.h"

#include "support/appfixture.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSet>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

QByteArray sharingCallLine(int id, const QString &tool, const QJsonObject &arguments)
{
    const QJsonObject request { { u"jsonrpc"_qs, u"2.0"_qs }, { u"id"_qs, id }, { u"method"_qs, u"tools/call"_qs },
        { u"params"_qs, QJsonObject { { u"name"_qs, tool }, { u"arguments"_qs, arguments } } } };
    return QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n';
}

// One server with its calls all written at once, so that its calls run
// while the other writers work.
struct SharingServer
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    // What each call created (by id), for the check of what was saved.
    QHash<int, QString> created;
    QByteArray input;
    QByteArray out;

    void start(const QString &project, const QString &home)
    {
        process->setProcessEnvironment(iw::test::serverEnvironment(home));
        process->start(QStringLiteral(IW_MCP_SERVER), { project });
        ASSERT_TRUE(process->waitForStarted());
        process->write(input);
        process->closeWriteChannel();
    }

    // The names whose calls answered success.
    QSet<QString> acknowledged(int *failures) const
    {
        QSet<QString> names;
        for (const QByteArray &line : out.split('\n')) {
            if (line.isEmpty())
                continue;
            const QJsonObject answer = QJsonDocument::fromJson(line).object();
            const int id = answer.value(u"id"_qs).toInt();
            const QJsonObject result = answer.value(u"result"_qs).toObject();
            if (result.value(u"isError"_qs).toBool() || !answer.contains(u"result"_qs)) {
                ++*failures;
                ADD_FAILURE() << "call " << id << " failed: " << line.toStdString();
                continue;
            }
            if (created.contains(id))
                names.insert(created.value(id));
        }
        return names;
    }
};

// Runs the servers to their end, reading their output as it comes so none
// waits on a full pipe.
void finishSharingServers(std::vector<SharingServer> &servers)
{
    QElapsedTimer timer;
    timer.start();
    bool running = true;
    while (running && timer.elapsed() < 240000) {
        running = false;
        for (SharingServer &server : servers) {
            if (server.process->state() != QProcess::NotRunning) {
                server.process->waitForFinished(20);
                running = true;
            }
            server.out += server.process->readAllStandardOutput();
        }
    }
    for (SharingServer &server : servers) {
        ASSERT_EQ(server.process->state(), QProcess::NotRunning) << "a server did not finish";
        server.out += server.process->readAllStandardOutput();
        EXPECT_EQ(server.process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(server.process->exitCode(), 0) << server.process->readAllStandardError().toStdString();
    }
}

QSet<QString> sharedTaskTitles(const iw::core::project::Project &project)
{
    QSet<QString> titles;
    for (const auto &[id, object] : project.objects()) {
        if (const auto *task = dynamic_cast<const iw::core::task::Task *>(object.get()))
            titles.insert(task->title());
    }
    return titles;
}

QSet<QString> sharedPlotThreadNames(const iw::core::project::Project &project)
{
    QSet<QString> names;
    for (const iw::core::plot::PlotThread &thread : project.plotThreads())
        names.insert(thread.name);
    return names;
}

QSet<QString> sharedSavedSearchNames(const QString &projectFile)
{
    QFile file(projectFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QSet<QString> names;
    for (const QJsonValue &search :
        QJsonDocument::fromJson(file.readAll()).object().value(u"savedSearches"_qs).toArray())
        names.insert(search.toObject().value(u"name"_qs).toString());
    return names;
}

// A program that is not Inkwarden and takes no lock: every 5 to 30 ms it
// reads a file, changes it and puts the new version in place by renaming it
// over the old one, as sync clients and careful editors do. It checks just
// before the rename that the file is still the one it read, as such a
// program would; every version it put in place counts as saved for it.
class OutsideWriter
{
public:
    using Edit = std::function<QByteArray(const QByteArray &current, int count)>;

    OutsideWriter(QString path, Edit edit) : m_path(std::move(path)), m_edit(std::move(edit))
    {
        m_thread = std::thread([this] { run(); });
    }
    ~OutsideWriter() { stop(); }

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int written() const { return m_written; }

private:
    void run()
    {
        QRandomGenerator random(7);
        const QByteArray target = QFile::encodeName(m_path);
        const QByteArray scratch = target + ".outside";
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(random.bounded(5, 31)));
            const QByteArray current = iw::test::readFile(m_path);
            if (current.isEmpty())
                continue;
            iw::test::writeFile(QString::fromLocal8Bit(scratch), m_edit(current, m_written + 1));
            if (iw::test::readFile(m_path) != current)
                continue;
            if (std::rename(scratch.constData(), target.constData()) == 0)
                ++m_written;
        }
    }

    QString m_path;
    Edit m_edit;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_written { 0 };
    std::thread m_thread;
};

// A saved folder project, with entities enough to make a reload take a while.
struct SharedFolder
{
    QTemporaryDir dir;
    QString folder = dir.filePath(u"Saga"_qs);
    QString homeA = dir.filePath(u"homeA"_qs);
    QString homeB = dir.filePath(u"homeB"_qs);
    iw::core::foundation::ContentId watched;

    explicit SharedFolder(int entities)
    {
        iw::test::ensureApplication();
        iw::test::TemporaryUserData userData;
        iw::app::workspace::Workspace blank;
        for (int i = 0; i < entities; ++i) {
            const auto id
                = blank.project()
                      .addObject(std::make_unique<iw::core::entity::Entity>(iw::core::foundation::ContentId::create(),
                          iw::core::foundation::CategoryId(), QStringLiteral("Person %1").arg(i)))
                      ->id();
            if (i == 0)
                watched = id;
        }
        EXPECT_TRUE(blank.saveAsFolder(folder).ok());
        QDir().mkpath(homeA);
        QDir().mkpath(homeB);
    }

    std::unique_ptr<iw::app::workspace::Workspace> reopen() const
    {
        iw::test::TemporaryUserData userData;
        auto opened = iw::app::workspace::Workspace::open(folder);
        EXPECT_TRUE(opened.ok()) << opened.message().toStdString();
        return opened.ok() ? std::move(opened).value() : nullptr;
    }
};

// The calls of one server: tasks (object files) and, when asked, plot
// threads (project.json), then a last change and a save.
SharingServer plannedSharingServer(const QString &prefix, int count, bool plotThreads)
{
    SharingServer server;
    QByteArray &input = server.input;
    input = QByteArrayLiteral(
        "{\"jsonrpc\":\"2.0\",\"id\":0,\"method\":\"initialize\",\"params\":{\"protocolVersion\":\"2025-06-18\"}}\n");
    int id = 1;
    for (int i = 0; i < count; ++i, ++id) {
        const QString name = QStringLiteral("%1 %2").arg(prefix).arg(i);
        server.created.insert(id, name);
        if (plotThreads && i % 2 == 1)
            input += sharingCallLine(id, u"create_plot_thread"_qs, { { u"name"_qs, name } });
        else
            input += sharingCallLine(id, u"create_task"_qs, { { u"title"_qs, name } });
    }
    server.created.insert(id, QString(prefix + u" last"_qs));
    input += sharingCallLine(id++, u"create_task"_qs, { { u"title"_qs, QString(prefix + u" last"_qs) } });
    input += sharingCallLine(id, u"save_project"_qs, {});
    return server;
}

} // namespace

TEST(SharedWriters, TwoServersInterleavingChangesLoseNothing)
{
    SharedFolder shared(50);
    std::vector<SharingServer> servers;
    servers.push_back(plannedSharingServer(u"Alder"_qs, 60, true));
    servers.push_back(plannedSharingServer(u"Beech"_qs, 60, true));
    servers[0].start(shared.folder, shared.homeA);
    servers[1].start(shared.folder, shared.homeB);
    finishSharingServers(servers);

    int failures = 0;
    const QSet<QString> saidSaved = servers[0].acknowledged(&failures) + servers[1].acknowledged(&failures);
    EXPECT_EQ(failures, 0);
    const auto reopened = shared.reopen();
    ASSERT_TRUE(reopened);
    const QSet<QString> found = sharedTaskTitles(reopened->project()) + sharedPlotThreadNames(reopened->project());
    EXPECT_EQ(saidSaved.size(), 122);
    EXPECT_TRUE(found.contains(saidSaved))
        << "acknowledged but missing: " << QStringList((saidSaved - found).values()).join(u", "_qs).toStdString();
}

// A program that takes no lock edits the project beside a server: a file the
// server also writes (project.json, every reload's last read), and an object
// file of a large project while the server keeps reloading it.
TEST(SharedWriters, AServerBesideAnotherProgramLosesNothing)
{
    struct Case
    {
        const char *name;
        int entities;
        bool editProjectFile;
    };
    const Case cases[] = {
        { "their edits of project.json", 20, true },
        { "their edits of an object file during long reloads", 3000, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedFolder shared(c.entities);
        const QString target = c.editProjectFile
            ? QDir(shared.folder).filePath(u"project.json"_qs)
            : QDir(shared.folder).filePath(u"objects/"_qs + shared.watched.toString() + u".json"_qs);
        std::vector<SharingServer> servers;
        servers.push_back(plannedSharingServer(u"Cedar"_qs, c.editProjectFile ? 80 : 30, false));
        OutsideWriter outside(target, [&c](const QByteArray &current, int count) {
            QJsonObject json = QJsonDocument::fromJson(current).object();
            if (c.editProjectFile) {
                QJsonArray searches = json.value(u"savedSearches"_qs).toArray();
                searches.append(QJsonObject {
                    { u"name"_qs, QStringLiteral("outside %1").arg(count) }, { u"query"_qs, u"river"_qs } });
                json.insert(u"savedSearches"_qs, searches);
            } else {
                json.insert(u"tags"_qs, QJsonArray { QStringLiteral("outside %1").arg(count) });
            }
            return QJsonDocument(json).toJson(QJsonDocument::Indented);
        });
        servers[0].start(shared.folder, shared.homeA);
        finishSharingServers(servers);
        outside.stop();
        ASSERT_GT(outside.written(), 3) << "the other program hardly wrote: nothing was tested";

        int failures = 0;
        const QSet<QString> saidSaved = servers[0].acknowledged(&failures);
        EXPECT_EQ(failures, 0);
        const auto reopened = shared.reopen();
        ASSERT_TRUE(reopened);
        const QSet<QString> found = sharedTaskTitles(reopened->project());
        EXPECT_TRUE(found.contains(saidSaved))
            << "acknowledged but missing: " << QStringList((saidSaved - found).values()).join(u", "_qs).toStdString();
        // Every version the other program wrote built on the one before, so
        // the file must hold its last.
        const QString last = QStringLiteral("outside %1").arg(outside.written());
        if (c.editProjectFile) {
            const QSet<QString> searches = sharedSavedSearchNames(target);
            EXPECT_EQ(searches.size(), outside.written()) << "some of its edits were overwritten";
            EXPECT_TRUE(searches.contains(last));
        } else {
            EXPECT_EQ(reopened->project().object(shared.watched)->tags(), std::set<QString> { last })
                << "its last edit was overwritten";
        }
    }
}
