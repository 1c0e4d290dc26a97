#pragma once

#include <QtWidgets/QDialog>

class QTableWidget;

namespace iw::core::timeline {
struct ContinuityRule;
}
namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::timeline {

// The facts about the world the continuity checker tests: one table row per
// rule. OK drops rows without an entity or a field, gives new rules an id,
// and stores a changed list as one "Set continuity rules" step. The
// workspace must outlive the dialog. GUI thread only.
class ManageContinuityRulesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ManageContinuityRulesDialog(app::workspace::Workspace *workspace, QWidget *parent = nullptr);
    ~ManageContinuityRulesDialog() override;

    QTableWidget *table() const { return m_table; }

private:
    void addRow(const core::timeline::ContinuityRule &rule);
    void accepted();

    app::workspace::Workspace *m_workspace = nullptr;
    QTableWidget *m_table = nullptr;
};

} // namespace iw::desktop::timeline
