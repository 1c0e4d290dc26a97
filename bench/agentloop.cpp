// The agent loop's own cost per step: a model on loopback that answers at
// once (its replies written beforehand) asks for one tool per step for 16
// steps; the tool answers at once too. What a step costs beyond the tool
// call is the step's wall-clock time less the executor's: writing the
// request body of a growing conversation, the HTTP exchange on loopback,
// and reading the reply. Next to it, in turns, the HTTP exchange alone: the
// same sixteen bodies posted to the same service through the client's
// transfer, one network manager per call as the client makes them; the
// difference is the loop's own work. And, without any transfer, the loop
// with a provider that does all the HTTP client does but send: write the
// request body, read the written reply. The loop and the service run on
// this thread, as the tests run them. Goal: under 2 ms per step beyond the
// tool call. Wall-clock milliseconds.

#include "app/ai/agent/agentloop.h"
#include "app/ai/aitransfer.h"
#include "app/ai/chatcompletions.h"
#include "app/ai/httpaiprovider.h"
#include "support/loopbackhttp.h"
#include "toolcalltiming.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <cstdio>

using namespace iw;

namespace {

constexpr int kSteps = 16;

QByteArray toolCallReply(int step)
{
    const QJsonObject call { { QStringLiteral("id"), QStringLiteral("call_%1").arg(step) },
        { QStringLiteral("type"), QStringLiteral("function") },
        { QStringLiteral("function"),
            QJsonObject { { QStringLiteral("name"), QStringLiteral("get_entity") },
                { QStringLiteral("arguments"), QStringLiteral(R"({"name":"Entity %1"})").arg(step) } } } };
    const QJsonObject reply { { QStringLiteral("choices"),
                                  QJsonArray { QJsonObject { { QStringLiteral("message"),
                                      QJsonObject { { QStringLiteral("role"), QStringLiteral("assistant") },
                                          { QStringLiteral("content"), QJsonValue() },
                                          { QStringLiteral("tool_calls"), QJsonArray { call } } } } } } },
        { QStringLiteral("usage"), QJsonObject { { QStringLiteral("total_tokens"), 100 } } } };
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// The HTTP client without the transfer: the body it would send is written,
// the reply it would have read is parsed.
class UnsentProvider : public app::ai::AiProvider
{
public:
    explicit UnsentProvider(const std::vector<QByteArray> &replies) : m_replies(replies) { }
    app::ai::AiResponse complete(const app::ai::AiRequest &request) override
    {
        app::ai::AiRequest sent = request;
        sent.model = QStringLiteral("story-model");
        sentBytes += app::ai::chatRequestBody(sent).size();
        return app::ai::parseChatResponse(QString::fromUtf8(m_replies[m_turn++ % m_replies.size()]));
    }
    bool isConfigured() const override { return true; }
    qint64 sentBytes = 0;

private:
    const std::vector<QByteArray> &m_replies;
    std::size_t m_turn = 0;
};

// A tool result the size of a real get_entity answer.
QString toolResult()
{
    QString text = QStringLiteral("# Entity\n\nCategory: People\n\n");
    for (int i = 0; i < 20; ++i)
        text += QStringLiteral("- field %1: a value of a few words for this field\n").arg(i);
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int runs = bench::callsArgument(application.arguments(), 30);

    test::LoopbackHttpServer service;
    std::vector<test::HttpAnswer> script;
    std::vector<QByteArray> replies;
    for (int step = 0; step < kSteps; ++step) {
        replies.push_back(toolCallReply(step));
        script.push_back(test::HttpAnswer::json("200 OK", replies.back()));
    }
    app::ai::AiSettings settings;
    settings.endpoint = service.urlText("/v1/chat/completions");
    settings.model = QStringLiteral("story-model");
    // 40 tools with schemas, as a read-only assistant request offers them.
    std::vector<app::ai::AiToolSpec> tools;
    for (int i = 0; i < 40; ++i) {
        tools.push_back({ QStringLiteral("tool_%1").arg(i), QStringLiteral("Reads one kind of object by name."),
            QStringLiteral(R"({"type":"object","properties":{"name":{"type":"string","description":"Its name."}},)"
                           R"("required":["name"]})") });
    }
    const std::vector<app::ai::AiMessage> opening
        = { { QStringLiteral("system"), QStringLiteral("You are an assistant.").repeated(20), {}, {} },
              { QStringLiteral("user"), QStringLiteral("Who is Entity 3?"), {}, {} } };
    const QString result = toolResult();

    std::vector<double> perStep;
    std::vector<double> exchangeOnly;
    std::vector<double> ownWork;
    std::vector<double> unsent;
    for (int run = 0; run < runs + 1; ++run) {
        service.forget();
        service.answerInTurn("/v1/chat/completions", script);
        double toolMs = 0.0;
        const app::ai::agent::AgentToolExecutor execute = [&](const app::ai::AiToolCall &) {
            QElapsedTimer timer;
            timer.start();
            QString text = result;
            toolMs += double(timer.nsecsElapsed()) / 1e6;
            return text;
        };
        app::ai::HttpAiProvider provider(settings);
        app::ai::agent::AiAgentResult outcome;
        const double total = bench::millisecondsOf(
            [&] { outcome = app::ai::agent::runAgent(provider, tools, execute, opening, kSteps); });
        if (!outcome.ok || !outcome.stepLimitReached || outcome.transcript.size() != kSteps)
            qFatal("the agent did not run its steps: %s", qPrintable(outcome.error));

        // The same bodies again, through the transfer alone.
        std::vector<QByteArray> bodies;
        for (const test::HttpRequestRecord &request : service.received())
            bodies.push_back(request.body);
        service.answerInTurn("/v1/chat/completions", script);
        const double exchange = bench::millisecondsOf([&] {
            for (const QByteArray &body : bodies)
                app::ai::postJson(settings.endpoint, QString(), body, app::ai::AiTransferLimits().text());
        });
        UnsentProvider inProcess(replies);
        double unsentToolMs = 0.0;
        const double unsentTotal = bench::millisecondsOf([&] {
            const double before = toolMs;
            app::ai::agent::runAgent(inProcess, tools, execute, opening, kSteps);
            unsentToolMs = toolMs - before;
        });
        if (run == 0)
            continue; // the first run pays for what only a first connection pays
        unsent.push_back((unsentTotal - unsentToolMs) / kSteps);
        perStep.push_back((total - toolMs) / kSteps);
        exchangeOnly.push_back(exchange / kSteps);
        ownWork.push_back((total - toolMs - exchange) / kSteps);
    }
    const bench::Percentiles step = bench::percentilesOf(perStep);
    const bench::Percentiles bare = bench::percentilesOf(exchangeOnly);
    const bench::Percentiles own = bench::percentilesOf(ownWork);
    const bench::Percentiles inProcess = bench::percentilesOf(unsent);
    std::printf("\n%d runs of %d steps, one tool call a step, 40 tools offered; loop and service on one thread\n", runs,
        kSteps);
    std::printf("%-52s %9s %9s\n", "per step (ms)", "p50", "p99");
    std::printf("%-52s %9.3f %9.3f\n", "the step beyond the tool call", step.p50, step.p99);
    std::printf("%-52s %9.3f %9.3f\n", "  of which the HTTP exchange alone (yardstick)", bare.p50, bare.p99);
    std::printf("%-52s %9.3f %9.3f\n", "  the loop's own work (run's step less exchange)", own.p50, own.p99);
    std::printf(
        "%-52s %9.3f %9.3f\n", "the step without a transfer (body written, reply read)", inProcess.p50, inProcess.p99);
    bench::printGoal("agent step beyond the tool, p50", step.p50, "2 ms", 2.0);
    bench::printGoal("step without a transfer, p50", inProcess.p50, "2 ms", 2.0);
    return 0;
}
