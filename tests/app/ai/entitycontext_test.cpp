/*
 * Pins down the text that describes one entity to the model: a head line with name, category and
 * summary, then one indented line for each remaining property that has a value. A table of cases
 * fills an entity named Mara in a fresh project and compares the whole text, so line order and
 * omissions count as much as wording. The last test calls the two helpers, the choice of the
 * summary property and the adding of a line, directly. Key matching, references and exclusion from
 * AI are the rules most of the cases turn on.
 */
#include "app/ai/entitycontext.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"

#include <gtest/gtest.h>

#include <functional>

using namespace iw::app::ai;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::core::taxonomy::Category;
using iw::core::taxonomy::Field;
using iw::core::taxonomy::FieldType;

namespace {

// A project with the category People (fields Home, text, and Ally, a
// reference) and three entities the references can name: Tomas, Veil (excluded
// from AI) and a document that is no entity.
class EntityContextProject
{
public:
    EntityContextProject()
    {
        Category category(people, QStringLiteral("People"));
        // Home is set before Ally, and the expected texts list the two in that order.
        category.setField(Field(QStringLiteral("home"), QStringLiteral("Home"), FieldType::text));
        category.setField(Field(QStringLiteral("ally"), QStringLiteral("Ally"), FieldType::reference));
        project.taxonomy().addCategory(category);
        tomas = addEntity(QStringLiteral("Tomas"), people)->id();
        Entity *veil = addEntity(QStringLiteral("Veil"), people);
        veil->setAiExcluded(true);
        // Only the ids are kept, since a reference property stores an object's id as text.
        excluded = veil->id();
        auto document = std::make_unique<iw::core::document::Document>(
            ContentId::create(), iw::core::document::DocumentKind::prose, QStringLiteral("Chapter"));
        // The id must be read before the document is moved into the project; afterwards the
        // pointer is null.
        notEntity = document->id();
        project.addObject(std::move(document));
    }

    Entity *addEntity(const QString &name, CategoryId category)
    {
        // The cast holds because the object just handed over was made as an Entity. The project
        // takes ownership, so the returned pointer is for use while the fixture lives and must not
        // be deleted.
        return static_cast<Entity *>(project.addObject(std::make_unique<Entity>(ContentId::create(), category, name)));
    }

    Project project;
    // Initialized before the constructor's body runs, which already needs it for the category and
    // its entities.
    CategoryId people = CategoryId::create();
    ContentId tomas;
    ContentId excluded;
    ContentId notEntity;
};

TEST(EntityContextText, WorkedExamples)
{
    struct Case
    {
        const char *name;
        // Gets the fixture as well as Mara, because the ids that references point to are created
        // anew for each case and cannot be written into the table.
        std::function<void(EntityContextProject &, Entity &)> fill;
        // Entity "Mara" in People unless the fill moves it.
        QString expected;
    };
    const Case cases[] = {
        { "summary in the head line, not repeated",
            [](EntityContextProject &, Entity &mara) {
                // Stored as "Summary" and still recognized, so the special keys match regardless
                // of case. The head line uses the value up, and no line for it follows.
                mara.setValue(QStringLiteral("Summary"), QStringLiteral("Smuggler"));
                mara.setValue(QStringLiteral("home"), QStringLiteral("Port Vell"));
            },
            QStringLiteral("- Mara (People): Smuggler\n  Home: Port Vell") },
        { "summary wins over description, which is listed",
            [](EntityContextProject &, Entity &mara) {
                mara.setValue(QStringLiteral("description"), QStringLiteral("Tall"));
                // Set after the description, but order of setting does not matter: the summary
                // takes the head line and the description, which is no field of the category, is
                // listed under its raw key.
                mara.setValue(QStringLiteral("summary"), QStringLiteral("Smuggler"));
            },
            QStringLiteral("- Mara (People): Smuggler\n  description: Tall") },
        { "description serves when there is no summary",
            [](EntityContextProject &, Entity &mara) {
                mara.setValue(QStringLiteral("Description"), QStringLiteral("Tall"));
                // An empty summary counts as none, so the description moves up to the head line
                // and is not listed again below.
                mara.setValue(QStringLiteral("summary"), QString());
            },
            QStringLiteral("- Mara (People): Tall") },
        { "no category found, no parentheses",
            [](EntityContextProject &, Entity &mara) { mara.setCategoryId(CategoryId::create()); },
            QStringLiteral("- Mara") },
        { "a reference shows the entity's name, braces or not",
            [](EntityContextProject &fixture, Entity &mara) {
                mara.setValue(QStringLiteral("ally"), fixture.tomas.toString());
                mara.setValue(QStringLiteral("home"), QStringLiteral("Port Vell"));
            },
            QStringLiteral("- Mara (People)\n  Home: Port Vell\n  Ally: Tomas") },
        { "a braced reference",
            [](EntityContextProject &fixture, Entity &mara) {
                // The case before stores the id as toString() gives it; this one adds a pair of
                // braces, and both must resolve to Tomas.
                mara.setValue(QStringLiteral("ally"), QLatin1Char('{') + fixture.tomas.toString() + QLatin1Char('}'));
            },
            QStringLiteral("- Mara (People)\n  Ally: Tomas") },
        { "a reference to an entity excluded from AI is not rendered, nor listed raw",
            [](EntityContextProject &fixture, Entity &mara) {
                // Two ways to leak are ruled out: the excluded entity's name, and its id shown as
                // if the property were ordinary text.
                mara.setValue(QStringLiteral("ally"), fixture.excluded.toString());
            },
            QStringLiteral("- Mara (People)") },
        { "a reference to a deleted object",
            [](EntityContextProject &, Entity &mara) {
                mara.setValue(QStringLiteral("ally"), ContentId::create().toString());
            },
            QStringLiteral("- Mara (People)") },
        { "a reference to a document",
            [](EntityContextProject &fixture, Entity &mara) {
                mara.setValue(QStringLiteral("ally"), fixture.notEntity.toString());
            },
            QStringLiteral("- Mara (People)") },
        { "a reference that is no id",
            [](EntityContextProject &, Entity &mara) {
                // The text equals an existing entity's name, but references are looked up by id
                // only, so it gives no line.
                mara.setValue(QStringLiteral("ally"), QStringLiteral("Tomas"));
            },
            QStringLiteral("- Mara (People)") },
        { "keys differing only in case give one line, the first in key order",
            [](EntityContextProject &, Entity &mara) {
                mara.setValue(QStringLiteral("mood"), QStringLiteral("calm"));
                // "Mood" is set second but sorts before "mood", as capitals come first in code
                // order. It therefore gives the line, and "mood" is dropped as a repeat.
                mara.setValue(QStringLiteral("Mood"), QStringLiteral("Calm"));
            },
            QStringLiteral("- Mara (People)\n  Mood: Calm") },
        { "a field's key covers a stored key of other case",
            [](EntityContextProject &, Entity &mara) {
                mara.setValue(QStringLiteral("home"), QStringLiteral("Port Vell"));
                // "HOME" sorts before "home", yet the value stored under the field's exact key
                // wins, and the other is not listed as an extra property.
                mara.setValue(QStringLiteral("HOME"), QStringLiteral("Elsewhere"));
            },
            QStringLiteral("- Mara (People)\n  Home: Port Vell") },
        { "empty values give no lines",
            [](EntityContextProject &, Entity &mara) {
                mara.setValue(QStringLiteral("home"), QString());
                mara.setValue(QStringLiteral("notes"), QString());
            },
            QStringLiteral("- Mara (People)") },
    };
    for (const Case &c : cases) {
        // A new project for each case keeps one fill's values and category changes out of the
        // next.
        EntityContextProject fixture;
        Entity *mara = fixture.addEntity(QStringLiteral("Mara"), fixture.people);
        c.fill(fixture, *mara);
        EXPECT_EQ(entityContextText(fixture.project, *mara), c.expected) << c.name;
    }
}

TEST(EntityContextText, SummaryPropertyAndLineHelper)
{
    Entity entity(ContentId::create(), CategoryId(), QStringLiteral("Mara"));
    // The pair holds the value first and the key second; both are empty when neither property is
    // there.
    EXPECT_EQ(entitySummaryProperty(entity), std::make_pair(QString(), QString()));
    entity.setValue(QStringLiteral("Description"), QStringLiteral("Tall"));
    // The key comes back as it was stored, capitals included, which lets a caller skip that very
    // property when listing the rest.
    EXPECT_EQ(entitySummaryProperty(entity), std::make_pair(QStringLiteral("Tall"), QStringLiteral("Description")));
    entity.setValue(QStringLiteral("SUMMARY"), QStringLiteral("Smuggler"));
    EXPECT_EQ(entitySummaryProperty(entity), std::make_pair(QStringLiteral("Smuggler"), QStringLiteral("SUMMARY")));

    QStringList lines;
    // An empty value adds no line, so the list below holds just the second call's line, indented
    // by two spaces.
    appendPropertyLine(lines, QStringLiteral("Home"), QString());
    appendPropertyLine(lines, QStringLiteral("Home"), QStringLiteral("Port Vell"));
    EXPECT_EQ(lines, QStringList { QStringLiteral("  Home: Port Vell") });
}

} // namespace
