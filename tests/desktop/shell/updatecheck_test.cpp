// The window's side of the update check against a loopback feed: a newer
// version is announced with its release page and its installer is never
// fetched; replies that are malformed, hostile or oversized change nothing,
// and a check the writer asked for says so.

#include "desktop/shell/mainwindow.h"
#include "desktop/shell/updatecheck.h"

#include "app/settings/settings.h"
#include "core/foundation/version.h"

#include "support/loopbackhttp.h"
#include "support/windowfixture.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace {

using iw::desktop::shell::MainWindow;
using iw::test::HttpAnswer;
using iw::test::LoopbackHttpServer;

// The default installer address in feed() uses the first of these hosts and the notes address the
// third, so an unaltered feed fits the list. Names under .invalid are reserved and never resolve,
// so a download started by mistake could not reach a real server.
const iw::app::settings::UpdateHosts kHosts { QStringLiteral("downloads.vendor.invalid"),
    QStringLiteral("downloads.former.invalid"), QStringLiteral("vendor.invalid"), QStringLiteral("former.invalid") };

// Only the version and the installer address vary; the checksum has the 64 hex digits of a SHA-256
// value. A test that passes one odd argument thus gets a reply that differs from a good one in
// that field alone.
QByteArray feed(
    const QString &version, const QString &installer = QStringLiteral("https://downloads.vendor.invalid/setup.exe"))
{
    return QJsonDocument(
        QJsonObject { { QStringLiteral("version"), version }, { QStringLiteral("installerUrl"), installer },
            { QStringLiteral("sha256"), QString(64, u'B') },
            { QStringLiteral("notesUrl"), QStringLiteral("https://vendor.invalid/notes/9") } })
        .toJson();
}

class UpdateCheckTest : public iw::test::WindowTest
{
protected:
    // Has to run after the window is built and before a check is requested: findChildren reaches
    // just the network managers that exist by then, and the feeds must be replaced before they are
    // asked.
    void point(MainWindow &window)
    {
        ASSERT_TRUE(server.listening());
        window.updateCheck().setFeeds(server.url("/latest.json"), server.url("/legacy.json"), kHosts);
        // Straight to the loopback server, whatever proxy the machine names.
        for (auto *network : window.findChildren<QNetworkAccessManager *>())
            network->setProxy(QNetworkProxy::NoProxy);
    }

    // Runs a check to its end; message boxes are answered No and their texts
    // kept.
    QStringList check(MainWindow &window, bool interactive)
    {
        QStringList told;
        // A modal box that runs its own event loop would hold up the waiting loop below until it
        // was closed. The timer keeps firing inside such a loop, so it can answer the box from
        // there.
        QTimer answerer;
        answerer.setInterval(20);
        QObject::connect(&answerer, &QTimer::timeout, [&told] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // The text is taken before the click, since the box may be gone once it is closed.
            told << box->text();
            if (QAbstractButton *no = box->button(QMessageBox::No))
                no->click();
            else
                box->accept();
        });
        answerer.start();
        // The server's list of requests grows over the whole test, so a new check is recognised by
        // growth: with 2 requests on record, the wait cannot end before a third arrives.
        const int before = int(server.received().size());
        window.updateCheck().request(interactive);
        QElapsedTimer timer;
        timer.start();
        // Done once a request was answered and no box is open (a bound, not a measure).
        while (timer.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
            // The 50 ms floor leaves the 20 ms answerer time for a tick or two when a box opens
            // late. Should the 20 s bound pass first, the texts gathered so far are returned
            // without a failure, and the caller's expectations have to notice.
            if (int(server.received().size()) > before && !window.updateCheck().isRunning()
                && !QApplication::activeModalWidget() && timer.elapsed() > 50)
                break;
        }
        return told;
    }

    // A member of the fixture, so each test starts with a fresh server, and the server outlives
    // the window that the test body creates.
    LoopbackHttpServer server;
};

TEST_F(UpdateCheckTest, ANewerVersionIsAnnouncedWithItsPageAndNothingIsDownloaded)
{
    MainWindow window;
    point(window);
    server.answer("/latest.json", "200 OK", feed(QStringLiteral("99.0")));
    const QStringList told = check(window, false);
    ASSERT_TRUE(window.updateCheck().pendingUpdate());
    EXPECT_EQ(window.updateCheck().pendingUpdate()->version, QStringLiteral("99.0"));
    EXPECT_TRUE(window.updateCheck().button()->isVisibleTo(&window));
    EXPECT_TRUE(window.updateCheck().button()->text().contains(QStringLiteral("99.0")));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.front().contains(QStringLiteral("99.0")));
    EXPECT_TRUE(told.front().contains(QStringLiteral("release page")));
    // Only the feed was asked; the installer's address was never requested.
    for (const auto &request : server.received())
        EXPECT_EQ(request.path, QByteArray("/latest.json"));
}

TEST_F(UpdateCheckTest, BadRepliesChangeNothingAndSaySoWhenAsked)
{
    struct Case
    {
        const char *name;
        HttpAnswer answer;
    };
    const Case cases[] = {
        { "not JSON", HttpAnswer::json("200 OK", "<html>maintenance</html>") },
        { "an installer on a foreign host",
            HttpAnswer::json(
                "200 OK", feed(QStringLiteral("99.0"), QStringLiteral("https://evil.example/setup.exe"))) },
        { "an installer over plain http",
            HttpAnswer::json(
                "200 OK", feed(QStringLiteral("99.0"), QStringLiteral("http://downloads.vendor.invalid/x.exe"))) },
        { "a version that is no number", HttpAnswer::json("200 OK", feed(QStringLiteral("99.0; rm -rf /"))) },
        { "larger than a feed can be",
            HttpAnswer::json("200 OK", "{\"version\":\"99.0\",\"pad\":\"" + QByteArray(200 * 1024, 'x') + "\"}") },
    };
    // Each row gets a window of its own, so an update wrongly accepted in one row cannot show up
    // as pending in the next. The server is shared and is given the row's answer before the check.
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        MainWindow window;
        point(window);
        server.answer("/latest.json", row.answer);
        const QStringList background = check(window, false);
        EXPECT_TRUE(background.isEmpty());
        EXPECT_FALSE(window.updateCheck().pendingUpdate());
        EXPECT_FALSE(window.updateCheck().button()->isVisibleTo(&window));

        const QStringList asked = check(window, true);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.front(), QStringLiteral("The update information could not be read."));
        EXPECT_FALSE(window.updateCheck().pendingUpdate());
    }
}

TEST_F(UpdateCheckTest, TheRunningVersionIsUpToDateAndAnUnreachableFeedIsSilentInTheBackground)
{
    MainWindow window;
    point(window);
    server.answer("/latest.json", "200 OK", feed(iw::core::foundation::applicationVersion()));
    EXPECT_TRUE(check(window, false).isEmpty());
    const QStringList asked = check(window, true);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.front().startsWith(QStringLiteral("You're up to date")));
    EXPECT_FALSE(window.updateCheck().pendingUpdate());

    // Both feeds refuse: the fallback is asked once, and only an asked check tells.
    window.updateCheck().setFeeds(iw::test::refusingUrl("/latest.json"), iw::test::refusingUrl("/legacy.json"), kHosts);
    for (auto *network : window.findChildren<QNetworkAccessManager *>())
        network->setProxy(QNetworkProxy::NoProxy);
    // check() does not fit here: it waits for the loopback server's record to grow, and these
    // feeds lead elsewhere, so it would run out its 20 s. This loop ends at the first box text
    // instead.
    QStringList told;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&told] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            told << box->text();
            box->accept();
        }
    });
    answerer.start(20);
    window.updateCheck().request(true);
    QElapsedTimer timer;
    timer.start();
    while (told.isEmpty() && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.front().startsWith(QStringLiteral("Could not reach the update service")));
}

TEST_F(UpdateCheckTest, TheAutomaticCheckRespectsTheSetting)
{
    MainWindow window;
    // Has to be stored before schedule() is called. The feed offers 99.0 so that a check run in
    // spite of the setting would leave a trace.
    window.settings().setValue(u"general/autoUpdateCheck", QStringLiteral("false"));
    point(window);
    server.answer("/latest.json", "200 OK", feed(QStringLiteral("99.0")));
    // Should a question open anyway, it is closed and counted.
    int boxes = 0;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&boxes] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            ++boxes;
            box->reject();
        }
    });
    answerer.start(20);
    window.updateCheck().schedule();
    QElapsedTimer timer;
    timer.start();
    // There is no early exit: that nothing happens can be shown only by waiting the full 3.6 s.
    // The wait has to outlast any delay inside schedule(), or the expectations below would also
    // hold for a check that was merely late.
    while (timer.elapsed() < 3600)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(server.received().empty());
    EXPECT_EQ(boxes, 0);
}

} // namespace
