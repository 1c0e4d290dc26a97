#pragma once

#include "core/foundation/id.h"
#include "desktop/theme/deferredwidgets.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace iw::core::document {
class Document;
}
namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::editor {

class DocumentEditor;

// The "Footnotes" dock: the notes of the shown document, numbered in the
// order their references first occur in the editor's text, with unused
// notes after them. The notes live in the document's footnote list and each
// change of it is one "Edit footnotes" undo step; the references live in
// the editor's text and reach the project when the editor commits. Adding a
// note inserts its reference at the editor's cursor; deleting one removes
// its references. The workspace and the editor are not owned. GUI thread
// only.
class FootnotesPanel : public theme::LazyPanel
{
    Q_OBJECT

public:
    explicit FootnotesPanel(QWidget *parent = nullptr);
    ~FootnotesPanel() override;

    void setWorkspace(app::workspace::Workspace *workspace);
    void setEditor(DocumentEditor *editor);
    void setDocument(core::foundation::ContentId id);
    void refresh();
    void addFootnote();
    void deleteFootnote();
    void jumpToReference();
    void selectFootnote(const QString &id);
    QString selectedFootnoteId() const;

    QLabel *headerLabel() const
    {
        ensureBuilt();
        return m_headerLabel;
    }
    QListWidget *noteList() const
    {
        ensureBuilt();
        return m_noteList;
    }
    QPlainTextEdit *noteEdit() const
    {
        ensureBuilt();
        return m_noteEdit;
    }
    QCheckBox *endnoteBox() const
    {
        ensureBuilt();
        return m_endnoteBox;
    }
    QPushButton *addButton() const
    {
        ensureBuilt();
        return m_addButton;
    }
    QPushButton *jumpButton() const
    {
        ensureBuilt();
        return m_jumpButton;
    }
    QPushButton *deleteButton() const
    {
        ensureBuilt();
        return m_deleteButton;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build() override;
    core::document::Document *currentDocument() const;
    void showSelectedNote();
    void commitNote();
    void showContextMenu(const QPoint &position);
    void addNoteRow(const QString &id, int number, const QString &text, bool endnote, bool unused);

    app::workspace::Workspace *m_workspace = nullptr;
    DocumentEditor *m_editor = nullptr;
    core::foundation::ContentId m_documentId;
    bool m_loading = false;
    QLabel *m_headerLabel = nullptr;
    QPushButton *m_addButton = nullptr;
    QListWidget *m_noteList = nullptr;
    QPlainTextEdit *m_noteEdit = nullptr;
    QCheckBox *m_endnoteBox = nullptr;
    QPushButton *m_jumpButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
};

} // namespace iw::desktop::editor
