#pragma once

#include "core/foundation/id.h"

#include <QtWidgets/QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::codex {

// "Merge Entity": folds an entity of the project into one the writer chooses,
// after listing the references that will move. OK pushes the merge as one
// undo step. The workspace is not owned. GUI thread only.
class MergeEntitiesDialog : public QDialog
{
    Q_OBJECT

public:
    MergeEntitiesDialog(
        core::foundation::ContentId source, app::workspace::Workspace *workspace, QWidget *parent = nullptr);
    ~MergeEntitiesDialog() override;

    // The target once the merge was pushed; null otherwise.
    core::foundation::ContentId mergedInto() const { return m_mergedInto; }
    QComboBox *targetCombo() const { return m_targetCombo; }
    void accept() override;

private:
    core::foundation::ContentId m_sourceId;
    core::foundation::ContentId m_mergedInto;
    app::workspace::Workspace *m_workspace = nullptr;
    QComboBox *m_targetCombo = nullptr;
};

// "Split Entity": a new entity in the same category carrying the ticked
// values of an existing one and, when asked, its lifespan. The existing
// entity is not changed. OK pushes one undo step. GUI thread only.
class SplitEntityDialog : public QDialog
{
    Q_OBJECT

public:
    SplitEntityDialog(
        core::foundation::ContentId source, app::workspace::Workspace *workspace, QWidget *parent = nullptr);
    ~SplitEntityDialog() override;

    // The new entity once the split was pushed; null otherwise.
    core::foundation::ContentId createdId() const { return m_createdId; }
    QLineEdit *nameEdit() const { return m_nameEdit; }
    QListWidget *fieldList() const { return m_fieldList; }
    QCheckBox *copyDatesBox() const { return m_copyDatesBox; }
    void accept() override;

private:
    core::foundation::ContentId m_sourceId;
    core::foundation::ContentId m_createdId;
    app::workspace::Workspace *m_workspace = nullptr;
    QLineEdit *m_nameEdit = nullptr;
    QListWidget *m_fieldList = nullptr;
    QCheckBox *m_copyDatesBox = nullptr;
};

} // namespace iw::desktop::codex
