#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

namespace iw::test {

// A readable content id whose order follows n: orderedId(1) < orderedId(2).
// For tests where the lower id must win a tie.
inline core::foundation::ContentId orderedId(int n)
{
    return core::foundation::ContentId(
        QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))));
}

} // namespace iw::test
