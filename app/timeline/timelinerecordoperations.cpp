/*
 * Changes the project's eras and markers by replacing whole lists: edits of a single era copy the
 * stored list, alter the copy and push a command carrying the complete result. The functions that
 * set a whole list compare it with the stored one before validating, so handing back what is
 * stored answers false even if it would fail the checks. Edits of a single era judge only what
 * they bring in and leave the other stored eras unexamined. Eras are addressed by position, so an
 * index holds only until the list next changes.
 */
#include "app/timeline/timelinerecordoperations.h"

#include "core/project/project.h"
#include "core/project/timelinerecordcommands.h"
#include "core/timeline/timelinerecords.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>

#include <memory>

namespace iw::app::timeline {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;
using core::timeline::TimelineEra;
using core::timeline::TimelineMarker;

namespace {

bool sameEraName(const QString &a, const QString &b)
{
    // “The War ” and “the war” count as one name; spaces inside the name still matter. The strings
    // themselves are left as they are.
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

Error eraRefusal(const QString &message)
{
    return Error(ErrorCode::refused, message);
}

Error noSuchEra()
{
    return Error(ErrorCode::notFound,
        QCoreApplication::translate("TimelineRecordOperations", "The era is no longer in the project."));
}

// Callers must have finished their checks, since this pushes unconditionally. The list comes by
// value: callers with a working copy move it in, while setTimelineEras passes a const list that is
// copied.
void pushEras(
    core::project::Project &project, core::undo::UndoStack &stack, const QString &label, std::vector<TimelineEra> eras)
{
    stack.beginMacro(label);
    stack.push(std::make_unique<core::timeline::SetTimelineErasCommand>(&project, std::move(eras)));
    stack.endMacro();
}

} // namespace

Result<void> checkTimelineEras(const std::vector<TimelineEra> &eras)
{
    // Stops at the first fault in list order, so a list with several faults is refused with the
    // message for the earliest faulty era.
    for (std::size_t i = 0; i < eras.size(); ++i) {
        const TimelineEra &era = eras[i];
        if (era.name.trimmed().isEmpty())
            return eraRefusal(QCoreApplication::translate("TimelineRecordOperations", "Every era needs a name."));
        // Looking only at earlier eras tests each pair once and never an era against itself: for
        // three eras the pairs are (1,0), (2,0) and (2,1).
        for (std::size_t j = 0; j < i; ++j) {
            if (sameEraName(eras[j].name, era.name)) {
                return eraRefusal(QCoreApplication::translate(
                    "TimelineRecordOperations", "Two eras are named “%1”; give each era a name of its own.")
                                      .arg(era.name.trimmed()));
            }
        }
        // Equal ends pass: an era from 600 to 600 is accepted, one from 600 to 599 is not.
        // Overlapping eras are not refused.
        if (era.endMinute < era.startMinute) {
            return eraRefusal(
                QCoreApplication::translate("TimelineRecordOperations", "The era “%1” ends before it begins.")
                    .arg(era.name.trimmed()));
        }
    }
    return {};
}

Result<bool> setTimelineEras(
    core::project::Project &project, core::undo::UndoStack &stack, const std::vector<TimelineEra> &eras)
{
    if (eras == project.timelineEras())
        return false;
    if (const Result<void> checked = checkTimelineEras(eras); !checked)
        return checked.error();
    pushEras(project, stack, QCoreApplication::translate("TimelineRecordOperations", "Edit Eras"), eras);
    return true;
}

Result<void> addTimelineEra(core::project::Project &project, core::undo::UndoStack &stack, const TimelineEra &era)
{
    // Only the new era is judged: the ones stored earlier stay as they are.
    if (const Result<void> checked = checkTimelineEras({ era }); !checked)
        return checked.error();
    // The check above saw a list of one, which has no pairs to compare, so a clash with the stored
    // names has to be looked for here.
    for (const TimelineEra &earlier : project.timelineEras()) {
        if (sameEraName(earlier.name, era.name)) {
            return eraRefusal(
                QCoreApplication::translate("TimelineRecordOperations", "An era named “%1” already exists.")
                    .arg(era.name.trimmed()));
        }
    }
    // The edit is made on a copy, so the project's own list changes only through the command and
    // can be undone.
    std::vector<TimelineEra> eras = project.timelineEras();
    eras.push_back(era);
    pushEras(project, stack, QCoreApplication::translate("TimelineRecordOperations", "Add Era “%1”").arg(era.name),
        std::move(eras));
    return {};
}

Result<void> removeTimelineEra(core::project::Project &project, core::undo::UndoStack &stack, std::size_t index)
{
    std::vector<TimelineEra> eras = project.timelineEras();
    // Also covers an empty list, where even index 0 is refused, and keeps the erase below within
    // bounds.
    if (index >= eras.size())
        return noSuchEra();
    // A copy, not a reference: erasing moves the later eras down, and a reference would then no
    // longer give the removed name.
    const QString name = eras[index].name;
    eras.erase(eras.begin() + std::ptrdiff_t(index));
    pushEras(project, stack, QCoreApplication::translate("TimelineRecordOperations", "Remove Era “%1”").arg(name),
        std::move(eras));
    return {};
}

Result<bool> renameTimelineEra(
    core::project::Project &project, core::undo::UndoStack &stack, std::size_t index, const QString &name)
{
    std::vector<TimelineEra> eras = project.timelineEras();
    if (index >= eras.size())
        return noSuchEra();
    if (name.trimmed().isEmpty())
        return eraRefusal(QCoreApplication::translate("TimelineRecordOperations", "Every era needs a name."));
    // Exact, unlike the clash test below, so turning “war” into “War” is a real change and not a
    // no-op.
    if (eras[index].name == name)
        return false;
    for (std::size_t i = 0; i < eras.size(); ++i) {
        // The era's own entry is skipped, or a change of case or outer spaces would be refused as
        // a clash with itself.
        if (i != index && sameEraName(eras[i].name, name)) {
            return eraRefusal(
                QCoreApplication::translate("TimelineRecordOperations", "An era named “%1” already exists.")
                    .arg(name.trimmed()));
        }
    }
    // Saved before the overwrite, because the label shows the name the era had.
    const QString old = eras[index].name;
    eras[index].name = name;
    pushEras(project, stack, QCoreApplication::translate("TimelineRecordOperations", "Rename Era “%1”").arg(old),
        std::move(eras));
    return true;
}

Result<bool> setTimelineMarkers(
    core::project::Project &project, core::undo::UndoStack &stack, const std::vector<TimelineMarker> &markers)
{
    if (markers == project.timelineMarkers())
        return false;
    // Blank names are the only ground for refusal; unlike eras, markers may share a name.
    for (const TimelineMarker &marker : markers) {
        if (marker.name.trimmed().isEmpty()) {
            return Error(ErrorCode::refused,
                QCoreApplication::translate("TimelineRecordOperations", "Every marker needs a name."));
        }
    }
    stack.beginMacro(QCoreApplication::translate("TimelineRecordOperations", "Edit Markers"));
    stack.push(std::make_unique<core::timeline::SetTimelineMarkersCommand>(&project, markers));
    stack.endMacro();
    return true;
}

} // namespace iw::app::timeline
