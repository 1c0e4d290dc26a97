#pragma once

#include "core/calendar/calendar.h"

#include <QtCore/QtGlobal>
#include <QtWidgets/QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace iw::desktop::codex {

// Edits when an entity was born and died, each a date on the project
// calendar or left open. It pushes nothing; the main window reads the two
// instants after an accepted exec. A death before the birth is taken as
// entered. GUI thread only.
class EntityLifespanDialog : public QDialog
{
    Q_OBJECT

public:
    explicit EntityLifespanDialog(core::calendar::Calendar calendar, QWidget *parent = nullptr);
    ~EntityLifespanDialog() override;

    void setInstants(std::optional<qint64> born, std::optional<qint64> died);
    // No value while "Known" is unticked. A date left as it was loaded gives
    // back the loaded instant, time of day included.
    std::optional<qint64> bornInstant() const;
    std::optional<qint64> diedInstant() const;

    struct DateRow
    {
        QCheckBox *knownBox = nullptr;
        QSpinBox *yearSpin = nullptr;
        QComboBox *monthCombo = nullptr;
        QSpinBox *daySpin = nullptr;
        // What the row showed when loaded, to hand back unchanged.
        std::optional<qint64> loaded;
    };
    const DateRow &bornRow() const { return m_bornRow; }
    const DateRow &diedRow() const { return m_diedRow; }

private:
    DateRow buildRow();
    void updateDayLimits();
    void loadRow(DateRow &row, std::optional<qint64> instant);
    std::optional<qint64> readRow(const DateRow &row) const;

    core::calendar::Calendar m_calendar;
    DateRow m_bornRow;
    DateRow m_diedRow;
};

} // namespace iw::desktop::codex
