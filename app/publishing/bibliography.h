#pragma once

#include "app/publishing/citations.h"

#include <QtCore/QString>

#include <vector>

namespace iw::core::research {
class Source;
}

// Bibliography entries of research sources in the three citation styles, as
// plain text (no markup; the only typographic characters are the curly
// quotation marks around article titles and the ellipsis of long APA author
// lists), and the sorted bibliography of many sources. Pure functions.
namespace iw::app::publishing {

// The author block of an entry in each style, from the parsed names.
QString apaAuthorList(const std::vector<PersonName> &names);
QString mlaAuthorList(const std::vector<PersonName> &names);
QString chicagoAuthorList(const std::vector<PersonName> &names);

// One entry from a source and its parsed authors. Journal, magazine and
// newspaper articles and conference papers are formatted as articles,
// "webpage" as a web page, every other type as a book.
QString formatApaEntry(const core::research::Source &source, const std::vector<PersonName> &authors);
QString formatMlaEntry(const core::research::Source &source, const std::vector<PersonName> &authors);
QString formatChicagoEntry(const core::research::Source &source, const std::vector<PersonName> &authors);
// Parses the authors and formats the entry; empty for any other style value.
QString formatBibliographyEntry(const core::research::Source &source, CitationStyle style);

// The entries of the non-null sources in bibliographyLess order, joined by
// single line feeds (none after the last).
QString formatBibliography(const std::vector<const core::research::Source *> &sources, CitationStyle style);
// The first author's family name (the title when there are no authors),
// compared with the current locale's collation; on a tie the smaller year text
// (an empty one first).
bool bibliographyLess(const core::research::Source &a, const core::research::Source &b);

} // namespace iw::app::publishing
