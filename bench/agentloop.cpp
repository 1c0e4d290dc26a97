// The agent loop's own cost per step: a model on loopback that answers at
// once (its replies written beforehand) asks for one tool per step for 16
// steps; the tool answers at once too. What a step costs beyond the tool
// call is the step's wall-clock time less the executor's: writing the
// request body of a growing conversation, the HTTP exchange on loopback,
// and reading the reply. The loop and the service run on this thread, as
// the tests run them. Goal: under 2 ms per step. Wall-clock milliseconds.

#include "app/ai/agent/agentloop.h"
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
    for (int step = 0; step < kSteps; ++step)
        script.push_back(test::HttpAnswer::json("200 OK", toolCallReply(step)));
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
    std::vector<double> toolShare;
    for (int run = 0; run < runs + 1; ++run) {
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
        if (run == 0)
            continue; // the first run pays for what only a first connection pays
        perStep.push_back((total - toolMs) / kSteps);
        toolShare.push_back(toolMs / kSteps);
        service.forget();
    }
    const bench::Percentiles step = bench::percentilesOf(perStep);
    const bench::Percentiles tool = bench::percentilesOf(toolShare);
    std::printf("\n%d runs of %d steps, one tool call a step, 40 tools offered; loop and service on one thread\n", runs,
        kSteps);
    std::printf("%-44s %9s %9s\n", "per step", "p50", "p99");
    std::printf("%-44s %9.3f %9.3f\n", "loop beyond the tool call (ms)", step.p50, step.p99);
    std::printf("%-44s %9.3f %9.3f\n", "the tool call itself (ms)", tool.p50, tool.p99);
    bench::printGoal("agent step beyond the tool, p50", step.p50, "2 ms", 2.0);
    return 0;
}
