#pragma once

#include "core/timeline/timelinerecords.h"

#include <QtWidgets/QDialog>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace iw::desktop::timeline {

// How the timeline view draws: density, row height, bar thickness, series
// shape, the optional elements and ordinal mode. Edits a copy and hands it
// back through settings(); the fields the form does not show pass through
// unchanged. Changes nothing by itself. GUI thread only.
class TimelineViewSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TimelineViewSettingsDialog(
        const core::timeline::TimelineViewSettings &settings, QWidget *parent = nullptr);
    ~TimelineViewSettingsDialog() override;

    core::timeline::TimelineViewSettings settings() const;

private:
    core::timeline::TimelineViewSettings m_initialSettings;
    QComboBox *m_density = nullptr;
    QSpinBox *m_rowHeight = nullptr;
    QSpinBox *m_eventSize = nullptr;
    QComboBox *m_seriesShape = nullptr;
    QCheckBox *m_gridlines = nullptr;
    QCheckBox *m_densityStrip = nullptr;
    QCheckBox *m_conflictMarks = nullptr;
    QCheckBox *m_ordinalMode = nullptr;
};

} // namespace iw::desktop::timeline
