#include "app/settings/updatefeedcheck.h"

#include "support/appfixture.h"

#include <QtCore/QEventLoop>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

namespace {

using namespace iw::app::settings;

// An HTTP server on 127.0.0.1 with an ephemeral port, inside the test process.
// Each path answers with a fixed status and body, or, when it is not listed,
// never answers at all. It counts the requests per path.
class LoopbackFeedServer
{
public:
    LoopbackFeedServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    bool listening() const { return m_server.isListening(); }
    QUrl url(const char *path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2")
                        .arg(QString::number(m_server.serverPort()), QString::fromLatin1(path)));
    }
    void answer(const QByteArray &path, const QByteArray &status, const QByteArray &body)
    {
        m_answers[path] = { status, body, false };
    }
    // Answers with the headers of a body of `size` bytes, then sends one byte
    // of it every 100 ms: never silent long enough for a transfer time-out.
    void drip(const QByteArray &path, qint64 size) { m_answers[path] = { "200 OK", QByteArray(size, ' '), true }; }
    int requests(const QByteArray &path) const
    {
        const auto found = m_requests.find(path);
        return found == m_requests.end() ? 0 : found->second;
    }

private:
    struct Answer
    {
        QByteArray status;
        QByteArray body;
        bool drip = false;
    };

    void serve(QTcpSocket *socket)
    {
        socket->setParent(&m_server);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray &request = m_pending[socket];
            request += socket->readAll();
            const qsizetype end = request.indexOf("\r\n\r\n");
            if (end < 0) {
                if (request.size() > 16 * 1024)
                    socket->abort(); // never a real request
                return;
            }
            const QByteArray path = request.split(' ').value(1);
            request.clear();
            ++m_requests[path];
            const auto found = m_answers.find(path);
            if (found == m_answers.end())
                return; // keeps the connection open and says nothing
            if (found->second.drip) {
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                    + QByteArray::number(found->second.body.size()) + "\r\n\r\n");
                auto *timer = new QTimer(socket);
                QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->write(" "); });
                timer->start(100);
                return;
            }
            socket->write("HTTP/1.1 " + found->second.status + "\r\nContent-Type: application/json\r\nContent-Length: "
                + QByteArray::number(found->second.body.size()) + "\r\nConnection: close\r\n\r\n" + found->second.body);
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    std::map<QByteArray, Answer> m_answers;
    std::map<QByteArray, int> m_requests;
    std::map<QTcpSocket *, QByteArray> m_pending;
};

// A port that refuses connections: one that was open a moment ago.
QUrl refusingUrl()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1/latest.json").arg(QString::number(port)));
}

QByteArray feedBody(const char *version)
{
    const QJsonObject feed { { QStringLiteral("version"), QString::fromLatin1(version) },
        { QStringLiteral("installerUrl"), QStringLiteral("https://downloads.vendor.invalid/setup.exe") },
        { QStringLiteral("sha256"), QString(64, u'A') },
        { QStringLiteral("notesUrl"), QStringLiteral("https://vendor.invalid/notes") } };
    return QJsonDocument(feed).toJson();
}

class UpdateFeedFetch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        iw::test::ensureApplication();
        // Straight to the loopback server, whatever proxy the machine names.
        network.setProxy(QNetworkProxy::NoProxy);
        ASSERT_TRUE(server.listening());
        config.primaryFeed = server.url("/latest.json");
        config.fallbackFeed = server.url("/legacy.json");
        config.hosts = { QStringLiteral("downloads.vendor.invalid"), QStringLiteral("downloads.former.invalid"),
            QStringLiteral("vendor.invalid"), QStringLiteral("former.invalid") };
        config.timeoutMs = 300;
    }

    // Runs one check to its end; no value if it never ends.
    std::optional<UpdateCheckOutcome> check(const QString &runningVersion)
    {
        UpdateFeedCheck updateCheck(network, runningVersion, config);
        std::optional<UpdateCheckOutcome> outcome;
        int reports = 0;
        QEventLoop loop;
        QObject::connect(&updateCheck, &UpdateFeedCheck::finished, &loop, [&](const UpdateCheckOutcome &result) {
            outcome = result;
            ++reports;
            loop.quit();
        });
        QTimer::singleShot(20000, &loop, &QEventLoop::quit); // a bound, not a measurement
        updateCheck.start();
        if (!outcome)
            loop.exec();
        EXPECT_EQ(reports, 1);
        return outcome;
    }

    QNetworkAccessManager network;
    LoopbackFeedServer server;
    UpdateFeedCheck::Config config;
};

TEST_F(UpdateFeedFetch, AGoodFeedAnnouncesANewerVersion)
{
    server.answer("/latest.json", "200 OK", feedBody("2.1.0"));

    const std::optional<UpdateCheckOutcome> newer = check(QStringLiteral("2.0.9"));
    ASSERT_TRUE(newer);
    EXPECT_EQ(newer->kind, UpdateCheckOutcome::Kind::newerVersion);
    EXPECT_EQ(newer->version, QStringLiteral("2.1.0"));
    EXPECT_EQ(newer->notesUrl, QStringLiteral("https://vendor.invalid/notes"));

    const std::optional<UpdateCheckOutcome> same = check(QStringLiteral("2.1"));
    ASSERT_TRUE(same);
    EXPECT_EQ(same->kind, UpdateCheckOutcome::Kind::upToDate);
    EXPECT_EQ(server.requests("/latest.json"), 2);
    EXPECT_EQ(server.requests("/legacy.json"), 0);
}

TEST_F(UpdateFeedFetch, AMalformedFeedIsUnreadableAndNotRetried)
{
    struct Case
    {
        const char *name;
        QByteArray body;
    };
    const Case cases[] = {
        { "not JSON", "<html>maintenance</html>" },
        { "an http installer", QByteArray(feedBody("9.0")).replace("https://downloads", "http://downloads") },
        { "larger than a feed can be", "{\"version\": \"9.0\", \"padding\": \"" + QByteArray(100 * 1024, 'x') + "\"}" },
    };
    for (const Case &c : cases) {
        server.answer("/latest.json", "200 OK", c.body);
        const std::optional<UpdateCheckOutcome> outcome = check(QStringLiteral("1.0"));
        ASSERT_TRUE(outcome) << c.name;
        EXPECT_EQ(outcome->kind, UpdateCheckOutcome::Kind::unreadable) << c.name;
        EXPECT_EQ(outcome->message, QStringLiteral("The update information could not be read.")) << c.name;
        EXPECT_EQ(outcome->version, QString()) << c.name;
    }
    EXPECT_EQ(server.requests("/legacy.json"), 0);
}

TEST_F(UpdateFeedFetch, ARefusingPrimaryAsksTheFallbackExactlyOnce)
{
    config.primaryFeed = refusingUrl();
    server.answer("/legacy.json", "200 OK", feedBody("3.0"));

    const std::optional<UpdateCheckOutcome> outcome = check(QStringLiteral("2.0"));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, UpdateCheckOutcome::Kind::newerVersion);
    EXPECT_EQ(outcome->version, QStringLiteral("3.0"));
    EXPECT_EQ(server.requests("/legacy.json"), 1);
}

TEST_F(UpdateFeedFetch, BothFeedsFailingReportsTheFallbacksError)
{
    config.primaryFeed = refusingUrl();
    server.answer("/legacy.json", "404 Not Found", "gone");

    const std::optional<UpdateCheckOutcome> outcome = check(QStringLiteral("2.0"));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, UpdateCheckOutcome::Kind::unreachable);
    EXPECT_TRUE(outcome->message.startsWith(QStringLiteral("Could not reach the update service: ")))
        << outcome->message.toStdString();
    EXPECT_GT(outcome->message.size(), QStringLiteral("Could not reach the update service: ").size());
    EXPECT_EQ(server.requests("/legacy.json"), 1);
}

TEST_F(UpdateFeedFetch, AServerThatNeverAnswersIsGivenUpOn)
{
    // Neither path has an answer: the server takes both requests and stays silent.
    const std::optional<UpdateCheckOutcome> outcome = check(QStringLiteral("2.0"));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, UpdateCheckOutcome::Kind::unreachable);
    EXPECT_EQ(
        outcome->message, QStringLiteral("Could not reach the update service: the server did not answer in time"));
    EXPECT_EQ(server.requests("/latest.json"), 1);
    EXPECT_EQ(server.requests("/legacy.json"), 1);
}

// However slowly a server keeps sending, the whole check ends in its time,
// and the same object can check again afterwards.
TEST_F(UpdateFeedFetch, ASlowFeedEndsTheCheckInTimeAndLeavesRoomForTheNext)
{
    config.checkTimeoutMs = 1500;
    struct SlowCase
    {
        const char *name;
        bool primaryDrips;
        bool fallbackDrips;
        int fallbackRequests;
    };
    const SlowCase cases[] = {
        { "the feed sends a byte now and then", true, false, 0 },
        { "the feed is silent and the fallback sends a byte now and then", false, true, 1 },
    };
    for (const SlowCase &c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackFeedServer slow;
        ASSERT_TRUE(slow.listening());
        if (c.primaryDrips)
            slow.drip("/latest.json", 100000);
        if (c.fallbackDrips)
            slow.drip("/legacy.json", 100000);
        config.primaryFeed = slow.url("/latest.json");
        config.fallbackFeed = slow.url("/legacy.json");
        UpdateFeedCheck updateCheck(network, QStringLiteral("2.0"), config);
        std::vector<UpdateCheckOutcome> outcomes;
        QEventLoop loop;
        QObject::connect(&updateCheck, &UpdateFeedCheck::finished, &loop, [&](const UpdateCheckOutcome &result) {
            outcomes.push_back(result);
            loop.quit();
        });
        QTimer bound; // a bound, not a measurement
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
        bound.start(20000);
        updateCheck.start();
        loop.exec();
        ASSERT_EQ(outcomes.size(), 1u) << "the check never ended";
        EXPECT_FALSE(updateCheck.isRunning());
        EXPECT_EQ(outcomes[0].kind, UpdateCheckOutcome::Kind::unreachable);
        EXPECT_EQ(outcomes[0].message,
            QStringLiteral("Could not reach the update service: the server did not answer in time"));
        EXPECT_EQ(slow.requests("/legacy.json"), c.fallbackRequests);

        // The next check is not blocked by the first.
        slow.answer("/latest.json", "200 OK", feedBody("2.1.0"));
        bound.start(20000);
        updateCheck.start();
        loop.exec();
        ASSERT_EQ(outcomes.size(), 2u);
        EXPECT_EQ(outcomes[1].kind, UpdateCheckOutcome::Kind::newerVersion);
    }
}

} // namespace
