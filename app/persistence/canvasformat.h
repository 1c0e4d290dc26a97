#pragma once

#include "core/foundation/id.h"

#include <QtCore/QJsonObject>

#include <memory>

namespace iw::core::canvas {
class Canvas;
}

namespace iw::app::persistence {

// The canvas's own keys of its object file. The reader never fails; it goes
// through the canvas's own operations, so a repeated card moves the first
// one and a connection the board would refuse is dropped.
std::unique_ptr<core::canvas::Canvas> readCanvasObject(core::foundation::ContentId id, const QJsonObject &json);
void writeCanvasObject(QJsonObject &json, const core::canvas::Canvas &canvas);

} // namespace iw::app::persistence
