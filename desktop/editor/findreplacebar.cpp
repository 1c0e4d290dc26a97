/*
 * Searches and replaces text in a text editor through a row of fields, options and buttons,
 * reading the options afresh for each operation. A paragraph that the editor has split over
 * several text blocks is joined into one string before it is searched, so a match may cross a
 * split but not a real paragraph end. Matches are offsets in that string and are mapped to
 * document positions to become the editor's selection. Replacing starts from the selection and
 * tests it again, as no earlier match is remembered. The status label carries the outcome.
 */
#include "desktop/editor/findreplacebar.h"

#include "app/markup/findreplace.h"
#include "desktop/editor/documenteditor.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>
#include <QtGui/QShowEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>

#include <algorithm>

namespace iw::desktop::editor {

// Stores the editor and builds the row. The editor must not be null: the methods use it without a
// check. The fields and buttons are created without a parent, and adding them to the layout makes
// them children of the bar, which then owns them.
FindReplaceBar::FindReplaceBar(QTextEdit *editor, QWidget *parent) : QWidget(parent), m_editor(editor)
{
    m_findEdit = new QLineEdit;
    m_findEdit->setPlaceholderText(tr("Find"));
    m_findEdit->setAccessibleName(tr("Find"));
    auto *previousButton = new QPushButton(tr("Previous"));
    previousButton->setToolTip(tr("Find previous match (Shift+Enter)"));
    auto *nextButton = new QPushButton(tr("Next"));
    nextButton->setToolTip(tr("Find next match (Enter)"));
    m_replaceEdit = new QLineEdit;
    m_replaceEdit->setPlaceholderText(tr("Replace with"));
    m_replaceEdit->setAccessibleName(tr("Replace with"));
    auto *replaceButton = new QPushButton(tr("Replace"));
    replaceButton->setToolTip(tr("Replace the current match and find the next"));
    auto *replaceAllButton = new QPushButton(tr("Replace All"));
    replaceAllButton->setToolTip(tr("Replace every match in the document"));
    m_matchCaseBox = new QCheckBox(tr("Match case"));
    m_matchCaseBox->setToolTip(tr("Match upper/lower case exactly"));
    m_wholeWordBox = new QCheckBox(tr("Whole word"));
    m_wholeWordBox->setToolTip(tr("Match whole words only"));
    m_regexBox = new QCheckBox(tr("Regex"));
    m_regexBox->setToolTip(tr("Interpret the search as a regular expression; the replacement may use \\1, \\2, … "
                              "backreferences"));
    m_statusLabel = new QLabel;
    auto *closeButton = new QToolButton;
    closeButton->setText(tr("✕"));
    closeButton->setToolTip(tr("Close (Esc)"));
    closeButton->setAccessibleName(tr("Close"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_findEdit, 2);
    layout->addWidget(previousButton);
    layout->addWidget(nextButton);
    layout->addWidget(m_replaceEdit, 2);
    layout->addWidget(replaceButton);
    layout->addWidget(replaceAllButton);
    layout->addWidget(m_matchCaseBox);
    layout->addWidget(m_wholeWordBox);
    layout->addWidget(m_regexBox);
    layout->addWidget(m_statusLabel, 1);
    layout->addWidget(closeButton);

    // Whole word has no effect on a regular expression: matchIn returns from its pattern branch
    // before it reads that box. Disabling the box shows this while keeping its check state for
    // when Regex is switched off again.
    connect(m_regexBox, &QCheckBox::toggled, m_wholeWordBox, &QCheckBox::setDisabled);
    connect(m_findEdit, &QLineEdit::returnPressed, this, [this] { findMatch(false); });
    connect(nextButton, &QPushButton::clicked, this, [this] { findMatch(false); });
    connect(previousButton, &QPushButton::clicked, this, [this] { findMatch(true); });
    connect(replaceButton, &QPushButton::clicked, this, &FindReplaceBar::replaceCurrent);
    connect(replaceAllButton, &QPushButton::clicked, this, &FindReplaceBar::replaceAll);
    connect(closeButton, &QToolButton::clicked, this, &FindReplaceBar::closeBar);
    // A child widget that was not hidden explicitly would appear together with its parent.
    hide();
}

FindReplaceBar::~FindReplaceBar() = default;

void FindReplaceBar::showEvent(QShowEvent *event)
{
    // A clear button reads the style's picture for it: the bar starts
    // hidden, and the window's first frame does not wait for that.
    if (!m_findEdit->isClearButtonEnabled()) {
        // Both fields are switched together, so the find field's flag stands for the two and later
        // shows skip this.
        m_findEdit->setClearButtonEnabled(true);
        m_replaceEdit->setClearButtonEnabled(true);
    }
    QWidget::showEvent(event);
}

// Empty after a match found without wrapping. A find or Replace All with an empty search text
// returns early and leaves the earlier message in place.
QString FindReplaceBar::status() const
{
    return m_statusLabel->text();
}

// Takes the editor's selection as the search text, unless it is empty or still holds a paragraph
// separator (U+2029) once the breaks between parts are removed: a search stays within one
// paragraph and could not find such text. Otherwise the previous search text stays.
void FindReplaceBar::showBar(bool replaceMode)
{
    const QString selected = selectedText(m_editor->textCursor());
    if (!selected.isEmpty() && !selected.contains(QChar(0x2029)))
        m_findEdit->setText(selected);
    show();
    QLineEdit *field = replaceMode ? m_replaceEdit : m_findEdit;
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

// Multiline matching is not set, so ^ and $ stand for the ends of the whole string searched. As
// that string is a joined paragraph, they do not match at the splits between its parts.
QRegularExpression FindReplaceBar::expression() const
{
    QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
    if (!m_matchCaseBox->isChecked())
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(m_findEdit->text(), options);
}

// Document positions of the blocks that continue the paragraph before them. They must be in
// ascending order, as paragraphOf looks them up by binary search. For an editor that is not a
// DocumentEditor the list is empty, and each block is a paragraph of its own.
std::vector<int> FindReplaceBar::partStarts() const
{
    if (const auto *documentEditor = qobject_cast<const DocumentEditor *>(m_editor))
        return documentEditor->paragraphPartStarts();
    return {};
}

// Goes back from the given block, which may be any part, to the first one, then forward while the
// next block is a part. Blocks "abc", "de" and "f" give the text "abcdef" with part offsets 3 and
// 5. Block breaks are left out of the text, which is why offsetIn and positionIn are needed to
// convert between the two.
FindReplaceBar::Paragraph FindReplaceBar::paragraphOf(const QTextBlock &block, const std::vector<int> &partStarts)
{
    const auto isPart = [&partStarts](const QTextBlock &candidate) {
        return std::binary_search(partStarts.begin(), partStarts.end(), candidate.position());
    };
    Paragraph paragraph;
    paragraph.first = block;
    // The test for a previous block ends the walk at the document's start even if the first block
    // is itself listed as a part.
    while (isPart(paragraph.first) && paragraph.first.previous().isValid())
        paragraph.first = paragraph.first.previous();
    paragraph.last = paragraph.first;
    paragraph.text = paragraph.first.text();
    for (QTextBlock next = paragraph.last.next(); next.isValid() && isPart(next); next = next.next()) {
        paragraph.partOffsets.push_back(int(paragraph.text.size()));
        paragraph.text += next.text();
        paragraph.last = next;
    }
    // A no-break space is found by a space, as QTextDocument::find finds it.
    paragraph.text.replace(QChar::Nbsp, u' ');
    return paragraph;
}

// Turns a document position into an offset in the joined text by taking off one for each break
// passed. With "abc" at position 10 and its part "de" at 14, position 15 is 5 past the start, less
// one break: offset 4, the "e". Positions 13 and 14, on either side of the break, both give offset
// 3.
int FindReplaceBar::offsetIn(const Paragraph &paragraph, int position)
{
    // Each part's block starts one position (the paragraph break) after
    // its text in the paragraph: the part at offset k of the i-th cut
    // starts at first + k + i + 1.
    int offset = position - paragraph.first.position();
    for (std::size_t i = 0; i < paragraph.partOffsets.size(); ++i) {
        if (paragraph.first.position() + paragraph.partOffsets[i] + int(i) + 1 > position)
            break;
        --offset;
    }
    return offset;
}

// The reverse of offsetIn. An offset that falls on a split has two positions, and atEnd chooses:
// with "abc" at 10 and its part "de" at 14, offset 3 gives 14 as the start of a match and 13 as
// its end. A match thus does not select a break at its edge.
int FindReplaceBar::positionIn(const Paragraph &paragraph, int offset, bool atEnd)
{
    int position = paragraph.first.position() + offset;
    for (const int partOffset : paragraph.partOffsets) {
        if (partOffset > offset || (atEnd && partOffset == offset))
            break;
        ++position;
    }
    return position;
}

// The selection as the joined paragraph has it, without the breaks between parts, so that it can
// be compared with the search text. Breaks between real paragraphs stay in as U+2029.
QString FindReplaceBar::selectedText(const QTextCursor &cursor) const
{
    QString text = cursor.selectedText();
    if (text.isEmpty())
        return text;
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const std::vector<int> starts = partStarts();
    // The selected text has one character per position: the break before a
    // part inside the selection goes, from the last back.
    for (auto part = starts.rbegin(); part != starts.rend(); ++part) {
        // A break sits one position before its part. With a selection from 11 to 16 and a part at
        // 14, the character at index 14 - 1 - 11 = 2 is removed. Working from the last part back
        // keeps the earlier indexes valid.
        if (*part - 1 >= start && *part <= end)
            text.remove(*part - 1 - start, 1);
    }
    return text;
}

// Returns the start and length of the nearest match that begins at or after the offset, or at or
// before it when going backward; a start of -1 means none. Without a pattern it looks for the
// plain search text, which callers have checked is not empty.
std::pair<int, int> FindReplaceBar::matchIn(
    const QString &text, int offset, bool backward, const QRegularExpression *pattern) const
{
    if (pattern) {
        QRegularExpressionMatch match;
        const qsizetype start
            = backward ? text.lastIndexOf(*pattern, offset, &match) : text.indexOf(*pattern, offset, &match);
        return { int(start), start < 0 ? 0 : int(match.capturedLength()) };
    }
    const QString needle = m_findEdit->text();
    const Qt::CaseSensitivity sensitivity = m_matchCaseBox->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const bool wholeWords = m_wholeWordBox->isChecked();
    while (offset >= 0 && offset <= text.size()) {
        const qsizetype start
            = backward ? text.lastIndexOf(needle, offset, sensitivity) : text.indexOf(needle, offset, sensitivity);
        if (start < 0)
            break;
        const qsizetype end = start + needle.size();
        // A word ends at any character that is not a letter or number, so an underscore counts as
        // a boundary. For "cat" in "concat cat", the hit at 3 is rejected because of the "n"
        // before it, the search resumes at 4 and the hit at 7 is taken.
        if (wholeWords
            && ((start > 0 && text.at(start - 1).isLetterOrNumber())
                || (end < text.size() && text.at(end).isLetterOrNumber()))) {
            // Going backward from a hit at 0 gives -1, which ends the loop.
            offset = int(backward ? start - 1 : start + 1);
            continue;
        }
        return { int(start), int(needle.size()) };
    }
    return { -1, 0 };
}

// Looks from the given cursor to the document's end, or to its start when going backward, without
// wrapping. Returns a cursor that selects the match, or a null cursor; the editor's own cursor is
// not touched.
QTextCursor FindReplaceBar::search(const QTextCursor &from, bool backward) const
{
    // The cursor stands between characters: a search backwards starts
    // before the selection, forwards after it.
    const int position = backward ? from.selectionStart() - 1 : from.selectionEnd();
    if (position < 0)
        return {};
    QTextDocument *document = m_editor->document();
    const std::vector<int> starts = partStarts();
    const bool regex = m_regexBox->isChecked();
    const QRegularExpression pattern = regex ? expression() : QRegularExpression();
    Paragraph paragraph = paragraphOf(document->findBlock(position), starts);
    int offset = offsetIn(paragraph, position);
    // Backwards from a paragraph's end: its last character is the first
    // a match may start at.
    if (backward && offset == paragraph.text.size())
        --offset;
    for (;;) {
        // The offset is -1 when going backward in an empty paragraph. Qt's lastIndexOf would read
        // a negative offset as counted from the end, so the paragraph is skipped instead.
        if (offset >= 0) {
            const auto [start, length] = matchIn(paragraph.text, offset, backward, regex ? &pattern : nullptr);
            if (start >= 0) {
                QTextCursor found(document);
                const int startPosition = positionIn(paragraph, start, false);
                found.setPosition(startPosition);
                // An empty match uses its start position twice. On a split, the end mapping would
                // land before the break and the start mapping after it, so the cursor would select
                // the break.
                found.setPosition(
                    length == 0 ? startPosition : positionIn(paragraph, start + length, true), QTextCursor::KeepAnchor);
                return found;
            }
        }
        // Steps past all parts of the joined paragraph: the block next to the current one may be a
        // part that was already searched.
        const QTextBlock next = backward ? paragraph.first.previous() : paragraph.last.next();
        if (!next.isValid())
            return {};
        paragraph = paragraphOf(next, starts);
        offset = backward ? int(paragraph.text.size()) - 1 : 0;
    }
}

// Selects the next or previous match in the editor and returns whether there was one. The pattern
// is checked first, so that a malformed one is reported as such and not as text that was not
// found.
bool FindReplaceBar::findMatch(bool backward)
{
    if (m_findEdit->text().isEmpty())
        return false;
    if (m_regexBox->isChecked() && !expression().isValid()) {
        m_statusLabel->setText(tr("Invalid pattern"));
        return false;
    }
    QTextCursor found = search(m_editor->textCursor(), backward);
    if (!found.isNull()) {
        m_editor->setTextCursor(found);
        m_editor->ensureCursorVisible();
        m_statusLabel->clear();
        return true;
    }
    // The second pass starts at the far end and covers the whole document, including the current
    // selection. A sole match that is already selected is therefore found again and reported as
    // "Wrapped".
    QTextCursor restart(m_editor->document());
    restart.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    m_editor->setTextCursor(restart);
    found = search(restart, backward);
    if (found.isNull()) {
        m_statusLabel->setText(tr("Not found"));
        return false;
    }
    m_editor->setTextCursor(found);
    m_editor->ensureCursorVisible();
    m_statusLabel->setText(tr("Wrapped"));
    return true;
}

// Replaces the selection if it still matches the current search text and options, and returns
// whether it did. allowEmpty lets a regular expression's empty match through; Replace passes
// false, since a bare cursor in the editor does not show that anything was found there.
bool FindReplaceBar::replaceSelection(QTextCursor &cursor, bool allowEmpty) const
{
    if (!cursor.hasSelection() && !allowEmpty)
        return false;
    const QString selected = selectedText(cursor);
    if (!m_regexBox->isChecked()) {
        const Qt::CaseSensitivity sensitivity = m_matchCaseBox->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
        if (selected.compare(m_findEdit->text(), sensitivity) != 0)
            return false;
        // insertText replaces the selected text and leaves the cursor behind the new text, where
        // the next forward search begins.
        cursor.insertText(m_replaceEdit->text());
        return true;
    }
    const QRegularExpression pattern = expression();
    if (!pattern.isValid())
        return false;
    // The match is taken in its paragraph first, so that look-arounds and
    // anchors see the text around the selection as the search saw it.
    const int start = cursor.selectionStart();
    const Paragraph paragraph = paragraphOf(m_editor->document()->findBlock(start), partStarts());
    const int offset = offsetIn(paragraph, start);
    const QRegularExpressionMatch inParagraph = pattern.match(paragraph.text, offset);
    if (inParagraph.hasMatch() && inParagraph.capturedStart() == offset
        && inParagraph.capturedLength() == selected.size()) {
        cursor.insertText(app::markup::expandReplacement(m_replaceEdit->text(), inParagraph));
        return true;
    }
    // Accepts a selection that matches as a whole on its own, though not as the match in its
    // paragraph. With the pattern \d+ and "12" selected in "1234", the paragraph gives "1234",
    // which is too long, while "12" alone fits.
    const QRegularExpressionMatch alone = pattern.match(selected);
    if (alone.hasMatch() && alone.capturedStart() == 0 && alone.capturedLength() == selected.size()) {
        QString replaced = selected;
        replaced.replace(pattern, m_replaceEdit->text());
        cursor.insertText(replaced);
        return true;
    }
    return false;
}

// Replaces the selection if it is a match, then moves to the next one. If it is not a match, the
// text stays as it is and the button acts as Next.
void FindReplaceBar::replaceCurrent()
{
    QTextCursor cursor = m_editor->textCursor();
    // textCursor() returns a copy, so the moved cursor is handed back to make findMatch continue
    // after the replacement.
    if (replaceSelection(cursor, false))
        m_editor->setTextCursor(cursor);
    findMatch(false);
}

void FindReplaceBar::replaceAll()
{
    if (m_findEdit->text().isEmpty())
        return;
    if (m_regexBox->isChecked() && !expression().isValid()) {
        m_statusLabel->setText(tr("Invalid pattern"));
        return;
    }
    QTextDocument *document = m_editor->document();
    // A pattern that matches the empty string would never run out of
    // matches: the count stops at one more than the characters.
    const int limit = document->characterCount() + 1;
    QTextCursor block(document);
    // Makes all the replacements a single undo step. Nothing may return between here and
    // endEditBlock, which is why the loop leaves by break.
    block.beginEditBlock();
    int replaced = 0;
    QTextCursor found = search(QTextCursor(document), false);
    while (!found.isNull() && replaced < limit) {
        // An empty match (a pattern such as "x*") is replaced too: the
        // replacement goes in at its place.
        if (!replaceSelection(found, true))
            break;
        ++replaced;
        // Continues after the inserted text, so replacing "a" with "aa" does not find its own
        // result again. The search reads the paragraphs anew, as the replacement may have shifted
        // positions.
        found = search(found, false);
    }
    block.endEditBlock();
    m_statusLabel->setText(replaced == 0 ? tr("Not found") : tr("Replaced %1").arg(QString::number(replaced)));
}

// Qt passes a key that the focused child leaves unhandled on to its parent, so Escape typed in one
// of the fields arrives here.
void FindReplaceBar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        closeBar();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Gives the keyboard back to the editor. The search text and options stay in the hidden bar for
// the next time it is shown.
void FindReplaceBar::closeBar()
{
    hide();
    m_editor->setFocus(Qt::OtherFocusReason);
}

} // namespace iw::desktop::editor
