#pragma once

#include <QtCore/QByteArrayView>

#include <cstdint>

namespace iw::app::persistence {

// The CRC-32 of the ZIP format (reflected polynomial 0xEDB88320, initial value
// 0xFFFFFFFF, result complemented). Pass the previous result as `crc` to
// continue a checksum over data that arrives in pieces; empty data gives 0.
// Pure function, safe on any thread.
std::uint32_t crc32(QByteArrayView data, std::uint32_t crc = 0);

} // namespace iw::app::persistence
