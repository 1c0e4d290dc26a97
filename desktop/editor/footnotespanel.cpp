/*
 * Keeps two stores in step: the document's note list and the references in the editor's text.
 * refresh() rebuilds the rows from both, showSelectedNote() fills the fields from the current row,
 * and commitNote() writes the fields back and refreshes again. Filling the fields fires the same
 * signals as a user's edit, so m_loading is held meanwhile and commitNote() ignores them. Rows
 * carry their footnote id, and the selection is kept by that id, not by row number. The widgets
 * exist only once build() has run, so public methods that touch them call ensureBuilt() first,
 * while refresh() simply returns.
 */
#include "desktop/editor/footnotespanel.h"

#include "app/document/footnoteoperations.h"
#include "app/markup/footnotes.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/theme/flowlayout.h"

#include <QtCore/QHash>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>

namespace iw::desktop::editor {

using core::document::Document;
using core::document::Footnote;

FootnotesPanel::FootnotesPanel(QWidget *parent) : LazyPanel(parent)
{ }

void FootnotesPanel::build()
{
    m_headerLabel = new QLabel;
    m_headerLabel->setWordWrap(true);
    m_addButton = new QPushButton(tr("Add Footnote"));
    m_noteList = new QListWidget;
    m_noteList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_noteList->setAccessibleName(tr("Footnotes"));
    m_noteEdit = new QPlainTextEdit;
    m_noteEdit->setPlaceholderText(tr("The note's text."));
    m_noteEdit->setAccessibleName(tr("Note text"));
    m_endnoteBox = new QCheckBox(tr("Endnote"));
    m_endnoteBox->setToolTip(
        tr("Collect this note at the end of the document (an endnote) rather than at the foot of its section."));
    m_jumpButton = new QPushButton(tr("Jump to Reference"));
    m_jumpButton->setToolTip(tr("Move the cursor to this note's reference in the text."));
    m_deleteButton = new QPushButton(tr("Delete"));

    // The buttons wrap in a narrow dock rather than widen the panel past it.
    auto *header = new theme::FlowLayout(nullptr, 2);
    header->addWidget(m_addButton);
    auto *buttons = new theme::FlowLayout(nullptr, 2);
    buttons->addWidget(m_endnoteBox);
    buttons->addWidget(m_jumpButton);
    buttons->addWidget(m_deleteButton);
    auto *layout = new QVBoxLayout(this);
    // No side margins: at twice the font the widest button with them is
    // wider than the dock's view once the dock scrolls up and down.
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(m_headerLabel);
    layout->addLayout(header);
    layout->addWidget(m_noteList, 1);
    layout->addWidget(m_noteEdit, 1);
    layout->addLayout(buttons);
    // The text is saved when the field loses focus, not on each keystroke, so a stretch of typing
    // becomes one edit; eventFilter() does the saving.
    m_noteEdit->installEventFilter(this);

    connect(m_addButton, &QPushButton::clicked, this, &FootnotesPanel::addFootnote);
    connect(m_deleteButton, &QPushButton::clicked, this, &FootnotesPanel::deleteFootnote);
    connect(m_jumpButton, &QPushButton::clicked, this, &FootnotesPanel::jumpToReference);
    connect(m_noteList, &QListWidget::currentRowChanged, this, &FootnotesPanel::showSelectedNote);
    connect(m_noteList, &QListWidget::itemDoubleClicked, this, &FootnotesPanel::jumpToReference);
    // toggled also fires when showSelectedNote() calls setChecked(); m_loading keeps that from
    // being written back as an edit.
    connect(m_endnoteBox, &QCheckBox::toggled, this, &FootnotesPanel::commitNote);
    connect(m_noteList, &QListWidget::customContextMenuRequested, this, &FootnotesPanel::showContextMenu);
    refresh();
}

FootnotesPanel::~FootnotesPanel() = default;

void FootnotesPanel::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    refresh();
}

// Does not refresh: the rows keep their numbers until the next refresh(), so set the editor before
// the document, or refresh afterwards.
void FootnotesPanel::setEditor(DocumentEditor *editor)
{
    m_editor = editor;
    if (editor)
        connect(editor, &DocumentEditor::footnoteActivated, this, &FootnotesPanel::selectFootnote);
}

void FootnotesPanel::setDocument(core::foundation::ContentId id)
{
    m_documentId = id;
    refresh();
}

// Looks the document up by id on each call, so no pointer to it is kept between calls. Callers
// must handle null, which is what they get with no workspace or no document set.
Document *FootnotesPanel::currentDocument() const
{
    if (!m_workspace || m_documentId.isNull())
        return nullptr;
    return m_workspace->project().objectAs<Document>(m_documentId);
}

QString FootnotesPanel::selectedFootnoteId() const
{
    ensureBuilt();
    const QListWidgetItem *item = m_noteList->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

// Setting the row runs showSelectedNote() through currentRowChanged. An id without a row leaves
// the selection as it was.
void FootnotesPanel::selectFootnote(const QString &id)
{
    ensureBuilt();
    for (int row = 0; row < m_noteList->count(); ++row) {
        if (m_noteList->item(row)->data(Qt::UserRole).toString() == id) {
            m_noteList->setCurrentRow(row);
            return;
        }
    }
}

// Appends one row. simplified() turns line breaks and runs of spaces into single spaces, so a long
// note stays on one line: 60 characters show whole, 61 show as the first 60 and an ellipsis. The
// number is ignored for an unused note.
void FootnotesPanel::addNoteRow(const QString &id, int number, const QString &text, bool endnote, bool unused)
{
    QString preview = text.simplified();
    if (preview.isEmpty())
        preview = tr("(empty)");
    else if (preview.size() > 60)
        preview = preview.left(60) + QStringLiteral("…");
    QString label = unused ? tr("(unused) %1").arg(preview) : QString::number(number) + QStringLiteral(". ") + preview;
    if (endnote)
        label += tr(" [endnote]");
    // Passing the list as parent appends the item and gives the list ownership of it.
    auto *item = new QListWidgetItem(label, m_noteList);
    item->setData(Qt::UserRole, id);
}

void FootnotesPanel::refresh()
{
    // Building fills the list from what is current then.
    if (!isBuilt())
        return;
    m_loading = true;
    // Must be read before clear(), which drops the current row. The id finds the note again even
    // when its row has moved.
    const QString remembered = selectedFootnoteId();
    m_noteList->clear();
    const Document *document = currentDocument();
    const bool available = document && document->kind() != core::document::DocumentKind::screenplay;
    m_addButton->setEnabled(available);
    // The list is already empty here, so showSelectedNote() finds no row and disables the fields.
    if (!available) {
        m_headerLabel->setText(document ? tr("Footnotes are not available in a screenplay.") : tr("Footnotes"));
        m_loading = false;
        showSelectedNote();
        return;
    }
    m_headerLabel->setText(tr("Footnotes — %1").arg(document->title()));
    QHash<QString, Footnote> byId;
    for (const Footnote &footnote : document->footnotes())
        byId.insert(footnote.id, footnote);
    // With references b, a and notes a, b, c, the rows are 1 for b, 2 for a, then c as unused.
    // Without an editor there are no references, and every note is listed as unused.
    const QStringList referenced = m_editor ? m_editor->footnoteIds() : QStringList();
    int number = 0;
    for (const QString &id : referenced) {
        // An id that has no note yet gives a default Footnote. Its row is still added, so the user
        // can select it and write the note.
        const Footnote note = byId.value(id);
        addNoteRow(id, ++number, note.text, note.endnote, false);
    }
    for (const Footnote &footnote : document->footnotes()) {
        if (!referenced.contains(footnote.id))
            addNoteRow(footnote.id, 0, footnote.text, footnote.endnote, true);
    }
    m_loading = false;
    if (!remembered.isEmpty())
        selectFootnote(remembered);
    if (!m_noteList->currentItem() && m_noteList->count() > 0)
        m_noteList->setCurrentRow(0);
    // Row changes already call this, but an empty list changes no row, and the fields must be
    // brought up to date then too.
    showSelectedNote();
}

void FootnotesPanel::showSelectedNote()
{
    // refresh() may already hold the flag when its clear() changes the current row and leads here,
    // so the earlier value is put back at the end rather than false.
    const bool wasLoading = m_loading;
    m_loading = true;
    const QString id = selectedFootnoteId();
    const Document *document = currentDocument();
    Footnote note;
    if (document) {
        for (const Footnote &footnote : document->footnotes()) {
            if (footnote.id == id)
                note = footnote;
        }
    }
    // A row is enough to enable the fields, even if its id has no note in the document; they then
    // show a default note.
    const bool selected = !id.isEmpty();
    m_noteEdit->setEnabled(selected);
    m_endnoteBox->setEnabled(selected);
    m_deleteButton->setEnabled(selected);
    m_jumpButton->setEnabled(selected && m_editor);
    m_noteEdit->setPlainText(note.text);
    m_endnoteBox->setChecked(note.endnote);
    m_loading = wasLoading;
}

// Saves the text and the endnote mark together, whichever of the two changed, under the id of the
// row selected now.
void FootnotesPanel::commitNote()
{
    Document *document = currentDocument();
    const QString id = selectedFootnoteId();
    if (m_loading || !document || id.isEmpty())
        return;
    const QString text = m_noteEdit->toPlainText();
    const bool endnote = m_endnoteBox->isChecked();
    const auto found = std::find_if(document->footnotes().begin(), document->footnotes().end(),
        [&](const Footnote &footnote) { return footnote.id == id; });
    const bool defined = found != document->footnotes().end();
    // Merely leaving the field must not add an undo step, so an unchanged note ends here.
    if (defined && found->text == text && found->endnote == endnote)
        return;
    // A reference typed by hand has no note yet: the first text gives it one.
    core::foundation::Result<void> done;
    if (defined) {
        done = app::document::editFootnote(
            m_workspace->undoStack(), m_workspace->project(), document->id(), id, text, endnote);
    } else if (const core::foundation::Result<QString> added = app::document::addFootnote(
                   m_workspace->undoStack(), m_workspace->project(), document->id(), id, text, endnote);
               !added) {
        done = added.error();
    }
    // Renews the row's preview and endnote mark. After a failure the list and the typed text stay
    // as they are.
    if (done)
        refresh();
}

// Needs an editor, because the reference goes in at its cursor; without one nothing happens. The
// new note starts empty and not as an endnote.
void FootnotesPanel::addFootnote()
{
    ensureBuilt();
    Document *document = currentDocument();
    if (!m_workspace || !m_editor || !document)
        return;
    const QString id = app::markup::nextFootnoteId(document->footnotes());
    // The reference typed into the text and the note are one step.
    const auto added = app::document::addFootnote(
        m_workspace->undoStack(), m_workspace->project(), document->id(), id, QString(), false, [this, &id] {
            // id is captured by reference, so this callback must run before the method returns.
            // commit() has to follow the insertion, or the new reference would be left out of this
            // step.
            m_editor->insertFootnoteRef(id);
            m_editor->commit();
        });
    if (!added) {
        QMessageBox::information(this, tr("Add Footnote"), added.message());
        return;
    }
    refresh();
    // refresh() restores the row that was selected before, so the new note is selected only after
    // it.
    selectFootnote(id);
    m_noteEdit->setFocus(Qt::OtherFocusReason);
}

void FootnotesPanel::deleteFootnote()
{
    ensureBuilt();
    Document *document = currentDocument();
    // Taken before the question is asked, so the note removed is the one selected at the click,
    // whatever happens to the selection while the dialog is open.
    const QString id = selectedFootnoteId();
    if (!m_workspace || !document || id.isEmpty())
        return;
    const QMessageBox::StandardButton answer = QMessageBox::question(this, tr("Delete Footnote"),
        tr("Delete this note and remove its references from the text?"), QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // The note and its references in the text go as one step.
    const core::foundation::Result<void> removed = app::document::removeFootnote(
        m_workspace->undoStack(), m_workspace->project(), document->id(), id, [this, &id] {
            // Without an editor the callback does nothing, and only the call around it acts.
            if (m_editor) {
                m_editor->removeFootnoteRefs(id);
                m_editor->commit();
            }
        });
    if (!removed) {
        QMessageBox::information(this, tr("Delete Footnote"), removed.message());
        return;
    }
    refresh();
}

void FootnotesPanel::jumpToReference()
{
    ensureBuilt();
    if (m_editor)
        m_editor->selectFootnoteRef(selectedFootnoteId());
}

// The actions work on the selected row; the position only places the menu. It is in viewport
// coordinates, hence the mapping through the viewport. exec() blocks until the menu closes, so the
// menu can live on the stack.
void FootnotesPanel::showContextMenu(const QPoint &position)
{
    if (selectedFootnoteId().isEmpty())
        return;
    QMenu menu(this);
    if (m_editor)
        connect(menu.addAction(tr("Jump to Reference")), &QAction::triggered, this, &FootnotesPanel::jumpToReference);
    connect(menu.addAction(tr("Delete")), &QAction::triggered, this, &FootnotesPanel::deleteFootnote);
    menu.exec(m_noteList->viewport()->mapToGlobal(position));
}

// Saves before the field handles its own loss of focus, then passes the event on, so the field
// still receives it.
bool FootnotesPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_noteEdit && event->type() == QEvent::FocusOut)
        commitNote();
    return QWidget::eventFilter(watched, event);
}

} // namespace iw::desktop::editor
