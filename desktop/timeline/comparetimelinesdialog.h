#pragma once

#include "core/foundation/id.h"

#include <QtWidgets/QDialog>

class QComboBox;
class QLabel;
class QTreeWidget;

namespace iw::core::project {
class Project;
}

namespace iw::desktop::timeline {

using core::foundation::ContentId;

// Two timelines of the project side by side as a difference list: shared
// events unchanged or moved, and events found on one side only. Non-modal;
// it reads the project (which must outlive it: the window closes it before
// the project goes) at every change of either choice and changes nothing.
class CompareTimelinesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CompareTimelinesDialog(const core::project::Project *project, QWidget *parent = nullptr);
    ~CompareTimelinesDialog() override;

    QComboBox *firstCombo() const { return m_firstCombo; }
    QComboBox *secondCombo() const { return m_secondCombo; }
    QTreeWidget *tree() const { return m_tree; }
    QLabel *summaryLabel() const { return m_summaryLabel; }

Q_SIGNALS:
    // A row was double-clicked: its event in the first timeline, or in the
    // second when only that one has it.
    void eventActivated(core::foundation::ContentId id);

private:
    void refresh();

    const core::project::Project *m_project = nullptr;
    QComboBox *m_firstCombo = nullptr;
    QComboBox *m_secondCombo = nullptr;
    QTreeWidget *m_tree = nullptr;
    QLabel *m_summaryLabel = nullptr;
};

} // namespace iw::desktop::timeline
