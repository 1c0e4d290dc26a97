/*
 * Checks the writer's audience choices and turns them into one undoable macro. Both operations run
 * in the same order: validate, compare with the project, return early when nothing differs, and
 * only then open the macro. The early return is what keeps an empty step off the undo stack, so
 * its conditions must cover exactly what is pushed inside the macro.
 */
#include "app/project/audienceoperations.h"

#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <memory>

namespace iw::app::project {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

namespace {

Result<void> checkAudienceNames(const std::vector<QString> &names, const std::set<QString> &chosen)
{
    std::set<QString> seen;
    for (const QString &name : names) {
        if (name.trimmed().isEmpty()) {
            return Error(
                ErrorCode::refused, QCoreApplication::translate("AudienceOperations", "An audience needs a name."));
        }
        // Blankness is judged on the trimmed name but duplicates on the raw one, so “Players” and
        // “players” can stand side by side.
        if (!seen.insert(name).second) {
            return Error(ErrorCode::refused,
                QCoreApplication::translate("AudienceOperations", "The audience “%1” is listed twice.").arg(name));
        }
    }
    // The set gathered above is searched, so the choice is checked against the new list, not the
    // project's. An empty choice, meaning everyone, passes.
    for (const QString &name : chosen) {
        if (!seen.count(name)) {
            return Error(ErrorCode::refused,
                QCoreApplication::translate("AudienceOperations", "There is no audience “%1”.").arg(name));
        }
    }
    return {};
}

// Pushes the list and the defaults where they differ from the project's.
void pushAudienceLists(core::undo::UndoStack &stack, core::project::Project &project, const std::vector<QString> &names,
    const std::set<QString> *defaults)
{
    if (names != project.audiences())
        stack.push(std::make_unique<core::content::SetAudiencesCommand>(&project, names));
    // A null pointer means the caller leaves the defaults alone; a pointer to an empty set clears
    // them.
    if (defaults && *defaults != project.defaultAudiences())
        stack.push(std::make_unique<core::content::SetDefaultAudiencesCommand>(&project, *defaults));
}

} // namespace

Result<void> setAudiences(core::undo::UndoStack &stack, core::project::Project &project,
    const std::vector<QString> &names, const std::set<QString> &defaults)
{
    if (const Result<void> checked = checkAudienceNames(names, defaults); !checked)
        return checked;
    if (names == project.audiences() && defaults == project.defaultAudiences())
        return {};
    stack.beginMacro(QCoreApplication::translate("AudienceOperations", "Edit Audiences"));
    pushAudienceLists(stack, project, names, &defaults);
    stack.endMacro();
    return {};
}

Result<void> showContentTo(core::undo::UndoStack &stack, core::project::Project &project,
    const std::vector<QString> &names, const std::set<QString> &target, content::AudienceChangeScope scope)
{
    if (const Result<void> checked = checkAudienceNames(names, target); !checked)
        return checked;
    const bool listChanges = names != project.audiences();
    // Counted before the list changes: the list plays no part in who sees what.
    const bool contentChanges = content::countAudienceChanges(project, target, scope) > 0;
    if (!listChanges && !contentChanges)
        return {};
    // The set yields its names sorted, so the label does not follow the order of the list: Players
    // and GMs give “GMs, Players”.
    QStringList shown(target.begin(), target.end());
    stack.beginMacro(target.empty() ? QCoreApplication::translate("AudienceOperations", "Show Content to Everyone")
                                    : QCoreApplication::translate("AudienceOperations", "Show Content to “%1”")
                                          .arg(shown.join(QStringLiteral(", "))));
    pushAudienceLists(stack, project, names, nullptr);
    // When only the list differs there may be no command to push, and the list change is the whole
    // step.
    if (std::unique_ptr<core::undo::Command> change = content::buildAudienceChangeCommand(project, target, scope))
        stack.push(std::move(change));
    stack.endMacro();
    return {};
}

} // namespace iw::app::project
