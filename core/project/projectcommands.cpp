/*
 * Undo commands that replace one project-level value as a whole. Each constructor hands
 * PropertyCommand the new value, a getter, a setter and a label. The setters of Project do the
 * writing, and they also move recordsRevision, which is how watchers notice a change that the
 * object journal does not carry.
 */
#include "core/project/projectcommands.h"

#include "core/project/project.h"

#include <QtCore/QCoreApplication>

namespace iw::core::project {

// The getter lambda names no reference return type, so it yields a copy of the list, which later
// changes to the project cannot reach.
SetSavedSearchesCommand::SetSavedSearchesCommand(Project *project, std::vector<SavedSearch> searches)
    : PropertyCommand(
        project, std::move(searches), [](const Project &o) { return o.savedSearches(); },
        [](Project &o, std::vector<SavedSearch> v) { o.setSavedSearches(std::move(v)); },
        QCoreApplication::translate("SetSavedSearchesCommand", "Update saved searches"))
{ }

SetLibraryMountsCommand::SetLibraryMountsCommand(Project *project, std::vector<LibraryMount> mounts)
    : PropertyCommand(
        project, std::move(mounts), [](const Project &o) { return o.libraryMounts(); },
        [](Project &o, std::vector<LibraryMount> v) { o.setLibraryMounts(std::move(v)); },
        QCoreApplication::translate("SetLibraryMountsCommand", "Update mounted libraries"))
{ }

SetPropertyMigrationAnswerCommand::SetPropertyMigrationAnswerCommand(Project *project, QString answer)
    : PropertyCommand(
        project, std::move(answer), [](const Project &o) { return o.propertyMigrationAnswer(); },
        [](Project &o, QString v) { o.setPropertyMigrationAnswer(std::move(v)); },
        QCoreApplication::translate("SetPropertyMigrationAnswerCommand", "Record property migration answer"))
{ }

} // namespace iw::core::project
