#include "app/writingsystem/strokeoutline.h"

#include <QtCore/QByteArray>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace iw::app::writingsystem {

using core::conlang::PressureModel;
using core::conlang::Stroke;
using core::conlang::StrokePoint;
using core::conlang::StrokeSmoothing;

namespace {

double outlineClamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

// Integer mixing for the tremor lattice: every bit of the input reaches every
// bit of the output, so neighbouring lattice cells look unrelated.
std::uint32_t tremorHash(std::uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7FEB352DU;
    x ^= x >> 15;
    x *= 0x846CA68BU;
    x ^= x >> 16;
    return x;
}

// Value noise along the stroke, one lattice step per lambda of length,
// blended by a cosine; the result is the offset along the normal.
double tremorOffset(double t, double length, const GlyphRenderStyle &style)
{
    const auto &pen = style.pen;
    if (!(pen.tremor > 0.0) || !(length > 0.0))
        return 0.0;
    const double lambda = pen.tremorScale <= 0.01 ? 0.01 : pen.tremorScale;
    const double v = t * length / lambda;
    const double cell = std::floor(v);
    const auto k = static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(cell)));
    const double f = v - cell;
    const std::uint32_t h = k * 0x9E3779B9U;
    const double r1 = tremorHash(h ^ style.seed) / 4294967295.0;
    const double r2 = tremorHash((h + 0x9E3779B9U) ^ style.seed) / 4294967295.0;
    const double s = (1.0 - std::cos(f * std::numbers::pi)) / 2.0;
    double offset = (r1 * (1.0 - s) + r2 * s - 0.5) * pen.tremor;
    if (!style.tremorAtEnds)
        offset *= std::sin(outlineClamp01(t) * std::numbers::pi);
    return offset;
}

} // namespace

std::vector<StrokePoint> sampleStroke(const Stroke &stroke, int samplesPerSegment)
{
    const auto &points = stroke.points;
    const int n = static_cast<int>(points.size());
    if (n < 2 || stroke.smoothing == StrokeSmoothing::none || samplesPerSegment < 1)
        return points;
    const bool catmull = stroke.smoothing == StrokeSmoothing::catmull;
    auto at = [&](int k) -> const StrokePoint & { return points[static_cast<std::size_t>(std::clamp(k, 0, n - 1))]; };
    const int segments = stroke.closed ? n : n - 1;

    std::vector<StrokePoint> out;
    out.reserve(static_cast<std::size_t>(segments) * static_cast<std::size_t>(samplesPerSegment) + 1);
    for (int i = 0; i < segments; ++i) {
        const StrokePoint &p1 = points[static_cast<std::size_t>(i)];
        // Only P2 wraps on a closed stroke; P0, P3 and the corner tests clamp.
        const StrokePoint &p2 = stroke.closed ? points[static_cast<std::size_t>((i + 1) % n)] : at(i + 1);
        out.push_back(p1);
        if (at(i).corner || at(i + 1).corner)
            continue;
        const StrokePoint &p0 = at(i - 1);
        const StrokePoint &p3 = at(i + 2);
        for (int k = 1; k < samplesPerSegment; ++k) {
            const double u = static_cast<double>(k) / samplesPerSegment;
            StrokePoint sample;
            if (catmull) {
                auto curve = [u](double a0, double a1, double a2, double a3) {
                    return 0.5
                        * (2.0 * a1 + (a2 - a0) * u + (2.0 * a0 - 5.0 * a1 + 4.0 * a2 - a3) * u * u
                            + (-a0 + 3.0 * a1 - 3.0 * a2 + a3) * u * u * u);
                };
                sample.x = curve(p0.x, p1.x, p2.x, p3.x);
                sample.y = curve(p0.y, p1.y, p2.y, p3.y);
            } else {
                sample.x = p1.x + (p2.x - p1.x) * u;
                sample.y = p1.y + (p2.y - p1.y) * u;
            }
            sample.pressure = p1.pressure + (p2.pressure - p1.pressure) * u;
            sample.corner = false;
            out.push_back(sample);
        }
    }
    if (!stroke.closed)
        out.push_back(points.back());
    return out;
}

double strokeLength(const Stroke &stroke)
{
    const auto &points = stroke.points;
    if (points.size() < 2)
        return 0.0;
    double length = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i)
        length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    if (stroke.closed && points.size() >= 3)
        length += std::hypot(points.front().x - points.back().x, points.front().y - points.back().y);
    return length;
}

double synthesisedPressure(double dx, double dy)
{
    const double len = std::hypot(dx, dy);
    return len > 0.0 ? 0.5 + 0.5 * dy / len : 1.0;
}

double nibHalfWidth(double t, double tx, double ty, double capturedPressure, const GlyphRenderStyle &style)
{
    const auto &pen = style.pen;

    double fp = 1.0;
    const auto model = pen.pressureModel;
    if (model == PressureModel::captured || model == PressureModel::synthesised || model == PressureModel::combined) {
        double q = capturedPressure;
        if (model == PressureModel::synthesised || (model == PressureModel::combined && capturedPressure >= 1.0))
            q = synthesisedPressure(tx, ty);
        fp = 1.0 - (1.0 - outlineClamp01(q)) * outlineClamp01(pen.pressureDepth);
    }

    double ft = 1.0;
    if (pen.taper > 0.0) {
        const double a = style.taperStart ? t : 1.0;
        const double b = style.taperEnd ? 1.0 - t : 1.0;
        const double m = a <= b ? a : b;
        const double e = pen.taperExponent <= 0.01 ? 0.01 : pen.taperExponent;
        ft = 1.0 - std::pow(1.0 - outlineClamp01(m), e) * pen.taper;
    }

    double fd = 1.0;
    // An angle of exactly 0 stands for a round nib that has no direction.
    if (pen.nibAngle != 0.0 && std::hypot(tx, ty) > 0.0)
        fd = std::abs(std::sin(std::atan2(ty, tx) - pen.nibAngle * std::numbers::pi / 180.0)) * 0.85 + 0.15;

    return std::max(fp * pen.nibWidth * ft * fd, 0.0) * 0.5;
}

std::vector<StrokePoint> strokeOutline(const Stroke &stroke, const GlyphRenderStyle &style)
{
    const std::vector<StrokePoint> samples = sampleStroke(stroke, 12);
    const std::size_t n = samples.size();
    if (n < 2)
        return {};
    Stroke sampled;
    sampled.closed = stroke.closed;
    sampled.points = samples;
    const double length = strokeLength(sampled);
    // A closed stroke is a loop: it has no ends to taper, its first and last
    // samples are neighbours, and it runs on past its last sample back to
    // the first.
    const bool loop = stroke.closed && n >= 3;
    GlyphRenderStyle loopStyle = style;
    if (loop) {
        loopStyle.taperStart = false;
        loopStyle.taperEnd = false;
    }
    const double span = static_cast<double>(loop ? n : n - 1);

    std::vector<StrokePoint> left(n);
    std::vector<StrokePoint> right(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / span;
        const StrokePoint &next = loop ? samples[(i + 1) % n] : samples[std::min(i + 1, n - 1)];
        const StrokePoint &previous = loop ? samples[(i + n - 1) % n] : samples[i == 0 ? 0 : i - 1];
        double tx = next.x - previous.x;
        double ty = next.y - previous.y;
        const double d = std::hypot(tx, ty);
        if (d > 0.0) {
            tx /= d;
            ty /= d;
        } else {
            tx = 1.0;
            ty = 0.0;
        }
        const double nx = -ty;
        const double ny = tx;
        double w = nibHalfWidth(t, tx, ty, samples[i].pressure, loopStyle) * stroke.penScale;
        // At a corner the sides meet in a mitre, so that the segments on
        // both sides keep the full width (a square's sides included); the
        // mitre is cut off at four widths for a sharp turn.
        if (samples[i].corner && (i > 0 || loop) && (i + 1 < n || loop)) {
            const double ox = samples[i].x - previous.x;
            const double oy = samples[i].y - previous.y;
            const double od = std::hypot(ox, oy);
            if (od > 0.0) {
                const double cosine = std::abs(nx * (-oy / od) + ny * (ox / od));
                w /= std::max(cosine, 0.25);
            }
        }
        const double o = tremorOffset(t, length, style);
        const double mx = samples[i].x + o * nx;
        const double my = samples[i].y + o * ny;
        left[i] = StrokePoint { mx + w * nx, my + w * ny, 1.0, false };
        right[i] = StrokePoint { mx - w * nx, my - w * ny, 1.0, false };
    }
    std::vector<StrokePoint> outline;
    outline.reserve(2 * n + 2);
    outline.insert(outline.end(), left.begin(), left.end());
    if (loop) {
        // The one side round the loop and back to its start, then the other
        // side round the other way: the sides wind in opposite directions,
        // so what they enclose between them is the ring, under either fill
        // rule, and the bridges between them cover nothing.
        outline.push_back(left.front());
        outline.push_back(right.front());
    }
    outline.insert(outline.end(), right.rbegin(), right.rend());
    return outline;
}

std::uint32_t fnv1aHash(const QString &text)
{
    std::uint32_t h = 0x811C9DC5U;
    const QByteArray bytes = text.toUtf8();
    for (const char c : bytes) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619U;
    }
    return h;
}

} // namespace iw::app::writingsystem
