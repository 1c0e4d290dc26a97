/*
 * Collects a name, a parent folder, a starting point and a storage form, and derives from them the
 * path a new project would get. The widgets themselves hold the state: the path, template and
 * storage queries read them afresh on each call. An edit of any input runs updateState(), which
 * rewrites both labels and decides whether OK can be pressed. The file system is only looked at
 * here, so the caller does the creating from those queries once the dialog is accepted.
 */
#include "desktop/shell/newprojectdialog.h"

#include "app/persistence/bundle.h"
#include "desktop/theme/dialoglayout.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace iw::desktop::shell {

NewProjectDialog::NewProjectDialog(
    std::vector<app::templates::UserTemplate> templates, const QString &defaultLocation, QWidget *parent)
    : QDialog(parent), m_templates(std::move(templates))
{
    setWindowTitle(tr("New Project"));
    m_name = new QLineEdit(this);
    m_name->setPlaceholderText(tr("e.g. %1").arg(tr("Moby-Dick")));
    m_name->setAccessibleName(tr("Project name"));
    m_location = new QLineEdit(defaultLocation, this);
    m_location->setAccessibleName(tr("Location"));
    auto *browse = new QPushButton(tr("Browse…"), this);
    // Push buttons in a QDialog are auto-default unless told otherwise, so Browse could take the
    // Enter key that is meant for the button box.
    browse->setAutoDefault(false);
    auto *locationRow = new QWidget(this);
    auto *locationLayout = new QHBoxLayout(locationRow);
    locationLayout->setContentsMargins(0, 0, 0, 0);
    locationLayout->addWidget(m_location, 1);
    locationLayout->addWidget(browse);

    auto *form = new QFormLayout;
    theme::applyFormLayoutStyle(form);
    form->addRow(tr("Project name"), m_name);
    form->addRow(tr("Location"), locationRow);

    m_list = new QListWidget(this);
    m_list->setAccessibleName(tr("Start from"));
    auto *blank = new QListWidgetItem(tr("Blank project"), m_list);
    // The empty path is what marks the blank project: templatePath() returns it and isBlank()
    // tests for it.
    blank->setData(Qt::UserRole, QString());
    for (const app::templates::UserTemplate &record : m_templates) {
        // An unnamed template in /t/novel is listed as "novel"; with the category "Fiction" it
        // reads "novel — Fiction".
        const QString label = record.name.isEmpty() ? QFileInfo(record.path).fileName() : record.name;
        auto *item = new QListWidgetItem(
            record.category.isEmpty() ? label : tr("%1 — %2").arg(label, record.category), m_list);
        // The path identifies the template from here on, so two templates with the same label stay
        // distinct.
        item->setData(Qt::UserRole, record.path);
    }
    // The blank row is added unconditionally, so row 0 exists even without templates.
    m_list->setCurrentRow(0);

    m_asFolder
        = new QCheckBox(tr("Advanced: store as a plain folder (for version control and file-level sync tools)"), this);
    m_asFolder->setToolTip(tr("Off (recommended): the project is one .inkwarden file you can copy, back up, and "
                              "double-click. On: the project is a folder of plain text files, ideal under Git, "
                              "Perforce, or a sync client."));
    m_description = new QLabel(this);
    m_pathLabel = new QLabel(this);
    for (QLabel *label : { m_description, m_pathLabel }) {
        // A long path has no natural width limit; wrapping keeps it from stretching the dialog.
        label->setWordWrap(true);
        label->setForegroundRole(QPalette::PlaceholderText);
    }
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto *layout = new QVBoxLayout(this);
    theme::applyDialogMargins(layout);
    layout->addLayout(form);
    layout->addWidget(new QLabel(tr("Start from"), this));
    layout->addWidget(m_list, 1);
    layout->addWidget(m_description);
    layout->addWidget(m_asFolder);
    layout->addWidget(m_pathLabel);
    layout->addWidget(m_buttons);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &NewProjectDialog::browseLocation);
    connect(m_name, &QLineEdit::textChanged, this, &NewProjectDialog::updateState);
    connect(m_location, &QLineEdit::textChanged, this, &NewProjectDialog::updateState);
    connect(m_list, &QListWidget::currentRowChanged, this, &NewProjectDialog::updateState);
    connect(m_asFolder, &QCheckBox::toggled, this, &NewProjectDialog::updateState);
    // The starting values were set before the signals were connected, so the labels and the OK
    // button get their first state from this call. With the name still empty, OK starts disabled.
    updateState();
}

// For the name "Novel" in /home/me this gives /home/me/Novel as a folder, or the same path with
// bundleExtension() appended as a single file. The extension is appended, not swapped in, so a
// name such as "Vol. 2" keeps its dot and what follows. A relative location is resolved against
// the current directory.
QString NewProjectDialog::projectPath() const
{
    const QString name = m_name->text().trimmed();
    const QString location = m_location->text().trimmed();
    if (name.isEmpty() || location.isEmpty())
        return {};
    const QDir folder(location);
    return storeAsFolder() ? folder.absoluteFilePath(name)
                           : folder.absoluteFilePath(name + app::persistence::bundleExtension());
}

QString NewProjectDialog::templatePath() const
{
    const QListWidgetItem *item = m_list->currentItem();
    // A list widget can be without a current item; that reads as the blank project, as it does in
    // updateState().
    return item ? item->data(Qt::UserRole).toString() : QString();
}

bool NewProjectDialog::storeAsFolder() const
{
    return m_asFolder->isChecked();
}

void NewProjectDialog::browseLocation()
{
    const QString chosen = QFileDialog::getExistingDirectory(
        this, tr("Choose a location"), m_location->text().trimmed(), QFileDialog::ShowDirsOnly);
    // Cancelling gives an empty string and leaves the typed location alone. A chosen folder needs
    // no explicit refresh, because setText() emits textChanged when the text differs.
    if (!chosen.isEmpty())
        m_location->setText(chosen);
}

void NewProjectDialog::updateState()
{
    // Row 0 is the blank project, and -1 means no current row; both get the blank description.
    if (m_list->currentRow() <= 0) {
        m_description->setText(tr("An empty project — add your own chapters, codex and more."));
    } else {
        QString description;
        for (const app::templates::UserTemplate &record : m_templates) {
            // Matched by the path stored in the item, so the lookup does not depend on list rows
            // being one ahead of m_templates.
            if (record.path == templatePath()) {
                description = record.description;
                break;
            }
        }
        m_description->setText(description.isEmpty() ? tr("Start from this template.") : description);
    }

    const QString path = projectPath();
    const QFileInfo info(path);
    bool creatable = false;
    if (!path.isEmpty()) {
        // A folder project may take over an existing empty directory. Hidden and system entries
        // count as content, so a directory holding only .git is refused, while "." and ".." are
        // left out because otherwise no directory would look empty. For a single file, anything
        // already at the path rules it out.
        if (storeAsFolder())
            creatable = !info.exists()
                || (info.isDir()
                    && QDir(path)
                           .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                           .isEmpty());
        else
            creatable = !info.exists();
    }
    // The empty path has to be tested first: creatable is false for it too, and the later branches
    // would report a clash that does not exist.
    if (path.isEmpty())
        m_pathLabel->setText(tr("Enter a name and location to continue."));
    else if (creatable)
        m_pathLabel->setText(tr("Will be created at: %1").arg(QDir::toNativeSeparators(path)));
    else if (storeAsFolder())
        m_pathLabel->setText(tr("A folder named this already exists here and is not empty."));
    else
        m_pathLabel->setText(tr("A project file named this already exists here."));
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(creatable);
}

} // namespace iw::desktop::shell
