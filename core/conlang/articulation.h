#pragma once

#include "core/conlang/glyph.h"
#include "core/conlang/writingsystemenums.h"

#include <QtCore/QString>

#include <vector>

namespace iw::core::conlang {

// A mark laid along the stretch [from, to] of a channel, as fractions of its length.
struct ArticulationMark
{
    ArticulationMarkKind kind = ArticulationMarkKind::ripple;
    double from = 0.0;
    double to = 1.0;
    double amount = 0.0;

    friend bool operator==(const ArticulationMark &, const ArticulationMark &) = default;
};

// A free path (it may double back or close into a shape); where two channels
// cross is a node of the route.
struct ArticulationChannel
{
    QString name;
    QString colour;
    std::vector<StrokePoint> path;
    bool closed = false;
    std::vector<ArticulationMark> marks;

    friend bool operator==(const ArticulationChannel &, const ArticulationChannel &) = default;
};

// The recorded derivation of a glyph from pen routes through channel nodes.
struct Articulation
{
    QString glyphName;
    std::vector<ArticulationChannel> channels;
    ArticulationStrategy strategy = ArticulationStrategy::nearest;
    // The route starts at startAnchor and ends at endAnchor, so the glyphs of a
    // connected script join.
    bool anchored = false;
    StrokePoint startAnchor { 0.0, 1.0 };
    StrokePoint endAnchor { 1.0, 1.0 };

    friend bool operator==(const Articulation &, const Articulation &) = default;
};

} // namespace iw::core::conlang
