#pragma once

#include "core/calendar/calendar.h"
#include "core/undo/propertycommand.h"

#include <vector>

namespace iw::core::project {
class Project;
}

namespace iw::core::calendar {

// Replaces the project calendar as a whole. Keeps a plain pointer to the
// project, which must outlive the command.
class SetCalendarCommand : public undo::PropertyCommand<project::Project, Calendar>
{
public:
    SetCalendarCommand(project::Project *project, Calendar calendar);
};

// Replaces the project's reckoning list as a whole.
class SetReckoningsCommand : public undo::PropertyCommand<project::Project, std::vector<Reckoning>>
{
public:
    SetReckoningsCommand(project::Project *project, std::vector<Reckoning> reckonings);
};

} // namespace iw::core::calendar
