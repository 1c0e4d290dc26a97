/*
 * Runs whole update checks against a local HTTP server and looks at the single outcome each one
 * reports. A check asks the primary feed first and turns to the fallback only if the primary
 * cannot be reached or stays silent; an answer that arrives but cannot be read ends the check at
 * once. The fixture points both feeds at its server with short time limits, and each test sets up
 * answers or changes the configuration before it calls check(). The request counts of the server
 * show which feeds were really asked.
 */
#include "app/settings/updatefeedcheck.h"

#include "support/appfixture.h"
#include "support/loopbackhttp.h"

#include <QtCore/QEventLoop>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using namespace iw::app::settings;

using iw::test::LoopbackHttpServer;
using iw::test::refusingUrl;

// A feed that passes validation for the hosts set in SetUp(), so the version is the only thing
// that varies. The digest only needs the right shape, 64 hex digits, since no installer is
// downloaded here.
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
        // Comes first because the event loops and the network replies need an application object.
        iw::test::ensureApplication();
        // Straight to the loopback server, whatever proxy the machine names.
        network.setProxy(QNetworkProxy::NoProxy);
        // Must hold before the addresses are taken from the server, as a server that is not
        // listening has nothing to connect to.
        ASSERT_TRUE(server.listening());
        config.primaryFeed = server.url("/latest.json");
        config.fallbackFeed = server.url("/legacy.json");
        config.hosts = { QStringLiteral("downloads.vendor.invalid"), QStringLiteral("downloads.former.invalid"),
            QStringLiteral("vendor.invalid"), QStringLiteral("former.invalid") };
        // Short, so that the tests with a silent server finish quickly.
        config.timeoutMs = 300;
    }

    // Runs one check to its end; no value if it never ends.
    std::optional<UpdateCheckOutcome> check(const QString &runningVersion)
    {
        UpdateFeedCheck updateCheck(network, runningVersion, config);
        std::optional<UpdateCheckOutcome> outcome;
        int reports = 0;
        QEventLoop loop;
        // The loop is the context object, and it is declared after the variables the lambda refers
        // to. It is therefore destroyed first, which breaks the connection before outcome and
        // reports go away.
        QObject::connect(&updateCheck, &UpdateFeedCheck::finished, &loop, [&](const UpdateCheckOutcome &result) {
            outcome = result;
            ++reports;
            loop.quit();
        });
        QTimer::singleShot(20000, &loop, &QEventLoop::quit); // a bound, not a measurement
        updateCheck.start();
        // The outcome may already be there if start() reports at once. A quit() before exec() has
        // no effect, so entering the loop then would wait for the 20 second bound.
        if (!outcome)
            loop.exec();
        // Catches a check that reports twice as well as one that never reports, where the count is
        // 0 and the returned optional is empty.
        EXPECT_EQ(reports, 1);
        return outcome;
    }

    QNetworkAccessManager network;
    LoopbackHttpServer server;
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

    // 2.1 and 2.1.0 are the same version, so the feed that was news to 2.0.9 is not news here. The
    // counts below cover both checks: two requests for the primary feed, none for the fallback.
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
    // The http row changes the installer address only. The notes address keeps its https, because
    // the replaced text includes the start of the download host.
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
        // An unreadable feed must not pass on a version, even where its text contains one such as
        // 9.0.
        EXPECT_EQ(outcome->version, QString()) << c.name;
    }
    // A server that answered is reachable, so asking the fallback would be pointless; the count
    // covers all three rows.
    EXPECT_EQ(server.requests("/legacy.json"), 0);
}

TEST_F(UpdateFeedFetch, ARefusingPrimaryAsksTheFallbackExactlyOnce)
{
    // Only the primary is moved to an address that refuses connections. The fallback still points
    // at the fixture's server, which counts the request.
    config.primaryFeed = refusingUrl("/latest.json");
    server.answer("/legacy.json", "200 OK", feedBody("3.0"));

    const std::optional<UpdateCheckOutcome> outcome = check(QStringLiteral("2.0"));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, UpdateCheckOutcome::Kind::newerVersion);
    EXPECT_EQ(outcome->version, QStringLiteral("3.0"));
    EXPECT_EQ(server.requests("/legacy.json"), 1);
}

TEST_F(UpdateFeedFetch, BothFeedsFailingReportsTheFallbacksError)
{
    config.primaryFeed = refusingUrl("/latest.json");
    server.answer("/legacy.json", "404 Not Found", "gone");

    const std::optional<UpdateCheckOutcome> outcome = check(QStringLiteral("2.0"));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, UpdateCheckOutcome::Kind::unreachable);
    EXPECT_TRUE(outcome->message.startsWith(QStringLiteral("Could not reach the update service: ")))
        << outcome->message.toStdString();
    // The prefix alone is not enough: some reason has to follow it. The reason is not compared
    // word for word, as it can come from the network library.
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
    // Silence on the primary counts as a failure, so the fallback gets its own try, and neither
    // feed is asked a second time.
    EXPECT_EQ(server.requests("/latest.json"), 1);
    EXPECT_EQ(server.requests("/legacy.json"), 1);
}

} // namespace

// However slowly a server keeps sending, the whole check ends in its time,
// and the same object can check again afterwards.
TEST_F(UpdateFeedFetch, ASlowFeedEndsTheCheckInTimeAndLeavesRoomForTheNext)
{
    // A limit on the whole check, beside the 300 ms of timeoutMs. A server that keeps sending
    // bytes is never silent, so the second limit alone would not end such a check.
    config.checkTimeoutMs = 1500;
    struct SlowCase
    {
        const char *name;
        bool primaryDrips;
        bool fallbackDrips;
        // How often the fallback should be asked. A dripping primary uses up the time of the whole
        // check, so the answer is 0. A silent one is given up on early, which leaves time for one
        // request to the fallback, and that one then runs into the overall limit.
        int fallbackRequests;
    };
    const SlowCase cases[] = {
        { "the feed sends a byte now and then", true, false, 0 },
        { "the feed is silent and the fallback sends a byte now and then", false, true, 1 },
    };
    for (const SlowCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each row, so its request counts and answers start from nothing. A path
        // without an answer stays silent.
        LoopbackHttpServer slow;
        ASSERT_TRUE(slow.listening());
        if (c.primaryDrips)
            slow.answer("/latest.json", iw::test::HttpAnswer::dripping(100000));
        if (c.fallbackDrips)
            slow.answer("/legacy.json", iw::test::HttpAnswer::dripping(100000));
        config.primaryFeed = slow.url("/latest.json");
        config.fallbackFeed = slow.url("/legacy.json");
        // Not done through check(), which builds a new object on each call. This test has to start
        // the same object twice.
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
        // The running state has to be cleared by the time the loop ends, or the second start()
        // below would have no effect.
        EXPECT_FALSE(updateCheck.isRunning());
        EXPECT_EQ(outcomes[0].kind, UpdateCheckOutcome::Kind::unreachable);
        EXPECT_EQ(outcomes[0].message,
            QStringLiteral("Could not reach the update service: the server did not answer in time"));
        EXPECT_EQ(slow.requests("/legacy.json"), c.fallbackRequests);

        // The next check is not blocked by the first.
        slow.answer("/latest.json", "200 OK", feedBody("2.1.0"));
        // Starting the timer again resets it, so the second check gets the full 20 seconds.
        bound.start(20000);
        updateCheck.start();
        loop.exec();
        // Exactly one more outcome: a late report from the first check would show up here as an
        // extra entry.
        ASSERT_EQ(outcomes.size(), 2u);
        EXPECT_EQ(outcomes[1].kind, UpdateCheckOutcome::Kind::newerVersion);
    }
}
