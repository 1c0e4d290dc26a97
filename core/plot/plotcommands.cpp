#include "core/plot/plotcommands.h"

#include "core/project/project.h"

namespace iw::core::plot {

SetPlotThreadsCommand::SetPlotThreadsCommand(project::Project *project, std::vector<PlotThread> threads)
    : m_project(project), m_new(std::move(threads))
{ }

void SetPlotThreadsCommand::redo()
{
    m_old = m_project->plotThreads();
    m_project->setPlotThreads(m_new);
}

void SetPlotThreadsCommand::undo()
{
    m_project->setPlotThreads(m_old);
}

QString SetPlotThreadsCommand::text() const
{
    return QStringLiteral("Edit plot threads");
}

SetObjectPlotThreadsCommand::SetObjectPlotThreadsCommand(content::ContentObject *object, std::vector<QString> threadIds)
    : m_object(object), m_new(std::move(threadIds))
{ }

void SetObjectPlotThreadsCommand::redo()
{
    m_old = m_object->plotThreadIds();
    m_object->setPlotThreadIds(m_new);
}

void SetObjectPlotThreadsCommand::undo()
{
    m_object->setPlotThreadIds(m_old);
}

QString SetObjectPlotThreadsCommand::text() const
{
    return QStringLiteral("Tag plot threads");
}

SetBeatSheetCommand::SetBeatSheetCommand(project::Project *project, BeatSheet sheet)
    : m_project(project), m_new(std::move(sheet))
{ }

void SetBeatSheetCommand::redo()
{
    m_old = m_project->beatSheet();
    m_project->setBeatSheet(m_new);
}

void SetBeatSheetCommand::undo()
{
    m_project->setBeatSheet(m_old);
}

QString SetBeatSheetCommand::text() const
{
    return QStringLiteral("Edit beat sheet");
}

} // namespace iw::core::plot
