/*
 * Reads authors, year and other fields out of a research source's texts and builds in-text
 * citations from them; the name and text helpers also serve the bibliography. An author field
 * becomes a list of names split into family and given parts, which the small formatters then
 * arrange. Missing data travels as empty text, which the helpers pass on without adding
 * punctuation.
 */
#include "app/publishing/citations.h"

#include "core/research/source.h"

#include <QtCore/QRegularExpression>

namespace iw::app::publishing {

namespace {

const QRegularExpression &citationYearPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\d{4}"));
    return pattern;
}

const QRegularExpression &citationInitialsSeparator()
{
    static const QRegularExpression pattern(QStringLiteral("[\\s.]+"));
    return pattern;
}

} // namespace

QString citationStyleName(CitationStyle style)
{
    switch (style) {
    case CitationStyle::Apa:
        return QStringLiteral("APA");
    case CitationStyle::Mla:
        return QStringLiteral("MLA");
    case CitationStyle::Chicago:
        return QStringLiteral("Chicago");
    }
    return QString();
}

QString sourceFieldText(const core::research::Source &source, const QString &key)
{
    const auto found = source.fields().find(key);
    return found == source.fields().end() ? QString() : found->second.trimmed();
}

QString sourceYear(const core::research::Source &source)
{
    const QRegularExpressionMatch match
        = citationYearPattern().match(sourceFieldText(source, QStringLiteral("issued")));
    // The first four digits in a row count, wherever they stand: “2019-05-03” and “May 2019” both
    // give “2019”, while “c. 850” gives nothing.
    return match.hasMatch() ? match.captured(0) : QString();
}

PersonName parsePersonName(const QString &text)
{
    const QString trimmed = text.trimmed();
    PersonName name;
    const qsizetype comma = trimmed.indexOf(QLatin1Char(','));
    // The comma is tried first: “Doe, Jane” holds a space too, and splitting there would make Jane
    // the family name. Only the first comma counts; later ones stay in the given names.
    if (comma >= 0) {
        name.family = trimmed.left(comma).trimmed();
        name.given = trimmed.mid(comma + 1).trimmed();
        return name;
    }
    // Without a comma the last word is the family name: “Jane Q. Doe” gives “Doe” and “Jane Q.”
    const qsizetype space = trimmed.lastIndexOf(QLatin1Char(' '));
    if (space >= 0) {
        name.family = trimmed.mid(space + 1).trimmed();
        name.given = trimmed.left(space).trimmed();
        return name;
    }
    name.family = trimmed;
    return name;
}

std::vector<PersonName> parseSourceAuthors(const core::research::Source &source)
{
    std::vector<PersonName> names;
    const QString authors = sourceFieldText(source, QStringLiteral("author"));
    if (authors.isEmpty())
        return names;
    // The separator is lower-case with a space on each side, so “Anderson” is not cut, and “Doe,
    // Jane and Roe, Richard” gives two names.
    const QStringList pieces = authors.split(QStringLiteral(" and "), Qt::SkipEmptyParts, Qt::CaseSensitive);
    for (const QString &piece : pieces) {
        PersonName name = parsePersonName(piece);
        // A piece such as a lone comma parses to two empty parts and is dropped.
        if (!name.family.isEmpty() || !name.given.isEmpty())
            names.push_back(std::move(name));
    }
    return names;
}

QString invertedName(const PersonName &name)
{
    return name.given.isEmpty() ? name.family : name.family + QStringLiteral(", ") + name.given;
}

QString naturalName(const PersonName &name)
{
    return name.given.isEmpty() ? name.family : name.given + QLatin1Char(' ') + name.family;
}

// Splitting at runs of white space and full stops makes “J.R.” and “jane rose” both come out as
// “J. R.”
QString nameInitials(const QString &givenNames)
{
    const QStringList pieces = givenNames.split(citationInitialsSeparator(), Qt::SkipEmptyParts);
    QStringList initials;
    initials.reserve(pieces.size());
    for (const QString &piece : pieces)
        initials.append(piece.left(1).toUpper() + QLatin1Char('.'));
    return initials.join(QLatin1Char(' '));
}

QString apaName(const PersonName &name)
{
    const QString initials = nameInitials(name.given);
    return initials.isEmpty() ? name.family : name.family + QStringLiteral(", ") + initials;
}

QString withTerminalPeriod(const QString &text)
{
    // Empty text must stay empty, or joinNonEmpty would keep a lone full stop.
    if (text.isEmpty())
        return text;
    const QChar last = text.back();
    if (last == QLatin1Char('.') || last == QLatin1Char('?') || last == QLatin1Char('!'))
        return text;
    return text + QLatin1Char('.');
}

// Parts are trimmed before the test, so blank ones leave no doubled separator: “Doe”, a space and
// “2019” joined by a comma and a space give “Doe, 2019”.
QString joinNonEmpty(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    kept.reserve(parts.size());
    for (const QString &part : parts) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            kept.append(trimmed);
    }
    return kept.join(separator);
}

QString inTextAuthors(const std::vector<PersonName> &names, CitationStyle style)
{
    if (names.empty())
        return QString();
    if (names.size() == 1)
        return names[0].family;
    if (names.size() == 2) {
        const QString joiner = style == CitationStyle::Apa ? QStringLiteral(" & ") : QStringLiteral(" and ");
        return names[0].family + joiner + names[1].family;
    }
    // Chicago still names three authors; APA and MLA shorten to the first one here, and all three
    // styles do so from four on.
    if (names.size() == 3 && style == CitationStyle::Chicago)
        return names[0].family + QStringLiteral(", ") + names[1].family + QStringLiteral(", and ") + names[2].family;
    return names[0].family + QStringLiteral(" et al.");
}

// For Doe and Roe, 2019, page 12 the results are “(Doe & Roe, 2019, p. 12)” in APA, “(Doe and Roe
// 12)” in MLA and “(Doe and Roe 2019, 12)” in Chicago. MLA leaves the date out altogether.
QString formatInTextCitation(const core::research::Source &source, CitationStyle style, const QString &locator)
{
    const std::vector<PersonName> names = parseSourceAuthors(source);
    const QString authorPart = names.empty() ? source.title() : inTextAuthors(names, style);
    const QString year = sourceYear(source);
    const QString yearOrNoDate = year.isEmpty() ? QStringLiteral("n.d.") : year;
    const QString page = locator.trimmed();
    QString inner;
    switch (style) {
    case CitationStyle::Apa:
        inner = joinNonEmpty({ authorPart, yearOrNoDate }, QStringLiteral(", "));
        if (!page.isEmpty())
            inner += QStringLiteral(", p. ") + page;
        break;
    case CitationStyle::Mla:
        inner = joinNonEmpty({ authorPart, page }, QStringLiteral(" "));
        break;
    case CitationStyle::Chicago:
        inner = joinNonEmpty({ authorPart, yearOrNoDate }, QStringLiteral(" "));
        if (!page.isEmpty())
            inner += QStringLiteral(", ") + page;
        break;
    default:
        return QString();
    }
    return QStringLiteral("(%1)").arg(inner);
}

} // namespace iw::app::publishing
