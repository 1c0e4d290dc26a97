#pragma once

#include <QtCore/QRegularExpression>
#include <QtGui/QColor>
#include <QtGui/QSyntaxHighlighter>
#include <QtGui/QTextCharFormat>

#include <vector>

namespace iw::desktop::editor {

// Colours the Markdown source of a body while the editor shows it as plain
// text: heading and quote lines as a whole, then the inline rules in order
// (a later rule's format replaces an earlier one's on the characters it
// covers). Only display formats change, never the text. Patterns are compiled
// when the colours change, never per block. It lives on the thread of its
// text: a text made on the pool is coloured there, before it is shown.
class MarkdownHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    struct Rule
    {
        QRegularExpression pattern;
        QTextCharFormat format;
    };

    explicit MarkdownHighlighter(QTextDocument *document);
    // Colours the text with these colours at once, in one pass.
    MarkdownHighlighter(QTextDocument *document, const QColor &accent, const QColor &muted);
    ~MarkdownHighlighter() override;

    // Stores both colours, rebuilds the rules and re-highlights everything.
    void setColors(const QColor &accent, const QColor &muted);
    void rebuildRules();

    QColor accentColor() const { return m_accentColor; }
    QColor mutedColor() const { return m_mutedColor; }
    // How many blocks were highlighted since construction.
    qint64 highlightedBlocks() const { return m_highlightedBlocks; }

protected:
    void highlightBlock(const QString &text) override;

private:
    QColor m_accentColor;
    QColor m_mutedColor;
    std::vector<Rule> m_rules;
    QTextCharFormat m_headingFormat;
    QTextCharFormat m_quoteFormat;
    qint64 m_highlightedBlocks = 0;
};

} // namespace iw::desktop::editor
