/*
 * Formats research sources as plain-text bibliography entries and sorts them. The source's type
 * decides which fields are read, and each formatter gathers its sentences in a list that
 * joinNonEmpty joins with spaces. Missing data therefore needs little special handling: an empty
 * field stays empty through withTerminalPeriod and drops out in the join. For a whole bibliography
 * the sort keys are computed first, then the sources are ordered and formatted in turn.
 */
#include "app/publishing/bibliography.h"

#include "core/research/source.h"

#include <algorithm>

namespace iw::app::publishing {

namespace {

// APA treats the three groups differently, while MLA and Chicago only ask whether a source is a
// book.
enum class BibliographyGroup {
    article,
    web,
    book,
};

BibliographyGroup bibliographyGroupOf(const core::research::Source &source)
{
    const QString type = core::research::sourceTypeName(source.sourceType());
    if (type == QLatin1String("article-journal") || type == QLatin1String("article-magazine")
        || type == QLatin1String("article-newspaper") || type == QLatin1String("paper-conference"))
        return BibliographyGroup::article;
    if (type == QLatin1String("webpage"))
        return BibliographyGroup::web;
    // Types not named above, an unknown one included, end up as books, so a new article-like type
    // has to be added to the list.
    return BibliographyGroup::book;
}

// Missing and blank fields both come back as empty text, so the formatters need only isEmpty().
QString bibliographyField(const core::research::Source &source, const char *key)
{
    return sourceFieldText(source, QString::fromLatin1(key));
}

// Curly quotation marks around a title whose full stop falls inside them.
QString bibliographyQuotedTitle(const core::research::Source &source)
{
    return QStringLiteral("\u201C%1\u201D").arg(withTerminalPeriod(source.title()));
}

struct BibliographySortKey
{
    QString name;
    QString year;
};

BibliographySortKey bibliographySortKeyOf(const core::research::Source &source)
{
    const std::vector<PersonName> authors = parseSourceAuthors(source);
    return { authors.empty() ? source.title() : authors.front().family, sourceYear(source) };
}

// Years are four digits or empty, so comparing them as text gives the numeric order. Equal keys
// return false both ways, as std::sort requires of its comparison.
bool bibliographyKeyLess(const BibliographySortKey &a, const BibliographySortKey &b)
{
    const int byName = QString::localeAwareCompare(a.name, b.name);
    if (byName != 0)
        return byName < 0;
    return a.year < b.year;
}

} // namespace

QString apaAuthorList(const std::vector<PersonName> &names)
{
    const std::size_t count = names.size();
    if (count == 0)
        return QString();
    if (count == 1)
        return apaName(names[0]);
    if (count == 2)
        return apaName(names[0]) + QStringLiteral(", & ") + apaName(names[1]);
    QStringList leading;
    // Up to twenty names are all listed. The loop stops before the last one, which follows the
    // ampersand: three names give “Doe, J., Roe, R., & Lee, A.”
    if (count <= 20) {
        for (std::size_t i = 0; i + 1 < count; ++i)
            leading.append(apaName(names[i]));
        return leading.join(QStringLiteral(", ")) + QStringLiteral(", & ") + apaName(names.back());
    }
    // From twenty-one names on, the first nineteen and the last remain, with an ellipsis and no
    // ampersand between them: of 21 names only the twentieth is left out.
    for (std::size_t i = 0; i < 19; ++i)
        leading.append(apaName(names[i]));
    return leading.join(QStringLiteral(", ")) + QStringLiteral(", \u2026 ") + apaName(names.back());
}

// Only the first name is inverted, as the entry is filed under it: “Doe, Jane, and Richard Roe”.
// From three names on, the others become “et al.”
QString mlaAuthorList(const std::vector<PersonName> &names)
{
    const std::size_t count = names.size();
    if (count == 0)
        return QString();
    if (count == 1)
        return invertedName(names[0]);
    if (count == 2)
        return invertedName(names[0]) + QStringLiteral(", and ") + naturalName(names[1]);
    return invertedName(names[0]) + QStringLiteral(", et al.");
}

QString chicagoAuthorList(const std::vector<PersonName> &names)
{
    const std::size_t count = names.size();
    if (count == 0)
        return QString();
    if (count == 1)
        return invertedName(names[0]);
    if (count == 2)
        return invertedName(names[0]) + QStringLiteral(", and ") + naturalName(names[1]);
    QString list = invertedName(names[0]);
    if (count <= 10) {
        for (std::size_t i = 1; i + 1 < count; ++i)
            list += QStringLiteral(", ") + naturalName(names[i]);
        return list + QStringLiteral(", and ") + naturalName(names.back());
    }
    // Beyond ten names, seven are kept: the inverted first one and indexes 1 to 6. Ten names are
    // still listed in full.
    for (std::size_t i = 1; i < 7; ++i)
        list += QStringLiteral(", ") + naturalName(names[i]);
    return list + QStringLiteral(", et al.");
}

QString formatApaEntry(const core::research::Source &source, const std::vector<PersonName> &authors)
{
    const QString year = sourceYear(source);
    const QString dateBlock = QStringLiteral("(%1).").arg(year.isEmpty() ? QStringLiteral("n.d.") : year);
    QStringList body;
    // Each case puts the title first and leaves the body non-empty; the branch without authors
    // below relies on both.
    switch (bibliographyGroupOf(source)) {
    case BibliographyGroup::article: {
        QString container = bibliographyField(source, "container-title");
        const QString volume = bibliographyField(source, "volume");
        // The issue is read only inside the volume's branch, since it is written straight onto the
        // volume: container “Maps”, volume 12, issue 3 and page 45-50 give “Maps, 12(3), 45-50.”
        if (!volume.isEmpty()) {
            container += QStringLiteral(", ") + volume;
            const QString issue = bibliographyField(source, "issue");
            if (!issue.isEmpty())
                container += QStringLiteral("(%1)").arg(issue);
        }
        const QString page = bibliographyField(source, "page");
        if (!page.isEmpty())
            container += QStringLiteral(", ") + page;
        body << withTerminalPeriod(source.title()) << withTerminalPeriod(container);
        break;
    }
    case BibliographyGroup::web:
        body << withTerminalPeriod(source.title()) << withTerminalPeriod(bibliographyField(source, "container-title"))
             << bibliographyField(source, "URL");
        break;
    case BibliographyGroup::book: {
        QString title = source.title();
        const QString edition = bibliographyField(source, "edition");
        // The edition joins the title before the full stop is added: title “Atlas” and edition
        // “2nd” give “Atlas (2nd ed.).”
        if (!edition.isEmpty())
            title += QStringLiteral(" (%1 ed.)").arg(edition);
        body << withTerminalPeriod(title) << withTerminalPeriod(bibliographyField(source, "publisher"));
        break;
    }
    }
    QStringList parts;
    if (!authors.empty()) {
        parts << withTerminalPeriod(apaAuthorList(authors)) << dateBlock << body;
    } else {
        // Without authors the title takes their place ahead of the date: “Atlas. (2019). Press.”
        parts << body.front() << dateBlock << body.mid(1);
    }
    return joinNonEmpty(parts, QStringLiteral(" "));
}

// The year comes late here, after the publisher or the issue, and a missing one is simply left
// out, with no “n.d.” in its place.
QString formatMlaEntry(const core::research::Source &source, const std::vector<PersonName> &authors)
{
    QStringList parts { withTerminalPeriod(mlaAuthorList(authors)) };
    const QString year = sourceYear(source);
    if (bibliographyGroupOf(source) == BibliographyGroup::book) {
        parts << withTerminalPeriod(source.title());
        const QString publisher = bibliographyField(source, "publisher");
        const QString block = year.isEmpty() ? publisher : joinNonEmpty({ publisher, year }, QStringLiteral(", "));
        parts << withTerminalPeriod(block);
    } else {
        parts << bibliographyQuotedTitle(source);
        // Unlike in APA, volume and issue are independent of each other: a full set gives “Maps,
        // vol. 12, no. 3, 2019, pp. 45-50.”
        QString container = bibliographyField(source, "container-title");
        const QString volume = bibliographyField(source, "volume");
        if (!volume.isEmpty())
            container += QStringLiteral(", vol. ") + volume;
        const QString issue = bibliographyField(source, "issue");
        if (!issue.isEmpty())
            container += QStringLiteral(", no. ") + issue;
        if (!year.isEmpty())
            container += QStringLiteral(", ") + year;
        const QString page = bibliographyField(source, "page");
        if (!page.isEmpty())
            container += QStringLiteral(", pp. ") + page;
        parts << withTerminalPeriod(container) << bibliographyField(source, "URL");
    }
    return joinNonEmpty(parts, QStringLiteral(" "));
}

// The date directly follows the authors and is “n.d.” when no year is known; withTerminalPeriod
// supplies the last full stop of that text.
QString formatChicagoEntry(const core::research::Source &source, const std::vector<PersonName> &authors)
{
    const QString year = sourceYear(source);
    QStringList parts { withTerminalPeriod(chicagoAuthorList(authors)),
        withTerminalPeriod(year.isEmpty() ? QStringLiteral("n.d") : year) };
    if (bibliographyGroupOf(source) == BibliographyGroup::book) {
        parts << withTerminalPeriod(source.title());
        const QString place = bibliographyField(source, "publisher-place");
        const QString publisher = bibliographyField(source, "publisher");
        // “London” and “Press” give “London: Press.”; with either one missing the colon goes too.
        parts << withTerminalPeriod(
            place.isEmpty() ? publisher : joinNonEmpty({ place, publisher }, QStringLiteral(": ")));
    } else {
        parts << bibliographyQuotedTitle(source);
        // The year is already placed after the authors, so it is not repeated here: the result
        // reads “Maps 12 (3): 45-50.”
        QString container = bibliographyField(source, "container-title");
        const QString volume = bibliographyField(source, "volume");
        if (!volume.isEmpty())
            container += QLatin1Char(' ') + volume;
        const QString issue = bibliographyField(source, "issue");
        if (!issue.isEmpty())
            container += QStringLiteral(" (%1)").arg(issue);
        const QString page = bibliographyField(source, "page");
        if (!page.isEmpty())
            container += QStringLiteral(": ") + page;
        parts << withTerminalPeriod(container) << bibliographyField(source, "URL");
    }
    return joinNonEmpty(parts, QStringLiteral(" "));
}

QString formatBibliographyEntry(const core::research::Source &source, CitationStyle style)
{
    switch (style) {
    case CitationStyle::Apa:
        return formatApaEntry(source, parseSourceAuthors(source));
    case CitationStyle::Mla:
        return formatMlaEntry(source, parseSourceAuthors(source));
    case CitationStyle::Chicago:
        return formatChicagoEntry(source, parseSourceAuthors(source));
    }
    // The switch has no default, so a value outside the enumerators arrives here and gives an
    // empty entry.
    return QString();
}

bool bibliographyLess(const core::research::Source &a, const core::research::Source &b)
{
    return bibliographyKeyLess(bibliographySortKeyOf(a), bibliographySortKeyOf(b));
}

QString formatBibliography(const std::vector<const core::research::Source *> &sources, CitationStyle style)
{
    // Each source's key is computed once: parsing both sources' authors on
    // every comparison made long bibliographies slow. The order is the one
    // bibliographyLess gives.
    std::vector<std::pair<BibliographySortKey, const core::research::Source *>> keyed;
    keyed.reserve(sources.size());
    for (const core::research::Source *source : sources) {
        // Null pointers are dropped here, so the formatting loop below can dereference without
        // checking.
        if (source)
            keyed.emplace_back(bibliographySortKeyOf(*source), source);
    }
    std::sort(
        keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return bibliographyKeyLess(a.first, b.first); });
    QStringList entries;
    entries.reserve(static_cast<qsizetype>(keyed.size()));
    for (const auto &[key, source] : keyed)
        entries.append(formatBibliographyEntry(*source, style));
    return entries.join(QLatin1Char('\n'));
}

} // namespace iw::app::publishing
