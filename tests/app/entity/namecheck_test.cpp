/*
 * Checks the distance between two names and the search for similar names in a project and its
 * mounted libraries. The first test pins the distance by itself, since the expected search results
 * build on it. The other two run the search over one small world, built afresh in each test, whose
 * entries are chosen so that some must be found and others left out. Expected lists are compared
 * in full, so order, kind and distance matter as well as the names.
 */
#include "app/entity/namecheck.h"

#include "entityworld.h"

#include "app/library/mountedlibraries.h"

#include <gtest/gtest.h>

using iw::app::entity::nameDistance;
using iw::app::entity::NameMatch;
using iw::app::entity::similarNames;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::project::Project;
using iw::test::entityworld::addWorldEntity;
using iw::test::entityworld::worldId;

namespace iw::app::entity {
// Lets GoogleTest print the matches of a failed comparison.
void PrintTo(const NameMatch &match, std::ostream *out)
{
    *out << '{' << match.name.toStdString() << ", " << match.kind.toStdString() << ", " << match.distance << '}';
}
} // namespace iw::app::entity

TEST(NameCheck, DistanceIgnoresCaseAndSurroundingSpaceAndStopsAt256Units)
{
    // The first 256 units differ only in case and the tails differ in content and length, so a
    // distance of 0 is reached only if both strings are cut at 256 units.
    const QString longA = QString(256, u'x') + QStringLiteral("tail one");
    const QString longB = QString(256, u'X') + QStringLiteral("other tail");
    struct NameDistanceCase
    {
        const char *name;
        QString a;
        QString b;
        int distance;
    };
    // Single insertions, deletions and substitutions cost one each. Swapping two neighbours has no
    // price of its own: "Mira" to "Mria" is two substitutions, hence 2.
    const NameDistanceCase cases[] = {
        { "case and spaces", QStringLiteral("  MIRA "), QStringLiteral("mira"), 0 },
        { "one substitution", QStringLiteral("Mira"), QStringLiteral("Myra"), 1 },
        { "three insertions", QStringLiteral("Mira"), QStringLiteral("Miranda"), 3 },
        { "empty against a name", QString(), QStringLiteral("Mira"), 4 },
        { "blank against blank", QStringLiteral(" "), QString(), 0 },
        { "transposition costs two", QStringLiteral("Mira"), QStringLiteral("Mria"), 2 },
        { "full lower-casing", QStringLiteral("ÆSIR"), QStringLiteral("æsir"), 0 },
        { "nothing in common", QStringLiteral("abc"), QStringLiteral("xyz"), 3 },
        { "only the first 256 units count", longA, longB, 0 },
    };
    for (const NameDistanceCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nameDistance(c.a, c.b), c.distance);
        // The distance must not depend on which name is given first.
        EXPECT_EQ(nameDistance(c.b, c.a), c.distance);
    }
}

namespace {

struct NameCheckWorld
{
    Project project;
    iw::app::library::MountedLibraries libraries;

    NameCheckWorld()
    {
        Entity *mira = addWorldEntity(project, worldId(1), CategoryId(), QStringLiteral("Mira"));
        mira->setAliases({ QStringLiteral("Mirabel"), QStringLiteral("Myr") });
        addWorldEntity(project, worldId(2), CategoryId(), QStringLiteral("  MIRA "));
        addWorldEntity(project, worldId(3), CategoryId(), QStringLiteral("Miranda"));
        addWorldEntity(project, worldId(4), CategoryId(), QString());
        // Its name is at distance 0 from "Mira" and its alias at 1, so if exclusion were ignored,
        // extra matches would show up in the expected lists.
        Entity *hidden = addWorldEntity(project, worldId(5), CategoryId(), QStringLiteral("Mira"));
        hidden->setAliases({ QStringLiteral("Myra") });
        hidden->setAiExcluded(true);
        project.addObject(std::make_unique<iw::core::document::Document>(
            worldId(6), iw::core::document::DocumentKind::prose, QStringLiteral("Myra")));
        // The comment's text is an exact match too, yet comments are not a source of names.
        project.addObject(std::make_unique<iw::core::research::Comment>(
            worldId(7), worldId(1), QStringLiteral("Ed"), QStringLiteral("Mira"), QDateTime()));

        iw::app::library::MountedLibrary library;
        library.project = std::make_unique<Project>();
        // Reuses the id of the project's own Mira. The two live in separate projects, and both are
        // expected as matches of their own.
        addWorldEntity(*library.project, worldId(1), CategoryId(), QStringLiteral("mira"));
        libraries.libraries().push_back(std::move(library));
        // A library whose project is never set; the search has to pass over it without using the
        // project.
        iw::app::library::MountedLibrary unloaded;
        libraries.libraries().push_back(std::move(unloaded));
    }
};

} // namespace

TEST(NameCheck, FindsNamesAndAliasesNearestFirstInTheOrderFound)
{
    NameCheckWorld world;
    const QString entity = QStringLiteral("entity");
    const QString alias = QStringLiteral("entity alias");
    struct SimilarNamesCase
    {
        const char *name;
        QString candidate;
        int maxDistance;
        std::vector<NameMatch> expected;
    };
    // An entity can appear once for its name and again for an alias: with "Mira" and a limit of 2,
    // Mira matches at 0 and its alias Myr at 2 (y for i, then a missing a). Miranda, at 3, falls
    // outside. The blank candidate needs a rule of its own, because an empty text is only 4 away
    // from "Mira" and would pass the limit of 5.
    const SimilarNamesCase cases[] = {
        { "exact names only", QStringLiteral("mira"), 0,
            { { QStringLiteral("Mira"), entity, 0 }, { QStringLiteral("  MIRA "), entity, 0 },
                { QStringLiteral("mira"), entity, 0 } } },
        // The library's mira follows the project's names at the same
        // distance, though the alias Myr and the document were found first.
        { "within two", QStringLiteral("Mira"), 2,
            { { QStringLiteral("Mira"), entity, 0 }, { QStringLiteral("  MIRA "), entity, 0 },
                { QStringLiteral("mira"), entity, 0 }, { QStringLiteral("Myra"), QStringLiteral("document"), 1 },
                { QStringLiteral("Myr"), alias, 2 } } },
        { "name and alias of one entity", QStringLiteral("Mirabel"), 3,
            { { QStringLiteral("Mirabel"), alias, 0 }, { QStringLiteral("Mira"), entity, 3 },
                { QStringLiteral("  MIRA "), entity, 3 }, { QStringLiteral("Miranda"), entity, 3 },
                { QStringLiteral("mira"), entity, 3 } } },
        { "blank candidate", QStringLiteral("   "), 5, {} },
        { "negative distance", QStringLiteral("Mira"), -1, {} },
    };
    for (const SimilarNamesCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(similarNames(world.project, world.libraries, c.candidate, c.maxDistance), c.expected);
    }
}

TEST(NameCheck, LargeDistanceListsEveryNonBlankNameOnce)
{
    NameCheckWorld world;
    // No name here is longer than seven letters, so a limit of 1000 filters nothing by distance
    // and what is missing was left out for another reason.
    const std::vector<NameMatch> all = similarNames(world.project, world.libraries, QStringLiteral("Q"), 1000);
    // Mira, Mirabel, Myr, MIRA, Miranda, the document Myra and the library's
    // mira; not the blank name, the excluded entity, or the comment.
    ASSERT_EQ(all.size(), 7u);
    for (const NameMatch &match : all) {
        EXPECT_FALSE(match.name.trimmed().isEmpty());
        EXPECT_EQ(match.distance, nameDistance(match.name, QStringLiteral("Q")));
    }
}
