#include "core/content/objectkind.h"

#include <array>
#include <utility>

namespace iw::core::content {

namespace {

constexpr std::array<std::pair<ObjectKind, QStringView>, 15> kKindNames { {
    { ObjectKind::document, u"document" },
    { ObjectKind::entity, u"entity" },
    { ObjectKind::spreadsheet, u"spreadsheet" },
    { ObjectKind::chart, u"chart" },
    { ObjectKind::map, u"map" },
    { ObjectKind::timeline, u"timeline" },
    { ObjectKind::timeline_event, u"timeline_event" },
    { ObjectKind::media, u"media" },
    { ObjectKind::source, u"source" },
    { ObjectKind::task, u"task" },
    { ObjectKind::canvas, u"canvas" },
    { ObjectKind::comment, u"comment" },
    { ObjectKind::language, u"language" },
    { ObjectKind::random_table, u"random_table" },
    { ObjectKind::stat_block, u"stat_block" },
} };

} // namespace

QString objectKindName(ObjectKind kind)
{
    for (const auto &[value, name] : kKindNames) {
        if (value == kind)
            return name.toString();
    }
    return {};
}

std::optional<ObjectKind> objectKindFromName(QStringView name)
{
    for (const auto &[value, text] : kKindNames) {
        if (text == name)
            return value;
    }
    return std::nullopt;
}

} // namespace iw::core::content
