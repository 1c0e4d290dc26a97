/*
 * Keeps a working vector of mounts and draws it as list rows, with row i standing for element i,
 * so the buttons turn the current row straight into a vector index. Unmounting, toggling and
 * mounting each change the vector first and then rebuild the rows through refresh, which also
 * clears the selection and so disables the row buttons. Nothing here touches the project:
 * accepting or rejecting only ends the dialog, and the edited vector waits to be fetched by the
 * caller.
 */
#include "desktop/project/librariesdialog.h"

#include "app/library/libraryfolder.h"

#include <QtCore/QDir>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace iw::desktop::project {

using core::project::LibraryMount;

LibrariesDialog::LibrariesDialog(std::vector<LibraryMount> mounts, QWidget *parent)
    : QDialog(parent), m_mounts(std::move(mounts))
{
    setWindowTitle(tr("Mounted Libraries"));
    resize(480, 320);
    auto *layout = new QVBoxLayout(this);
    m_list = new QListWidget;
    m_list->setAccessibleName(tr("Mounted libraries"));
    layout->addWidget(m_list, 1);
    auto *mount = new QPushButton(tr("Mount Library…"));
    m_unmount = new QPushButton(tr("Unmount"));
    m_toggle = new QPushButton(tr("Toggle Read/Write"));
    auto *row = new QHBoxLayout;
    row->addWidget(mount);
    row->addWidget(m_unmount);
    row->addWidget(m_toggle);
    row->addStretch();
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);

    connect(m_list, &QListWidget::itemSelectionChanged, this, &LibrariesDialog::updateButtons);
    connect(mount, &QPushButton::clicked, this, &LibrariesDialog::mountLibrary);
    connect(m_unmount, &QPushButton::clicked, this, [this] {
        const int current = m_list->currentRow();
        // The current row is -1 when nothing is chosen, so the index is checked before it reaches
        // the vector.
        if (current < 0 || current >= static_cast<int>(m_mounts.size()))
            return;
        m_mounts.erase(m_mounts.begin() + current);
        refresh();
    });
    connect(m_toggle, &QPushButton::clicked, this, [this] {
        const int current = m_list->currentRow();
        if (current < 0 || current >= static_cast<int>(m_mounts.size()))
            return;
        m_mounts[static_cast<size_t>(current)].writable = !m_mounts[static_cast<size_t>(current)].writable;
        refresh();
        // The rebuild dropped the selection. Choosing the same row again lets the writer toggle
        // back without another click.
        m_list->setCurrentRow(current);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Comes last because refresh ends in updateButtons, which needs the list and both row buttons
    // to exist.
    refresh();
}

LibrariesDialog::~LibrariesDialog() = default;

void LibrariesDialog::refresh()
{
    m_list->clear();
    for (const LibraryMount &mount : m_mounts) {
        m_list->addItem(tr("%1 — %2  [%3]")
                            .arg(mount.name, QDir::toNativeSeparators(mount.path),
                                mount.writable ? tr("read/write") : tr("read-only")));
    }
    // No row stays chosen after a rebuild. Callers that want one set it after refresh returns.
    m_list->setCurrentRow(-1);
    updateButtons();
}

void LibrariesDialog::updateButtons()
{
    // Asks for a selection as well as a current row, since a list widget can have a current row
    // that is not selected.
    const bool selected = m_list->currentRow() >= 0 && !m_list->selectedItems().isEmpty();
    m_unmount->setEnabled(selected);
    m_toggle->setEnabled(selected);
}

void LibrariesDialog::mountLibrary()
{
    const QString chosen
        = QFileDialog::getExistingDirectory(this, tr("Choose a Library Folder"), QString(), QFileDialog::ShowDirsOnly);
    // An empty path means the folder chooser was cancelled.
    if (chosen.isEmpty())
        return;
    // The path comes from outside: only an existing, readable folder that is
    // not this project enters the list.
    const core::foundation::Result<QString> folder = app::library::checkLibraryFolder(chosen, m_projectFolder);
    if (!folder) {
        QMessageBox::warning(this, tr("Mount Library"), folder.message());
        return;
    }
    // The suggested name is the last part of the checked path: "/books/World" suggests "World".
    const QString folderName = QDir(*folder).dirName();
    bool confirmed = false;
    const QString typed = QInputDialog::getText(
        this, tr("Mount Library"), tr("Library name:"), QLineEdit::Normal, folderName, &confirmed);
    if (!confirmed)
        return;
    // Any answer but Yes mounts the library read-only.
    const bool writable = QMessageBox::question(this, tr("Mount Library"),
                              tr("Allow this project to write into the library?\nChoose No to mount it read-only."),
                              QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
    // Stores the path the check returned, not the one chosen. A name left empty falls back to the
    // folder's name.
    m_mounts.push_back(LibraryMount { *folder, typed.isEmpty() ? folderName : typed, writable });
    refresh();
    // The new mount was appended, so its row is the size less one: the third mount is row 2.
    m_list->setCurrentRow(static_cast<int>(m_mounts.size()) - 1);
}

} // namespace iw::desktop::project
