/*
 * Checks the object search: what text is indexed, how hits are scored, ordered and cut into
 * snippets, and when the index is taken. The tests fill small projects through the helpers below,
 * then compare hits as name:score strings. An index comes about in two ways, at the first search
 * of an ObjectSearch that reads a project, or from sources gathered beforehand, and later changes
 * to the project must not reach it. A term found in the name scores 10 and one found just in the
 * text 1, a name that starts with the whole query adds 25, and a term found nowhere drops the
 * object.
 */
#include "app/content/objectsearch.h"

#include "app/content/displayname.h"
#include "app/library/mountedlibraries.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/map/map.h"
#include "core/project/project.h"
#include "support/appfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>

using iw::app::content::ObjectSearch;
using iw::app::content::ObjectSearchHit;
using iw::app::content::ObjectSearchScope;
using iw::app::content::searchableText;
using iw::app::library::MountedLibraries;
using iw::app::library::MountedLibrary;
using iw::core::document::BodyFormat;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::project::Project;

namespace {

// The project owns the document; the pointer returned is for looking at it or changing it, and
// ends with the project's hold on it.
Document *searchAddDocument(
    Project &project, const QString &title, const QString &body, BodyFormat format = BodyFormat::markdown)
{
    auto document = std::make_unique<Document>(ContentId::create(), DocumentKind::prose, title);
    document->setBody(body);
    document->setBodyFormat(format);
    // The cast down is sound because the object handed to addObject was made as a Document just
    // above.
    return static_cast<Document *>(project.addObject(std::move(document)));
}

// The default id is created anew at each call. Passing one explicitly lets a test put objects with
// the same id into a project and a library.
Entity *searchAddEntity(Project &project, const QString &name, std::set<QString> aliases = {},
    std::map<QString, QString> values = {}, ContentId id = ContentId::create())
{
    auto entity = std::make_unique<Entity>(id, CategoryId(), name);
    entity->setAliases(std::move(aliases));
    for (auto &[key, value] : values)
        entity->setValue(key, value);
    return static_cast<Entity *>(project.addObject(std::move(entity)));
}

// name:score pairs in hit order, so a failure shows the whole ranking.
QStringList searchRanking(const std::vector<ObjectSearchHit> &hits)
{
    // Keeps the order of the hits, so comparing two of these lists checks the ranking and the
    // scores together, though not ids or snippets.
    QStringList result;
    for (const auto &hit : hits)
        result.append(hit.name + u':' + QString::number(hit.score));
    return result;
}

// Sixty documents and entities whose names and texts mix a few words in
// upper and lower case, with accents, a sharp s and a character outside the
// basic plane, at varying distances from the text's start.
void searchAddMixedObjects(Project &project)
{
    const QStringList words { u"Ash"_qs, u"ash grove"_qs, u"Ærin"_qs, u"ærinsdottir"_qs, u"Straße"_qs, u"STRASSE"_qs,
        u"grove"_qs, u"Grove of Ash"_qs, u"Q"_qs, u"quiet"_qs, u"x"_qs, u"\U0001F332 tree"_qs };
    for (int i = 0; i < 60; ++i) {
        // The name depends on i modulo 12, so there are 12 different names with five objects each.
        // Objects of equal score and equal name are therefore common, which puts the last step of
        // the ordering to the test. For i = 1 the name is "ash grove x".
        const QString name = words[i % words.size()] + u' ' + words[(i * 7 + 3) % words.size()];
        // Leads with 0, 9, 18, 27 or 36 dots, so terms fall on both sides of position 20, where
        // snippets stop starting at the beginning. The five objects that share a name also share
        // their words and differ in the dots. For i = 1 the text is nine dots, then "grove ash
        // grove".
        const QString text
            = QString(i % 5 * 9, u'.') + words[(i * 5 + 1) % words.size()] + u' ' + words[(i * 11 + 2) % words.size()];
        if (i % 2 == 0)
            searchAddDocument(project, name, text);
        else
            searchAddEntity(project, name, {}, { { u"note"_qs, text } });
    }
}

} // namespace

TEST(ObjectSearch, ScoresTheWorkedExample)
{
    Project project;
    // Scores 45: red and fox are both in the name, 10 each, and the name starts with the trimmed
    // query, 25 more. Foxes gets 10 for fox in its name and 1 for red in its text. Hounds has red
    // but no fox, so it is left out.
    searchAddEntity(project, u"Red Fox"_qs);
    searchAddDocument(project, u"Foxes"_qs, u"The red one ran."_qs);
    searchAddDocument(project, u"Hounds"_qs, u"Nothing red here."_qs);
    ObjectSearch search(&project, nullptr);
    // Making the search reads nothing yet; the index is built by the first call of search.
    EXPECT_FALSE(search.isBuilt());
    const auto hits = search.search(u"  Red FOX "_qs, ObjectSearchScope::All);
    EXPECT_TRUE(search.isBuilt());
    EXPECT_EQ(searchRanking(hits), (QStringList { u"Red Fox:45"_qs, u"Foxes:11"_qs }));
}

TEST(ObjectSearch, MatchingScopesAndTies)
{
    Project project;
    searchAddEntity(project, u"alder"_qs);
    searchAddEntity(project, u"Alder"_qs);
    searchAddEntity(project, u"Corwin"_qs, { u"The Grey"_qs }, { { u"home"_qs, u"Amber"_qs } });
    searchAddDocument(project, u"Amber road"_qs, u"Corwin walks."_qs);
    searchAddEntity(project, u"Fox"_qs);
    searchAddDocument(project, u"Fox hunt"_qs, u"No hounds."_qs);

    struct SearchCase
    {
        const char *name;
        QString query;
        // Held as a plain number so that a row can also pass one that names no scope. In the rows
        // below 1 keeps documents, 2 keeps entities, and 0 and 7 keep both.
        int scope;
        QStringList expected;
    };
    // A score of 35 is one term in the name, 10, plus the prefix bonus, 25. "fox hounds" gives Fox
    // hunt 10 for the name and 1 for the text, with no bonus as the name does not start with both
    // words. "road amber" finds both terms in Amber road, 20, but in the other order, so again no
    // bonus. Aliases and property values count as text, 1 each. Equal scores go by name in code
    // unit order, where capital A comes before small a.
    const SearchCase cases[] = {
        { "spaces only", u"   "_qs, 0, {} },
        { "empty", QString(), 0, {} },
        { "upper case finds lower case", u"FOX"_qs, 0, { u"Fox:35"_qs, u"Fox hunt:35"_qs } },
        { "a second term found nowhere excludes", u"fox zebra"_qs, 0, {} },
        { "every term must occur", u"fox hounds"_qs, 0, { u"Fox hunt:11"_qs } },
        { "tie broken by name, case-sensitively", u"alder"_qs, 0, { u"Alder:35"_qs, u"alder:35"_qs } },
        { "entities scope drops documents", u"fox"_qs, 2, { u"Fox:35"_qs } },
        { "documents scope drops entities", u"fox"_qs, 1, { u"Fox hunt:35"_qs } },
        { "unknown scope filters nothing", u"fox"_qs, 7, { u"Fox:35"_qs, u"Fox hunt:35"_qs } },
        { "found by an alias", u"grey"_qs, 0, { u"Corwin:1"_qs } },
        { "found by a property value", u"amber"_qs, 0, { u"Amber road:35"_qs, u"Corwin:1"_qs } },
        { "name beats text", u"corwin"_qs, 0, { u"Corwin:35"_qs, u"Amber road:1"_qs } },
        { "name prefix of the whole query only", u"road amber"_qs, 0, { u"Amber road:20"_qs } },
    };
    // One search serves the rows, so each query also follows on from the one before it, under
    // whatever scope that had.
    ObjectSearch search(&project, nullptr);
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(searchRanking(search.search(row.query, static_cast<ObjectSearchScope>(row.scope))), row.expected);
    }
}

TEST(ObjectSearch, SnippetsAroundTheFirstTerm)
{
    struct SnippetCase
    {
        const char *name;
        QString body;
        QString query;
        QString expected;
    };
    const QString hundred = QString(100, u'x');
    // A snippet starts 20 characters before the first term, or at 0 if the term is at 20 or
    // earlier, takes 80 characters, and then has its white space simplified. The cut comes first:
    // in the eighty-character row "needle " ends at 17, which leaves room for 63 of the z's. In
    // the row with 25 w's the term is at 28, so the cut starts at 8 and 17 w's remain.
    const SnippetCase cases[] = {
        { "term at position 5 starts at the beginning", u"abcd needle and more"_qs, u"needle"_qs,
            u"abcd needle and more"_qs },
        { "term at position 100 starts at 80", hundred + u"needle"_qs, u"needle"_qs, QString(20, u'x') + u"needle"_qs },
        { "term at position 20 starts at the beginning", QString(20, u'y') + u"needle"_qs, u"needle"_qs,
            QString(20, u'y') + u"needle"_qs },
        { "eighty characters, white space simplified", u"  lead\n\n  needle "_qs + QString(100, u'z'), u"needle"_qs,
            u"lead needle "_qs + QString(63, u'z') },
        { "tabs, no-break spaces and line separators are white space", u"\t\u00A0lead\u2028\u2028needle\r\n"_qs,
            u"needle"_qs, u"lead needle"_qs },
        { "white space simplified after a cut", QString(25, u'w') + u"\u00A0 \tneedle\n\nend"_qs, u"needle"_qs,
            QString(17, u'w') + u" needle end"_qs },
        { "first term not in the text starts at 0", u"some body text"_qs, u"probe body"_qs, u"some body text"_qs },
        // A capital dotted I lower-cases to two code units; the snippet must
        // still start 20 characters before the term.
        { "positions survive case folding", QString(30, QChar(0x130)) + u"Needle"_qs, u"needle"_qs,
            QString(20, QChar(0x130)) + u"Needle"_qs },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        Project project;
        // The name is there for the row whose first term is "probe": that term is found in the
        // name and not in the body, so the object is a hit although the snippet has no position to
        // start from.
        searchAddDocument(project, u"probe"_qs, row.body);
        ObjectSearch search(&project, nullptr);
        const auto hits = search.search(row.query, ObjectSearchScope::All);
        // Fatal, because front() on an empty vector is undefined.
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits.front().snippet, row.expected);
    }
    Project project;
    // No aliases and no values, so the entity has no searchable text; it is found by name and its
    // snippet is empty.
    searchAddEntity(project, u"Lonely"_qs);
    ObjectSearch search(&project, nullptr);
    const auto hits = search.search(u"lonely"_qs, ObjectSearchScope::All);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(hits.front().snippet.isEmpty());
}

TEST(ObjectSearch, SearchableTextByKind)
{
    iw::test::ensureApplication();
    Project project;
    // Values come first, in the order of their keys and not as written here, then the aliases in
    // sorted order. The name is left out, as it is matched and scored apart from the text.
    const Entity *entity = searchAddEntity(
        project, u"Ærin"_qs, { u"Zed"_qs, u"Ace"_qs }, { { u"b"_qs, u"second"_qs }, { u"a"_qs, u"first"_qs } });
    EXPECT_EQ(searchableText(*entity), u"first second Ace Zed"_qs);
    const Document *markdown = searchAddDocument(project, u"M"_qs, u"Some *emphasis* here"_qs);
    EXPECT_EQ(searchableText(*markdown), u"Some *emphasis* here"_qs);
    // Markdown above is taken as it stands, asterisks included, while an HTML body is reduced to
    // the words it shows. The bold tags must vanish without breaking up "Legacy bold words".
    const Document *html = searchAddDocument(project, u"H"_qs,
        u"<!DOCTYPE html><html><body><p>Legacy <b>bold</b> words</p></body></html>"_qs, BodyFormat::html);
    EXPECT_TRUE(searchableText(*html).contains(u"Legacy bold words"_qs)) << searchableText(*html).toStdString();
    auto map = std::make_unique<iw::core::map::Map>(ContentId::create(), u"Atlas"_qs);
    EXPECT_TRUE(searchableText(*map).isEmpty());
    project.addObject(std::move(map));

    ObjectSearch search(&project, nullptr);
    // Other kinds are found by their display name; HTML markup is not text.
    EXPECT_EQ(searchRanking(search.search(u"atlas"_qs, ObjectSearchScope::All)), (QStringList { u"Atlas:35"_qs }));
    // The word stands in the raw body of the HTML document, so a hit here would mean that the
    // markup had been indexed.
    EXPECT_TRUE(search.search(u"doctype"_qs, ObjectSearchScope::All).empty());
    EXPECT_EQ(searchRanking(search.search(u"ærin"_qs, ObjectSearchScope::All)), (QStringList { u"Ærin:35"_qs }));
}

TEST(ObjectSearch, LibrariesAndSnapshot)
{
    Project project;
    // Given to an entity in the project and to another in the library, so that the two compete for
    // one place in the index.
    const ContentId shared = ContentId::create();
    searchAddEntity(project, u"Mira of the host"_qs, {}, {}, shared);

    MountedLibraries libraries;
    MountedLibrary library;
    library.project = std::make_unique<Project>();
    searchAddEntity(*library.project, u"Mira of the library"_qs, {}, {}, shared);
    searchAddEntity(*library.project, u"Miranda"_qs);
    // The library owns its project, so both move into the list together, and the local variable is
    // not used after this.
    libraries.libraries().push_back(std::move(library));

    ObjectSearch withLibraries(&project, &libraries);
    // The host shadows the library's object of the same id, which is indexed once.
    EXPECT_EQ(searchRanking(withLibraries.search(u"mira"_qs, ObjectSearchScope::All)),
        (QStringList { u"Mira of the host:35"_qs, u"Miranda:35"_qs }));
    // Three objects but two ids: the library's Mira shares the host's.
    EXPECT_EQ(withLibraries.index().size(), 2u);

    // Without libraries the search covers the project alone, so Miranda is missing from its hits.
    ObjectSearch projectOnly(&project, nullptr);
    EXPECT_EQ(searchRanking(projectOnly.search(u"mira"_qs, ObjectSearchScope::All)),
        (QStringList { u"Mira of the host:35"_qs }));

    // The index is the state at the first search.
    searchAddEntity(project, u"Mirabel"_qs);
    // This search took its index during the query for "mira" above, before Mirabel was added. The
    // new one below takes its index afterwards and finds her.
    EXPECT_EQ(projectOnly.search(u"mirabel"_qs, ObjectSearchScope::All).size(), 0u);
    ObjectSearch fresh(&project, nullptr);
    EXPECT_EQ(fresh.search(u"mirabel"_qs, ObjectSearchScope::All).size(), 1u);

    // A search without a project is allowed and finds nothing.
    ObjectSearch noProject(nullptr, nullptr);
    EXPECT_TRUE(noProject.search(u"mira"_qs, ObjectSearchScope::All).empty());
}

// The index holds every object of the project and its libraries once, in id
// order, as looking each id up would find it (the project's object before a
// library's of the same id, the first library's before the next one's), with
// the name and searchable text the helpers give.
TEST(ObjectSearch, GatheredIndexMatchesLookingUpEveryId)
{
    Project project;
    // The two shared ids test the order of lookup at both levels: this one is in the project and
    // the first library, the next in both libraries. Nine objects are made below, and with the two
    // repeats dropped the index should have seven entries.
    const ContentId hostAndFirst = ContentId::create();
    const ContentId firstAndSecond = ContentId::create();
    searchAddEntity(project, u"Host Mira"_qs, { u"Mi"_qs, u"Ra"_qs },
        { { u"b"_qs, u"two"_qs }, { u"a"_qs, u"one"_qs } }, hostAndFirst);
    searchAddDocument(project, u"Scene"_qs, u"<p>plain <i>words</i></p>"_qs, BodyFormat::html);
    project.addObject(std::make_unique<iw::core::map::Map>(ContentId::create(), u"Coast"_qs));
    searchAddEntity(project, u"Bare"_qs);

    MountedLibraries libraries;
    for (const QString &prefix : { u"First"_qs, u"Second"_qs }) {
        MountedLibrary library;
        library.project = std::make_unique<Project>();
        if (prefix == u"First"_qs)
            searchAddEntity(*library.project, prefix + u" Mira"_qs, { u"shadowed"_qs }, {}, hostAndFirst);
        searchAddEntity(*library.project, prefix + u" Shared"_qs, {}, { { u"k"_qs, prefix } }, firstAndSecond);
        searchAddDocument(*library.project, prefix + u" Notes"_qs, prefix + u" body"_qs);
        libraries.libraries().push_back(std::move(library));
    }

    // Made from gathered sources, so the index is there at once and can be read without a search.
    ObjectSearch built(ObjectSearch::gather(&project, &libraries));
    const std::vector<ContentId> ids = libraries.allObjects(project);
    // Fatal, since the loop pairs the index with the ids by position.
    ASSERT_EQ(built.index().size(), ids.size());
    for (std::size_t k = 0; k < ids.size(); ++k) {
        SCOPED_TRACE(k);
        // Looks the id up in the ordinary way, which gives the object that wins when several share
        // it. The fields of the entry are then compared with what that object yields.
        const iw::core::content::ContentObject *object = libraries.findObject(project, ids[k]);
        const ObjectSearch::Entry &entry = built.index()[k];
        EXPECT_EQ(entry.id, ids[k]);
        EXPECT_EQ(entry.name, iw::app::content::displayName(object));
        EXPECT_EQ(entry.text, searchableText(*object));
        EXPECT_EQ(entry.isDocument, dynamic_cast<const Document *>(object) != nullptr);
        EXPECT_EQ(entry.isEntity, dynamic_cast<const Entity *>(object) != nullptr);
    }
    // Searches by id, since the ids are newly created and their place in the index is not known
    // beforehand. An id that is absent gives an empty name, which fails the comparisons below.
    const auto nameOf = [&](const ContentId &id) {
        const auto at = std::find_if(
            built.index().begin(), built.index().end(), [&](const ObjectSearch::Entry &e) { return e.id == id; });
        return at == built.index().end() ? QString() : at->name;
    };
    EXPECT_EQ(nameOf(hostAndFirst), u"Host Mira"_qs);
    EXPECT_EQ(nameOf(firstAndSecond), u"First Shared"_qs);
}

// The ranking rule applied by brute force (a case-insensitive scan of every
// entry), against which the search's own shortcuts must agree on names,
// scores, order and snippets, for short and long, ASCII and other terms.
TEST(ObjectSearch, AgreesWithAPlainScanOfEveryEntry)
{
    Project project;
    searchAddMixedObjects(project);
    ObjectSearch search(&project, nullptr);
    // "." occurs just in the texts, "zzz" nowhere, and "e e" repeats a term, which then counts
    // twice. The tree is a single character made of two UTF-16 units. None of the queries has
    // spaces at its ends, so the scan below can use the query for the prefix test without trimming
    // it.
    const QStringList queries { u"a"_qs, u"A"_qs, u"q"_qs, u"x"_qs, u"."_qs, u"æ"_qs, u"ß"_qs, u"\U0001F332"_qs,
        u"gr"_qs, u"ash g"_qs, u"grove ash"_qs, u"ærin q"_qs, u"tree"_qs, u"zzz"_qs, u"e e"_qs };
    for (const QString &query : queries) {
        SCOPED_TRACE(query.toStdString());
        const std::vector<ObjectSearchHit> hits = search.search(query, ObjectSearchScope::All);
        const QStringList terms = query.toLower().split(u' ', Qt::SkipEmptyParts);
        std::vector<ObjectSearchHit> expected;
        for (const auto &entry : search.index()) {
            int score = 0;
            bool all = true;
            for (const QString &term : terms) {
                // The name is tried first and the text just when the name fails, so a term that is
                // in both scores 10 and not 11.
                if (entry.name.contains(term, Qt::CaseInsensitive))
                    score += 10;
                else if (entry.text.contains(term, Qt::CaseInsensitive))
                    score += 1;
                else
                    all = false;
            }
            if (!all)
                continue;
            // Tests the whole query, spaces included: for "ash g" the name "ash grove x" gets 10 +
            // 10 + 25 = 45.
            if (entry.name.startsWith(query.toLower(), Qt::CaseInsensitive))
                score += 25;
            // Gives -1 when the first term is in the name alone, and the snippet then starts at 0,
            // as it does for positions up to 20.
            const qsizetype at = entry.text.indexOf(terms.front(), 0, Qt::CaseInsensitive);
            expected.push_back({ entry.id, entry.name, entry.text.mid(at > 20 ? at - 20 : 0, 80).simplified(), score });
        }
        // Has to be stable: with five objects to a name, many entries tie on score and on name,
        // and those must stay in index order for the ids below to agree.
        std::stable_sort(expected.begin(), expected.end(), [](const ObjectSearchHit &a, const ObjectSearchHit &b) {
            return a.score != b.score ? a.score > b.score : a.name < b.name;
        });
        ASSERT_EQ(hits.size(), expected.size());
        for (std::size_t i = 0; i < hits.size(); ++i) {
            EXPECT_EQ(hits[i].id, expected[i].id) << i;
            EXPECT_EQ(hits[i].score, expected[i].score) << i;
            EXPECT_EQ(hits[i].snippet, expected[i].snippet) << i;
        }
    }
}

// A query that only adds to the last one is looked for among the last hits
// alone; any other query looks through everything again. Whatever was typed
// before, each query must find what a new search of it finds, in the same
// order with the same scores and snippets, whether its hits are made all at
// once or one at a time from the ranking.
TEST(ObjectSearch, EachQueryOfASequenceFindsWhatAFreshSearchFinds)
{
    Project project;
    searchAddMixedObjects(project);
    struct Step
    {
        QString query;
        // The default lets a step be written as a query alone, for the rows where the scope plays
        // no part.
        int scope = 0;
    };
    struct SequenceCase
    {
        const char *name;
        std::vector<Step> steps;
    };
    const QString tree = u"\U0001F332"_qs;
    // The sequences mix queries that extend the last one with others that look as if they did.
    // After "qz" has found nothing, going back to "q" must bring its hits back. "ash g" under
    // scope 1 and then 2 has the same text, but the documents found first hold none of the
    // entities wanted next. "ashgrove" is a new term and not a longer "ash grove". The tree row
    // cuts a two-unit character in half, so one step ends with its first unit alone.
    const SequenceCase cases[] = {
        { "typing two words",
            { { u"a"_qs }, { u"as"_qs }, { u"ash"_qs }, { u"ash "_qs }, { u"ash g"_qs }, { u"ash gro"_qs } } },
        { "deleting characters and a word",
            { { u"ash gro"_qs }, { u"ash g"_qs }, { u"ash "_qs }, { u"ash"_qs }, { u"as"_qs }, { u"a"_qs } } },
        { "a term found nowhere, then shortened",
            { { u"q"_qs }, { u"qz"_qs }, { u"qzz"_qs }, { u"qz"_qs }, { u"q"_qs }, { u"qu"_qs } } },
        { "letter case and accents",
            { { u"Æ"_qs }, { u"ÆR"_qs }, { u"ærin"_qs }, { u"ÆRINS"_qs }, { u"ærin"_qs }, { u"STR"_qs },
                { u"Straß"_qs }, { u"straße"_qs }, { u"strasse"_qs }, { u"STRA"_qs } } },
        { "terms swapped and merged",
            { { u"grove"_qs }, { u"grove ash"_qs }, { u"ash grove"_qs }, { u"ashgrove"_qs }, { u"grove"_qs } } },
        { "the scope changes between keys",
            { { u"ash"_qs, 1 }, { u"ash g"_qs, 1 }, { u"ash g"_qs, 2 }, { u"ash gr"_qs, 0 }, { u"ash gr"_qs, 7 },
                { u"ash gro"_qs, 1 } } },
        { "an empty field between", { { u"ash"_qs }, { QString() }, { u"x"_qs }, { u"   "_qs }, { u"grove"_qs } } },
        { "half a character outside the basic plane",
            { { tree.left(1) }, { tree }, { tree + u" t"_qs }, { tree.left(1) + u"x"_qs }, { tree.left(1) } } },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Kept for the whole row, as what it remembers of the last query is the thing under test.
        // A new one for each row lets a sequence start without a past.
        ObjectSearch typed(&project, nullptr);
        for (std::size_t s = 0; s < row.steps.size(); ++s) {
            const Step &step = row.steps[s];
            SCOPED_TRACE(step.query.toStdString());
            const auto scope = static_cast<ObjectSearchScope>(step.scope);
            std::vector<ObjectSearchHit> hits;
            // Even steps make their hits at once and odd steps go through the ranking, so the two
            // ways take turns on the same object and each has to leave it fit for the other.
            if (s % 2 == 0) {
                hits = typed.search(step.query, scope);
            } else {
                // Returns the number of hits without handing them over. The hits are then fetched
                // by position from 0 to count - 1, and belong to this query until the next one is
                // ranked.
                const std::size_t count = typed.rank(step.query, scope);
                ASSERT_EQ(typed.rankedCount(), count);
                for (std::size_t k = 0; k < count; ++k) {
                    hits.push_back(typed.rankedHit(k));
                    ASSERT_EQ(typed.rankedId(k), hits.back().id);
                }
            }
            // Has seen no earlier query, so it cannot be narrowing anything and serves as the
            // reference.
            ObjectSearch fresh(&project, nullptr);
            const std::vector<ObjectSearchHit> expected = fresh.search(step.query, scope);
            // Fatal, because equal rankings also mean equal lengths, which the indexing below
            // relies on.
            ASSERT_EQ(searchRanking(hits), searchRanking(expected));
            for (std::size_t k = 0; k < hits.size(); ++k) {
                EXPECT_EQ(hits[k].id, expected[k].id) << k;
                EXPECT_EQ(hits[k].snippet, expected[k].snippet) << k;
            }
        }
    }
}

// The names and texts a search compares are taken when its index is built:
// a search made after a rename, an addition or a removal ranks by the new
// state (including the order of equal scores, which goes by name), while one
// made before keeps its snapshot.
TEST(ObjectSearch, ANewSearchSeesRenamedAddedAndRemovedObjects)
{
    Project project;
    // The pointers are kept so that the objects can be renamed in place later, while the project
    // still owns them.
    Entity *fox = searchAddEntity(project, u"Red Fox"_qs);
    Entity *first = searchAddEntity(project, u"Otter A"_qs);
    searchAddEntity(project, u"Otter B"_qs);
    const Document *den = searchAddDocument(project, u"Den"_qs, u"A fox sleeps."_qs);
    ObjectSearch before(&project, nullptr);
    // Does more than check the order: this first query is what takes the snapshot, so it has to
    // come before the changes below.
    EXPECT_EQ(searchRanking(before.search(u"otter"_qs, ObjectSearchScope::All)),
        (QStringList { u"Otter A:35"_qs, u"Otter B:35"_qs }));

    fox->setName(u"Vixen"_qs);
    first->setName(u"Otter C"_qs);
    searchAddEntity(project, u"Fox Hollow"_qs);
    // Takes the document out of the project, and den is not used after this.
    project.takeObject(den->id());

    struct ChangeCase
    {
        const char *name;
        QString query;
        QStringList expected;
    };
    // "Otter A" became "Otter C", so the two otters change places although their scores stay equal
    // at 35. The last row follows "otter" on the same search and is an extension of it: 10 for
    // each term and 25 for the prefix make 45.
    const ChangeCase cases[] = {
        { "the old name is gone, the removed text too, the added name found", u"fox"_qs, { u"Fox Hollow:35"_qs } },
        { "found by the new name", u"VIX"_qs, { u"Vixen:35"_qs } },
        { "equal scores in the order of the new names", u"otter"_qs, { u"Otter B:35"_qs, u"Otter C:35"_qs } },
        { "narrowed after the change", u"otter c"_qs, { u"Otter C:45"_qs } },
    };
    ObjectSearch after(&project, nullptr);
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(searchRanking(after.search(row.query, ObjectSearchScope::All)), row.expected);
    }
    // The earlier search still answers from what it indexed.
    EXPECT_EQ(searchRanking(before.search(u"fox"_qs, ObjectSearchScope::All)),
        (QStringList { u"Red Fox:10"_qs, u"Den:1"_qs }));
}

// A search built from gathered sources (the index made on another thread, so
// the project is never read there) ranks exactly as one that reads the
// project at its first search: the same hits, scores, order and snippets,
// legacy HTML bodies made plain and library objects included; and the
// project may change after the gathering without reaching it.
TEST(ObjectSearch, ASearchBuiltOnAWorkerFromGatheredSourcesRanksAsBefore)
{
    Project project;
    searchAddMixedObjects(project);
    searchAddDocument(project, u"Ledger"_qs, u"<p>The <b>ash grove</b> ledger &amp; quiet</p>"_qs, BodyFormat::html);
    MountedLibraries libraries;
    MountedLibrary library;
    library.project = std::make_unique<Project>();
    searchAddEntity(*library.project, u"Ash of the library"_qs, { u"Quiet one"_qs });
    libraries.libraries().push_back(std::move(library));

    // Gathered here, on the thread that owns the project. The worker is given the sources alone
    // and has no access to the project or the libraries.
    std::vector<ObjectSearch::Source> sources = ObjectSearch::gather(&project, &libraries);
    std::unique_ptr<ObjectSearch> built;
    std::thread worker([&built, &sources] { built = std::make_unique<ObjectSearch>(std::move(sources)); });
    // Both locals are captured by reference, so the worker has to end before either is used again;
    // the join also makes the finished search visible to this thread.
    worker.join();
    ObjectSearch reading(&project, &libraries);
    // Its index is taken now, at its first search.
    EXPECT_TRUE(reading.search(u"zzz"_qs, ObjectSearchScope::All).empty());
    // Made after both were taken: neither sees it.
    searchAddEntity(project, u"Ashen latecomer"_qs);

    // "ashen" matches just the entity added last, so it must find nothing in either search.
    // "ledger" and "quiet" reach the HTML document by its name and its text.
    const QStringList queries { u"a"_qs, u"ash"_qs, u"ash gr"_qs, u"quiet"_qs, u"ledger"_qs, u"æ"_qs, u"\U0001F332"_qs,
        u"zzz"_qs, u"ashen"_qs };
    for (const QString &query : queries) {
        SCOPED_TRACE(query.toStdString());
        // The same query is repeated under another scope on the same two searches, so hits kept
        // from the previous scope must not limit the next.
        for (const int scope : { 0, 1, 2 }) {
            SCOPED_TRACE(scope);
            const std::vector<ObjectSearchHit> hits = built->search(query, static_cast<ObjectSearchScope>(scope));
            const std::vector<ObjectSearchHit> expected = reading.search(query, static_cast<ObjectSearchScope>(scope));
            ASSERT_EQ(searchRanking(hits), searchRanking(expected));
            for (std::size_t k = 0; k < hits.size(); ++k) {
                EXPECT_EQ(hits[k].id, expected[k].id) << k;
                EXPECT_EQ(hits[k].snippet, expected[k].snippet) << k;
            }
        }
    }
    EXPECT_TRUE(built->search(u"ashen"_qs, ObjectSearchScope::All).empty());
    // The HTML body is searched as the text it shows, not its tags.
    EXPECT_EQ(built->search(u"grove ledger"_qs, ObjectSearchScope::Documents).size(), 1u);
    // Would match the Ledger document if its body had been gathered with the tags still in it.
    EXPECT_TRUE(built->search(u"<b>"_qs, ObjectSearchScope::Documents).empty());
}
