#pragma once

#include "core/calendar/calendar.h"

#include <QtWidgets/QDialog>

#include <vector>

class QLineEdit;
class QListWidget;
class QSpinBox;

namespace iw::desktop::timeline {

// The project's reckonings, with a form for the selected one (name, era
// label, epoch year on the primary calendar). Every keystroke is written
// into the working list at once; the caller reads reckonings() after
// Accepted and stores it. GUI thread only.
class ManageReckoningsDialog : public QDialog
{
    Q_OBJECT

public:
    ManageReckoningsDialog(const core::calendar::Calendar &primaryCalendar,
        std::vector<core::calendar::Reckoning> reckonings, QWidget *parent = nullptr);
    ~ManageReckoningsDialog() override;

    std::vector<core::calendar::Reckoning> &reckonings() { return m_reckonings; }

private:
    void storeForm();
    void loadForm();
    void refreshTo(int row);

    core::calendar::Calendar m_primaryCalendar;
    std::vector<core::calendar::Reckoning> m_reckonings;
    int m_currentIndex = -1;
    bool m_loading = false;
    QListWidget *m_list = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_era = nullptr;
    QSpinBox *m_epoch = nullptr;
};

} // namespace iw::desktop::timeline
