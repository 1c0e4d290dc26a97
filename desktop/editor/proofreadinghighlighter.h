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
// list are not owned (either may be null). GUI thread only.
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
};

} // namespace iw::desktop::editor
