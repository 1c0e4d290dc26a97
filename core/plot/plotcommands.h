#pragma once

#include "core/content/contentobject.h"
#include "core/plot/plotthread.h"
#include "core/undo/command.h"

#include <vector>

namespace iw::core::project {
class Project;
}

namespace iw::core::plot {

// Replaces the project's whole thread list; objects keep the thread ids they
// are tagged with.
class SetPlotThreadsCommand : public undo::Command
{
public:
    SetPlotThreadsCommand(project::Project *project, std::vector<PlotThread> threads);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    project::Project *m_project;
    std::vector<PlotThread> m_new;
    std::vector<PlotThread> m_old;
};

// Replaces the thread ids one object is tagged with.
class SetObjectPlotThreadsCommand : public undo::Command
{
public:
    SetObjectPlotThreadsCommand(content::ContentObject *object, std::vector<QString> threadIds);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    content::ContentObject *m_object;
    std::vector<QString> m_new;
    std::vector<QString> m_old;
};

// Replaces the beat sheet: template id and assignments together.
class SetBeatSheetCommand : public undo::Command
{
public:
    SetBeatSheetCommand(project::Project *project, BeatSheet sheet);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    project::Project *m_project;
    BeatSheet m_new;
    BeatSheet m_old;
};

} // namespace iw::core::plot
