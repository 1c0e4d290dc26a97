/*
 * Checks a tool server at two levels: the registry, where tools are registered and called directly
 * from C++, and the protocol layer, where a line of JSON-RPC text goes in and an optional line of
 * text comes out. The helpers build small specs and canned handlers, so a test states just the
 * name, description or answer it cares about. Calls are observed through lambdas that write to
 * locals of the test, which shows whether a tool or the hook ran as well as what was answered. The
 * protocol tests compare whole answer strings, so wording, error codes and member layout are all
 * pinned.
 */
#include "app/mcp/framework/jsonrpc.h"
#include "app/mcp/framework/mcpserver.h"

#include "support/json.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace iw::app::mcp;

namespace {

// The schema is the same for any name and description: an object with empty properties. A test may
// therefore compare a listed schema with that of a spec made under another name.
McpToolSpec specNamed(const QString &name, const QString &description = QString())
{
    return { name, description, QJsonObject { { u"type"_qs, u"object"_qs }, { u"properties"_qs, QJsonObject() } } };
}

McpToolHandler answering(const QString &text)
{
    // The text is captured by value because the server keeps the handler after this function has
    // returned; a reference to the parameter would dangle by then.
    return [text](const QJsonObject &) { return toolOk(text); };
}

// Reduces the registry to its names in the order tools() gives them, so one comparison covers
// order, count and duplicates.
QStringList listedNames(const McpServer &server)
{
    QStringList names;
    for (const McpToolSpec &spec : server.tools())
        names << spec.name;
    return names;
}

} // namespace

// Registers a, b and then a again. A registry that appended would list a, b, a, and one that
// erased first would list b, a; the expected list a, b rules out both.
TEST(McpRegistry, ReRegisteringKeepsThePlaceAndTakesTheNewTool)
{
    McpServer server(u"inkwarden"_qs, u"0.2.0"_qs, QString());
    EXPECT_TRUE(server.tools().empty());
    // Asked while the registry is empty, so the refusal has to cope with having no tools at all.
    // The requested name is repeated in the text.
    EXPECT_EQ(server.callTool(u"a"_qs, {}).text, u"Unknown tool: a"_qs);
    server.registerTool(specNamed(u"a"_qs, u"first"_qs), answering(u"old a"_qs));
    server.registerTool(specNamed(u"b"_qs), answering(u"b"_qs));
    server.registerTool(specNamed(u"a"_qs, u"second"_qs), answering(u"new a"_qs));
    EXPECT_EQ(listedNames(server), (QStringList { u"a"_qs, u"b"_qs }));
    // Spec and handler are checked separately, since replacing just one of them would leave the
    // new description beside the old behaviour, or the reverse.
    EXPECT_EQ(server.tools().front().description, u"second"_qs);
    const McpToolResult result = server.callTool(u"a"_qs, {});
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.text, u"new a"_qs);
}

// Tool and hook write to one shared list, so the test sees their order as well as their number.
// The hook must come first, and a name that finds no tool must not trigger it.
TEST(McpRegistry, HookRunsOnceBeforeKnownToolsOnly)
{
    McpServer server(u"inkwarden"_qs, u"0.2.0"_qs, QString());
    QStringList events;
    // The lambdas capture the locals by reference, so they may be called only while this test body
    // is running.
    server.registerTool(specNamed(u"a"_qs), [&](const QJsonObject &) {
        events << u"tool"_qs;
        return toolOk(u"done"_qs);
    });
    server.setBeforeToolCall([&](const QString &name) { events << u"hook "_qs + name; });
    // Names are matched by exact case: with a registered, A is unknown. The event list staying
    // empty shows that the lookup is done before the hook is called.
    const McpToolResult unknown = server.callTool(u"A"_qs, {});
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.text, u"Unknown tool: A"_qs);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(server.callTool(u"a"_qs, {}).ok);
    EXPECT_EQ(events, (QStringList { u"hook a"_qs, u"tool"_qs }));
    // An empty function takes the hook away again, and the server must cope with having none when
    // it calls a tool.
    server.setBeforeToolCall({});
    EXPECT_TRUE(server.callTool(u"a"_qs, {}).ok);
    // Two events came from the first good call, hook and tool, and one from the second, tool
    // alone: 2 + 1 = 3. With the hook still set it would be 4.
    EXPECT_EQ(events.size(), 3);
}

// An exception from a handler must end as a result with ok false. If it escaped callTool, the test
// would fail here and the later calls would not be reached.
TEST(McpRegistry, AThrowingToolIsAnErrorResultAndTheRegistryGoesOn)
{
    McpServer server(u"inkwarden"_qs, u"0.2.0"_qs, QString());
    server.registerTool(
        specNamed(u"boom"_qs), [](const QJsonObject &) -> McpToolResult { throw std::runtime_error("disk on fire"); });
    // An int does not derive from std::exception, so a handler for that type alone would let it
    // through. There is no message to pass on, hence the check below looks at ok and not at the
    // text.
    server.registerTool(specNamed(u"odd"_qs), [](const QJsonObject &) -> McpToolResult { throw 42; });
    server.registerTool(specNamed(u"fine"_qs), answering(u"fine"_qs));
    const McpToolResult boom = server.callTool(u"boom"_qs, {});
    EXPECT_FALSE(boom.ok);
    // The what() text has to reach the caller somewhere in the message; the wording around it is
    // left open.
    EXPECT_TRUE(boom.text.contains(u"disk on fire"_qs)) << boom.text.toStdString();
    EXPECT_FALSE(server.callTool(u"odd"_qs, {}).ok);
    EXPECT_TRUE(server.callTool(u"fine"_qs, {}).ok);
}

// Tests both sides of the limit: maxToolResultLength characters pass, one more is refused.
TEST(McpRegistry, AnOversizedResultIsRefusedWholeNeverCut)
{
    McpServer server(u"inkwarden"_qs, u"0.2.0"_qs, QString());
    const QString huge(McpServer::maxToolResultLength + 1, u'x');
    server.registerTool(specNamed(u"big"_qs), answering(huge));
    server.registerTool(specNamed(u"edge"_qs), answering(QString(McpServer::maxToolResultLength, u'y')));
    const McpToolResult big = server.callTool(u"big"_qs, {});
    EXPECT_FALSE(big.ok);
    // A run of four x would show that part of the oversized text had leaked into the refusal.
    EXPECT_FALSE(big.text.contains(u"xxxx"_qs));
    EXPECT_TRUE(big.text.contains(u"narrower request"_qs)) << big.text.toStdString();
    // The tool has already run when its result is measured, so the message must say so; a client
    // that took the refusal for a call that did nothing might repeat a change.
    EXPECT_TRUE(big.text.contains(u"did its work"_qs));
    EXPECT_TRUE(server.callTool(u"edge"_qs, {}).ok);
}

// The protocol layer in process: one line in, at most one line out.
TEST(JsonRpc, LinesInAndOut)
{
    // The non-empty instructions reach the initialize answers in the table below.
    McpServer server(u"inkwarden"_qs, u"0.2.0"_qs, u"Be kind."_qs);
    int calls = 0;
    // The answer is the number of arguments received, so the table can tell an absent arguments
    // member, "0", from {"a":1}, "1".
    server.registerTool(specNamed(u"echo"_qs), [&](const QJsonObject &arguments) {
        ++calls;
        return toolOk(QString::number(arguments.size()));
    });
    server.registerTool(specNamed(u"fail"_qs), [](const QJsonObject &) { return toolError(u"No."_qs); });
    int hooks = 0;
    server.setBeforeToolCall([&](const QString &) { ++hooks; });

    // One row is an input line and the exact text expected back; the name is used just for the
    // failure trace.
    struct LineCase
    {
        const char *name;
        QString line;
        const char *answer; // nullptr: no line
    };
    // The expected texts are compact JSON with members in alphabetical order, as QJsonObject keeps
    // its keys sorted: error, id, jsonrpc. A tool that fails still gives a result, marked isError,
    // while an unknown tool or unusable arguments give an error member.
    const LineCase cases[] = {
        { "blank", u" \t "_qs, nullptr },
        { "array", u"[1,2]"_qs,
            R"({"error":{"code":-32600,"message":"A JSON-RPC message must be a JSON object."},"id":null,"jsonrpc":"2.0"})" },
        { "method is a number", u"{\"id\":1,\"method\":5}"_qs,
            R"({"error":{"code":-32600,"message":"A JSON-RPC request must carry a string \"method\"."},"id":1,"jsonrpc":"2.0"})" },
        { "no method, a string id", u"{\"id\":\"q\"}"_qs,
            R"({"error":{"code":-32600,"message":"A JSON-RPC request must carry a string \"method\"."},"id":"q","jsonrpc":"2.0"})" },
        { "no method and no id", u"{\"jsonrpc\":\"2.0\"}"_qs,
            R"({"error":{"code":-32600,"message":"A JSON-RPC request must carry a string \"method\"."},"id":null,"jsonrpc":"2.0"})" },
        { "notification of a call", u"{\"method\":\"tools/call\",\"params\":{\"name\":\"echo\"}}"_qs, nullptr },
        { "ping with a string id", u"{\"id\":\"p\",\"method\":\"ping\"}"_qs,
            R"({"id":"p","jsonrpc":"2.0","result":{}})" },
        { "ping with a null id", u"{\"id\":null,\"method\":\"ping\"}"_qs,
            R"({"error":{"code":-32600,"message":"A JSON-RPC request id must be a string or a number."},"id":null,"jsonrpc":"2.0"})" },
        { "ping with an object id", u"{\"id\":{\"n\":1},\"method\":\"ping\"}"_qs,
            R"({"error":{"code":-32600,"message":"A JSON-RPC request id must be a string or a number."},"id":null,"jsonrpc":"2.0"})" },
        { "ping with an array id", u"{\"id\":[1],\"method\":\"ping\"}"_qs,
            R"({"error":{"code":-32600,"message":"A JSON-RPC request id must be a string or a number."},"id":null,"jsonrpc":"2.0"})" },
        { "ping with a boolean id", u"{\"id\":true,\"method\":\"ping\"}"_qs,
            R"({"error":{"code":-32600,"message":"A JSON-RPC request id must be a string or a number."},"id":null,"jsonrpc":"2.0"})" },
        { "an unusable id and no method", u"{\"id\":false}"_qs,
            R"({"error":{"code":-32600,"message":"A JSON-RPC request id must be a string or a number."},"id":null,"jsonrpc":"2.0"})" },
        { "method in other case", u"{\"id\":2,\"method\":\"Tools/List\"}"_qs,
            R"({"error":{"code":-32601,"message":"Unknown method: Tools/List"},"id":2,"jsonrpc":"2.0"})" },
        { "call without a name", u"{\"id\":3,\"method\":\"tools/call\"}"_qs,
            R"({"error":{"code":-32602,"message":"Unknown tool: "},"id":3,"jsonrpc":"2.0"})" },
        { "failing tool", u"{\"id\":4,\"method\":\"tools/call\",\"params\":{\"name\":\"fail\"}}"_qs,
            R"({"id":4,"jsonrpc":"2.0","result":{"content":[{"text":"No.","type":"text"}],"isError":true}})" },
        { "arguments as a string",
            u"{\"id\":5,\"method\":\"tools/call\",\"params\":{\"name\":\"echo\",\"arguments\":\"x\"}}"_qs,
            R"({"error":{"code":-32602,"message":"The \"arguments\" of tools/call must be a JSON object."},"id":5,"jsonrpc":"2.0"})" },
        { "arguments as an array",
            u"{\"id\":\"a\",\"method\":\"tools/call\",\"params\":{\"name\":\"echo\",\"arguments\":[1]}}"_qs,
            R"({"error":{"code":-32602,"message":"The \"arguments\" of tools/call must be a JSON object."},"id":"a","jsonrpc":"2.0"})" },
        { "arguments null",
            u"{\"id\":9,\"method\":\"tools/call\",\"params\":{\"name\":\"echo\",\"arguments\":null}}"_qs,
            R"({"error":{"code":-32602,"message":"The \"arguments\" of tools/call must be a JSON object."},"id":9,"jsonrpc":"2.0"})" },
        { "arguments left out", u"{\"id\":10,\"method\":\"tools/call\",\"params\":{\"name\":\"echo\"}}"_qs,
            R"({"id":10,"jsonrpc":"2.0","result":{"content":[{"text":"0","type":"text"}]}})" },
        { "arguments as an object",
            u"{\"id\":6,\"method\":\"tools/call\",\"params\":{\"name\":\"echo\",\"arguments\":{\"a\":1}}}"_qs,
            R"({"id":6,"jsonrpc":"2.0","result":{"content":[{"text":"1","type":"text"}]}})" },
        { "old version echoed",
            u"{\"id\":7,\"method\":\"initialize\",\"params\":{\"protocolVersion\":\"2024-11-05\"}}"_qs,
            R"({"id":7,"jsonrpc":"2.0","result":{"capabilities":{"tools":{}},"instructions":"Be kind.","protocolVersion":"2024-11-05","serverInfo":{"name":"inkwarden","version":"0.2.0"}}})" },
        { "unknown version", u"{\"id\":8,\"method\":\"initialize\",\"params\":{\"protocolVersion\":\"2099-01-01\"}}"_qs,
            R"({"id":8,"jsonrpc":"2.0","result":{"capabilities":{"tools":{}},"instructions":"Be kind.","protocolVersion":"2025-06-18","serverInfo":{"name":"inkwarden","version":"0.2.0"}}})" },
    };
    // The rows share one server and its two counters, so adding or removing a row that calls a
    // known tool changes the totals checked after the loop.
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> answer = server.handleLine(c.line);
        if (!c.answer) {
            EXPECT_FALSE(answer.has_value()) << answer.value_or(QString()).toStdString();
            continue;
        }
        // ASSERT rather than EXPECT, because the next line dereferences the optional, which is
        // undefined when it is empty.
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, QString::fromUtf8(c.answer));
    }
    // The two runs of echo are the rows with ids 10 and 6. The row without an id names echo too,
    // but must not run it.
    EXPECT_EQ(calls, 2) << "a notification or a refused call ran a tool";
    // Both echo runs and the call of fail make 3. The rows with bad arguments name a known tool,
    // yet must be refused before the hook.
    EXPECT_EQ(hooks, 3) << "the hook runs for known tools only";

    for (const char *version : { "2024-11-05", "2025-03-26", "2025-06-18" })
        EXPECT_TRUE(isSupportedProtocolVersion(QString::fromLatin1(version)));
    // The trailing blank shows that versions are compared exactly, without trimming.
    EXPECT_FALSE(isSupportedProtocolVersion(u"2025-06-18 "_qs));
    // With no protocolVersion in the parameters, the answer falls back to the same version that an
    // unknown one gets.
    const QJsonObject none = server.handleInitialize(QJsonObject());
    EXPECT_EQ(none.value(u"protocolVersion"_qs).toString(), u"2025-06-18"_qs);
}

// What the parser makes of a line: the code of a failure, and the id an
// answer carries (the request's when it is usable, else null).
TEST(JsonRpc, ParsedLinesKeepTheirIdWhenItIsUsable)
{
    // The expected id is a QJsonValue, so number, string and null stay distinct; a
    // default-constructed one is null.
    struct ParseCase
    {
        const char *name;
        const char *line;
        bool ok;
        int errorCode; // when not ok
        QJsonValue id;
        bool notification;
    };
    // The notification flag depends on the id being absent, not on the line being valid:
    // {"params":{}} fails and still has it set, while an explicit null id does not.
    const ParseCase cases[] = {
        { "not JSON", R"({"id":1,)", false, jsonRpcParseError, QJsonValue(), false },
        { "an array", "[7]", false, jsonRpcInvalidRequest, QJsonValue(), false },
        { "no method, a number id", R"({"id":4})", false, jsonRpcInvalidRequest, 4, false },
        { "an empty method, a string id", R"({"id":"s","method":""})", false, jsonRpcInvalidRequest, u"s"_qs, false },
        { "no method, no id", R"({"params":{}})", false, jsonRpcInvalidRequest, QJsonValue(), true },
        { "a null id", R"({"id":null,"method":"ping"})", false, jsonRpcInvalidRequest, QJsonValue(), false },
        { "an object id", R"({"id":{},"method":"ping"})", false, jsonRpcInvalidRequest, QJsonValue(), false },
        { "a fractional id", R"({"id":2.5,"method":"ping"})", true, 0, 2.5, false },
        { "a string id", R"({"id":"x","method":"ping"})", true, 0, u"x"_qs, false },
        { "a notification", R"({"method":"ping"})", true, 0, QJsonValue(), true },
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.name);
        const JsonRpcMessage message = parseJsonRpcMessage(QString::fromUtf8(c.line));
        EXPECT_EQ(message.ok, c.ok) << message.error.toStdString();
        // The error code is compared for failures alone; the 0 in the rows that succeed is a
        // filler.
        if (!c.ok) {
            EXPECT_EQ(message.errorCode, c.errorCode);
            EXPECT_FALSE(message.error.isEmpty());
        }
        EXPECT_EQ(message.id, c.id);
        EXPECT_EQ(message.notification, c.notification);
    }
}

// zeta is registered before alpha, so a list sorted by name would fail the checks on both
// positions.
TEST(JsonRpc, ToolsAreListedInRegistrationOrderWithTheirSchemas)
{
    McpServer server(u"inkwarden"_qs, u"0.2.0"_qs, QString());
    server.registerTool(specNamed(u"zeta"_qs, u"z"_qs), answering(QString()));
    server.registerTool(specNamed(u"alpha"_qs, u"a"_qs), answering(QString()));
    const QJsonArray tools = server.handleToolsList().value(u"tools"_qs).toArray();
    // Stops the test if the count is wrong, since the lines below index into the array.
    ASSERT_EQ(tools.size(), 2);
    EXPECT_EQ(tools[0].toObject().value(u"name"_qs).toString(), u"zeta"_qs);
    EXPECT_EQ(tools[1].toObject().value(u"description"_qs).toString(), u"a"_qs);
    EXPECT_EQ(tools[1].toObject().value(u"inputSchema"_qs).toObject(), specNamed(u"x"_qs).inputSchema);
    // No instructions: the member is left out.
    EXPECT_FALSE(server.handleInitialize(QJsonObject()).contains(u"instructions"_qs));
}
