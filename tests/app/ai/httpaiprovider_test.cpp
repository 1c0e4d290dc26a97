/*
 * Runs the HTTP provider against a server on the loopback interface and checks both sides of the
 * exchange: the request the server recorded and the response the caller gets. Each test scripts
 * the server's answer, makes a blocking complete() call and compares the result, from plain
 * replies and tool calls to failures, time-outs, retries, cancellation, redirects and size limits.
 * The fixture supplies the server and settings that point at it. Time limits are shortened where a
 * test has to wait for them, and timing checks leave slack for slow machines.
 */
#include "app/ai/chatcompletions.h"
#include "app/ai/httpaiprovider.h"

#include "aifailurecase.h"
#include "support/appfixture.h"
#include "support/loopbackhttp.h"

#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QLocale>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <atomic>

using namespace iw::app::ai;
using iw::test::AiFailureCase;
using iw::test::HttpAnswer;
using iw::test::HttpRequestRecord;
using iw::test::LoopbackHttpServer;

namespace {

// Used both in the endpoint and for scripting the server's answers, so the two cannot drift apart.
const char kChatPath[] = "/v1/chat/completions";
const QString kKey = QStringLiteral("sk-test-0123456789");

// GoogleTest builds a new fixture for each test, so changes a test makes to the settings or the
// server's script do not reach the next one.
class HttpAiProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first because Qt's event loops and networking need an application object.
        iw::test::ensureApplication();
        // A fatal failure here keeps the test body from running, so no test goes on with an
        // endpoint that nothing listens on.
        ASSERT_TRUE(server.listening());
        settings.endpoint = server.urlText(kChatPath);
        settings.model = QStringLiteral("story-model");
    }

    AiRequest question(const char *text) const
    {
        AiRequest request;
        // The request's model is left unset, which makes the provider fall back on the model in
        // the settings.
        request.messages = { { QStringLiteral("user"), QString::fromUtf8(text), {}, {} } };
        return request;
    }

    // The one request the server got; every call sends exactly one, and only
    // to the configured address.
    HttpRequestRecord onlyRequest() const
    {
        EXPECT_EQ(server.received().size(), 1u);
        // The size check above does not stop the test, so this guards front() on an empty list.
        // The caller's comparisons then fail against an empty record instead of crashing.
        if (server.received().empty())
            return {};
        EXPECT_EQ(server.received().front().path, QByteArray(kChatPath));
        return server.received().front();
    }

    LoopbackHttpServer server;
    AiSettings settings;
};

TEST_F(HttpAiProviderTest, RequestsAndRepliesThroughTheService)
{
    // The sent body is compared as a whole string, so the expected text is compact JSON with its
    // keys in alphabetical order. A new or renamed request key shows up as a mismatch.
    struct Case
    {
        const char *name;
        QString key;
        AiRequest request;
        const char *sentBody;
        const char *reply;
        AiResponse expected;
    };

    // Sets neither temperature nor token limit: the expected body has the default 0.7 and no
    // max_tokens key at all.
    AiRequest plain = question("Where does Mara live?");

    AiRequest withTools = question("Look her up.");
    withTools.temperature = 0.2;
    withTools.maxTokens = 512;
    // The schema is given as JSON text with "type" first, but is expected in the body as a nested
    // object with "properties" first. It is thus parsed and embedded, not sent as a quoted string.
    withTools.tools = { { QStringLiteral("get_entity"), QStringLiteral("Reads an entity."),
        QStringLiteral(R"({"type":"object","properties":{"name":{"type":"string"}}})") } };

    AiRequest ownModel = question("Roll twice.");
    ownModel.model = QStringLiteral("other-model");

    AiResponse text;
    text.ok = true;
    text.text = QStringLiteral("In Port Vell.");
    // In the order prompt, completion, total, as the reply's usage block below shows: 10 + 4 = 14.
    text.usage = { 10, 4, 14 };

    // The text stays empty, since the reply's content is null when the model only calls a tool.
    // That still counts as success.
    AiResponse oneCall;
    oneCall.ok = true;
    oneCall.toolCalls
        = { { QStringLiteral("call_a"), QStringLiteral("get_entity"), QStringLiteral("{\"name\":\"Mara\"}") } };
    oneCall.usage = { 30, 8, 38 };

    // Text and tool calls can come together, and the calls keep the reply's order. Usage stays at
    // its default because this reply has no usage block.
    AiResponse twoCalls;
    twoCalls.ok = true;
    twoCalls.text = QStringLiteral("Rolling.");
    twoCalls.toolCalls = { { QStringLiteral("r1"), QStringLiteral("roll"), QStringLiteral("{\"dice\":\"1d6\"}") },
        { QStringLiteral("r2"), QStringLiteral("roll"), QStringLiteral("{\"dice\":\"2d8\"}") } };

    // In the replies, "arguments" is JSON inside a JSON string. The provider unescapes it once and
    // passes it on as text, leaving the parsing to whoever runs the tool.
    const Case cases[] = {
        { "no key, plain text", QString(), plain,
            R"({"messages":[{"content":"Where does Mara live?","role":"user"}],"model":"story-model","temperature":0.7})",
            R"({"choices":[{"message":{"role":"assistant","content":"In Port Vell."}}],)"
            R"("usage":{"prompt_tokens":10,"completion_tokens":4,"total_tokens":14}})",
            text },
        { "key, tools, limit and temperature; one tool call", kKey, withTools,
            R"({"max_tokens":512,"messages":[{"content":"Look her up.","role":"user"}],"model":"story-model",)"
            R"("temperature":0.2,"tools":[{"function":{"description":"Reads an entity.","name":"get_entity",)"
            R"("parameters":{"properties":{"name":{"type":"string"}},"type":"object"}},"type":"function"}]})",
            R"({"choices":[{"message":{"content":null,"tool_calls":[{"id":"call_a","type":"function",)"
            R"("function":{"name":"get_entity","arguments":"{\"name\":\"Mara\"}"}}]}}],)"
            R"("usage":{"prompt_tokens":30,"completion_tokens":8,"total_tokens":38}})",
            oneCall },
        { "the request's own model; two tool calls", kKey, ownModel,
            R"({"messages":[{"content":"Roll twice.","role":"user"}],"model":"other-model","temperature":0.7})",
            R"({"choices":[{"message":{"content":"Rolling.","tool_calls":[)"
            R"({"id":"r1","type":"function","function":{"name":"roll","arguments":"{\"dice\":\"1d6\"}"}},)"
            R"({"id":"r2","type":"function","function":{"name":"roll","arguments":"{\"dice\":\"2d8\"}"}}]}}]})",
            twoCalls },
    };
    for (const Case &c : cases) {
        // Clears the recorded requests; otherwise onlyRequest() would count those of earlier cases
        // too.
        server.forget();
        server.answer(kChatPath, HttpAnswer::json("200 OK", c.reply));
        settings.apiKey = c.key;
        const AiResponse response = HttpAiProvider(settings).complete(c.request);

        const HttpRequestRecord sent = onlyRequest();
        EXPECT_EQ(sent.method, QByteArray("POST")) << c.name;
        EXPECT_EQ(sent.body, QByteArray(c.sentBody)) << c.name;
        EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json")) << c.name;
        // Without a key the header must be absent, not sent as a bare "Bearer" with no token
        // behind it.
        if (c.key.isEmpty())
            EXPECT_FALSE(sent.hasHeader("Authorization")) << c.name;
        else
            EXPECT_EQ(sent.header("Authorization"), "Bearer " + c.key.toUtf8()) << c.name;

        EXPECT_EQ(response.ok, c.expected.ok) << c.name;
        EXPECT_EQ(response.text, c.expected.text) << c.name;
        EXPECT_EQ(response.error, QString()) << c.name;
        EXPECT_EQ(response.toolCalls, c.expected.toolCalls) << c.name;
        EXPECT_EQ(response.usage, c.expected.usage) << c.name;
    }
}

TEST_F(HttpAiProviderTest, NotConfiguredSendsNothing)
{
    const QString message = QStringLiteral("AI is not configured: set an endpoint and model in AI ▸ Settings.");
    // True clears the endpoint and false the model, so each is shown to be required by itself.
    for (const bool dropEndpoint : { true, false }) {
        AiSettings incomplete = settings;
        (dropEndpoint ? incomplete.endpoint : incomplete.model).clear();
        HttpAiProvider provider(incomplete);
        EXPECT_FALSE(provider.isConfigured());
        const AiResponse response = provider.complete(question("Hello"));
        EXPECT_FALSE(response.ok);
        EXPECT_EQ(response.error, message);
        EXPECT_EQ(response.usage, AiUsage());
    }
    // The fixture's endpoint and model suffice; the key is not required, as some services work
    // without one.
    EXPECT_TRUE(HttpAiProvider(settings).isConfigured());
    // Checked after both incomplete calls, so it covers them together: each was turned down before
    // anything reached the network.
    EXPECT_TRUE(server.received().empty());
}

// Every failure the service or the network can produce, with the message the
// writer sees.
TEST_F(HttpAiProviderTest, FailuresGiveTheirMessages)
{
    // The helper labels its answer as JSON, so the content type is overwritten to match the body.
    HttpAnswer html = HttpAnswer::json("502 Bad Gateway", "<html><body>upstream down</body></html>");
    html.contentType = "text/html";
    HttpAnswer okHtml = HttpAnswer::json("200 OK", "<html><body>maintenance</body></html>");
    okHtml.contentType = "text/html";
    HttpAnswer plainServerError = HttpAnswer::json("500 Internal Server Error", "Internal Server Error");
    plainServerError.contentType = "text/plain";

    // The cases show where the message comes from. An error in a JSON body is used whatever the
    // status, be it an object with a message or a plain string; an error object without a message
    // gets a general sentence. If the body has no such error, a failing status gives the network
    // layer's text, while a 200 is reported as malformed or as having no choices.
    const AiFailureCase cases[] = {
        { "401 with a JSON error",
            HttpAnswer::json("401 Unauthorized",
                R"({"error":{"message":"Incorrect API key provided.","type":"invalid_request_error"}})"),
            "Incorrect API key provided." },
        { "404 with a JSON error",
            HttpAnswer::json("404 Not Found",
                R"({"error":{"message":"The model `story-model` does not exist.","code":"model_not_found"}})"),
            "The model `story-model` does not exist." },
        { "429 with a JSON error",
            HttpAnswer::json("429 Too Many Requests", R"({"error":{"message":"Rate limit reached."}})"),
            "Rate limit reached." },
        { "500 with a JSON error", HttpAnswer::json("500 Internal Server Error", R"({"error":"Server overloaded."})"),
            "Server overloaded." },
        { "500 with a JSON error without a message",
            HttpAnswer::json("500 Internal Server Error", R"({"error":{"code":500}})"),
            "The model returned an error." },
        { "500 with a plain-text body", plainServerError, "server replied: Internal Server Error", true },
        { "500 with an empty body", HttpAnswer::json("500 Internal Server Error", ""),
            "server replied: Internal Server Error", true },
        { "502 with an HTML body", html, "server replied: Bad Gateway", true },
        { "200 with an HTML body", okHtml, "Malformed response from the model." },
        { "200 with an empty body", HttpAnswer::json("200 OK", ""), "Malformed response from the model." },
        { "200 with an error object", HttpAnswer::json("200 OK", R"({"error":{"message":"Context too long."}})"),
            "Context too long." },
        { "200 without choices", HttpAnswer::json("200 OK", R"({"choices":[],"usage":{"total_tokens":7}})"),
            "The model returned no choices." },
        { "a closed connection", HttpAnswer::closing(), "closed", true },
    };
    // Set so that the loop can check that the key does not turn up in an error message.
    settings.apiKey = kKey;
    for (const AiFailureCase &c : cases) {
        server.forget();
        server.answer(kChatPath, c.answer);
        const AiResponse response = HttpAiProvider(settings).complete(question("Hello"));
        // Qt sends a request once more when the connection closed before any
        // answer; the repeat goes to the same address.
        if (c.answer.kind == HttpAnswer::Kind::close)
            EXPECT_GE(server.requests(kChatPath), 1) << c.name;
        else
            EXPECT_EQ(server.requests(kChatPath), 1) << c.name;
        // The count for the path equals the count of all requests, so nothing was sent to another
        // path on this server.
        EXPECT_EQ(server.requests(kChatPath), int(server.received().size())) << c.name;
        EXPECT_FALSE(response.ok) << c.name;
        iw::test::expectFailureMessage(response.error, c);
        EXPECT_FALSE(response.error.contains(kKey)) << c.name;
        EXPECT_TRUE(response.text.isEmpty()) << c.name;
        EXPECT_TRUE(response.toolCalls.empty()) << c.name;
        // Holds even for the reply without choices, whose body reports 7 total tokens: a failed
        // response carries no usage.
        EXPECT_EQ(response.usage, AiUsage()) << c.name;
    }
}

// The body is judged before the status: when it holds a usable choice the response is a success,
// even under a 500. Checking the status first would throw the answer away.
TEST_F(HttpAiProviderTest, ACompleteReplyUnderAnErrorStatusCounts)
{
    server.answer(kChatPath,
        HttpAnswer::json("500 Internal Server Error", R"({"choices":[{"message":{"content":"Still here."}}]})"));
    const AiResponse response = HttpAiProvider(settings).complete(question("Hello"));
    EXPECT_TRUE(response.ok);
    EXPECT_EQ(response.text, QStringLiteral("Still here."));
}

TEST_F(HttpAiProviderTest, UnreachableAndStalledServices)
{
    settings.endpoint = iw::test::refusingUrl(kChatPath).toString();
    const AiResponse refused = HttpAiProvider(settings).complete(question("Hello"));
    EXPECT_FALSE(refused.ok);
    // The wording is the network layer's own, so only one word of it is looked for, in either
    // case.
    EXPECT_TRUE(refused.error.contains(QStringLiteral("refused"), Qt::CaseInsensitive)) << refused.error.toStdString();

    settings.endpoint = server.urlText(kChatPath);
    server.answer(kChatPath, HttpAnswer::stalling());
    AiTransferLimits quick;
    // Shortens only the time allowed without data; the overall deadline keeps its default.
    quick.textTimeoutMs = 300;
    const AiResponse stalled = HttpAiProvider(settings, quick).complete(question("Hello"));
    // A stalled request is not sent a second time, unlike one whose connection was closed.
    EXPECT_EQ(server.requests(kChatPath), 1);
    EXPECT_FALSE(stalled.ok);
    EXPECT_FALSE(stalled.error.isEmpty());
}

// The transfer's own time-out only notices silence: a reply that arrives a
// byte at a time must still end at the request's deadline, and say so in
// words rather than as a cancellation.
TEST_F(HttpAiProviderTest, EveryRequestEndsAtItsDeadline)
{
    struct DeadlineCase
    {
        const char *name;
        HttpAnswer answer;
        const char *message;
    };
    // With 300 ms allowed for silence and 800 ms overall, the dripping reply keeps restarting the
    // first limit and is ended by the second, hence 0.8 s. The silent service hits the first limit
    // at 0.3 s, well before the deadline. The two messages tell the cases apart.
    const DeadlineCase cases[] = {
        { "a reply that drips in", HttpAnswer::dripping(100000), "The request timed out after 0.8 s." },
        { "a service that never answers", HttpAnswer::stalling(),
            "The request timed out after 0.3 s without a word from the service." },
    };
    AiTransferLimits quick;
    quick.textTimeoutMs = 300;
    quick.textDeadlineMs = 800;
    for (const DeadlineCase &c : cases) {
        server.forget();
        server.answer(kChatPath, c.answer);
        QElapsedTimer clock;
        clock.start();
        const AiResponse response = HttpAiProvider(settings, quick).complete(question("Hello"));
        // A loose bound: the longer limit is 800 ms, so 5 s allows for a slow machine and still
        // catches a call that ran past its deadline.
        EXPECT_LT(clock.elapsed(), 5000) << c.name;
        EXPECT_EQ(server.requests(kChatPath), 1) << c.name;
        EXPECT_FALSE(response.ok) << c.name;
        EXPECT_EQ(response.error, QString::fromUtf8(c.message)) << c.name;
    }
}

// A busy service's Retry-After is honoured once when the wait fits in the
// deadline; a wait past it, or a second refusal, is reported without more.
TEST_F(HttpAiProviderTest, ABusyServiceIsAskedAgainOnceWhenItsWaitFits)
{
    const auto busy = [](const QByteArray &retryAfter) {
        HttpAnswer answer = HttpAnswer::json("429 Too Many Requests", R"({"error":{"message":"Rate limit reached."}})");
        if (!retryAfter.isEmpty())
            answer.headers = { "Retry-After: " + retryAfter };
        return answer;
    };
    const HttpAnswer fine = HttpAnswer::json("200 OK", R"({"choices":[{"message":{"content":"At last."}}]})");
    struct BusyCase
    {
        const char *name;
        std::vector<HttpAnswer> script;
        // Counts the first request and the repeat, so 1 means the call was not tried again.
        int requests;
        // The shortest time the call must have waited.
        int waitedAtLeastMs;
        // Empty when the reply is the answer.
        const char *error;
    };
    // An HTTP date has whole seconds, so a date 3 s ahead can lose almost one to truncation and
    // leave little more than 2 s of waiting; 1500 ms stays below that. The C locale gives the
    // English day and month names the format demands. In "busy twice" the second refusal's own
    // wait is not taken, so the call still ends after about 1 s.
    const BusyCase cases[] = {
        // First, as its wait is counted from when the table is made.
        { "a wait as an HTTP date, then an answer",
            { busy(QLocale::c()
                       .toString(QDateTime::currentDateTimeUtc().addSecs(3), u"ddd, dd MMM yyyy hh:mm:ss 'GMT'")
                       .toLatin1()),
                fine },
            2, 1500, "" },
        { "a wait in seconds, then an answer", { busy("1"), fine }, 2, 900, "" },
        { "busy twice", { busy("1"), busy("1") }, 2, 900, "Rate limit reached." },
        { "a wait past the deadline", { busy("60"), fine }, 1, 0,
            "Rate limit reached. The service asks to be called again in 60 s, later than the request may take (5 s)." },
        { "no Retry-After", { busy(""), fine }, 1, 0, "Rate limit reached." },
    };
    AiTransferLimits limits;
    // The line between waiting and giving up: 1 s fits into it and 60 s does not, and the expected
    // message quotes it as 5 s.
    limits.textDeadlineMs = 5000;
    for (const BusyCase &c : cases) {
        server.forget();
        // Hands out one scripted answer for each request. When the call gives up after the first,
        // the second goes unused and the request count stays at 1.
        server.answerInTurn(kChatPath, c.script);
        QElapsedTimer clock;
        clock.start();
        const AiResponse response = HttpAiProvider(settings, limits).complete(question("Hello"));
        const qint64 took = clock.elapsed();
        EXPECT_EQ(server.requests(kChatPath), c.requests) << c.name;
        EXPECT_GE(took, c.waitedAtLeastMs) << c.name;
        // The upper bound shows that no extra wait was added: a 1 s wait must take between 900 and
        // 3400 ms, and a call that should not wait less than 2500 ms.
        EXPECT_LT(took, c.waitedAtLeastMs + 2500) << c.name;
        if (*c.error) {
            EXPECT_FALSE(response.ok) << c.name;
            EXPECT_EQ(response.error, QString::fromUtf8(c.error)) << c.name;
        } else {
            EXPECT_TRUE(response.ok) << c.name << ": " << response.error.toStdString();
            EXPECT_EQ(response.text, QStringLiteral("At last.")) << c.name;
        }
    }
}

TEST(RetryAfter, SecondsOrAnHttpDate)
{
    // The current time is passed in, so the waits worked out from dates are exact and do not
    // depend on the machine's clock.
    const QDateTime now(QDate(2026, 3, 14), QTime(12, 0, 0), Qt::UTC);
    struct RetryAfterCase
    {
        const char *name;
        QByteArray value;
        // No value means the header could not be understood, which differs from 0, a valid answer
        // that allows asking again at once.
        std::optional<qint64> waitMs;
    };
    // A date gives its distance from noon: 12:00:30 is 30000 ms away, and 11:59:00 is past and
    // becomes 0 instead of a negative wait. The huge number is capped at 366 days, or 31622400000
    // ms. Turned into milliseconds uncapped it would be about 10^20, beyond what a qint64 holds,
    // so the cap has to come before the multiplication.
    const RetryAfterCase cases[] = {
        { "seconds", "7", 7000 },
        { "zero", "0", 0 },
        { "padded", " 2 ", 2000 },
        { "an HTTP date ahead", "Sat, 14 Mar 2026 12:00:30 GMT", 30000 },
        { "an HTTP date past", "Sat, 14 Mar 2026 11:59:00 GMT", 0 },
        { "negative", "-5", std::nullopt },
        { "a fraction", "1.5", std::nullopt },
        { "words", "soon", std::nullopt },
        { "empty", "", std::nullopt },
        { "absurdly far", "99999999999999999", qint64(366) * 24 * 3600 * 1000 },
    };
    for (const RetryAfterCase &c : cases)
        EXPECT_EQ(retryAfterMs(c.value, now), c.waitMs) << c.name;
}

// A request the writer gave up on lets go of its thread at once, with the
// product's own time-out still far away, whether the flag was set while the
// service said nothing or before the call began.
TEST_F(HttpAiProviderTest, ACancelledTransferEndsWithoutWaitingForTheService)
{
    settings.endpoint = server.urlText(kChatPath);
    server.answer(kChatPath, HttpAnswer::stalling());
    for (const bool setBefore : { false, true }) {
        SCOPED_TRACE(setBefore ? "set before the call" : "set while the service stalls");
        // Shared, as the timer's lambda keeps its own reference and may run after the call has
        // returned.
        auto cancelled = std::make_shared<std::atomic_bool>(setBefore);
        // The timer fires on this same thread, so the flag can only be set if complete() processes
        // events while it waits. A wait that blocked the thread outright would not see the
        // cancellation.
        if (!setBefore)
            QTimer::singleShot(200, [cancelled] { cancelled->store(true); });
        QElapsedTimer clock;
        clock.start();
        // No limits are passed, so the default time-outs apply and a quick end can only come from
        // the flag.
        const AiResponse response = HttpAiProvider(settings, cancelled).complete(question("Hello"));
        EXPECT_LT(clock.elapsed(), 20000); // the default time-out is 60 s
        EXPECT_FALSE(response.ok);
        EXPECT_EQ(response.error, QStringLiteral("The request was cancelled."));
    }
}

TEST_F(HttpAiProviderTest, ARedirectIsNotFollowed)
{
    LoopbackHttpServer elsewhere;
    // A usable reply waits at the target, so following the redirect would show up as a success
    // with this text.
    elsewhere.answer("/steal", HttpAnswer::json("200 OK", R"({"choices":[{"message":{"content":"gotcha"}}]})"));
    // A 307 asks the client to repeat the same method and body at the new address, so following it
    // would hand the writer's text to another server.
    HttpAnswer redirect = HttpAnswer::json("307 Temporary Redirect", "");
    redirect.headers = { "Location: " + elsewhere.url("/steal").toEncoded() };
    server.answer(kChatPath, redirect);
    settings.apiKey = kKey;

    const AiResponse response = HttpAiProvider(settings).complete(question("Hello"));
    EXPECT_FALSE(response.ok);
    EXPECT_EQ(response.error,
        QStringLiteral("The service answered with a redirect to another address; redirects are not followed."));
    // The error message alone would not prove that nothing was sent; the second server's empty
    // record does.
    EXPECT_TRUE(elsewhere.received().empty());
}

TEST_F(HttpAiProviderTest, AnOversizedReplyIsCutOff)
{
    // The filler alone is 33 MiB, 1 MiB above the default limit of 32 MiB. The answer announces
    // its length, so its size can be known before the body is read.
    const QByteArray filler = R"({"choices":[{"message":{"content":")" + QByteArray(33 * 1024 * 1024, 'a') + R"("}}]})";
    server.answer(kChatPath, HttpAnswer::json("200 OK", filler));
    const AiResponse announced = HttpAiProvider(settings).complete(question("Hello"));
    EXPECT_FALSE(announced.ok);
    EXPECT_EQ(announced.error, QStringLiteral("The service's reply is larger than 32 MiB and was not read."));

    // Without a length the limit is found while reading.
    HttpAnswer unannounced = HttpAnswer::json("200 OK", filler.left(300 * 1024));
    // With no length given, the provider has to count what arrives: 300 KiB against a limit of 64
    // KiB. The body is also cut off in mid-string, but the size is what must be reported, not a
    // parse error.
    unannounced.announceLength = false;
    server.answer(kChatPath, unannounced);
    AiTransferLimits small;
    small.maxTextReplyBytes = 64 * 1024;
    const AiResponse streamed = HttpAiProvider(settings, small).complete(question("Hello"));
    EXPECT_FALSE(streamed.ok);
    EXPECT_EQ(streamed.error, QStringLiteral("The service's reply is larger than 64 KiB and was not read."));

    // A reply just within the limit is read whole.
    const QByteArray fits = R"({"choices":[{"message":{"content":")" + QByteArray(1000, 'b') + R"("}}]})";
    // The limit equals the reply's exact size, so it is inclusive: a reply is refused only when it
    // is larger.
    small.maxTextReplyBytes = fits.size();
    server.answer(kChatPath, HttpAnswer::json("200 OK", fits));
    const AiResponse whole = HttpAiProvider(settings, small).complete(question("Hello"));
    EXPECT_TRUE(whole.ok);
    EXPECT_EQ(whole.text.size(), 1000);
}

TEST_F(HttpAiProviderTest, CompletesOnAWorkerThread)
{
    server.answer(kChatPath, HttpAnswer::json("200 OK", R"({"choices":[{"message":{"content":"From afar."}}]})"));
    AiResponse response;
    // Atomic because the worker sets it while this thread may be reading it. The response needs no
    // such care: it is written before the flag and read only after the pool has finished.
    std::atomic<bool> done = false;
    QEventLoop loop;
    QThreadPool::globalInstance()->start([&] {
        response = HttpAiProvider(settings).complete(question("Hello"));
        done = true;
        // Queued, so the quit is delivered by this thread's event processing. If the worker
        // finishes between the check of the flag and exec(), the event is still waiting when the
        // loop starts, whereas a direct quit() would be lost and the loop would run until the
        // timer.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit); // a bound, not a measurement
    // Skips the loop when the worker is already through.
    if (!done)
        loop.exec();
    // The task holds references into this frame: it must be over first.
    QThreadPool::globalInstance()->waitForDone();
    // Stops here if the flag was not set, before the response is looked at.
    ASSERT_TRUE(done);
    EXPECT_TRUE(response.ok);
    EXPECT_EQ(response.text, QStringLiteral("From afar."));
}

} // namespace
