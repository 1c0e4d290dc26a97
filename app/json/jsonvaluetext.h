#pragma once

#include <QtCore/QJsonValue>
#include <QtCore/QString>

namespace iw::app::json {

// The one rule by which a JSON value becomes text, wherever a value that may
// arrive as a string, number or boolean is read as text (tool arguments,
// model replies): a boolean is "true" or "false"; a finite whole number whose
// magnitude is below 9e15 is its integer digits (negative zero gives "0");
// any other number is printf's %g with 15 significant digits ("2.5",
// "1e+20", "9e+15"); a string is itself, untrimmed; null, undefined, arrays
// and objects give the empty text.
QString jsonValueText(const QJsonValue &value);

} // namespace iw::app::json
