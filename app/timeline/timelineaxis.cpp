#include "app/timeline/timelineaxis.h"

#include "core/calendar/checkedmath.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace iw::app::timeline {

namespace checked = core::calendar::checked;
using core::calendar::Calendar;
using core::calendar::CalendarDate;

namespace {

// Beyond ±4 × 10^12 days the axis draws nothing.
constexpr qint64 axisLimit = 5'760'000'000'000'000'000;

qint64 unitMinutes(TickUnit unit)
{
    switch (unit) {
    case TickUnit::minute:
        return 1;
    case TickUnit::hour:
        return 60;
    case TickUnit::day:
        return 1440;
    case TickUnit::month:
    case TickUnit::year:
        break;
    }
    return 1440;
}

TickUnit nextUnit(TickUnit unit)
{
    return TickUnit(std::min(int(unit) + 1, int(TickUnit::year)));
}

qint64 stepCount(const TickStep &step)
{
    return std::max<qint64>(step.count, 1);
}

qint64 monthCount(const Calendar &calendar)
{
    return std::max<qint64>(qint64(calendar.months().size()), 1);
}

qint64 saturatingProduct(qint64 a, qint64 b)
{
    return checked::multiply(a, b).saturated();
}

qint64 yearStart(const Calendar &calendar, qint64 year)
{
    return calendar.toInstant(CalendarDate { year, 1, 1, 0, 0 });
}

// The running month index: monthCount × year + (month − 1).
qint64 monthIndexOf(const Calendar &calendar, qint64 minute)
{
    const CalendarDate date = calendar.fromInstant(minute);
    return checked::saturatingAdd(saturatingProduct(monthCount(calendar), date.year), date.month - 1);
}

qint64 monthIndexStart(const Calendar &calendar, qint64 index)
{
    const qint64 count = monthCount(calendar);
    const qint64 year = checked::floorDivide(index, count);
    const int month = int(checked::floorModulo(index, count)) + 1;
    return calendar.toInstant(CalendarDate { year, month, 1, 0, 0 });
}

QString monthName(const Calendar &calendar, int month)
{
    if (month >= 1 && std::size_t(month) <= calendar.months().size())
        return calendar.months()[std::size_t(month) - 1].name;
    return {};
}

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

// The first of the longest texts by character count.
QString longest(const QString &current, const QString &candidate)
{
    return candidate.size() > current.size() ? candidate : current;
}

QString longestMonthName(const Calendar &calendar)
{
    QString result;
    for (const core::calendar::CalendarMonth &month : calendar.months())
        result = longest(result, month.name);
    return result;
}

int minorSpacing(const TickSpacing &spacing, TickUnit unit)
{
    return std::max(spacing.minor[std::size_t(unit)], 1);
}

// Only minute to month ticks have major ticks.
int majorSpacing(const TickSpacing &spacing, TickUnit unit)
{
    return std::max(spacing.major[std::size_t(std::min(int(unit), int(TickUnit::month)))], 1);
}

bool stepFits(const Calendar &calendar, const TickStep &step, const TickSpacing &spacing, double minutesPerPixel)
{
    const qint64 stepMinutes = approximateStepMinutes(calendar, step);
    if (double(stepMinutes) < minorSpacing(spacing, step.unit) * minutesPerPixel)
        return false;
    if (step.unit == TickUnit::year)
        return true;
    const qint64 majorMinutes = approximateStepMinutes(calendar, { nextUnit(step.unit), 1 });
    if (majorMinutes <= stepMinutes)
        return true;
    return double(majorMinutes) >= majorSpacing(spacing, step.unit) * minutesPerPixel;
}

std::vector<TickStep> buildLadder()
{
    std::vector<TickStep> ladder = {
        { TickUnit::minute, 1 },
        { TickUnit::minute, 5 },
        { TickUnit::minute, 15 },
        { TickUnit::minute, 30 },
        { TickUnit::hour, 1 },
        { TickUnit::hour, 3 },
        { TickUnit::hour, 6 },
        { TickUnit::hour, 12 },
        { TickUnit::day, 1 },
        { TickUnit::day, 2 },
        { TickUnit::day, 5 },
        { TickUnit::day, 10 },
        { TickUnit::month, 1 },
        { TickUnit::month, 3 },
        { TickUnit::month, 6 },
    };
    for (qint64 decade = 1; decade <= 10'000'000; decade *= 10) {
        for (const qint64 multiple : { 1, 2, 5 })
            ladder.push_back({ TickUnit::year, decade * multiple });
    }
    return ladder;
}

} // namespace

const std::vector<TickStep> &tickStepLadder()
{
    static const std::vector<TickStep> ladder = buildLadder();
    return ladder;
}

qint64 approximateStepMinutes(const Calendar &calendar, const TickStep &step)
{
    switch (step.unit) {
    case TickUnit::minute:
    case TickUnit::hour:
    case TickUnit::day:
        return saturatingProduct(step.count, unitMinutes(step.unit));
    case TickUnit::month: {
        const qint64 monthDays = std::max(calendar.daysPerYear(), 1) / monthCount(calendar);
        return saturatingProduct(saturatingProduct(monthDays, step.count), 1440);
    }
    case TickUnit::year:
        break;
    }
    // Up to 2^31 − 1 days a year times 50,000,000 years leaves the 64-bit
    // range; the saturated length still orders the steps correctly.
    return saturatingProduct(saturatingProduct(std::max(calendar.daysPerYear(), 1), step.count), 1440);
}

qint64 firstTickAtOrAfter(const Calendar &calendar, qint64 minute, const TickStep &step)
{
    const qint64 count = stepCount(step);
    switch (step.unit) {
    case TickUnit::minute:
    case TickUnit::hour:
    case TickUnit::day: {
        const qint64 q = saturatingProduct(count, unitMinutes(step.unit));
        const qint64 remainder = checked::floorModulo(minute, q);
        if (remainder == 0)
            return minute;
        // Up to the next multiple; pinned at the top edge when none is left.
        return checked::saturatingAdd(minute, q - remainder);
    }
    case TickUnit::month: {
        qint64 k = saturatingProduct(checked::floorDivide(monthIndexOf(calendar, minute), count), count);
        if (monthIndexStart(calendar, k) < minute)
            k = checked::saturatingAdd(k, count);
        return monthIndexStart(calendar, k);
    }
    case TickUnit::year:
        break;
    }
    const CalendarDate date = calendar.fromInstant(minute);
    qint64 k = saturatingProduct(checked::floorDivide(date.year, count), count);
    if (yearStart(calendar, k) < minute)
        k = checked::saturatingAdd(k, count);
    return yearStart(calendar, k);
}

std::vector<AxisTick> generateTicks(
    const Calendar &calendar, qint64 from, qint64 to, const TickStep &step, int maximumCount)
{
    std::vector<AxisTick> ticks;
    const int maximum = std::max(maximumCount, 0);
    const qint64 count = stepCount(step);
    qint64 t = firstTickAtOrAfter(calendar, from, step);
    if (t >= to)
        return ticks;
    while (int(ticks.size()) < maximum) {
        ticks.push_back({ t, minorTickLabel(calendar, t, step.unit) });
        qint64 next = t;
        switch (step.unit) {
        case TickUnit::minute:
        case TickUnit::hour:
        case TickUnit::day:
            next = checked::saturatingAdd(t, saturatingProduct(count, unitMinutes(step.unit)));
            break;
        case TickUnit::month: {
            const CalendarDate date = calendar.fromInstant(t);
            const qint64 index = checked::saturatingAdd(
                saturatingProduct(monthCount(calendar), date.year), checked::saturatingAdd(date.month - 1, count));
            next = monthIndexStart(calendar, index);
            break;
        }
        case TickUnit::year:
            next = yearStart(calendar, checked::saturatingAdd(calendar.fromInstant(t).year, count));
            break;
        }
        // A degenerate calendar or the 64-bit edge can stop the progress.
        if (next <= t || next >= to)
            break;
        t = next;
    }
    return ticks;
}

QString minorTickLabel(const Calendar &calendar, qint64 minute, TickUnit unit)
{
    const CalendarDate date = calendar.fromInstant(minute);
    switch (unit) {
    case TickUnit::minute:
    case TickUnit::hour:
        return QStringLiteral("%1:%2").arg(twoDigits(date.hour), twoDigits(date.minute));
    case TickUnit::day:
        return QString::number(date.day);
    case TickUnit::month:
        return monthName(calendar, date.month);
    case TickUnit::year:
        break;
    }
    return calendar.formatYear(date.year);
}

QString majorTickLabel(const Calendar &calendar, qint64 minute, TickUnit unit)
{
    const CalendarDate date = calendar.fromInstant(minute);
    switch (unit) {
    case TickUnit::minute:
    case TickUnit::hour:
        // The month name and year fill their places in one pass, so a "%3"
        // inside a month name stays as it is.
        return QStringLiteral("%1 %2 %3")
            .arg(date.day)
            .arg(monthName(calendar, date.month), calendar.formatYear(date.year));
    case TickUnit::day:
        return QStringLiteral("%1 %2").arg(monthName(calendar, date.month), calendar.formatYear(date.year));
    case TickUnit::month:
        return calendar.formatYear(date.year);
    case TickUnit::year:
        break;
    }
    return {};
}

QString widestMinorLabel(const Calendar &calendar, TickUnit unit)
{
    switch (unit) {
    case TickUnit::minute:
    case TickUnit::hour:
        return QStringLiteral("00:00");
    case TickUnit::day:
        return QStringLiteral("00");
    case TickUnit::month:
        return longestMonthName(calendar);
    case TickUnit::year:
        break;
    }
    QString eraName = calendar.eraName();
    for (const core::calendar::CalendarEra &era : calendar.eras())
        eraName = longest(eraName, era.name);
    if (eraName.isEmpty())
        return QStringLiteral("-0000");
    return QStringLiteral("-0000 ") + eraName;
}

QString widestMajorLabel(const Calendar &calendar, TickUnit unit)
{
    const QString year = widestMinorLabel(calendar, TickUnit::year);
    switch (unit) {
    case TickUnit::minute:
    case TickUnit::hour:
        return QStringLiteral("00 %1 %2").arg(longestMonthName(calendar), year);
    case TickUnit::day:
        return QStringLiteral("%1 %2").arg(longestMonthName(calendar), year);
    case TickUnit::month:
        return year;
    case TickUnit::year:
        break;
    }
    return {};
}

AxisTicks computeAxisTicks(const Calendar &calendar, qint64 from, qint64 to, int width, const TickSpacing &spacing)
{
    AxisTicks result;
    if (to <= from || from < -axisLimit || to > axisLimit)
        return result;
    const int axisWidth = std::max(width, 1);
    const double minutesPerPixel = (double(to) - double(from)) / axisWidth;

    const std::vector<TickStep> &ladder = tickStepLadder();
    TickStep step = ladder.back();
    for (const TickStep &candidate : ladder) {
        if (stepFits(calendar, candidate, spacing, minutesPerPixel)) {
            step = candidate;
            break;
        }
    }
    result.unit = step.unit;
    result.count = step.count;
    result.minorTicks = generateTicks(calendar, from, to, step, axisWidth / minorSpacing(spacing, step.unit) + 2);

    if (step.unit == TickUnit::year)
        return result;
    const TickStep majorStep { nextUnit(step.unit), 1 };
    if (approximateStepMinutes(calendar, majorStep) <= approximateStepMinutes(calendar, step))
        return result;

    const int major = majorSpacing(spacing, step.unit);
    result.majorTicks = generateTicks(calendar, from, to, majorStep, axisWidth / major + 2);
    for (AxisTick &tick : result.majorTicks)
        tick.label = majorTickLabel(calendar, tick.minute, step.unit);

    // The left edge always carries context: a label at `from` unless the
    // first major tick is already close to it.
    const bool nearEdge = !result.majorTicks.empty()
        && double(std::uint64_t(result.majorTicks.front().minute) - std::uint64_t(from)) < major * minutesPerPixel;
    if (!nearEdge)
        result.majorTicks.insert(result.majorTicks.begin(), { from, majorTickLabel(calendar, from, step.unit) });
    return result;
}

std::vector<bool> visibleLabels(const std::vector<LabelExtent> &labels, int gap)
{
    std::vector<bool> visible;
    visible.reserve(labels.size());
    qint64 lastRight = std::numeric_limits<int>::min();
    const int air = std::max(gap, 0);
    for (const LabelExtent &label : labels) {
        const bool shown = lastRight + air <= label.x;
        visible.push_back(shown);
        if (shown)
            lastRight = qint64(label.x) + label.width;
    }
    return visible;
}

} // namespace iw::app::timeline
