/*
 * Shows how two chosen timelines differ, one row per entry of the comparison. The constructor
 * builds the widgets, offers the project's timelines in both combo boxes and then calls refresh(),
 * which also runs at each change of choice. A refresh collects the events of both sides from the
 * project, passes them to diffTimelines(), and turns the answer into coloured rows and a summary.
 * Each row carries an event id, which a double click sends out through eventActivated().
 */
#include "desktop/timeline/comparetimelinesdialog.h"

#include "app/timeline/timelinecomparison.h"
#include "core/calendar/calendar.h"
#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace iw::desktop::timeline {

using app::timeline::TimelineCompareEvent;
using app::timeline::TimelineDiffEntry;
using app::timeline::TimelineDiffKind;

namespace {

// Goes through all objects of the project and keeps the events that name this timeline, copying
// only the id, title and times for the comparison. A timeline without events gives an empty list.
std::vector<TimelineCompareEvent> collectEvents(const core::project::Project &project, ContentId timelineId)
{
    std::vector<TimelineCompareEvent> events;
    for (const ContentId id : project.objectIds()) {
        const auto *event = project.objectAs<core::timeline::TimelineEvent>(id);
        if (event && event->timelineId() == timelineId)
            events.push_back(TimelineCompareEvent { id, event->title(), event->startMinute(), event->endMinute() });
    }
    return events;
}

} // namespace

CompareTimelinesDialog::CompareTimelinesDialog(const core::project::Project *project, QWidget *parent)
    : QDialog(parent), m_project(project)
{
    setWindowTitle(tr("Compare Timelines"));
    resize(720, 480);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_firstCombo = new QComboBox;
    m_firstCombo->setAccessibleName(tr("Compare"));
    m_secondCombo = new QComboBox;
    m_secondCombo->setAccessibleName(tr("With"));
    form->addRow(tr("Compare"), m_firstCombo);
    form->addRow(tr("With"), m_secondCombo);
    layout->addLayout(form);
    m_summaryLabel = new QLabel;
    layout->addWidget(m_summaryLabel);
    m_tree = new QTreeWidget;
    m_tree->setColumnCount(4);
    m_tree->setHeaderLabels({ tr("Event"), tr("In first"), tr("In second"), tr("Change") });
    m_tree->setRootIsDecorated(false);
    m_tree->setUniformRowHeights(true);
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout->addWidget(m_tree, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);

    std::vector<const core::timeline::Timeline *> timelines;
    for (const ContentId id : project->objectIds()) {
        if (const auto *timeline = project->objectAs<core::timeline::Timeline>(id))
            timelines.push_back(timeline);
    }
    // Sorted by title in the user's locale order; both combo boxes are filled in this order, so an
    // index means the same timeline in either.
    std::sort(timelines.begin(), timelines.end(),
        [](const auto *a, const auto *b) { return QString::localeAwareCompare(a->title(), b->title()) < 0; });
    for (const core::timeline::Timeline *timeline : timelines) {
        // The id goes along as text in the item's data, because refresh() looks the timeline up by
        // id and not by title.
        m_firstCombo->addItem(timeline->title(), timeline->id().toString());
        m_secondCombo->addItem(timeline->title(), timeline->id().toString());
    }
    // Both boxes start at index 0, so the second is moved on to open with two different timelines.
    if (timelines.size() >= 2)
        m_secondCombo->setCurrentIndex(1);

    // Connected after the boxes are filled: adding the first item moves the index from -1 to 0 and
    // would otherwise call refresh() early. The call at the end does the first fill.
    connect(m_firstCombo, &QComboBox::currentIndexChanged, this, &CompareTimelinesDialog::refresh);
    connect(m_secondCombo, &QComboBox::currentIndexChanged, this, &CompareTimelinesDialog::refresh);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const ContentId id = ContentId::fromString(item->data(0, Qt::UserRole).toString());
        if (!id.isNull())
            Q_EMIT eventActivated(id);
    });
    refresh();
}

CompareTimelinesDialog::~CompareTimelinesDialog() = default;

void CompareTimelinesDialog::refresh()
{
    // Cleared before the checks, so an early return leaves no rows of the former choice.
    m_tree->clear();
    const ContentId first = ContentId::fromString(m_firstCombo->currentData().toString());
    const ContentId second = ContentId::fromString(m_secondCombo->currentData().toString());
    if (first.isNull() || second.isNull()) {
        m_summaryLabel->setText(tr("Add a second timeline to compare."));
        return;
    }
    const core::calendar::Calendar &calendar = m_project->calendar();
    const std::vector<TimelineDiffEntry> rows
        = app::timeline::diffTimelines(collectEvents(*m_project, first), collectEvents(*m_project, second));
    int moved = 0;
    int onlyFirst = 0;
    int onlySecond = 0;
    const QString missing = QStringLiteral("—");
    for (const TimelineDiffEntry &row : rows) {
        QString change;
        // Stays invalid for unchanged events, which keep the tree's normal text colour.
        QColor colour;
        switch (row.kind) {
        case TimelineDiffKind::unchanged:
            change = tr("Unchanged");
            break;
        case TimelineDiffKind::moved:
            // Measured from the first timeline to the second: a start of 600 in the first and 540
            // in the second reads as moved earlier, 660 as moved later.
            change = row.secondStart <= row.firstStart ? tr("Moved earlier") : tr("Moved later");
            colour = QColor(200, 138, 0);
            ++moved;
            break;
        case TimelineDiffKind::onlyInFirst:
            change = tr("Only in first");
            colour = QColor(46, 139, 87);
            ++onlyFirst;
            break;
        case TimelineDiffKind::onlyInSecond:
            change = tr("Only in second");
            colour = QColor(192, 57, 43);
            ++onlySecond;
            break;
        }
        // A null id marks the side that lacks the event; its column then shows a dash instead of a
        // date.
        auto *item = new QTreeWidgetItem(m_tree,
            { row.title, row.firstId.isNull() ? missing : calendar.formatInstant(row.firstStart),
                row.secondId.isNull() ? missing : calendar.formatInstant(row.secondStart), change });
        item->setData(0, Qt::UserRole, (row.firstId.isNull() ? row.secondId : row.firstId).toString());
        if (colour.isValid()) {
            for (int column = 0; column < 4; ++column)
                item->setForeground(column, colour);
        }
    }
    // All three numbers go in with one arg() call; unchanged events are listed above but not
    // counted here.
    m_summaryLabel->setText(tr("%1 moved · %2 only in the first · %3 only in the second")
                                .arg(QString::number(moved), QString::number(onlyFirst), QString::number(onlySecond)));
}

} // namespace iw::desktop::timeline
