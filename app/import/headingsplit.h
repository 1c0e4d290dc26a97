#pragma once

#include "app/import/importedmanuscript.h"

#include <QtCore/QString>

namespace iw::app::import {

// 1 to 6 for a Markdown heading line (marks at the very start, then white
// space), 0 otherwise.
int headingLevel(const QString &line);

// Cuts Markdown into a root (titled `title`, body: the text before the first
// heading of the level) and one prose child per heading of `level`, sort
// orders from 1, each child's body the lines up to the next such heading.
// `level` below 0 means no split; 0 means the shallowest heading level the
// text has. Without headings of that level the root alone holds the whole
// text, trimmed. Footnote definitions ("[^id]: text" lines, outside fenced
// code) are taken out of the text and become the footnotes of every
// document whose body refers to them; one that nothing refers to stays with
// the document it was written in. Never fails.
ImportedManuscript splitAtHeadings(const QString &markdown, const QString &title, int level);

} // namespace iw::app::import
