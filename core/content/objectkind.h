#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <cstdint>
#include <optional>

namespace iw::core::content {

// The fifteen kinds of content. The values and names are stored in every
// object file ("type") and used by tools and scripts: never renumber.
enum class ObjectKind : std::uint32_t {
    document = 0,
    entity = 1,
    spreadsheet = 2,
    chart = 3,
    map = 4,
    timeline = 5,
    timeline_event = 6,
    media = 7,
    source = 8,
    task = 9,
    canvas = 10,
    comment = 11,
    language = 12,
    random_table = 13,
    stat_block = 14,
};

// The serialized name; empty for a value outside the enumeration.
QString objectKindName(ObjectKind kind);

// Exact, case-sensitive match against the serialized names.
std::optional<ObjectKind> objectKindFromName(QStringView name);

} // namespace iw::core::content
