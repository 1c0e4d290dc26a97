/*
 * Shows a modal choice between two texts for each conflicting file of a merge plan and turns the
 * choices into results. The constructor splits the plan into already merged files and conflict
 * rows, then builds one table row with a combo box per conflict. The combo boxes are the only
 * record of the choices: both bulk buttons set them, and both result methods read them through
 * chosenText(). An empty chosen text stands for deletion, so each conflict ends up either in
 * resolvedFiles() or in deletedFiles(). Selecting a row redraws the diff from that row's stored
 * texts.
 */
#include "desktop/project/externalchangesdialog.h"

#include "app/markup/linediff.h"
#include "desktop/frame/linediffhtml.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QVBoxLayout>

namespace iw::desktop::project {

ExternalChangesDialog::ExternalChangesDialog(const std::vector<app::workspace::FileMergeResult> &plan, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Resolve External Changes"));
    setModal(true);
    m_mergedFiles = app::workspace::collectMergedFiles(plan).files;
    for (const app::workspace::FileMergeResult &file : plan) {
        if (app::workspace::isConflict(file))
            m_rows.push_back({ file, nullptr });
    }

    auto *layout = new QVBoxLayout(this);
    QString intro = tr("%n file(s) changed both on disk and in this window over the same lines and can't be merged "
                       "automatically. Choose which version to keep for each.",
        nullptr, int(m_rows.size()));
    if (!m_mergedFiles.isEmpty())
        intro += u'\n'
            + tr("%n other external change(s) will be merged in automatically.", nullptr, int(m_mergedFiles.size()));
    auto *introLabel = new QLabel(intro, this);
    introLabel->setWordWrap(true);
    layout->addWidget(introLabel);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    // The row count comes from m_rows, so that vector has to be filled before the table is made.
    m_table = new QTableWidget(int(m_rows.size()), 2, splitter);
    m_table->setHorizontalHeaderLabels({ tr("File"), tr("Resolution") });
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_table->setAccessibleName(tr("Conflicting files"));
    // Table row n and m_rows[n] describe the same file, and the diff and the result lookups rely
    // on it. Sorting the table or moving its rows would break that link.
    for (int row = 0; row < int(m_rows.size()); ++row) {
        ConflictRow &conflict = m_rows[std::size_t(row)];
        auto *item = new QTableWidgetItem(conflict.file.path);
        item->setToolTip(conflict.file.path);
        m_table->setItem(row, 0, item);
        auto *box = new QComboBox;
        // The two entries are added in the order of the Resolution values, because the index is
        // later compared with takeOnDisk directly. An empty side is labelled as a deletion,
        // matching what the result methods do with it.
        box->addItem(
            conflict.file.localText.isEmpty() ? tr("Keep my version (delete the file)") : tr("Keep my version"));
        box->addItem(conflict.file.remoteText.isEmpty() ? tr("Take on-disk version (delete the file)")
                                                        : tr("Take on-disk version"));
        box->setCurrentIndex(keepMine);
        box->setAccessibleName(tr("Resolution for %1").arg(conflict.file.path));
        // The table takes ownership of the box, while the row keeps a plain pointer to it.
        // Removing or replacing this cell widget would leave that pointer dangling.
        m_table->setCellWidget(row, 1, box);
        conflict.resolution = box;
    }
    auto *lower = new QWidget(splitter);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    auto *diffLabel = new QLabel(
        tr("Differences for the selected file — your version in red (−), the on-disk version in green (+):"), lower);
    diffLabel->setWordWrap(true);
    lowerLayout->addWidget(diffLabel);
    m_diffView = new QTextBrowser(lower);
    m_diffView->setAccessibleName(tr("Differences"));
    lowerLayout->addWidget(m_diffView);
    // The order of these two calls fixes the splitter indexes used by the stretch factors: 0 is
    // the table, and 1 is the diff pane, which gets twice the stretch.
    splitter->addWidget(m_table);
    splitter->addWidget(lower);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);

    auto *allRow = new QHBoxLayout;
    m_keepAllMine = new QPushButton(tr("Keep All Mine"), this);
    m_takeAllOnDisk = new QPushButton(tr("Take All On-Disk"), this);
    allRow->addWidget(m_keepAllMine);
    allRow->addWidget(m_takeAllOnDisk);
    allRow->addStretch();
    layout->addLayout(allRow);
    connect(m_keepAllMine, &QPushButton::clicked, this, [this] { setAllResolutions(keepMine); });
    connect(m_takeAllOnDisk, &QPushButton::clicked, this, [this] { setAllResolutions(takeOnDisk); });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Apply Resolution"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Connected before the first row is selected, so that this selection also fills the diff view.
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &ExternalChangesDialog::showSelectedDiff);
    resize(640, 560);
    if (!m_rows.empty())
        m_table->selectRow(0);
}

// Gives null for a row outside the list, so callers can probe any index.
QComboBox *ExternalChangesDialog::resolutionBox(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[std::size_t(row)].resolution : nullptr;
}

QString ExternalChangesDialog::chosenText(const ConflictRow &row) const
{
    return row.resolution->currentIndex() == takeOnDisk ? row.file.remoteText : row.file.localText;
}

QMap<QString, QString> ExternalChangesDialog::resolvedFiles() const
{
    QMap<QString, QString> files = m_mergedFiles;
    for (const ConflictRow &row : m_rows) {
        const QString text = chosenText(row);
        // An empty choice is left out here and reported by deletedFiles() instead, so one conflict
        // never asks for both a write and a deletion.
        if (!text.isEmpty())
            files.insert(row.file.path, text);
    }
    return files;
}

QStringList ExternalChangesDialog::deletedFiles() const
{
    QStringList paths;
    for (const ConflictRow &row : m_rows) {
        if (chosenText(row).isEmpty())
            paths << row.file.path;
    }
    return paths;
}

void ExternalChangesDialog::showSelectedDiff()
{
    const int row = m_table->currentRow();
    // With no current row the index is -1; the view is cleared so that no earlier file's diff
    // stays on show.
    if (row < 0 || row >= int(m_rows.size())) {
        m_diffView->clear();
        return;
    }
    const app::workspace::FileMergeResult &file = m_rows[std::size_t(row)].file;
    m_diffView->setHtml(frame::lineDiffHtml(app::markup::diffLines(file.localText, file.remoteText)));
}

void ExternalChangesDialog::setAllResolutions(Resolution resolution)
{
    for (const ConflictRow &row : m_rows)
        row.resolution->setCurrentIndex(resolution);
}

} // namespace iw::desktop::project
