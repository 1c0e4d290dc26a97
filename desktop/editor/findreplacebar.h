#pragma once

#include <QtGui/QTextBlock>
#include <QtWidgets/QWidget>

#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRegularExpression;
class QTextCursor;
class QTextEdit;

namespace iw::desktop::editor {

// The one-line find and replace strip under the document editor: plain text
// (match case, whole word) or a regular expression searched paragraph by
// paragraph (a paragraph the document editor shows in parts searched whole,
// so a match may run over a cut), forwards and backwards with wrap-around, replacing the current match or
// every match. It edits only the editor's text, so a Replace All is one step
// of the editor's own undo and reaches the project when the editor commits;
// it pushes no project command. An invalid expression shows "Invalid
// pattern" and replaces nothing. The editor is not owned and must outlive the
// bar. Hidden until showBar. GUI thread only.
class FindReplaceBar : public QWidget
{
    Q_OBJECT

public:
    explicit FindReplaceBar(QTextEdit *editor, QWidget *parent = nullptr);
    ~FindReplaceBar() override;

    // Takes a one-paragraph selection of the editor as the search text,
    // shows the bar and focuses the replace field (replaceMode) or the find
    // field, its text selected.
    void showBar(bool replaceMode);
    // Selects the next (or previous) match from the editor's cursor, wrapping
    // once; whether a match is now selected.
    bool findMatch(bool backward);
    // Replaces the selected match (only when the selection is one), then
    // finds the next.
    void replaceCurrent();
    // Replaces every match of the document in one step of the editor's undo;
    // the editor's cursor stays where it was.
    void replaceAll();

    QLineEdit *findField() const { return m_findEdit; }
    QLineEdit *replaceField() const { return m_replaceEdit; }
    QCheckBox *matchCaseBox() const { return m_matchCaseBox; }
    QCheckBox *wholeWordBox() const { return m_wholeWordBox; }
    QCheckBox *regexBox() const { return m_regexBox; }
    QString status() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The first show gives the fields their clear buttons.
    void showEvent(QShowEvent *event) override;

private:
    // One paragraph as the writer reads it: the blocks of a paragraph shown
    // in parts taken together.
    struct Paragraph
    {
        QTextBlock first;
        QTextBlock last;
        // Its characters, the parts joined.
        QString text;
        // The offsets in `text` where each part after the first begins.
        std::vector<int> partOffsets;
    };
    // The paragraph whose blocks hold the block given; `partStarts` as
    // DocumentEditor::paragraphPartStarts gives them.
    static Paragraph paragraphOf(const QTextBlock &block, const std::vector<int> &partStarts);
    // Between a document position inside the paragraph and an offset in its
    // text; an offset at a cut is the end of the part before (atEnd) or the
    // start of the part after.
    static int offsetIn(const Paragraph &paragraph, int position);
    static int positionIn(const Paragraph &paragraph, int offset, bool atEnd);
    // The paragraph starts of parts of the editor's text (none for a plain
    // QTextEdit).
    std::vector<int> partStarts() const;
    // The selected text with the paragraph breaks at cuts left out.
    QString selectedText(const QTextCursor &cursor) const;
    // The first match at or after `offset` (backward: the last at or before
    // it) in the text, as a start and a length; a start of -1 when none. The
    // pattern when searching for a regular expression, else null.
    std::pair<int, int> matchIn(
        const QString &text, int offset, bool backward, const QRegularExpression *pattern) const;
    QRegularExpression expression() const;
    QTextCursor search(const QTextCursor &from, bool backward) const;
    // Replaces the cursor's selection when it is a match (an empty one only
    // when allowed); false when it is not.
    bool replaceSelection(QTextCursor &cursor, bool allowEmpty) const;
    void closeBar();

    QTextEdit *m_editor;
    QLineEdit *m_findEdit = nullptr;
    QLineEdit *m_replaceEdit = nullptr;
    QCheckBox *m_matchCaseBox = nullptr;
    QCheckBox *m_wholeWordBox = nullptr;
    QCheckBox *m_regexBox = nullptr;
    QLabel *m_statusLabel = nullptr;
};

} // namespace iw::desktop::editor
