#pragma once

#include <QtWidgets/QDialog>

namespace iw::app::entity {
struct PropertyMigrationPlan;
}

namespace iw::desktop::codex {

// Offers the one-time move of single-use property definitions down onto the
// entity that uses them ("Tidy Up" or "Leave Them"), or, once done, reports
// what moved (Close). It changes nothing itself: the main window takes the
// backup, pushes the command and records the answer. GUI thread only.
class PropertyMigrationDialog : public QDialog
{
    Q_OBJECT

public:
    // `done` false builds the offer, true the report.
    PropertyMigrationDialog(const app::entity::PropertyMigrationPlan &plan, bool done, QWidget *parent = nullptr);
    ~PropertyMigrationDialog() override;
};

} // namespace iw::desktop::codex
