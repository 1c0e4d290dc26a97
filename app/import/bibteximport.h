#pragma once

#include "core/research/source.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

namespace iw::app::import {

struct BibTeXField
{
    QString name; // lower-case
    QString value; // cleaned
};

struct BibTeXEntry
{
    QString type; // lower-case; never empty, "string", "comment" or "preamble"
    QString key; // trimmed, as written; may be empty
    std::vector<BibTeXField> fields; // input order; names may repeat
};

// BibTeX text as new research sources, one per entry in order: the type
// mapped to a source type, the first "title" as title, the citation key
// kept and the other non-empty fields stored under their CSL names (a later
// field with the same name wins). The sources belong to no project. What does
// not parse is skipped; no entry gives an empty list. A value that grows past
// a bound (100,000 characters, or 10 million for all values together; string
// macros that repeat themselves double with each definition) ends the import:
// the list is empty and `error`, when given, says why.
std::vector<std::unique_ptr<core::research::Source>> importBibTeX(const QString &text, QString *error = nullptr);

// The entries of the text; "@string" macros are applied (none predefined),
// "@comment" and "@preamble" skipped. Empty, with `error` set, when a value
// passes the bounds above.
std::vector<BibTeXEntry> parseBibTeX(const QString &text, QString *error = nullptr);

// "article" to "article-journal", "book" to "book", ...; "other" for types
// the table does not know.
core::research::SourceType bibTeXTypeToSourceType(const QString &type);

// "journal" and "booktitle" to "container-title", "year" to "issued", ...;
// other names unchanged.
QString bibTeXFieldToCsl(const QString &name);

// TeX made plain (accent commands such as \"u and {\"o} as accented letters,
// \ss, \o, \ae and their kin as letters, \&, \%, \$, \#, \_ as their
// characters, \url{...} as its address; other commands stay as written),
// grouping braces removed, white-space runs made one space, trimmed.
QString cleanBibTeXValue(const QString &value);

} // namespace iw::app::import
