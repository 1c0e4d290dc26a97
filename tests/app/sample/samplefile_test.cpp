/*
 * Takes the sample project through a full round trip: save it to one file, inspect the archive,
 * reopen it and compare. The file map taken after saving is the reference for both the archive
 * entries and the reopened project. Saving and reopening use separate temporary user folders, so
 * the second half depends on the file alone. At the end the roster spreadsheet is evaluated to
 * show that formulas still work after loading.
 */
#include "samplefixture.h"

#include "app/persistence/bundle.h"
#include "app/persistence/projectfolder.h"
#include "app/spreadsheet/spreadsheetmodel.h"
#include "app/workspace/workspace.h"
#include "core/spreadsheet/formula.h"
#include "core/spreadsheet/spreadsheet.h"
#include "support/appfixture.h"

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

using iw::app::sample::buildSampleProject;
using iw::app::workspace::WorkingCopyRecovery;
using iw::app::workspace::Workspace;

namespace {

TEST(SampleProjectFile, SavesAsOneFileAndReopensEqual)
{
    iw::test::ensureApplication();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Evermere.inkwarden"));
    // Declared outside the block because it must outlive the workspace it is taken from.
    QMap<QString, QByteArray> saved;
    {
        // Declared before the workspace, so it is destroyed after it and the user folder exists
        // for as long as the workspace does.
        iw::test::TemporaryUserData userData;
        Workspace workspace(buildSampleProject(sampleBuildDay), QString());
        EXPECT_FALSE(workspace.hasSaveLocation());
        EXPECT_FALSE(workspace.isModified());
        const auto result = workspace.saveAs(file);
        ASSERT_TRUE(result.ok()) << result.message().toStdString();
        saved = iw::app::persistence::projectFiles(workspace.project());
    }

    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    // The outside check runs only where unzip is installed; elsewhere the test goes on without it.
    if (!unzip.isEmpty()) {
        QProcess test;
        test.start(unzip, { QStringLiteral("-t"), file });
        ASSERT_TRUE(test.waitForFinished());
        EXPECT_EQ(test.exitCode(), 0) << test.readAllStandardOutput().toStdString();
    }

    // Every data file is in the archive with the bytes the project makes.
    const auto entries = iw::app::persistence::readBundleEntries(iw::test::readFile(file));
    ASSERT_TRUE(entries.has_value());
    // Walks the expected files, so an additional entry in the archive would not fail here. An
    // absent entry yields an empty string, which differs from any file with content.
    for (auto it = saved.cbegin(); it != saved.cend(); ++it)
        EXPECT_EQ(entries->value(it.key()).toUtf8(), it.value()) << it.key().toStdString();

    // A fresh user folder has no working copy, so the project comes from the
    // file itself.
    iw::test::TemporaryUserData otherUser;
    auto opened = Workspace::open(file);
    ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
    // A reference and not a copy, so opened has to stay alive until the end of the test.
    Workspace &reopened = *opened.value();
    EXPECT_EQ(reopened.workingCopyRecovery(), WorkingCopyRecovery::freshCopy);
    EXPECT_EQ(iw::app::persistence::projectFiles(reopened.project()), saved);
    EXPECT_EQ(reopened.project().objects().size(), 34u);

    SAMPLE_NAMED(iw::core::spreadsheet::Spreadsheet, roster, reopened.project(), "Guild Roster");
    // evaluateCell returns the result as text, hence the string comparison. The two numbers agree
    // with the first share below: 61 / 109 is 0.5596, shown as 56%.
    EXPECT_EQ(iw::core::spreadsheet::evaluateCell(*roster, 4, 2), QStringLiteral("109"));
    EXPECT_EQ(iw::core::spreadsheet::evaluateCell(*roster, 5, 2), QStringLiteral("61"));
    // The shares show as whole percentages.
    iw::app::spreadsheet::SpreadsheetModel model;
    model.setSpreadsheet(&reopened, roster->id());
    EXPECT_EQ(model.data(model.index(1, 3)).toString(), QStringLiteral("56%"));
    EXPECT_EQ(model.data(model.index(2, 3)).toString(), QStringLiteral("41%"));
    EXPECT_EQ(model.data(model.index(3, 3)).toString(), QStringLiteral("3%"));
}

} // namespace
