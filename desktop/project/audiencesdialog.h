#pragma once

#include <QtWidgets/QDialog>

#include <vector>

class QComboBox;
class QListWidget;

namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::project {

// The project's audience names and the default audience new content starts
// restricted to. OK stores a changed list and default as one "Edit
// Audiences" step (app::project::setAudiences); "Apply to All Existing
// Content…" stores the list and restricts existing content at once, as one
// step that stays even when the dialog is cancelled. The workspace must
// outlive the dialog. GUI thread only.
class ManageAudiencesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ManageAudiencesDialog(app::workspace::Workspace *workspace, QWidget *parent = nullptr);
    ~ManageAudiencesDialog() override;

    QListWidget *list() const { return m_list; }
    QComboBox *defaultCombo() const { return m_defaultCombo; }

private:
    void refreshCombo();
    void addAudience();
    // The names in the list, in its order.
    std::vector<QString> listedNames() const;
    void applyToExisting();
    void accepted();

    app::workspace::Workspace *m_workspace = nullptr;
    QListWidget *m_list = nullptr;
    QComboBox *m_defaultCombo = nullptr;
};

} // namespace iw::desktop::project
