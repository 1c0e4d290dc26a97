/*
 * Computes a checksum from tables that are built at compile time and only read afterwards. The
 * main loop takes sixteen bytes per step and the last loop the remaining zero to fifteen; both
 * update the same running value.
 */
#include "app/persistence/crc32.h"

#include <QtCore/QtEndian>

#include <array>
#include <cstring>

namespace iw::app::persistence {

namespace {

// Slicing-by-16: table k holds the CRC of a byte followed by k zero bytes, so
// sixteen input bytes fold into the checksum with sixteen independent lookups.
struct Crc32Tables
{
    std::array<std::array<std::uint32_t, 256>, 16> t {};

    constexpr Crc32Tables()
    {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            t[0][i] = c;
        }
        // Needs the finished t[0], as the low byte may select any entry; each row also builds on
        // the one before it.
        for (std::uint32_t i = 0; i < 256; ++i)
            for (size_t k = 1; k < t.size(); ++k)
                t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    }
};

constexpr Crc32Tables kTables;

inline std::uint32_t load32(const unsigned char *p)
{
    // Puts the earliest byte in the low bits on any host, as the table order below requires.
    return qFromLittleEndian<std::uint32_t>(p);
}

} // namespace

std::uint32_t crc32(QByteArrayView data, std::uint32_t crc)
{
    const auto &t = kTables.t;
    auto p = reinterpret_cast<const unsigned char *>(data.data());
    qsizetype n = data.size();
    // Reopens the complemented previous result; the default 0 becomes 0xFFFFFFFF.
    crc = ~crc;
    while (n >= 16) {
        // Only the first word takes in the 32-bit running value. Its first byte has fifteen bytes
        // after it, hence t[15].
        const std::uint32_t a = load32(p) ^ crc;
        const std::uint32_t b = load32(p + 4);
        const std::uint32_t c = load32(p + 8);
        const std::uint32_t d = load32(p + 12);
        crc = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] ^ t[11][b & 0xFF]
            ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] ^ t[7][c & 0xFF] ^ t[6][(c >> 8) & 0xFF]
            ^ t[5][(c >> 16) & 0xFF] ^ t[4][c >> 24] ^ t[3][d & 0xFF] ^ t[2][(d >> 8) & 0xFF] ^ t[1][(d >> 16) & 0xFF]
            ^ t[0][d >> 24];
        p += 16;
        n -= 16;
    }
    while (n-- > 0)
        crc = (crc >> 8) ^ t[0][(crc ^ *p++) & 0xFF];
    return ~crc;
}

} // namespace iw::app::persistence
