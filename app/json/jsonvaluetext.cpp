/*
 * Turns one JSON value into text by switching on its type, with numbers split between integer
 * digits and a printf form.
 */
#include "app/json/jsonvaluetext.h"

#include <cmath>
#include <cstdio>

namespace iw::app::json {

QString jsonValueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Doubles below 9e15 hold whole numbers exactly and fit qint64, so 3.0 gives "3"; 2.5
        // falls through.
        if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 9e15)
            return QString::number(static_cast<qint64>(number));
        char buffer[64];
        const int length = std::snprintf(buffer, sizeof buffer, "%.15g", number);
        return QString::fromLatin1(buffer, length > 0 ? length : 0);
    }
    case QJsonValue::String:
        return value.toString();
    default:
        return QString();
    }
}

} // namespace iw::app::json
