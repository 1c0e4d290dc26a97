/*
 * Binds the project and help commands of the window and carries out those that begin a project or
 * copy one out. The sample and new projects follow one path: settle the project that is open,
 * write a complete project to disk, then give its path to m_life to load. A failure before that
 * last step leaves the open project in the window. The template and content pack commands run the
 * other way, from the open workspace into a folder, and load nothing.
 */
#include "desktop/shell/appearance.h"
#include "desktop/shell/helpmodule.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/shell/newprojectdialog.h"
#include "desktop/shell/welcomedialog.h"

#include "app/filestore/savefile.h"
#include "app/persistence/bundle.h"
#include "app/persistence/contentpack.h"
#include "app/publishing/exporthelpers.h"
#include "app/sample/sampleproject.h"
#include "app/templates/projecttemplates.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStatusBar>

#include <memory>

// The window's starting points: the welcome dialog and About box, the
// sample project, new projects, and the commands that take the project into
// a template or a content pack.
namespace iw::desktop::shell {

using core::foundation::Result;

namespace {

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace

void MainWindow::createProjectActions()
{
    // The menu table holds the entries (text, tool tip, keys); these are
    // the commands behind them.
    setCommand(QStringLiteral("file.open"), [this] { m_life->openProject(); });
    setCommand(QStringLiteral("file.openFolder"), [this] { m_life->openProjectFolder(); });
    setCommand(QStringLiteral("file.newProject"), [this] { newProject(); });
    setCommand(QStringLiteral("file.save"), [this] { m_life->saveProject(); });
    setCommand(QStringLiteral("file.saveAs"), [this] { m_life->saveProjectAs(); });
    setCommand(QStringLiteral("file.saveAsFolder"), [this] { m_life->saveProjectAsFolder(); });
    setCommand(QStringLiteral("file.saveAsTemplate"), [this] { saveAsTemplate(); });
    setCommand(QStringLiteral("file.saveAsContentPack"), [this] { saveAsContentPack(); });
    setCommand(QStringLiteral("help.welcome"), [this] { showWelcome(); });
    setCommand(QStringLiteral("help.about"), [this] { showAbout(); });
    // The lookup can give null, hence the test. The role lets macOS move the entry into the
    // application menu.
    if (QAction *about = commandAction(QStringLiteral("help.about")))
        about->setMenuRole(QAction::AboutRole);
}

void MainWindow::showWelcomeOnFirstRun()
{
    // Built without arguments, so it uses the organisation and application names set on the
    // application; a missing key reads as false, which means a first run.
    QSettings settings;
    if (settings.value(QStringLiteral("onboarding/welcomed"), false).toBool())
        return;
    // Set first: a dismissed welcome is not shown again either.
    settings.setValue(QStringLiteral("onboarding/welcomed"), true);
    // Written out before the dialog blocks, so the mark is kept even if the program ends while the
    // welcome is open.
    settings.sync();
    showWelcome();
}

void MainWindow::showWelcome()
{
    WelcomeDialog dialog(this);
    // Done before exec, which does not return until the dialog is closed.
    m_appearance->follow(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    switch (dialog.choice()) {
    case WelcomeChoice::openSample:
        openSampleProject();
        break;
    case WelcomeChoice::newFromTemplate:
        newProject();
        break;
    case WelcomeChoice::openExisting:
        m_life->openProject();
        break;
    case WelcomeChoice::takeTour:
        // Without a help module the choice simply closes the dialog.
        if (auto *help = module<HelpModule>())
            help->start();
        break;
    // Both leave the project that is already in the window as it is.
    case WelcomeChoice::blankProject:
    case WelcomeChoice::none:
        break;
    }
}

void MainWindow::showAbout()
{
    // The translated texts are escaped because they are set into HTML. Both are filled in by one
    // arg call, so a percent mark inside the first is not taken for a place to fill.
    QMessageBox::about(this, tr("About Inkwarden"),
        QStringLiteral("<h3>Inkwarden</h3><p>%1</p><p>%2</p>")
            .arg(tr("A cross-platform writing and worldbuilding workspace — a word processor, validating codex, "
                    "timeline, maps, spreadsheets and deep AI, kept in sync.")
                     .toHtmlEscaped(),
                tr("© %1 Brackenfold Games. All rights reserved.").arg(QDate::currentDate().year()).toHtmlEscaped()));
}

void MainWindow::openSampleProject()
{
    // Asked before any file is chosen or written: a refusal here ends the command with nothing
    // changed.
    if (!m_life->settleBeforeReplacing())
        return;
    const QString suggested
        = QDir(documentsFolder()).filePath(QStringLiteral("Inkwarden Sample") + app::persistence::bundleExtension());
    QString path = QFileDialog::getSaveFileName(
        this, tr("Save the Sample Project"), suggested, tr("Inkwarden project (*.inkwarden)"));
    if (path.isEmpty())
        return;
    // The file dialog may return a name typed without the extension, so it is added here; a path
    // that already counts as a bundle is left alone.
    if (!app::persistence::isBundlePath(path))
        path += app::persistence::bundleExtension();
    path = QFileInfo(path).absoluteFilePath();
    {
        // The block ends this temporary workspace before startLoad opens the same file.
        app::workspace::Workspace sample(app::sample::buildSampleProject(), QString());
        if (!sample.saveAs(path).ok()) {
            QMessageBox::warning(this, tr("Sample Project"), tr("Could not create the sample project file."));
            return;
        }
        // The picture goes into the working folder first, then into the
        // file with the next save; a sample without it still opens.
        const QString picture = QString::fromLatin1(app::sample::sampleMapAssetPath);
        // The project file is already complete from the first save, so a failed painting is passed
        // over and a failed second save only shows a status message.
        if (app::sample::paintSampleMap(sample.folderPath()).ok()) {
            sample.adoptWrittenFile(picture);
            if (!sample.save().ok())
                statusBar()->showMessage(tr("The sample's map picture could not be added to the project file."), 8000);
        }
    }
    m_life->startLoad(path, true);
}

// Used both for listing and for saving templates, so what saveAsTemplate writes is offered by the
// next newProject.
QString MainWindow::templatesFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .absoluteFilePath(QStringLiteral("templates"));
}

void MainWindow::newProject()
{
    if (!m_life->settleBeforeReplacing())
        return;
    const QString templates = templatesFolder();
    // The folder is made and the built-in templates are installed before the listing below, so
    // they are in the dialog on the first run too.
    QDir().mkpath(templates);
    app::templates::installBuiltInTemplates(templates);
    NewProjectDialog dialog(app::templates::listUserTemplates(templates), documentsFolder(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString title = tr("New Project");
    const QString path = dialog.projectPath();
    // The dialog can be accepted and still have no path to offer; that counts as a failure, not as
    // a cancel.
    if (path.isEmpty()) {
        QMessageBox::warning(this, title, tr("Could not create the project."));
        return;
    }
    const QString templatePath = dialog.templatePath();
    // Two choices give four cases: folder or single file, each blank or from a template. Each case
    // writes the project first and loads it last.
    if (dialog.storeAsFolder()) {
        if (!QDir().mkpath(path)) {
            QMessageBox::warning(this, title, tr("Could not create the project folder."));
            return;
        }
        if (!templatePath.isEmpty()) {
            // A project made from a template gets ids of its own.
            if (!app::templates::createProjectFromTemplate(templatePath, path).ok()) {
                QMessageBox::warning(this, title, tr("Could not create the project from the template."));
                return;
            }
        } else {
            app::workspace::Workspace blank;
            if (!blank.saveAsFolder(path).ok()) {
                QMessageBox::warning(this, title, tr("Could not create the project in that folder."));
                return;
            }
        }
        m_life->startLoad(path, true);
        return;
    }
    // A blank file project needs no staging: an empty workspace is saved straight to the chosen
    // path.
    if (templatePath.isEmpty()) {
        app::workspace::Workspace blank;
        if (!blank.saveAs(path).ok()) {
            QMessageBox::warning(this, title, tr("Could not create the project file."));
            return;
        }
        m_life->startLoad(path, true);
        return;
    }
    // The template is made into a project in a staging folder of its own,
    // which is then packed into the new file; the desktop's working folder
    // for the file is made from the file when it opens.
    QTemporaryDir staging;
    // An unusable temporary folder gives an empty name, which the next test turns into the error
    // message. Otherwise the project goes into a subfolder, and QTemporaryDir removes it all when
    // the method returns.
    const QString folder = staging.isValid() ? staging.filePath(QStringLiteral("project")) : QString();
    // Evaluated left to right, so packing starts only after the template has become a complete
    // project in the staging folder.
    if (folder.isEmpty() || !app::templates::createProjectFromTemplate(templatePath, folder).ok()
        || !app::persistence::writeProjectBundle(folder, path).ok()) {
        QMessageBox::warning(this, title, tr("Could not create the project from the template."));
        return;
    }
    m_life->startLoad(path, true);
}

void MainWindow::saveAsTemplate()
{
    const QString title = tr("Save as Template");
    // The template is copied from the files in the workspace's folder, so changes not yet saved
    // would be missing from it.
    if (!m_workspace->hasSaveLocation() || m_workspace->isModified()) {
        QMessageBox::information(this, title, tr("Save the project first (File ▸ Save), then save it as a template."));
        return;
    }
    bool ok = false;
    const QString name = QInputDialog::getText(
        this, title, tr("Template name:"), QLineEdit::Normal, QFileInfo(m_workspace->folderPath()).fileName(), &ok)
                             .trimmed();
    if (!ok || name.isEmpty())
        return;
    const QString description
        = QInputDialog::getText(this, title, tr("Description (optional):"), QLineEdit::Normal, QString(), &ok);
    // An empty description is accepted; only Cancel stops the command.
    if (!ok)
        return;
    // The folder is named by the slug, so the test for an existing template compares slugs and not
    // the names as typed.
    const QString target
        = QDir(templatesFolder()).absoluteFilePath(app::publishing::slugify(name, QStringLiteral("template")));
    if (QFileInfo::exists(target)) {
        const QMessageBox::StandardButton answer
            = QMessageBox::question(this, title, tr("A template named \"%1\" already exists. Replace it?").arg(name),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
        // The old folder goes entirely before the copy, or files that only the old template had
        // would stay among the new ones.
        if (!QDir(target).removeRecursively()) {
            QMessageBox::warning(this, title, tr("Could not replace the existing template."));
            return;
        }
    }
    if (!app::templates::copyTemplateFiles(QFileInfo(m_workspace->folderPath()).absoluteFilePath(), target)) {
        QMessageBox::warning(this, title, tr("Could not create the template."));
        return;
    }
    const app::templates::TemplateInfo info { name, description.trimmed(), QString(), QStringLiteral("1.0"),
        QString() };
    // Written after the copy, so a template.json that came along from the project folder cannot
    // replace this one.
    const Result<void> written = app::filestore::writeFileAtomically(
        QDir(target).filePath(QStringLiteral("template.json")), app::templates::templateInfoToJson(info));
    if (!written.ok()) {
        QMessageBox::warning(this, title, tr("Could not write the template manifest."));
        return;
    }
    statusBar()->showMessage(tr("Saved template ‘%1’").arg(name), 5000);
}

// Unlike saveAsTemplate this needs no saved project: the pack is written from the project in
// memory, with the ids of all its objects.
void MainWindow::saveAsContentPack()
{
    const QString title = tr("Save as Content Pack");
    bool ok = false;
    const QString name
        = QInputDialog::getText(this, title, tr("Pack name:"), QLineEdit::Normal, QString(), &ok).trimmed();
    if (!ok || name.isEmpty())
        return;
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Choose an empty folder for the content pack"), QString(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    const app::persistence::ContentPackManifest manifest { name, QString(), QString(), QStringLiteral("1.0") };
    const Result<void> written = app::persistence::writeContentPack(
        m_workspace->project(), m_workspace->project().objectIds(), manifest, QFileInfo(folder).absoluteFilePath());
    if (!written.ok()) {
        QMessageBox::warning(this, title, tr("Could not write the content pack."));
        return;
    }
    statusBar()->showMessage(tr("Saved content pack ‘%1’").arg(name), 5000);
}

} // namespace iw::desktop::shell
