#pragma once

#include "app/import/importedmanuscript.h"

#include <QtCore/QString>

#include <vector>

namespace iw::app::import {

// One paragraph of a Word document's main part.
struct DocxParagraph
{
    int level = 0; // 0 ordinary, 1 for "Title", 1 to 9 for "Heading1" to "Heading9"
    QString text; // runs' text, a tab per run tab, a line feed per br or cr
};

// A .docx file as prose documents: the root is titled after the file (its
// name without the last extension, "Imported Document" when that is empty);
// heading paragraphs become nested sections, ordinary paragraphs the body of
// the section above them, escaped as Markdown. A file whose document cannot
// be read whole gives no documents at all: one that cannot be opened, is no
// ZIP archive (or a damaged one), lacks "word/document.xml", whose part
// inflates past the ZIP reader's limit, or whose XML is malformed or uses
// entities. A readable document without text gives the root alone.
ImportedManuscript importDocx(const QString &path);

// The paragraphs of a main document part in document order. Element names
// are compared without their namespace prefix. External entities are never
// loaded, and the reading stops at the first XML error or entity reference;
// `complete`, when given, says whether the part was read to its end.
std::vector<DocxParagraph> parseDocxParagraphs(const QString &xml, bool *complete = nullptr);

// The heading tree of the paragraphs under a root titled `title`; children
// of each parent are numbered from 0; empty ordinary paragraphs leave no trace.
ImportedManuscript buildDocxManuscript(const QString &title, const std::vector<DocxParagraph> &paragraphs);

} // namespace iw::app::import
