/*
 * Checks the export of a project's data as JSON arrays, one array per kind of data, with ids
 * turned into names and excluded entities, events and sources left out. A shared fixture fills one
 * project with awkward content; its tests ask slice() for a kind and compare the records with ones
 * written out by hand. The remaining tests cover the word parser, the key chooser and an empty
 * project without that content. Expected values and array positions follow from the fixture's
 * names, ids and minutes, so changing one fixture entry can shift results in several tests.
 */
#include "app/library/mountedlibraries.h"
#include "app/publishing/dataexport.h"
#include "core/calendar/calendar.h"
#include "core/entity/entity.h"
#include "core/plot/plotthread.h"
#include "core/project/project.h"
#include "core/research/source.h"
#include "core/taxonomy/taxonomy.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/timeline/timelinerecords.h"
#include "support/orderedid.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

using namespace iw::app::publishing;
using iw::app::library::MountedLibraries;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::core::taxonomy::Category;
using iw::core::taxonomy::Field;
using iw::core::taxonomy::FieldType;
using iw::core::timeline::ContinuityComparison;
using iw::core::timeline::ContinuityRule;
using iw::core::timeline::Timeline;
using iw::core::timeline::TimelineEvent;
using iw::test::orderedId;

namespace {

const CategoryId kPeople(QUuid(QStringLiteral("00000000-0000-4000-9000-000000000001")));

// The project takes ownership through the unique_ptr, so the returned pointer is borrowed and must
// not be deleted or used after the project is gone. The downcast relies on addObject handing back
// the very object it was given.
template <typename T, typename... Args> T *addDataObject(Project &project, Args &&...args)
{
    return static_cast<T *>(project.addObject(std::make_unique<T>(std::forward<Args>(args)...)));
}

// The timeline number only becomes an id on the event; a timeline with that id need not exist,
// which SetUp uses to make an orphan.
TimelineEvent *addDataEvent(Project &project, int id, int timeline, const QString &title, qint64 minute)
{
    auto *event = addDataObject<TimelineEvent>(project, orderedId(id), orderedId(timeline), title);
    event->setStartMinute(minute);
    return event;
}

// Mira (fields that collide, references good and bad), the AI-excluded
// Shadowhand who must vanish from every record, Oren; timelines "Alpha",
// "alpha" and an AI-excluded "Hidden Era"; sources, threads and rules.
class WorldData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fields go onto the local category before it is handed to the taxonomy. Two of them
        // share the label "Title" so that their values compete for one JSON key.
        Category people(kPeople, QStringLiteral("People"));
        people.setField(Field(QStringLiteral("rank"), QStringLiteral("Title"), FieldType::text));
        people.setField(Field(QStringLiteral("title2"), QStringLiteral("Title"), FieldType::text));
        people.setField(Field(QStringLiteral("friend"), QStringLiteral("Friend"), FieldType::reference));
        people.setField(Field(QStringLiteral("enemy"), QStringLiteral("Enemy"), FieldType::reference));
        people.setField(Field(QStringLiteral("bad"), QStringLiteral("Bad"), FieldType::reference));
        people.setField(Field(QStringLiteral("blank"), QStringLiteral("Blank"), FieldType::text));
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test reports
        // misleading differences against half-built data.
        ASSERT_TRUE(project.taxonomy().addCategory(people));

        auto *mira = addDataObject<Entity>(project, orderedId(1), kPeople, QStringLiteral("Mira"));
        // Three values want the key "Title": this one, "title2" through its label, and the value
        // stored below under "Title" itself, which no field of the category defines.
        mira->setValue(QStringLiteral("rank"), QStringLiteral("Captain"));
        mira->setValue(QStringLiteral("title2"), QStringLiteral("Elder"));
        // Of the three references only "enemy" can be resolved: "friend" points at the excluded
        // entity and "bad" is no id at all. The leading space before the enemy's id checks that
        // surrounding blanks don't stop the lookup.
        mira->setValue(QStringLiteral("friend"), orderedId(2).toString());
        mira->setValue(QStringLiteral("enemy"), QStringLiteral(" ") + orderedId(3).toString());
        mira->setValue(QStringLiteral("bad"), QStringLiteral("not-a-uuid"));
        // A value of blanks alone must be dropped, while " spaced " below must keep its blanks:
        // emptiness is judged on trimmed text, but the text is exported as entered.
        mira->setValue(QStringLiteral("blank"), QStringLiteral("   "));
        mira->setValue(QStringLiteral("Title"), QStringLiteral(" spaced "));
        // Entered in the opposite order to the one expected in the record, where "Captain M" comes
        // before "mi".
        mira->setAliases({ QStringLiteral("mi"), QStringLiteral("Captain M") });
        mira->setTags({ QStringLiteral("crew") });
        mira->setBirthInstant(600);
        auto *shadow = addDataObject<Entity>(project, orderedId(2), CategoryId(), QStringLiteral("Shadowhand"));
        shadow->setAiExcluded(true);
        addDataObject<Entity>(project, orderedId(3), CategoryId(), QStringLiteral("Oren"));

        // These names differ only in case, so a sort that ignored case could not tell them apart
        // and the expected event order would no longer be certain.
        addDataObject<Timeline>(project, orderedId(10), QStringLiteral("alpha"));
        addDataObject<Timeline>(project, orderedId(11), QStringLiteral("Alpha"));
        addDataObject<Timeline>(project, orderedId(12), QStringLiteral("Hidden Era"))->setAiExcluded(true);
        addDataEvent(project, 20, 10, QStringLiteral("lower first"), -5);
        // Both events fall on minute 10 and "b" is added first, so only the title can put "a"
        // ahead of it.
        addDataEvent(project, 21, 11, QStringLiteral("b"), 10);
        addDataEvent(project, 22, 11, QStringLiteral("a"), 10);
        TimelineEvent *secret = addDataEvent(project, 23, 12, QStringLiteral("Era event"), 0);
        // One participant for each outcome: excluded, exportable, null id, and an id that no
        // object has. Only Mira may remain.
        secret->setParticipants({ orderedId(2), orderedId(1), ContentId(), orderedId(99) });
        secret->setLocationId(orderedId(2));
        secret->setDescription(QStringLiteral("Under the quay."));
        // No timeline has id 77, so this event has to be exported without a timeline name instead
        // of being lost.
        addDataEvent(project, 24, 77, QStringLiteral("orphan"), 900);
        addDataEvent(project, 25, 11, QStringLiteral("excluded event"), 0)->setAiExcluded(true);

        using iw::core::research::Source;
        using iw::core::research::SourceType;
        auto *book = addDataObject<Source>(project, orderedId(30), SourceType::book, QStringLiteral("Winter Road"));
        book->setCitationKey(QStringLiteral("smith2020"));
        book->setFields({ { QStringLiteral("author"), QStringLiteral(" Smith, John ") },
            { QStringLiteral("volume"), QStringLiteral("  ") } });
        addDataObject<Source>(project, orderedId(31), SourceType::webpage, QStringLiteral("Atlas"));
        // The title contains the excluded entity's name, so the final test's search for
        // "Shadowhand" would also catch this source if its own exclusion were ignored.
        addDataObject<Source>(project, orderedId(32), SourceType::book, QStringLiteral("Shadowhand's diary"))
            ->setAiExcluded(true);

        // The threads are added against their name order, and the first leaves its colour and
        // description empty to show that empty parts produce no key.
        project.setPlotThreads({ { QStringLiteral("t2"), QStringLiteral("revenge"), QString(), QString(), {} },
            { QStringLiteral("t1"), QStringLiteral("Voyage"), QStringLiteral("#112233"), QStringLiteral("Out."),
                {} } });
        ContinuityRule alive { QStringLiteral("r1"), QStringLiteral("Mira lives"), orderedId(1),
            QStringLiteral("status"), ContinuityComparison::notEquals, QStringLiteral("dead"), 1440 };
        // Rules "r2" and "r3" point at a missing and an excluded entity. Both must still be
        // exported, only without an "entity" key, and having no instant they get no "when" either.
        ContinuityRule gone { QStringLiteral("r2"), QStringLiteral("Gone"), orderedId(55), QStringLiteral("x"),
            ContinuityComparison::equals, QStringLiteral("y"), std::nullopt };
        ContinuityRule hidden { QStringLiteral("r3"), QStringLiteral("Hidden"), orderedId(2), QStringLiteral("x"),
            ContinuityComparison::equals, QStringLiteral("y"), std::nullopt };
        project.setContinuityRules({ alive, gone, hidden });
    }

    // The mounted libraries stay as default-constructed, so the expected records come from the
    // project alone.
    QJsonArray slice(DataExportKind kind) const { return exportDataSlice(project, libraries, kind); }

    Project project;
    MountedLibraries libraries;
};

// Parsing ignores case and surrounding whitespace, as " Entity " and "rules\n" show, but the word
// itself must match: "plot threads" with a space is refused, and so is the singular "source"
// although "entity" is accepted.
TEST(DataExportKindWords, ParseAndName)
{
    struct Case
    {
        const char *text;
        std::optional<DataExportKind> kind;
    };
    const Case cases[] = {
        { "entities", DataExportKind::entities },
        { " Entity ", DataExportKind::entities },
        { "TIMELINE", DataExportKind::timeline },
        { "events", DataExportKind::timeline },
        { "sources", DataExportKind::sources },
        { "Plot_Threads", DataExportKind::plotThreads },
        { "threads", DataExportKind::plotThreads },
        { "continuity_rules", DataExportKind::continuityRules },
        { "rules\n", DataExportKind::continuityRules },
        { "plot threads", std::nullopt },
        { "", std::nullopt },
        { "source", std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseDataExportKind(QString::fromUtf8(c.text)), c.kind) << c.text;
    EXPECT_EQ(dataExportKindName(DataExportKind::plotThreads), QStringLiteral("plot_threads"));
    EXPECT_EQ(dataExportKindName(DataExportKind::continuityRules), QStringLiteral("continuity_rules"));
    // A value that names none of the kinds still gets a usable word, "entities", so callers always
    // receive text for it.
    EXPECT_EQ(dataExportKindName(static_cast<DataExportKind>(9)), QStringLiteral("entities"));
}

TEST(DataExportKindWords, EmptyProjectGivesEmptyArrays)
{
    const Project project;
    const MountedLibraries libraries;
    // Six values are cast while the word table above knows five kinds, so at least one lies
    // outside those five and must give an empty array too.
    for (int kind = 0; kind <= 5; ++kind)
        EXPECT_TRUE(exportDataSlice(project, libraries, static_cast<DataExportKind>(kind)).isEmpty()) << kind;
}

// The arguments are object, label, key and value. The label is tried first, then the key, then the
// key with a number from 2 upwards, so an earlier value is not overwritten: "a" takes "Title", "b"
// takes "rank", "c" takes "rank (2)" and "d" takes "rank (3)".
TEST(DataExportKeys, InsertUniqueKeyFallsBackToKeyThenNumbers)
{
    QJsonObject object;
    insertUniqueKey(object, QStringLiteral("Title"), QStringLiteral("rank"), QStringLiteral("a"));
    insertUniqueKey(object, QStringLiteral("Title"), QStringLiteral("rank"), QStringLiteral("b"));
    insertUniqueKey(object, QStringLiteral("Title"), QStringLiteral("rank"), QStringLiteral("c"));
    insertUniqueKey(object, QStringLiteral("Title"), QStringLiteral("rank"), QStringLiteral("d"));
    // Here label and key are the same taken word, so the fallback goes straight to the numbered
    // form, "Title (2)".
    insertUniqueKey(object, QStringLiteral("Title"), QStringLiteral("Title"), QStringLiteral("e"));
    const QJsonObject expected { { QStringLiteral("Title"), QStringLiteral("a") },
        { QStringLiteral("rank"), QStringLiteral("b") }, { QStringLiteral("rank (2)"), QStringLiteral("c") },
        { QStringLiteral("rank (3)"), QStringLiteral("d") }, { QStringLiteral("Title (2)"), QStringLiteral("e") } };
    EXPECT_EQ(object, expected);
}

TEST_F(WorldData, EntityRecordsCarryNamesNeverIdsOrExcludedEntities)
{
    const QJsonArray entities = slice(DataExportKind::entities);
    // Three entities were added and the excluded one must be missing. The assertion is fatal
    // because the checks below read records by position.
    ASSERT_EQ(entities.size(), 2);
    const QJsonObject mira = entities[0].toObject();
    // The whole object is compared, so an unexpected extra key fails as well as a missing one.
    // That is how the dropped "Blank", "Friend" and "Bad" are checked without naming them.
    const QJsonObject expected {
        { QStringLiteral("name"), QStringLiteral("Mira") },
        { QStringLiteral("category"), QStringLiteral("People") },
        { QStringLiteral("aliases"), QJsonArray { QStringLiteral("Captain M"), QStringLiteral("mi") } },
        { QStringLiteral("tags"), QJsonArray { QStringLiteral("crew") } },
        { QStringLiteral("born"), project.calendar().formatInstant(600) },
        { QStringLiteral("fields"),
            QJsonObject { { QStringLiteral("Title"), QStringLiteral("Captain") },
                { QStringLiteral("title2"), QStringLiteral("Elder") },
                { QStringLiteral("Title (2)"), QStringLiteral(" spaced ") } } },
        { QStringLiteral("references"), QJsonObject { { QStringLiteral("Enemy"), QStringLiteral("Oren") } } },
    };
    EXPECT_EQ(mira, expected);
    // An entity with a null category id is labelled "uncategorized", and lists or values it lacks
    // leave no empty keys behind.
    EXPECT_EQ(entities[1].toObject(),
        (QJsonObject { { QStringLiteral("name"), QStringLiteral("Oren") },
            { QStringLiteral("category"), QStringLiteral("uncategorized") } }));
}

TEST_F(WorldData, TimelineEventsSortByTimelineThenMinuteThenTitle)
{
    const QJsonArray events = slice(DataExportKind::timeline);
    QStringList order;
    // A missing key reads as an empty string here, so an event without a timeline name shows up as
    // "/orphan".
    for (const QJsonValue &event : events)
        order << event[QStringLiteral("timeline")].toString() + QLatin1Char('/')
                + event[QStringLiteral("title")].toString();
    // Timeline names are compared by character code, which puts capitals first: "Alpha", "Hidden
    // Era", "alpha". The timeline outranks the minute, since the orphan at 900 comes first on its
    // empty name and "lower first" at -5 comes last. "excluded event" is absent although its
    // timeline is exported.
    EXPECT_EQ(order,
        (QStringList { QStringLiteral("/orphan"), QStringLiteral("Alpha/a"), QStringLiteral("Alpha/b"),
            QStringLiteral("Hidden Era/Era event"), QStringLiteral("alpha/lower first") }));
    const QJsonObject era = events[3].toObject();
    EXPECT_EQ(era[QStringLiteral("participants")].toArray(), QJsonArray { QStringLiteral("Mira") });
    // The location is the excluded entity, so the key itself must go; an empty value would still
    // reveal that a place was set.
    EXPECT_FALSE(era.contains(QStringLiteral("location")));
    EXPECT_EQ(era[QStringLiteral("description")].toString(), QStringLiteral("Under the quay."));
    EXPECT_EQ(era[QStringLiteral("when")].toString(), project.calendar().formatInstant(0));
    EXPECT_FALSE(events[0].toObject().contains(QStringLiteral("participants")));
    EXPECT_FALSE(events[0].toObject().contains(QStringLiteral("description")));
}

TEST_F(WorldData, SourcesThreadsAndRules)
{
    // Sources come out by title, so "Atlas" precedes "Winter Road" although it was added later.
    // The blank "volume" is gone, and the author keeps its outer spaces.
    EXPECT_EQ(slice(DataExportKind::sources),
        (QJsonArray { QJsonObject { { QStringLiteral("title"), QStringLiteral("Atlas") },
                          { QStringLiteral("type"), QStringLiteral("webpage") } },
            QJsonObject { { QStringLiteral("title"), QStringLiteral("Winter Road") },
                { QStringLiteral("type"), QStringLiteral("book") },
                { QStringLiteral("key"), QStringLiteral("smith2020") },
                { QStringLiteral("fields"),
                    QJsonObject { { QStringLiteral("author"), QStringLiteral(" Smith, John ") } } } } }));
    // "Voyage" precedes "revenge" because a capital V sorts before a small r.
    EXPECT_EQ(slice(DataExportKind::plotThreads),
        (QJsonArray { QJsonObject { { QStringLiteral("name"), QStringLiteral("Voyage") },
                          { QStringLiteral("color"), QStringLiteral("#112233") },
                          { QStringLiteral("description"), QStringLiteral("Out.") } },
            QJsonObject { { QStringLiteral("name"), QStringLiteral("revenge") } } }));
    // Rules are ordered by name, not by id or entry: r2, r3, then r1.
    EXPECT_EQ(slice(DataExportKind::continuityRules),
        (QJsonArray { QJsonObject { { QStringLiteral("name"), QStringLiteral("Gone") },
                          { QStringLiteral("field"), QStringLiteral("x") },
                          { QStringLiteral("comparison"), QStringLiteral("equals") },
                          { QStringLiteral("value"), QStringLiteral("y") } },
            QJsonObject { { QStringLiteral("name"), QStringLiteral("Hidden") },
                { QStringLiteral("field"), QStringLiteral("x") },
                { QStringLiteral("comparison"), QStringLiteral("equals") },
                { QStringLiteral("value"), QStringLiteral("y") } },
            QJsonObject { { QStringLiteral("name"), QStringLiteral("Mira lives") },
                { QStringLiteral("entity"), QStringLiteral("Mira") },
                { QStringLiteral("field"), QStringLiteral("status") },
                { QStringLiteral("comparison"), QStringLiteral("not_equals") },
                { QStringLiteral("value"), QStringLiteral("dead") },
                { QStringLiteral("when"), project.calendar().formatInstant(1440) } } }));
}

TEST_F(WorldData, EverySliceParsesAndNeverNamesTheExcludedEntity)
{
    // Text from the five kinds is pooled so that the searches at the end cover the complete export
    // in one go.
    QString allText;
    for (const char *word : { "entities", "timeline", "sources", "plot_threads", "continuity_rules" }) {
        const std::optional<DataExportKind> kind = parseDataExportKind(QString::fromLatin1(word));
        // Must be fatal, because the next statement dereferences the optional.
        ASSERT_TRUE(kind);
        const QByteArray text = QJsonDocument(slice(*kind)).toJson(QJsonDocument::Indented);
        QJsonParseError error;
        const QJsonDocument parsed = QJsonDocument::fromJson(text, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << word;
        EXPECT_TRUE(parsed.isArray()) << word;
        // Without this check an export that returned nothing would pass the searches for forbidden
        // text below.
        EXPECT_FALSE(parsed.array().isEmpty()) << word;
        allText += QString::fromUtf8(text);
    }
    EXPECT_FALSE(allText.contains(QStringLiteral("Shadowhand")));
    // Mira's id is a telling probe, since she appears as an entity, a participant and the subject
    // of a rule.
    EXPECT_FALSE(allText.contains(orderedId(1).toString())) << "records carry no ids";
    EXPECT_TRUE(allText.contains(QStringLiteral("Hidden Era"))) << "an excluded timeline still titles its events";
}

} // namespace
