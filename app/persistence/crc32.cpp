#include "app/persistence/crc32.h"

#include <QtCore/QtEndian>

#include <array>
#include <cstring>

namespace iw::app::persistence {

namespace {

// Slicing-by-8: table k holds the CRC of a byte followed by k zero bytes, so
// eight input bytes fold into the checksum with eight independent lookups.
struct Crc32Tables
{
    std::array<std::array<std::uint32_t, 256>, 8> t{};

    constexpr Crc32Tables()
    {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            t[0][i] = c;
        }
        for (std::uint32_t i = 0; i < 256; ++i)
            for (int k = 1; k < 8; ++k)
                t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    }
};

constexpr Crc32Tables kTables;

} // namespace

std::uint32_t crc32(QByteArrayView data, std::uint32_t crc)
{
    const auto &t = kTables.t;
    auto p = reinterpret_cast<const unsigned char *>(data.data());
    qsizetype n = data.size();
    crc = ~crc;
    while (n >= 8) {
        std::uint32_t lo;
        std::uint32_t hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
            lo = qFromLittleEndian(lo);
            hi = qFromLittleEndian(hi);
        }
        lo ^= crc;
        crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24]
            ^ t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
        p += 8;
        n -= 8;
    }
    while (n-- > 0)
        crc = (crc >> 8) ^ t[0][(crc ^ *p++) & 0xFF];
    return ~crc;
}

} // namespace iw::app::persistence
