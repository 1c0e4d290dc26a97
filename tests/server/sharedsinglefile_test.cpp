// Real servers on one single file: servers of one user started at the same
// moment both open it.

#include "serverprocess.h"

#include "app/filestore/changedetection.h"
#include "app/persistence/bundle.h"
#include "app/workspace/reconcile.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"

#include "support/appfixture.h"

#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>

#include <gtest/gtest.h>

#include <memory>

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
