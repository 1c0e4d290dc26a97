#pragma once

#include "app/entity/duplicatecategories.h"
#include "app/entity/propertymigration.h"

#include <QtWidgets/QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::codex {

// "Tidy Up Properties": one row per property definition that at most one
// entity uses, with what should happen to it, and one tickable item per group
// of twin categories. Nothing is answered or ticked in advance, and what
// stays unanswered is left unchanged. The wizard only collects the decisions;
// the main window applies them. The workspace is not owned. GUI thread only.
class PropertyCleanupWizard : public QDialog
{
    Q_OBJECT

public:
    PropertyCleanupWizard(app::workspace::Workspace *workspace, std::vector<app::entity::SingleUseProperty> questions,
        std::vector<app::entity::DuplicateCategoryGroup> groups, QWidget *parent = nullptr);
    ~PropertyCleanupWizard() override;

    // One answer per answered row, in row order.
    std::vector<app::entity::PropertyCleanupAnswer> answers() const;
    // The ticked groups, in list order.
    std::vector<app::entity::DuplicateCategoryGroup> chosenMerges() const;

    QTableWidget *table() const { return m_table; }
    QListWidget *mergeList() const { return m_mergeList; }
    QCheckBox *applyToAllBox() const { return m_applyToAllBox; }
    QLabel *statusLabel() const { return m_statusLabel; }
    QPushButton *applyButton() const { return m_applyButton; }

private:
    QComboBox *answerCombo(int row) const;
    QComboBox *whereCombo(int row) const;
    void refillWhere(int row);
    void answerChanged(int row);
    void updateStatus();

    app::workspace::Workspace *m_workspace = nullptr;
    std::vector<app::entity::SingleUseProperty> m_questions;
    std::vector<app::entity::DuplicateCategoryGroup> m_groups;
    QTableWidget *m_table = nullptr;
    QListWidget *m_mergeList = nullptr;
    QCheckBox *m_applyToAllBox = nullptr;
    QLabel *m_statusLabel = nullptr;
    QPushButton *m_applyButton = nullptr;
    bool m_populating = false;
};

} // namespace iw::desktop::codex
