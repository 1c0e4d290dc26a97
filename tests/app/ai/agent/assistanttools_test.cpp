/*
 * Checks the rules that decide which tools a model is offered and what it is told about them. The
 * list of reading tools is held against the registry of a full project server, while the specs are
 * built from a small server with three made-up entries, so the expected result can be written out
 * in full. The system prompt is compared in both modes, because its words have to match the tools
 * on offer.
 */
#include "app/ai/agent/assistanttools.h"
#include "app/mcp/framework/mcpserver.h"

#include "support/mcpproject.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

using namespace iw::app::ai;
using namespace iw::app::ai::agent;

namespace {

TEST(AssistantTools, ReadOnlyNamesAreRegisteredReadingTools)
{
    iw::test::ensureApplication();
    iw::test::McpProject project;
    const QSet<QString> &names = readOnlyToolNames();
    // The size is pinned on purpose: a tool added to the list or taken from it has to change this
    // number too.
    EXPECT_EQ(names.size(), 39);
    // A name that no tool has would offer the model nothing and hide a typo.
    for (const QString &name : names)
        EXPECT_TRUE(project.server().hasTool(name)) << name.toStdString();
    // Names are matched with their case, and a tool that changes the project must not be in the
    // list.
    EXPECT_FALSE(names.contains(QStringLiteral("Get_Document")));
    EXPECT_FALSE(names.contains(QStringLiteral("add_footnote")));
}

TEST(AssistantTools, SpecsFollowTheRegistryAndTheMode)
{
    iw::app::mcp::McpServer server(QStringLiteral("inkwarden"), QStringLiteral("0.2.0"), QString());
    const QJsonObject schema { { QStringLiteral("type"), QStringLiteral("object") },
        { QStringLiteral("properties"),
            QJsonObject {
                { QStringLiteral("title"), QJsonObject { { QStringLiteral("type"), QStringLiteral("string") } } } } } };
    // The handlers do nothing, since the specs are made from the descriptions alone and no tool is
    // called here.
    const auto noop = [](const QJsonObject &) { return iw::app::mcp::toolOk(QString()); };
    server.registerTool({ QStringLiteral("add_footnote"), QStringLiteral("Adds a footnote."), schema }, noop);
    server.registerTool({ QStringLiteral("get_document"), QStringLiteral("Reads a document."), schema }, noop);
    server.registerTool({ QStringLiteral("zap_everything"), QStringLiteral("Unknown to the list."), {} }, noop);

    // Reading mode offers only names on the list. A tool the list does not know, such as
    // zap_everything, is left out just like a known changing one.
    const std::vector<AiToolSpec> reading = agentToolSpecs(server, false);
    ASSERT_EQ(reading.size(), 1u);
    EXPECT_EQ(reading[0].name, QStringLiteral("get_document"));
    EXPECT_EQ(reading[0].description, QStringLiteral("Reads a document."));
    // QJsonObject keeps its keys sorted, so "properties" comes before "type" although the schema
    // above names "type" first.
    EXPECT_EQ(reading[0].parameters, QStringLiteral(R"({"properties":{"title":{"type":"string"}},"type":"object"})"));

    const std::vector<AiToolSpec> changing = agentToolSpecs(server, true);
    ASSERT_EQ(changing.size(), 3u);
    EXPECT_EQ(changing[0].name, QStringLiteral("add_footnote"));
    EXPECT_EQ(changing[1].name, QStringLiteral("get_document"));
    EXPECT_EQ(changing[2].name, QStringLiteral("zap_everything"));
    // A tool registered without a schema still gets a valid JSON object as its parameters, not an
    // empty string.
    EXPECT_EQ(changing[2].parameters, QStringLiteral("{}"));
}

TEST(AssistantTools, SystemPromptSaysWhatTheModeAllows)
{
    const QString base = QStringLiteral("You are an assistant inside Inkwarden");
    const QString changing = agentSystemPrompt(true);
    const QString reading = agentSystemPrompt(false);
    EXPECT_TRUE(changing.startsWith(base));
    EXPECT_TRUE(reading.startsWith(base));
    EXPECT_TRUE(changing.contains(
        QStringLiteral("are not codex entities. You may also CHANGE the project. Check what already exists")));
    EXPECT_TRUE(changing.endsWith(QStringLiteral("Finish with a short summary of exactly what you changed.")));
    EXPECT_TRUE(reading.contains(QStringLiteral(
        "are not codex entities. You can only READ this project. The user has not switched on \"Allow the assistant "
        "to make changes\"")));
    // The search is case-sensitive: the prompt may speak of "changes", as the switch's label does,
    // but must not hold the upper-case word that grants them.
    EXPECT_FALSE(reading.contains(QStringLiteral("CHANGE")));
}

} // namespace
