/*
 * Lists the snapshots of one document, compares the selected one with the current draft, and
 * takes, restores or deletes snapshots. Each row stores an index into the document's versions(),
 * and the diff and the commands go by that index, so a successful change must be followed by
 * reload. Selecting a row leads through updateSelection to updateDiff. The commands hand the
 * workspace's undo stack and project to the document operations; a refusal is shown to the writer
 * and leaves the list as it was. Document and workspace are held by pointer and must outlive the
 * dialog.
 */
#include "desktop/manuscript/versionhistorydialog.h"

#include "app/document/versionoperations.h"
#include "app/markup/linediff.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "desktop/frame/linediffhtml.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextBrowser>

namespace iw::desktop::manuscript {

using core::document::DocumentVersion;

namespace {

// Tells the writer why the operation was refused; answers whether it was.
template <typename T> bool shownRefusal(QWidget *parent, const QString &title, const core::foundation::Result<T> &done)
{
    // A Result tests true on success, so the answer is inverted: true tells the caller to stop.
    if (done)
        return false;
    QMessageBox::information(parent, title, done.message());
    return true;
}

// Times are kept in UTC and converted just for display: 23:30 UTC reads 00:30 of the next day in a
// zone one hour ahead.
QString historyTimeText(const QDateTime &utc)
{
    return utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

} // namespace

VersionHistoryDialog::VersionHistoryDialog(
    core::document::Document *document, app::workspace::Workspace *workspace, QWidget *parent)
    : QDialog(parent), m_document(document), m_workspace(workspace)
{
    setWindowTitle(tr("Version History"));
    resize(760, 480);

    m_list = new QListWidget;
    m_list->setAccessibleName(tr("Snapshots"));
    m_browser = new QTextBrowser;
    m_browser->setReadOnly(true);
    m_browser->setAccessibleName(tr("Changes"));
    m_countsLabel = new QLabel;

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(tr("Snapshots (newest first):")));
    left->addWidget(m_list, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(tr("Changes from the selected snapshot to the current draft:")));
    right->addWidget(m_browser, 1);
    right->addWidget(m_countsLabel);
    auto *columns = new QHBoxLayout;
    // The diff gets twice the width of the list.
    columns->addLayout(left, 1);
    columns->addLayout(right, 2);

    auto *snapshotButton = new QPushButton(tr("Snapshot Current…"));
    m_restoreButton = new QPushButton(tr("Restore Selected"));
    m_deleteButton = new QPushButton(tr("Delete Selected"));
    auto *closeButton = new QPushButton(tr("Close"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(snapshotButton);
    buttons->addWidget(m_restoreButton);
    buttons->addWidget(m_deleteButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);

    connect(snapshotButton, &QPushButton::clicked, this, &VersionHistoryDialog::snapshotCurrent);
    connect(m_restoreButton, &QPushButton::clicked, this, &VersionHistoryDialog::restoreSelected);
    connect(m_deleteButton, &QPushButton::clicked, this, &VersionHistoryDialog::deleteSelected);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // Connected before the first reload, because the row selected there fills the diff through
    // this signal.
    connect(m_list, &QListWidget::currentRowChanged, this, &VersionHistoryDialog::updateSelection);
    updateSelection();
    reload();
}

VersionHistoryDialog::~VersionHistoryDialog() = default;

// Gives the position in versions(), not the row: the list runs the other way round. Without a
// current row the answer is -1, which callers treat as no selection.
int VersionHistoryDialog::selectedVersionIndex() const
{
    const QListWidgetItem *item = m_list->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

// Rebuilds the rows and selects the top one, whatever was selected before.
void VersionHistoryDialog::reload()
{
    m_list->clear();
    const std::vector<DocumentVersion> &versions = m_document->versions();
    // A document may carry thousands of snapshots: the rows are added with
    // the view's updates off, and the list never sorts.
    m_list->setUpdatesEnabled(false);
    // Walking down from the last entry puts the newest first, given that versions() runs from
    // oldest to newest. With three snapshots, rows 0, 1 and 2 store the indexes 2, 1 and 0.
    for (int index = static_cast<int>(versions.size()) - 1; index >= 0; --index) {
        const DocumentVersion &version = versions[static_cast<std::size_t>(index)];
        const QString label = version.label.isEmpty() ? tr("(untitled)") : version.label;
        // Both values go into a single arg call, so a label that itself contains "%2" is shown as
        // typed.
        auto *item = new QListWidgetItem(tr("%1  —  %2").arg(label, historyTimeText(version.createdAt)));
        item->setData(Qt::UserRole, index);
        m_list->addItem(item);
    }
    m_list->setUpdatesEnabled(true);
    // An empty list has no row to select and so sends no signal; the buttons and the diff are then
    // reset directly. Otherwise setCurrentRow triggers the update.
    if (m_list->count() == 0)
        updateSelection();
    else
        m_list->setCurrentRow(0);
}

void VersionHistoryDialog::updateSelection()
{
    const bool selected = selectedVersionIndex() >= 0;
    m_restoreButton->setEnabled(selected);
    m_deleteButton->setEnabled(selected);
    updateDiff();
}

void VersionHistoryDialog::updateDiff()
{
    const int index = selectedVersionIndex();
    const std::vector<DocumentVersion> &versions = m_document->versions();
    // The upper bound is checked too, because a row's index is only as fresh as the last reload.
    if (index < 0 || index >= static_cast<int>(versions.size())) {
        m_browser->clear();
        m_countsLabel->setText(tr("Select a snapshot to compare it with the current draft."));
        return;
    }
    // The snapshot is the old side and the draft the new one, so a line found just in the draft
    // counts as added. A snapshot of lines a, b against a draft of a, b, c reads 1 added, 0
    // removed.
    const std::vector<app::markup::DiffLine> diff
        = app::markup::diffLines(versions[static_cast<std::size_t>(index)].body, m_document->body());
    m_browser->setHtml(frame::lineDiffHtml(diff));
    const app::markup::DiffSummary counts = app::markup::summarizeDiff(diff);
    m_countsLabel->setText(tr("%1 line(s) added, %2 removed since this snapshot.")
                               .arg(QString::number(counts.added), QString::number(counts.removed)));
}

void VersionHistoryDialog::snapshotCurrent()
{
    // The time is taken once, before the question, and used for both the suggested name and the
    // snapshot. The two agree even if the writer leaves the question open for minutes.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString defaultName = tr("Snapshot %1").arg(historyTimeText(now));
    bool ok = false;
    const QString typed = QInputDialog::getText(
        this, tr("Snapshot Current Draft"), tr("Name this snapshot:"), QLineEdit::Normal, defaultName, &ok);
    // Cancel and an empty name differ: Cancel takes no snapshot, while confirming an empty field
    // uses the suggested name.
    if (!ok)
        return;
    if (!shownRefusal(this, tr("Snapshot Current Draft"),
            app::document::snapshotDocument(m_workspace->undoStack(), m_workspace->project(), m_document->id(),
                typed.isEmpty() ? defaultName : typed, now)))
        reload();
}

void VersionHistoryDialog::restoreSelected()
{
    const int index = selectedVersionIndex();
    if (index < 0 || index >= static_cast<int>(m_document->versions().size()))
        return;
    const DocumentVersion chosen = m_document->versions()[static_cast<std::size_t>(index)];
    const QMessageBox::StandardButton answer = QMessageBox::question(this, tr("Restore Snapshot"),
        tr("Restore \"%1\"? The current draft is snapshotted first, then replaced.").arg(chosen.label),
        QMessageBox::Yes | QMessageBox::No);
    // Closing the question or pressing Escape does not count as Yes, so the draft stays untouched.
    if (answer != QMessageBox::Yes)
        return;
    // A refused restore leaves before the flag is set, so m_restored records just a restore that
    // took place.
    if (shownRefusal(this, tr("Restore Snapshot"),
            app::document::restoreDocumentVersion(m_workspace->undoStack(), m_workspace->project(), m_document->id(),
                index, QDateTime::currentDateTimeUtc())))
        return;
    m_restored = true;
    // Reads the versions again and renews the diff, which would otherwise still compare with the
    // draft from before the restore.
    reload();
}

// The index is taken before the question and used after it, so it refers to the row that was
// selected when the button was pressed.
void VersionHistoryDialog::deleteSelected()
{
    const int index = selectedVersionIndex();
    if (index < 0 || index >= static_cast<int>(m_document->versions().size()))
        return;
    const QMessageBox::StandardButton answer = QMessageBox::question(this, tr("Delete Snapshot"),
        tr("Delete this snapshot? This cannot be redone across a reload."), QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // Deleting index 1 of three moves the old index 2 down to 1. Rows left unchanged would then
    // point at the wrong snapshot, so the list is rebuilt on success.
    if (!shownRefusal(this, tr("Delete Snapshot"),
            app::document::deleteDocumentVersion(
                m_workspace->undoStack(), m_workspace->project(), m_document->id(), index)))
        reload();
}

} // namespace iw::desktop::manuscript
