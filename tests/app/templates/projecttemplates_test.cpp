/*
 * Takes project templates through their life: built in memory, installed as folders, listed,
 * turned into new projects, and made from an existing project. A template on disk is an ordinary
 * project folder with a manifest beside the project's own files, so the tests can load or open it
 * like any project. Comparison rests on two complementary helpers, one that describes a project
 * without its ids and one that gathers nothing but ids, so that "same content" and "no shared
 * identity" can be asserted separately. Tests work in temporary folders of their own, and those
 * that open a workspace first set up temporary user data.
 */
#include "app/persistence/projectfolder.h"
#include "app/templates/projecttemplates.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "persistence/folderfixture.h"
#include "support/appfixture.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

using iw::app::persistence::loadProject;
using iw::app::persistence::saveProject;
using iw::app::templates::buildCampaignTemplate;
using iw::app::templates::buildNovelTemplate;
using iw::app::templates::buildScreenplayTemplate;
using iw::app::templates::builtInProjectTemplates;
using iw::app::templates::copyTemplateFiles;
using iw::app::templates::createProjectFromTemplate;
using iw::app::templates::installBuiltInTemplates;
using iw::app::templates::listUserTemplates;
using iw::app::templates::ProjectTemplate;
using iw::app::templates::readTemplateInfo;
using iw::app::templates::saveProjectAsTemplate;
using iw::app::templates::TemplateInfo;
using iw::app::templates::templateInfoToJson;
using iw::app::templates::UserTemplate;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::test::readFile;
using iw::test::writeFile;

namespace {

// Installing and listing go by the presence of this file in a template's folder; creating a
// project from the template leaves it behind.
const QString templateManifestFile = QStringLiteral("template.json");

// A project's structure with ids left out: categories as "name: key/label
// ..." and documents as "kind title | body" (ids in the body as "#"), each
// list sorted.
QStringList templateStructure(const Project &project)
{
    // Matches lower-case hex groups of 8-4-4-4-12, the form ids take inside document bodies.
    // Static, so the pattern is compiled once for repeated calls.
    static const QRegularExpression templateIdPattern(QStringLiteral("[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}"));
    QStringList lines;
    for (const CategoryId id : project.taxonomy().categoryIds()) {
        const auto *category = project.taxonomy().category(id);
        QString line = category->name() + QLatin1Char(':');
        // Fields are not sorted, so a change in their order within a category shows up as a
        // difference.
        for (const auto &field : category->fields())
            line += QLatin1Char(' ') + field.key() + QLatin1Char('/') + field.label() + QLatin1Char('/')
                + iw::core::taxonomy::fieldTypeName(field.type());
        // Says only that there is a parent, not which one; tests that care about the link must
        // follow it themselves.
        if (!category->isTopLevel())
            line += QStringLiteral(" (nested)");
        lines.append(line);
    }
    for (const auto &[id, object] : project.objects()) {
        // Objects that are not documents, such as entities, are left out, so equal structures say
        // nothing about them.
        const auto *document = dynamic_cast<const Document *>(object.get());
        if (!document)
            continue;
        // The body is copied first because QString::replace changes the string in place. The
        // chapter of the linked template below comes out as "prose Chapter (nested) | Meet ..."
        // with "#" where the hero's id stood.
        lines.append(iw::core::document::documentKindName(document->kind()) + QLatin1Char(' ') + document->title()
            + (document->parentId().isNull() ? QString() : QStringLiteral(" (nested)")) + QStringLiteral(" | ")
            + QString(document->body()).replace(templateIdPattern, QStringLiteral("#")));
    }
    // Makes the result independent of the order in which categories and objects are visited. The
    // sort is case-sensitive, so "NPCs: ..." comes before "note ...", and expected lists have to
    // be written in that order.
    lines.sort();
    return lines;
}

// Puts object and category ids into one set as text, since they are of different types. Two
// projects share an identity if their sets have an element in common.
std::set<QString> templateProjectIds(const Project &project)
{
    std::set<QString> ids;
    for (const auto &[id, object] : project.objects())
        ids.insert(id.toString());
    for (const CategoryId id : project.taxonomy().categoryIds())
        ids.insert(id.toString());
    return ids;
}

// One built-in template with its folder name below the install root, its builder and the structure
// it must have. The same structure is expected of the project in memory and of the one read back
// from disk.
struct BuiltInTemplateCase
{
    const char *folder;
    std::function<std::unique_ptr<Project>()> build;
    QStringList structure;
};

// The rows must stand in the order of builtInProjectTemplates(), because the first test pairs the
// two lists by index. Each structure must already be sorted the way templateStructure sorts.
std::vector<BuiltInTemplateCase> builtInTemplateCases()
{
    return {
        { "novel", &buildNovelTemplate,
            { "Characters: role/Role/text description/Description/text", "Items: description/Description/text",
                "Locations: description/Description/text", "note Outline | # Outline\n\nSketch your plot beats here.",
                "prose Chapter One | Start your story here." } },
        { "screenplay", &buildScreenplayTemplate,
            { "Characters: description/Description/text",
                "screenplay Screenplay | INT. COFFEE SHOP - DAY\n\nA quiet morning. ALEX sits alone.\n\nALEX\nLet's "
                "begin.\n" } },
        { "campaign", &buildCampaignTemplate,
            { "Factions: description/Description/text", "Locations: description/Description/text",
                "NPCs: role/Role/text description/Description/text",
                "note Session Notes | # Session 1\n\nWhat happened this session." } },
    };
}

TEST(ProjectTemplates, BuiltInsBuildTheirStarterProjects)
{
    const std::vector<ProjectTemplate> templates = builtInProjectTemplates();
    // Has to stop the test on failure: the loop below indexes the three cases by the size of this
    // list.
    ASSERT_EQ(templates.size(), 3u);
    EXPECT_EQ(templates[0].name, QStringLiteral("Novel"));
    EXPECT_EQ(templates[1].category, QStringLiteral("Screenplay"));
    EXPECT_EQ(templates[2].category, QStringLiteral("Tabletop"));
    const std::vector<BuiltInTemplateCase> cases = builtInTemplateCases();
    for (size_t i = 0; i < templates.size(); ++i) {
        const BuiltInTemplateCase &builtIn = cases[i];
        SCOPED_TRACE(builtIn.folder);
        // One project comes through the list entry and one straight from the builder. Equal
        // structures show that the entry is tied to the right builder, and disjoint ids show that
        // a build does not reuse fixed ids.
        const auto first = templates[i].build();
        const auto second = builtIn.build();
        EXPECT_EQ(templateStructure(*first), builtIn.structure);
        EXPECT_EQ(templateStructure(*second), builtIn.structure);
        const std::set<QString> firstIds = templateProjectIds(*first);
        for (const QString &id : templateProjectIds(*second))
            EXPECT_EQ(firstIds.count(id), 0u);
    }
}

TEST(ProjectTemplates, InstallWritesMissingTemplatesOnly)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("templates"));
    // The root does not exist yet, so installing has to create it. The return value is the number
    // of templates written.
    EXPECT_EQ(installBuiltInTemplates(root), 3);
    for (const char *folder : { "novel", "screenplay", "campaign" }) {
        const QDir templateDir(QDir(root).filePath(QString::fromLatin1(folder)));
        EXPECT_TRUE(QFile::exists(templateDir.filePath(templateManifestFile))) << folder;
        EXPECT_TRUE(QFile::exists(templateDir.filePath(QStringLiteral("project.json")))) << folder;
    }
    const TemplateInfo novel = readTemplateInfo(readFile(QDir(root).filePath(QStringLiteral("novel/template.json"))));
    // The description is taken from the built-in list, so rewording it there does not break this
    // test; the other four values are pinned.
    EXPECT_EQ(
        novel, (TemplateInfo { "Novel", builtInProjectTemplates()[0].description, "Inkwarden", "1.0", "Fiction" }));

    // A count of 0 alone would not prove that the disk was left alone, so the state below the root
    // is compared as well.
    const auto before = iw::test::stampsBelow(root);
    EXPECT_EQ(installBuiltInTemplates(root), 0);
    EXPECT_EQ(iw::test::stampsBelow(root), before);

    // A folder without its manifest counts as not installed.
    ASSERT_TRUE(QFile::remove(QDir(root).filePath(QStringLiteral("screenplay/template.json"))));
    // The other screenplay files are still in place, so this install writes into a folder that is
    // not empty. The two templates that kept their manifests are not counted.
    EXPECT_EQ(installBuiltInTemplates(root), 1);
    EXPECT_TRUE(QFile::exists(QDir(root).filePath(QStringLiteral("screenplay/template.json"))));
}

TEST(ProjectTemplates, InstallSkipsATemplateItCannotSave)
{
    QTemporaryDir dir;
    // A file where the campaign folder belongs.
    writeFile(dir.filePath(QStringLiteral("campaign")), "not a folder");
    // The template that cannot be written is missing from the count, but the other two are
    // installed and listed all the same.
    EXPECT_EQ(installBuiltInTemplates(dir.path()), 2);
    EXPECT_EQ(listUserTemplates(dir.path()).size(), 2u);
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("campaign"))));
    // Once the file is out of the way, a later install fills just the gap.
    EXPECT_EQ(installBuiltInTemplates(dir.path()), 1);
    EXPECT_EQ(listUserTemplates(dir.path()).size(), 3u);
}

TEST(ProjectTemplates, InstalledTemplatesOpenThroughTheWorkspace)
{
    // Declared first and therefore destroyed last, after the workspaces opened below are gone.
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    ASSERT_EQ(installBuiltInTemplates(dir.path()), 3);
    for (const BuiltInTemplateCase &builtIn : builtInTemplateCases()) {
        SCOPED_TRACE(builtIn.folder);
        auto opened = iw::app::workspace::Workspace::open(dir.filePath(QString::fromLatin1(builtIn.folder)));
        ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
        // Checks the way through disk: categories, field order and types, and bodies must come
        // back as the builder made them.
        EXPECT_EQ(templateStructure(opened.value()->project()), builtIn.structure);
    }
}

TEST(ProjectTemplates, ListingSortsByNameThenPath)
{
    QTemporaryDir dir;
    // Writes a manifest and nothing else. These folders have no project.json, and listing does not
    // ask for one.
    const auto manifest = [&dir](const char *folder, const QByteArray &bytes) {
        writeFile(QDir(dir.path()).filePath(QString::fromLatin1(folder) + QStringLiteral("/template.json")), bytes);
    };
    manifest("b", R"({"name": "Zeta", "author": "Me", "extra": 1})");
    manifest("d", R"({"name": "Zeta", "version": 2})");
    manifest("c", R"({"name": "alpha"})");
    // An empty object and a file that is not JSON both still give an entry, with an empty name,
    // instead of dropping the folder from the list.
    manifest("a", "{}");
    manifest("e", "not json");
    manifest("f", R"({"name": "Beta"})");
    manifest(".hidden", R"({"name": "Hidden"})");
    // The opposite case: project files but no manifest, which keeps the folder out of the list.
    // With the hidden folder also left out, eight folders give six entries.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("g/objects")));
    writeFile(QDir(dir.path()).filePath(QStringLiteral("g/project.json")), "{}");

    QStringList listed;
    for (const UserTemplate &entry : listUserTemplates(dir.path())) {
        EXPECT_TRUE(QDir::isAbsolutePath(entry.path));
        listed.append(QFileInfo(entry.path).fileName() + QLatin1Char('=') + entry.name);
    }
    // Empty names first; lower-case after every capital; equal names by path.
    EXPECT_EQ(listed, QStringList({ "a=", "e=", "f=Beta", "b=Zeta", "d=Zeta", "c=alpha" }));
    // Index 3 is "b" and index 4 is "d" in the order just checked. The unknown key "extra" in "b"
    // does not stop the rest from being read.
    const auto b = listUserTemplates(dir.path())[3];
    EXPECT_EQ(b.author, QStringLiteral("Me"));
    // A number where a text belongs reads as empty.
    EXPECT_TRUE(listUserTemplates(dir.path())[4].version.isEmpty());
    // A missing folder is an empty list, not an error.
    EXPECT_TRUE(listUserTemplates(dir.filePath(QStringLiteral("missing"))).empty());
}

TEST(ProjectTemplates, ManifestRoundTrip)
{
    // The quotes in the name must be escaped on writing and restored on reading for the round trip
    // to hold.
    const TemplateInfo info { "Gothic \"Noir\"", "Rain.", "Ann", "1.0", "Fiction" };
    EXPECT_EQ(readTemplateInfo(templateInfoToJson(info)), info);
    // Pins the layout too: keys on lines of their own, indented by four spaces.
    EXPECT_TRUE(templateInfoToJson(info).contains("\n    \"author\": \"Ann\""));
    // Valid JSON that is not an object reads as a blank manifest.
    EXPECT_EQ(readTemplateInfo("[1, 2]"), TemplateInfo {});
}

TEST(ProjectTemplates, CopySkipsTheTopManifestAndReplacesFiles)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source"));
    const QString target = dir.filePath(QStringLiteral("deep/target"));
    // Each file has its own content, so the checks can tell which one arrived. Only the manifest
    // at the top is skipped; a file of the same name deeper down is project content and must be
    // copied.
    writeFile(source + QStringLiteral("/template.json"), "top");
    writeFile(source + QStringLiteral("/project.json"), "new");
    writeFile(source + QStringLiteral("/assets/inner/template.json"), "inner");
    writeFile(target + QStringLiteral("/project.json"), "old");
    ASSERT_TRUE(copyTemplateFiles(source, target));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/template.json")));
    EXPECT_EQ(readFile(target + QStringLiteral("/project.json")), "new");
    EXPECT_EQ(readFile(target + QStringLiteral("/assets/inner/template.json")), "inner");
    EXPECT_FALSE(copyTemplateFiles(dir.filePath(QStringLiteral("missing")), target));
}

// A template whose objects refer to each other and to a category.
QString writeLinkedTemplate(const QString &folder)
{
    Project project;
    iw::core::taxonomy::Category people(CategoryId::create(), QStringLiteral("People"));
    const CategoryId peopleId = people.id();
    project.taxonomy().addCategory(people);
    iw::core::taxonomy::Category heroes(CategoryId::create(), QStringLiteral("Heroes"));
    heroes.setParentId(peopleId);
    project.taxonomy().addCategory(heroes);
    auto hero = std::make_unique<iw::core::entity::Entity>(ContentId::create(), heroes.id(), QStringLiteral("Hero"));
    // The id is taken before the move, which leaves the pointer null.
    const ContentId heroId = hero->id();
    project.addObject(std::move(hero));
    auto part = std::make_unique<Document>(ContentId::create(), DocumentKind::prose, QStringLiteral("Part"));
    const ContentId partId = part->id();
    project.addObject(std::move(part));
    auto chapter = std::make_unique<Document>(ContentId::create(), DocumentKind::prose, QStringLiteral("Chapter"));
    chapter->setParentId(partId);
    // This reference is plain text inside a body, unlike the parent, category and pin, which are
    // held as ids. Giving the objects new ids has to reach it too.
    chapter->setBody(QStringLiteral("Meet [the hero](inkwell://object/%1).").arg(heroId.toString()));
    project.addObject(std::move(chapter));
    project.setPinned(heroId, true);
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns nothing.
    EXPECT_TRUE(saveProject(project, folder).ok());
    // Saving a project is given no template details, so the manifest is added separately to make
    // the folder a template.
    writeFile(QDir(folder).filePath(templateManifestFile), templateInfoToJson({ "Linked", "", "", "1.0", "" }));
    return folder;
}

TEST(ProjectTemplates, ProjectsFromOneTemplateShareNoIds)
{
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    const QString templateFolder = writeLinkedTemplate(dir.filePath(QStringLiteral("templates/linked")));
    auto original = loadProject(templateFolder);
    ASSERT_TRUE(original.ok());
    // Starts with the template's own ids and grows with each project made. An insert that fails
    // therefore means an id shared with the template or with the earlier project.
    std::set<QString> seen = templateProjectIds(*original.value());

    for (const char *name : { "first", "second" }) {
        SCOPED_TRACE(name);
        const QString folder = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(createProjectFromTemplate(templateFolder, folder).ok());
        EXPECT_FALSE(QFile::exists(QDir(folder).filePath(templateManifestFile)));
        auto opened = iw::app::workspace::Workspace::open(folder);
        ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
        const Project &project = opened.value()->project();
        EXPECT_EQ(templateStructure(project), templateStructure(*original.value()));
        for (const QString &id : templateProjectIds(project))
            EXPECT_TRUE(seen.insert(id).second) << "shared id " << id.toStdString();

        // The references follow the new ids.
        const Document *chapter = nullptr;
        // Both pointers borrow from the project inside the opened workspace and are valid only
        // within this round of the loop.
        const iw::core::entity::Entity *hero = nullptr;
        for (const auto &[id, object] : project.objects()) {
            if (const auto *document = dynamic_cast<const Document *>(object.get());
                document && document->title() == QStringLiteral("Chapter"))
                chapter = document;
            if (const auto *entity = dynamic_cast<const iw::core::entity::Entity *>(object.get()))
                hero = entity;
        }
        ASSERT_NE(chapter, nullptr);
        ASSERT_NE(hero, nullptr);
        // The ids were just shown to be new, so a parent still naming the template's old id would
        // not be found here. The category and its parent are looked up below for the same reason.
        ASSERT_TRUE(project.contains(chapter->parentId()));
        EXPECT_TRUE(chapter->body().contains(hero->id().toString()));
        const auto *heroes = project.taxonomy().category(hero->categoryId());
        ASSERT_NE(heroes, nullptr);
        EXPECT_EQ(heroes->name(), QStringLiteral("Heroes"));
        ASSERT_NE(project.taxonomy().category(heroes->parentId()), nullptr);
        EXPECT_EQ(project.pinnedObjectIds(), std::vector { hero->id() });
    }
}

// A new project from a template goes into a new or empty folder only: a
// folder holding anything keeps every file as it was.
TEST(ProjectTemplates, CreatingFromATemplateNeedsANewOrEmptyFolder)
{
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    const QString templateFolder = writeLinkedTemplate(dir.filePath(QStringLiteral("templates/linked")));
    struct TargetCase
    {
        const char *name;
        // Puts what the target folder holds beforehand; null: no folder.
        std::function<void(const QString &)> prepare;
        // Whether creation must fail with the folder's files unchanged; otherwise it must succeed
        // and the result must open.
        bool refused;
    };
    const TargetCase cases[] = {
        { "a new folder", nullptr, false },
        { "an empty folder", [](const QString &folder) { QDir().mkpath(folder); }, false },
        { "a folder holding a project",
            [](const QString &folder) {
                Project other;
                other.setAudiences({ QStringLiteral("readers") });
                // A fatal failure here leaves only the lambda, not the test around it.
                ASSERT_TRUE(saveProject(other, folder).ok());
            },
            true },
        { "a folder holding one hidden file",
            [](const QString &folder) { writeFile(QDir(folder).filePath(QStringLiteral(".notes")), "mine"); }, true },
        { "a file in the folder's place", [](const QString &folder) { writeFile(folder, "not a folder"); }, true },
    };
    int row = 0;
    for (const TargetCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A numbered path for each row, so what one row creates cannot make the next row's folder
        // non-empty.
        const QString folder = dir.filePath(QStringLiteral("target-%1").arg(++row));
        // A null entry makes an empty std::function, which must not be called; the folder then
        // stays missing.
        if (c.prepare)
            c.prepare(folder);
        std::map<QString, QByteArray> before;
        // Hidden files have to be asked for, or the row with ".notes" would compare two empty maps
        // and prove nothing.
        QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            before[path] = readFile(path);
        }
        const auto created = createProjectFromTemplate(templateFolder, folder);
        if (!c.refused) {
            ASSERT_TRUE(created.ok()) << created.message().toStdString();
            EXPECT_TRUE(iw::app::workspace::Workspace::open(folder).ok());
            continue;
        }
        ASSERT_FALSE(created.ok());
        EXPECT_EQ(created.error().code(), iw::core::foundation::ErrorCode::refused);
        // The message must name the folder by its absolute path, with the separators of the
        // platform.
        EXPECT_TRUE(created.message().contains(QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath())))
            << created.message().toStdString();
        std::map<QString, QByteArray> after;
        QDirIterator again(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (again.hasNext()) {
            const QString path = again.next();
            after[path] = readFile(path);
        }
        // Comparing paths and bytes catches a file that was changed or removed as well as one that
        // was added.
        EXPECT_EQ(after, before);
        // The maps hold files found below a folder, so a plain file standing at the path itself is
        // read separately.
        if (QFileInfo(folder).isFile()) {
            EXPECT_EQ(readFile(folder), QByteArray("not a folder"));
        }
    }
}

TEST(ProjectTemplates, SaveAsTemplateNeverOverwritesAnotherTemplate)
{
    QTemporaryDir dir;
    const QString templates = dir.filePath(QStringLiteral("templates"));
    ASSERT_EQ(installBuiltInTemplates(templates), 3);
    const QByteArray builtInManifest = readFile(templates + QStringLiteral("/novel/template.json"));
    // This project folder carries a manifest of its own, named "Linked", so the name check below
    // also shows that the given details are written in its place.
    const QString project = writeLinkedTemplate(dir.filePath(QStringLiteral("project")));

    struct SaveTemplateCase
    {
        const char *name;
        const char *folder;
    };
    const std::vector<SaveTemplateCase> cases = {
        { "Novel", "novel-2" },
        { "novel", "novel-3" },
        { "My Saga!", "my-saga" },
        { "My  saga", "my-saga-2" },
        { "???", "template" },
    };
    for (const SaveTemplateCase &saveCase : cases) {
        SCOPED_TRACE(saveCase.name);
        // The version is left empty on purpose for the check below: it is written as "1.0". The
        // name is kept as typed, whatever the folder is called.
        const TemplateInfo info { QString::fromUtf8(saveCase.name), "Mine.", "Ann", "", "Fiction" };
        const auto saved = saveProjectAsTemplate(project, templates, info);
        ASSERT_TRUE(saved.ok()) << saved.message().toStdString();
        EXPECT_EQ(saved.value(), QDir(templates).filePath(QString::fromLatin1(saveCase.folder)));
        const TemplateInfo written = readTemplateInfo(readFile(saved.value() + QStringLiteral("/template.json")));
        EXPECT_EQ(written.name, info.name);
        EXPECT_EQ(written.version, QStringLiteral("1.0"));
        EXPECT_TRUE(loadProject(saved.value()).ok());
    }
    EXPECT_EQ(readFile(templates + QStringLiteral("/novel/template.json")), builtInManifest);
    // The three built-in templates plus the five saved here, so none took another's place.
    EXPECT_EQ(listUserTemplates(templates).size(), 8u);
}

} // namespace
