#include "desktop/shell/undorouting.h"

#include "app/workspace/workspace.h"
#include "core/undo/undostack.h"
#include "desktop/frame/editorsession.h"
#include "desktop/frame/windowcommands.h"

#include <QtGui/QAction>
#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>

namespace iw::desktop::shell {

namespace {

// The text document of the focus widget, when it is a text field with a
// history of its own.
QTextDocument *focusedTextDocument()
{
    QWidget *focus = QApplication::focusWidget();
    if (auto *text = qobject_cast<QTextEdit *>(focus))
        return text->isReadOnly() ? nullptr : text->document();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        return plain->isReadOnly() ? nullptr : plain->document();
    return nullptr;
}

// A step's label as a menu entry shows it: ampersands kept as text.
QString menuLabel(QString label)
{
    return label.replace(u'&', QStringLiteral("&&"));
}

} // namespace

UndoRouting::UndoRouting(frame::WindowCommands &commands, Parts parts) : m_commands(commands), m_parts(std::move(parts))
{ }

void UndoRouting::defineCommands()
{
    m_commands.define(QStringLiteral("edit.undo"), [this] { undo(); });
    m_commands.define(QStringLiteral("edit.redo"), [this] { redo(); });
    m_commands.setEnabledWhen(QStringLiteral("edit.undo"), [this] { return m_undoEnabled; });
    m_commands.setEnabledWhen(QStringLiteral("edit.redo"), [this] { return m_redoEnabled; });
}

void UndoRouting::route(bool backwards)
{
    // A text field with focus takes the keys as its own; the project's undo
    // stack only gets them when the text has nothing of its own to undo.
    QWidget *focus = QApplication::focusWidget();
    if (auto *text = qobject_cast<QTextEdit *>(focus)) {
        QTextDocument *document = text->document();
        if (backwards ? document->isUndoAvailable() : document->isRedoAvailable()) {
            backwards ? text->undo() : text->redo();
            return;
        }
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus)) {
        QTextDocument *document = plain->document();
        if (backwards ? document->isUndoAvailable() : document->isRedoAvailable()) {
            backwards ? plain->undo() : plain->redo();
            return;
        }
    } else if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        backwards ? line->undo() : line->redo();
        return;
    }
    app::workspace::Workspace *workspace = m_parts.workspace();
    if (!workspace)
        return;
    core::undo::UndoStack &stack = workspace->undoStack();
    backwards ? stack.undo() : stack.redo();
}

void UndoRouting::update()
{
    QAction *undoAction = m_parts.action(QStringLiteral("edit.undo"));
    QAction *redoAction = m_parts.action(QStringLiteral("edit.redo"));
    app::workspace::Workspace *workspace = m_parts.workspace();
    if (!undoAction || !redoAction || !workspace)
        return;
    const core::undo::UndoStack &stack = workspace->undoStack();
    const QTextDocument *local = focusedTextDocument();
    auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    const frame::EditorSession *editor = m_parts.editor();
    const bool typingHeld = editor && editor->hasPendingEdits();
    QString undoText = tr("&Undo");
    QString redoText = tr("&Redo");
    bool canUndo = false;
    bool canRedo = false;
    if ((local && local->isUndoAvailable()) || (line && line->isUndoAvailable())) {
        undoText = tr("&Undo Typing");
        canUndo = true;
    } else if (typingHeld) {
        // Undone, the typing is taken in first and is the step taken back.
        undoText = tr("&Undo Typing in “%1”").arg(menuLabel(editor->shownTitle()));
        canUndo = true;
    } else if (stack.canUndo()) {
        undoText = tr("&Undo %1").arg(menuLabel(stack.undoText()));
        canUndo = true;
    }
    if ((local && local->isRedoAvailable()) || (line && line->isRedoAvailable())) {
        redoText = tr("&Redo Typing");
        canRedo = true;
    } else if (!typingHeld && stack.canRedo()) {
        redoText = tr("&Redo %1").arg(menuLabel(stack.redoText()));
        canRedo = true;
    }
    m_undoEnabled = canUndo;
    m_redoEnabled = canRedo;
    // The tool bar's buttons keep one name, so that a new step changes
    // their tooltips and not their text; the menu names the step.
    undoAction->setIconText(tr("Undo"));
    redoAction->setIconText(tr("Redo"));
    undoAction->setText(undoText);
    redoAction->setText(redoText);
    undoAction->setEnabled(m_commands.isEnabled(QStringLiteral("edit.undo")));
    redoAction->setEnabled(m_commands.isEnabled(QStringLiteral("edit.redo")));
}

} // namespace iw::desktop::shell
