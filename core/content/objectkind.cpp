/*
 * Maps content kinds to their stored names and back through one table that both functions read, so
 * a new kind needs a row here as well as its enumerator.
 */
#include "core/content/objectkind.h"

#include "core/foundation/enumnames.h"

namespace iw::core::content {

namespace {

// Row order carries no meaning here, since no row serves as a fallback.
constexpr foundation::EnumName<ObjectKind> kKindNames[] = {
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
};

} // namespace

QString objectKindName(ObjectKind kind)
{
    // Uses enumName, not enumNameOrFirst, so an unlisted kind is not passed off as a document.
    return foundation::enumName(kKindNames, kind);
}

std::optional<ObjectKind> objectKindFromName(QStringView name)
{
    return foundation::enumFromName(kKindNames, name);
}

} // namespace iw::core::content
