#pragma once

#include "core/calendar/calendar.h"
#include "core/undo/command.h"

#include <vector>

namespace iw::core::project {
class Project;
}

namespace iw::core::calendar {

// Replaces the project calendar as a whole. Keeps a plain pointer to the
// project, which must outlive the command.
class SetCalendarCommand : public undo::Command
{
public:
    SetCalendarCommand(project::Project *project, Calendar calendar);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    project::Project *m_project;
    Calendar m_new;
    Calendar m_old;
};

// Replaces the project's reckoning list as a whole.
class SetReckoningsCommand : public undo::Command
{
public:
    SetReckoningsCommand(project::Project *project, std::vector<Reckoning> reckonings);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    project::Project *m_project;
    std::vector<Reckoning> m_new;
    std::vector<Reckoning> m_old;
};

} // namespace iw::core::calendar
