// Where the export, import and content-pack tools read and write, through the
// tools themselves, for both project forms.

#include "app/mcp/framework/changerunner.h"
#include "app/mcp/framework/mcpserver.h"
#include "app/mcp/framework/toolpaths.h"
#include "app/mcp/toolfamilies.h"
#include "app/persistence/zipreader.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/foundation/version.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include "support/appfixture.h"
#include "support/mcpdocuments.h"
#include "support/mcpproject.h"
#include "support/temporarysettings.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using iw::app::mcp::McpToolResult;
using iw::app::workspace::Workspace;

namespace {

// Chooses how the fixture saves and opens its project: as the folder Saga, or as one file that is
// unpacked into a working folder when opened.
enum class Form { folder, bundle };

// A root holding the folder project "Saga" or the single-file project
// "Book.inkwarden" (one entity, one document), served by a full registry;
// a folder outside everything, and links from inside the project and the
// exports folder to it.
class ExportPathsFixture
{
public:
    // The order of steps matters: the project is saved and closed, opened again as a client would
    // open it, and only then are the exports folder and the tools derived from the open workspace.
    explicit ExportPathsFixture(Form form)
    {
        iw::test::ensureApplication();
        // Resolved first, because the temporary directory may itself be reached through a link,
        // and the expected paths are later searched for in the tools' replies as plain text.
        root = QFileInfo(dir.path()).canonicalFilePath();
        outside = root + u"/outside"_qs;
        // The content doubles as a tell-tale: a refused call must not repeat these words in its
        // reply.
        iw::test::writeFile(outside + u"/secret.md"_qs, "secret words");
        {
            // The inner scope ends this workspace before the saved project is opened again below,
            // so the tests work on what was really written to disk.
            Workspace blank;
            blank.project().addObject(std::make_unique<iw::core::entity::Entity>(
                iw::core::foundation::ContentId::create(), iw::core::foundation::CategoryId(), u"Mara"_qs));
            iw::test::addDocument(blank.project(), { u"Opening"_qs, {}, 0, u"Words."_qs });
            const auto saved = form == Form::folder ? blank.saveAsFolder(root + u"/Saga"_qs)
                                                    : blank.saveAs(root + u"/Book.inkwarden"_qs);
            EXPECT_TRUE(saved.ok()) << saved.message().toStdString();
        }
        // A folder project is opened with the files to read already there,
        // as a client finds them; a single-file project gets them in its
        // working folder once it is unpacked.
        if (form == Form::folder)
            addFilesToRead(root + u"/Saga"_qs);
        auto opened = Workspace::open(form == Form::folder ? root + u"/Saga"_qs : root + u"/Book.inkwarden"_qs);
        EXPECT_TRUE(opened.ok()) << opened.message().toStdString();
        workspace = std::move(opened).value();
        // For a folder project this is Saga itself; for a single file it is the working folder,
        // whose place is known only after opening.
        project = QFileInfo(workspace->folderPath()).canonicalFilePath();
        // Asked from the same function family the tools use, so the tests do not fix where the
        // folder lies for either form.
        exports = iw::app::mcp::toolExportsFolder(*workspace);
        server = std::make_unique<iw::app::mcp::McpServer>(
            u"inkwarden"_qs, iw::core::foundation::applicationVersion(), QString());
        iw::app::mcp::registerMcpToolFamilies(*server, *workspace, log);

        if (form == Form::bundle)
            addFilesToRead(project);
        // The folder has to exist before a link can be created in it. Made here, during setup, it
        // is also part of the state that later comparisons start from.
        QDir().mkpath(exports);
        // The second argument is the name of the new link and the first is its target, so away
        // inside the exports folder leads to the outside folder.
        QFile::link(outside, exports + u"/away"_qs);
    }

    // Places one readable file and one link with an innocent name. Both lie under in, so only
    // following the link shows that the second one leaves the project.
    void addFilesToRead(const QString &folder)
    {
        iw::test::writeFile(folder + u"/in/notes.md"_qs, "# Notes\n\nInside.");
        QFile::link(outside + u"/secret.md"_qs, folder + u"/in/link.md"_qs);
    }

    // Turns the placeholders of the case table into the real paths of this fixture. Text without a
    // placeholder, such as "bible.md", comes back as it is and stays relative.
    QString expand(QString text) const
    {
        return text.replace(u"{root}"_qs, root)
            .replace(u"{outside}"_qs, outside)
            .replace(u"{project}"_qs, project)
            .replace(u"{exports}"_qs, exports);
    }

    McpToolResult call(const QString &tool, const QJsonObject &arguments) { return server->callTool(tool, arguments); }

    // Members are built in this order, so the temporary user data and settings are in place before
    // the constructor opens a workspace, and they are taken down after it is gone.
    iw::test::TemporaryUserData userData;
    iw::test::TemporarySettings settings;
    QTemporaryDir dir;
    QString root;
    QString outside;
    QString project;
    QString exports;
    // The server is declared after the workspace and the log its tools were registered with, so it
    // is destroyed before them.
    std::unique_ptr<Workspace> workspace;
    iw::app::mcp::McpChangeLog log;
    std::unique_ptr<iw::app::mcp::McpServer> server;
};

} // namespace

TEST(ExportPaths, WhereEachToolReadsAndWritesOrWhyNot)
{
    // The value of written has three meanings: null expects a refusal, an empty string expects
    // success without a file to look for, as when reading, and a path names the file that must
    // exist afterwards.
    struct Case
    {
        const char *name;
        Form form;
        const char *tool;
        const char *key;
        const char *path;
        const char *written; // where the file lands, or null when refused
        const char *refusal; // part of the refusal
    };
    // Relative output paths start at the exports folder and relative input paths at the project
    // folder. For example, "../outside/secret.md" read from Saga leads to the secret file, which
    // does exist, so the refusal comes from its place and not from a missing file.
    const Case cases[] = {
        { "relative lands in the exports folder", Form::folder, "export_codex", "output_path", "bible.md",
            "{exports}/bible.md", nullptr },
        { "a subfolder of the exports folder", Form::folder, "export_data", "output_path", "data/e.json",
            "{exports}/data/e.json", nullptr },
        { "climbing out", Form::folder, "export_codex", "output_path", "../bible.md", nullptr,
            "outside the folders a tool may write to" },
        { "absolute outside", Form::folder, "export_codex", "output_path", "{outside}/bible.md", nullptr,
            "outside the folders a tool may write to" },
        { "through a link pointing out", Form::folder, "export_codex", "output_path", "away/bible.md", nullptr,
            "outside the folders a tool may write to" },
        { "the project's own data file", Form::folder, "export_codex", "output_path", "{project}/project.json", nullptr,
            "would write over the project's own files" },
        { "a site into the project's objects", Form::folder, "export_website", "output_dir", "{project}/objects",
            nullptr, "would write over the project's own files" },
        { "a pack over the project", Form::folder, "save_content_pack", "output_dir", "../Saga", nullptr,
            "would write over the project's own files" },
        { "single file: relative lands beside it", Form::bundle, "export_codex", "output_path", "bible.md",
            "{exports}/bible.md", nullptr },
        { "single file: into its working folder", Form::bundle, "export_codex", "output_path", "{project}/bible.md",
            nullptr, "would write over the project's own files" },
        { "single file: over the file itself", Form::bundle, "export_codex", "output_path", "{root}/Book.inkwarden",
            nullptr, "would write over the project's own files" },
        { "read inside", Form::folder, "extract_document_text", "path", "in/notes.md", "", nullptr },
        { "read climbing out", Form::folder, "extract_document_text", "path", "../outside/secret.md", nullptr,
            "outside the folders a tool may read from" },
        { "read absolute outside", Form::folder, "extract_document_text", "path", "{outside}/secret.md", nullptr,
            "outside the folders a tool may read from" },
        { "read through a link pointing out", Form::folder, "extract_document_text", "path", "in/link.md", nullptr,
            "outside the folders a tool may read from" },
        { "import inside", Form::folder, "import_file", "path", "in/notes.md", "", nullptr },
        { "import through a link pointing out", Form::folder, "import_file", "path", "in/link.md", nullptr,
            "outside the folders a tool may read from" },
        { "import a folder outside", Form::folder, "import_file", "path", "{outside}", nullptr,
            "outside the folders a tool may read from" },
        { "a pack from outside", Form::folder, "apply_content_pack", "pack_dir", "{outside}", nullptr,
            "outside the folders a tool may read from" },
        { "single file: read inside its working folder", Form::bundle, "extract_document_text", "path", "in/notes.md",
            "", nullptr },
        { "single file: read through a link pointing out", Form::bundle, "extract_document_text", "path", "in/link.md",
            nullptr, "outside the folders a tool may read from" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps a file written by one from showing up in the
        // comparison of the next.
        ExportPathsFixture f(c.form);
        // Taken after setup and over the whole root, so a stray file in the outside folder or
        // beside the project would be noticed as well.
        const iw::test::FolderBytes before = iw::test::readFolder(f.root);
        QJsonObject arguments { { QString::fromLatin1(c.key), f.expand(QString::fromUtf8(c.path)) } };
        // What each tool needs besides the path.
        arguments.insert(u"objects"_qs, QJsonArray { u"Mara"_qs });
        // Both extra arguments go to each tool in the table, so the path remains the one thing
        // that decides between success and refusal.
        arguments.insert(u"kind"_qs, u"entities"_qs);
        const McpToolResult result = f.call(QString::fromLatin1(c.tool), arguments);
        if (!c.written) {
            EXPECT_FALSE(result.ok);
            EXPECT_TRUE(result.text.contains(QString::fromUtf8(c.refusal))) << result.text.toStdString();
            // A refusal has to come before the first write: not even a partly written or changed
            // file may be left under the root.
            EXPECT_EQ(iw::test::changedPaths(before, iw::test::readFolder(f.root)), QStringList()) << "nothing written";
            EXPECT_FALSE(result.text.contains(u"secret words"_qs));
            continue;
        }
        EXPECT_TRUE(result.ok) << result.text.toStdString();
        // Tests the first character, so the empty string of the reading cases skips the file
        // checks. For "data/e.json" the target is that path below the exports folder, with a
        // subfolder the setup did not make.
        if (*c.written) {
            const QString target = f.expand(QString::fromUtf8(c.written));
            EXPECT_TRUE(QFileInfo(target).isFile()) << target.toStdString();
            // The reply must name the full resolved path, since the caller gave a relative one and
            // could not otherwise tell where the file went.
            EXPECT_TRUE(result.text.contains(target)) << result.text.toStdString();
        }
    }
}

TEST(ExportPaths, ExportsStayOutOfChangeDetectionAndTheSingleFile)
{
    // Both forms run through the same exports, and the single file gets an extra look at its
    // content at the end.
    for (const Form form : { Form::folder, Form::bundle }) {
        SCOPED_TRACE(form == Form::folder ? "folder" : "single file");
        ExportPathsFixture f(form);
        ASSERT_TRUE(
            f.call(u"export_manuscript"_qs, { { u"format"_qs, u"md"_qs }, { u"output_path"_qs, u"book.md"_qs } }).ok);
        ASSERT_TRUE(f.call(u"export_codex"_qs, { { u"output_path"_qs, u"notes/bible.txt"_qs } }).ok);
        ASSERT_TRUE(
            f.call(u"export_data"_qs, { { u"kind"_qs, u"entities"_qs }, { u"output_path"_qs, u"e.json"_qs } }).ok);
        // Asked twice in different ways: the quick yes or no first, then the detailed comparison,
        // which can fail itself and is therefore checked for success before its value is used.
        EXPECT_FALSE(f.workspace->hasExternalChanges()) << "an export looked like another program's change";
        const auto changed = f.workspace->changedFiles();
        ASSERT_TRUE(changed.ok());
        EXPECT_FALSE(changed.value().hasChanges());

        // A later save packs and snapshots only the project.
        ASSERT_TRUE(f.call(u"create_document"_qs, { { u"title"_qs, u"Later"_qs } }).ok);
        // The tool's own save must not be mistaken for a change by another program either.
        EXPECT_FALSE(f.workspace->hasExternalChanges());
        if (form == Form::bundle) {
            QFile bundle(f.root + u"/Book.inkwarden"_qs);
            ASSERT_TRUE(bundle.open(QIODevice::ReadOnly));
            const iw::app::persistence::ZipReader zip(bundle.readAll());
            const QStringList exported { u"book.md"_qs, u"bible.txt"_qs, u"e.json"_qs };
            // Entry names may carry folders, so only the last part is compared. An export packed
            // as "notes/bible.txt" would be caught by its name bible.txt.
            for (const QString &name : zip.entryNames())
                EXPECT_FALSE(exported.contains(QFileInfo(name).fileName())) << name.toStdString();
        }
    }
}
