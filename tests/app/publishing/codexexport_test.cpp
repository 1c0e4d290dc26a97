/*
 * Checks how a project's entities become a codex: collected for one audience, sorted by category
 * and name, and rendered as Markdown. The CodexProject fixture fills a project before each test,
 * collectCodexEntries and collectCodexFields read it, and renderCodexMarkdown works only on the
 * collected entries. The fixture's names, ids and key order are picked so that a wrong sort or
 * filter shows up in the expected lists.
 */
#include "app/publishing/codexexport.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/taxonomy.h"
#include "support/appfixture.h"
#include "support/orderedid.h"

#include <gtest/gtest.h>

using namespace iw::app::publishing;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::project::Project;
using iw::core::taxonomy::Category;
using iw::core::taxonomy::Field;
using iw::core::taxonomy::FieldType;
using iw::test::orderedId;

namespace {

// The number is padded with zeros to twelve digits, the length a UUID's last group needs, so 1
// ends in 000000000001. Different numbers give different ids.
CategoryId codexCategoryId(int n)
{
    return CategoryId(QUuid(QStringLiteral("00000000-0000-4000-9000-%1").arg(n, 12, 10, QLatin1Char('0'))));
}

// The project owns the entity; the returned pointer only lets the caller set values or audiences.
// The cast holds because the object was just created as an Entity.
Entity *addCodexEntity(Project &project, int id, CategoryId category, const QString &name)
{
    return static_cast<Entity *>(project.addObject(std::make_unique<Entity>(orderedId(id), category, name)));
}

// People (Role, a key-labelled "home", an unfilled Age), Places, and an
// entity whose category was deleted. Ids run against the wanted order.
class CodexProject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Category people(codexCategoryId(1), QStringLiteral("People"));
        people.setField(Field(QStringLiteral("role"), QStringLiteral("Role"), FieldType::text));
        // The label is left empty on purpose: the codex then shows the key, "home", in its place.
        people.setField(Field(QStringLiteral("home"), QString(), FieldType::text));
        people.setField(Field(QStringLiteral("age"), QStringLiteral("Age"), FieldType::number));
        ASSERT_TRUE(project.taxonomy().addCategory(people));
        ASSERT_TRUE(project.taxonomy().addCategory(Category(codexCategoryId(2), QStringLiteral("places"))));

        Entity *zed = addCodexEntity(project, 1, codexCategoryId(1), QStringLiteral("Zed"));
        // The two undefined keys are set in the reverse of their expected order, so the output
        // cannot simply follow insertion.
        zed->setValue(QStringLiteral("zz-extra"), QStringLiteral("late key"));
        zed->setValue(QStringLiteral("Extra"), QStringLiteral("upper key"));
        zed->setValue(QStringLiteral("home"), QStringLiteral("Harbour"));
        // Role is set to empty text while Age is never set. The codex tells these apart: Role is
        // listed with no value, Age is left out.
        zed->setValue(QStringLiteral("role"), QString());
        addCodexEntity(project, 2, codexCategoryId(1), QStringLiteral("\u00E9lodie"));
        addCodexEntity(project, 3, codexCategoryId(2), QStringLiteral("Quay"));
        // No category 9 is ever added, which leaves this entity in the same position as one whose
        // category was deleted.
        addCodexEntity(project, 4, codexCategoryId(9), QStringLiteral("Lost"));
        addCodexEntity(project, 5, codexCategoryId(2), QStringLiteral("Vault"))
            ->setAudiences({ QStringLiteral("editors") });
        // A null category id is the other way to end up under "Uncategorized". The empty audience
        // set keeps the entity visible to everyone.
        addCodexEntity(project, 6, CategoryId(), QStringLiteral("Drifter"))->setAudiences({});
    }

    Project project;
};

TEST_F(CodexProject, EntriesAreFilteredByAudienceAndSortedLocaleAware)
{
    const iw::test::DefaultLocale english;
    struct Case
    {
        const char *audience;
        std::vector<QString> names;
    };
    // By code units "places" would follow "Uncategorized" and "\u00E9lodie"
    // would follow "Zed"; the locale's collation puts them first.
    const Case cases[] = {
        { "",
            { QStringLiteral("\u00E9lodie"), QStringLiteral("Zed"), QStringLiteral("Quay"), QStringLiteral("Vault"),
                QStringLiteral("Drifter"), QStringLiteral("Lost") } },
        { "players",
            { QStringLiteral("\u00E9lodie"), QStringLiteral("Zed"), QStringLiteral("Quay"), QStringLiteral("Drifter"),
                QStringLiteral("Lost") } },
        { "editors",
            { QStringLiteral("\u00E9lodie"), QStringLiteral("Zed"), QStringLiteral("Quay"), QStringLiteral("Vault"),
                QStringLiteral("Drifter"), QStringLiteral("Lost") } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.audience);
        std::vector<QString> names;
        for (const CodexEntry &entry : collectCodexEntries(project, QString::fromUtf8(c.audience)))
            names.push_back(entry.name);
        EXPECT_EQ(names, c.names);
    }
    // Positions 4 and 5 are Drifter and Lost in the unfiltered order above; the id check confirms
    // that the last one is Lost.
    const std::vector<CodexEntry> entries = collectCodexEntries(project, QString());
    EXPECT_EQ(entries[4].category, QStringLiteral("Uncategorized"));
    EXPECT_EQ(entries[5].category, QStringLiteral("Uncategorized")) << "a deleted category";
    EXPECT_EQ(entries[5].id, orderedId(4));
}

TEST_F(CodexProject, FieldsFollowTheDefinitionsThenTheLeftoverKeys)
{
    const Entity *zed = static_cast<const Entity *>(project.object(orderedId(1)));
    // Defined fields come first in definition order, so Role precedes home although the alphabet
    // would reverse them. The undefined keys follow, sorted.
    const std::vector<CodexField> expected = {
        { QStringLiteral("Role"), QString() },
        { QStringLiteral("home"), QStringLiteral("Harbour") },
        { QStringLiteral("Extra"), QStringLiteral("upper key") },
        { QStringLiteral("zz-extra"), QStringLiteral("late key") },
    };
    EXPECT_EQ(collectCodexFields(project, *zed), expected);
}

TEST_F(CodexProject, MarkdownGroupsCategoriesOnce)
{
    const iw::test::DefaultLocale english;
    const QString markdown = renderCodexMarkdown(collectCodexEntries(project, QStringLiteral("players")));
    // A category heading is written once for all its entries, as with Drifter and Lost. An entity
    // without fields gets only its own heading, and an empty value still leaves the space after
    // "**Role:**". Each block ends in a blank line, including the last.
    EXPECT_EQ(markdown,
        QStringLiteral("## People\n\n"
                       "### \u00E9lodie\n\n"
                       "### Zed\n\n"
                       "- **Role:** \n"
                       "- **home:** Harbour\n"
                       "- **Extra:** upper key\n"
                       "- **zz-extra:** late key\n\n"
                       "## places\n\n"
                       "### Quay\n\n"
                       "## Uncategorized\n\n"
                       "### Drifter\n\n"
                       "### Lost\n\n"));
    // No entries give empty text, without any heading, and a new project has nothing to collect.
    EXPECT_EQ(renderCodexMarkdown({}), QString());
    EXPECT_TRUE(collectCodexEntries(Project(), QString()).empty());
}

} // namespace
