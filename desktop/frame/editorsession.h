#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>

#include <functional>

class QToolBar;
class QWidget;

namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::frame {

// The window's document editor as the frame reaches it: the module that
// holds the editor gives this (ModuleContributions::editorSession), and the
// window shows documents, binds the workspace and reads the undo state and
// the word count through it without knowing the editor's widget. Before the
// editor is made (or after release) it shows nothing: no widget, no
// document, no typing held. Owned by its module. GUI thread only.
class EditorSession
{
public:
    virtual ~EditorSession() = default;

    // The editor itself once made, else null: focus inside it is the
    // editor's.
    virtual QWidget *widget() const = 0;
    // The format tool bar over the editor once made, else null.
    virtual QToolBar *toolBar() const = 0;
    // The editor reads and writes this workspace (null: none). Typing for
    // the workspace it had is the caller's to commit first (through the
    // navigation service's commitEditorText): it is not written into the
    // new one.
    virtual void setWorkspace(app::workspace::Workspace *workspace) = 0;
    // The document the editor shows, null while none; showDocument(null)
    // empties it.
    virtual core::foundation::ContentId shownDocument() const = 0;
    virtual void showDocument(core::foundation::ContentId id) = 0;
    // Typing the editor holds that has not reached the project yet, and the
    // title of the document it was typed in.
    virtual bool hasPendingEdits() const = 0;
    virtual QString shownTitle() const = 0;
    // The entity names the editor links were renamed, added or taken away.
    virtual void reloadCodexNames() = 0;

    // The editor's preferences and its side panels, which are there whether
    // or not the editor is made (until release). applySettings puts the
    // editor keys into effect: on the editor once made, and on the View
    // menu's mode toggles. bindPanels binds the side panels to the
    // workspace (null: none); showInPanels shows the current document of
    // the trees in those that follow it. Panels not built need nothing.
    virtual void applySettings() = 0;
    virtual void bindPanels(app::workspace::Workspace *workspace) = 0;
    virtual void showInPanels(core::foundation::ContentId id) = 0;

    // What the window follows of the editor; each may be empty.
    struct Observers
    {
        // The editor's own undo or redo became possible or not, or its
        // typing held changed.
        std::function<void()> undoStateChanged;
        // The editor began or stopped holding typing (before
        // undoStateChanged).
        std::function<void()> pendingEditsChanged;
        // The words of the shown text, counted once typing pauses.
        std::function<void(int words)> wordsCounted;
        // The editor wrote its text into the document, whose title and
        // figures may have changed.
        std::function<void(core::foundation::ContentId document)> documentCommitted;
    };
    virtual void observe(Observers observers) = 0;
    // The window is going: no observer is called any more, nothing reaches
    // the editor through the session, and the editor lets go of its
    // workspace (typing not committed by then is not written).
    virtual void release() = 0;
};

} // namespace iw::desktop::frame
