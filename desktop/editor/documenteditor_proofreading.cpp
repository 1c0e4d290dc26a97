// The context menu with its spelling and style entries, the writer's own
// dictionary, the typing aids and the proofreading menu's self-test.

#include "app/style/autocorrect.h"
#include "app/style/suppressions.h"
#include "app/style/userdictionary.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/proofreadinghighlighter.h"
#include "desktop/editor/stylelabels.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtWidgets/QMenu>

#include <memory>

namespace iw::desktop::editor {

namespace {

constexpr int kMaxSuggestions = 7;
// In characters. A longer phrase gets no ignore entry of its own; its whole kind can still be
// ignored.
constexpr qsizetype kLongestIgnoredPhrase = 40;

QAction *insertSeparator(QMenu *menu, QAction *before)
{
    // A null `before` appends to the end of the menu, which is how the self-test fills its empty
    // one.
    auto *separator = new QAction(menu);
    separator->setSeparator(true);
    menu->insertAction(before, separator);
    return separator;
}

} // namespace

QString DocumentEditor::userDictionaryPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("userdictionary.txt"));
}

// Feeds the checker without highlighting again, unlike addToDictionary, so underlines already
// drawn stay until the next pass.
void DocumentEditor::loadUserDictionary()
{
    for (const QString &word : app::style::readUserDictionary(userDictionaryPath()))
        m_spellChecker.addWord(word);
}

void DocumentEditor::addToDictionary(const QString &word)
{
    const QString trimmed = word.trimmed();
    if (trimmed.isEmpty())
        return;
    // The checker learns the word before the file is tried, so the underline goes away whatever
    // becomes of the write.
    m_spellChecker.addWord(trimmed);
    // A file that cannot be written leaves the word known for this run only.
    (void)app::style::addUserDictionaryWord(userDictionaryPath(), trimmed);
    rehighlight();
}

void DocumentEditor::setSpellCheckEnabled(bool on)
{
    m_spellCheckEnabled = on;
    m_proofreadingHighlighter->setSpellCheckEnabled(on);
}

// The editor and the highlighter use the same object through plain pointers, so it has to live as
// long as it is set here. Null leaves the ignore entries out of the style section.
void DocumentEditor::setStyleSuppressions(app::style::StyleSuppressions *suppressions)
{
    m_styleSuppressions = suppressions;
    m_proofreadingHighlighter->setSuppressions(suppressions);
}

void DocumentEditor::setAutoCorrect(bool on)
{
    m_autoCorrect = on;
}

// Adds the entries for a misspelled word at the position and returns true, or leaves the menu
// alone and returns false. Offsets found in the block text become document positions by adding
// blockPosition: a word at 4 with length 5, in a block at 100, is selected from 104 to 109.
bool DocumentEditor::addSpellingActions(
    QMenu *menu, QAction *before, const QString &blockText, int blockPosition, int positionInBlock)
{
    const auto found = m_proofreadingHighlighter->misspelledWordAt(blockText, positionInBlock);
    if (!found)
        return false;
    const QString word = blockText.mid(found->start, found->length);
    // A cursor rather than two numbers, because Qt moves cursors along with edits; the entry still
    // points at the word when it is chosen.
    QTextCursor wordCursor = textCursor();
    wordCursor.setPosition(blockPosition + int(found->start));
    wordCursor.setPosition(blockPosition + int(found->start + found->length), QTextCursor::KeepAnchor);
    const QStringList suggestions = m_spellChecker.suggestions(word, kMaxSuggestions);
    // With no suggestions, or in a read-only text, one disabled line takes their place and says
    // which of the two it is.
    if (!suggestions.isEmpty() && !isReadOnly()) {
        for (const QString &suggestion : suggestions) {
            auto *action = new QAction(suggestion, menu);
            connect(action, &QAction::triggered, this, [this, wordCursor, suggestion] {
                // The captured cursor is constant inside the lambda, so a copy does the edit.
                // Inserting replaces the selected word, and the caret ends after it.
                QTextCursor cursor = wordCursor;
                cursor.insertText(suggestion);
                setTextCursor(cursor);
            });
            menu->insertAction(before, action);
        }
    } else {
        auto *action = new QAction(suggestions.isEmpty() ? tr("No spelling suggestions for “%1”").arg(word)
                                                         : tr("Not in dictionary: “%1”").arg(word),
            menu);
        action->setEnabled(false);
        menu->insertAction(before, action);
    }
    insertSeparator(menu, before);
    // This entry and the next are offered in a read-only text too, as they change what the checker
    // knows and not the text.
    auto *add = new QAction(tr("Add to Dictionary"), menu);
    connect(add, &QAction::triggered, this, [this, word] { addToDictionary(word); });
    menu->insertAction(before, add);
    auto *ignore = new QAction(tr("Ignore"), menu);
    connect(ignore, &QAction::triggered, this, [this, word] {
        // Goes to the checker alone and not to the dictionary file, so the word is not among those
        // loadUserDictionary reads back.
        m_spellChecker.addWord(word);
        rehighlight();
    });
    menu->insertAction(before, ignore);
    return true;
}

// Makes one section for each issue at the position: a disabled heading, its fixes or a rewrite
// entry, the ignore entries and a closing separator. Returns false, with the menu untouched, when
// there is no issue.
bool DocumentEditor::addStyleIssueActions(
    QMenu *menu, QAction *before, const QString &blockText, int blockPosition, int positionInBlock)
{
    const std::vector<app::style::StyleIssue> issues
        = app::style::issuesAt(m_proofreadingHighlighter->styleIssues(blockText), positionInBlock);
    if (issues.empty())
        return false;
    const bool editable = !isReadOnly();
    for (const app::style::StyleIssue &issue : issues) {
        auto *header = new QAction(tr("%1 — %2").arg(StyleLabels::kindLabel(issue.kind), issue.message), menu);
        header->setEnabled(false);
        menu->insertAction(before, header);
        for (const app::style::StyleFix &fix : issue.fixes) {
            auto *action = new QAction(StyleLabels::fixLabel(fix), menu);
            // In a read-only text the fixes are shown but cannot be chosen.
            action->setEnabled(editable);
            // Plain document positions, true for the text as it was when the menu was built.
            const int start = blockPosition + int(fix.start);
            const int length = int(fix.length);
            connect(action, &QAction::triggered, this, [this, start, length, replacement = fix.replacement] {
                // Checked again here, since the editor may have become read-only after the entry
                // was made.
                if (isReadOnly())
                    return;
                QTextCursor cursor(document());
                // Removing the old words and inserting the new ones count as one undo step; the
                // self-test relies on this when it takes a fix back with a single undo.
                cursor.beginEditBlock();
                cursor.setPosition(start);
                cursor.setPosition(start + length, QTextCursor::KeepAnchor);
                cursor.insertText(replacement);
                cursor.endEditBlock();
                setTextCursor(cursor);
            });
            menu->insertAction(before, action);
        }
        // Offered just for issues that bring no fix. The entry edits nothing itself: it sends out
        // the range, as start and length in the document, and the issue's message as the reason.
        if (issue.fixes.empty() && editable) {
            auto *rewrite = new QAction(tr("Rewrite with AI…"), menu);
            connect(rewrite, &QAction::triggered, this,
                [this, start = blockPosition + int(issue.start), length = int(issue.length), why = issue.message] {
                    Q_EMIT rewriteRangeRequested(start, length, why);
                });
            menu->insertAction(before, rewrite);
        }
        if (m_styleSuppressions) {
            // Runs of white space become single spaces, so a phrase is ignored under the same
            // wording however it was spaced in the text. One that is empty or longer than 40
            // characters gets no entry.
            const QString phrase = blockText.mid(issue.start, issue.length).simplified();
            const int kind = issue.kind;
            if (!phrase.isEmpty() && phrase.size() <= kLongestIgnoredPhrase) {
                auto *ignore = new QAction(tr("Ignore “%1”").arg(phrase), menu);
                connect(ignore, &QAction::triggered, this, [this, kind, phrase] {
                    m_styleSuppressions->suppressWord(kind, phrase);
                    Q_EMIT styleIgnoresChanged();
                    rehighlight();
                });
                menu->insertAction(before, ignore);
            }
            auto *ignoreAll = new QAction(tr("Ignore all %1 issues").arg(StyleLabels::kindLabel(kind)), menu);
            connect(ignoreAll, &QAction::triggered, this, [this, kind] {
                m_styleSuppressions->suppressKind(kind);
                Q_EMIT styleIgnoresChanged();
                rehighlight();
            });
            menu->insertAction(before, ignoreAll);
        }
        insertSeparator(menu, before);
    }
    return true;
}

// Extends Qt's standard menu and hands it to the caller, who must delete it. Proofreading entries
// go above the standard ones, those for the selection and for an image below.
QMenu *DocumentEditor::buildContextMenu(QPoint viewportPos)
{
    QMenu *menu = createStandardContextMenu(viewportPos);
    // Null when the standard menu is empty; the entries are then simply appended.
    QAction *first = menu->actions().value(0);
    // The highlighter may be attached to another document or none, and its findings would then not
    // belong to the text under the click.
    if (m_proofreadingHighlighter->document() == document()) {
        const QTextCursor at = cursorForPosition(viewportPos);
        const QTextBlock block = at.block();
        if (block.isValid()) {
            const int offset = at.position() - block.position();
            const bool spelling = addSpellingActions(menu, first, block.text(), block.position(), offset);
            const bool style = addStyleIssueActions(menu, first, block.text(), block.position(), offset);
            // A spelling section has no closing separator of its own. After a style section this
            // makes two in a row, which a menu shows as one by default.
            if ((spelling || style) && first)
                insertSeparator(menu, first);
        }
    }
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        // Taken now, so the signals carry the selection the menu was opened on. Qt puts U+2029 in
        // place of paragraph breaks in this text.
        const QString selected = cursor.selectedText();
        menu->addSeparator();
        menu->addAction(
            tr("Create Entity from Selection"), this, [this, selected] { Q_EMIT createEntityRequested(selected); });
        menu->addAction(
            tr("Link to Existing Entity…"), this, [this, selected] { Q_EMIT linkToEntityRequested(selected); });
        QTextCursor firstCharacter(document());
        // One past the start of the selection, because a cursor reads the format of the character
        // before it. The first selected character alone decides whether the link entry appears.
        firstCharacter.setPosition(cursor.selectionStart() + 1);
        if (firstCharacter.charFormat().isAnchor()) {
            menu->addAction(tr("Remove Link"), this, [this] {
                // Merging changes just the properties set here, so bold, italics and font size
                // survive the removal of the link. Colour and underline are set back as well,
                // since they are stored apart from the anchor.
                QTextCharFormat format;
                format.setAnchor(false);
                format.setAnchorHref(QString());
                format.setForeground(palette().color(QPalette::Text));
                format.setUnderlineStyle(QTextCharFormat::NoUnderline);
                textCursor().mergeCharFormat(format);
            });
        }
    }
    // The character right of the click, else the one left of it; the cursor
    // ends after it, where its format is read.
    const int clicked = cursorForPosition(viewportPos).position();
    QTextCursor image(document());
    image.setPosition(clicked);
    image.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    if (!image.charFormat().isImageFormat() && clicked > 0) {
        image.setPosition(clicked - 1);
        image.setPosition(clicked, QTextCursor::KeepAnchor);
    }
    if (image.hasSelection() && image.charFormat().isImageFormat()) {
        menu->addSeparator();
        // The action keeps the cursor with the image selected, so the dialog gets that image and
        // not whatever the caret is at.
        menu->addAction(tr("Resize Image…"), this, [this, image] { showResizeImageDialog(image); });
    }
    return menu;
}

void DocumentEditor::contextMenuEvent(QContextMenuEvent *event)
{
    // exec returns after the menu has closed, so a chosen entry has run before the menu and the
    // actions it owns are deleted.
    std::unique_ptr<QMenu> menu(buildContextMenu(event->pos()));
    menu->exec(event->globalPos());
}

bool DocumentEditor::typingAidsOn() const
{
    if (!m_autoCorrect || isReadOnly() || m_sourceMode)
        return false;
    return !isScreenplay();
}

// Returns true once the quote is in the text, and the key press must then not be handled a second
// time. False leaves the event to the caller.
bool DocumentEditor::insertSmartQuote(QKeyEvent *event)
{
    if (!typingAidsOn())
        return false;
    const QString text = event->text();
    if (text != QStringLiteral("\"") && text != QStringLiteral("'"))
        return false;
    QTextCursor cursor = textCursor();
    // The quote replaces a selection, so its neighbour is the character before the selection, not
    // the one before the caret.
    const int start = cursor.selectionStart();
    QChar previous;
    if (start > 0)
        previous = document()->characterAt(start - 1);
    // At the start of a later paragraph the character before is the previous paragraph's break. It
    // becomes a null character, so each paragraph start looks like the start of the document to
    // smartQuote.
    if (previous == QChar::ParagraphSeparator)
        previous = QChar();
    cursor.insertText(QString(app::style::smartQuote(text.at(0), previous)));
    setTextCursor(cursor);
    return true;
}

// Expects the typed character to be in the text already, with the caret right after it: it stands
// at pos - 1, and what came before it starts at pos - 2.
void DocumentEditor::autoCorrectAfterTyping(const QString &typed)
{
    if (!typingAidsOn() || typed.isEmpty())
        return;
    const QChar c = typed.at(0);
    QTextCursor cursor = textCursor();
    const int pos = cursor.position();
    const auto at = [this](int position) { return document()->characterAt(position); };
    // In "a--" the caret is at 3 and the earlier hyphen at 1; positions 1 to 3 become one em dash.
    if (c == u'-' && pos >= 2 && at(pos - 2) == u'-') {
        cursor.setPosition(pos - 2);
        cursor.setPosition(pos, QTextCursor::KeepAnchor);
        cursor.insertText(QString(QChar(0x2014)));
        return;
    }
    // Needs all three dots, so two stay as they are until the third is typed, and then become one
    // ellipsis character.
    if (c == u'.' && pos >= 3 && at(pos - 2) == u'.' && at(pos - 3) == u'.') {
        cursor.setPosition(pos - 3);
        cursor.setPosition(pos, QTextCursor::KeepAnchor);
        cursor.insertText(QString(QChar(0x2026)));
        return;
    }
    // A space or closing punctuation ends a word, and the word is corrected then rather than while
    // it is being written.
    if ((c.isSpace() || QStringLiteral(".,;:!?)").contains(c)) && pos >= 2) {
        QTextCursor word(document());
        // Starts before the typed character, at the end of the word. With a space typed after "an
        // old" the caret is at 7, the search starts at 6 and finds 3, and "old" is selected.
        word.setPosition(pos - 1);
        word.movePosition(QTextCursor::StartOfWord);
        const int wordStart = word.position();
        // No word stands directly before the typed character, as after a second space.
        if (wordStart >= pos - 1)
            return;
        word.setPosition(pos - 1, QTextCursor::KeepAnchor);
        const QString text = word.selectedText();
        const QString corrected = app::style::autocorrectWord(text);
        // Text is written only when the correction differs, so an ordinary word adds nothing to
        // the undo history. The edit uses a cursor of its own, which leaves the caret behind the
        // typed character.
        if (!text.isEmpty() && corrected != text)
            word.insertText(corrected);
    }
}

// Runs the functions that fill the real menu against a text that must contain the words of the
// cases below. It stops at the first failure with a warning, and needs an editable document with
// the highlighter attached.
bool DocumentEditor::selfTestProofreadingMenu()
{
    if (m_proofreadingHighlighter->document() != document() || isReadOnly()) {
        qWarning("selftest: the editor is not in a state that underlines anything");
        return false;
    }
    // A misspelling is offered only once the word list is in.
    waitForWordList();
    // An empty label ends a case after the spelling checks. An empty expected text means the entry
    // must be present but is not triggered; otherwise it is triggered and the whole paragraph
    // compared.
    struct Case
    {
        const char *description;
        QString word;
        bool spellingRequired;
        bool spellingForbidden;
        QString label;
        QString expected;
    };
    const std::vector<Case> cases = {
        { "a filler word offers a deletion that reads cleanly", QStringLiteral("just"), false, false,
            tr("Delete “%1”").arg(QStringLiteral("just")), QStringLiteral("She was tired.") },
        { "a wordy phrase offers its concise replacement", QStringLiteral("in order to"), false, false,
            tr("Replace with “%1”").arg(QStringLiteral("to")), QStringLiteral("She wrote to remember.") },
        { "a passive clause offers the assistant instead of a wrong edit", QStringLiteral("was taken"), false, false,
            tr("Rewrite with AI…"), QString() },
        { "a misspelling offers suggestions", QStringLiteral("wrxte"), true, false, tr("Add to Dictionary"),
            QString() },
        { "a contraction is not offered as a misspelling", QStringLiteral("couldn't"), false, true, QString(),
            QString() },
        { "a possessive is not offered as a misspelling", QStringLiteral("woman's"), false, true, QString(),
            QString() },
    };
    for (const Case &test : cases) {
        // Each paragraph break is one character in the plain text, so the offset serves as a
        // document position for findBlock. The first occurrence is used.
        const int at = int(toPlainText().indexOf(test.word));
        if (at < 0) {
            qWarning("selftest: proofreading fixture lost its '%s'", qPrintable(test.word));
            return false;
        }
        const QTextBlock block = document()->findBlock(at);
        QMenu menu;
        // A point inside the word, counted from its block: "just" at 24 in a block at 20 gives 24
        // + 2 - 20 = 6.
        const int middle = at + int(test.word.size()) / 2 - block.position();
        const bool spelling = addSpellingActions(&menu, nullptr, block.text(), block.position(), middle);
        addStyleIssueActions(&menu, nullptr, block.text(), block.position(), middle);
        if (test.spellingRequired && !spelling) {
            qWarning("selftest: %s -- no spelling section", test.description);
            return false;
        }
        if (test.spellingForbidden && spelling) {
            qWarning(
                "selftest: %s -- a spelling section was offered for '%s'", test.description, qPrintable(test.word));
            return false;
        }
        if (test.label.isEmpty())
            continue;
        QAction *entry = nullptr;
        for (QAction *action : menu.actions()) {
            if (action->text() == test.label)
                entry = action;
        }
        if (!entry) {
            qWarning("selftest: %s -- '%s' is not in the menu", test.description, qPrintable(test.label));
            return false;
        }
        if (test.expected.isEmpty())
            continue;
        // The block is fetched again by number after the edit. Comparing the full paragraph also
        // catches a doubled space left behind by a deletion.
        const int blockNumber = block.blockNumber();
        entry->trigger();
        const QString now = document()->findBlockByNumber(blockNumber).text();
        if (now != test.expected) {
            qWarning("selftest: %s -- applying it gave '%s', expected '%s'", test.description, qPrintable(now),
                qPrintable(test.expected));
            return false;
        }
        // Puts the fixture back, as the cases after this one search the same text.
        document()->undo();
    }
    qInfo("selftest: %d proofreading menu case(s) offered and applied a fix", int(cases.size()));
    return true;
}

} // namespace iw::desktop::editor
