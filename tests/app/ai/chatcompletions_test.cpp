/*
 * Checks the chat completions format in both directions without a network: requests are turned
 * into JSON text, and reply bodies are turned into an AiResponse. Request bodies are compared
 * character for character, first with hand-written text and then with what QJsonDocument writes
 * for the same members. Replies go through parseChatResponse, whose table covers content, tool
 * calls, usage and errors. The readers for usage and error text, and the choice between a parsed
 * and a network message, are also tested on their own.
 */
#include "app/ai/chatcompletions.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

using namespace iw::app::ai;

namespace {

// Leaves the tool call id and the list of tool calls empty, as in an ordinary message.
AiMessage chatMessage(const char *role, const char *content)
{
    return { QString::fromUtf8(role), QString::fromUtf8(content), {}, {} };
}

// Compares field by field so that a failure shows which field differs in which case. A field added
// to AiResponse is not compared until it is added here.
void expectSameResponse(const AiResponse &actual, const AiResponse &expected, const char *name)
{
    EXPECT_EQ(actual.ok, expected.ok) << name;
    EXPECT_EQ(actual.text, expected.text) << name;
    EXPECT_EQ(actual.error, expected.error) << name;
    EXPECT_EQ(actual.toolCalls, expected.toolCalls) << name;
    EXPECT_EQ(actual.usage, expected.usage) << name;
}

// The error stays empty, so a success case also checks that no error text is left behind.
AiResponse success(const char *text, std::vector<AiToolCall> calls = {}, AiUsage usage = {})
{
    AiResponse response;
    response.ok = true;
    response.text = QString::fromUtf8(text);
    response.toolCalls = std::move(calls);
    response.usage = usage;
    return response;
}

// Relies on ok being false by default. Text, tool calls and usage stay empty too, so a failure
// case also checks that nothing else from the reply is kept.
AiResponse failure(const char *error)
{
    AiResponse response;
    response.error = QString::fromUtf8(error);
    return response;
}

TEST(ChatRequestJson, BodiesAsSent)
{
    struct Case
    {
        const char *name;
        AiRequest request;
        const char *body;
    };
    // Sets neither temperature nor token limit: the default 0.7 is still written, while a limit of
    // 0 leaves max_tokens out of the body.
    AiRequest plain;
    plain.model = QStringLiteral("gpt-x");
    plain.messages = { chatMessage("user", "Hello") };

    AiRequest limited;
    limited.model = QStringLiteral("gpt-x");
    limited.temperature = 0.25;
    limited.maxTokens = 256;
    limited.messages = { chatMessage("system", "Be brief."), chatMessage("user", "Name a river.") };

    // The assistant asks for two calls and one is answered. The messages are written as given,
    // without checking that calls and answers pair up.
    AiRequest toolRound;
    toolRound.model = QStringLiteral("gpt-x");
    toolRound.messages = { chatMessage("user", "Who is Mara?"),
        { QStringLiteral("assistant"), QString(), QString(),
            { { QStringLiteral("call_1"), QStringLiteral("get_entity"), QStringLiteral("{\"name\":\"Mara\"}") },
                { QStringLiteral("call_2"), QStringLiteral("search"), QStringLiteral("{\"query\":\"Mara\"}") } } },
        { QStringLiteral("tool"), QStringLiteral("Mara is a smuggler."), QStringLiteral("call_1"), {} } };

    // A tool carries its schema as text, but the body needs a JSON object. Text that does not
    // parse and text that holds an array both become {}, and the tool is still offered.
    AiRequest offered;
    offered.model = QStringLiteral("gpt-x");
    offered.messages = { chatMessage("user", "Go") };
    offered.tools = {
        { QStringLiteral("get_entity"), QStringLiteral("Reads an entity."),
            QStringLiteral(R"({"type":"object","properties":{"name":{"type":"string"}},"required":["name"]})") },
        { QStringLiteral("broken"), QStringLiteral("Bad schema."), QStringLiteral("{not json") },
        { QStringLiteral("listed"), QStringLiteral("Array schema."), QStringLiteral("[1]") },
    };

    // Members stand in alphabetical order, as QJsonObject keeps them, so max_tokens comes before
    // messages. Call arguments stay a string with escaped quotes, while a tool's parameters are a
    // nested object. The members tool_calls and tool_call_id appear just in the messages that have
    // them.
    const Case cases[] = {
        { "exactly model, messages and temperature without a limit or tools", plain,
            R"({"messages":[{"content":"Hello","role":"user"}],"model":"gpt-x","temperature":0.7})" },
        { "temperature and token limit", limited,
            R"({"max_tokens":256,"messages":[{"content":"Be brief.","role":"system"},)"
            R"({"content":"Name a river.","role":"user"}],"model":"gpt-x","temperature":0.25})" },
        { "assistant tool calls with empty content and a tool answer", toolRound,
            R"({"messages":[{"content":"Who is Mara?","role":"user"},{"content":"","role":"assistant","tool_calls":[)"
            R"({"function":{"arguments":"{\"name\":\"Mara\"}","name":"get_entity"},"id":"call_1","type":"function"},)"
            R"({"function":{"arguments":"{\"query\":\"Mara\"}","name":"search"},"id":"call_2","type":"function"}]},)"
            R"({"content":"Mara is a smuggler.","role":"tool","tool_call_id":"call_1"}],"model":"gpt-x","temperature":0.7})" },
        { "tools with their schemas; a schema that is no object is sent as {}", offered,
            R"({"messages":[{"content":"Go","role":"user"}],"model":"gpt-x","temperature":0.7,"tools":[)"
            R"({"function":{"description":"Reads an entity.","name":"get_entity","parameters":)"
            R"({"properties":{"name":{"type":"string"}},"required":["name"],"type":"object"}},"type":"function"},)"
            R"({"function":{"description":"Bad schema.","name":"broken","parameters":{}},"type":"function"},)"
            R"({"function":{"description":"Array schema.","name":"listed","parameters":{}},"type":"function"}]})" },
    };
    for (const Case &c : cases) {
        // The text and the byte form of the same request must agree, so both are held against one
        // expected body.
        EXPECT_EQ(chatRequestJson(c.request), QString::fromUtf8(c.body)) << c.name;
        EXPECT_EQ(chatRequestBody(c.request), QByteArray(c.body)) << c.name;
    }
}

// The body is written without a document tree; it must be exactly the text
// QJsonDocument writes for the same members, whatever the strings and numbers.
TEST(ChatRequestJson, TheBodyIsWhatQJsonDocumentWrites)
{
    // Mixes characters with a short escape, control characters without one, a NUL put in through
    // arg(), a slash that stays as it is, and characters of two, three and four UTF-8 bytes.
    const QString awkward = QStringLiteral("quote \" backslash \\ slash / tab \t line \n return \r bell \a "
                                           "nul %1 del \x7f é ☃ 🐉 \b \f end")
                                .arg(QChar(0));
    // Covers whole numbers, a negative one, values written with an exponent, and 0.1 + 0.2, which
    // is not exactly 0.3 and so needs all its digits.
    for (const double temperature : { 0.0, 1.0, 0.7, 0.1 + 0.2, 1e-7, 2.5e21, -3.0 }) {
        AiRequest request;
        request.model = awkward;
        request.temperature = temperature;
        request.maxTokens = 7;
        // One message of each shape: plain, with tool calls, and answering a call. The awkward
        // text goes into the fields a writer or model can fill, not into the role.
        request.messages = { { QStringLiteral("user"), awkward, QString(), {} },
            { QStringLiteral("assistant"), QString(), QString(), { { awkward, awkward, awkward } } },
            { QStringLiteral("tool"), awkward, awkward, {} } };
        // The schema has "b" before "a" and an escaped é. It must come out as if parsed and
        // written again, with sorted members and the character itself.
        request.tools = { { awkward, awkward, QStringLiteral(R"({"b":[1,2.5,"\u00e9"],"a":{"z":null,"y":true}})") } };

        // The order of the entries here does not matter, because QJsonObject sorts them by name.
        const QJsonObject call { { QStringLiteral("id"), awkward },
            { QStringLiteral("type"), QStringLiteral("function") },
            { QStringLiteral("function"),
                QJsonObject { { QStringLiteral("name"), awkward }, { QStringLiteral("arguments"), awkward } } } };
        // The parameters are parsed from the request's own text, so the expected body follows Qt's
        // reading of it.
        const QJsonObject tool { { QStringLiteral("type"), QStringLiteral("function") },
            { QStringLiteral("function"),
                QJsonObject { { QStringLiteral("name"), awkward }, { QStringLiteral("description"), awkward },
                    { QStringLiteral("parameters"),
                        QJsonDocument::fromJson(request.tools[0].parameters.toUtf8()).object() } } } };
        const QJsonObject expected {
            { QStringLiteral("model"), awkward },
            { QStringLiteral("temperature"), temperature },
            { QStringLiteral("max_tokens"), 7 },
            { QStringLiteral("messages"),
                QJsonArray {
                    QJsonObject {
                        { QStringLiteral("role"), QStringLiteral("user") }, { QStringLiteral("content"), awkward } },
                    QJsonObject { { QStringLiteral("role"), QStringLiteral("assistant") },
                        { QStringLiteral("content"), QString() },
                        { QStringLiteral("tool_calls"), QJsonArray { call } } },
                    QJsonObject { { QStringLiteral("role"), QStringLiteral("tool") },
                        { QStringLiteral("content"), awkward }, { QStringLiteral("tool_call_id"), awkward } },
                } },
            { QStringLiteral("tools"), QJsonArray { tool } },
        };
        // The compact form has no spaces or line breaks, so one stray byte in the body fails the
        // comparison.
        EXPECT_EQ(chatRequestBody(request), QJsonDocument(expected).toJson(QJsonDocument::Compact)) << temperature;
        // The helpers that return JSON objects are checked against the same tree, so they and the
        // directly written body cannot drift apart.
        EXPECT_EQ(messageJson(request.messages[1]), expected[QLatin1String("messages")].toArray()[1].toObject());
        EXPECT_EQ(toolCallJson(request.messages[1].toolCalls[0]), call);
        EXPECT_EQ(toolSpecJson(request.tools[0]), tool);
    }
}

// The id goes into the third field, which ties the answer to the call it belongs to.
TEST(ChatRequestJson, ToolResultMessage)
{
    const AiMessage message = toolResultMessage(QStringLiteral("call_9"), QStringLiteral("Done."));
    EXPECT_EQ(message, (AiMessage { QStringLiteral("tool"), QStringLiteral("Done."), QStringLiteral("call_9"), {} }));
}

// A reply that cannot be used becomes a failure with a readable message, and members of an
// unexpected type are skipped or read as empty instead of failing the whole reply.
TEST(ParseChatResponse, Replies)
{
    struct Case
    {
        const char *name;
        const char *body;
        AiResponse expected;
    };
    // In the reply the arguments are a string with escaped quotes; once parsed, one level of
    // escaping is gone and plain JSON text remains.
    const AiToolCall lookUp { QStringLiteral("call_1"), QStringLiteral("get_entity"),
        QStringLiteral("{\"name\":\"Mara\"}") };
    // The joined parts are "Smug" and the bare string "gler"; the image and the 7 add nothing.
    // Counts are judged one by one: 1.5 and "2" read as 0 while the total 9 is kept, and it is not
    // worked out from the others. An error is an object with members or a text that is not empty,
    // so {} and 429 let the reply through. An error or missing choices drop the usage, even when
    // the body reports it.
    const Case cases[] = {
        { "plain text with usage",
            R"({"choices":[{"message":{"role":"assistant","content":"Port Vell."}}],)"
            R"("usage":{"prompt_tokens":12,"completion_tokens":3,"total_tokens":15}})",
            success("Port Vell.", {}, { 12, 3, 15 }) },
        { "content parts joined without separators",
            R"({"choices":[{"message":{"content":[{"type":"text","text":"Smug"},"gler",{"type":"image"},7]}}]})",
            success("Smuggler") },
        { "content null", R"({"choices":[{"message":{"content":null}}]})", success("") },
        { "one tool call, arguments as a JSON string",
            R"({"choices":[{"message":{"content":null,"tool_calls":[{"id":"call_1","type":"function",)"
            R"("function":{"name":"get_entity","arguments":"{\"name\":\"Mara\"}"}}]}}],)"
            R"("usage":{"prompt_tokens":40,"completion_tokens":9,"total_tokens":49}})",
            success("", { lookUp }, { 40, 9, 49 }) },
        { "several tool calls in order, missing members empty, object arguments empty",
            R"({"choices":[{"message":{"content":"Looking.","tool_calls":[)"
            R"({"id":"call_1","function":{"name":"get_entity","arguments":"{\"name\":\"Mara\"}"}},)"
            R"({"function":{"name":"search"}},)"
            R"({"id":"call_3","function":{"name":"roll","arguments":{"dice":"2d6"}}}]}}]})",
            success("Looking.",
                { lookUp, { QString(), QStringLiteral("search"), QString() },
                    { QStringLiteral("call_3"), QStringLiteral("roll"), QString() } }) },
        { "only the first choice counts",
            R"({"choices":[{"message":{"content":"first"}},{"message":{"content":"second"}}]})", success("first") },
        { "a top-level array holding the reply",
            R"([3,{"choices":[{"message":{"content":"Inside."}}],"usage":{"total_tokens":4}}])",
            success("Inside.", {}, { 0, 0, 4 }) },
        { "counts that are not whole numbers read as 0",
            R"({"choices":[{"message":{"content":"x"}}],"usage":{"prompt_tokens":1.5,"completion_tokens":"2",)"
            R"("total_tokens":9}})",
            success("x", {}, { 0, 0, 9 }) },
        { "an empty error object is no error", R"({"error":{},"choices":[{"message":{"content":"ok"}}]})",
            success("ok") },
        { "an empty error string is no error", R"({"error":"","choices":[{"message":{"content":"ok"}}]})",
            success("ok") },
        { "a numeric error is no error", R"({"error":429,"choices":[{"message":{"content":"ok"}}]})", success("ok") },
        { "an error object with a message",
            R"({"error":{"message":"Incorrect API key provided.","type":"invalid_request_error"},)"
            R"("usage":{"total_tokens":5}})",
            failure("Incorrect API key provided.") },
        { "an error object without a usable message", R"({"error":{"code":500,"message":7}})",
            failure("The model returned an error.") },
        { "an error string", R"({"error":"Rate limit reached."})", failure("Rate limit reached.") },
        { "no choices keeps no usage", R"({"choices":[],"usage":{"prompt_tokens":3,"total_tokens":3}})",
            failure("The model returned no choices.") },
        { "choices missing", R"({"id":"x"})", failure("The model returned no choices.") },
        { "choices not an array", R"({"choices":{"message":{}}})", failure("The model returned no choices.") },
        { "not JSON", "<html><body>Bad gateway</body></html>", failure("Malformed response from the model.") },
        { "truncated JSON", R"({"choices":[{"message":{"content":"cut)",
            failure("Malformed response from the model.") },
        { "empty body", "", failure("Malformed response from the model.") },
        { "an array without an object", "[1,2]", failure("Malformed response from the model.") },
        { "a bare string", "\"text\"", failure("Malformed response from the model.") },
    };
    for (const Case &c : cases)
        expectSameResponse(parseChatResponse(QString::fromUtf8(c.body)), c.expected, c.name);
}

TEST(ParseChatResponse, UsageAndErrorReaders)
{
    EXPECT_EQ(parseUsage(QStringLiteral(R"({"usage":{"prompt_tokens":2,"completion_tokens":3,"total_tokens":5}})")),
        (AiUsage { 2, 3, 5 }));
    EXPECT_EQ(parseUsage(QStringLiteral("not json")), AiUsage());
    // 99999999999 does not fit an int and reads as 0. It is not cut to the largest int, as AiUsage
    // does when adding.
    EXPECT_EQ(parseUsage(QStringLiteral(R"({"usage":{"total_tokens":99999999999}})")), AiUsage());

    // No value means there is no error, whereas an empty text means an error without a usable
    // message. Callers must keep the two apart.
    EXPECT_EQ(responseErrorText(QJsonObject()), std::nullopt);
    // The object has a member but no message, the kind of error for which parseChatResponse falls
    // back to its general text.
    EXPECT_EQ(
        responseErrorText(QJsonObject { { QStringLiteral("error"), QJsonObject { { QStringLiteral("x"), 1 } } } }),
        std::optional<QString>(QString()));
    // true and null are neither text nor object, so like a number they do not count as errors.
    EXPECT_EQ(responseErrorText(QJsonObject { { QStringLiteral("error"), true } }), std::nullopt);
    EXPECT_EQ(responseErrorText(QJsonObject { { QStringLiteral("error"), QJsonValue::Null } }), std::nullopt);
}

// The network's text is chosen when the transfer failed, that text is not empty and the body is
// not JSON. Otherwise the message already parsed from the reply stands, since a JSON body can
// explain the failure better.
TEST(ParseChatResponse, FailureMessageChoosesTheNetworkTextOnlyForANonJsonBody)
{
    struct Case
    {
        const char *name;
        const char *body;
        bool transferFailed;
        const char *transferText;
        const char *expected;
    };
    // "parsed" is the message handed in, so the second row shows that it is returned as given and
    // "Quota" is not read from the body again. The third row shows that an empty network text does
    // not replace it.
    const Case cases[] = {
        { "failed transfer, HTML body", "<html>502</html>", true, "Bad Gateway", "Bad Gateway" },
        { "failed transfer, JSON error body", R"({"error":{"message":"Quota"}})", true, "Too Many Requests", "parsed" },
        { "failed transfer without a text", "<html>", true, "", "parsed" },
        { "transfer fine, HTML body", "<html>", false, "", "parsed" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(failureMessage(QStringLiteral("parsed"), QString::fromUtf8(c.body), c.transferFailed,
                      QString::fromUtf8(c.transferText)),
            QString::fromUtf8(c.expected))
            << c.name;
    }
}

} // namespace
