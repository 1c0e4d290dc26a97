#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace iw::core::research {
class Source;
}

// In-text citations of research sources in three styles, and the name and
// field helpers the bibliography entries build on. A source's field map is
// keyed by CSL variable names ("author", "issued", ...). Pure functions of
// their arguments; nothing fails: missing fields read as empty text.
namespace iw::app::publishing {

// The stored numbers are what the style boxes carry: never renumber. Any
// other value is accepted everywhere and yields an empty text.
enum class CitationStyle : int {
    Apa = 0,
    Mla = 1,
    Chicago = 2,
};

// One author: at least one of the two parts is non-empty.
struct PersonName
{
    QString family;
    QString given;
    friend bool operator==(const PersonName &, const PersonName &) = default;
};

// "APA", "MLA" or "Chicago"; empty for any other value.
QString citationStyleName(CitationStyle style);
// The field's value trimmed; empty when the source has no such field.
QString sourceFieldText(const core::research::Source &source, const QString &key);
// The first run of four digits in "issued", or empty.
QString sourceYear(const core::research::Source &source);
// "Family, Given" splits at the first comma; otherwise the last plain space
// separates the given names from the family name; one word is a family name.
PersonName parsePersonName(const QString &text);
// The "author" field split on the case-sensitive " and ", in field order;
// pieces that give no name are dropped.
std::vector<PersonName> parseSourceAuthors(const core::research::Source &source);
// "Family, Given", or the family name alone when there is no given name.
QString invertedName(const PersonName &name);
// "Given Family", or the family name alone.
QString naturalName(const PersonName &name);
// "Family, G. N.", or the family name alone when there are no initials.
QString apaName(const PersonName &name);
// "J. R." for "John Ronald": each piece between blanks and full stops gives
// its first character upper-cased and a full stop.
QString nameInitials(const QString &givenNames);
// A non-empty text that does not end in ".", "?" or "!" gets a full stop.
QString withTerminalPeriod(const QString &text);
// The parts trimmed, the empty ones left out, joined with the separator.
QString joinNonEmpty(const QStringList &parts, const QString &separator);
// The family names part of an in-text citation.
QString inTextAuthors(const std::vector<PersonName> &names, CitationStyle style);
// "(Smith & Doe, 2020, p. 42)" and its MLA and Chicago forms; a source
// without authors is cited by its title. The locator is trimmed; empty means
// none.
QString formatInTextCitation(const core::research::Source &source, CitationStyle style, const QString &locator);

} // namespace iw::app::publishing
