#pragma once

// Screenplays to and from Final Draft's FDX, an XML format.
//
// Both directions take and return text; the callers read and write the files
// (as UTF-8). Pure functions, safe on any thread; neither fails.

#include "app/document/screenplay.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace iw::app::document {

// Every "Paragraph" element of the script becomes one element: its kind from
// the "Type" attribute (action when missing or not one of ours), the dual flag
// from "DualDialogue" equal to "Yes" exactly, and the text of its direct
// "Text" children joined without separators, taken as is. A paragraph that
// wraps a "DualDialogue" element (as Final Draft writes a pair of speeches
// side by side) gives the paragraphs inside it instead, the second speech
// marked dual; the wrapper itself only when it has text. The paragraphs of
// the "TitlePage" are not part of the script and are skipped. Paragraphs
// nested inside a paragraph otherwise, and "Text" elements nested below
// other children, contribute nothing. Malformed XML ends the reading: the
// result holds the paragraphs completed before the error. No external
// entities are ever resolved.
std::vector<ScreenplayElement> parseFdx(const QString &xml);

// A minimal, indented FDX document: "FinalDraft" (DocumentType "Script",
// Template "No", Version "1") holding "Content" with one "Paragraph" per
// element. No title page, layout or styles; the section depth is not kept.
// Characters that XML 1.0 cannot hold (control characters other than tab,
// line feed and carriage return, U+FFFE, U+FFFF, unpaired surrogates) are
// left out, so the document is always well-formed.
QString writeFdx(const std::vector<ScreenplayElement> &elements);

// The kind whose FDX name equals the text exactly (case and spacing count).
std::optional<ScreenplayElementKind> screenplayElementKindFromFdx(const QString &name);

// The FDX name of a kind, such as "Scene Heading"; empty outside the ten kinds.
QString fdxTypeName(ScreenplayElementKind kind);

} // namespace iw::app::document
