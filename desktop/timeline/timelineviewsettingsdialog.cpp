/*
 * Shows a form over a copy of the timeline view settings and gives the edited values back. The
 * constructor stores the settings it receives and fills the widgets from them; settings() later
 * lays the widget values over that stored copy. The two combo boxes carry enum values as item
 * positions, and the two spin boxes use 0 for an automatic or default size. OK and Cancel only
 * close the dialog, so applying the result is up to the caller.
 */
#include "desktop/timeline/timelineviewsettingsdialog.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace iw::desktop::timeline {

using core::timeline::TimelineDensity;
using core::timeline::TimelineSeriesShape;
using core::timeline::TimelineViewSettings;

TimelineViewSettingsDialog::TimelineViewSettingsDialog(const TimelineViewSettings &settings, QWidget *parent)
    : QDialog(parent), m_initialSettings(settings)
{
    setWindowTitle(tr("Timeline View Settings"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);

    m_density = new QComboBox;
    m_density->setObjectName(QStringLiteral("density"));
    // The items must stay in the order of the TimelineDensity values, counted from 0, because the
    // index is cast from the enum here and back to it in settings().
    m_density->addItems({ tr("Comfortable"), tr("Compact") });
    m_density->setCurrentIndex(static_cast<int>(settings.density));
    m_density->setToolTip(tr("How tightly lanes and events pack"));
    form->addRow(tr("Density"), m_density);

    m_rowHeight = new QSpinBox;
    m_rowHeight->setObjectName(QStringLiteral("rowHeight"));
    m_rowHeight->setRange(0, 64);
    m_rowHeight->setSuffix(tr(" px"));
    // The special text replaces the number at the minimum of the range, so a row height of 0 reads
    // as Auto and settings() returns it as 0.
    m_rowHeight->setSpecialValueText(tr("Auto"));
    // A stored height above the range is cut to its top: 80 shows as 64, and settings() then
    // returns 64.
    m_rowHeight->setValue(std::min(settings.rowHeight, 64));
    m_rowHeight->setToolTip(tr("A fixed pill row height, or Auto to size from the text"));
    form->addRow(tr("Row height"), m_rowHeight);

    m_eventSize = new QSpinBox;
    m_eventSize->setObjectName(QStringLiteral("eventSize"));
    m_eventSize->setRange(0, 16);
    m_eventSize->setSuffix(tr(" px"));
    // As with the row height, 0 is the minimum and shows as a word, here Default.
    m_eventSize->setSpecialValueText(tr("Default"));
    m_eventSize->setValue(std::min(settings.eventSize, 16));
    m_eventSize->setToolTip(tr("The thickness of a duration bar on the axis, or Default"));
    form->addRow(tr("Bar thickness"), m_eventSize);

    m_seriesShape = new QComboBox;
    m_seriesShape->setObjectName(QStringLiteral("seriesShape"));
    // These follow the order of TimelineSeriesShape in the same way as the density items; a new
    // shape needs its item at the matching position.
    m_seriesShape->addItems({ tr("Line"), tr("Area"), tr("Stepped") });
    m_seriesShape->setCurrentIndex(static_cast<int>(settings.seriesShape));
    m_seriesShape->setToolTip(
        tr("How a quantitative series is drawn: a smooth line, a filled area, or a step function"));
    form->addRow(tr("Series shape"), m_seriesShape);

    auto *show = new QGroupBox(tr("Show"));
    auto *showLayout = new QVBoxLayout(show);
    m_gridlines = new QCheckBox(tr("Axis minor ticks"));
    m_gridlines->setChecked(settings.showGridlines);
    m_densityStrip = new QCheckBox(tr("Density strip"));
    m_densityStrip->setChecked(settings.showDensityStrip);
    m_conflictMarks = new QCheckBox(tr("Conflict marks"));
    m_conflictMarks->setChecked(settings.showConflictMarks);
    showLayout->addWidget(m_gridlines);
    showLayout->addWidget(m_densityStrip);
    showLayout->addWidget(m_conflictMarks);
    layout->addWidget(show);

    m_ordinalMode = new QCheckBox(tr("Ordinal (sequence) mode -- order events without dates"));
    m_ordinalMode->setChecked(settings.ordinalMode);
    layout->addWidget(m_ordinalMode);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

TimelineViewSettingsDialog::~TimelineViewSettingsDialog() = default;

// Reads the widgets as they stand, whichever button closed the dialog. After Cancel it still
// returns the edited values, so a caller must check that the dialog was accepted before using
// them.
TimelineViewSettings TimelineViewSettingsDialog::settings() const
{
    // Starting from the stored copy, not from a default object, is what keeps the fields that have
    // no widget.
    TimelineViewSettings settings = m_initialSettings;
    settings.density = static_cast<TimelineDensity>(m_density->currentIndex());
    settings.rowHeight = m_rowHeight->value();
    settings.eventSize = m_eventSize->value();
    settings.seriesShape = static_cast<TimelineSeriesShape>(m_seriesShape->currentIndex());
    settings.showGridlines = m_gridlines->isChecked();
    settings.showDensityStrip = m_densityStrip->isChecked();
    settings.showConflictMarks = m_conflictMarks->isChecked();
    settings.ordinalMode = m_ordinalMode->isChecked();
    return settings;
}

} // namespace iw::desktop::timeline
