#pragma once

#include "app/writingsystem/glyphlayout.h"
#include "app/writingsystem/strokeoutline.h"
#include "core/conlang/writingsystem.h"

#include <QtCore/QHash>
#include <QtCore/QString>

namespace iw::app::writingsystem {

// Laid-out script text as one self-contained SVG document: each drawn glyph a
// group translated to its cell, holding its outline drawn with the script's
// nib pen at the cell size; fill is left to the embedding context through
// currentColor. Pure and cannot fail; an empty result is still a valid document.

QString renderTextSvg(
    const core::conlang::WritingSystem &writingSystem, const QString &text, const TextLayoutOptions &options);
QString scriptSpecimenSvg(
    const core::conlang::WritingSystem &writingSystem, const TextLayoutOptions &options, int columns);
// Placements naming no glyph, or a glyph with nothing to draw, leave their cell blank.
QString layoutToSvg(const core::conlang::WritingSystem &writingSystem, const GlyphLayout &layout);
// The outlines layoutToSvg draws, by glyph, variant, cell size and tapers,
// as escaped path data. Valid for one writing system as it is, pen included.
using GlyphOutlineCache = QHash<QString, QString>;
// The same, taking outlines from the cache and adding those it draws, so a
// caller rendering several passages in one unchanged script outlines each
// glyph once.
QString layoutToSvg(
    const core::conlang::WritingSystem &writingSystem, const GlyphLayout &layout, GlyphOutlineCache &outlines);
// The script's pen, a tremor seeded by the glyph's name, the placement's
// tapers; joined scripts keep their stroke ends free of tremor.
GlyphRenderStyle glyphRenderStyle(const core::conlang::WritingSystem &writingSystem, const GlyphPlacement &placement);

} // namespace iw::app::writingsystem
