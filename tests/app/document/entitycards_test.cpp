/*
 * Checks the list of entity names and the small HTML card shown for one entity. The names come
 * from entities and their aliases in a project and its mounted libraries, while a card is looked
 * up by id and built from name, category, summary and the gallery picture. For a library entity,
 * both the category and the picture folder must come from its own library and not from the open
 * project. The picture test uses real temporary folders, since the outcome depends on what is on
 * disk.
 */
#include "app/document/entitycards.h"
#include "app/library/mountedlibraries.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/media/media.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace iw::app::document;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::media::Media;
using iw::core::media::MediaKind;
using iw::core::project::Project;

namespace {

// Each entity gets a fresh id, so several may share a name and still be told apart by their cards.
// The project owns the entity behind the returned pointer.
Entity *addCardEntity(Project &project, const QString &name, CategoryId category = {})
{
    return static_cast<Entity *>(project.addObject(std::make_unique<Entity>(ContentId::create(), category, name)));
}

ContentId addCardMedia(Project &project, MediaKind kind, const QString &path)
{
    auto media = std::make_unique<Media>(ContentId::create(), kind, QStringLiteral("m"));
    media->setAssetPath(path);
    // The id is read before the move, because the pointer is empty once the project has taken the
    // media.
    const ContentId id = media->id();
    project.addObject(std::move(media));
    return id;
}

// Creates missing parent folders first, since opening a file for writing doesn't do so. The
// content is just the three letters "png", hence the 3; a card needs the file to exist, not to be
// a readable picture.
bool writeCardFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("png") == 3;
}

// The list drops exact duplicates and empty strings but keeps names that differ in case. Here
// "Ada" appears as a name and as its own alias but counts once, and with "Countess", "ada" and
// "Nameless" that makes 4. The document "Zed" is left out because it is no entity.
TEST(EntityNameList, NamesAliasesAndDuplicates)
{
    Project project;
    EXPECT_TRUE(entityNameList(project).empty());
    addCardEntity(project, QStringLiteral("Ada"))->setAliases({ QStringLiteral("Ada"), QStringLiteral("Countess") });
    addCardEntity(project, QStringLiteral("ada"));
    addCardEntity(project, QString())->setAliases({ QStringLiteral("Nameless"), QString() });
    project.addObject(std::make_unique<iw::core::document::Document>(
        ContentId::create(), iw::core::document::DocumentKind::prose, QStringLiteral("Zed")));
    const std::vector<QString> names = entityNameList(project);
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(std::count(names.begin(), names.end(), QStringLiteral("Ada")), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), QStringLiteral("ada")), 1);
    // Where "ada" falls depends on the machine's collation; the other names
    // keep their order under any of them.
    const auto position = [&](const char *name) {
        return std::find(names.begin(), names.end(), QString::fromUtf8(name)) - names.begin();
    };
    EXPECT_LT(position("Ada"), position("Countess"));
    EXPECT_LT(position("Countess"), position("Nameless"));

    iw::app::library::MountedLibraries none;
    // With no library mounted, both overloads must agree.
    EXPECT_EQ(entityNameList(project, none), names);
}

TEST(EntityCard, Bodies)
{
    Project project;
    const CategoryId people = CategoryId::create();
    ASSERT_TRUE(project.taxonomy().addCategory(iw::core::taxonomy::Category(people, QStringLiteral("People"))));
    Entity *full = addCardEntity(project, QStringLiteral("A & B"), people);
    full->setValue(QStringLiteral("Summary"), QStringLiteral("Hero"));
    // "Short summary" must not be mistaken for the summary: the field name has to match as a
    // whole, though not in case, as the lower-case fields of the next entity show.
    full->setValue(QStringLiteral("Short summary"), QStringLiteral("No"));
    Entity *described = addCardEntity(project, QStringLiteral("C"));
    // An empty summary counts as missing, so the card falls back to the description.
    described->setValue(QStringLiteral("summary"), QString());
    described->setValue(QStringLiteral("description"), QStringLiteral("Tall"));
    Entity *bare = addCardEntity(project, QStringLiteral("D"));

    EXPECT_EQ(entityCardHtml(project, full->id()), QStringLiteral("<b>A &amp; B</b><br>People<br>Hero"));
    EXPECT_EQ(entityCardHtml(project, described->id()), QStringLiteral("<b>C</b><br>Tall"));
    EXPECT_EQ(entityCardHtml(project, bare->id()), QStringLiteral("<b>D</b>"));
    // An unknown id and the id of something other than an entity both give an empty string, not an
    // empty card.
    EXPECT_EQ(entityCardHtml(project, ContentId::create()), QString());
    const ContentId image = addCardMedia(project, MediaKind::image, QStringLiteral("a.png"));
    EXPECT_EQ(entityCardHtml(project, image), QString());
}

// A picture is shown when it is an existing regular file of the image kind inside the folder of
// the entity's owner. In the other cases the card is still built, just without its picture line.
TEST(EntityCard, PicturesStayInsideTheirFolder)
{
    QTemporaryDir projectDir;
    QTemporaryDir libraryDir;
    QTemporaryDir outsideDir;
    ASSERT_TRUE(projectDir.isValid() && libraryDir.isValid() && outsideDir.isValid());
    ASSERT_TRUE(writeCardFile(projectDir.filePath(QStringLiteral("assets/a.png"))));
    ASSERT_TRUE(writeCardFile(libraryDir.filePath(QStringLiteral("assets/lib.png"))));
    ASSERT_TRUE(writeCardFile(outsideDir.filePath(QStringLiteral("secret.png"))));
    // A directory with a picture's name, to show that the ending and mere existence are not
    // enough.
    ASSERT_TRUE(QDir(projectDir.path()).mkpath(QStringLiteral("assets/folder.png")));
    // The card holds the canonical path, while the temporary folder may itself be reached through
    // a symbolic link. Comparing with the plain path would then fail although the right file was
    // found.
    const QString projectRoot = QFileInfo(projectDir.path()).canonicalFilePath();
    const QString libraryRoot = QFileInfo(libraryDir.path()).canonicalFilePath();

    Project project;
    iw::app::library::MountedLibraries libraries;
    iw::app::library::MountedLibrary mounted;
    mounted.project = std::make_unique<Project>();
    mounted.folder = libraryDir.path();
    // The reference stays valid after the push_back below, because moving the unique pointer hands
    // over ownership and leaves the Project where it is in memory.
    Project &library = *mounted.project;
    libraries.libraries().push_back(std::move(mounted));

    struct Case
    {
        const char *name;
        Project *owner;
        MediaKind kind;
        QString assetPath;
        QString folder;
        QString expectedPicture; // empty: no picture line
    };
    // "DotDotOut" relies on the temporary folders being siblings, so one step up and the other
    // folder's name reach a file that does exist. Its rejection is therefore due to the location,
    // not to a missing file. "LibraryFolder" passes the project's folder, yet the picture must be
    // found under the library's.
    const Case cases[] = {
        { "Relative", &project, MediaKind::image, QStringLiteral("assets/a.png"), projectDir.path(),
            projectRoot + QStringLiteral("/assets/a.png") },
        { "EmptyFolder", &project, MediaKind::image, QStringLiteral("assets/a.png"), QString(), QString() },
        { "Audio", &project, MediaKind::audio, QStringLiteral("assets/a.png"), projectDir.path(), QString() },
        { "DotDotOut", &project, MediaKind::image,
            QStringLiteral("../") + QFileInfo(outsideDir.path()).fileName() + QStringLiteral("/secret.png"),
            projectDir.path(), QString() },
        { "AbsoluteOut", &project, MediaKind::image, outsideDir.filePath(QStringLiteral("secret.png")),
            projectDir.path(), QString() },
        { "DeviceFile", &project, MediaKind::image, QStringLiteral("/dev/zero"), projectDir.path(), QString() },
        { "Directory", &project, MediaKind::image, QStringLiteral("assets/folder.png"), projectDir.path(), QString() },
        { "Missing", &project, MediaKind::image, QStringLiteral("assets/none.png"), projectDir.path(), QString() },
        { "LibraryFolder", &library, MediaKind::image, QStringLiteral("assets/lib.png"), projectDir.path(),
            libraryRoot + QStringLiteral("/assets/lib.png") },
    };
    // Entities pile up in the two projects, all named "E", but the card is asked for by id, so
    // earlier cases don't affect later ones.
    for (const Case &c : cases) {
        Entity *entity = addCardEntity(*c.owner, QStringLiteral("E"));
        entity->setGallery({ addCardMedia(*c.owner, c.kind, c.assetPath) });
        const QString card = entityCardHtml(project, libraries, entity->id(), c.folder);
        if (c.expectedPicture.isEmpty())
            EXPECT_EQ(card, QStringLiteral("<b>E</b>")) << c.name;
        else
            EXPECT_EQ(card, QStringLiteral("<img src=\"%1\" width=\"140\"><br><b>E</b>").arg(c.expectedPicture))
                << c.name;
    }
}

// The category is registered in the library's taxonomy alone. "Places" can appear on the card just
// when the name is looked up there, as the open project doesn't know this id.
TEST(EntityCard, LibraryEntityUsesLibraryTaxonomy)
{
    Project project;
    iw::app::library::MountedLibraries libraries;
    iw::app::library::MountedLibrary mounted;
    mounted.project = std::make_unique<Project>();
    const CategoryId places = CategoryId::create();
    ASSERT_TRUE(
        mounted.project->taxonomy().addCategory(iw::core::taxonomy::Category(places, QStringLiteral("Places"))));
    Entity *city = addCardEntity(*mounted.project, QStringLiteral("City"), places);
    libraries.libraries().push_back(std::move(mounted));
    EXPECT_EQ(entityCardHtml(project, libraries, city->id(), QString()), QStringLiteral("<b>City</b><br>Places"));
    // The project has no entities of its own, so "City" shows that the list also gathers names
    // from the mounted libraries.
    const std::vector<QString> names = entityNameList(project, libraries);
    EXPECT_EQ(names, std::vector<QString> { QStringLiteral("City") });
}

} // namespace
