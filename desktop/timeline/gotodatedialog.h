#pragma once

#include "core/calendar/calendar.h"

#include <QtWidgets/QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace iw::desktop::timeline {

// Asks for a date typed as free text on a calendar, shows how the text reads
// while it is typed, and offers OK only while it can be read. Changes
// nothing; the caller reads instant() after Accepted. GUI thread only.
class GoToDateDialog : public QDialog
{
    Q_OBJECT

public:
    explicit GoToDateDialog(core::calendar::Calendar calendar, QWidget *parent = nullptr);
    ~GoToDateDialog() override;

    // The instant of the last readable text; 0 until one was read.
    qint64 instant() const { return m_instant; }
    QLineEdit *dateEdit() const { return m_dateEdit; }
    QLabel *hintLabel() const { return m_hintLabel; }

private:
    void updatePreview();

    core::calendar::Calendar m_calendar;
    QLineEdit *m_dateEdit = nullptr;
    QLabel *m_hintLabel = nullptr;
    QPushButton *m_okButton = nullptr;
    qint64 m_instant = 0;
};

} // namespace iw::desktop::timeline
