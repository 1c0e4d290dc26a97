// The reading world tools on small codexes built in code: the overview, the
// search, the entity readout and the relationship listing.

#include "app/mcp/world/worldhandlers.h"

#include "app/persistence/projectfolder.h"
#include "app/workspace/workspace.h"
#include "core/calendar/calendar.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/map/map.h"
#include "core/plot/plotthread.h"
#include "core/research/comment.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/timeline/timelinerecords.h"

#include "support/mcpdocuments.h"
#include "support/mcpworld.h"
#include "support/orderedid.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <functional>

using iw::app::mcp::McpToolResult;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::taxonomy::Field;
using iw::core::taxonomy::FieldType;
using iw::test::addCategory;
using iw::test::addDocument;
using iw::test::addEntity;
using iw::test::orderedCategoryId;
using iw::test::orderedId;

namespace {

// The date is fixed so that a comment does not depend on the day the tests run. The project owns
// the comment; the returned pointer lets a caller adjust it afterwards, for example to hide it
// from AI. The cast holds because the object just added is a Comment.
iw::core::research::Comment *addReadingComment(
    iw::core::project::Project &project, ContentId id, ContentId target, const QString &body, bool resolved = false)
{
    auto comment = std::make_unique<iw::core::research::Comment>(
        id, target, u"Ann"_qs, body, QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    comment->setResolved(resolved);
    return static_cast<iw::core::research::Comment *>(project.addObject(std::move(comment)));
}

QString okText(const McpToolResult &result)
{
    // An ASSERT macro cannot be used in a function that returns a value. The expectation therefore
    // records the failure together with the tool's own message, and the text goes back to the
    // caller either way.
    EXPECT_TRUE(result.ok) << result.text.toStdString();
    return result.text;
}

// Month and day counts are read from the default calendar, so only the era 'CE' is tied to its
// present value. The section on threads and the line on audiences are missing from an empty
// project, while contents, categories and libraries each say that there is nothing.
TEST(WorldOverview, AnEmptyProject)
{
    iw::app::workspace::Workspace workspace;
    const auto &calendar = workspace.project().calendar();
    const QString expected = u"## Contents\nThe project is empty so far.\n## Categories\nNo categories yet.\n"
                             "## Calendar\n%1 months, %2 days per year, era 'CE'.\n"
                             "## Mounted libraries\nNo mounted libraries."_qs.arg(
                                 QString::number(calendar.months().size()), QString::number(calendar.daysPerYear()));
    EXPECT_EQ(okText(iw::app::mcp::getProjectOverview(workspace)), expected);
}

TEST(WorldOverview, CountsWhatIsVisibleAndDrawsTheTree)
{
    iw::app::workspace::Workspace workspace;
    auto &project = workspace.project();
    // The ids are numbered instead of freshly created, which keeps an order that depends on ids
    // from varying between runs.
    const CategoryId realm = addCategory(project, u"Realm"_qs, {}, orderedCategoryId(1));
    const CategoryId people = addCategory(project, u"People"_qs, realm, orderedCategoryId(2));
    const CategoryId sailors = addCategory(project, u"Sailors"_qs, people, orderedCategoryId(3));
    addCategory(project, u"Deep"_qs, sailors, orderedCategoryId(4));
    addCategory(project, u"Places"_qs, {}, orderedCategoryId(5));
    Entity *ash = addEntity(project, people, u"Ash"_qs);
    // Bo is left out both of the entity total and of the number behind People, which is therefore
    // 1, for Ash alone.
    addEntity(project, people, u"Bo"_qs)->setAiExcluded(true);
    addEntity(project, sailors, u"Cara"_qs);
    // Drifter's category id is not in the taxonomy. The entity still counts in the total of 3,
    // with Ash and Cara, but appears behind no category.
    addEntity(project, CategoryId::create(), u"Drifter"_qs);
    // Hung under an entity: neither it nor its child is in the tree.
    const CategoryId hung = addCategory(project, u"Ash's Houses"_qs, {}, orderedCategoryId(6));
    project.taxonomy().category(hung)->setParentEntityId(ash->id());
    // Inner has an ordinary category as its parent, so it shows that the whole branch below Ash's
    // Houses is left out and not just its root.
    addCategory(project, u"Inner"_qs, hung, orderedCategoryId(7));

    auto *chapter = addDocument(project, { u"Chapter"_qs });
    // Both footnotes count, whatever their last flag says. The one on the hidden document below
    // does not, so the total is 2.
    chapter->setFootnotes({ { u"fn1"_qs, u"a"_qs, false }, { u"fn2"_qs, u"b"_qs, true } });
    auto *secret = addDocument(project, { u"Secret"_qs });
    secret->setFootnotes({ { u"fn1"_qs, u"c"_qs, false } });
    secret->setAiExcluded(true);
    for (int i = 0; i < 3; ++i)
        addReadingComment(project, ContentId::create(), chapter->id(), u"note"_qs, true);
    // This comment is both hidden and unresolved. If it were counted, the overview would say 1
    // open and 4 in total instead of 0 and 3.
    addReadingComment(project, ContentId::create(), chapter->id(), u"hidden"_qs)->setAiExcluded(true);
    project.setPlotThreads({ { u"t1"_qs, u"Voyage"_qs, {}, {}, {} } });
    project.setAudiences({ u"Beta"_qs, u"Alpha"_qs });
    iw::core::calendar::Calendar calendar;
    // One month of 30 days makes a year of 30 days. With the empty era name it produces the
    // wording 'no era label' in place of a quoted name.
    calendar.setMonths({ { u"Only"_qs, 30 } });
    calendar.setEraName(QString());
    project.setCalendar(calendar);
    // Only the mount records are set and no library is loaded, so the overview must draw this
    // section from the records: name, access and the path as it was stored.
    project.setLibraryMounts({ { u"../lore"_qs, u"Lore"_qs, true }, { u"/abs/atlas"_qs, u"Atlas"_qs, false } });

    // The number behind a category covers only the entities directly in it: Realm shows 0 although
    // People below it holds Ash. Audiences keep the order they were set in and are not sorted.
    EXPECT_EQ(okText(iw::app::mcp::getProjectOverview(workspace)),
        u"## Contents\n- comment: 3\n- document: 1\n- entity: 3\n"
        "## Threads, rules & annotations\n- Plot threads: 1\n- Footnotes: 2\n- Comments: 0 open / 3 total\n"
        "## Categories\n- Realm (0)\n  - People (1)\n    - Sailors (1)\n      - Deep (0)\n- Places (0)\n"
        "## Calendar\n1 months, 30 days per year, no era label.\nAudiences: Beta, Alpha.\n"
        "## Mounted libraries\n- Lore -- read/write (../lore)\n- Atlas -- read-only (/abs/atlas)"_qs);
}

TEST(WorldOverview, StopsBelowThirtyTwoLevels)
{
    iw::app::workspace::Workspace workspace;
    CategoryId parent;
    // The parent starts as a null id, so Level 0 is at the top and each later level hangs from the
    // one before, 35 categories in a single chain.
    for (int depth = 0; depth <= 34; ++depth)
        parent = addCategory(workspace.project(), u"Level %1"_qs.arg(depth), parent);
    const QString text = okText(iw::app::mcp::getProjectOverview(workspace));
    // Each level is indented by two spaces, so 64 spaces belong to level 32. Counting from 0 that
    // makes 33 levels drawn, and level 33 is the first one cut.
    EXPECT_TRUE(text.contains(QString(64, u' ') + u"- Level 32 (0)"_qs));
    EXPECT_FALSE(text.contains(u"Level 33"_qs));
}

// A codex where "harbour" turns up in every searched place.
struct SearchFixture
{
    iw::app::workspace::Workspace workspace;

    SearchFixture()
    {
        auto &project = workspace.project();
        const CategoryId places = addCategory(project, u"Places"_qs);
        auto *category = project.taxonomy().category(places);
        category->setField(Field(u"summary"_qs, u"Summary"_qs, FieldType::text));
        category->setField(Field(u"faith"_qs, u"Faith And Devotion"_qs, FieldType::text));
        // Numbered ids keep Harbour Master (1), Arrival (2) and the comment (3) in the order in
        // which the expected list has them.
        Entity *master = addEntity(project, places, u"Harbour Master"_qs, orderedId(1));
        // Both aliases contain the search word, but the result carries a single alias line for the
        // entity, with 'Harbourmaster'.
        master->setAliases({ u"Old Harbour"_qs, u"Harbourmaster"_qs });
        master->setValue(u"summary"_qs, u"Keeps the harbour"_qs);
        master->setValue(u"faith"_qs, u"devoted to the harbour gods"_qs);
        // No field is declared for this key, so the search has to label the value with the bare
        // key instead of a field label.
        master->setValue(u"oldkey"_qs, u"harbour relic"_qs);
        master->setTimedValues({ { u"faith"_qs, 10, u"lost at the Harbour"_qs } });

        auto arrival = std::make_unique<iw::core::document::Document>(
            orderedId(2), iw::core::document::DocumentKind::prose, u"Arrival"_qs);
        // The body is long on both sides of the word, so the snippet must be cut at both ends.
        // What remains is 40 characters each way: 39 letters and the space.
        arrival->setBody(QString(50, u'a') + u" harbour "_qs + QString(50, u'b'));
        arrival->setSynopsis(u"At the harbour"_qs);
        project.addObject(std::move(arrival));
        addReadingComment(project, orderedId(3), orderedId(2), u"Check the harbour scene"_qs);
        auto secret = std::make_unique<iw::core::document::Document>(
            orderedId(4), iw::core::document::DocumentKind::prose, u"Harbour secrets"_qs);
        // The title contains the search word, so this document would turn up among the name
        // matches if exclusion were ignored.
        secret->setAiExcluded(true);
        project.addObject(std::move(secret));
        // A comment on a hidden document is as hidden as the document.
        addReadingComment(project, orderedId(6), orderedId(4), u"harbour secret note"_qs);

        // The first thread matches by its name. The second matches only in its description, and
        // the result has to say so.
        project.setPlotThreads({ { u"t1"_qs, u"Harbour war"_qs, {}, {}, {} },
            { u"t2"_qs, u"Quiet"_qs, {}, u"Peace at the harbour"_qs, {} } });
        iw::core::timeline::ContinuityRule rule;
        rule.name = u"Harbour rule"_qs;
        project.setContinuityRules({ rule });

        auto lore = std::make_unique<iw::core::project::Project>();
        // The map's own name does not match, so the hit comes from the pin. It also has to name
        // the library, because the map lies in a mounted project.
        auto coast = std::make_unique<iw::core::map::Map>(orderedId(5), u"Coast"_qs);
        iw::core::map::MapPin pin;
        pin.label = u"Harbour Light"_qs;
        coast->setPins({ pin });
        lore->addObject(std::move(coast));
        iw::test::mountLibrary(workspace, std::move(lore), u"Lore"_qs);
    }
};

// Names, aliases, pins, threads and rules are listed first, then field values, document texts and
// comments. A thread's description stays with the threads instead of moving to the texts. Field
// hits come in the order of their keys, faith, oldkey, summary, although Summary was declared
// first. An entity can appear several times, once for each place that matches. The comment has no
// name of its own, which leaves two spaces before its kind.
TEST(WorldSearch, NamesComeBeforeTextsAndSayWhere)
{
    SearchFixture f;
    const QString snippet = u"..."_qs + QString(39, u'a') + u" harbour "_qs + QString(39, u'b') + u"..."_qs;
    const QStringList expected {
        u"- Harbour Master (entity in Places) -- Keeps the harbour"_qs,
        u"- Harbour Master (entity in Places) -- alias 'Harbourmaster'"_qs,
        u"- Harbour Light (pin in map 'Coast', library 'Lore')"_qs,
        u"- Harbour war (plot thread)"_qs,
        u"- Quiet (plot thread) > description -- Peace at the harbour"_qs,
        u"- Harbour rule (continuity rule)"_qs,
        u"- Harbour Master (entity in Places) > field \"Faith And Devotion\" -- devoted to the harbour gods"_qs,
        u"- Harbour Master (entity in Places) > field \"oldkey\" -- harbour relic"_qs,
        u"- Harbour Master (entity in Places) > field \"Summary\" -- Keeps the harbour"_qs,
        u"- Harbour Master (entity in Places) > field \"Faith And Devotion\" (over time) -- lost at the Harbour"_qs,
        u"- Arrival (document) > body -- "_qs + snippet,
        u"- Arrival (document) > synopsis -- At the harbour"_qs,
        u"-  (comment) > comment -- Check the harbour scene"_qs,
    };
    // Blanks around the query are dropped and case is ignored, so this finds the lower-case texts
    // as well as the capitalised names.
    EXPECT_EQ(
        okText(iw::app::mcp::searchTool(f.workspace, { { u"query"_qs, u"  HARBOUR "_qs } })), expected.join(u'\n'));
}

TEST(WorldSearch, RefusalsAndTheCap)
{
    SearchFixture f;
    // A missing query and one of blanks only are refused alike, since trimming leaves nothing to
    // search for in either case.
    for (const QJsonObject &arguments : { QJsonObject(), QJsonObject { { u"query"_qs, u"  "_qs } } }) {
        const McpToolResult result = iw::app::mcp::searchTool(f.workspace, arguments);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.text, u"search needs a non-empty \"query\"."_qs);
    }
    // The word occurs in the hidden document's title and in the comment on it. The answer is the
    // same as for a word that occurs nowhere, so it does not give away that something was held
    // back.
    EXPECT_EQ(okText(iw::app::mcp::searchTool(f.workspace, { { u"query"_qs, u"secret"_qs } })),
        u"No matches for 'secret'."_qs);

    for (const int gulls : { 50, 51 }) {
        SCOPED_TRACE(gulls);
        iw::app::workspace::Workspace workspace;
        for (int i = 0; i < gulls; ++i)
            addEntity(workspace.project(), {}, u"Gull %1"_qs.arg(i));
        const QStringList lines
            = okText(iw::app::mcp::searchTool(workspace, { { u"query"_qs, u"gull"_qs } })).split(u'\n');
        ASSERT_EQ(lines.size(), gulls == 50 ? 50 : 51);
        if (gulls == 51) {
            EXPECT_EQ(lines.last(), u"Showing 50 of 51 matches; refine the query to see the rest."_qs);
        }
    }
}

// Ash, with something of every block the readout has.
struct EntityFixture
{
    iw::app::workspace::Workspace workspace;
    Entity *ash = nullptr;
    ContentId ashId;

    // The argument sets how many visible documents mention Ash, so that tests can stand at the
    // limit of the mention list or just beyond it.
    explicit EntityFixture(int scenes)
    {
        auto &project = workspace.project();
        const CategoryId people = addCategory(project, u"People"_qs);
        auto *category = project.taxonomy().category(people);
        // Ash gets no value for this field, so the readout has no Summary line at all.
        category->setField(Field(u"summary"_qs, u"Summary"_qs, FieldType::text));
        category->setField(Field(u"rank"_qs, u"Rank"_qs, FieldType::text));
        category->setField(Field(u"father"_qs, u"Father"_qs, FieldType::reference));
        category->setField(Field(u"mother"_qs, u"Mother"_qs, FieldType::reference));
        Field realm(u"realm"_qs, u"Realm"_qs, FieldType::text);
        // A fixed field takes its value from the category. Ash is given 'Elsewhere' below, and the
        // readout must still say 'Vaertis'.
        realm.setFixed(true);
        realm.setFixedValue(u"Vaertis"_qs);
        category->setField(realm);
        Entity *ghost = addEntity(project, people, u"Ghost"_qs);
        // Ash names Ghost as father, so the readout has to admit that there is a value without
        // giving the hidden entity's name.
        ghost->setAiExcluded(true);

        ash = addEntity(project, people, u"Ash"_qs);
        ashId = ash->id();
        ash->setAliases({ u"The Grey"_qs, u"Ashen"_qs });
        ash->setTags({ u"hero"_qs });
        // Only the death is set, which makes the lifespan start with 'unknown'.
        ash->setDeathInstant(5000000);
        ash->setGallery({ ContentId::create(), ContentId::create() });
        // One character more than the 300 a shortened value keeps, so it is the shortest value
        // that gets cut.
        ash->setValue(u"rank"_qs, QString(301, u'r'));
        ash->setValue(u"father"_qs, ghost->id().toString());
        // A reference field may hold plain text instead of an id, and is then shown as written.
        ash->setValue(u"mother"_qs, u"Queen Ila"_qs);
        ash->setValue(u"realm"_qs, u"Elsewhere"_qs);
        // The category has no field for this key. The value is still listed, last, under the key
        // itself and without a note on where it comes from.
        ash->setValue(u"old"_qs, u"kept"_qs);
        ash->setOwnFields({ Field(u"scar"_qs, u"Scar"_qs, FieldType::text) });
        ash->setValue(u"scar"_qs, u"left cheek"_qs);
        // The later state is entered first, to show that the readout orders states by their
        // instant: Mate at 1000, then Captain at 2000.
        ash->setTimedValues({ { u"rank"_qs, 2000, u"Captain"_qs }, { u"rank"_qs, 1000, u"Mate"_qs } });
        // Numbers are padded to two digits, so the text 'Scene 1' cannot match inside 'Scene 12'.
        // Each body mentions Ash twice, yet a scene must be listed only once.
        for (int i = 1; i <= scenes; ++i) {
            auto scene = std::make_unique<iw::core::document::Document>(
                orderedId(100 + i), iw::core::document::DocumentKind::prose, u"Scene %1"_qs.arg(i, 2, 10, QChar(u'0')));
            scene->setBody(u"Ash arrives. Ash leaves."_qs);
            project.addObject(std::move(scene));
        }
        auto hidden = std::make_unique<iw::core::document::Document>(
            orderedId(99), iw::core::document::DocumentKind::prose, u"Hidden scene"_qs);
        hidden->setBody(u"Ash hides."_qs);
        hidden->setAiExcluded(true);
        project.addObject(std::move(hidden));
    }

    // Expected dates go through the project's own calendar, so the tests do not depend on how an
    // instant is written.
    QString when(qint64 instant) const { return workspace.project().calendar().formatInstant(instant); }
};

TEST(WorldEntity, ReadsEveryBlockAndShortensWhatIsLong)
{
    // With 13 scenes, 12 are listed by name and the last becomes '+1 more'.
    EntityFixture f(13);
    QStringList scenes;
    for (int i = 1; i <= 12; ++i)
        scenes << u"Scene %1"_qs.arg(i, 2, 10, QChar(u'0'));
    const QStringList expected {
        u"# Ash (People)"_qs,
        u"Aliases: Ashen, The Grey"_qs,
        u"Tags: hero"_qs,
        u"Lifespan: unknown -- "_qs + f.when(5000000),
        u"Gallery: 2 image(s)"_qs,
        u"Fields:"_qs,
        u"- Rank: "_qs + QString(300, u'r') + u"... [from People]"_qs,
        u"- Father: (excluded from AI) [from People]"_qs,
        u"- Mother: Queen Ila [from People]"_qs,
        u"- Realm: Vaertis [from People, fixed]"_qs,
        u"- Scar: left cheek [its own]"_qs,
        u"- old: kept"_qs,
        u"State over time:"_qs,
        u"- Rank: \"Mate\" from "_qs + f.when(1000),
        u"- Rank: \"Captain\" from "_qs + f.when(2000),
        u"Mentioned in: "_qs + scenes.join(u", "_qs) + u", +1 more (full: true lists them)."_qs,
        u"NOTE: one or more field values above were shortened for brevity. Call get_entity again with \"full\": "
        "true before editing any of them, or the unseen tail will be lost when you write the field back."_qs,
    };
    // The entity is found through an alias in lower case. The note at the end appears because Rank
    // was cut; it warns against writing a shortened value back and losing the rest.
    EXPECT_EQ(okText(iw::app::mcp::getEntity(f.workspace, { { u"name"_qs, u"the grey"_qs } })), expected.join(u'\n'));

    // In full, nothing is cut and there is no note.
    const QString full
        = okText(iw::app::mcp::getEntity(f.workspace, { { u"id"_qs, f.ashId.toString() }, { u"full"_qs, true } }));
    EXPECT_TRUE(full.contains(u"- Rank: "_qs + QString(301, u'r') + u" [from People]"_qs));
    // The full stop matters: it shows that Scene 13 ends the list, with no remainder after it.
    EXPECT_TRUE(full.contains(u"Scene 13."_qs));
    EXPECT_FALSE(full.contains(u"NOTE:"_qs));
    EXPECT_FALSE(full.contains(u"Hidden scene"_qs));
}

TEST(WorldEntity, TwelveMentionsNeedNoExtraItem)
{
    // Exactly at the limit all 12 names fit, so a remainder of zero must not be announced.
    EntityFixture f(12);
    const QString text = okText(iw::app::mcp::getEntity(f.workspace, { { u"name"_qs, u"Ash"_qs } }));
    EXPECT_TRUE(text.contains(u"Scene 12."_qs)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"more (full"_qs));
}

TEST(WorldEntity, BareEntitiesLibrariesAndRefusals)
{
    iw::app::workspace::Workspace workspace;
    // The category id is not in the taxonomy, so the entity counts as uncategorized. With nothing
    // else set, the readout is the heading alone, without empty blocks.
    addEntity(workspace.project(), CategoryId::create(), u"Nobody"_qs);
    addEntity(workspace.project(), {}, u"Veiled"_qs)->setAiExcluded(true);
    auto lore = std::make_unique<iw::core::project::Project>();
    const CategoryId beasts = addCategory(*lore, u"Beasts"_qs);
    lore->taxonomy().category(beasts)->setField(Field(u"lair"_qs, u"Lair"_qs, FieldType::text));
    addEntity(*lore, beasts, u"Wyrm"_qs)->setValue(u"lair"_qs, u"Cave"_qs);
    iw::test::mountLibrary(workspace, std::move(lore), u"Lore"_qs);

    EXPECT_EQ(
        okText(iw::app::mcp::getEntity(workspace, { { u"name"_qs, u"nobody"_qs } })), u"# Nobody (uncategorized)"_qs);
    // An entity in a library is found by name without naming the library; the second line of the
    // readout says where it came from.
    EXPECT_EQ(okText(iw::app::mcp::getEntity(workspace, { { u"name"_qs, u"Wyrm"_qs } })),
        u"# Wyrm (Beasts)\nFrom the mounted library 'Lore'.\nFields:\n- Lair: Cave [from Beasts]"_qs);

    // A hidden entity and one that does not exist get different answers: the first is said to be
    // excluded, the second to be unknown.
    const std::pair<QJsonObject, QString> refusals[] = {
        { {}, u"get_entity needs \"name\" (or \"id\")."_qs },
        { { { u"name"_qs, u"Veiled"_qs } }, u"'Veiled' is excluded from AI."_qs },
        { { { u"name"_qs, u"Nemo"_qs } }, u"No entity named 'Nemo' exists."_qs },
    };
    for (const auto &[arguments, text] : refusals) {
        const McpToolResult result = iw::app::mcp::getEntity(workspace, arguments);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.text, text);
    }
}

// A -Ally-> B -Ally-> C -(unlabelled)-> D, F alone, and the hidden E linked
// both ways with A.
struct GraphFixture
{
    iw::app::workspace::Workspace workspace;

    GraphFixture()
    {
        auto &project = workspace.project();
        const CategoryId people = addCategory(project, u"People"_qs);
        auto *category = project.taxonomy().category(people);
        category->setField(Field(u"ally"_qs, u"Ally"_qs, FieldType::reference));
        // The field has no label, so its links must be shown with the word 'linked' instead of an
        // empty pair of brackets.
        category->setField(Field(u"mentor"_qs, QString(), FieldType::reference));
        category->setField(Field(u"rival"_qs, u"Rival"_qs, FieldType::reference));
        std::map<QString, Entity *> e;
        int n = 1;
        for (const QString &name : { u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs, u"E"_qs, u"F"_qs })
            e[name] = addEntity(project, people, name, orderedId(n++));
        e[u"A"_qs]->setValue(u"ally"_qs, e[u"B"_qs]->id().toString());
        e[u"B"_qs]->setValue(u"ally"_qs, e[u"C"_qs]->id().toString());
        e[u"C"_qs]->setValue(u"mentor"_qs, e[u"D"_qs]->id().toString());
        // E is linked in both directions because a link has to disappear whether the hidden entity
        // is its source or its target.
        e[u"A"_qs]->setValue(u"rival"_qs, e[u"E"_qs]->id().toString());
        e[u"E"_qs]->setValue(u"ally"_qs, e[u"A"_qs]->id().toString());
        e[u"E"_qs]->setAiExcluded(true);
    }
};

TEST(WorldRelationships, WholeGraphLeavesHiddenEntitiesOut)
{
    GraphFixture f;
    // Five entities are A, B, C, D and F: F counts although nothing links to it, while E and its
    // two links are left out.
    EXPECT_EQ(okText(iw::app::mcp::getRelationships(f.workspace, {})),
        u"Relationships (5 entities, 3 links):\n- A --[Ally]--> B\n- B --[Ally]--> C\n- C --[linked]--> D"_qs);
    // A project with entities but no links gets a sentence of advice, not a heading with an empty
    // list.
    iw::app::workspace::Workspace empty;
    addEntity(empty.project(), {}, u"Lonely"_qs);
    EXPECT_EQ(okText(iw::app::mcp::getRelationships(empty, {})),
        u"No relationships yet. Link entities with Reference fields."_qs);
}

TEST(WorldRelationships, Neighbourhoods)
{
    struct Row
    {
        const char *name;
        QJsonObject arguments;
        QString expected;
        // Success is the default, so only the row with the hidden focus has to state otherwise.
        bool ok = true;
    };
    // From A, B is one hop away, C two and D three. A negative depth lifts the limit and reaches
    // all four. A depth that is not a whole number, be it the text "3" or 2.5, falls back to 2,
    // which stops at C. Direction is trimmed and compared without case, and an unknown one such as
    // 'up' counts as both. An entity without links is a successful answer with its own sentence; a
    // hidden one is a refusal.
    const Row rows[] = {
        { "one hop both ways", { { u"entity"_qs, u"a"_qs }, { u"depth"_qs, 1 } },
            u"Relationships within 1 hop(s) of 'A' [both] (2 entities, 1 links):\n- A --[Ally]--> B"_qs },
        { "one hop outgoing", { { u"entity"_qs, u"C"_qs }, { u"depth"_qs, 1 }, { u"direction"_qs, u"Outgoing "_qs } },
            u"Relationships within 1 hop(s) of 'C' [outgoing] (2 entities, 1 links):\n- C --[linked]--> D"_qs },
        { "one hop incoming", { { u"entity"_qs, u"C"_qs }, { u"depth"_qs, 1 }, { u"direction"_qs, u"incoming"_qs } },
            u"Relationships within 1 hop(s) of 'C' [incoming] (2 entities, 1 links):\n- B --[Ally]--> C"_qs },
        { "no limit", { { u"entity"_qs, u"A"_qs }, { u"depth"_qs, -3 } },
            u"Relationships within all hop(s) of 'A' [both] (4 entities, 3 links):\n- A --[Ally]--> B\n"
            "- B --[Ally]--> C\n- C --[linked]--> D"_qs },
        { "a depth as text counts as two",
            { { u"entity"_qs, u"A"_qs }, { u"depth"_qs, u"3"_qs }, { u"direction"_qs, u"up"_qs } },
            u"Relationships within 2 hop(s) of 'A' [both] (3 entities, 2 links):\n- A --[Ally]--> B\n"
            "- B --[Ally]--> C"_qs },
        { "a fractional depth counts as two", { { u"entity"_qs, u"A"_qs }, { u"depth"_qs, 2.5 } },
            u"Relationships within 2 hop(s) of 'A' [both] (3 entities, 2 links):\n- A --[Ally]--> B\n"
            "- B --[Ally]--> C"_qs },
        { "an entity without links", { { u"entity"_qs, u"F"_qs } }, u"'F' has no relationships within reach."_qs },
        { "a hidden focus", { { u"entity"_qs, u"E"_qs } }, u"'E' is excluded from AI."_qs, false },
    };
    GraphFixture f;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const McpToolResult result = iw::app::mcp::getRelationships(f.workspace, row.arguments);
        EXPECT_EQ(result.ok, row.ok);
        EXPECT_EQ(result.text, row.expected);
    }
}

TEST(WorldRelationships, ALargeGraphIsCappedWithAWayToNarrowIt)
{
    iw::app::workspace::Workspace workspace;
    auto &project = workspace.project();
    const CategoryId people = addCategory(project, u"People"_qs);
    project.taxonomy().category(people)->setField(Field(u"ally"_qs, u"Ally"_qs, FieldType::reference));
    Entity *hub = addEntity(project, people, u"Hub"_qs);
    // Each of the 301 entities points at the hub, which gives 301 links among 302 entities, one
    // link more than is listed.
    for (int i = 0; i < 301; ++i)
        addEntity(project, people, u"S%1"_qs.arg(i))->setValue(u"ally"_qs, hub->id().toString());
    const QStringList lines = okText(iw::app::mcp::getRelationships(workspace, {})).split(u'\n');
    // The heading, 300 links and the closing notice make 302 lines; that this equals the number of
    // entities is a coincidence.
    ASSERT_EQ(lines.size(), 302);
    EXPECT_EQ(lines.first(), u"Relationships (302 entities, 301 links):"_qs);
    EXPECT_EQ(lines.last(),
        u"Showing 300 of 301 links; pass \"entity\" to list one entity's neighbourhood, with \"depth\" and "
        "\"direction\" to narrow it."_qs);
}

} // namespace

namespace {

// Reading tools look into a mounted library, editing tools refuse to touch it. The test reads
// first, then tries the edits and compares the library with its earlier state.
TEST(WorldLibraries, ReadableButNeverChangedEvenWhenWritable)
{
    iw::app::workspace::Workspace workspace;
    auto &project = workspace.project();
    Entity *cave = addEntity(project, addCategory(project, u"Places"_qs), u"Cave"_qs);
    auto lore = std::make_unique<iw::core::project::Project>();
    const CategoryId beasts = addCategory(*lore, u"Beasts"_qs);
    lore->taxonomy().category(beasts)->setField(Field(u"lair"_qs, u"Lair"_qs, FieldType::reference));
    Entity *wyrm = addEntity(*lore, beasts, u"Wyrm"_qs);
    // The reference leads out of the library: Wyrm lies in Lore and Cave in the open project, so
    // listing the link needs both projects.
    wyrm->setValue(u"lair"_qs, cave->id().toString());
    auto note = std::make_unique<iw::core::research::Comment>(
        ContentId::create(), wyrm->id(), u"Ann"_qs, u"Too big"_qs, QDateTime::currentDateTimeUtc());
    // The id has to be read before the next line, which moves the comment away and leaves the
    // pointer empty.
    const QString noteId = note->id().toString();
    lore->addObject(std::move(note));
    const auto &library = iw::test::mountLibrary(workspace, std::move(lore), u"Lore"_qs, true);
    // This is a copy, not a reference, so changes made to the library later would show up as a
    // difference from it.
    const auto libraryBefore = iw::app::persistence::projectFiles(library);

    // No depth is given, and the heading shows the default of 2 hops.
    EXPECT_EQ(okText(iw::app::mcp::getRelationships(workspace, { { u"entity"_qs, u"wyrm"_qs } })),
        u"Relationships within 2 hop(s) of 'Wyrm' [both] (2 entities, 1 links):\n- Wyrm --[Lair]--> Cave"_qs);
    EXPECT_EQ(okText(iw::app::mcp::checkName(workspace, { { u"name"_qs, u"Wyrms"_qs } })),
        u"Names close to 'Wyrms':\n- Wyrm (entity) -- 1 edit(s) away"_qs);
    EXPECT_EQ(okText(iw::app::mcp::listComments(workspace, {})),
        u"## Wyrm\n- [open] Ann ("_qs + QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate)
            + u"): Too big [id: "_qs + noteId + u"]"_qs);

    iw::app::mcp::McpChangeLog log;
    // The calls run while the array is being built, one after the other, and the loop below only
    // compares their results. The comment tools say that the comment is in a library, but renaming
    // answers as if the name did not occur, since it looks at the open project alone.
    const std::pair<McpToolResult, QString> refusals[] = {
        { iw::app::mcp::renameObject(workspace, log, { { u"name"_qs, u"Wyrm"_qs }, { u"new_name"_qs, u"Drake"_qs } }),
            u"'Wyrm' does not appear anywhere, so nothing was renamed."_qs },
        { iw::app::mcp::resolveComment(workspace, { { u"comment"_qs, noteId } }),
            u"Comment '%1' lives in a mounted library; this server edits only the open project."_qs.arg(noteId) },
        { iw::app::mcp::replyComment(workspace, { { u"comment"_qs, noteId }, { u"body"_qs, u"No"_qs } }),
            u"Comment '%1' lives in a mounted library; this server edits only the open project."_qs.arg(noteId) },
    };
    for (const auto &[result, text] : refusals) {
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.text, text);
    }
    EXPECT_EQ(wyrm->name(), u"Wyrm"_qs);
    // Comparing the files written for the whole library also catches changes to the comment, such
    // as a reply or a resolved mark, which the name check above would miss.
    EXPECT_EQ(iw::app::persistence::projectFiles(library), libraryBefore);
    // A refused call must not leave an empty step behind, or the user's next undo would seem to do
    // nothing.
    EXPECT_EQ(workspace.undoStack().undoCount(), 0);
}

} // namespace
