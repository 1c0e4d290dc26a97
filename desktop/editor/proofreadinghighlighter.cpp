/*
 * Turns the findings of the spell checker and the style rules into underlines, block by block. Qt
 * calls highlightBlock for the blocks it wants coloured; while deferring is on, that call returns
 * without work. checkDue later walks on from m_dueFrom through rehighlightBlock, which leads back
 * to the same highlightBlock, so deferring must be off by then or the blocks pass as checked while
 * still plain. misspelledWordAt and styleIssues answer from the same checker, rules and
 * suppression list, but touch no formats.
 */
#include "desktop/editor/proofreadinghighlighter.h"

#include "app/style/defaultrules.h"
#include "app/style/spellchecker.h"
#include "app/style/suppressions.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextDocument>

namespace iw::desktop::editor {

ProofreadingHighlighter::ProofreadingHighlighter(QTextDocument *document, app::style::SpellChecker *spellChecker)
    : QSyntaxHighlighter(document), m_spellChecker(spellChecker), m_rules(app::style::defaultStyleRules())
{ }

ProofreadingHighlighter::~ProofreadingHighlighter() = default;

QColor ProofreadingHighlighter::issueColor(int kind)
{
    switch (kind) {
    case 0:
        return Qt::darkCyan;
    case 1:
        return Qt::blue;
    case 2:
        return Qt::darkYellow;
    case 3:
        return Qt::magenta;
    case 4:
        return Qt::darkGreen;
    case 5:
        return Qt::darkMagenta;
    case 6:
        return Qt::darkRed;
    default:
        return Qt::gray;
    }
}

void ProofreadingHighlighter::setSpellCheckEnabled(bool on)
{
    if (on == m_spellCheckEnabled)
        return;
    m_spellCheckEnabled = on;
    rehighlight();
}

void ProofreadingHighlighter::setSuppressions(app::style::StyleSuppressions *suppressions)
{
    m_suppressions = suppressions;
    rehighlight();
}

std::optional<app::style::SpellingWord> ProofreadingHighlighter::misspelledWordAt(
    const QString &text, qsizetype position) const
{
    if (!m_spellCheckEnabled || !m_spellChecker)
        return std::nullopt;
    const auto word = app::style::spellingWordAt(text, position);
    if (!word || m_spellChecker->isCorrect(QStringView(text).mid(word->start, word->length)))
        return std::nullopt;
    return word;
}

// Runs the rules afresh instead of reading underlines back, so it also answers for a block that is
// still due.
std::vector<app::style::StyleIssue> ProofreadingHighlighter::styleIssues(const QString &text) const
{
    std::vector<app::style::StyleIssue> issues = app::style::runStyleRules(m_rules, text);
    if (m_suppressions) {
        std::erase_if(issues,
            [this, &text](const app::style::StyleIssue &issue) { return m_suppressions->isSuppressed(issue, text); });
    }
    return issues;
}

void ProofreadingHighlighter::setDeferring(bool on)
{
    // Switching off leaves m_dueFrom alone: the blocks skipped meanwhile stay due for checkDue().
    m_deferring = on;
    // Detached (source mode shows the Markdown highlighter): nothing is due.
    if (on)
        m_dueFrom = document() ? 0 : -1;
}

// Only pointers and the switch are copied, so both highlighters then use one checker and one list;
// the rules need no copying, as each constructor makes the same defaults.
void ProofreadingHighlighter::takeSettingsFrom(const ProofreadingHighlighter &other)
{
    m_spellChecker = other.m_spellChecker;
    m_spellCheckEnabled = other.m_spellCheckEnabled;
    m_suppressions = other.m_suppressions;
}

bool ProofreadingHighlighter::checkDue(int budgetMs)
{
    if (!document())
        m_dueFrom = -1;
    if (m_dueFrom < 0)
        return false;
    QElapsedTimer spent;
    spent.start();
    QTextBlock block = document()->findBlockByNumber(m_dueFrom);
    // The time is tested before each block, never within one: a long block can overrun the budget,
    // and a budget of 0 checks nothing.
    while (block.isValid() && spent.elapsed() < budgetMs) {
        rehighlightBlock(block);
        block = block.next();
        ++m_dueFrom;
    }
    // Also reached when the text has shrunk below m_dueFrom blocks, since the lookup then gives an
    // invalid block at once.
    if (!block.isValid())
        m_dueFrom = -1;
    return m_dueFrom >= 0;
}

void ProofreadingHighlighter::highlightBlock(const QString &text)
{
    // Qt drops a block's old formats before this call, so returning early leaves it plain. A block
    // of exactly kLongestChecked characters is still checked.
    if (m_deferring || text.size() > kLongestChecked)
        return;
    ++m_highlightedBlocks;
    if (m_spellCheckEnabled)
        highlightSpelling(text);
    // Runs after spelling because setFormat replaces: a misspelled word inside a flagged passage
    // shows the wave, not the red underline.
    highlightStyleIssues(text);
}

void ProofreadingHighlighter::highlightSpelling(const QString &text)
{
    if (!m_spellChecker)
        return;
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(Qt::red);
    for (const app::style::SpellingWord &word : app::style::spellingWordRanges(text)) {
        if (!m_spellChecker->isCorrect(QStringView(text).mid(word.start, word.length)))
            setFormat(int(word.start), int(word.length), format);
    }
}

void ProofreadingHighlighter::highlightStyleIssues(const QString &text)
{
    for (const app::style::StyleIssue &issue : app::style::runStyleRules(m_rules, text)) {
        if (m_suppressions && m_suppressions->isSuppressed(issue, text))
            continue;
        QTextCharFormat format;
        format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        format.setUnderlineColor(issueColor(issue.kind));
        setFormat(int(issue.start), int(issue.length), format);
    }
}

} // namespace iw::desktop::editor
