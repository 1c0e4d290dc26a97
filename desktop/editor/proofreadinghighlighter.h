#pragma once

#include "app/style/spellingwords.h"
#include "app/style/stylerule.h"

#include <QtGui/QSyntaxHighlighter>

#include <optional>
#include <vector>

namespace iw::app::style {
class SpellChecker;
struct StyleSuppressions;
} // namespace iw::app::style

namespace iw::desktop::editor {

// Underlines the words the spell checker rejects (red spell-check underline)
// and the passages the style rules flag (a wave in the colour of the issue's
// kind), one block at a time, so an edit re-checks only the blocks Qt
// re-highlights. Display formats only. The spell checker and the suppression
// list are not owned (either may be null). GUI thread only, but for one
// case: one made on the pool for a text built there, deferring and without
// a checker, moves with its text and then takes its settings (takeSettingsFrom).
class ProofreadingHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    ProofreadingHighlighter(QTextDocument *document, app::style::SpellChecker *spellChecker);
    ~ProofreadingHighlighter() override;

    // Re-highlights everything only when the value changes.
    void setSpellCheckEnabled(bool on);
    bool spellCheckEnabled() const { return m_spellCheckEnabled; }
    // Always re-highlights, also for the same list.
    void setSuppressions(app::style::StyleSuppressions *suppressions);

    // The rejected word around the position of the text; none when checking
    // is off, without a checker, or when the word there is correct.
    std::optional<app::style::SpellingWord> misspelledWordAt(const QString &text, qsizetype position) const;
    // The issues of the text the suppression list leaves, by start then length.
    std::vector<app::style::StyleIssue> styleIssues(const QString &text) const;

    // The underline colour of an issue kind (gray for an unknown kind).
    static QColor issueColor(int kind);
    // How many blocks were highlighted since construction.
    qint64 highlightedBlocks() const { return m_highlightedBlocks; }

    // While on, the blocks Qt asks to colour are left plain and counted as
    // due: the whole text of a large document is set without checking it,
    // and checkDue() then checks it a few blocks at a time. Blocks changed
    // while it is off (typing) are checked at once, as always.
    void setDeferring(bool on);
    // Checks the due blocks, from the first on, until about budgetMs have
    // passed; whether any are still due.
    bool checkDue(int budgetMs);
    bool hasDue() const { return m_dueFrom >= 0; }
    // Counts every block as due again, for checkDue(): a text rearranged
    // into blocks behind the highlighter's back.
    void markAllDue() { m_dueFrom = document() ? 0 : -1; }
    // Takes the other's spell checker, checking switch and suppression list
    // without colouring anything again: for one whose blocks are all due
    // (deferring), which checkDue() then checks with them.
    void takeSettingsFrom(const ProofreadingHighlighter &other);

    // A paragraph longer than this is not checked: spelling and style rules
    // over millions of characters would hold up every key typed into it.
    static constexpr int kLongestChecked = 200000;

protected:
    void highlightBlock(const QString &text) override;

private:
    void highlightSpelling(const QString &text);
    void highlightStyleIssues(const QString &text);

    app::style::SpellChecker *m_spellChecker = nullptr;
    app::style::StyleSuppressions *m_suppressions = nullptr;
    bool m_spellCheckEnabled = true;
    app::style::StyleRuleSet m_rules;
    qint64 m_highlightedBlocks = 0;
    bool m_deferring = false;
    // The number of the first block still due; -1 when none is.
    int m_dueFrom = -1;
};

} // namespace iw::desktop::editor
