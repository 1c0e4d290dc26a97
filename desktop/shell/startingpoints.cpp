/*
 * Creates the projects a writer can start from and turns the open project into a template or
 * content pack. A new or sample project is first written completely to disk, through a temporary
 * Workspace or from a template, and only then handed to startLoad. A failure in writing it shows a
 * message and returns before that call. Whatever would replace the open project first asks
 * settleBeforeReplacing, before any path is chosen. The window, the project lifecycle and the
 * workspace are reached through m_parts.
 */
#include "desktop/shell/startingpoints.h"

#include "desktop/shell/appearance.h"
#include "desktop/shell/newprojectdialog.h"
#include "desktop/shell/projectlifecycle.h"
#include "desktop/shell/welcomedialog.h"

#include "app/filestore/savefile.h"
#include "app/persistence/bundle.h"
#include "app/persistence/contentpack.h"
#include "app/publishing/exporthelpers.h"
#include "app/sample/sampleproject.h"
#include "app/templates/projecttemplates.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStatusBar>

#include <memory>

namespace iw::desktop::shell {

using core::foundation::CategoryId;
using core::foundation::ContentId;
using core::foundation::Result;

namespace {

// The suggested location for the sample project and for projects made in the new project dialog.
QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace

StartingPoints::StartingPoints(Parts parts) : m_parts(std::move(parts))
{ }

// Fills the project it is given with four categories and one welcome document. Names and text are
// translated when this runs, so they become ordinary project content in the language of that
// moment.
void StartingPoints::fillBlankProject(core::project::Project &project)
{
    core::taxonomy::Taxonomy &taxonomy = project.taxonomy();
    // Makes a separate field for each category. The key "summary" is fixed, while the label shown
    // to the writer is translated.
    const auto summary = [] {
        return core::taxonomy::Field(QStringLiteral("summary"), tr("Summary"), core::taxonomy::FieldType::text);
    };
    core::taxonomy::Category characters(CategoryId::create(), tr("Characters"));
    characters.setField(summary());
    core::taxonomy::Category locations(CategoryId::create(), tr("Locations"));
    locations.setField(summary());
    core::taxonomy::Category cities(CategoryId::create(), tr("Cities"));
    // Needs the id of locations, so it must run before that category is moved into the taxonomy
    // below. The parent is also added ahead of its child.
    cities.setParentId(locations.id());
    core::taxonomy::Category items(CategoryId::create(), tr("Items"));
    items.setField(summary());
    taxonomy.addCategory(std::move(characters));
    taxonomy.addCategory(std::move(locations));
    taxonomy.addCategory(std::move(cities));
    taxonomy.addCategory(std::move(items));
    auto document = std::make_unique<core::document::Document>(
        ContentId::create(), core::document::DocumentKind::prose, tr("Welcome"));
    document->setBody(tr("# Welcome to Inkwarden\n\nThis is a **prose document**. Use the Format toolbar for bold "
                         "and italic, and the Codex panel to build your world.\n\n## Getting started\n\n- Create "
                         "documents from the Document menu\n- Build categories and entities in the Codex\n- "
                         "Everything is *undoable* and saves as plain text"));
    // Ownership of the document passes to the project; the pointer is empty from here on.
    project.addObject(std::move(document));
}

// Shows the welcome once per user settings: a missing value reads as false, which counts as not
// yet welcomed.
void StartingPoints::showWelcomeOnFirstRun()
{
    QSettings settings;
    if (settings.value(QStringLiteral("onboarding/welcomed"), false).toBool())
        return;
    // Set first: a dismissed welcome is not shown again either.
    settings.setValue(QStringLiteral("onboarding/welcomed"), true);
    // Writes the flag out now instead of at some later time, so it is kept even if the program
    // ends while the dialog is open.
    settings.sync();
    showWelcome();
}

// Runs the dialog and carries out the choice once it has closed. Dismissing it does nothing, and
// so do the blank project and no choice, which leave the project that is already open.
void StartingPoints::showWelcome()
{
    WelcomeDialog dialog(m_parts.window);
    m_parts.appearance->follow(dialog);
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
        m_parts.life->openProject();
        break;
    case WelcomeChoice::takeTour:
        // The tour is an optional callback, so it may be empty.
        if (m_parts.startTour)
            m_parts.startTour();
        break;
    case WelcomeChoice::blankProject:
    case WelcomeChoice::none:
        break;
    }
}

void StartingPoints::showAbout()
{
    // The texts are escaped because they are placed into HTML. Both go in through one arg() call,
    // so a percent sign in the first is not mistaken for a placeholder when the second is
    // inserted.
    QMessageBox::about(m_parts.window, tr("About Inkwarden"),
        QStringLiteral("<h3>Inkwarden</h3><p>%1</p><p>%2</p>")
            .arg(tr("A cross-platform writing and worldbuilding workspace — a word processor, validating codex, "
                    "timeline, maps, spreadsheets and deep AI, kept in sync.")
                     .toHtmlEscaped(),
                tr("© %1 Brackenfold Games. All rights reserved.").arg(QDate::currentDate().year()).toHtmlEscaped()));
}

// Asks where to keep the sample, writes it there and opens it like any other project file.
// Cancelling the file dialog ends it without writing anything.
void StartingPoints::openSampleProject()
{
    if (!m_parts.life->settleBeforeReplacing())
        return;
    const QString suggested
        = QDir(documentsFolder()).filePath(QStringLiteral("Inkwarden Sample") + app::persistence::bundleExtension());
    QString path = QFileDialog::getSaveFileName(
        m_parts.window, tr("Save the Sample Project"), suggested, tr("Inkwarden project (*.inkwarden)"));
    if (path.isEmpty())
        return;
    // The file dialog can return a name typed without an extension; the bundle extension is then
    // added.
    if (!app::persistence::isBundlePath(path))
        path += app::persistence::bundleExtension();
    path = QFileInfo(path).absoluteFilePath();
    {
        // Lives only in this block, so the temporary workspace is destroyed before startLoad opens
        // the same file.
        app::workspace::Workspace sample(app::sample::buildSampleProject(), QString());
        if (!sample.saveAs(path).ok()) {
            QMessageBox::warning(m_parts.window, tr("Sample Project"), tr("Could not create the sample project file."));
            return;
        }
        // The picture goes into the working folder first, then into the
        // file with the next save; a sample without it still opens.
        const QString picture = QString::fromLatin1(app::sample::sampleMapAssetPath);
        // The first save has already produced a usable file, so trouble with the picture does not
        // stop the opening: a failed painting is passed over and a failed second save gives only a
        // status message.
        if (app::sample::paintSampleMap(sample.folderPath()).ok()) {
            sample.adoptWrittenFile(picture);
            if (!sample.save().ok())
                m_parts.window->statusBar()->showMessage(
                    tr("The sample's map picture could not be added to the project file."), 8000);
        }
    }
    m_parts.life->startLoad(path, true);
}

// Shared by newProject and saveAsTemplate, so a template saved by one is found by the other.
QString StartingPoints::templatesFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .absoluteFilePath(QStringLiteral("templates"));
}

// Covers four cases: stored as a folder or a single file, each blank or from a template. Each case
// writes the project to the chosen path and then loads it from there.
void StartingPoints::newProject()
{
    if (!m_parts.life->settleBeforeReplacing())
        return;
    const QString templates = templatesFolder();
    // The built-in templates are put into the same folder as the writer's own before it is listed,
    // so the dialog can offer both. The folder may not exist yet on first use.
    QDir().mkpath(templates);
    app::templates::installBuiltInTemplates(templates);
    NewProjectDialog dialog(app::templates::listUserTemplates(templates), documentsFolder(), m_parts.window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString title = tr("New Project");
    const QString path = dialog.projectPath();
    if (path.isEmpty()) {
        QMessageBox::warning(m_parts.window, title, tr("Could not create the project."));
        return;
    }
    const QString templatePath = dialog.templatePath();
    if (dialog.storeAsFolder()) {
        // mkpath also succeeds when the folder is already there, so only a real failure to create
        // it ends up here.
        if (!QDir().mkpath(path)) {
            QMessageBox::warning(m_parts.window, title, tr("Could not create the project folder."));
            return;
        }
        if (!templatePath.isEmpty()) {
            // A project made from a template gets ids of its own.
            if (!app::templates::createProjectFromTemplate(templatePath, path).ok()) {
                QMessageBox::warning(m_parts.window, title, tr("Could not create the project from the template."));
                return;
            }
        } else {
            // A throwaway workspace used only to write an empty project to disk; the desktop's own
            // workspace gets it through startLoad.
            app::workspace::Workspace blank;
            if (!blank.saveAsFolder(path).ok()) {
                QMessageBox::warning(m_parts.window, title, tr("Could not create the project in that folder."));
                return;
            }
        }
        m_parts.life->startLoad(path, true);
        return;
    }
    if (templatePath.isEmpty()) {
        app::workspace::Workspace blank;
        if (!blank.saveAs(path).ok()) {
            QMessageBox::warning(m_parts.window, title, tr("Could not create the project file."));
            return;
        }
        m_parts.life->startLoad(path, true);
        return;
    }
    // The template is made into a project in a staging folder of its own,
    // which is then packed into the new file; the desktop's working folder
    // for the file is made from the file when it opens.
    QTemporaryDir staging;
    // The project goes into a subfolder that does not exist yet. An empty string marks a staging
    // folder that could not be created and stops the chain below before any template is copied.
    const QString folder = staging.isValid() ? staging.filePath(QStringLiteral("project")) : QString();
    // Each step runs only if the one before it succeeded, so nothing is packed from a folder the
    // template did not fill. The staging folder is deleted when the function returns, by which
    // time the bundle holds what was packed.
    if (folder.isEmpty() || !app::templates::createProjectFromTemplate(templatePath, folder).ok()
        || !app::persistence::writeProjectBundle(folder, path).ok()) {
        QMessageBox::warning(m_parts.window, title, tr("Could not create the project from the template."));
        return;
    }
    m_parts.life->startLoad(path, true);
}

// Copies the project's files as they are on disk into the templates folder and adds a manifest.
// The questions all come before the first change, so cancelling leaves existing templates alone.
void StartingPoints::saveAsTemplate()
{
    const QString title = tr("Save as Template");
    const app::workspace::Workspace &workspace = m_parts.workspace();
    // The copy is made from files, not from memory, so unsaved changes would be missing from the
    // template.
    if (!workspace.hasSaveLocation() || workspace.isModified()) {
        QMessageBox::information(
            m_parts.window, title, tr("Save the project first (File ▸ Save), then save it as a template."));
        return;
    }
    bool ok = false;
    // Offers the project folder's name as a start. A name of spaces only is trimmed to nothing and
    // treated like cancelling.
    const QString name = QInputDialog::getText(m_parts.window, title, tr("Template name:"), QLineEdit::Normal,
        QFileInfo(workspace.folderPath()).fileName(), &ok)
                             .trimmed();
    if (!ok || name.isEmpty())
        return;
    const QString description = QInputDialog::getText(
        m_parts.window, title, tr("Description (optional):"), QLineEdit::Normal, QString(), &ok);
    // Only cancelling stops here; an empty description is accepted.
    if (!ok)
        return;
    // The folder is named by the slug and the manifest keeps the name as typed. Two names with the
    // same slug therefore lead to the same folder and to the question below.
    const QString target
        = QDir(templatesFolder()).absoluteFilePath(app::publishing::slugify(name, QStringLiteral("template")));
    if (QFileInfo::exists(target)) {
        // No is the default button, so pressing Enter does not replace a template.
        const QMessageBox::StandardButton answer = QMessageBox::question(m_parts.window, title,
            tr("A template named \"%1\" already exists. Replace it?").arg(name), QMessageBox::Yes | QMessageBox::No,
            QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
        // The old folder is removed whole, so none of its files remain among the new ones.
        if (!QDir(target).removeRecursively()) {
            QMessageBox::warning(m_parts.window, title, tr("Could not replace the existing template."));
            return;
        }
    }
    if (!app::templates::copyTemplateFiles(QFileInfo(workspace.folderPath()).absoluteFilePath(), target)) {
        QMessageBox::warning(m_parts.window, title, tr("Could not create the template."));
        return;
    }
    const app::templates::TemplateInfo info { name, description.trimmed(), QString(), QStringLiteral("1.0"),
        QString() };
    // Added after the copy has succeeded, and written atomically so that a failed write does not
    // leave half a manifest.
    const Result<void> written = app::filestore::writeFileAtomically(
        QDir(target).filePath(QStringLiteral("template.json")), app::templates::templateInfoToJson(info));
    if (!written.ok()) {
        QMessageBox::warning(m_parts.window, title, tr("Could not write the template manifest."));
        return;
    }
    m_parts.window->statusBar()->showMessage(tr("Saved template ‘%1’").arg(name), 5000);
}

// Writes all objects of the open project into a folder as a pack. It reads the project in memory,
// so unlike saveAsTemplate it needs no earlier save and includes unsaved changes.
void StartingPoints::saveAsContentPack()
{
    const QString title = tr("Save as Content Pack");
    const app::workspace::Workspace &workspace = m_parts.workspace();
    bool ok = false;
    const QString name
        = QInputDialog::getText(m_parts.window, title, tr("Pack name:"), QLineEdit::Normal, QString(), &ok).trimmed();
    if (!ok || name.isEmpty())
        return;
    const QString folder = QFileDialog::getExistingDirectory(
        m_parts.window, tr("Choose an empty folder for the content pack"), QString(), QFileDialog::ShowDirsOnly);
    // An empty result means the folder dialog was cancelled.
    if (folder.isEmpty())
        return;
    const app::persistence::ContentPackManifest manifest { name, QString(), QString(), QStringLiteral("1.0") };
    // Passing the full list of object ids puts the whole project into the pack instead of a
    // selection.
    const Result<void> written = app::persistence::writeContentPack(
        workspace.project(), workspace.project().objectIds(), manifest, QFileInfo(folder).absoluteFilePath());
    if (!written.ok()) {
        QMessageBox::warning(m_parts.window, title, tr("Could not write the content pack."));
        return;
    }
    m_parts.window->statusBar()->showMessage(tr("Saved content pack ‘%1’").arg(name), 5000);
}

} // namespace iw::desktop::shell
