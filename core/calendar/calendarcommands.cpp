/*
 * Undo steps that swap in a whole calendar or a whole reckoning list. Each redo first saves what
 * the project holds, then writes the new value, so undo is only meaningful after a redo.
 */
#include "core/calendar/calendarcommands.h"

#include "core/project/project.h"

namespace iw::core::calendar {

SetCalendarCommand::SetCalendarCommand(project::Project *project, Calendar calendar)
    : m_project(project), m_new(std::move(calendar))
{ }

void SetCalendarCommand::redo()
{
    m_old = m_project->calendar();
    m_project->setCalendar(m_new);
}

void SetCalendarCommand::undo()
{
    m_project->setCalendar(m_old);
}

QString SetCalendarCommand::text() const
{
    return QStringLiteral("Set calendar");
}

SetReckoningsCommand::SetReckoningsCommand(project::Project *project, std::vector<Reckoning> reckonings)
    : m_project(project), m_new(std::move(reckonings))
{ }

void SetReckoningsCommand::redo()
{
    // Read before the write below; the other order would save the new list as the old one.
    m_old = m_project->reckonings();
    m_project->setReckonings(m_new);
}

void SetReckoningsCommand::undo()
{
    m_project->setReckonings(m_old);
}

QString SetReckoningsCommand::text() const
{
    return QStringLiteral("Set reckonings");
}

} // namespace iw::core::calendar
