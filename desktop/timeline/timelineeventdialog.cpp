/*
 * The form for creating or editing a timeline event, converting between the event's fields and the
 * widgets. The constructor fills the choices from the project; setFields then loads an event, and
 * fields reads the form back without changing the project. The chosen timeline decides which
 * events are offered as parent or constraint target, so those two lists are rebuilt when it
 * changes. Ids are kept as text in the item data, while months, certainties and constraint kinds
 * are identified by position. When an existing event is edited, setEditedEvent keeps it out of
 * both lists.
 */
#include "desktop/timeline/timelineeventdialog.h"

#include "app/document/manuscriptqueries.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "desktop/theme/dialoglayout.h"

#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace iw::desktop::timeline {

using core::timeline::ConstraintKind;
using core::timeline::DateQualifier;
using core::timeline::EventConstraint;
using core::timeline::TimelineEvent;
using core::timeline::TimelineEventFields;

namespace {

// Bounds the year in both directions and the days of a duration, since the spin boxes hold plain
// ints.
constexpr int kYearLimit = 1000000;
// Constraint rows store two values: the target id under UserRole and the kind under this role.
constexpr int kKindRole = Qt::UserRole + 1;

ContentId idOf(const QVariant &data)
{
    return ContentId::fromString(data.toString());
}

// Answers the row or -1. A null id is searched as empty text, which is what the "(none)" rows
// carry, so it finds them where they exist.
int indexOfId(const QComboBox *combo, ContentId id)
{
    const QString text = id.isNull() ? QString() : id.toString();
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).toString() == text)
            return i;
    }
    return -1;
}

QSpinBox *spinBox(int minimum, int maximum, int value, const QString &suffix = {})
{
    auto *box = new QSpinBox;
    // The range goes first because a spin box cuts its value to the range in force, which is 0 to
    // 99 by default.
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setSuffix(suffix);
    return box;
}

// Giving the list to the constructor appends the item and makes the list its owner. The check
// state must be set, even to unchecked, for the box to be drawn.
QListWidgetItem *checkableItem(QListWidget *list, const QString &text, ContentId id)
{
    auto *item = new QListWidgetItem(text, list);
    item->setData(Qt::UserRole, id.toString());
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    return item;
}

// The ids come in the order of the rows, not in the order they were ticked.
std::vector<ContentId> tickedIds(const QListWidget *list)
{
    std::vector<ContentId> ids;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            ids.push_back(idOf(list->item(i)->data(Qt::UserRole)));
    }
    return ids;
}

// Sets every row, so ticks left from earlier values are cleared too.
void tickIds(QListWidget *list, const std::vector<ContentId> &ids)
{
    for (int i = 0; i < list->count(); ++i) {
        const ContentId id = idOf(list->item(i)->data(Qt::UserRole));
        const bool ticked = std::find(ids.begin(), ids.end(), id) != ids.end();
        list->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

} // namespace

TimelineEventDialog::TimelineEventDialog(const core::project::Project *project, QWidget *parent)
    : QDialog(parent), m_calendar(project->calendar()), m_project(project)
{
    setWindowTitle(tr("Timeline Event"));
    auto *outer = new QVBoxLayout(this);
    theme::applyDialogMargins(outer);
    auto *form = new QFormLayout;
    theme::applyFormLayoutStyle(form);
    outer->addLayout(form);

    // The object name is a fixed key for finding the widget in code; the accessible name is
    // translated and meant for screen readers.
    const auto named = [](QWidget *widget, const QString &name, const QString &accessible) {
        widget->setObjectName(name);
        widget->setAccessibleName(accessible);
    };

    m_title = new QLineEdit;
    named(m_title, QStringLiteral("title"), tr("Title"));
    form->addRow(tr("Title"), m_title);

    m_timeline = new QComboBox;
    named(m_timeline, QStringLiteral("timeline"), tr("Timeline"));
    form->addRow(tr("Timeline"), m_timeline);

    m_parent = new QComboBox;
    named(m_parent, QStringLiteral("parent"), tr("Parent event"));
    form->addRow(tr("Parent event"), m_parent);

    m_year = spinBox(-kYearLimit, kYearLimit, 1);
    named(m_year, QStringLiteral("year"), tr("Year"));
    m_month = new QComboBox;
    named(m_month, QStringLiteral("month"), tr("Month"));
    // The upper bound of 31 is only a start; updateDayRange sets it to the length of the chosen
    // month.
    m_day = spinBox(1, 31, 1);
    named(m_day, QStringLiteral("day"), tr("Day"));
    m_hour = spinBox(0, 23, 0);
    named(m_hour, QStringLiteral("hour"), tr("Hour"));
    m_minute = spinBox(0, 59, 0);
    named(m_minute, QStringLiteral("minute"), tr("Minute"));
    auto *start = new QHBoxLayout;
    start->addWidget(m_year);
    start->addWidget(m_month);
    start->addWidget(m_day);
    start->addSpacing(8);
    start->addWidget(m_hour);
    start->addWidget(new QLabel(QStringLiteral(":")));
    start->addWidget(m_minute);
    form->addRow(tr("Start"), start);

    m_durationDays = spinBox(0, kYearLimit, 0, tr(" d"));
    named(m_durationDays, QStringLiteral("durationDays"), tr("Duration days"));
    m_durationHours = spinBox(0, 23, 0, tr(" h"));
    named(m_durationHours, QStringLiteral("durationHours"), tr("Duration hours"));
    m_durationMinutes = spinBox(0, 59, 0, tr(" m"));
    named(m_durationMinutes, QStringLiteral("durationMinutes"), tr("Duration minutes"));
    auto *duration = new QHBoxLayout;
    duration->addWidget(m_durationDays);
    duration->addWidget(m_durationHours);
    duration->addWidget(m_durationMinutes);
    duration->addStretch();
    form->addRow(tr("Duration"), duration);

    m_certainty = new QComboBox;
    named(m_certainty, QStringLiteral("certainty"), tr("Date certainty"));
    // The position of an entry is cast to and from DateQualifier, so the order here must match the
    // enum. Adding or moving an entry means changing both.
    m_certainty->addItems({ tr("Exact date"), tr("Circa (approximate)"), tr("Before this date"), tr("After this date"),
        tr("Sometime during") });
    m_certainty->setToolTip(tr("How certain the date is; an uncertain date draws as a soft band, not a crisp point"));
    form->addRow(tr("Date certainty"), m_certainty);

    m_location = new QComboBox;
    named(m_location, QStringLiteral("location"), tr("Location"));
    form->addRow(tr("Location"), m_location);

    m_participants = new QListWidget;
    named(m_participants, QStringLiteral("participants"), tr("Participants"));
    m_participants->setMaximumHeight(120);
    form->addRow(tr("Participants"), m_participants);

    m_scenes = new QListWidget;
    named(m_scenes, QStringLiteral("scenes"), tr("Scenes"));
    m_scenes->setMaximumHeight(120);
    form->addRow(tr("Scenes"), m_scenes);

    m_description = new QPlainTextEdit;
    named(m_description, QStringLiteral("description"), tr("Description"));
    m_description->setPlaceholderText(tr("What happens…"));
    form->addRow(tr("Description"), m_description);

    m_layer = new QComboBox;
    named(m_layer, QStringLiteral("layer"), tr("Layer"));
    // Editable, so the user can type a layer that no event has yet.
    m_layer->setEditable(true);
    form->addRow(tr("Layer"), m_layer);

    m_constraints = new QListWidget;
    named(m_constraints, QStringLiteral("constraints"), tr("Constraints"));
    m_constraints->setMaximumHeight(80);
    m_constraints->setToolTip(tr("Relative constraints: a broken one is flagged in Conflicts, and moving the other "
                                 "event drags this one along. Select a row and press Delete to remove it."));
    m_constraintKind = new QComboBox;
    named(m_constraintKind, QStringLiteral("constraintKind"), tr("Constraint kind"));
    // As with the certainties, the position stands for the value, here of ConstraintKind; the
    // saved rows hold this number.
    m_constraintKind->addItems({ tr("After"), tr("Before"), tr("During") });
    m_constraintTarget = new QComboBox;
    named(m_constraintTarget, QStringLiteral("constraintTarget"), tr("Constraint target"));
    auto *addButton = new QPushButton(tr("Add"));
    addButton->setObjectName(QStringLiteral("addConstraint"));
    auto *constraintRow = new QHBoxLayout;
    constraintRow->addWidget(new QLabel(tr("This event is")));
    constraintRow->addWidget(m_constraintKind);
    constraintRow->addWidget(m_constraintTarget, 1);
    constraintRow->addWidget(addButton);
    auto *constraintBox = new QVBoxLayout;
    constraintBox->setContentsMargins(0, 0, 0, 0);
    constraintBox->addWidget(m_constraints);
    constraintBox->addLayout(constraintRow);
    form->addRow(tr("Constraints"), constraintBox);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(buttons);

    // The choices: the open project's own objects only, in id order.
    QStringList layers;
    // One pass gathers both the timelines and the layer names in use; events without a layer add
    // nothing.
    for (const ContentId id : project->objectIds()) {
        const core::content::ContentObject *object = project->object(id);
        if (const auto *timeline = dynamic_cast<const core::timeline::Timeline *>(object))
            m_timeline->addItem(timeline->title(), id.toString());
        else if (const auto *event = dynamic_cast<const TimelineEvent *>(object); event && !event->layer().isEmpty())
            layers.append(event->layer());
    }
    // Months are added in calendar order, so the row is the month number less one.
    for (const core::calendar::CalendarMonth &month : m_calendar.months())
        m_month->addItem(month.name);
    // Called by hand because the month signal is connected only further down.
    updateDayRange();
    m_location->addItem(tr("(none)"), QString());
    // Each entity is offered twice, as a location and as a participant, whatever its type.
    for (const ContentId id : project->objectIds()) {
        if (const auto *entity = dynamic_cast<const core::entity::Entity *>(project->object(id))) {
            m_location->addItem(entity->name(), id.toString());
            checkableItem(m_participants, entity->name(), id);
        }
    }
    for (const app::document::ManuscriptScene &scene : app::document::scenesInManuscriptOrder(*project))
        checkableItem(m_scenes, scene.title, scene.documentId);
    // unique removes only neighbours that are equal, so the sort must come first: B, A, B becomes
    // A, B, B and then A, B.
    std::sort(layers.begin(), layers.end());
    layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
    // The blank first entry makes "no layer" the choice of a new form.
    m_layer->addItem(QString());
    m_layer->addItems(layers);
    // Must follow the filling of the timelines, as both rebuilds read the current one.
    rebuildParentChoices();
    rebuildConstraintTargets();

    // The signals are connected after the lists are filled, so filling them does not set off
    // repeated rebuilds.
    connect(m_month, &QComboBox::currentIndexChanged, this, &TimelineEventDialog::updateDayRange);
    connect(m_timeline, &QComboBox::currentIndexChanged, this, [this] {
        rebuildParentChoices();
        rebuildConstraintTargets();
    });
    connect(addButton, &QPushButton::clicked, this, &TimelineEventDialog::addConstraint);
    auto *remove = new QShortcut(QKeySequence::Delete, m_constraints);
    // Limits the key to the list itself; with a wider context Delete would also be caught while
    // the user edits text in another field.
    remove->setContext(Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this, [this] {
        // takeItem removes the row and hands its ownership to the caller, so it has to be deleted
        // here.
        if (QListWidgetItem *item = m_constraints->currentItem())
            delete m_constraints->takeItem(m_constraints->row(item));
    });
}

TimelineEventDialog::~TimelineEventDialog() = default;

// Call before setFields. The excluded ids are meant for the event's descendants, which may not
// become its parent; they remain valid as constraint targets.
void TimelineEventDialog::setEditedEvent(ContentId id, std::set<ContentId> excludedParents)
{
    m_editedEventId = id;
    m_excludedParentIds = std::move(excludedParents);
    rebuildParentChoices();
    rebuildConstraintTargets();
}

void TimelineEventDialog::updateDayRange()
{
    // The index is -1 while no month is selected, and the range then stays as it was.
    const int month = m_month->currentIndex();
    if (month < 0 || month >= static_cast<int>(m_calendar.months().size()))
        return;
    // A month of no days still lets the writer pick day 1.
    m_day->setMaximum(std::max(1, m_calendar.months()[static_cast<size_t>(month)].days));
}

void TimelineEventDialog::rebuildParentChoices()
{
    if (!m_project)
        return;
    // Read before the list is cleared, so that the choice survives a rebuild if that event is
    // still offered.
    const QString remembered = m_parent->currentData().toString();
    const ContentId timelineId = idOf(m_timeline->currentData());
    m_parent->clear();
    m_parent->addItem(tr("(none)"), QString());
    for (const ContentId id : m_project->objectIds()) {
        const auto *event = m_project->objectAs<TimelineEvent>(id);
        // A parent must lie on the same timeline and be neither the edited event nor an excluded
        // one. For a new event the rebuild filters by timeline alone unless setEditedEvent was
        // called.
        if (!event || event->timelineId() != timelineId || id == m_editedEventId || m_excludedParentIds.count(id))
            continue;
        m_parent->addItem(event->title().isEmpty() ? tr("(untitled event)") : event->title(), id.toString());
    }
    // A remembered parent that is no longer listed gives -1, which max turns into row 0, "(none)".
    // Changing the timeline therefore drops a parent from the old one.
    m_parent->setCurrentIndex(std::max(0, m_parent->findData(remembered)));
}

// Works like the parent list with two differences: there is no "(none)" row, and descendants are
// offered.
void TimelineEventDialog::rebuildConstraintTargets()
{
    if (!m_project)
        return;
    const QString remembered = m_constraintTarget->currentData().toString();
    const ContentId timelineId = idOf(m_timeline->currentData());
    m_constraintTarget->clear();
    for (const ContentId id : m_project->objectIds()) {
        const auto *event = m_project->objectAs<TimelineEvent>(id);
        if (!event || event->timelineId() != timelineId || id == m_editedEventId)
            continue;
        m_constraintTarget->addItem(event->title().isEmpty() ? tr("(untitled event)") : event->title(), id.toString());
    }
    const int index = m_constraintTarget->findData(remembered);
    // If the remembered target is gone, the combo keeps the row it selected while it was refilled.
    if (index >= 0)
        m_constraintTarget->setCurrentIndex(index);
}

// Appends without checking for duplicates; addConstraint does that for the user's input. The kind
// must be a row of the kind combo, whose text starts the label.
void TimelineEventDialog::addConstraintRow(ContentId target, int kind, const QString &targetText)
{
    auto *item = new QListWidgetItem(tr("%1: %2").arg(m_constraintKind->itemText(kind), targetText), m_constraints);
    item->setData(Qt::UserRole, target.toString());
    item->setData(kKindRole, kind);
}

void TimelineEventDialog::addConstraint()
{
    const ContentId target = idOf(m_constraintTarget->currentData());
    // Happens when the timeline has no other event to choose.
    if (target.isNull())
        return;
    const int kind = m_constraintKind->currentIndex();
    for (int i = 0; i < m_constraints->count(); ++i) {
        const QListWidgetItem *row = m_constraints->item(i);
        // Only the same target with the same kind is a duplicate; one event may be the target of
        // both an "After" and a "Before" row.
        if (idOf(row->data(Qt::UserRole)) == target && row->data(kKindRole).toInt() == kind)
            return;
    }
    addConstraintRow(target, kind, m_constraintTarget->currentText());
}

// The reverse of setFields. It reads the widgets as they stand and checks nothing, so refusing bad
// values is left to the operation that receives them.
TimelineEventFields TimelineEventDialog::fields() const
{
    TimelineEventFields fields;
    fields.timelineId = idOf(m_timeline->currentData());
    fields.title = m_title->text();
    core::calendar::CalendarDate date;
    date.year = m_year->value();
    // Calendar months count from 1 and combo rows from 0.
    date.month = m_month->currentIndex() + 1;
    date.day = m_day->value();
    date.hour = m_hour->value();
    date.minute = m_minute->value();
    fields.startMinute = m_calendar.toInstant(date);
    // Days become hours, then minutes: 2 d 3 h 15 m is (2 * 24 + 3) * 60 + 15 = 3075. The days are
    // widened to 64 bits first, so the sum is done in that width.
    fields.durationMinutes
        = ((qint64(m_durationDays->value()) * 24) + m_durationHours->value()) * 60 + m_durationMinutes->value();
    fields.dateQualifier = static_cast<DateQualifier>(m_certainty->currentIndex());
    fields.participants = tickedIds(m_participants);
    for (int i = 0; i < m_constraints->count(); ++i) {
        const QListWidgetItem *row = m_constraints->item(i);
        fields.constraints.push_back(EventConstraint {
            idOf(row->data(Qt::UserRole)), static_cast<ConstraintKind>(row->data(kKindRole).toInt()) });
    }
    fields.locationId = idOf(m_location->currentData());
    fields.parentId = idOf(m_parent->currentData());
    fields.sceneIds = tickedIds(m_scenes);
    fields.description = m_description->toPlainText();
    // Trimmed so that stray spaces around a typed name do not make a separate layer.
    fields.layer = m_layer->currentText().trimmed();
    return fields;
}

void TimelineEventDialog::setFields(const TimelineEventFields &fields)
{
    m_title->setText(fields.title);
    // The timeline is set first, since changing it rebuilds the parent list that is searched
    // below. An unknown or null timeline leaves the current selection.
    if (const int index = indexOfId(m_timeline, fields.timelineId); index >= 0 && !fields.timelineId.isNull())
        m_timeline->setCurrentIndex(index);

    const core::calendar::CalendarDate date = m_calendar.fromInstant(fields.startMinute);
    // The calendar's year is wider than an int, so it is clamped before the cast; a year beyond
    // the limit shows as the limit.
    m_year->setValue(static_cast<int>(std::clamp<std::int64_t>(date.year, -kYearLimit, kYearLimit)));
    m_month->setCurrentIndex(date.month - 1);
    // The signal does not fire when the month stays the same, so the range is set here in any
    // case. It must be right before the day is set, or day 31 would be cut to the length of the
    // earlier month.
    updateDayRange();
    m_day->setValue(date.day);
    m_hour->setValue(date.hour);
    m_minute->setValue(date.minute);

    // Splits the minutes with 1440 to a day: 3075 gives 2 days, the remaining 195 give 3 hours,
    // and 3075 % 60 leaves 15 minutes.
    const qint64 days = fields.durationMinutes / 1440;
    m_durationDays->setValue(static_cast<int>(std::clamp<qint64>(days, 0, kYearLimit)));
    // Uses the unclamped days, so the remainder stays under one day even when the days box has
    // reached its limit.
    m_durationHours->setValue(static_cast<int>((fields.durationMinutes - days * 1440) / 60));
    m_durationMinutes->setValue(static_cast<int>(fields.durationMinutes % 60));

    tickIds(m_participants, fields.participants);
    tickIds(m_scenes, fields.sceneIds);
    // A location that is not in the list gives -1 and falls back to row 0, "(none)"; the parent
    // below is treated alike.
    m_location->setCurrentIndex(std::max(0, indexOfId(m_location, fields.locationId)));
    m_parent->setCurrentIndex(std::max(0, indexOfId(m_parent, fields.parentId)));

    // The rows are appended, so the old ones go first and a second call replaces the constraints
    // instead of doubling them.
    m_constraints->clear();
    for (const EventConstraint &constraint : fields.constraints) {
        const auto *other = m_project->objectAs<TimelineEvent>(constraint.otherId);
        const QString title = other && !other->title().isEmpty() ? other->title() : tr("(untitled event)");
        addConstraintRow(constraint.otherId, static_cast<int>(constraint.kind), title);
    }
    m_description->setPlainText(fields.description);
    // On an editable combo this sets the text itself, so a layer that is not among the entries is
    // shown as well.
    m_layer->setCurrentText(fields.layer);
    m_certainty->setCurrentIndex(static_cast<int>(fields.dateQualifier));
}

} // namespace iw::desktop::timeline
