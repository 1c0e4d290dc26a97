#pragma once

#include "core/conlang/writingsystem.h"

#include <QtCore/QString>

#include <utility>
#include <vector>

namespace iw::app::conlang {

// The language editor's preview of a sample in the script: one row (or
// column) of square cells, each showing a glyph's stored outline (drawn in a
// 100 by 100 box) or, where nothing is drawn, the text itself. Matching here
// ignores case and uses the script's single overall direction. All pure.

// (text, glyph name) for every ligature, then every glyph grapheme, longest
// text first; equal lengths keep that order.
std::vector<std::pair<QString, QString>> sampleMatchTable(const core::conlang::WritingSystem &writingSystem);

// Glyph names for the matched stretches of the text, and the text itself
// where nothing matched (a surrogate pair stays whole), in display order.
std::vector<QString> sampleGlyphSequence(const core::conlang::WritingSystem &writingSystem, const QString &text);

// The preview document with square cells of cellSize; empty for an empty
// text or a cell size of 0 or less.
QString sampleTextSvg(const core::conlang::WritingSystem &writingSystem, const QString &text, int cellSize);

// & as &amp;, < as &lt; and " as &quot;; nothing else is touched.
QString xmlEscape(const QString &text);

} // namespace iw::app::conlang
