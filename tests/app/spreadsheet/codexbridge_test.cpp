/*
 * Checks the way from a codex category to a spreadsheet table and back. sheetFromCategory() lists
 * the entities with references shown as names; saveRowsToEntities() matches rows to entities by
 * name, turns names back into ids and returns one undoable command, or null if nothing would
 * change. Reference lookups also cover mounted libraries, when these are passed in. Each test
 * builds a fresh Codex, lays rows out with sheetOf(), and pushes the command on an undo stack,
 * which applies it, before looking at the entities.
 */
#include "app/spreadsheet/codexbridge.h"

#include "app/library/mountedlibraries.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/command.h"
#include "core/undo/compositecommand.h"
#include "core/undo/undostack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace iw::app::spreadsheet;
using iw::app::library::MountedLibraries;
using iw::app::library::MountedLibrary;
using iw::core::entity::Entity;
using iw::core::project::Project;
using iw::core::spreadsheet::Spreadsheet;
using iw::core::taxonomy::Category;
using iw::core::taxonomy::Field;
using iw::core::taxonomy::FieldType;

namespace {

using Rows = std::vector<QStringList>;

// People (Age, home -> Places) with a sub-category Heroes, and Places; one
// mounted library holding Gondor.
struct Codex
{
    // Owns the entities; the ids below are how the tests find them again.
    Project project;
    MountedLibraries libraries;
    CategoryId people = CategoryId::create();
    CategoryId heroes = CategoryId::create();
    CategoryId places = CategoryId::create();
    // Rivendell lives in the project and Gondor only in the mounted library, so the two cover both
    // places a reference can lead to.
    ContentId rivendell;
    ContentId gondor;
    ContentId bram;
    ContentId cora;

    Codex()
    {
        Category peopleCategory(people, QStringLiteral("People"));
        peopleCategory.setField(Field(QStringLiteral("age"), QStringLiteral("Age"), FieldType::number));
        // The label is left empty on purpose of the tests: the table then shows the key, home, as
        // the header, next to Age, which has a label of its own.
        Field home(QStringLiteral("home"), QString(), FieldType::reference);
        home.setReferenceCategory(places);
        peopleCategory.setField(home);
        project.taxonomy().addCategory(peopleCategory);
        Category heroCategory(heroes, QStringLiteral("Heroes"));
        // Makes Heroes a child of People. The tests use it to show that entities of a sub-category
        // are neither listed nor matched when People is the category in use.
        heroCategory.setParentId(people);
        project.taxonomy().addCategory(heroCategory);
        project.taxonomy().addCategory(Category(places, QStringLiteral("Places")));

        // Added before the people, because Bram's home stores its id.
        rivendell = add(places, QStringLiteral("Rivendell"), {});
        auto library = std::make_unique<Project>();
        gondor = ContentId::create();
        library->addObject(std::make_unique<Entity>(gondor, places, QStringLiteral("Gondor")));
        MountedLibrary mounted;
        // The mounted library takes over the project, so Gondor can be reached only through its id
        // from here on.
        mounted.project = std::move(library);
        mounted.name = QStringLiteral("Realms");
        libraries.libraries().push_back(std::move(mounted));

        // Bram has both values, while Cora has no age at all and a home outside the project. Many
        // expectations below rest on these values.
        bram = add(people, QStringLiteral("Bram"), { { "age", "30" }, { "home", rivendell.toString() } });
        cora = add(people, QStringLiteral("Cora"), { { "home", gondor.toString() } });
    }

    // Writes straight into the project, not through an undo command, so an undo in a test does not
    // remove what was set up here. The id is read before the entity is moved away.
    ContentId add(CategoryId category, const QString &name, const std::map<QString, QString> &values)
    {
        auto entity = std::make_unique<Entity>(ContentId::create(), category, name);
        for (const auto &[key, value] : values)
            entity->setValue(key, value);
        const ContentId id = entity->id();
        project.addObject(std::move(entity));
        return id;
    }

    // Dereferences the lookup, so the id must belong to an entity of the project itself. Gondor's
    // id would not do, since that entity is in a library.
    Entity &entity(ContentId id) { return *project.objectAs<Entity>(id); }
    // Gives - for a value that was never set, which keeps it apart from one that was set to empty
    // text.
    QString value(ContentId id, const char *key) { return entity(id).value(QString::fromUtf8(key)).value_or("-"); }

    // The entities of the category with the name.
    std::vector<Entity *> named(CategoryId category, const QString &name)
    {
        std::vector<Entity *> found;
        for (const auto &[id, object] : project.objects()) {
            auto *e = dynamic_cast<Entity *>(object.get());
            if (e && e->categoryId() == category && e->name() == name)
                found.push_back(e);
        }
        return found;
    }
};

// Sheet positions equal positions in the list, and rows may differ in length, since each row is
// walked to its own end.
std::unique_ptr<Spreadsheet> sheetOf(const Rows &rows)
{
    auto sheet = std::make_unique<Spreadsheet>(ContentId::create(), QStringLiteral("People"));
    for (int row = 0; row < int(rows.size()); ++row) {
        for (int column = 0; column < rows[size_t(row)].size(); ++column)
            sheet->setCellText(row, column, rows[size_t(row)][column]);
    }
    return sheet;
}

// The table laid out the way the spreadsheet panel does: headers in row 0.
std::unique_ptr<Spreadsheet> sheetOf(const CategorySheet &table)
{
    // Because the headers take row 0, the entity at index i of the table ends up in sheet row i +
    // 1.
    Rows rows { table.headers };
    rows.insert(rows.end(), table.rows.begin(), table.rows.end());
    return sheetOf(rows);
}

} // namespace

TEST(CodexBridge, BuildsATableFromTheCategory)
{
    Codex codex;
    // Two entities with one name appear in id order.
    const ContentId asterA = codex.add(codex.people, QStringLiteral("Aster"), { { "age", "1" } });
    const ContentId asterB = codex.add(codex.people, QStringLiteral("Aster"), { { "age", "2" } });
    // An id that no object has, as left behind when the entity it pointed to is gone.
    const ContentId deleted = ContentId::create();
    const ContentId dane = codex.add(codex.people, QStringLiteral("Dane"), { { "home", deleted.toString() } });
    const ContentId eli = codex.add(codex.people, QStringLiteral("Eli"), { { "home", QStringLiteral("the woods") } });
    const ContentId ada = codex.add(codex.people, QStringLiteral("ada"), {});
    // A hero, so it must be missing from the table of People.
    codex.add(codex.heroes, QStringLiteral("Fenn"), {});

    const CategorySheet table = sheetFromCategory(codex.project, codex.people, &codex.libraries);
    EXPECT_EQ(table.headers, (QStringList { "Name", "Age", "home" }));
    // The name is not a field and has an empty key, which keeps the keys lined up with the
    // headers.
    EXPECT_EQ(table.keys, (QStringList { "", "age", "home" }));
    const ContentId firstAster = std::min(asterA, asterB);
    const ContentId secondAster = std::max(asterA, asterB);
    const QString firstAge = firstAster == asterA ? "1" : "2";
    const QString secondAge = firstAster == asterA ? "2" : "1";
    // Names sort with their case, so ada comes after Eli. A dead id is shown as a blank cell
    // rather than as a raw id, while text that is no id, the woods, is shown unchanged.
    EXPECT_EQ(table.rows,
        (Rows {
            { "Aster", firstAge, "" },
            { "Aster", secondAge, "" },
            { "Bram", "30", "Rivendell" },
            { "Cora", "", "Gondor" },
            { "Dane", "", "" },
            { "Eli", "", "the woods" },
            { "ada", "", "" },
        }));
    EXPECT_EQ(
        table.entityIds, (std::vector<ContentId> { firstAster, secondAster, codex.bram, codex.cora, dane, eli, ada }));

    // Without the libraries a library entity's name is unknown.
    const CategorySheet local = sheetFromCategory(codex.project, codex.people, nullptr);
    EXPECT_EQ(local.rows[3], (QStringList { "Cora", "", "" }));

    // An unknown category is no error: the result has the name column and no rows.
    const CategorySheet none = sheetFromCategory(codex.project, CategoryId::create(), nullptr);
    EXPECT_EQ(none.headers, QStringList { "Name" });
    EXPECT_TRUE(none.rows.empty());
}

TEST(CodexBridge, TranslatesReferenceCells)
{
    Codex codex;
    // Maps each name to the text of an id, across the project and the libraries, so that saving
    // many rows does not have to search for every cell.
    const EntityNameIndex names = entityNameIndex(codex.project, &codex.libraries);
    EXPECT_EQ(names.at("Gondor"), codex.gondor.toString());
    EXPECT_EQ(names.at("Bram"), codex.bram.toString());

    struct Case
    {
        const char *name;
        QString cell;
        // No value means that the cell names nothing known, and the caller then leaves the stored
        // value alone.
        std::optional<QString> value;
    };
    // Well formed as an id, but nothing bears it. It must be refused rather than stored as a
    // reference to nowhere.
    const QString sheetId = ContentId::create().toString();
    const Case cases[] = {
        { "an entity's name", "  Rivendell ", codex.rivendell.toString() },
        { "a library entity's name", "Gondor", codex.gondor.toString() },
        { "an entity's id as typed", " " + codex.rivendell.toString() + " ", codex.rivendell.toString() },
        { "a library entity's id", codex.gondor.toString(), codex.gondor.toString() },
        { "a name no entity bears", "Mordor", std::nullopt },
        { "an id of nothing", sheetId, std::nullopt },
        { "an empty cell", "", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(referenceValueFromCell(c.cell, codex.project, &codex.libraries, names), c.value);
    }
    EXPECT_EQ(referenceCellText(codex.gondor.toString(), codex.project, &codex.libraries), "Gondor");
    // Without the libraries the id cannot be resolved and the text is empty. Ordinary words are
    // not an id and pass through.
    EXPECT_EQ(referenceCellText(codex.gondor.toString(), codex.project, nullptr), "");
    EXPECT_EQ(referenceCellText("plain words", codex.project, nullptr), "plain words");
}

// Holds the awkward rows that could look like edits. The two Asters cannot be told apart by name,
// the woods matches no entity, and Dane's dead id was written as a blank cell. None of them may
// produce a change, so the command is null.
TEST(CodexBridge, SavingTheUnchangedTableChangesNothing)
{
    Codex codex;
    codex.add(codex.people, QStringLiteral("Aster"), { { "age", "1" } });
    codex.add(codex.people, QStringLiteral("Aster"), { { "age", "2" } });
    codex.add(codex.people, QStringLiteral("Eli"), { { "home", QStringLiteral("the woods") } });
    codex.add(codex.people, QStringLiteral("Dane"), { { "home", ContentId::create().toString() } });
    const auto sheet = sheetOf(sheetFromCategory(codex.project, codex.people, &codex.libraries));
    // An empty selection means all rows, not none.
    EXPECT_EQ(saveRowsToEntities(codex.project, *sheet, codex.people, {}, &codex.libraries), nullptr);
}

TEST(CodexBridge, ReferencesGoToASheetAndBackAsIds)
{
    Codex codex;
    // Dara's home is a person, although the field refers to Places. The way back from name to id
    // is therefore not limited to the field's category.
    const ContentId dara = codex.add(codex.people, QStringLiteral("Dara"), { { "home", codex.bram.toString() } });
    // Built before the values are wiped, so the sheet is the only place that still holds them,
    // with names in place of ids.
    const auto sheet = sheetOf(sheetFromCategory(codex.project, codex.people, &codex.libraries));
    const std::map<QString, QString> bramBefore = codex.entity(codex.bram).values();
    const std::map<QString, QString> coraBefore = codex.entity(codex.cora).values();
    const std::map<QString, QString> daraBefore = codex.entity(dara).values();

    // Wipe the values, then save the sheet over them.
    for (ContentId id : { codex.bram, codex.cora, dara }) {
        codex.entity(id).setValue("age", "");
        codex.entity(id).setValue("home", "");
    }
    auto command = saveRowsToEntities(codex.project, *sheet, codex.people, {}, &codex.libraries);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), QStringLiteral("Save rows to entities"));
    // Declared after the project it changes and therefore destroyed before it.
    iw::core::undo::UndoStack stack;
    stack.push(std::move(command));

    // The wipe gave Cora an empty age that she did not have before, and a blank cell does not
    // remove it. Dropping empty entries makes the maps comparable.
    auto withoutEmpty = [](std::map<QString, QString> values) {
        std::erase_if(values, [](const auto &entry) { return entry.second.isEmpty(); });
        return values;
    };
    EXPECT_EQ(withoutEmpty(codex.entity(codex.bram).values()), bramBefore);
    EXPECT_EQ(withoutEmpty(codex.entity(codex.cora).values()), coraBefore);
    EXPECT_EQ(withoutEmpty(codex.entity(dara).values()), daraBefore);
    EXPECT_EQ(codex.value(dara, "home"), codex.bram.toString());

    // Undo goes back to the state just before the save, which is the wiped one, so the homes are
    // empty again.
    stack.undo();
    EXPECT_EQ(codex.value(codex.bram, "home"), "");
    EXPECT_EQ(codex.value(codex.cora, "home"), "");
}

TEST(CodexBridge, SavesRowsByTheirHeaders)
{
    struct Case
    {
        const char *name;
        Rows rows;
        // Row numbers of the sheet, with the headers as row 0. Empty stands for all rows.
        std::vector<int> selection;
        // Expected afterwards: Bram's age and home, Cora's home (ids by
        // name), and how many entities of People carry each new name.
        QString bramAge;
        QString bramHome;
        QString coraHome;
        // Counts for People only, taken after the save. An entity that was there before is counted
        // too, which is why Aster expects 2 and not 0.
        std::map<QString, int> created;
    };
    // Blank cells and unknown names leave the stored value alone, so Bram's home stays Rivendell
    // in most rows. Headers are trimmed and match in any case, but entity names need their exact
    // case: gondor finds nothing. With selection 0 and 3, only Hal is saved; Bram's 31 in row 1 is
    // not selected, and his age stays 30.
    const Case cases[] = {
        { "NAME in column 3 is the name column", { { "Age", "", "home", "NAME" }, { "41", "", "", "Bram" } }, {}, "41",
            "Rivendell", "Gondor", {} },
        { "a second column of one field is unmapped", { { "Name", "Age", "age" }, { "Bram", "50", "60" } }, {}, "50",
            "Rivendell", "Gondor", {} },
        { "a cleared cell keeps the value", { { "Name", "Age", "home" }, { "Bram", "", "" } }, {}, "30", "Rivendell",
            "Gondor", {} },
        { "a typed name stores the id", { { "Name", "home" }, { "Cora", "Rivendell" }, { "Bram", "Gondor" } }, {}, "30",
            "Gondor", "Rivendell", {} },
        { "a name no entity bears changes nothing", { { "Name", "home" }, { "Bram", "Mordor" } }, {}, "30", "Rivendell",
            "Gondor", {} },
        { "a sub-category's entity is not matched", { { "Name", "Age" }, { "Fenn", "7" } }, {}, "30", "Rivendell",
            "Gondor", { { "Fenn", 1 } } },
        { "the first row with a new name wins", { { "Name", "Age" }, { "Gil", "1" }, { " Gil ", "2" } }, {}, "30",
            "Rivendell", "Gondor", { { "Gil", 1 } } },
        { "an ambiguous name is skipped", { { "Name", "Age" }, { "Aster", "99" } }, {}, "30", "Rivendell", "Gondor",
            { { "Aster", 2 } } },
        { "row 0 in the selection is skipped", { { "Name", "Age" }, { "Bram", "31" }, { "Cora", "" }, { "Hal", "5" } },
            { 0, 3 }, "30", "Rivendell", "Gondor", { { "Hal", 1 }, { "Name", 0 } } },
        { "headers match labels and keys in any case", { { " nAmE ", " AGE ", "HOME" }, { "Bram", "32", "gondor" } },
            {}, "32", "Rivendell", "Gondor", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, since saving changes the project. The ids change with it, so
        // the table can only state names.
        Codex codex;
        codex.add(codex.heroes, QStringLiteral("Fenn"), {});
        codex.add(codex.people, QStringLiteral("Aster"), {});
        codex.add(codex.people, QStringLiteral("Aster"), {});
        const auto sheet = sheetOf(c.rows);
        auto command = saveRowsToEntities(codex.project, *sheet, codex.people, c.selection, &codex.libraries);
        iw::core::undo::UndoStack stack;
        stack.push(std::move(command));
        // Turns the stored id into a name for the comparison. The libraries are passed along
        // because Gondor is known only there.
        auto nameOf = [&](const QString &id) { return referenceCellText(id, codex.project, &codex.libraries); };
        EXPECT_EQ(codex.value(codex.bram, "age"), c.bramAge);
        EXPECT_EQ(nameOf(codex.value(codex.bram, "home")), c.bramHome);
        EXPECT_EQ(nameOf(codex.value(codex.cora, "home")), c.coraHome);
        for (const auto &[name, count] : c.created)
            EXPECT_EQ(int(codex.named(codex.people, name).size()), count) << name.toStdString();
    }
}

TEST(CodexBridge, NewEntitiesTakeTheRowsValues)
{
    Codex codex;
    codex.add(codex.heroes, QStringLiteral("Fenn"), {});
    // Set before the save, as new entities take the project's default audiences.
    codex.project.setDefaultAudiences({ QStringLiteral("players") });
    const auto sheet = sheetOf(
        { { "Name", "Age", "home" }, { " Fenn ", "7", "Rivendell" }, { "Gil", "", "Mordor" }, { "", "9", "" } });
    auto command = saveRowsToEntities(codex.project, *sheet, codex.people, {}, &codex.libraries);
    ASSERT_NE(command, nullptr);
    // One child for each new entity: Fenn and Gil. The row with a blank name is skipped, although
    // it has an age. The cast relies on the save returning a composite command.
    EXPECT_EQ(static_cast<iw::core::undo::CompositeCommand &>(*command).childCount(), 2);
    iw::core::undo::UndoStack stack;
    stack.push(std::move(command));

    const auto fenn = codex.named(codex.people, "Fenn");
    ASSERT_EQ(fenn.size(), 1u);
    // The name was trimmed, and Rivendell was stored as its id.
    EXPECT_EQ(
        fenn[0]->values(), (std::map<QString, QString> { { "age", "7" }, { "home", codex.rivendell.toString() } }));
    EXPECT_EQ(fenn[0]->audiences(), std::set<QString> { "players" });
    // The hero of the same name is neither reused nor changed, so there is now one Fenn in each
    // category.
    EXPECT_EQ(codex.named(codex.heroes, "Fenn").size(), 1u);
    const auto gil = codex.named(codex.people, "Gil");
    ASSERT_EQ(gil.size(), 1u);
    // A blank age and a home that names nobody store no entry at all, not even an empty one.
    EXPECT_TRUE(gil[0]->values().empty());

    // Both entities came from one command, so a single undo removes them together.
    stack.undo();
    EXPECT_TRUE(codex.named(codex.people, "Fenn").empty());
    EXPECT_TRUE(codex.named(codex.people, "Gil").empty());
}
