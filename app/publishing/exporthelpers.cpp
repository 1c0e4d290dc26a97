/*
 * Turns project text and files into the pieces an export is made of: whole HTML pages, file names,
 * checked paths, copied files, and decoded or escaped text. Page building goes through one path,
 * in which wrapHtmlPage fills a fixed template with the stylesheet and the caller's fragments. The
 * path check adds a test of its own before the storage check, and the inline Markdown reader
 * combines its own escape handling with the markup module's link stripping. Calls can come in any
 * order, since the only things kept between them are constant strings and patterns built on first
 * use.
 */
#include "app/publishing/exporthelpers.h"

#include "app/document/plaintext.h"
#include "app/filestore/changedetection.h"
#include "app/markup/markdowninline.h"
#include "core/document/document.h"
#include "core/project/project.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>

namespace iw::app::publishing {

namespace {

// The placeholders are title, stylesheet, navigation and body, in that order. Each of the last
// three is followed directly by a tag, so a line break before that tag has to come from the
// inserted text.
const QString &htmlPageTemplate()
{
    static const QString text
        = QStringLiteral("<!DOCTYPE html>\n"
                         "<html lang=\"en\">\n"
                         "<head>\n"
                         "<meta charset=\"utf-8\">\n"
                         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                         "<title>%1</title>\n"
                         "<style>\n"
                         "%2</style>\n"
                         "</head>\n"
                         "<body>\n"
                         "%3<main>\n"
                         "%4</main>\n"
                         "</body>\n"
                         "</html>\n");
    return text;
}

} // namespace

const QString &htmlPageStylesheet()
{
    static const QString text = QStringLiteral(
        ":root { color-scheme: light dark; }\n"
        "body { max-width: 44rem; margin: 0 auto; padding: 2rem 1.25rem;\n"
        "  font: 1.05rem/1.7 Georgia, 'Times New Roman', serif; color: #1a1a1a; background: #fbfbf9; }\n"
        "@media (prefers-color-scheme: dark) { body { color: #e6e6e6; background: #16171a; }\n"
        "  a { color: #8ab4f8; } blockquote { color: #b8b8b8; border-color: #444; }\n"
        "  .site-nav { border-color: #333; } }\n"
        "h1, h2, h3 { font-family: system-ui, sans-serif; line-height: 1.25; }\n"
        "h1 { font-size: 2rem; } h2 { font-size: 1.5rem; margin-top: 2.5rem; } h3 { font-size: 1.2rem; }\n"
        "a { color: #1a5fb4; }\n"
        ".site-nav { font-family: system-ui, sans-serif; font-size: .9rem; margin-bottom: 2rem;\n"
        "  padding-bottom: .75rem; border-bottom: 1px solid #ddd; }\n"
        ".site-nav a { margin-right: 1rem; text-decoration: none; }\n"
        "blockquote { border-left: 3px solid #ccc; margin-left: 0; padding-left: 1rem;\n"
        "  color: #555; font-style: italic; }\n"
        "table { border-collapse: collapse; margin: 1.4rem 0; width: 100%; font-size: .95rem; }\n"
        "th, td { border: 1px solid #ccc; padding: .4rem .65rem; text-align: left; }\n"
        "thead th { background: #f0efe9; font-family: system-ui, sans-serif; }\n"
        "@media (prefers-color-scheme: dark) { th, td { border-color: #444; }\n"
        "  thead th { background: #22242a; } }\n"
        "ul.toc, ul.toc ul { list-style: none; padding-left: 1rem; }\n"
        "ul.toc li.toc-section { font-family: system-ui, sans-serif; font-weight: 600;\n"
        "  font-size: .8rem; text-transform: uppercase; letter-spacing: .05em; color: #888;\n"
        "  margin-top: 1.2rem; }\n"
        ".site-search { margin: 1.5rem 0; }\n"
        ".site-search input { width: 100%; box-sizing: border-box; padding: .6rem .8rem;\n"
        "  font: inherit; color: inherit; background: inherit;\n"
        "  border: 1px solid #ccc; border-radius: 6px; }\n"
        "@media (prefers-color-scheme: dark) { .site-search input { border-color: #444; } }\n"
        "ul.search-results { list-style: none; padding-left: 0; }\n"
        "ul.search-results li { margin: .7rem 0; }\n"
        "ul.search-results .snip { display: block; font-size: .85rem; color: #777; }\n"
        ".entity-category { color: #777; font-style: italic; margin-top: -.4rem; }\n"
        "dl.entity-fields dt { font-weight: 600; margin-top: .8rem; }\n"
        "dl.entity-fields dd { margin: .1rem 0 0 1rem; }\n"
        "img { max-width: 100%; height: auto; }\n"
        "ul.map-regions { columns: 2; font-family: system-ui, sans-serif; font-size: .95rem; }\n");
    return text;
}

QString wrapHtmlPage(const QString &title, const QString &navigation, const QString &body)
{
    // Without navigation the whole element is left out, not written empty. Only the title is
    // escaped below; navigation and body go in as HTML.
    const QString navBlock
        = navigation.isEmpty() ? QString() : QStringLiteral("<nav class=\"site-nav\">") + navigation + u"</nav>\n";
    // One multi-argument arg: text put in for one placeholder is never read
    // again, so a body holding "%1" stays as written.
    return htmlPageTemplate().arg(title.toHtmlEscaped(), htmlPageStylesheet(), navBlock, body);
}

// Example: "Él Niño 2" gives "l-ni-o-2", as accented letters count as separators. Different texts
// can share a slug ("A b" and "a-b" both give "a-b"), so a caller that needs unique names must
// number them itself.
QString slugify(const QString &text, const QString &fallback)
{
    const QString lower = text.toLower();
    QString slug;
    // Enough for any result: each "-" stands for at least one dropped character, so the slug is
    // never longer than the text.
    slug.reserve(lower.size());
    bool separatorPending = false;
    for (const QChar c : lower) {
        const char16_t unit = c.unicode();
        if ((unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9')) {
            // The "-" is written only when the next kept character arrives. A run at the end
            // therefore leaves nothing behind, and the test for an empty slug does the same for a
            // run at the start.
            if (separatorPending && !slug.isEmpty())
                slug += u'-';
            separatorPending = false;
            slug += c;
        } else {
            separatorPending = true;
        }
    }
    return slug.isEmpty() ? fallback : slug;
}

bool isSafeRelativePath(const QString &path)
{
    // The storage rule (not empty, not rooted, no ".." part) plus a refusal of
    // a scheme or drive: exports meet URLs, storage never does.
    qsizetype firstSeparator = -1;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (path.at(i) == u'/' || path.at(i) == u'\\') {
            firstSeparator = i;
            break;
        }
    }
    const qsizetype colon = path.indexOf(u':');
    // "C:/a.png" has its colon at 1 and its separator at 2, so it is refused; "a/b:c.png" has them
    // at 3 and 1 and goes on to the storage rule. With no separator at all, any colon refuses the
    // path.
    if (colon >= 0 && (firstSeparator < 0 || colon < firstSeparator))
        return false;
    // The namespace must stay in this call: without it the function would call itself without end.
    return filestore::isSafeRelativePath(path);
}

bool copyFileReplacing(const QString &source, const QString &destination)
{
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.exists())
        return false;
    const QFileInfo destinationInfo(destination);
    // Canonical paths see through links and different spellings of one file. Without this test the
    // removal below could delete the source before it is copied.
    if (destinationInfo.exists() && sourceInfo.canonicalFilePath() == destinationInfo.canonicalFilePath())
        return true;
    if (!QDir().mkpath(destinationInfo.absolutePath()))
        return false;
    // QFile::copy never overwrites, so the old file has to go first. exists() follows links and is
    // false for one whose target is gone, hence the separate link test; removing a link leaves its
    // target alone.
    if (destinationInfo.exists() || destinationInfo.isSymLink())
        QFile::remove(destination); // a failure shows in the copy below
    return QFile::copy(source, destination);
}

std::vector<const core::document::Document *> findUnsupportedClaims(const core::project::Project &project)
{
    std::vector<const core::document::Document *> found;
    for (const core::foundation::ContentId &id : project.objectIds()) {
        const auto *document = project.objectAs<core::document::Document>(id);
        if (document == nullptr || document->kind() != core::document::DocumentKind::note)
            continue;
        // The cheap test stands first, so plain text is built only for notes without sources.
        if (!document->sources().empty() || document::documentPlainText(*document).trimmed().isEmpty())
            continue;
        found.push_back(document);
    }
    return found;
}

QString decodeHtmlSource(const QString &attribute)
{
    // Other named references, such as "&nbsp;", do not match and stay as written.
    static const QRegularExpression reference(QStringLiteral("&(#[0-9]+|#[xX][0-9a-fA-F]+|amp|lt|gt|quot|apos);"));
    QString decoded;
    // End of the last reference handled; the text between two references is copied from here. As
    // the output is never scanned again, "&amp;lt;" becomes "&lt;" and not "<".
    qsizetype copied = 0;
    QRegularExpressionMatchIterator it = reference.globalMatch(attribute);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        decoded += QStringView(attribute).mid(copied, match.capturedStart(0) - copied);
        copied = match.capturedEnd(0);
        const QString name = match.captured(1);
        if (name == QLatin1String("amp"))
            decoded += QLatin1Char('&');
        else if (name == QLatin1String("lt"))
            decoded += QLatin1Char('<');
        else if (name == QLatin1String("gt"))
            decoded += QLatin1Char('>');
        else if (name == QLatin1String("quot"))
            decoded += QLatin1Char('"');
        else if (name == QLatin1String("apos"))
            decoded += QLatin1Char('\'');
        else {
            bool ok = false;
            const bool hex = name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'));
            const uint code = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
            // toUInt clears ok when the number overflows. Zero, surrogates and values above
            // U+10FFFF are no characters to insert either, so such a reference stays in the text
            // as written.
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                const char32_t character = code;
                decoded += QString::fromUcs4(&character, 1);
            } else {
                decoded += match.captured(0);
            }
        }
    }
    decoded += QStringView(attribute).mid(copied);
    // Must follow the references, since one of them may produce the per cent sign: "a&#37;20b"
    // becomes "a%20b" and then "a b". Escapes are read as UTF-8, so "%C3%A9" is one "é".
    if (decoded.contains(QLatin1Char('%')))
        decoded = QUrl::fromPercentEncoding(decoded.toUtf8());
    return decoded;
}

// With the prefix "s2-", id="fn-1" becomes id="s2-fn-1" and href="#fn-1" becomes href="#s2-fn-1".
// The hyphen in "fn-" keeps that pattern from matching "fnref-", so the four replacements do not
// disturb each other. The prefix goes in unescaped and must be fit for an id.
QString prefixFootnoteIds(const QString &html, const QString &prefix)
{
    QString result = html;
    result.replace(QLatin1String("id=\"fn-"), u"id=\"" + prefix + u"fn-");
    result.replace(QLatin1String("id=\"fnref-"), u"id=\"" + prefix + u"fnref-");
    result.replace(QLatin1String("href=\"#fn-"), u"href=\"#" + prefix + u"fn-");
    result.replace(QLatin1String("href=\"#fnref-"), u"href=\"#" + prefix + u"fnref-");
    return result;
}

bool isMarkdownEscapable(QChar c)
{
    const char16_t unit = c.unicode();
    return unit > 32 && unit < 127
        && !((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9'));
}

// Example: "a\*b" is marked as "a", marker 0, "b" with "*" set aside, and comes out as "a*b" with
// the flags false, true, false.
PlainInline unwrapInlineMarkdown(const QString &text)
{
    // Escaped characters stand aside as numbered markers (U+0001, the
    // number, U+0002) while the patterns run, so that none of them can open
    // or close a code span or a link; control characters never reach an
    // export, so no text is taken for a marker.
    constexpr char16_t open = 0x0001;
    constexpr char16_t close = 0x0002;
    QString marked;
    marked.reserve(text.size());
    QString escaped;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Dropping these two from the input guarantees that every marker found later was written
        // by this loop and has a valid number.
        if (c == QChar(open) || c == QChar(close))
            continue;
        // A backslash at the end of the text, or before a letter, digit or space, is ordinary text
        // and stays.
        if (c == u'\\' && i + 1 < text.size() && isMarkdownEscapable(text.at(i + 1))) {
            marked += QChar(open) + QString::number(escaped.size()) + QChar(close);
            // Stepping over the escaped character keeps it from being read again: in "\\*" the
            // second backslash is used up, and the "*" stays an emphasis mark.
            escaped += text.at(++i);
            continue;
        }
        marked += c;
    }
    static const QRegularExpression codeSpan(QStringLiteral("`([^`]+)`"));
    marked.replace(codeSpan, QStringLiteral("\\1"));
    marked = markup::stripMarkdownLinks(marked);

    PlainInline plain;
    plain.text.reserve(marked.size());
    plain.literal.reserve(size_t(marked.size()));
    for (qsizetype i = 0; i < marked.size(); ++i) {
        if (marked.at(i) != QChar(open)) {
            plain.text += marked.at(i);
            plain.literal.push_back(false);
            continue;
        }
        const qsizetype end = marked.indexOf(QChar(close), i);
        // The number is read from the marker, not counted along, because markers in a link's
        // target vanish with it. In "[a](b\_c)\*" marker 0 is gone, yet marker 1 still finds its
        // "*".
        const qsizetype index = marked.mid(i + 1, end - i - 1).toLongLong();
        plain.text += escaped.at(index);
        plain.literal.push_back(true);
        // Moves to the closing mark; the loop's own step then passes it. Text and flags must grow
        // together, one flag per character.
        i = end;
    }
    return plain;
}

// Not to be applied twice: "<" becomes "&lt;" and then "&amp;lt;". As apostrophes are copied,
// attribute values must stand in double quotes.
QString xmlEscape(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        switch (unit) {
        case u'"':
            escaped += QLatin1String("&quot;");
            break;
        case u'&':
            escaped += QLatin1String("&amp;");
            break;
        case u'<':
            escaped += QLatin1String("&lt;");
            break;
        case u'>':
            escaped += QLatin1String("&gt;");
            break;
        case u'\t':
        case u'\n':
        case u'\r':
            escaped += c;
            break;
        default:
            // This break leaves only the switch, so the character is dropped and the loop goes on.
            if (unit < 32 || unit == 0xFFFE || unit == 0xFFFF)
                break;
            escaped += c;
        }
    }
    return escaped;
}

} // namespace iw::app::publishing
