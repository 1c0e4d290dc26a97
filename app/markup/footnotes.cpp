/*
 * Finds, numbers, adds and removes footnote markup in Markdown text, with one shared pattern
 * deciding what a reference is. To append definitions, the referenced and defined footnotes are
 * collected first; their ids then decide which references stay, and their order is that of the
 * definition lines. Nothing is kept between calls but the compiled patterns.
 */
#include "app/markup/footnotes.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>

namespace iw::app::markup {

using core::document::Footnote;

// An id is one or more characters other than "]", so "[^]" is no reference.
const QRegularExpression &footnoteReferencePattern()
{
    // A bracket written "\[" is a literal one (plain text that merely looks
    // like a reference or a definition); "\\[" is an escaped backslash
    // followed by a real reference.
    static const QRegularExpression pattern(QStringLiteral(R"((?<!(?<!\\)\\)\[\^([^\]]+)\])"));
    return pattern;
}

// Gaps are filled: with fn1 and fn3 taken, the answer is fn2.
QString nextFootnoteId(const std::vector<Footnote> &footnotes)
{
    std::set<QString> taken;
    for (const Footnote &footnote : footnotes)
        taken.insert(footnote.id);
    for (qint64 n = 1;; ++n) {
        QString candidate = u"fn" + QString::number(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

std::vector<NumberedFootnote> collectNumberedFootnotes(const QString &body, const std::vector<Footnote> &footnotes)
{
    QHash<QString, const Footnote *> byId;
    // The hash points into the caller's vector, which must not change while it is in use.
    for (const Footnote &footnote : footnotes)
        byId.insert(footnote.id, &footnote); // a later footnote with the same id wins

    std::vector<NumberedFootnote> numbered;
    std::set<QString> seen;
    QRegularExpressionMatchIterator it = footnoteReferencePattern().globalMatch(body);
    while (it.hasNext()) {
        const QString id = it.next().captured(1);
        const auto found = byId.constFind(id);
        // Repeated and undefined references use up no number: with fn1 and fn2 defined,
        // "[^x][^fn2][^fn1][^fn2]" numbers fn2 as 1 and fn1 as 2.
        if (seen.contains(id) || found == byId.constEnd())
            continue;
        seen.insert(id);
        numbered.push_back({ id, found.value()->text, int(numbered.size()) + 1, found.value()->endnote });
    }
    return numbered;
}

QString removeUndefinedFootnoteReferences(const QString &body, const std::set<QString> &ids)
{
    QString out;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator it = footnoteReferencePattern().globalMatch(body);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype end = match.capturedEnd(0);
        // The pattern also matches the opening of a definition line; the colon after it tells the
        // two apart.
        const bool definition = end < body.size() && body.at(end) == u':';
        if (definition || ids.contains(match.captured(1)))
            continue;
        // Kept references are passed over and copied with the next stretch. With only fn1 in ids,
        // "a[^x]b[^fn1]c" yields "a" here and "b[^fn1]c" after the loop.
        out += QStringView(body).mid(copied, match.capturedStart(0) - copied);
        copied = end;
    }
    out += QStringView(body).mid(copied);
    return out;
}

QString appendFootnoteDefinitions(const QString &body, const std::vector<Footnote> &footnotes)
{
    const std::vector<NumberedFootnote> numbered = collectNumberedFootnotes(body, footnotes);
    std::set<QString> ids;
    for (const NumberedFootnote &footnote : numbered)
        ids.insert(footnote.id);
    QString out = removeUndefinedFootnoteReferences(body, ids);
    if (numbered.empty())
        return out;
    // The body's last line must be ended first, or the next line feed would only end it and leave
    // no blank line.
    if (!out.endsWith(u'\n'))
        out += u'\n';
    out += u'\n';
    for (const NumberedFootnote &footnote : numbered)
        out += u"[^" + footnote.id + u"]: " + footnote.text + u'\n';
    return out;
}

QString stripFootnoteDefinitions(const QString &markdown)
{
    static const QRegularExpression definitionLine(QStringLiteral(R"(^\s*\[\^[^\]]+\]:)"));
    QStringList kept;
    for (const QString &line : markdown.split(u'\n')) {
        if (!definitionLine.match(line).hasMatch())
            kept.append(line);
    }
    QString out = kept.join(u'\n');
    // References go last: removing them earlier would strip the marker by which definition lines
    // are recognised, and their text would stay behind.
    out.remove(footnoteReferencePattern());
    return out;
}

// Footnotes are matched by id alone, so those sharing an id are either all returned or all left
// out.
std::vector<Footnote> unreferencedFootnotes(const QString &body, const std::vector<Footnote> &footnotes)
{
    std::set<QString> referenced;
    QRegularExpressionMatchIterator it = footnoteReferencePattern().globalMatch(body);
    while (it.hasNext())
        referenced.insert(it.next().captured(1));
    std::vector<Footnote> result;
    for (const Footnote &footnote : footnotes) {
        if (!referenced.contains(footnote.id))
            result.push_back(footnote);
    }
    return result;
}

} // namespace iw::app::markup
