#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>

#include <limits>

// Values the timeline view tests share: the ends of the minute range and
// readable, ordered ids.
inline constexpr qint64 minMinute = std::numeric_limits<qint64>::min();
inline constexpr qint64 maxMinute = std::numeric_limits<qint64>::max();

inline iw::core::foundation::ContentId idOf(int n)
{
    return iw::core::foundation::ContentId::fromString(
        QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}
