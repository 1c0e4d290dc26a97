/*
 * Colours Markdown source one text block at a time from a list of patterns and formats.
 * rebuildRules() puts the accent and muted colours into the formats, so the constructor and
 * setColors() both rebuild before they rehighlight. highlightBlock() first formats a whole heading
 * or quote line, then lays the rules over it. No state passes between blocks, so a construct split
 * over two is not matched.
 */
#include "desktop/editor/markdownhighlighter.h"

namespace iw::desktop::editor {

namespace {

QTextCharFormat coloured(const QColor &colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    return format;
}

QTextCharFormat bold(QTextCharFormat format = {})
{
    format.setFontWeight(700);
    return format;
}

} // namespace

MarkdownHighlighter::MarkdownHighlighter(QTextDocument *document)
    : MarkdownHighlighter(document, QColor(26, 95, 180), QColor(128, 128, 128))
{ }

MarkdownHighlighter::MarkdownHighlighter(QTextDocument *document, const QColor &accent, const QColor &muted)
    : QSyntaxHighlighter(document), m_accentColor(accent), m_mutedColor(muted)
{
    rebuildRules();
    rehighlight();
}

MarkdownHighlighter::~MarkdownHighlighter() = default;

void MarkdownHighlighter::setColors(const QColor &accent, const QColor &muted)
{
    m_accentColor = accent;
    m_mutedColor = muted;
    rebuildRules();
    rehighlight();
}

// Order matters: setFormat() replaces the format it covers, so a later rule wins. In "`~~x~~`" all
// seven characters end in the code format, not struck out.
void MarkdownHighlighter::rebuildRules()
{
    m_rules.clear();
    const auto add = [this](const char *pattern, const QTextCharFormat &format) {
        m_rules.push_back({ QRegularExpression(QString::fromLatin1(pattern)), format });
    };
    QTextCharFormat italic;
    italic.setFontItalic(true);
    QTextCharFormat struck;
    struck.setFontStrikeOut(true);
    QTextCharFormat code = coloured(m_accentColor);
    code.setFontFixedPitch(true);

    add(R"((\*\*|__)(?=\S)(.+?)(?<=\S)\1)", bold());
    add(R"((?<![\*_])([\*_])(?=\S)(.+?)(?<=\S)\1(?![\*_]))", italic);
    add(R"(~~(?=\S)(.+?)(?<=\S)~~)", struck);
    add(R"(`[^`]+`)", code);
    add(R"(!?\[[^\]]*\]\([^)]*\))", coloured(m_accentColor));
    add(R"(!\[\[[^\]]+\]\])", bold(coloured(m_accentColor)));
    add(R"(\[\^[^\]]+\])", bold(coloured(m_accentColor)));
    add(R"(\{\.iw[^}]*\})", coloured(m_mutedColor));
    // In "12. item" this covers the four characters "12. " and leaves the item's text alone.
    add(R"(^\s*([-*+]|\d+[.)])\s)", bold(coloured(m_accentColor)));

    m_headingFormat = bold(coloured(m_accentColor));
    m_quoteFormat = coloured(m_mutedColor);
}

void MarkdownHighlighter::highlightBlock(const QString &text)
{
    // Counted before the early return, so empty blocks are included.
    ++m_highlightedBlocks;
    static const QRegularExpression heading(QStringLiteral(R"(^\s*#{1,6}\s)"));
    static const QRegularExpression quote(QStringLiteral(R"(^\s*>\s)"));
    if (text.isEmpty())
        return;
    if (heading.match(text).hasMatch())
        setFormat(0, int(text.size()), m_headingFormat);
    else if (quote.match(text).hasMatch())
        setFormat(0, int(text.size()), m_quoteFormat);
    // In "# See [a](b)" the heading format covers all 12 characters, then the link rule replaces
    // it on the six from offset 6.
    for (const Rule &rule : m_rules) {
        QRegularExpressionMatchIterator it = rule.pattern.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            setFormat(int(match.capturedStart(0)), int(match.capturedLength(0)), rule.format);
        }
    }
}

} // namespace iw::desktop::editor
