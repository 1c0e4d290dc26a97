/*
 * Pins what the sample project holds in its categories, entities, references and calendar. Each
 * test builds its own project for sampleBuildDay and looks objects up by shown name, since ids
 * differ from build to build. The two helpers reduce a project to comparable text: one collects
 * the ids, the other describes the content with the ids translated into names. The first test
 * needs both, one to show that two builds share no id and the other to show that they otherwise
 * agree.
 */
#include "samplefixture.h"

#include "core/calendar/calendar.h"
#include "core/entity/entity.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"

#include <set>

using iw::app::sample::buildSampleProject;
using iw::core::entity::Entity;
using iw::core::project::Project;

namespace {

// Every id of the project, objects and categories alike, as text.
std::set<QString> sampleAllIds(const Project &project)
{
    // Because this is a set, an id used twice would be counted once, so the size check in the test
    // also shows that the ids are distinct.
    std::set<QString> ids;
    for (const auto &[id, object] : project.objects())
        ids.insert(id.toString());
    for (const auto &id : project.taxonomy().categoryIds())
        ids.insert(id.toString());
    return ids;
}

// A readable account of one object: its kind and shown name, and for
// entities their values, with every id text replaced by the name of the
// object or category it names, so two builds can be compared.
QStringList sampleStructure(const Project &project)
{
    // The name table has to be complete before any line is written, because an entity may refer to
    // an object that comes later in the iteration.
    std::map<QString, QString> names;
    for (const auto &[id, object] : project.objects())
        names[id.toString()] = iw::app::content::displayName(object.get());
    for (const auto &id : project.taxonomy().categoryIds())
        names[id.toString()] = project.taxonomy().category(id)->name();
    // Text that is not a known id passes through unchanged, so plain values such as a rank stay as
    // they are, and so does the parent id of a root category.
    const auto readable = [&names](const QString &text) { return names.count(text) ? names.at(text) : text; };
    QStringList lines;
    for (const auto &[id, object] : project.objects()) {
        // names.at cannot throw here, as the first loop entered each object of the same project.
        QString line = QString::number(int(object->kind())) + QLatin1Char(' ') + names.at(id.toString());
        // Other classes contribute their kind and name only, so a difference in, say, a document's
        // body would not show in this account.
        if (const auto *entity = dynamic_cast<const Entity *>(object.get())) {
            line += QLatin1Char(' ') + readable(entity->categoryId().toString());
            for (const auto &[key, value] : entity->values())
                line += QLatin1Char(' ') + key + QLatin1Char('=') + readable(value);
        }
        lines.append(line);
    }
    for (const auto &id : project.taxonomy().categoryIds()) {
        const auto *category = project.taxonomy().category(id);
        // The two-argument arg() fills %1 and %2 in one pass, and the second call then fills the
        // lowest marker left, %3.
        lines.append(QStringLiteral("category %1 under %2 with %3 fields")
                         .arg(category->name(), readable(category->parentId().toString()))
                         .arg(category->fields().size()));
    }
    // Objects come in id order, which differs between builds. Sorting the finished lines removes
    // that difference.
    lines.sort();
    return lines;
}

// Builds the same day twice and compares ids and content separately: the id sets must be disjoint,
// while the sorted accounts, 34 object lines and 4 category lines, must match.
TEST(SampleProject, TwoBuildsShareNoIdButEverythingElse)
{
    const auto first = buildSampleProject(sampleBuildDay);
    const auto second = buildSampleProject(sampleBuildDay);
    const std::set<QString> firstIds = sampleAllIds(*first);
    const std::set<QString> secondIds = sampleAllIds(*second);
    // 34 objects (comments included) and 4 categories.
    EXPECT_EQ(firstIds.size(), 38u);
    for (const QString &id : secondIds)
        EXPECT_EQ(firstIds.count(id), 0u) << id.toStdString();
    EXPECT_EQ(sampleStructure(*first), sampleStructure(*second));
}

// Four categories with three roots leave one child. The test reaches it through Aria's category id
// and follows its parent id back to Characters.
TEST(SampleProject, CodexCategoriesAndInheritedFields)
{
    const auto project = buildSampleProject(sampleBuildDay);
    const auto &taxonomy = project->taxonomy();
    ASSERT_EQ(taxonomy.categoryIds().size(), 4u);
    QStringList roots;
    for (const auto *root : taxonomy.rootCategories())
        roots.append(root->name());
    // Sorted so that the check does not depend on the order in which the roots are returned.
    roots.sort();
    EXPECT_EQ(roots, QStringList({ "Characters", "Factions", "Locations" }));

    SAMPLE_NAMED(Entity, wren, *project, "Wren the Charter");
    SAMPLE_NAMED(Entity, coriander, *project, "Master Coriander");
    SAMPLE_NAMED(Entity, aria, *project, "Aria Sunwell");
    const auto *guildMembers = taxonomy.category(aria->categoryId());
    ASSERT_NE(guildMembers, nullptr);
    EXPECT_EQ(guildMembers->name(), QStringLiteral("Guild Members"));
    ASSERT_NE(taxonomy.category(guildMembers->parentId()), nullptr);
    EXPECT_EQ(taxonomy.category(guildMembers->parentId())->name(), QStringLiteral("Characters"));
    // The three members must have the same effective fields. The lists are compared in order, so
    // moving a field fails the test just as removing one does.
    for (const Entity *member : { wren, coriander, aria }) {
        QStringList keys;
        for (const auto &field : project->effectiveFields(member))
            keys.append(field.key());
        EXPECT_EQ(
            keys, QStringList({ "role", "description", "affiliation", "mentor", "home", "rank", "yearsOfService" }))
            << member->name().toStdString();
    }
    // The assertion stops the test before a null field is dereferenced below.
    const auto *rank = guildMembers->field(u"rank");
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(rank->type(), iw::core::taxonomy::FieldType::choice);
    EXPECT_EQ(rank->options(), QStringList({ "Apprentice", "Journeyman", "Master" }));
}

// Checks that entity references store the id of the object they name, and that a value with a
// history gives the right answer for a given year.
TEST(SampleProject, CodexReferencesAndValuesOverTime)
{
    const auto project = buildSampleProject(sampleBuildDay);
    SAMPLE_NAMED(Entity, evermere, *project, "Evermere");
    SAMPLE_NAMED(Entity, quarter, *project, "The Drowned Quarter");
    SAMPLE_NAMED(Entity, guild, *project, "The Cartographers' Guild");
    SAMPLE_NAMED(Entity, coriander, *project, "Master Coriander");
    SAMPLE_NAMED(Entity, aria, *project, "Aria Sunwell");
    SAMPLE_NAMED(Entity, wren, *project, "Wren the Charter");

    // References hold the 36-character id text without braces.
    EXPECT_EQ(aria->value(u"mentor"), coriander->id().toString());
    EXPECT_EQ(aria->value(u"mentor")->size(), 36);
    EXPECT_EQ(quarter->value(u"region"), evermere->id().toString());
    EXPECT_EQ(guild->value(u"headquarters"), evermere->id().toString());
    EXPECT_EQ(wren->value(u"affiliation"), guild->id().toString());

    const iw::core::calendar::Calendar &calendar = project->calendar();
    // Turns a year into an instant through the project's own calendar, so queries and expected
    // dates use the same scale.
    const auto year = [&calendar](qint64 y) { return iw::app::sample::sampleYearInstant(calendar, y); };
    // The neighbouring years 1224 and 1225 fix the first promotion: the old rank still holds at
    // the start of 1224 and the new one is in force at the start of 1225. The second promotion is
    // only narrowed down to after the start of 1230 and no later than the start of 1240.
    const std::vector<std::pair<qint64, const char *>> ranks = {
        { 1200, "Apprentice" },
        { 1224, "Apprentice" },
        { 1225, "Journeyman" },
        { 1230, "Journeyman" },
        { 1240, "Master" },
        { 1250, "Master" },
    };
    for (const auto &[y, expected] : ranks)
        EXPECT_EQ(coriander->valueAt(u"rank", year(y)), QString::fromLatin1(expected)) << y;

    EXPECT_EQ(wren->birthInstant(), year(1140));
    EXPECT_EQ(wren->deathInstant(), year(1201));
    // A missing birth is an empty optional, not 0, because 0 is itself an instant, the start of
    // year 1.
    EXPECT_FALSE(evermere->birthInstant().has_value());
    EXPECT_EQ(coriander->aliases(), (std::set<QString> { "Cori", "the old cartographer" }));
    EXPECT_EQ(evermere->tags(), (std::set<QString> { "act-one", "city" }));
}

// Eight months of 45 days make a year of 360 days, the length that the instants in the other
// sample tests rely on.
TEST(SampleProject, CalendarHasEightMonthsOfFortyFiveDays)
{
    const auto project = buildSampleProject(sampleBuildDay);
    const iw::core::calendar::Calendar &calendar = project->calendar();
    EXPECT_EQ(calendar, iw::app::sample::sampleCalendar());
    ASSERT_EQ(calendar.months().size(), 8u);
    for (const auto &month : calendar.months())
        EXPECT_EQ(month.days, 45) << month.name.toStdString();
    EXPECT_EQ(calendar.months()[2].name, QStringLiteral("Highsun"));
    EXPECT_EQ(calendar.weekdays().size(), 5u);
    EXPECT_EQ(calendar.eraName(), QStringLiteral("AC"));
    EXPECT_TRUE(calendar.eras().empty());
    // Instants count minutes, and a year has 360 * 1440 = 518400 of them. Year 1 starts at 0, so
    // 1180 gives 1179 * 518400 = 611193600 and 1270 gives 1269 * 518400 = 657849600.
    EXPECT_EQ(iw::app::sample::sampleYearInstant(calendar, 1180), 611193600);
    EXPECT_EQ(iw::app::sample::sampleYearInstant(calendar, 1270), 657849600);
}

} // namespace
