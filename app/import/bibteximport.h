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
// field with the same name wins). The sources belong to no project. Never
// fails: what does not parse is skipped; no entry gives an empty list.
std::vector<std::unique_ptr<core::research::Source>> importBibTeX(const QString &text);

// The entries of the text; "@string" macros are applied (none predefined),
// "@comment" and "@preamble" skipped.
std::vector<BibTeXEntry> parseBibTeX(const QString &text);

// "article" to "article-journal", "book" to "book", ...; "other" for types
// the table does not know.
core::research::SourceType bibTeXTypeToSourceType(const QString &type);

// "journal" and "booktitle" to "container-title", "year" to "issued", ...;
// other names unchanged.
QString bibTeXFieldToCsl(const QString &name);

// Braces removed, white-space runs made one space, trimmed.
QString cleanBibTeXValue(const QString &value);

} // namespace iw::app::import
