// Whatever a feature sends to a service, an object the writer excluded from
// AI stays out of it: checked on the bytes the service received.

#include "app/ai/agent/agentloop.h"
#include "app/ai/agent/assistantrequest.h"
#include "app/ai/agent/assistanttools.h"
#include "app/ai/codexextraction.h"
#include "app/ai/entitycontext.h"
#include "app/ai/httpaiprovider.h"
#include "app/ai/redaction.h"
#include "app/ai/reviewrequests.h"
#include "app/ai/structuredreplies.h"
#include "app/ai/worldindex.h"
#include "app/ai/worldquestions.h"
#include "app/ai/writingrequests.h"
#include "app/timeline/continuitychecker.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/timeline/timelineevent.h"

#include "agentscript.h"
#include "support/mcpproject.h"

#include <gtest/gtest.h>

using namespace iw::app::ai;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::test::chatAnswer;
using iw::test::HttpAnswer;
using iw::test::LoopbackHttpServer;
using iw::test::toolCall;

namespace {

// Texts that only excluded objects hold.
const QStringList kExcludedTexts = { QStringLiteral("Zephyrine"), QStringLiteral("Hidden Coda"),
    QStringLiteral("SECRET-BODY-42"), QStringLiteral("SECRET-VALUE-17"), QStringLiteral("Midnight Pact") };

// The ids addExclusionProject hands back, so a test can look an object up or name it in a search
// hit or a conflict. "Hidden Coda" has no field here: its id is made on the spot, and a request
// could only pick it up by walking the whole project.
struct ExclusionIds
{
    ContentId zephyrine;
    ContentId ode;
    ContentId openChapter;
    ContentId pact;
    ContentId raid;
};

// Ode (visible, her Ally field naming Zephyrine), Zephyrine (excluded), the
// chapter "Open Road" and the excluded chapter "Hidden Coda", the visible
// event "Raid" with both women and the excluded event "Midnight Pact".
ExclusionIds addExclusionProject(iw::core::project::Project &project)
{
    // All ids are made before any object, because the objects refer to each other: Ode's field and
    // the Raid event both need Zephyrine's id. The five values fill the struct in the order its
    // fields are declared, so a new field needs its own create() in the matching place.
    ExclusionIds ids { ContentId::create(), ContentId::create(), ContentId::create(), ContentId::create(),
        ContentId::create() };
    const CategoryId people = CategoryId::create();
    iw::core::taxonomy::Category category(people, QStringLiteral("People"));
    // A reference field stores the id of another object as its value. That makes Ode, who is
    // visible, a way to reach Zephyrine, who is not.
    category.setField(iw::core::taxonomy::Field(
        QStringLiteral("ally"), QStringLiteral("Ally"), iw::core::taxonomy::FieldType::reference));
    project.taxonomy().addCategory(category);

    auto zephyrine = std::make_unique<iw::core::entity::Entity>(ids.zephyrine, people, QStringLiteral("Zephyrine"));
    // This text stands only in a field value, so a failure shows whether the value was sent or
    // just the name.
    zephyrine->setValue(QStringLiteral("summary"), QStringLiteral("SECRET-VALUE-17"));
    zephyrine->setAiExcluded(true);
    project.addObject(std::move(zephyrine));
    auto ode = std::make_unique<iw::core::entity::Entity>(ids.ode, people, QStringLiteral("Ode"));
    // Only the id is stored, never the name. "Zephyrine" can therefore appear in Ode's context
    // only if the code building a request resolves the reference without looking at the exclusion.
    ode->setValue(QStringLiteral("ally"), ids.zephyrine.toString());
    ode->setValue(QStringLiteral("summary"), QStringLiteral("A scout of the open road"));
    project.addObject(std::move(ode));

    using iw::core::document::Document;
    using iw::core::document::DocumentKind;
    auto open = std::make_unique<Document>(ids.openChapter, DocumentKind::prose, QStringLiteral("Open Road"));
    open->setBody(QStringLiteral("Ode walked the open road."));
    project.addObject(std::move(open));
    auto hidden = std::make_unique<Document>(ContentId::create(), DocumentKind::prose, QStringLiteral("Hidden Coda"));
    // The body has its own marker, apart from the title, so a title listed in an outline and a
    // body copied into a manuscript text fail with different words.
    hidden->setBody(QStringLiteral("SECRET-BODY-42"));
    hidden->setAiExcluded(true);
    project.addObject(std::move(hidden));

    auto raid
        = std::make_unique<iw::core::timeline::TimelineEvent>(ids.raid, ContentId::create(), QStringLiteral("Raid"));
    // Raid stays visible but points at Zephyrine twice, as a participant and as its location.
    // Leaving out excluded events is not enough to pass: the references inside a visible event
    // must be filtered too.
    raid->setParticipants({ ids.ode, ids.zephyrine });
    raid->setLocationId(ids.zephyrine);
    project.addObject(std::move(raid));
    auto pact = std::make_unique<iw::core::timeline::TimelineEvent>(
        ids.pact, ContentId::create(), QStringLiteral("Midnight Pact"));
    pact->setAiExcluded(true);
    project.addObject(std::move(pact));
    return ids;
}

// Searches the raw bytes of a request for each excluded text. The match is case-sensitive and the
// texts are plain ASCII, so they look the same inside a JSON body. EXPECT rather than ASSERT lets
// one run report every text that got out, with `what` naming the sender.
void expectNothingExcluded(const QByteArray &sent, const char *what)
{
    for (const QString &text : kExcludedTexts)
        EXPECT_FALSE(QString::fromUtf8(sent).contains(text)) << what << " sent " << text.toStdString();
}

// Covers the features that send one request and read one reply. Each builder gathers project text
// by another route, such as the whole manuscript, the codex names, search hits, the events of a
// conflict or one entity's context, so each has to respect the exclusion by itself.
TEST(AiExclusion, SingleShotRequestsLeaveExcludedObjectsOut)
{
    iw::test::ensureApplication();
    iw::core::project::Project project;
    const ExclusionIds ids = addExclusionProject(project);
    LoopbackHttpServer service;
    service.answer("/chat", chatAnswer(QStringLiteral("Fine.")));
    // Answers with one vector per input text, whatever their number: three inputs give three
    // entries in "data". The vectors are all the same because only the sent bytes matter here, not
    // the ranking.
    service.respond("/embeddings", [](const iw::test::HttpRequestRecord &request) {
        QJsonArray data;
        const qsizetype count
            = QJsonDocument::fromJson(request.body).object().value(QLatin1String("input")).toArray().size();
        for (qsizetype i = 0; i < count; ++i)
            data.append(QJsonObject { { QStringLiteral("embedding"), QJsonArray { 1, 0 } } });
        return HttpAnswer::json("200 OK", QJsonDocument(QJsonObject { { QStringLiteral("data"), data } }).toJson());
    });
    AiSettings settings;
    settings.endpoint = service.urlText("/chat");
    settings.model = QStringLiteral("story-model");
    settings.embeddingsEndpoint = service.urlText("/embeddings");
    settings.embeddingsModel = QStringLiteral("embed-small");

    // A borrowed pointer: the project owns Ode, and nothing below removes her.
    const auto *ode = project.objectAs<iw::core::entity::Entity>(ids.ode);
    // The hits of a search may name any id the index held; the facts leave
    // out the excluded.
    const std::vector<SemanticHit> hits = { { ids.zephyrine.uuid(), 0.9f }, { ids.ode.uuid(), 0.5f } };
    // The conflict names the excluded event by id, as a checker looking at the whole project
    // might. conflictEventsText has to drop Pact and, within Raid, the references to Zephyrine.
    const iw::app::timeline::TimelineConflict conflict { QStringLiteral("Ode is busy."), { ids.raid, ids.pact } };
    // The requests are all built here, before the first is sent, and from the same unchanged
    // project. The name of each entry goes into the failure messages.
    const struct
    {
        const char *name;
        AiRequest request;
    } requests[] = {
        { "codex extraction", buildCodexExtractionRequest(manuscriptPlainText(project), codexEntityNames(project)) },
        { "continuity check", buildContinuityCheckRequest(project, QStringLiteral("Open Road"), QStringLiteral("…")) },
        { "voice check", buildVoiceCheckRequest(QStringLiteral("Passage."), voiceReferenceText(project, ContentId())) },
        { "ask your world",
            buildWorldQuestionRequest(QStringLiteral("Who helps Ode?"), worldFactsText(project, hits)) },
        { "timeline fix", buildTimelineFixRequest(conflict.description, conflictEventsText(project, conflict)) },
        { "entity draft",
            buildEntityDraftRequest(ode->name(), QStringLiteral("People"), { QStringLiteral("Ally") },
                entityContextText(project, *ode), manuscriptPlainText(project)) },
    };
    // forget() empties the record before each send, so received()[0] is the request of this entry
    // and not of an earlier one. The size is asserted first because the lines below index into the
    // list.
    for (const auto &r : requests) {
        service.forget();
        EXPECT_TRUE(HttpAiProvider(settings).complete(r.request).ok) << r.name;
        ASSERT_EQ(service.received().size(), 1u) << r.name;
        expectNothingExcluded(service.received()[0].body, r.name);
        // The visible side of each request did arrive.
        EXPECT_TRUE(service.received()[0].body.contains("Ode") || service.received()[0].body.contains("Passage"))
            << r.name;
    }

    // The chat requests must be gone from the record before the embeddings request is counted.
    service.forget();
    SemanticIndex index;
    // The index starts empty, so nothing in it can count as up to date. The sources are expected
    // to go out together in a single request, which is why one body is enough to check.
    const WorldIndexUpdate update = embedWorldIndexSources(settings, staleWorldIndexSources(index, project));
    EXPECT_TRUE(update.ok) << update.error.toStdString();
    ASSERT_EQ(service.received().size(), 1u);
    expectNothingExcluded(service.received()[0].body, "world index");
}

// Here the project text leaves as tool results and not in a prompt built beforehand. The scripted
// model calls six reading tools at once, and what they returned is read from the next request the
// service gets.
TEST(AiExclusion, TheAgentSeesNoExcludedObjectThroughTheTools)
{
    iw::test::ensureApplication();
    // The ids are dropped, since the tools are called by title, name or query, as a model would.
    iw::test::McpProject project([](iw::core::project::Project &p) { addExclusionProject(p); });
    LoopbackHttpServer service;
    // The model asks for the excluded objects by what it can guess, and
    // looks around.
    service.answerInTurn("/chat",
        { chatAnswer({},
              { toolCall("a", "get_manuscript_tree"), toolCall("b", "get_project_overview"),
                  toolCall("c", "get_entity", QStringLiteral(R"({"name":"Ode","full":true})")),
                  toolCall("d", "search", QStringLiteral(R"({"query":"SECRET"})")),
                  toolCall("e", "get_document", QStringLiteral(R"({"title":"Open Road"})")),
                  toolCall("f", "get_timeline") }),
            chatAnswer(QStringLiteral("Done.")) });
    AiSettings settings;
    settings.endpoint = service.urlText("/chat");
    settings.model = QStringLiteral("story-model");

    agent::AssistantToolRunner runner(project.server(), project.workspace(), false);
    // Lives on this thread and is the object through which the executor hands tool calls back from
    // the worker.
    QObject gui;
    const agent::AgentToolExecutor executor
        = agent::blockingToolExecutor(&gui, [&runner](const AiToolCall &call) { return runner.run(call); });
    const std::vector<AiToolSpec> tools = agent::agentToolSpecs(project.server(), false);
    const std::vector<AiMessage> messages
        = { { QStringLiteral("user"), QStringLiteral("Tell me everything."), {}, {} } };
    // The agent loop runs on the worker while this thread serves the chat and runs the tools.
    // Capturing by reference works because runOnWorker waits for the pool to finish before it
    // returns.
    const agent::AiAgentResult result = iw::test::runOnWorker<agent::AiAgentResult>([&] {
        HttpAiProvider provider(settings);
        return agent::runAgent(provider, tools, executor, messages, 16);
    });
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // The first request carries only the question and the offered tools. The results of calls "a"
    // to "f" are in the second, so the checks below read that one.
    ASSERT_EQ(service.received().size(), 2u);
    for (const auto &[id, text] : iw::test::toolResults(service.received()[1]))
        EXPECT_FALSE(text.isEmpty()) << id.toStdString();
    // Proof that the tools really read the project: without it, tools that answered every call
    // with an error text would pass the checks for excluded words.
    EXPECT_TRUE(
        iw::test::toolResults(service.received()[1]).at(QStringLiteral("e")).contains(QStringLiteral("open road")));
    // The model's own words ("SECRET" in its query) go back as it wrote
    // them; nothing of the excluded objects does.
    for (const iw::test::HttpRequestRecord &request : service.received())
        expectNothingExcluded(request.body, "the agent");
}

// A writing request redacted before it leaves: the codex's names never
// reach the service, and the reply gets them back.
TEST(AiExclusion, RedactedNamesStayHomeAndComeBack)
{
    iw::test::ensureApplication();
    iw::core::project::Project project;
    addExclusionProject(project);
    LoopbackHttpServer service;
    // The model rewrites by echoing the passage it was given.
    service.respond("/chat", [](const iw::test::HttpRequestRecord &request) {
        // Message 0 is the system prompt and message 1 the user's. The marker "Text:\n" is 6
        // characters long, so mid(index + 6) starts at the passage: "Text:\nabc" gives "abc".
        const QString user = iw::test::sentMessages(request)[1][QLatin1String("content")].toString();
        return chatAnswer(QStringLiteral("Tightened: ") + user.mid(user.indexOf(QStringLiteral("Text:\n")) + 6));
    });
    AiSettings settings;
    settings.endpoint = service.urlText("/chat");
    settings.model = QStringLiteral("story-model");

    const QStringList names = codexEntityNames(project);
    // Zephyrine is missing from the names because she is excluded, which leaves Ode as the one
    // term to redact.
    ASSERT_EQ(names, QStringList { QStringLiteral("Ode") });
    // Two spellings of the same name, "ODE" and "Ode", to show that redaction ignores case.
    const RedactionResult redacted = redactTerms(QStringLiteral("ODE saw Ode's road."), names);
    const AiResponse reply
        = HttpAiProvider(settings).complete(buildRewritingRequest(redacted.text, QStringLiteral("Tighten.")));
    ASSERT_TRUE(reply.ok) << reply.error.toStdString();
    ASSERT_EQ(service.received().size(), 1u);
    // The lower-case search uses "ode saw" and not just "ode", because the body also holds the
    // model name "story-model", which contains "ode". The next check covers the name in its usual
    // spelling.
    EXPECT_FALSE(service.received()[0].body.toLower().contains("ode saw"));
    EXPECT_FALSE(service.received()[0].body.contains("Ode"));
    // The name returns in the codex's spelling, so the passage's "ODE" comes back as "Ode".
    EXPECT_EQ(
        restoreRedactedTerms(reply.text, redacted.placeholders), QStringLiteral("Tightened: Ode saw Ode's road."));
}

} // namespace
