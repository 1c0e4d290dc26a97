#include "app/document/plaintext.h"

#include "app/document/markup/markdownhtml.h"
#include "core/document/document.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextDocumentFragment>

namespace iw::app::document {

namespace {

const QString plainTextDoctype = QStringLiteral("<!DOCTYPE HTML>");

const QRegularExpression &plainTextHiddenElements()
{
    static const QRegularExpression expression(QStringLiteral("<(head|style|script)\\b[^>]*>.*?</\\1>"),
                                               QRegularExpression::CaseInsensitiveOption
                                                   | QRegularExpression::DotMatchesEverythingOption);
    return expression;
}

const QRegularExpression &plainTextInlineTags()
{
    static const QRegularExpression expression(
        QStringLiteral("</?(a|abbr|b|bdi|bdo|cite|code|data|del|dfn|em|i|ins|kbd|mark|q|rp|rt|ruby|s|samp|small|"
                       "span|strong|sub|sup|time|u|var|wbr)\\b[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    return expression;
}

const QRegularExpression &plainTextAnyTag()
{
    static const QRegularExpression expression(QStringLiteral("<[^>]*>"));
    return expression;
}

} // namespace

QString htmlToPlainText(const QString &text)
{
    if (!text.trimmed().startsWith(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive))
        return text;
    QString result = text;
    result.replace(plainTextHiddenElements(), QStringLiteral(" "));
    result.remove(plainTextInlineTags());
    result.replace(plainTextAnyTag(), QStringLiteral(" "));
    result.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    result.replace(QLatin1String("&lt;"), QLatin1String("<"));
    result.replace(QLatin1String("&gt;"), QLatin1String(">"));
    result.replace(QLatin1String("&quot;"), QLatin1String("\""));
    result.replace(QLatin1String("&#39;"), QLatin1String("'"));
    result.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return result.simplified();
}

QString bodyPlainText(const QString &body, int bodyFormat)
{
    if (bodyFormat == int(core::document::BodyFormat::html))
        return htmlToPlainText(plainTextDoctype + body);
    return htmlToPlainText(body);
}

QString documentPlainText(const core::document::Document &document)
{
    return bodyPlainText(document.body(), int(document.bodyFormat()));
}

QString documentRenderedText(const core::document::Document &document)
{
    if (document.bodyFormat() == core::document::BodyFormat::html)
        return htmlToPlainText(plainTextDoctype + document.body());
    return htmlToPlainText(plainTextDoctype + markdownToHtml(document.body()));
}

QString documentSearchText(const core::document::Document &document)
{
    if (document.bodyFormat() == core::document::BodyFormat::html)
        return maskEmbedsAndFootnotes(QTextDocumentFragment::fromHtml(document.body()).toPlainText());
    return maskEmbedsAndFootnotes(document.body());
}

ReplaceResult replaceInDocumentBody(const core::document::Document &document, const QRegularExpression &pattern,
                                    const QString &replacement)
{
    if (document.bodyFormat() != core::document::BodyFormat::html)
        return replaceAllMatches(document.body(), pattern, replacement);

    QTextDocument textDocument;
    textDocument.setHtml(document.body());
    const int characterCount = textDocument.characterCount();
    int count = 0;
    QTextCursor cursor = textDocument.find(pattern, 0);
    while (!cursor.isNull() && count < characterCount + 1) {
        const QTextBlock block = cursor.block();
        const int offsetInBlock = cursor.selectionStart() - block.position();
        const QRegularExpressionMatch match = pattern.match(block.text(), offsetInBlock);
        const QString text = match.hasMatch() ? expandReplacement(replacement, match) : replacement;
        cursor.insertText(text);
        ++count;
        cursor = textDocument.find(pattern, cursor);
    }
    if (count == 0)
        return {document.body(), 0};
    return {textDocument.toHtml(), count};
}

} // namespace iw::app::document
