#pragma once

#include "core/foundation/id.h"

#include <QtCore/QJsonObject>

#include <memory>

namespace iw::core::ttrpg {
class RandomTable;
class StatBlock;
} // namespace iw::core::ttrpg

namespace iw::app::persistence {

// The own keys of random table and stat block object files. The readers
// never fail; every key is written every time.
std::unique_ptr<core::ttrpg::RandomTable> readRandomTableObject(
    core::foundation::ContentId id, const QJsonObject &json);
void writeRandomTableObject(QJsonObject &json, const core::ttrpg::RandomTable &table);

std::unique_ptr<core::ttrpg::StatBlock> readStatBlockObject(core::foundation::ContentId id, const QJsonObject &json);
void writeStatBlockObject(QJsonObject &json, const core::ttrpg::StatBlock &block);

} // namespace iw::app::persistence
