#pragma once

#include "app/workspace/reconcile.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <vector>

class QComboBox;
class QPushButton;
class QTableWidget;
class QTextBrowser;

namespace iw::desktop::project {

// The review of files that another program and this window changed over the
// same lines: one row per conflicting file of the merge plan, where the
// writer keeps their version or takes the one on disk, with a line diff of
// the selected file. The dialog writes nothing; after an accepted exec() the
// caller reads the texts to write and the paths to delete. It keeps its own
// copies of the texts, so the plan need not outlive it. GUI thread only.
class ExternalChangesDialog : public QDialog
{
    Q_OBJECT

public:
    enum Resolution {
        keepMine = 0,
        takeOnDisk = 1,
    };

    ExternalChangesDialog(const std::vector<app::workspace::FileMergeResult> &plan, QWidget *parent = nullptr);

    // The files merged without a conflict, then each row's chosen text when
    // it is not empty (a row replaces an entry of the same path).
    QMap<QString, QString> resolvedFiles() const;
    // The rows whose chosen text is empty, in row order.
    QStringList deletedFiles() const;

    QTableWidget *table() const { return m_table; }
    QTextBrowser *diffView() const { return m_diffView; }
    QComboBox *resolutionBox(int row) const;
    QPushButton *keepAllMineButton() const { return m_keepAllMine; }
    QPushButton *takeAllOnDiskButton() const { return m_takeAllOnDisk; }

private:
    struct ConflictRow
    {
        app::workspace::FileMergeResult file;
        QComboBox *resolution = nullptr; // owned by the table
    };

    QString chosenText(const ConflictRow &row) const;
    void showSelectedDiff();
    void setAllResolutions(Resolution resolution);

    QMap<QString, QString> m_mergedFiles;
    std::vector<ConflictRow> m_rows;
    QTableWidget *m_table = nullptr;
    QTextBrowser *m_diffView = nullptr;
    QPushButton *m_keepAllMine = nullptr;
    QPushButton *m_takeAllOnDisk = nullptr;
};

} // namespace iw::desktop::project
