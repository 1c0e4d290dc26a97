/*
 * Decodes XML references in text that did not go through an XML parser. decodeXmlEntities finds
 * candidates with a regular expression and lets decodeXmlEntity judge each; an empty answer means
 * that the reference stays in the text.
 */
#include "app/import/xmlentities.h"

#include <QtCore/QRegularExpression>

#include <optional>

namespace iw::app::import {

namespace {

// Built once at first use and shared, as compiling the pattern for each text would be wasteful.
const QRegularExpression &xmlEntityReference()
{
    static const QRegularExpression expression(QStringLiteral("&(amp|lt|gt|quot|apos|#x[0-9a-fA-F]+|#[0-9]+);"));
    return expression;
}

// Digits only, no sign, prefix or white space: what QString::toUInt would
// also let through ("0x", "+", blanks) is no part of a reference.
std::optional<char32_t> xmlEntityNumber(QStringView digits, int base)
{
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (QChar ch : digits) {
        // The ASCII check matters because isDigit also accepts digits of other scripts. With base
        // 16, "41" gives 4 * 16 + 1 = 65.
        const int digit = ch.isDigit() && ch.unicode() < 128 ? ch.unicode() - '0'
            : base == 16 && ch >= u'a' && ch <= u'f'         ? ch.unicode() - 'a' + 10
            : base == 16 && ch >= u'A' && ch <= u'F'         ? ch.unicode() - 'A' + 10
                                                             : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        // Testing after each digit keeps the 64-bit value from overflowing, however long the
        // number is.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    return static_cast<char32_t>(value);
}

} // namespace

QString decodeXmlEntity(const QString &name)
{
    if (name == u"amp")
        return QStringLiteral("&");
    if (name == u"lt")
        return QStringLiteral("<");
    if (name == u"gt")
        return QStringLiteral(">");
    if (name == u"quot")
        return QStringLiteral("\"");
    if (name == u"apos")
        return QStringLiteral("'");
    if (!name.startsWith(u'#'))
        return {};
    // A capital X is accepted here, though the pattern in decodeXmlEntities does not let one
    // through.
    const bool hex = name.size() >= 2 && (name.at(1) == u'x' || name.at(1) == u'X');
    const std::optional<char32_t> code
        = hex ? xmlEntityNumber(QStringView(name).mid(2), 16) : xmlEntityNumber(QStringView(name).mid(1), 10);
    if (!code || *code < 1 || *code > 0x10FFFF)
        return {};
    // A lone surrogate is not a character: saved as UTF-8 it would turn into
    // U+FFFD and silently change the text, so the reference stays.
    if (*code >= 0xD800 && *code <= 0xDFFF)
        return {};
    // A code point above 0xFFFF becomes a surrogate pair, so the result can be two QChars long.
    return QString::fromUcs4(&*code, 1);
}

QString decodeXmlEntities(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    QString result;
    result.reserve(text.size());
    // End of the source text already handled. In "&amp;lt;" the first match gives "&" and moves
    // this to 5; the rest, "lt;", is copied as it is, and the result is "&lt;".
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = xmlEntityReference().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString decoded = decodeXmlEntity(match.captured(1));
        // `copied` stays put, so the undecoded reference is carried over with the next stretch of
        // plain text.
        if (decoded.isEmpty())
            continue;
        result += QStringView(text).mid(copied, match.capturedStart() - copied);
        result += decoded;
        copied = match.capturedEnd();
    }
    result += QStringView(text).mid(copied);
    return result;
}

} // namespace iw::app::import
