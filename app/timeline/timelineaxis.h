#pragma once

#include "core/calendar/calendar.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <array>
#include <vector>

namespace iw::app::timeline {

// Ticks and labels of the timeline's time axis in the project's own calendar,
// whose months may have any lengths and names and whose years may be counted
// in named eras. Pure functions, used on the GUI thread when the axis is
// drawn; the shared step ladder is built on first use, safely from any thread.
// Instant arithmetic saturates at the 64-bit edges instead of wrapping.

enum class TickUnit : int { minute = 0, hour = 1, day = 2, month = 3, year = 4 };

struct TickStep
{
    TickUnit unit = TickUnit::year;
    qint64 count = 1;

    friend bool operator==(const TickStep &, const TickStep &) = default;
};

// Minimum distances in pixels between ticks (values below 1 count as 1):
// `minor` by tick unit (minute, hour, day, month, year), `major` for the major
// ticks that accompany minute, hour, day and month ticks. The view sets each
// to the width of the matching widest label plus some air.
struct TickSpacing
{
    std::array<int, 5> minor {};
    std::array<int, 4> major {};
};

struct AxisTick
{
    qint64 minute = 0;
    QString label;

    friend bool operator==(const AxisTick &, const AxisTick &) = default;
};

// The chosen step and its ticks in increasing time. Without ticks the result
// is {year, 1, empty, empty}.
struct AxisTicks
{
    TickUnit unit = TickUnit::year;
    qint64 count = 1;
    std::vector<AxisTick> minorTicks;
    std::vector<AxisTick> majorTicks;
};

// The 39 steps from finest to coarsest: minutes 1, 5, 15, 30; hours 1, 3, 6,
// 12; days 1, 2, 5, 10; months 1, 3, 6; years 1, 2, 5, 10, ... 50,000,000.
const std::vector<TickStep> &tickStepLadder();

// Picks the finest step whose labels do not collide on an axis `width`
// pixels wide showing from..to, and generates its minor ticks and the major
// ticks of the next larger unit, led by a label at the left edge when the
// first major tick is not near it. Empty for an empty or reversed range and
// for ranges beyond ±4 × 10^12 days.
AxisTicks computeAxisTicks(
    const core::calendar::Calendar &calendar, qint64 from, qint64 to, int width, const TickSpacing &spacing);

// The typical length of a step in minutes, for comparing steps; saturates.
qint64 approximateStepMinutes(const core::calendar::Calendar &calendar, const TickStep &step);

// The first tick instant at or after minute. Minute, hour and day steps are
// multiples of the step from instant 0; month steps are aligned to the running
// month index, year steps to multiples of the count.
qint64 firstTickAtOrAfter(const core::calendar::Calendar &calendar, qint64 minute, const TickStep &step);

// At most maximumCount ticks from the first at or after `from`, before `to`,
// with minor labels.
std::vector<AxisTick> generateTicks(
    const core::calendar::Calendar &calendar, qint64 from, qint64 to, const TickStep &step, int maximumCount);

// "13:05", the day number, the month name or the formatted year, by tick unit.
QString minorTickLabel(const core::calendar::Calendar &calendar, qint64 minute, TickUnit unit);
// The context of a minor tick unit: "1 March 3 CE" for minutes and hours,
// "March 3 CE" for days, the formatted year for months, empty for years.
QString majorTickLabel(const core::calendar::Calendar &calendar, qint64 minute, TickUnit unit);

// Sample labels as wide as any label of their kind can be, for measuring.
QString widestMinorLabel(const core::calendar::Calendar &calendar, TickUnit unit);
QString widestMajorLabel(const core::calendar::Calendar &calendar, TickUnit unit);

struct LabelExtent
{
    int x = 0;
    int width = 0;
};

// Which labels, in drawing order, to draw: the first always, each later one
// when it starts at least gap pixels after the last drawn one ends.
std::vector<bool> visibleLabels(const std::vector<LabelExtent> &labels, int gap);

} // namespace iw::app::timeline
