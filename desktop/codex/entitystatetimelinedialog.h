#pragma once

#include "core/calendar/calendar.h"
#include "core/entity/entity.h"

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <vector>

class QTableWidget;

namespace iw::desktop::codex {

// "State Over Time": the changes of an entity's field values along the story,
// one row each (field, date on the project calendar, value). It pushes
// nothing; the main window compares `entries` with the stored list. A row
// whose date was left as loaded keeps its loaded instant, time of day
// included. GUI thread only.
class EntityStateTimelineDialog : public QDialog
{
    Q_OBJECT

public:
    EntityStateTimelineDialog(core::calendar::Calendar calendar, QStringList fieldKeys, QWidget *parent = nullptr);
    ~EntityStateTimelineDialog() override;

    void setEntries(const std::vector<core::entity::TimedValue> &entries);
    // The rows in table order; rows without a field are left out.
    std::vector<core::entity::TimedValue> entries() const;

    QTableWidget *table() const { return m_table; }

private:
    void addRow(const core::entity::TimedValue &entry);

    core::calendar::Calendar m_calendar;
    QStringList m_fieldKeys;
    QTableWidget *m_table = nullptr;
};

} // namespace iw::desktop::codex
