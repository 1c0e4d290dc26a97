/*
 * Drives the save_content_pack and apply_content_pack tools through McpProject::call and checks
 * the reply text, the project content, the project folder and the undo stack. The round trip saves
 * a pack from a populated project, carries its files into a second, empty project and applies them
 * there twice, so each step builds on the one before. The refusal tests send unusable arguments
 * and compare the replies, then check that saving left the folder as it was and that applying left
 * no undo step.
 */
#include "app/mcp/exchange/exportimport.h"

#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"

#include "support/mcpdocuments.h"
#include "support/mcpproject.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

#include <map>
#include <set>

using iw::app::mcp::McpToolResult;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::test::McpProject;

namespace {

using iw::core::entity::Entity;
using iw::core::taxonomy::Category;
using iw::core::taxonomy::Field;
using iw::core::taxonomy::FieldType;

// People (with the reference field "liege") and Places; Queen <- Knight
// through "liege"; an unrelated Harbour; Traitor, excluded from AI, is the
// liege of Spy; two objects titled Twin.
void addPackWorld(iw::core::project::Project &project)
{
    Category people(CategoryId::create(), u"People"_qs);
    people.setField(Field(u"liege"_qs, u"Liege"_qs, FieldType::reference));
    Category places(CategoryId::create(), u"Places"_qs);
    project.taxonomy().addCategory(people);
    project.taxonomy().addCategory(places);
    // Returns the new object's id so that a later object can name it as its liege; the liege
    // therefore has to be added first. A null liege leaves the field unset instead of storing an
    // empty reference.
    const auto add = [&](const QString &name, CategoryId category, ContentId liege = {}) {
        auto entity = std::make_unique<Entity>(ContentId::create(), category, name);
        if (!liege.isNull())
            entity->setValue(u"liege"_qs, liege.toString());
        return project.addObject(std::move(entity))->id();
    };
    const ContentId queen = add(u"Queen"_qs, people.id());
    add(u"Knight"_qs, people.id(), queen);
    add(u"Harbour"_qs, places.id());
    const ContentId traitor = add(u"Traitor"_qs, people.id());
    // Only Traitor carries the exclusion. Spy stays selectable itself, so selecting Spy reaches
    // the excluded entity through the reference alone.
    project.object(traitor)->setAiExcluded(true);
    add(u"Spy"_qs, people.id(), traitor);
    add(u"Twin"_qs, places.id());
    // This Twin is a document while the one above is an entity, so the clash shows that titles are
    // looked up across both kinds of object.
    iw::test::addDocument(project, { u"Twin"_qs, {}, 0 });
}

// Collects entity names only, since the cast skips documents. A set ignores order and folds equal
// names together, so a doubled object would not show up here.
std::set<QString> objectNames(McpProject &p)
{
    std::set<QString> names;
    for (const auto &[id, object] : p.project().objects()) {
        if (const auto *entity = dynamic_cast<const Entity *>(object.get()))
            names.insert(entity->name());
    }
    return names;
}

} // namespace

TEST(ContentPackTools, RoundTripAddsTheSelectionWithWhatItReferencesOnce)
{
    McpProject source(addPackWorld);
    const iw::test::FolderBytes before = iw::test::readFolder(source.folder());
    // Both spellings name the same entity once trimmed and compared without case. Knight therefore
    // counts once and Queen joins through "liege", which gives the 2 objects in the reply.
    const McpToolResult saved = source.call(u"save_content_pack"_qs,
        { { u"objects"_qs, QJsonArray { u" knight "_qs, u"Knight"_qs } }, { u"output_dir"_qs, u"packs/court"_qs },
            { u"name"_qs, u"Court"_qs } });
    ASSERT_TRUE(saved.ok) << saved.text.toStdString();
    const QString packFolder = iw::app::mcp::resolveOutputPath(source.workspace(), u"packs/court"_qs).value();
    EXPECT_EQ(saved.text,
        u"Saved 2 object(s) (the selection plus the entities it references, and their categories) as the content "
        "pack at %1."_qs.arg(packFolder));
    // Saving reads the project without editing it, so there must be nothing to undo. Other files
    // in the folder may change, but neither project.json nor anything under objects/.
    EXPECT_EQ(source.workspace().undoStack().undoCount(), 0);
    for (const QString &path : iw::test::changedPaths(before, iw::test::readFolder(source.folder())))
        EXPECT_FALSE(path == u"project.json" || path.startsWith(u"objects/"_qs)) << path.toStdString();

    // The pack is handed to the other project as files in its folder.
    std::map<QString, QByteArray> packFiles;
    // Paths from readFolder are relative to the pack folder, so the prefix places them where
    // pack_dir points in the target.
    for (const auto &[path, bytes] : iw::test::readFolder(packFolder))
        packFiles[u"incoming/court/"_qs + path] = bytes;
    McpProject target({}, packFiles);
    const McpToolResult applied = target.call(u"apply_content_pack"_qs, { { u"pack_dir"_qs, u"incoming/court"_qs } });
    ASSERT_TRUE(applied.ok) << applied.text.toStdString();
    // Knight and Queen share the category People, hence one category for two objects. Places has
    // no member in the selection and stays behind.
    EXPECT_EQ(
        applied.text, u"Applied the pack 'Court': added 1 categories and 2 objects (0 skipped as already present)."_qs);
    EXPECT_EQ(objectNames(target), (std::set<QString> { u"Queen"_qs, u"Knight"_qs }));
    EXPECT_EQ(target.project().taxonomy().categoryIds().size(), 1u);
    // The category and both objects go in as a single undo step, which is why one undo_last
    // further down empties the project again.
    EXPECT_EQ(target.workspace().undoStack().undoCount(), 1);
    EXPECT_EQ(target.workspace().undoStack().undoText(), u"MCP: apply content pack"_qs);

    const McpToolResult again = target.call(u"apply_content_pack"_qs, { { u"pack_dir"_qs, u"incoming/court"_qs } });
    EXPECT_EQ(
        again.text, u"The pack 'Court' introduces nothing new (1 categories and 2 objects were already present)."_qs);
    EXPECT_EQ(target.workspace().undoStack().undoCount(), 1) << "no second step";
    // Two calls but one log entry: applying a pack that brings nothing new is not logged as a
    // change.
    EXPECT_EQ(target.log().entries.size(), 1);

    ASSERT_TRUE(target.call(u"undo_last"_qs).ok);
    EXPECT_TRUE(objectNames(target).empty());
}

TEST(ContentPackTools, SaveRefusals)
{
    // The name only labels a failing case in the trace; the text is the complete expected reply,
    // compared exactly.
    struct Case
    {
        const char *name;
        QJsonObject arguments;
        QString text;
    };
    // Replies quote a requested title in the caller's spelling, such as 'TWIN' or 'traitor'. The
    // last case quotes the stored title 'Traitor', because the caller never typed it.
    const Case cases[] = {
        { "no objects", { { u"output_dir"_qs, u"p"_qs } },
            u"save_content_pack needs \"objects\" (an array of object titles to include)."_qs },
        { "an empty array", { { u"objects"_qs, QJsonArray() }, { u"output_dir"_qs, u"p"_qs } },
            u"save_content_pack needs \"objects\" (an array of object titles to include)."_qs },
        { "no folder", { { u"objects"_qs, QJsonArray { u"Queen"_qs } } },
            u"save_content_pack needs \"output_dir\"."_qs },
        { "a blank title", { { u"objects"_qs, QJsonArray { u"Queen"_qs, u"  "_qs } }, { u"output_dir"_qs, u"p"_qs } },
            u"An object title in \"objects\" is empty."_qs },
        { "a shared title", { { u"objects"_qs, QJsonArray { u"TWIN"_qs } }, { u"output_dir"_qs, u"p"_qs } },
            u"The title 'TWIN' matches 2 objects; make it unique in the desktop app first."_qs },
        { "an excluded object", { { u"objects"_qs, QJsonArray { u"traitor"_qs } }, { u"output_dir"_qs, u"p"_qs } },
            u"'traitor' is excluded from AI and cannot be included in a content pack."_qs },
        { "nothing of that title", { { u"objects"_qs, QJsonArray { u"Dragon"_qs } }, { u"output_dir"_qs, u"p"_qs } },
            u"No object titled 'Dragon' exists."_qs },
        { "an excluded entity the selection references",
            { { u"objects"_qs, QJsonArray { u"Spy"_qs } }, { u"output_dir"_qs, u"p"_qs } },
            u"'Traitor' is excluded from AI and would be written into this pack because the selection references "
            "it. Clear the exclusion or author the pack from the desktop app."_qs },
    };
    // One project serves all the cases, since a refusal must leave nothing behind. The folder
    // comparison after the loop thus covers them together.
    McpProject p(addPackWorld);
    const iw::test::FolderBytes before = iw::test::readFolder(p.folder());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const McpToolResult result = p.call(u"save_content_pack"_qs, c.arguments);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.text, c.text);
    }
    EXPECT_EQ(iw::test::changedPaths(before, iw::test::readFolder(p.folder())), QStringList());
    // A refusal must come before the output folder is created, not merely before files are written
    // into it.
    EXPECT_FALSE(QFileInfo::exists(iw::app::mcp::resolveOutputPath(p.workspace(), u"p"_qs).value()));
}

TEST(ContentPackTools, ApplyRefusals)
{
    McpProject p({}, { { u"junk/readme.txt"_qs, "not a pack" } });
    EXPECT_EQ(p.call(u"apply_content_pack"_qs, {}).text, u"apply_content_pack needs \"pack_dir\"."_qs);
    const McpToolResult junk = p.call(u"apply_content_pack"_qs, { { u"pack_dir"_qs, u"junk"_qs } });
    EXPECT_FALSE(junk.ok);
    // The start and the end are matched separately because the path between them depends on where
    // the test project's folder lies.
    EXPECT_TRUE(junk.text.startsWith(u"The content pack at '"_qs)) << junk.text.toStdString();
    EXPECT_TRUE(junk.text.endsWith(u"junk' could not be read."_qs)) << junk.text.toStdString();
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 0);
}
