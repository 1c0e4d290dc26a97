#pragma once

#include "core/foundation/id.h"
#include "desktop/editor/editordocks.h"
#include "desktop/frame/windowmodule.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QComboBox;
class QFontComboBox;
class QKeySequence;
class QMenu;
class QToolBar;
class QVBoxLayout;

namespace iw::app::style {
struct StyleSuppressions;
}

namespace iw::desktop::editor {

class DocumentEditor;
class DocumentInspector;
class FindReplaceBar;
class FootnotesPanel;
class FormattingTarget;
class MarkdownPreview;
class StylePanel;

// The id the format tool bar is declared and registered under: it keys the
// tool bar preferences and the bar's menu.
inline constexpr char formatToolBarId[] = "format";

// The document editor in the window: its dock (the editor with the format
// tool bar over it: font, size, character and paragraph formats, line
// spacing, the link, and the Insert, Read and AI menus at its end; the find
// bar under it with the Find and Replace commands), what the other features
// reach of it through the navigation service, the View menu's editor modes
// with the other editor preferences put into effect, and the editor's side
// panels (Document Info, Footnotes, Style, Markdown Preview). The View
// menu's typewriter and focus modes and zoom act on the editor. The window
// reaches the editor through the module's frame::EditorSession. The docks
// are built with the window, the editor first. Each tool bar entry acts on
// the formatting target the module has when it runs; without one it does
// nothing. GUI thread only.
class EditorModule final : public frame::WindowModule
{
    Q_DECLARE_TR_FUNCTIONS(EditorModule)

public:
    explicit EditorModule(frame::ModuleContext &context);
    ~EditorModule() override;

    void contribute(frame::ModuleContributions &into) override;
    // Follows the workspace's removals: a shown document that is gone (an
    // undone creation) is let go of at once.
    void bindWorkspace(app::workspace::Workspace *workspace) override;

    // The window is going: nothing reaches the editor or a formatting
    // target any more.
    void detach();
    // The editor of the Editor dock (owned by the dock), null until the
    // window made its docks or after detach.
    DocumentEditor *editor() const { return m_editor; }

    // The target the tool bar and the editor modes drive (not owned; null
    // while there is none, when the modes are only stored). Applies the
    // editor settings to it.
    void setFormattingTarget(FormattingTarget *target);
    // Sets the check state of the tool bar's checkable buttons, and the font
    // boxes, from the format at the target's cursor.
    void updateFormatActions();
    // Reads the editor keys into the target and the View menu's mode
    // toggles.
    void applyEditorSettings();
    // The View menu's editor modes: stored ("true"/"false") and applied.
    void setPageLayoutView(bool on);
    void setMarkdownSourceMode(bool on);

    // Binds the side panels to the workspace (null: none); those not built
    // need nothing.
    void bindPanels(app::workspace::Workspace *workspace);
    // The panels that follow the current document show this one.
    void showDocument(core::foundation::ContentId id);

    // Null until attached, or until their docks are made.
    QToolBar *toolBar() const { return m_toolBar; }
    // The format tool bar's font box, made now if it was not yet (it is made
    // on the turn after the tool bar's first paint); null without a tool
    // bar.
    QFontComboBox *fontBox();
    FindReplaceBar *findBar() const { return m_findBar; }
    DocumentInspector *details() const;
    FootnotesPanel *footnotes() const;
    StylePanel *stylePanel() const;
    // The ignored style issues the editor and the Style panel share.
    app::style::StyleSuppressions *styleSuppressions() const { return m_styleSuppressions.get(); }

private:
    class Session;

    // The Editor dock's pane: a new editor on the workspace with the format
    // tool bar over it and the find bar under it, wired to the navigation
    // service. The pane owns them.
    QWidget *createEditorPane();
    // Takes the editor as the formatting target, puts the format tool bar
    // at the top of its pane and the find bar at the bottom (the pane's
    // layout owns both) and registers the tool bar with the window's tool
    // bar preferences (formatToolBarId).
    void attach(DocumentEditor *editor, QVBoxLayout *pane);
    // What the other features read and ask of the editor.
    void offerToNavigation(DocumentEditor *editor);
    // The editor's side panel of that dock name, wired to the editor, or
    // null without one; the dock owns it.
    QWidget *createPanel(const char *name);
    QToolBar *createToolBar();
    // The font and size boxes at the start of the tool bar.
    void addFontBoxes(QToolBar *toolBar);
    // The Insert, Read and AI menu buttons at the end of the tool bar.
    void addInsertMenus(QToolBar *toolBar);
    // A tool-bar button with a tool tip that names its shortcut.
    QAction *addButton(QToolBar *toolBar, int iconId, const QString &text, const QString &toolTip,
        const QKeySequence &shortcut, std::function<void()> onTrigger);
    // The tool bar's stand-in for the font box while there is one.
    QComboBox *fontBoxStandIn() const;
    // Shows a size in the font size box without applying it.
    void showFontSize(const QString &text);
    QAction *modeAction(const char *commandId) const;

    DocumentEditor *m_editor = nullptr;
    // What the window reaches of the editor.
    std::unique_ptr<Session> m_session;
    std::unique_ptr<FormattingTarget> m_editorFormatting;
    FormattingTarget *m_target = nullptr;
    QToolBar *m_toolBar = nullptr;
    FindReplaceBar *m_findBar = nullptr;
    QFontComboBox *m_fontCombo = nullptr;
    QComboBox *m_sizeCombo = nullptr;
    QPointer<DocumentInspector> m_details;
    QPointer<FootnotesPanel> m_footnotes;
    QPointer<StylePanel> m_stylePanel;
    QPointer<MarkdownPreview> m_preview;
    std::unique_ptr<app::style::StyleSuppressions> m_styleSuppressions;
    // The checkable formatting buttons and the state each shows.
    std::vector<std::pair<QAction *, int>> m_formatActions;
    // The context of the module's connections: none outlives the module.
    QObject m_receiver;
    // The bound workspace's removals, followed.
    QMetaObject::Connection m_removals;
};

} // namespace iw::desktop::editor
