/*
 * Checks the queries that read a whole project of documents: its tags, its scenes in reading
 * order, tension levels, plot threads, and the word counts behind a writing heatmap. The tests
 * build a Project in memory, fill it mostly through one helper and compare the results with lists
 * written out by hand. Ids are chosen by number, so an expected order can rest on ids where sort
 * orders are equal. The project owns what is added to it, and the pointers handed back serve to
 * set further properties.
 */
#include "app/document/manuscriptqueries.h"
#include "app/library/mountedlibraries.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "support/onelibrary.h"
#include "support/orderedid.h"

#include <QtCore/QLocale>

#include <gtest/gtest.h>

using namespace iw::app::document;
using iw::core::document::BodyFormat;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::project::Project;

using iw::test::orderedId;

namespace {

// A parent of 0 means none. The parent need not exist yet, or at all: tests pass ids that are
// added later or left out. The project keeps ownership, and the returned pointer lets a caller
// chain a setter onto the call.
Document *addQueryDocument(Project &project, int id, const QString &title, int sortIndex = 0, int parent = 0,
    const QString &body = QString(), DocumentKind kind = DocumentKind::prose)
{
    auto document = std::make_unique<Document>(orderedId(id), kind, title);
    document->setSortOrder(sortIndex);
    if (parent != 0)
        document->setParentId(orderedId(parent));
    document->setBody(body);
    return static_cast<Document *>(project.addObject(std::move(document)));
}

// Sorting follows the default locale; tests fix it and put it back.
class QueryLocaleGuard
{
public:
    explicit QueryLocaleGuard(const QLocale &locale) { QLocale::setDefault(locale); }
    ~QueryLocaleGuard() { QLocale::setDefault(m_previous); }

private:
    // A default-constructed QLocale is the current default. Members are initialised before the
    // constructor body runs, so this holds the old locale before setDefault() replaces it.
    QLocale m_previous;
};

QStringList sceneTitles(const std::vector<ManuscriptScene> &scenes)
{
    QStringList titles;
    for (const ManuscriptScene &scene : scenes)
        titles << QStringLiteral("%1:%2").arg(scene.title).arg(scene.value);
    return titles;
}

TEST(ManuscriptQueries, AllTagsAcrossLibrariesInLocaleOrder)
{
    const QueryLocaleGuard locale(QLocale(QLocale::English, QLocale::UnitedStates));
    Project project;
    addQueryDocument(project, 1, QStringLiteral("A"))->setTags({ QStringLiteral("Alpha"), QStringLiteral("beta") });
    addQueryDocument(project, 2, QStringLiteral("B"))->setTags({ QStringLiteral("alpha") });
    // Ten documents share one tag, which the expected lists show once.
    for (int i = 3; i < 13; ++i)
        addQueryDocument(project, i, QStringLiteral("C"))->setTags({ QStringLiteral("common") });
    auto library = std::make_unique<Project>();
    library->addObject(std::make_unique<iw::core::entity::Entity>(orderedId(20), CategoryId(), QStringLiteral("L")));
    library->object(orderedId(20))->setTags({ QStringLiteral("Zeta"), QStringLiteral("Beta") });

    iw::app::library::MountedLibraries none;
    // Tags that differ in case are kept apart. The locale puts "alpha" before "Alpha", where a
    // comparison by code point would put the capitals ahead.
    EXPECT_EQ(allTags(project, none),
        (QStringList {
            QStringLiteral("alpha"), QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("common") }));

    const iw::app::library::MountedLibraries libraries = iw::test::oneLibrary(std::move(library));
    EXPECT_EQ(allTags(project, libraries),
        (QStringList { QStringLiteral("alpha"), QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Beta"),
            QStringLiteral("common"), QStringLiteral("Zeta") }));
    EXPECT_TRUE(allTags(Project(), none).isEmpty());
}

TEST(ManuscriptQueries, ReadingOrderKeepsUnreachableDocuments)
{
    Project project;
    // Tree: Chapter 1 (A, B), Chapter 2 (C); ids deliberately out of reading order.
    addQueryDocument(project, 9, QStringLiteral("Chapter 1"), 1);
    addQueryDocument(project, 3, QStringLiteral("Chapter 2"), 2);
    addQueryDocument(project, 8, QStringLiteral("A"), 1, 9, QStringLiteral("One *two* three"));
    addQueryDocument(project, 2, QStringLiteral("B"), 2, 9, QStringLiteral("<p>Four five</p>"))
        ->setBodyFormat(BodyFormat::html);
    addQueryDocument(project, 7, QStringLiteral("C"), 0, 3, QString(), DocumentKind::note);
    // A scene whose chapter was deleted, with a child of its own.
    addQueryDocument(project, 1, QStringLiteral("Orphan"), 0, 99, QStringLiteral("Lost words"));
    addQueryDocument(project, 5, QStringLiteral("Orphan child"), 0, 1);
    // Two documents that are each other's parent.
    addQueryDocument(project, 6, QStringLiteral("Loop X"), 0, 4);
    // Neither half of the loop can be reached from a root. The expected list enters it at the
    // lower id, 4, so Loop Y comes before Loop X although it was added later.
    addQueryDocument(project, 4, QStringLiteral("Loop Y"), 0, 6);
    // Not a document: never listed.
    project.addObject(std::make_unique<iw::core::entity::Entity>(orderedId(10), CategoryId(), QStringLiteral("Ent")));

    const std::vector<ManuscriptScene> scenes = scenesInManuscriptOrder(project);
    // The number is a word count without markup: "One *two* three" gives 3 and "<p>Four five</p>"
    // gives 2. Orphan has sort order 0 yet follows Chapter 2 with its 2, because documents with no
    // path from a root come after the tree.
    EXPECT_EQ(sceneTitles(scenes),
        (QStringList { QStringLiteral("Chapter 1:0"), QStringLiteral("A:3"), QStringLiteral("B:2"),
            QStringLiteral("Chapter 2:0"), QStringLiteral("C:0"), QStringLiteral("Orphan:2"),
            QStringLiteral("Orphan child:0"), QStringLiteral("Loop Y:0"), QStringLiteral("Loop X:0") }));
    ASSERT_EQ(scenes.size(), 9u);
    EXPECT_EQ(scenes[0].documentId, orderedId(9));
    EXPECT_TRUE(scenesInManuscriptOrder(Project()).empty());

    project.objectAs<Document>(orderedId(8))->setTensionLevel(10);
    project.objectAs<Document>(orderedId(1))->setTensionLevel(3);
    project.objectAs<Document>(orderedId(2))->setTensionLevel(0);
    // Here the value is the tension level. B, set to 0, drops out along with the documents given
    // no level, and A precedes Orphan by reading order although its id is higher.
    EXPECT_EQ(
        sceneTitles(tensionSeries(project)), (QStringList { QStringLiteral("A:10"), QStringLiteral("Orphan:3") }));
}

TEST(ManuscriptQueries, PlotThreadsAndUntaggedScenes)
{
    Project project;
    addQueryDocument(project, 4, QStringLiteral("Tagged"), 0, 0, QStringLiteral("Text"))
        ->setPlotThreadIds({ QStringLiteral("t1"), QStringLiteral("t2") });
    addQueryDocument(project, 2, QStringLiteral("Other case"), 0, 0, QStringLiteral("Text"))
        ->setPlotThreadIds({ QStringLiteral("T1") });
    addQueryDocument(project, 3, QStringLiteral("Loose scene"), 0, 0, QStringLiteral("Text"));
    addQueryDocument(
        project, 1, QStringLiteral("Loose script"), 0, 0, QStringLiteral("INT. HOUSE"), DocumentKind::screenplay);
    addQueryDocument(project, 5, QStringLiteral("Note"), 0, 0, QStringLiteral("Idea"), DocumentKind::note);
    addQueryDocument(project, 6, QStringLiteral("Empty"), 0, 0, QStringLiteral(" \n "));
    // Has markup but no text beyond a space, so it must count as empty just like the blank body
    // above.
    addQueryDocument(project, 7, QStringLiteral("Empty HTML"), 0, 0, QStringLiteral("<!DOCTYPE html><p> </p>"))
        ->setBodyFormat(BodyFormat::html);
    // This entity carries t1 as well, so it would turn up in the first lookup if objects other
    // than documents were let in.
    project.addObject(std::make_unique<iw::core::entity::Entity>(orderedId(8), CategoryId(), QStringLiteral("E")));
    project.object(orderedId(8))->setPlotThreadIds({ QStringLiteral("t1") });

    const auto titles = [](const std::vector<const Document *> &documents) {
        QStringList out;
        for (const Document *document : documents)
            out << document->title();
        return out;
    };
    EXPECT_EQ(titles(documentsInPlotThread(project, QStringLiteral("t1"))), QStringList { QStringLiteral("Tagged") });
    EXPECT_EQ(
        titles(documentsInPlotThread(project, QStringLiteral("T1"))), QStringList { QStringLiteral("Other case") });
    EXPECT_TRUE(documentsInPlotThread(project, QStringLiteral("t3")).empty());
    // With equal sort orders the id decides, so the script (1) precedes the scene (3) although it
    // was added later. The note and the two blank bodies are left out.
    EXPECT_EQ(titles(untaggedScenes(project)),
        (QStringList { QStringLiteral("Loose script"), QStringLiteral("Loose scene") }));
}

TEST(ManuscriptQueries, WritingHeatmap)
{
    const std::map<QDate, int> log { { QDate(2026, 1, 1), 5000 }, { QDate(2026, 1, 3), 800 },
        { QDate(2026, 1, 5), 1200 }, { QDate(2026, 1, 9), 9000 } };
    // Both ends of the range count: 800 and 1200 lie on them, while 5000 and 9000 fall outside.
    EXPECT_EQ(maxDailyWords(log, QDate(2026, 1, 3), QDate(2026, 1, 5)), 1200);
    EXPECT_EQ(maxDailyWords(log, QDate(2026, 1, 2), QDate(2026, 1, 4)), 800);
    EXPECT_EQ(maxDailyWords(log, QDate(2026, 1, 6), QDate(2026, 1, 8)), 0);
    // A range that ends before it starts holds no days and gives 0.
    EXPECT_EQ(maxDailyWords(log, QDate(2026, 1, 9), QDate(2026, 1, 1)), 0);
    EXPECT_EQ(maxDailyWords({}, QDate(2026, 1, 1), QDate(2026, 12, 31)), 0);

    struct Case
    {
        int words;
        int maximum;
        int level;
    };
    // Levels are quarters of the maximum, rounded up and capped at 4: 250 of 1000 is exactly one
    // quarter, 251 starts the second, 5000 stays at 4. One word out of two billion still gives 1.
    // A maximum of 0 or less gives 0. Four times two billion does not fit in 32 bits, so the large
    // rows need wider arithmetic.
    const Case cases[] = { { 0, 1000, 0 }, { 1, 1000, 1 }, { 250, 1000, 1 }, { 251, 1000, 2 }, { 500, 1000, 2 },
        { 750, 1000, 3 }, { 751, 1000, 4 }, { 1000, 1000, 4 }, { 5000, 1000, 4 }, { -5, 1000, 0 }, { 100, 0, 0 },
        { 100, -1, 0 }, { 1, 1, 4 }, { 2'000'000'000, 2'000'000'000, 4 }, { 1, 2'000'000'000, 1 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.words << " of " << c.maximum);
        EXPECT_EQ(writingHeatLevel(c.words, c.maximum), c.level);
    }
}

} // namespace
