#pragma once

#include <cstdint>

// Record signatures and fixed field values of the ZIP format, shared by the
// archive reader and writer.
namespace iw::app::persistence::zip {

inline constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
inline constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
inline constexpr std::uint32_t kEndSignature = 0x06054b50;
inline constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
inline constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
inline constexpr std::uint16_t kZip64ExtraTag = 0x0001;

inline constexpr std::uint16_t kVersion = 20;
inline constexpr std::uint16_t kVersionZip64 = 45;
inline constexpr std::uint16_t kFlagUtf8 = 0x0800;
// "Version made by" carries the host system in its high byte.
inline constexpr std::uint16_t kHostUnix = 0x0300;
// External attributes of a Unix host: the file mode in the high 16 bits, the
// MS-DOS directory bit in the low ones.
inline constexpr std::uint32_t kUnixFileAttributes = 0100644u << 16;
inline constexpr std::uint32_t kUnixDirectoryAttributes = (040755u << 16) | 0x10;
inline constexpr std::uint16_t kMethodStored = 0;
inline constexpr std::uint16_t kMethodDeflated = 8;
inline constexpr std::uint16_t kDosTime = 0; // 00:00:00
inline constexpr std::uint16_t kDosDate = 33; // 1980-01-01

// Largest values of the 16- and 32-bit fields; in a 32-bit size or offset
// field the largest value is the marker that defers to a ZIP64 record.
inline constexpr std::uint64_t kMax16 = 0xFFFF;
inline constexpr std::uint32_t kMax32 = 0xFFFFFFFF;

inline constexpr int kEndRecordSize = 22;
inline constexpr int kMaxCommentSize = 0xFFFF;
inline constexpr int kLocalHeaderSize = 30;
inline constexpr int kCentralHeaderSize = 46;
inline constexpr int kZip64LocatorSize = 20;
inline constexpr int kZip64EndSize = 56;

} // namespace iw::app::persistence::zip
