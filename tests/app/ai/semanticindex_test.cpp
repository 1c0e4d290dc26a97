/*
 * These tests cover the search index of vectors and the path that fills it from a project. That
 * path has three steps: find the sources whose text is new or changed, send them in batches to an
 * embeddings service, and file the returned vectors in the index. A loopback HTTP server plays the
 * service and computes each vector from the text itself, so a vector filed under the wrong entity
 * can be noticed. Failures and stops are checked for what they leave behind, because a partial
 * update is still applied and the next build relies on it.
 */
#include "app/ai/embeddings.h"
#include "app/ai/semanticindex.h"
#include "app/ai/worldindex.h"
#include "app/ai/worldquestions.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"

#include "support/appfixture.h"
#include "support/loopbackhttp.h"
#include "support/orderedid.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <stop_token>

using namespace iw::app::ai;
using iw::core::foundation::CategoryId;
using iw::test::HttpAnswer;
using iw::test::HttpRequestRecord;
using iw::test::LoopbackHttpServer;
using iw::test::orderedId;

namespace {

// The index is keyed by plain QUuid while project objects carry typed ids. Both come from the same
// n here, so uuidOf(2) finds the vector of the entity made with orderedId(2).
QUuid uuidOf(int n)
{
    return orderedId(n).uuid();
}

// Keeps the order of the hits, so comparing the result with a list checks the ranking as well as
// the selection.
std::vector<QUuid> hitIds(const std::vector<SemanticHit> &hits)
{
    std::vector<QUuid> ids;
    for (const SemanticHit &hit : hits)
        ids.push_back(hit.id);
    return ids;
}

TEST(SemanticIndex, UpsertKeepsPlaceAndIgnoresEmptyInput)
{
    SemanticIndex index;
    index.upsert(uuidOf(1), { 1.0f, 0.0f });
    index.upsert(uuidOf(2), { 0.0f, 1.0f });
    // A second upsert of a known id replaces the vector and digest but keeps the entry's position.
    // The two calls after it, with a null id and with an empty vector, add nothing, so five calls
    // leave two entries.
    index.upsert(uuidOf(1), { 0.5f, 0.5f }, "digest");
    index.upsert(QUuid(), { 1.0f, 1.0f });
    index.upsert(uuidOf(3), {});
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(index.entries()[0].id, uuidOf(1));
    EXPECT_EQ(index.vectorOf(uuidOf(1)), std::vector<float>({ 0.5f, 0.5f }));
    EXPECT_EQ(index.textDigestOf(uuidOf(1)), QByteArray("digest"));
    EXPECT_FALSE(index.contains(uuidOf(3)));
    // Asking for an id that is not filed gives an empty vector, which callers can tell from a real
    // one because empty vectors are never stored.
    EXPECT_TRUE(index.vectorOf(uuidOf(3)).empty());
    index.clear();
    EXPECT_EQ(index.size(), 0u);
    EXPECT_FALSE(index.contains(uuidOf(1)));
}

TEST(SemanticIndex, SearchAndNearest)
{
    SemanticIndex index;
    index.upsert(uuidOf(1), { 1.0f, 0.0f, 0.0f });
    index.upsert(uuidOf(2), { 0.9f, 0.1f, 0.0f });
    index.upsert(uuidOf(3), { 0.5f, 0.5f, 0.0f });
    index.upsert(uuidOf(4), { 0.0f, 1.0f, 0.0f }); // orthogonal to the query
    index.upsert(uuidOf(5), { -1.0f, 0.0f, 0.0f }); // opposite
    index.upsert(uuidOf(6), { 1.0f, 0.0f }); // another model's length
    index.upsert(uuidOf(7), { 0.0f, 0.0f, 0.0f }); // all zeros

    const std::vector<float> query = { 1.0f, 0.0f, 0.0f };
    // The limit is 5 but only three entries qualify. Their cosines with the query are 1, about
    // 0.994 and about 0.707; entry 4 scores 0, entry 5 scores -1, entry 6 has the wrong length and
    // entry 7 has no direction to compare.
    const std::vector<SemanticHit> hits = index.search(query, 5);
    EXPECT_EQ(hitIds(hits), std::vector<QUuid>({ uuidOf(1), uuidOf(2), uuidOf(3) }));
    for (const SemanticHit &hit : hits)
        EXPECT_FLOAT_EQ(hit.score, cosineSimilarity(query, index.vectorOf(hit.id)));
    EXPECT_EQ(hitIds(index.search(query, 2)), std::vector<QUuid>({ uuidOf(1), uuidOf(2) }));
    EXPECT_TRUE(index.search(query, 0).empty());
    EXPECT_TRUE(index.search({}, 3).empty());
    // Every stored vector of length three has 0 in its third place, so all cosines with this query
    // are 0 and nothing is returned.
    EXPECT_TRUE(index.search({ 0.0f, 0.0f, 1.0f }, 3).empty());

    // The entity's own vector is the query, and the entity itself is left out of the result
    // although it would score highest.
    EXPECT_EQ(hitIds(nearestEntities(index, uuidOf(1), 2)), std::vector<QUuid>({ uuidOf(2), uuidOf(3) }));
    // Leaving out the entity may mean asking for one hit more than the limit; with the largest int
    // such a sum would overflow, so this limit must still give the two real neighbours.
    EXPECT_EQ(nearestEntities(index, uuidOf(1), std::numeric_limits<int>::max()).size(), 2u);
    EXPECT_TRUE(nearestEntities(index, uuidOf(42), 3).empty());
    EXPECT_TRUE(nearestEntities(index, uuidOf(1), 0).empty());
}

// An embeddings service that gives each text a vector of its own: the count
// of each of the letters a, e and o in it.
HttpAnswer letterVectors(const HttpRequestRecord &request)
{
    const QJsonArray inputs = QJsonDocument::fromJson(request.body).object().value(QLatin1String("input")).toArray();
    QJsonArray data;
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        const QString text = inputs[i].toString().toLower();
        // The index field ties each vector to the position of its text in the request.
        data.append(QJsonObject { { QStringLiteral("index"), int(i) },
            { QStringLiteral("embedding"),
                QJsonArray { int(text.count(u'a')), int(text.count(u'e')), int(text.count(u'o')) } } });
    }
    return HttpAnswer::json("200 OK",
        QJsonDocument(
            QJsonObject { { QStringLiteral("data"), data },
                { QStringLiteral("usage"), QJsonObject { { QStringLiteral("total_tokens"), int(inputs.size()) } } } })
            .toJson(QJsonDocument::Compact));
}

// Reads back the texts that a recorded request carried, in the order sent, so tests can check
// which entities were embedded and not just how many.
QStringList embeddedInputs(const HttpRequestRecord &request)
{
    QStringList texts;
    const QJsonArray inputs = QJsonDocument::fromJson(request.body).object().value(QLatin1String("input")).toArray();
    for (const QJsonValue &input : inputs)
        texts.append(input.toString());
    return texts;
}

TEST(WorldIndex, BuiltThroughTheServiceAndRefreshedByChange)
{
    // Qt's event loop and network classes need an application object, so this comes before the
    // server is used.
    iw::test::ensureApplication();
    LoopbackHttpServer service;
    service.respond("/embeddings", letterVectors);
    AiSettings settings;
    settings.embeddingsEndpoint = service.urlText("/embeddings");
    settings.embeddingsModel = QStringLiteral("embed-small");

    iw::core::project::Project project;
    const CategoryId people = CategoryId::create();
    project.taxonomy().addCategory(iw::core::taxonomy::Category(people, QStringLiteral("People")));
    const auto addEntity = [&](int n, const char *name) {
        return static_cast<iw::core::entity::Entity *>(project.addObject(
            std::make_unique<iw::core::entity::Entity>(orderedId(n), people, QString::fromUtf8(name))));
    };
    addEntity(1, "Anna")->setValue(QStringLiteral("home"), QStringLiteral("Aaland"));
    addEntity(2, "Otto")->setValue(QStringLiteral("role"), QStringLiteral("Bootmaker"));
    // Veil is excluded and must never reach the service. Eve, next, has no field values, so her
    // text is just her name and category.
    addEntity(3, "Veil")->setAiExcluded(true);
    addEntity(4, "Eve");

    SemanticIndex index;
    // One full build as the tests use it. The stale list is computed afresh from the index and the
    // project each time, so the outcome of one call decides what the next one sends.
    const auto refresh = [&] {
        const std::vector<WorldIndexSource> stale = staleWorldIndexSources(index, project);
        WorldIndexUpdate update = embedWorldIndexSources(settings, stale);
        EXPECT_TRUE(update.ok) << update.error.toStdString();
        applyWorldIndexUpdate(index, std::move(update));
    };
    refresh();
    ASSERT_EQ(service.received().size(), 1u);
    EXPECT_EQ(embeddedInputs(service.received()[0]),
        QStringList({ QStringLiteral("Anna People Aaland"), QStringLiteral("Otto People Bootmaker"),
            QStringLiteral("Eve People") }));
    EXPECT_EQ(index.size(), 3u);
    EXPECT_FALSE(index.contains(uuidOf(3)));
    // "Anna People Aaland" holds five a (two in Anna, three in Aaland), two e and one o.
    EXPECT_EQ(index.vectorOf(uuidOf(1)), std::vector<float>({ 5.0f, 2.0f, 1.0f }));

    // Nothing changed: nothing is sent.
    refresh();
    EXPECT_EQ(service.received().size(), 1u);

    // One entity changes, one is excluded, one is deleted and one is added:
    // only the changed and the new one are embedded again.
    project.objectAs<iw::core::entity::Entity>(orderedId(2))
        ->setValue(QStringLiteral("role"), QStringLiteral("Oarsman"));
    // Exclusion has to take an entity out of the index as well as out of later requests; otherwise
    // a search could still return it.
    project.objectAs<iw::core::entity::Entity>(orderedId(1))->setAiExcluded(true);
    project.takeObject(orderedId(4));
    addEntity(5, "Oona");
    refresh();
    ASSERT_EQ(service.received().size(), 2u);
    EXPECT_EQ(embeddedInputs(service.received()[1]),
        QStringList({ QStringLiteral("Otto People Oarsman"), QStringLiteral("Oona People") }));
    EXPECT_EQ(index.size(), 2u);
    // With Anna gone, Otto moves up to the first place, and his changed text replaces his vector
    // without a second entry.
    EXPECT_EQ(index.entries()[0].id, uuidOf(2));
    EXPECT_EQ(index.vectorOf(uuidOf(2)), std::vector<float>({ 2.0f, 2.0f, 4.0f }));

    // Search by meaning, and the facts of the hits for a question.
    const std::vector<SemanticHit> hits = index.search({ 0.0f, 0.0f, 1.0f }, 8);
    // The query looks along the o axis only. Otto has (2, 2, 4) and scores about 0.816; Oona has
    // (1, 2, 3) and scores about 0.802, so the order depends on the division by length.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].id, uuidOf(2));
    // The facts keep the order of the hits. Oona has no field values and gets a heading line
    // alone.
    EXPECT_EQ(worldFactsText(project, hits), QStringLiteral("- Otto (People)\n  role: Oarsman\n- Oona (People)"));
    const AiRequest question = buildWorldQuestionRequest(QStringLiteral("Who rows?"), worldFactsText(project, hits));
    EXPECT_EQ(question.messages[1].content,
        QStringLiteral("World facts:\n- Otto (People)\n  role: Oarsman\n- Oona (People)\n\nQuestion: Who rows?"));
    // Without facts the prompt says so in words instead of leaving the section empty.
    EXPECT_TRUE(buildWorldQuestionRequest(QStringLiteral("Q?"), QString())
                    .messages[1]
                    .content.startsWith(QStringLiteral("World facts:\n(none found)\n\n")));
}

// A large codex, as the services take it: an embeddings service refuses a
// request of more than 2,048 texts, so each request must stay well within.
// Each entity "Entity N" gets the vector (N, 1), so a vector filed under the
// wrong entity shows.
class LargeWorldIndexTest : public ::testing::Test
{
protected:
    // Just above the 2,048 texts that numberedVectors accepts, so a build that sent everything at
    // once would be refused.
    static constexpr int kEntities = 2100;

    void SetUp() override
    {
        iw::test::ensureApplication();
        settings.embeddingsEndpoint = service.urlText("/embeddings");
        settings.embeddingsModel = QStringLiteral("embed-small");
        const CategoryId people = CategoryId::create();
        project.taxonomy().addCategory(iw::core::taxonomy::Category(people, QStringLiteral("People")));
        for (int n = 1; n <= kEntities; ++n) {
            // The number in the name is what numberedVectors later reads back from the text;
            // changing the name's form would break that link.
            auto *entity = static_cast<iw::core::entity::Entity *>(project.addObject(
                std::make_unique<iw::core::entity::Entity>(orderedId(n), people, QStringLiteral("Entity %1").arg(n))));
            // Two long biographies side by side: they may not share a request.
            if (n == 10 || n == 11)
                entity->setValue(QStringLiteral("biography"), QString(300 * 1024, QLatin1Char('x')));
        }
    }

    // Plays a service with a hard limit on texts per request. It needs no state, since each vector
    // is derived from the text alone and batches may be cut anywhere.
    static HttpAnswer numberedVectors(const HttpRequestRecord &request)
    {
        const QJsonArray inputs
            = QJsonDocument::fromJson(request.body).object().value(QLatin1String("input")).toArray();
        if (inputs.size() > 2048)
            return HttpAnswer::json("400 Bad Request", R"({"error":{"message":"Too many inputs."}})");
        QJsonArray data;
        for (qsizetype i = 0; i < inputs.size(); ++i) {
            // The second word of "Entity 7 People" is 7. A text without a number there would give
            // 0, which matches no entity.
            const int n = inputs[i].toString().section(QLatin1Char(' '), 1, 1).toInt();
            data.append(QJsonObject {
                { QStringLiteral("index"), int(i) }, { QStringLiteral("embedding"), QJsonArray { n, 1 } } });
        }
        return HttpAnswer::json(
            "200 OK", QJsonDocument(QJsonObject { { QStringLiteral("data"), data } }).toJson(QJsonDocument::Compact));
    }

    // Every entity has its own vector, and no other is there.
    void expectComplete() const
    {
        // The right size together with a right vector for each of the ids rules out strays. A
        // fatal assertion here leaves only this helper, not the test that called it.
        ASSERT_EQ(index.size(), std::size_t(kEntities));
        for (int n = 1; n <= kEntities; ++n)
            ASSERT_EQ(index.vectorOf(uuidOf(n)), std::vector<float>({ float(n), 1.0f })) << n;
    }

    // GoogleTest builds a new fixture for each test, so the server's records, the project and the
    // index start afresh.
    LoopbackHttpServer service;
    AiSettings settings;
    iw::core::project::Project project;
    SemanticIndex index;
};

TEST_F(LargeWorldIndexTest, IsEmbeddedInBoundedRequestsWithProgress)
{
    service.respond("/embeddings", numberedVectors);
    const std::vector<WorldIndexSource> stale = staleWorldIndexSources(index, project);
    ASSERT_EQ(stale.size(), std::size_t(kEntities));
    std::vector<std::size_t> reported;
    // The empty stop token can never ask for a stop, so this build runs to its end.
    WorldIndexUpdate update
        = embedWorldIndexSources(settings, stale, {}, {}, [&reported](std::size_t done, std::size_t total) {
              // The total stays the same in every report, while done counts the texts answered so
              // far and not the requests.
              EXPECT_EQ(total, std::size_t(kEntities));
              reported.push_back(done);
          });
    ASSERT_TRUE(update.ok) << update.error.toStdString();
    applyWorldIndexUpdate(index, std::move(update));
    expectComplete();

    qsizetype sent = 0;
    for (const HttpRequestRecord &request : service.received()) {
        const QStringList texts = embeddedInputs(request);
        sent += texts.size();
        EXPECT_LE(texts.size(), worldIndexBatchSize);
        // A text alone in its request is exempt from the byte limit, since a single text is not
        // divided between requests. The limit is measured on the UTF-8 bytes of the texts, without
        // the JSON around them.
        if (texts.size() > 1) {
            EXPECT_LE(texts.join(QString()).toUtf8().size(), worldIndexBatchBytes);
        }
    }
    // Together with the complete index this shows that no entity was sent twice.
    EXPECT_EQ(sent, kEntities);
    // One report for each request, none going backwards, and the last one reaching the full count.
    ASSERT_EQ(reported.size(), service.received().size());
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_EQ(reported.back(), std::size_t(kEntities));
}

// Cancel while a request is out: the call lets go at once instead of waiting
// for the service, the requests answered before are filed whole, and the
// next build sends only the rest and ends with the index complete.
TEST_F(LargeWorldIndexTest, AStopMidWayLeavesAConsistentIndexTheNextBuildCompletes)
{
    int requests = 0;
    // Three requests are answered and the fourth is left hanging, so the stop must interrupt a
    // wait and cannot simply be noticed between two requests.
    service.respond("/embeddings", [&requests](const HttpRequestRecord &request) {
        return ++requests <= 3 ? numberedVectors(request) : HttpAnswer::stalling();
    });
    std::stop_source stop;
    const std::vector<WorldIndexSource> stale = staleWorldIndexSources(index, project);
    QElapsedTimer clock;
    clock.start();
    int answered = 0;
    // The timer set in the callback fires only if this thread's event loop runs while the call
    // waits. The stop source is captured by reference and has to live until then.
    WorldIndexUpdate stopped
        = embedWorldIndexSources(settings, stale, stop.get_token(), {}, [&stop, &answered](std::size_t, std::size_t) {
              // The fourth request is out when the writer cancels.
              if (++answered == 3)
                  QTimer::singleShot(200, [&stop] { stop.request_stop(); });
          });
    EXPECT_LT(clock.elapsed(), 10000); // the service's time-out is a minute
    // The fourth request went out and no fifth followed the stop.
    EXPECT_EQ(requests, 4);
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(stopped.error, QStringLiteral("Building the world index was stopped."));
    // Read before the update is moved into the index, because the moved-from entries can no longer
    // be relied on.
    const std::size_t filed = stopped.entries.size();
    EXPECT_GT(filed, 0u);
    applyWorldIndexUpdate(index, std::move(stopped));
    ASSERT_EQ(index.size(), filed);
    // What was filed is the front part of the stale list, in the same order, so the first filed
    // sources can be checked one by one against the numbers in their texts.
    for (std::size_t i = 0; i < filed; ++i) {
        const float n = stale[i].text.section(QLatin1Char(' '), 1, 1).toFloat();
        EXPECT_EQ(index.vectorOf(stale[i].id), std::vector<float>({ n, 1.0f })) << i;
    }

    service.forget();
    // Replaces the handler that stalls; with it in place the second build would hang on its first
    // request.
    service.respond("/embeddings", numberedVectors);
    const std::vector<WorldIndexSource> rest = staleWorldIndexSources(index, project);
    // The filed entries count as up to date, so the partial build is not paid for again.
    EXPECT_EQ(rest.size(), std::size_t(kEntities) - filed);
    WorldIndexUpdate finished = embedWorldIndexSources(settings, rest);
    ASSERT_TRUE(finished.ok) << finished.error.toStdString();
    applyWorldIndexUpdate(index, std::move(finished));
    expectComplete();
}

TEST(WorldIndex, FailuresAndStops)
{
    iw::test::ensureApplication();
    LoopbackHttpServer service;
    AiSettings settings;
    settings.embeddingsEndpoint = service.urlText("/embeddings");
    settings.embeddingsModel = QStringLiteral("embed-small");
    std::vector<WorldIndexSource> sources;
    // Three more than one batch, so exactly two requests are needed. The sources are made by hand
    // because this test needs no project.
    for (int i = 0; i < worldIndexBatchSize + 3; ++i)
        sources.push_back({ uuidOf(i + 1), QStringLiteral("text %1").arg(i), embeddingTextDigest(QString::number(i)) });

    // The second request fails: the first batch's vectors may still be filed.
    int requests = 0;
    service.respond("/embeddings", [&requests](const HttpRequestRecord &request) {
        return ++requests == 1
            ? letterVectors(request)
            : HttpAnswer::json("500 Internal Server Error", R"({"error":{"message":"Overloaded."}})");
    });
    WorldIndexUpdate failed = embedWorldIndexSources(settings, sources);
    EXPECT_FALSE(failed.ok);
    // With a batch of 64, the second request holds entities 65 to 67, counted from one. The
    // service's own message is passed on at the end.
    EXPECT_EQ(failed.error, QStringLiteral("Request 2 of 2 (entities 65 to 67) failed: Overloaded."));
    EXPECT_EQ(failed.entries.size(), std::size_t(worldIndexBatchSize));
    SemanticIndex index;
    applyWorldIndexUpdate(index, std::move(failed));
    EXPECT_EQ(index.size(), std::size_t(worldIndexBatchSize));

    // A reply that does not hold one vector per text files nothing.
    service.answer("/embeddings", HttpAnswer::json("200 OK", R"({"data":[{"index":0,"embedding":[1,2]}]})"));
    // One vector for two texts leaves it open which text lacks its vector, so even the one that
    // came is not filed.
    const WorldIndexUpdate short1 = embedWorldIndexSources(settings, { sources[0], sources[1] });
    EXPECT_FALSE(short1.ok);
    EXPECT_EQ(short1.error, QStringLiteral("The embeddings model returned 1 vectors for 2 texts."));
    EXPECT_TRUE(short1.entries.empty());

    // A stop before the first request sends nothing.
    service.forget();
    std::stop_source stop;
    stop.request_stop();
    const WorldIndexUpdate stopped = embedWorldIndexSources(settings, sources, stop.get_token());
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(stopped.error, QStringLiteral("Building the world index was stopped."));
    // This proves something only because the records of the earlier requests were dropped before
    // the call.
    EXPECT_TRUE(service.received().empty());
}

} // namespace
