#include "app/markup/legacymigration.h"

#include "app/markup/findreplace.h"
#include "app/markup/markdownhtml.h"
#include "app/markup/richtextmarkdown.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextList>

namespace iw::app::markup {

using core::document::BodyFormat;

namespace {

QString formatNumber(double value)
{
    return QString::number(value, 'g', 6);
}

void chopTrailingSpace(QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
}

} // namespace

QString blockFingerprint(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    QStringList items;
    // Only the horizontal flags: Qt reads align="center" as AlignHCenter but
    // text-align:center as AlignCenter, and the vertical bit changes nothing
    // a block shows.
    items.append(u"al" + QString::number(int(format.alignment() & Qt::AlignHorizontal_Mask)));
    if (format.headingLevel() >= 1)
        items.append(u"h" + QString::number(format.headingLevel()));
    if (const QTextList *list = block.textList()) {
        const QTextListFormat listFormat = list->format();
        items.append(u"li" + QString::number(int(listFormat.style())) + u'd' + QString::number(listFormat.indent()));
    }
    if (format.indent() >= 1)
        items.append(u"in" + QString::number(format.indent()));
    if (format.leftMargin() > 0)
        items.append(u"lm" + formatNumber(format.leftMargin()));
    return items.join(u'|');
}

QString charFingerprint(const QTextCharFormat &format)
{
    QStringList items;
    if (format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() >= 401)
        items.append(QStringLiteral("b"));
    if (format.fontItalic())
        items.append(QStringLiteral("i"));
    if (format.fontUnderline())
        items.append(QStringLiteral("u"));
    if (format.fontStrikeOut())
        items.append(QStringLiteral("s"));
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        items.append(QStringLiteral("sup"));
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        items.append(QStringLiteral("sub"));
    if (format.foreground().style() != Qt::NoBrush)
        items.append(u"fg" + format.foreground().color().name());
    if (format.background().style() != Qt::NoBrush)
        items.append(u"bg" + format.background().color().name());
    if (format.hasProperty(QTextFormat::FontFamilies))
        items.append(u"ff" + format.fontFamilies().toStringList().join(u','));
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        items.append(u"fs" + formatNumber(format.fontPointSize()));
    if (format.isAnchor() && !format.anchorHref().isEmpty())
        items.append(u"a" + format.anchorHref());
    return items.join(u'|');
}

QString richTextFingerprint(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        std::vector<std::pair<QString, QString>> fragments; // character fingerprint, text
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                fragments.emplace_back(charFingerprint(fragment.charFormat()), fragment.text());
        }
        // Trailing white space counts for nothing, also when it forms a
        // fragment of its own (Qt's importer turns the line feed after the
        // last element into such a fragment).
        while (!fragments.empty() && fragments.back().second.trimmed().isEmpty())
            fragments.pop_back();
        QString line = blockFingerprint(block) + u"::";
        for (const auto &[format, fragmentText] : fragments)
            line += u'[' + format + u']' + fragmentText;
        chopTrailingSpace(line);
        lines.append(line);
    }
    while (!lines.isEmpty() && lines.last().endsWith(u"::"))
        lines.removeLast();
    return lines.join(u'\n');
}

std::optional<QString> tryConvertHtmlToMarkdown(const QString &html)
{
    if (!Qt::mightBeRichText(html))
        return std::nullopt;
    QString markdown = htmlToStyledMarkdown(html);
    const QString stored = richTextFingerprint(maskEmbedsAndFootnotes(html));
    // A paragraph that reads like a footnote definition is written with an
    // escaped bracket so that it stays text; the stored side masks its
    // "[^id]" like any reference, so the Markdown side masks it too.
    QString comparable = markdown;
    comparable.replace(QStringLiteral("\\[^"), QStringLiteral("[^"));
    const QString renderedBack = richTextFingerprint(markdownToHtml(maskEmbedsAndFootnotes(comparable)));
    if (stored != renderedBack)
        return std::nullopt;
    return markdown;
}

BodyFormat convertLegacyHtmlText(QString &text)
{
    if (std::optional<QString> markdown = tryConvertHtmlToMarkdown(text)) {
        text = std::move(*markdown);
        return BodyFormat::markdown;
    }
    return Qt::mightBeRichText(text) ? BodyFormat::html : BodyFormat::markdown;
}

void migrateLegacyHtmlBodies(core::document::Document &document)
{
    // Only bodies flagged html are legacy: a Markdown body that happens to
    // hold something tag-like must never be taken for HTML and rewritten.
    std::vector<core::document::DocumentVariant> variants = document.variants();
    for (core::document::DocumentVariant &variant : variants) {
        if (variant.bodyFormat == BodyFormat::html)
            variant.bodyFormat = convertLegacyHtmlText(variant.body);
    }
    document.setVariants(std::move(variants));

    std::vector<core::document::DocumentVersion> versions = document.versions();
    for (core::document::DocumentVersion &version : versions) {
        if (version.bodyFormat == BodyFormat::html)
            version.bodyFormat = convertLegacyHtmlText(version.body);
    }
    document.setVersions(std::move(versions));

    if (document.bodyFormat() != BodyFormat::markdown) {
        QString body = document.body();
        document.setBodyFormat(convertLegacyHtmlText(body));
        document.setBody(std::move(body));
    }
}

} // namespace iw::app::markup
