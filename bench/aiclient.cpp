// The chat client's own work for one call of a long agent conversation: the
// request body of a 100-message conversation (questions, answers, tool calls
// and tool results) offering 127 tools with their parameter schemas, and the
// parse of a reply with text, two tool calls and token counts. Next to it,
// the peer: a plain QJsonDocument round trip (parse, then write) of the same
// two bodies. The goal: at most twice the peer. CPU time; best of the runs.

#include "app/ai/chatcompletions.h"
#include "generatedproject.h"

#include <QtCore/QJsonDocument>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace iw;
using app::ai::AiMessage;
using app::ai::AiRequest;
using app::ai::AiToolSpec;

namespace {

// Filled by both benchmarks under the keys "ours" and "plain" and read back by printSummary under
// the same strings, so a key must change in both places.
bench::BestTimes g_best;

QString sentence(int seed, int words)
{
    static const char *const vocabulary[] = { "the", "river", "city", "of", "Evermere", "bridge", "lantern", "smuggler",
        "tower", "silver", "harbour", "night", "council", "map", "archive", "north", "ferry", "guild" };
    QString text;
    for (int i = 0; i < words; ++i) {
        if (i > 0)
            text += QLatin1Char(' ');
        // The modulus is the length of the vocabulary and must change with it. As 13 shares no
        // factor with 18, all 18 words come up before one repeats; seed 1 gives the indexes 7, 2,
        // 15: "smuggler city north". The seed must not be negative, or the index could be too.
        text += QString::fromLatin1(vocabulary[(seed * 7 + i * 13) % 18]);
    }
    return text + QLatin1Char('.');
}

// A schema the size of a real tool's: a few typed, described properties.
QString toolSchema(int tool)
{
    QJsonObject properties;
    // Four to seven properties, so arg0, listed as required below, always exists. Tool 6 gets 4 +
    // 2 = 6, of which arg0 and arg3 are integers and the rest strings.
    for (int p = 0; p < 4 + tool % 4; ++p) {
        properties.insert(QStringLiteral("arg%1").arg(p),
            QJsonObject { { QStringLiteral("type"), p % 3 == 0 ? QStringLiteral("integer") : QStringLiteral("string") },
                { QStringLiteral("description"), sentence(tool + p, 12) } });
    }
    const QJsonObject schema { { QStringLiteral("type"), QStringLiteral("object") },
        { QStringLiteral("properties"), properties },
        { QStringLiteral("required"), QJsonArray { QStringLiteral("arg0") } } };
    return QString::fromUtf8(QJsonDocument(schema).toJson(QJsonDocument::Compact));
}

const AiRequest &conversation()
{
    // Built once, on the first call, then handed out by reference, so both benchmarks work on the
    // same messages.
    static const AiRequest request = [] {
        AiRequest built;
        built.maxTokens = 2048;
        built.model = QStringLiteral("story-model");
        built.messages.push_back({ QStringLiteral("system"), sentence(1, 120), {}, {} });
        while (built.messages.size() < 100) {
            // The index of the message about to be added picks its role. After the system message
            // at 0 the cycle runs question, tool call, tool result, answer; the last index is 99,
            // and 99 % 4 = 3, so the conversation ends on a tool result.
            const int n = int(built.messages.size());
            switch (n % 4) {
            case 1:
                built.messages.push_back({ QStringLiteral("user"), sentence(n, 60), {}, {} });
                break;
            case 2:
                // The sentence holds no percent sign, so the second arg call can fill only %2, and
                // no quote, so the arguments stay valid JSON.
                built.messages.push_back({ QStringLiteral("assistant"), QString(), {},
                    { { QStringLiteral("call_%1").arg(n), QStringLiteral("tool_%1").arg(n % 127),
                        QStringLiteral(R"({"arg0":"%1","arg1":%2})").arg(sentence(n, 5)).arg(n) } } });
                break;
            case 3:
                // Carries the id of the call added just before it: message 3 answers call_2.
                built.messages.push_back(
                    { QStringLiteral("tool"), sentence(n, 200), QStringLiteral("call_%1").arg(n - 1), {} });
                break;
            default:
                built.messages.push_back({ QStringLiteral("assistant"), sentence(n, 90), {}, {} });
            }
        }
        for (int tool = 0; tool < 127; ++tool) {
            built.tools.push_back(
                AiToolSpec { QStringLiteral("tool_%1").arg(tool), sentence(tool, 30), toolSchema(tool) });
        }
        return built;
    }();
    return request;
}

const QByteArray &replyBody()
{
    // The sentence goes in unescaped, which works because its words hold no quotes or backslashes.
    // Each call's arguments are JSON text inside a JSON string, hence the escaped quotes.
    static const QByteArray body = QByteArray(R"({"id":"chatcmpl-1","object":"chat.completion","choices":[)"
                                              R"({"index":0,"finish_reason":"tool_calls","message":)"
                                              R"({"role":"assistant","content":")")
        + sentence(3, 80).toUtf8()
        + R"(","tool_calls":[{"id":"call_a","type":"function","function":{"name":"tool_4",)"
          R"("arguments":"{\"arg0\":\"Evermere\"}"}},{"id":"call_b","type":"function","function":)"
          R"({"name":"tool_9","arguments":"{\"arg0\":\"north\",\"arg1\":3}"}}]}}],)"
          R"("usage":{"prompt_tokens":48211,"completion_tokens":96,"total_tokens":48307}})";
    return body;
}

void buildAndParse(benchmark::State &state)
{
    std::size_t sent = 0;
    for (auto _ : state) {
        const double seconds = bench::cpuSecondsOf([&] {
            const QByteArray body = app::ai::chatRequestBody(conversation());
            // Decoding the UTF-8 bytes counts toward our time, as the parser is given a QString.
            const app::ai::AiResponse response = app::ai::parseChatResponse(QString::fromUtf8(replyBody()));
            sent = std::size_t(body.size());
            if (!response.ok || response.toolCalls.size() != 2)
                state.SkipWithError("the reply did not parse");
        });
        // UseManualTime makes this the time the library reports, so its table shows the CPU time
        // of the lambda alone.
        state.SetIterationTime(seconds);
        g_best.record("ours", seconds);
    }
    state.counters["request bytes"] = double(sent);
}

void plainRoundTrip(benchmark::State &state)
{
    // Built before the loop, so the peer is charged for parsing and writing only.
    const QByteArray request = app::ai::chatRequestBody(conversation());
    for (auto _ : state) {
        const double seconds = bench::cpuSecondsOf([&] {
            const QByteArray written = QJsonDocument::fromJson(request).toJson(QJsonDocument::Compact);
            const QByteArray reply = QJsonDocument::fromJson(replyBody()).toJson(QJsonDocument::Compact);
            // Only the lengths are compared: QJsonObject writes its keys in sorted order, so the
            // same content may come back with its bytes rearranged.
            if (written.size() != request.size() || reply.isEmpty())
                state.SkipWithError("the round trip changed the body");
        });
        state.SetIterationTime(seconds);
        g_best.record("plain", seconds);
    }
}

void printSummary()
{
    const double ours = g_best["ours"];
    const double plain = g_best["plain"];
    std::printf("\nSummary (best of runs, CPU time; 100 messages, 127 tool specs)\n");
    std::printf("  request build and reply parse: %8.3f ms   peer, QJsonDocument round trip: %8.3f ms   "
                "ratio: %.2f (goal: at most 2)\n",
        ours * 1e3, plain * 1e3, ours / plain);
}

} // namespace

BENCHMARK(buildAndParse)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(plainRoundTrip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, printSummary);
}
