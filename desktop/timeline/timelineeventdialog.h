#pragma once

#include "core/calendar/calendar.h"
#include "core/foundation/id.h"
#include "core/timeline/timelineevent.h"

#include <QtWidgets/QDialog>

#include <set>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;

namespace iw::core::project {
class Project;
}

namespace iw::desktop::timeline {

using core::foundation::ContentId;

// The form of one timeline event. It only edits a value record: the caller
// fills it with setFields, runs it, and after Accepted reads fields() and
// turns the record into an undo step. Reads its choices from the project at
// construction (the project must outlive the dialog); dates use a copy of the
// project calendar taken then. GUI thread only.
class TimelineEventDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TimelineEventDialog(const core::project::Project *project, QWidget *parent = nullptr);
    ~TimelineEventDialog() override;

    // The event being edited is never offered as its own parent or
    // constraint target; the excluded ids are never offered as parent.
    void setEditedEvent(ContentId id, std::set<ContentId> excludedParents);
    void setFields(const core::timeline::TimelineEventFields &fields);
    core::timeline::TimelineEventFields fields() const;

private:
    void updateDayRange();
    void rebuildParentChoices();
    void rebuildConstraintTargets();
    void addConstraint();
    void addConstraintRow(ContentId target, int kind, const QString &targetText);

    core::calendar::Calendar m_calendar;
    const core::project::Project *m_project = nullptr;
    ContentId m_editedEventId;
    std::set<ContentId> m_excludedParentIds;

    QLineEdit *m_title = nullptr;
    QComboBox *m_timeline = nullptr;
    QSpinBox *m_year = nullptr;
    QComboBox *m_month = nullptr;
    QSpinBox *m_day = nullptr;
    QSpinBox *m_hour = nullptr;
    QSpinBox *m_minute = nullptr;
    QSpinBox *m_durationDays = nullptr;
    QSpinBox *m_durationHours = nullptr;
    QSpinBox *m_durationMinutes = nullptr;
    QListWidget *m_participants = nullptr;
    QComboBox *m_location = nullptr;
    QComboBox *m_parent = nullptr;
    QListWidget *m_scenes = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QComboBox *m_layer = nullptr;
    QComboBox *m_certainty = nullptr;
    QListWidget *m_constraints = nullptr;
    QComboBox *m_constraintKind = nullptr;
    QComboBox *m_constraintTarget = nullptr;
};

} // namespace iw::desktop::timeline
