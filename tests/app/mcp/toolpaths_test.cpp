/*
 * Checks which file paths a tool may read or write for a given project. The fixture builds a real
 * directory tree with both project forms and with links leading outside, because the rules depend
 * on where a path ends up on disk and not only on its text. toolPlaces gathers the project folder,
 * exports folder and allowed folders, and the two resolvers then accept or refuse a path against
 * them. The last test covers how the list of allowed folders is read from settings.
 */
#include "app/mcp/framework/toolpaths.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"

#include "support/appfixture.h"
#include "support/memorysettings.h"
#include "support/temporarysettings.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace iw::app::mcp;
using iw::app::workspace::Workspace;

namespace {

// A root holding a folder project "Novel", a single-file project
// "Book.inkwarden", a folder the writer allowed and one outside everything,
// with links from inside the projects to the outside.
class ToolPathsFixture : public ::testing::Test
{
protected:
    // An ASSERT that fails here also keeps the test body from running, so the tests can rely on
    // both workspaces having been saved.
    void SetUp() override
    {
        iw::test::ensureApplication();
        // Canonical, so the expected paths match the resolved ones on a
        // machine whose temporary folder is itself reached through a link.
        root = QFileInfo(dir.path()).canonicalFilePath();
        QDir(root).mkpath(u"outside"_qs);
        QDir(root).mkpath(u"allowed/pictures"_qs);
        iw::test::writeFile(root + u"/outside/secret.txt"_qs, "key");
        iw::test::writeFile(root + u"/allowed/pictures/map.png"_qs, "png");

        folderProject = std::make_unique<Workspace>();
        ASSERT_TRUE(folderProject->saveAsFolder(root + u"/Novel"_qs).ok());
        QDir(root).mkpath(u"Novel/assets"_qs);
        iw::test::writeFile(root + u"/Novel/assets/map.png"_qs, "png");
        // QFile::link takes the target first and the link's name second. The link's own path lies
        // inside the project, so a check of the path text alone would accept it; only following
        // the link shows that it leaves.
        QFile::link(root + u"/outside/secret.txt"_qs, root + u"/Novel/assets/secret.png"_qs);
        // Here the link is a folder in the middle of the path, so looking only at the last
        // component would miss it.
        QFile::link(root + u"/outside"_qs, root + u"/Novel/assets/away"_qs);

        bundleProject = std::make_unique<Workspace>();
        ASSERT_TRUE(bundleProject->saveAs(root + u"/Book.inkwarden"_qs).ok());
        // Canonical for the same reason as root: it replaces {bundle} in expected results, which
        // are compared as exact strings.
        bundleFolder = QFileInfo(bundleProject->folderPath()).canonicalFilePath();

        // A dangling link inside the exports folder, pointing out.
        QDir(root).mkpath(u"Novel exports"_qs);
        // SetUp never creates the target, and canonicalFilePath gives an empty string for a path
        // that does not exist. The write case for out.md therefore needs a resolver that still
        // notices where the link points.
        QFile::link(root + u"/outside/new.md"_qs, root + u"/Novel exports/out.md"_qs);
    }

    // Fills the placeholders {root} and {bundle} (the single-file project's
    // working folder).
    QString expand(const char *pattern) const
    {
        // Text without a placeholder comes back unchanged, so relative paths reach the resolvers
        // exactly as the table spells them.
        return QString::fromUtf8(pattern).replace(u"{root}"_qs, root).replace(u"{bundle}"_qs, bundleFolder);
    }

    // Members are destroyed in reverse order, so the workspaces go before the temporary folder
    // that holds their files, and userData goes last. Keep this order when adding members.
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    QString root;
    QString bundleFolder;
    // Held by pointer so that both workspaces are built in SetUp, after ensureApplication has run,
    // and not along with the fixture object.
    std::unique_ptr<Workspace> folderProject;
    std::unique_ptr<Workspace> bundleProject;
};

} // namespace

TEST_F(ToolPathsFixture, ExportsFolderLiesBesideEitherProjectForm)
{
    // The folder project's name gets " exports" appended, while the single file first loses its
    // suffix: Book.inkwarden gives "Book exports".
    EXPECT_EQ(toolExportsFolder(*folderProject), root + u"/Novel exports"_qs);
    EXPECT_EQ(toolExportsFolder(*bundleProject), root + u"/Book exports"_qs);
    EXPECT_TRUE(toolExportsFolder(Workspace()).isEmpty());
    // Neither the folder project nor the single file's working folder holds it,
    // so change detection, packing and backups never read it.
    for (const Workspace *workspace : { folderProject.get(), bundleProject.get() }) {
        // The closing slash matters: "/Novel exports" starts with "/Novel" but not with "/Novel/",
        // so without it the sibling folder would count as lying inside the project.
        const QString project = QFileInfo(workspace->folderPath()).absoluteFilePath() + u'/';
        EXPECT_FALSE(toolExportsFolder(*workspace).startsWith(project));
    }
}

TEST_F(ToolPathsFixture, ReadAndWriteRuleTable)
{
    enum class Form { folder, bundle };
    enum class Use { read, write };
    struct PathCase
    {
        const char *name;
        Form form;
        Use use;
        const char *path;
        // The resolved path, or nullptr for a refusal.
        const char *resolved;
    };
    // Relative reads start at the project folder and relative writes at the exports folder. A ".."
    // is judged by where it leads: "assets/../assets/map.png" stays inside, while
    // "assets/../../outside/secret.txt" goes down one, up two and ends beside the project.
    // Containment goes by whole folder names, so "Novel exports" is not part of "Novel". The
    // target need not exist: none.png and the site subfolder are resolved although SetUp makes
    // neither.
    const PathCase cases[] = {
        { "read relative inside", Form::folder, Use::read, "assets/map.png", "{root}/Novel/assets/map.png" },
        { "read relative with a harmless ..", Form::folder, Use::read, "assets/../assets/map.png",
            "{root}/Novel/assets/map.png" },
        { "read the project folder itself", Form::folder, Use::read, ".", "{root}/Novel" },
        { "read climbing out", Form::folder, Use::read, "../outside/secret.txt", nullptr },
        { "read down one, up two", Form::folder, Use::read, "assets/../../outside/secret.txt", nullptr },
        { "read a sibling sharing the name's start", Form::folder, Use::read, "../Novel exports/x.md", nullptr },
        { "read absolute inside", Form::folder, Use::read, "{root}/Novel/assets/map.png",
            "{root}/Novel/assets/map.png" },
        { "read absolute outside", Form::folder, Use::read, "{root}/outside/secret.txt", nullptr },
        { "read a file link pointing out", Form::folder, Use::read, "assets/secret.png", nullptr },
        { "read through a folder link pointing out", Form::folder, Use::read, "assets/away/secret.txt", nullptr },
        { "read an allowed folder", Form::folder, Use::read, "{root}/allowed/pictures/map.png",
            "{root}/allowed/pictures/map.png" },
        { "read a missing file inside", Form::folder, Use::read, "assets/none.png", "{root}/Novel/assets/none.png" },
        { "read inside the working folder", Form::bundle, Use::read, "project.json", "{bundle}/project.json" },
        { "read beside the single file", Form::bundle, Use::read, "{root}/outside/secret.txt", nullptr },
        { "read the single file's folder by ..", Form::bundle, Use::read, "../x", nullptr },
        { "write relative lands in exports", Form::folder, Use::write, "book.md", "{root}/Novel exports/book.md" },
        { "write a new subfolder of exports", Form::folder, Use::write, "site/index.html",
            "{root}/Novel exports/site/index.html" },
        { "write the exports folder itself", Form::folder, Use::write, ".", "{root}/Novel exports" },
        { "write climbing out of exports", Form::folder, Use::write, "../outside/x.md", nullptr },
        { "write into the project by ..", Form::folder, Use::write, "../Novel/project.json", nullptr },
        { "write the project's data absolutely", Form::folder, Use::write, "{root}/Novel/project.json", nullptr },
        { "write absolute outside", Form::folder, Use::write, "{root}/outside/x.md", nullptr },
        { "write through a dangling link pointing out", Form::folder, Use::write, "out.md", nullptr },
        { "write an allowed folder", Form::folder, Use::write, "{root}/allowed/book.md", "{root}/allowed/book.md" },
        { "write bundle relative", Form::bundle, Use::write, "book.md", "{root}/Book exports/book.md" },
        { "write into the working folder", Form::bundle, Use::write, "{bundle}/objects/x.json", nullptr },
        { "write the single file", Form::bundle, Use::write, "../Book.inkwarden", nullptr },
    };
    // Only the parent is listed, yet the table expects allowed/pictures/map.png to be readable, so
    // permission extends to subfolders. The same list serves reads and writes.
    const QStringList allowed { root + u"/allowed"_qs };
    for (const PathCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolPlaces places = toolPlaces(c.form == Form::folder ? *folderProject : *bundleProject, allowed);
        const QString path = expand(c.path);
        const auto resolved
            = c.use == Use::read ? resolveToolReadPath(places, path) : resolveToolWritePath(places, path);
        if (c.resolved) {
            // ASSERT, so that value() is read only from a successful result. It ends the whole
            // table at the first such failure, not just the row.
            ASSERT_TRUE(resolved.ok()) << resolved.message().toStdString();
            EXPECT_EQ(resolved.value(), expand(c.resolved));
        } else {
            ASSERT_FALSE(resolved.ok());
            // The code is checked as well, so that a path turned down by the rules is not confused
            // with some other failure.
            EXPECT_EQ(resolved.code(), iw::core::foundation::ErrorCode::refused);
            // The refusal names the path and the allowed places.
            EXPECT_TRUE(resolved.message().contains(path));
            EXPECT_TRUE(resolved.message().contains(c.use == Use::read ? places.projectFolder : places.exportsFolder));
        }
    }
}

TEST_F(ToolPathsFixture, NothingOutsideTheProjectWithoutAllowedFolders)
{
    const ToolPlaces places = toolPlaces(*folderProject, {});
    // The table accepts this same file when its folder is listed, so the empty list alone causes
    // the refusal here.
    const auto read = resolveToolReadPath(places, root + u"/allowed/pictures/map.png"_qs);
    ASSERT_FALSE(read.ok());
    EXPECT_TRUE(read.message().contains(u"none allowed yet"_qs));
    EXPECT_FALSE(resolveToolWritePath(places, root + u"/allowed/book.md"_qs).ok());
    // A workspace never saved has no project or exports folder to offer.
    const ToolPlaces blank = toolPlaces(Workspace(), {});
    // With no folder to start from, a relative path must be refused. Joining it to an empty folder
    // name would give "/notes.md", at the root of the file system.
    EXPECT_FALSE(resolveToolReadPath(blank, u"notes.md"_qs).ok());
    EXPECT_FALSE(resolveToolWritePath(blank, u"book.md"_qs).ok());
}

TEST(ToolPaths, AllowedFoldersComeFromTheDesktopSettings)
{
    iw::test::ensureApplication();
    iw::test::MemorySettings settings;
    EXPECT_TRUE(allowedToolFolders(settings).isEmpty());
    // The setting holds one folder per line. Lines are trimmed, then blank and relative ones are
    // dropped, and the rest are tidied: the trailing slash goes and "/srv/maps/../shared" becomes
    // "/srv/shared". Four lines with text and a blank one thus leave two folders, in their
    // original order.
    settings.setValue(QString::fromLatin1(kAllowedToolFoldersKey),
        u"/home/w/Pictures/\n\n  relative/folder \n /srv/maps/../shared \n"_qs);
    EXPECT_EQ(allowedToolFolders(settings), (QStringList { u"/home/w/Pictures"_qs, u"/srv/shared"_qs }));

    // The server reads the desktop program's list, whatever its own
    // application name.
    iw::test::TemporarySettings temporary;
    // Starting from an empty list shows that the later result comes from the value written below
    // and not from one already stored.
    EXPECT_TRUE(sharedAllowedToolFolders().isEmpty());
    {
        // The inner block destroys this object before the list is read again; QSettings writes
        // pending changes out when destroyed. The two names select the store, so they must match
        // the ones sharedAllowedToolFolders reads from.
        QSettings desktop(u"Brackenfold Games"_qs, u"Inkwarden"_qs);
        desktop.setValue(QString::fromLatin1(kAllowedToolFoldersKey), u"/home/w/Pictures"_qs);
    }
    EXPECT_EQ(sharedAllowedToolFolders(), QStringList { u"/home/w/Pictures"_qs });
}
