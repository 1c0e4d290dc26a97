/*
 * Undo commands for the project's saved searches, mounted libraries and property migration answer,
 * each swapping in a complete new value through PropertyCommand.
 */
#pragma once

#include "core/project/projectrecords.h"
#include "core/undo/propertycommand.h"

#include <vector>

namespace iw::core::project {

class Project;

class SetSavedSearchesCommand : public undo::PropertyCommand<Project, std::vector<SavedSearch>>
{
public:
    SetSavedSearchesCommand(Project *project, std::vector<SavedSearch> searches);
};

class SetLibraryMountsCommand : public undo::PropertyCommand<Project, std::vector<LibraryMount>>
{
public:
    // Replaces the whole list, so adding one mount means passing the existing ones along with it.
    SetLibraryMountsCommand(Project *project, std::vector<LibraryMount> mounts);
};

// Records "accepted" or "declined"; empty means the offer was not answered.
class SetPropertyMigrationAnswerCommand : public undo::PropertyCommand<Project, QString>
{
public:
    SetPropertyMigrationAnswerCommand(Project *project, QString answer);
};

} // namespace iw::core::project
