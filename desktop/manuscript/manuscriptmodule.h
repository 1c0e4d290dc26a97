#pragma once

#include "core/foundation/id.h"
#include "desktop/frame/windowmodule.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

class QTimer;

namespace iw::desktop::manuscript {

class BeatSheetPanel;
class CorkboardPanel;
class PlotThreadsPanel;
class ProjectFindReplaceDialog;
class ScreenplayPanel;

// The module's docks by object name (untranslated: they key the saved layout
// and the Windows menu).
inline constexpr char corkboardDockName[] = "Corkboard";
inline constexpr char plotThreadsDockName[] = "Plot Threads";
inline constexpr char beatSheetDockName[] = "Beat Sheet";
inline constexpr char screenplayDockName[] = "Screenplay";

// The manuscript's views beside the editor (the corkboard, plot threads,
// beat sheet and screenplay preview docks), Find in Project and a
// document's version history. The editor is the window's: these reach it
// through the navigation service, which tells which document is current
// and what it holds, commits the typing before the project is read, reads
// the document again after a change made here, and selects a match in it.
class ManuscriptModule final : public frame::WindowModule
{
    Q_DECLARE_TR_FUNCTIONS(ManuscriptModule)

public:
    using WindowModule::WindowModule;

    void contribute(frame::ModuleContributions &into) override;
    void bindWorkspace(app::workspace::Workspace *workspace) override;

    // Find in Project: one modeless dialog, made on first use, which lets go
    // of its results when the project closes.
    void showProjectFindReplace();
    // The dialog once made, else null.
    ProjectFindReplaceDialog *projectFindDialog() const;

private:
    QWidget *createCorkboard();
    void bindCorkboard(app::workspace::Workspace *workspace);
    QWidget *createScreenplay();
    // Each first commits the editor's typing, so the search reads the text
    // as the writer sees it; replace-all is one undo step.
    void findInProject();
    void replaceInProject();
    // Shows the document and selects its nth match of the dialog's search.
    void showMatch(core::foundation::ContentId document, int occurrence);
    // The current document's snapshots, after its text was committed.
    void showVersionHistory();
    void showDocumentInPanels(core::foundation::ContentId document);
    // The screenplay preview of the editor's text, or its placeholder.
    void updateScreenplay();

    QPointer<CorkboardPanel> m_corkboard;
    QPointer<PlotThreadsPanel> m_plotThreads;
    QPointer<BeatSheetPanel> m_beatSheet;
    QPointer<ScreenplayPanel> m_screenplay;
    QPointer<ProjectFindReplaceDialog> m_projectFind;
    // Restarted by typing: the preview is laid out once the typing pauses.
    QPointer<QTimer> m_screenplayLater;
};

} // namespace iw::desktop::manuscript
