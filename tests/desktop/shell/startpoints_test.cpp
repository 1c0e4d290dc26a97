/*
 * Drives the ways a user starts a project or reuses one: the New Project dialog, the welcome, the
 * sample project, templates, content packs, and the About box besides. Most tests trigger a window
 * action and then check the files on disk, the workspace and the stored settings. Modal dialogs
 * block the code that opens them, so a test registers its answers first and triggers the action
 * afterwards. Files a test names itself go into a temporary directory of the fixture, while
 * templates are saved in the per-user folder that the window reports.
 */
#include "desktop/shell/mainwindow.h"
#include "desktop/shell/newprojectdialog.h"
#include "desktop/shell/welcomedialog.h"

#include "app/persistence/contentpack.h"
#include "app/templates/projecttemplates.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"

#include "support/modalanswers.h"
#include "support/windowfixture.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>

#include <gtest/gtest.h>

#include <functional>

namespace {

using iw::desktop::shell::MainWindow;
using iw::desktop::shell::NewProjectDialog;
using iw::desktop::shell::WelcomeChoice;
using iw::desktop::shell::WelcomeDialog;
using iw::test::answerMessageBox;
using iw::test::chooseInFileDialog;
using iw::test::Told;
using iw::test::whenModalOpens;

class StartPointsTest : public iw::test::WindowTest
{
protected:
    // Runs even when an ASSERT has ended the test early, so an answer that was never used cannot
    // act on a dialog of the next test.
    void TearDown() override { iw::test::stopModalAnswers(); }

protected:
    // Only builds the path; a caller that needs the folder has to create it.
    QString scratch(const QString &name) { return QDir(m_scratch.path()).filePath(name); }

    // Matches the whole visible text, including the "…" character, and gives null when no button
    // has it.
    static QPushButton *buttonNamed(QWidget *parent, const QString &text)
    {
        for (QPushButton *button : parent->findChildren<QPushButton *>()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    }

    // Counts by the dynamic type of each object, so other kinds in the project do not add to the
    // result.
    static int documentCount(const iw::core::project::Project &project)
    {
        int count = 0;
        for (const auto &[id, object] : project.objects())
            count += dynamic_cast<const iw::core::document::Document *>(object.get()) != nullptr;
        return count;
    }

    // The names of the entries of a ZIP file, as unzip lists them.
    static QStringList zipEntries(const QString &file)
    {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), { QStringLiteral("-Z1"), file });
        // A missing or failing unzip gives one marker entry instead of an empty list, so a search
        // for a real entry fails and the printed list says why.
        if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
            return { QStringLiteral("(unzip failed)") };
        return QString::fromUtf8(unzip.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    // googletest builds a new fixture for each test, so every test starts with an empty directory,
    // removed when the fixture goes.
    QTemporaryDir m_scratch;
};

struct DialogRow
{
    const char *name;
    QString projectName;
    bool asFolder;
    // Puts files in the location before the dialog is built; null when the row needs none.
    std::function<void(const QString &location)> prepare;
    bool okEnabled;
    // Only the beginning of the label, since the full path follows "Will be created at: ".
    const char *pathText;
};

TEST_F(StartPointsTest, NewProjectDialogEnablesOkOnlyForAPathItCanCreate)
{
    const QString location = scratch(QStringLiteral("Projects"));
    QDir().mkpath(location);
    // The rows share one location and run in order, so files made by one row stay for the next.
    // "Taken.inkwarden" from the third row is still there in the fourth, where the folder "Taken"
    // has no suffix and therefore does not clash.
    const DialogRow rows[] = {
        { "no name", QString(), false, nullptr, false, "Enter a name and location to continue." },
        { "new file", QStringLiteral("Moonfall"), false, nullptr, true, "Will be created at: " },
        { "existing file", QStringLiteral("Taken"), false,
            [](const QString &at) {
                // Opening for writing is enough to create the empty file.
                QFile file(QDir(at).filePath(QStringLiteral("Taken.inkwarden")));
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            },
            false, "A project file named this already exists here." },
        { "the same name as a folder", QStringLiteral("Taken"), true, nullptr, true, "Will be created at: " },
        { "existing empty folder", QStringLiteral("Empty"), true,
            [](const QString &at) { QDir(at).mkpath(QStringLiteral("Empty")); }, true, "Will be created at: " },
        { "folder with a hidden file", QStringLiteral("Hidden"), true,
            [](const QString &at) {
                QDir(at).mkpath(QStringLiteral("Hidden"));
                // Ordinary directory listings leave out names that begin with a dot, so a folder
                // holding only this file could pass for empty. The dialog must count it.
                QFile file(QDir(at).filePath(QStringLiteral("Hidden/.git")));
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            },
            false, "A folder named this already exists here and is not empty." },
        { "an existing file where a folder is wanted", QStringLiteral("Plain"), true,
            [](const QString &at) {
                QFile file(QDir(at).filePath(QStringLiteral("Plain")));
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            },
            false, "A folder named this already exists here and is not empty." },
    };
    // The second template has no name, description or category, which exercises the fallbacks
    // checked below.
    const std::vector<iw::app::templates::UserTemplate> templates = {
        { QStringLiteral("Novel"), QStringLiteral("Chapters and a cast."), {}, {}, QStringLiteral("Fiction"),
            QStringLiteral("/templates/novel") },
        { QString(), QString(), {}, {}, QString(), QStringLiteral("/templates/unnamed-one") },
    };
    for (const DialogRow &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.prepare)
            row.prepare(location);
        // Built after the row's files are in place and anew for each row, so no text or check mark
        // carries over.
        NewProjectDialog dialog(templates, location);
        dialog.folderCheck()->setChecked(row.asFolder);
        // An empty name types nothing, which leaves the dialog as it first appears apart from the
        // folder box.
        QTest::keyClicks(dialog.nameEdit(), row.projectName);
        EXPECT_EQ(dialog.buttons()->button(QDialogButtonBox::Ok)->isEnabled(), row.okEnabled);
        EXPECT_TRUE(dialog.pathLabel()->text().startsWith(QString::fromUtf8(row.pathText)))
            << dialog.pathLabel()->text().toStdString();
    }

    NewProjectDialog dialog(templates, location);
    // The blank entry comes first and the two templates follow it, so template n sits in row n + 1
    // when counted from zero.
    ASSERT_EQ(dialog.templateList()->count(), 3);
    EXPECT_EQ(dialog.templateList()->item(0)->text(), QStringLiteral("Blank project"));
    EXPECT_EQ(dialog.templateList()->item(1)->text(), QStringLiteral("Novel — Fiction"));
    // Without a name the entry takes the last part of the template's path, and without a category
    // it has no dash.
    EXPECT_EQ(dialog.templateList()->item(2)->text(), QStringLiteral("unnamed-one"));
    EXPECT_TRUE(dialog.isBlank());
    dialog.templateList()->setCurrentRow(1);
    EXPECT_EQ(dialog.descriptionLabel()->text(), QStringLiteral("Chapters and a cast."));
    EXPECT_EQ(dialog.templatePath(), QStringLiteral("/templates/novel"));
    dialog.templateList()->setCurrentRow(2);
    EXPECT_EQ(dialog.descriptionLabel()->text(), QStringLiteral("Start from this template."));

    // Browse starts in the folder typed in the location field.
    QString startedIn;
    // Registered before the click, because the click does not return while the file dialog is
    // open. Rejecting it ends the dialog without a choice.
    whenModalOpens<QFileDialog>([&startedIn](QFileDialog *files) {
        startedIn = files->directory().absolutePath();
        files->reject();
    });
    QTest::mouseClick(buttonNamed(&dialog, QStringLiteral("Browse…")), Qt::LeftButton);
    EXPECT_EQ(startedIn, QDir(location).absolutePath());
}

struct NewProjectRow
{
    const char *name;
    bool asFolder;
    bool fromTemplate;
};

// File > New Project… through its dialog: blank or from the Novel template,
// as a file or as a folder; the new project is created and open.
TEST_F(StartPointsTest, NewProjectCreatesAndOpensEachKind)
{
    const NewProjectRow rows[] = {
        { "blank file", false, false },
        { "blank folder", true, false },
        { "template file", false, true },
        { "template folder", true, true },
    };
    int index = 0;
    for (const NewProjectRow &row : rows) {
        SCOPED_TRACE(row.name);
        MainWindow window;
        window.show();
        // The counter gives new1 to new4, so the same project name can be used in each row without
        // meeting an earlier project.
        const QString location = scratch(QStringLiteral("new%1").arg(++index));
        QDir().mkpath(location);
        // Capturing by reference works here because the dialog opens and closes inside the trigger
        // call below, while the row and location still exist.
        whenModalOpens<NewProjectDialog>([&](NewProjectDialog *dialog) {
            dialog->locationEdit()->setText(location);
            QTest::keyClicks(dialog->nameEdit(), QStringLiteral("Tidewater"));
            dialog->folderCheck()->setChecked(row.asFolder);
            if (row.fromTemplate) {
                // Matched by its beginning, since an entry may carry a category after the name.
                for (int i = 0; i < dialog->templateList()->count(); ++i) {
                    if (dialog->templateList()->item(i)->text().startsWith(QStringLiteral("Novel")))
                        dialog->templateList()->setCurrentRow(i);
                }
                // Fails if the loop found no Novel entry, which would otherwise leave the blank
                // project chosen.
                EXPECT_FALSE(dialog->isBlank());
            }
            QTest::mouseClick(dialog->buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        window.projectAction(QStringLiteral("file.newProject"))->trigger();
        // The load may still be going on when the trigger returns, so the workspace is looked at
        // only after this wait.
        ASSERT_TRUE(window.waitForProjectLoad());
        // For location new1 a file project becomes new1/Tidewater.inkwarden; a folder project
        // takes the bare name, as in new2/Tidewater.
        const QString expected = QDir(location).filePath(
            row.asFolder ? QStringLiteral("Tidewater") : QStringLiteral("Tidewater.inkwarden"));
        EXPECT_EQ(window.workspace().projectPath(), expected);
        EXPECT_EQ(window.workspace().isBundled(), !row.asFolder);
        if (row.fromTemplate) {
            EXPECT_GT(documentCount(window.workspace().project()), 0);
        } else {
            EXPECT_EQ(documentCount(window.workspace().project()), 0);
        }
        EXPECT_FALSE(window.isWindowModified());
    }
    // The built-in templates were written into the per-user templates folder.
    EXPECT_GE(iw::app::templates::listUserTemplates(MainWindow::templatesFolder()).size(), 3u);
}

TEST_F(StartPointsTest, TheWelcomeShowsOnceAndItsThemeChoiceStays)
{
    QSettings().setValue(QStringLiteral("appearance/theme"), QStringLiteral("dark"));
    {
        WelcomeDialog dialog;
        // A stored name in another letter case still selects its entry.
        EXPECT_EQ(dialog.themeCombo()->currentText(), QStringLiteral("Dark"));
        QSignalSpy themes(&dialog, &WelcomeDialog::themeChangeRequested);
        dialog.themeCombo()->setCurrentIndex(dialog.themeCombo()->findText(QStringLiteral("Sepia")));
        ASSERT_EQ(themes.count(), 1);
        EXPECT_EQ(themes.at(0).at(0).toString(), QStringLiteral("Sepia"));
        // The choice is stored at once, while the dialog is still open, so it stays however the
        // dialog is closed.
        EXPECT_EQ(QSettings().value(QStringLiteral("appearance/theme")).toString(), QStringLiteral("Sepia"));
        QTest::mouseClick(buttonNamed(&dialog, QStringLiteral("Open an existing project…")), Qt::LeftButton);
        EXPECT_EQ(dialog.choice(), WelcomeChoice::openExisting);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }

    MainWindow window;
    window.show();
    // The palette belongs to the whole application, so it is kept for the comparison and put back
    // afterwards for the tests that follow.
    const QPalette before = QApplication::palette();
    // The address is kept to show that a blank start goes on with the workspace the window already
    // has and does not replace it.
    iw::app::workspace::Workspace *blank = &window.workspace();
    int shown = 0;
    whenModalOpens<WelcomeDialog>([&shown](WelcomeDialog *dialog) {
        ++shown;
        dialog->themeCombo()->setCurrentIndex(dialog->themeCombo()->findText(QStringLiteral("Dark")));
        QTest::mouseClick(buttonNamed(dialog, QStringLiteral("Start with a blank project")), Qt::LeftButton);
    });
    window.showWelcomeOnFirstRun();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(&window.workspace(), blank);
    EXPECT_TRUE(QSettings().value(QStringLiteral("onboarding/welcomed")).toBool());
    EXPECT_NE(QApplication::palette().color(QPalette::Window), before.color(QPalette::Window));
    QApplication::setPalette(before);

    // A second start does not show it, even after "Maybe later".
    MainWindow again;
    // This answer should never run. If the welcome did open, it would raise the count to 2 and
    // close the dialog, so the test would fail instead of hanging.
    whenModalOpens<WelcomeDialog>([&shown](WelcomeDialog *dialog) {
        ++shown;
        dialog->reject();
    });
    again.showWelcomeOnFirstRun();
    QTest::qWait(100);
    EXPECT_EQ(shown, 1);
    // Withdraws the unused answer.
    iw::test::stopModalAnswers();
}

TEST_F(StartPointsTest, TheSampleProjectIsWrittenWithItsMapPictureInsideTheFile)
{
    MainWindow window;
    window.show();
    // Given without a suffix on purpose; the program has to add ".inkwarden" to it.
    const QString file = scratch(QStringLiteral("My Sample"));
    whenModalOpens<WelcomeDialog>([](WelcomeDialog *dialog) {
        QTest::mouseClick(buttonNamed(dialog, QStringLiteral("Open the sample project")), Qt::LeftButton);
    });
    // Second of two answers, for the file dialog that follows the click in the welcome. Both must
    // be in place before showWelcome.
    chooseInFileDialog(file);
    window.showWelcome();
    ASSERT_TRUE(window.waitForProjectLoad());
    const QString bundle = file + QStringLiteral(".inkwarden");
    EXPECT_EQ(window.workspace().projectPath(), bundle);
    // Looks inside the saved file itself, whereas the image below is read from the folder of the
    // open workspace; together they show the picture is in both places.
    EXPECT_TRUE(zipEntries(bundle).contains(QStringLiteral("assets/evermere-map.png")))
        << zipEntries(bundle).join(QLatin1Char(' ')).toStdString();
    const QImage picture(QDir(window.workspace().folderPath()).filePath(QStringLiteral("assets/evermere-map.png")));
    EXPECT_EQ(picture.size(), QSize(1400, 900));
    // A known colour in the corner shows that the picture was decoded and has its background,
    // which the size alone would not.
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(242, 232, 210));
    EXPECT_FALSE(window.isWindowModified());
}

TEST_F(StartPointsTest, SaveAsTemplateNeedsASavedProjectAndAsksBeforeReplacing)
{
    MainWindow window;
    window.show();
    Told told;
    // The window has no saved project yet, so the action must stop at this message and ask for no
    // name.
    answerMessageBox(QMessageBox::Ok, &told);
    window.projectAction(QStringLiteral("file.saveAsTemplate"))->trigger();
    EXPECT_EQ(told.text, QStringLiteral("Save the project first (File ▸ Save), then save it as a template."));

    const QString folder = scratch(QStringLiteral("Harbour"));
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
    ASSERT_TRUE(window.workspace().saveAsFolder(folder).ok());
    // Answers two input dialogs in a row. The second answer is registered from within the first,
    // just before accept, so it cannot be spent on the first dialog. The strings are captured by
    // value because the lambdas run after this call, when the caller's temporaries are gone.
    const auto nameThen = [](const QString &first, const QString &second) {
        whenModalOpens<QInputDialog>([first, second](QInputDialog *input) {
            input->setTextValue(first);
            whenModalOpens<QInputDialog>([second](QInputDialog *next) {
                next->setTextValue(second);
                next->accept();
            });
            input->accept();
        });
    };
    // The spaces around the name test the trimming: the name becomes "Harbour Town" and its folder
    // "harbour-town".
    nameThen(QStringLiteral("  Harbour Town "), QStringLiteral("Docks and tides"));
    window.projectAction(QStringLiteral("file.saveAsTemplate"))->trigger();
    const QString target = QDir(MainWindow::templatesFolder()).filePath(QStringLiteral("harbour-town"));
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Saved template ‘Harbour Town’"));
    QFile manifest(QDir(target).filePath(QStringLiteral("template.json")));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    const auto info = iw::app::templates::readTemplateInfo(manifest.readAll());
    EXPECT_EQ(info.name, QStringLiteral("Harbour Town"));
    EXPECT_EQ(info.description, QStringLiteral("Docks and tides"));
    EXPECT_EQ(info.version, QStringLiteral("1.0"));
    EXPECT_TRUE(QFileInfo::exists(QDir(target).filePath(QStringLiteral("project.json"))));

    // A name with the same slug asks; No keeps the first.
    Told asked;
    nameThen(QStringLiteral("harbour town"), QString());
    answerMessageBox(QMessageBox::No, &asked);
    window.projectAction(QStringLiteral("file.saveAsTemplate"))->trigger();
    // The question quotes the name just typed, in lower case, and not the stored one.
    EXPECT_EQ(asked.text, QStringLiteral("A template named \"harbour town\" already exists. Replace it?"));
    // Closed and opened again so that the file now at this path is read; a handle kept from before
    // could still show a file that had been replaced.
    manifest.close();
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    EXPECT_EQ(iw::app::templates::readTemplateInfo(manifest.readAll()).name, QStringLiteral("Harbour Town"));
}

TEST_F(StartPointsTest, AContentPackIsWrittenFromTheProjectInMemory)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
    // Added to the open project and never saved, so it can reach the pack only from memory and not
    // from the sample's files.
    auto extra = std::make_unique<iw::core::document::Document>(
        iw::core::foundation::ContentId::create(), iw::core::document::DocumentKind::prose, QStringLiteral("Unsaved"));
    // Taken now, because the pointer is moved into the command below and is null afterwards.
    const iw::core::foundation::ContentId extraId = extra->id();
    window.workspace().undoStack().push(
        std::make_unique<iw::core::content::AddObjectCommand>(&window.workspace().project(), std::move(extra)));

    const QString folder = scratch(QStringLiteral("pack"));
    QDir().mkpath(folder);
    whenModalOpens<QInputDialog>([](QInputDialog *input) {
        input->setTextValue(QStringLiteral("Evermere Pack"));
        input->accept();
    });
    chooseInFileDialog(folder);
    window.projectAction(QStringLiteral("file.saveAsContentPack"))->trigger();
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Saved content pack ‘Evermere Pack’"));
    EXPECT_TRUE(QFileInfo::exists(
        QDir(folder).filePath(QStringLiteral("objects/") + extraId.toString() + QStringLiteral(".json"))))
        << extraId.toString().toStdString();
    // Marks the added document as no pending change, so the window does not end with a modified
    // project.
    window.workspace().undoStack().setClean();
}

TEST_F(StartPointsTest, AboutNamesTheProduct)
{
    MainWindow window;
    Told told;
    // The answer closes the box and also records its title and text for the checks.
    answerMessageBox(QMessageBox::Ok, &told);
    window.projectAction(QStringLiteral("help.about"))->trigger();
    EXPECT_EQ(told.title, QStringLiteral("About Inkwarden"));
    EXPECT_TRUE(told.text.contains(QStringLiteral("<h3>Inkwarden</h3>")));
}

} // namespace
