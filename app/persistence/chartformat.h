#pragma once

#include "core/foundation/id.h"

#include <QtCore/QJsonObject>

#include <memory>

namespace iw::core::chart {
class Chart;
}

namespace iw::app::persistence {

// The chart's own keys of its object file. The reader never fails; an unknown
// kind reads as bar. The writer writes a value that is not finite as 0.
std::unique_ptr<core::chart::Chart> readChartObject(core::foundation::ContentId id, const QJsonObject &json);
void writeChartObject(QJsonObject &json, const core::chart::Chart &chart);

} // namespace iw::app::persistence
