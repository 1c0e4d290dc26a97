#pragma once

#include "core/foundation/id.h"

#include <QtCore/QJsonObject>

#include <memory>

namespace iw::core::task {
class Task;
}

namespace iw::app::persistence {

// The task's own keys of its object file. The reader never fails. "board" and
// "status" are read as they stand: a file without them gives a task on no
// listed board and in no listed column. "submission" is written only when the
// submission is not empty.
std::unique_ptr<core::task::Task> readTaskObject(core::foundation::ContentId id, const QJsonObject &json);
void writeTaskObject(QJsonObject &json, const core::task::Task &task);

} // namespace iw::app::persistence
