#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

#include <functional>

class QMainWindow;

namespace iw::core::project {
class Project;
}
namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::shell {

class Appearance;
class ProjectLifecycle;

// The window's starting points: the welcome dialog and About box, the
// sample project, new projects, and the commands that take the project into
// a template or a content pack. A new project opens through the window's
// project lifecycle, after its question about unsaved changes. Every part
// given outlives this object. GUI thread only.
class StartingPoints final
{
    Q_DECLARE_TR_FUNCTIONS(StartingPoints)

public:
    struct Parts
    {
        // The dialogs' parent, whose status bar tells what was saved.
        QMainWindow *window = nullptr;
        ProjectLifecycle *life = nullptr;
        Appearance *appearance = nullptr;
        // The window's workspace.
        std::function<app::workspace::Workspace &()> workspace;
        // Starts the guided tour; null where there is none.
        std::function<void()> startTour;
    };
    explicit StartingPoints(Parts parts);

    // What the blank project the window starts with holds: the usual
    // categories and a welcome document.
    static void fillBlankProject(core::project::Project &project);

    // On the first run ("onboarding/welcomed" not true) marks the welcome as
    // given and shows it.
    void showWelcomeOnFirstRun();
    void showWelcome();
    void showAbout();
    // Writes the sample project to a file the writer picks, paints its map
    // picture into it and opens it.
    void openSampleProject();
    void newProject();
    // "templates" in the per-user application data folder.
    static QString templatesFolder();
    void saveAsTemplate();
    void saveAsContentPack();

private:
    Parts m_parts;
};

} // namespace iw::desktop::shell
