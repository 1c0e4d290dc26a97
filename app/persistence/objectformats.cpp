/*
 * Ties each object kind to the functions that read, write and copy it, and builds the complete
 * object file around them. Saving inserts the envelope and the shared keys, then lets the kind's
 * writer add its own; loading lets the kind's reader create the object, then applies the shared
 * keys. Duplicating is a save followed by a load under a new id, so it carries over only what the
 * format stores. A kind without a row is still written and copied with its shared values, but
 * cannot be created.
 */
#include "app/persistence/objectformats.h"

#include "app/json/jsonvalues.h"
#include "app/persistence/canvasformat.h"
#include "app/persistence/chartformat.h"
#include "app/persistence/documentformat.h"
#include "app/persistence/entityformat.h"
#include "app/persistence/languageformat.h"
#include "app/persistence/mapformat.h"
#include "app/persistence/mediaformat.h"
#include "app/persistence/researchformat.h"
#include "app/persistence/spreadsheetformat.h"
#include "app/persistence/taskformat.h"
#include "app/persistence/timelineformat.h"
#include "app/persistence/ttrpgformat.h"
#include "core/canvas/canvas.h"
#include "core/chart/chart.h"
#include "core/conlang/language.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/map/map.h"
#include "core/media/media.h"
#include "core/research/comment.h"
#include "core/research/source.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/task/task.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/ttrpg/randomtable.h"
#include "core/ttrpg/statblock.h"

#include <QtCore/QJsonArray>

namespace iw::app::persistence {

using core::content::ContentObject;
using core::content::ObjectKind;
using core::foundation::ContentId;

namespace {

// These names are used for both reading and writing. A kind's own format must not reuse them: its
// writer runs later on the same JSON object, and inserting an existing key replaces the value.
constexpr QLatin1StringView kIdKey("id");
constexpr QLatin1StringView kTypeKey("type");
constexpr QLatin1StringView kVisibleToKey("visibleTo");
constexpr QLatin1StringView kTagsKey("tags");
constexpr QLatin1StringView kLockedKey("locked");
constexpr QLatin1StringView kAiExcludedKey("aiExcluded");
constexpr QLatin1StringView kPlotThreadIdsKey("plotThreadIds");

// Overwrites the shared values even when their keys are missing. Both flags then become false,
// which is what allows objectToJson to leave out a flag that is not set.
void applySharedKeys(ContentObject &object, const QJsonObject &json)
{
    object.setAudiences(json::textSet(json.value(kVisibleToKey)));
    object.setTags(json::textSet(json.value(kTagsKey)));
    object.setLocked(json.value(kLockedKey).toBool(false));
    object.setAiExcluded(json.value(kAiExcludedKey).toBool(false));
    object.setPlotThreadIds(json::nonEmptyTextList(json.value(kPlotThreadIdsKey)));
}

// The copy of an object that is no more than a ContentObject, whatever kind
// it carries: only its shared keys are written.
class PlainCopy final : public ContentObject
{
public:
    // Takes over only the ContentObject part of the source; members added by a derived class stay
    // behind.
    explicit PlainCopy(const ContentObject &object) : ContentObject(object) { }
};

// A kind's snapshot: its own copy, values and all (Qt's containers and texts
// are shared, not copied). As for the writers, the dynamic type decides: a
// plain ContentObject may carry any kind.
template <typename Kind> std::unique_ptr<const ContentObject> copyAs(const ContentObject &object)
{
    // The pointer form of the cast gives null on a mismatch instead of throwing. An object whose
    // kind says map but whose class is not Map therefore ends up as a PlainCopy.
    if (const auto *typed = dynamic_cast<const Kind *>(&object))
        return std::make_unique<const Kind>(*typed);
    return std::make_unique<const PlainCopy>(object);
}

} // namespace

// The table is built on the first call and never changes afterwards, so references and pointers
// into it stay valid until the program ends.
const std::vector<ObjectFormat> &objectFormats()
{
    // One row per kind, in kind order; each kind's reader and writer live in
    // app/persistence/<kind>format.cpp.
    using json::readAs;
    using json::writeAs;
    using namespace core;
    // A row needs functions that work on ContentObject. readAs and writeAs adapt those written for
    // a concrete class, such as readMapObject and writeMapObject; the document, spreadsheet and
    // language functions are entered directly. A new kind needs its row here before createObject
    // can build it.
    static const std::vector<ObjectFormat> formats {
        { ObjectKind::document, &readDocumentObject, &writeDocumentObject, &copyAs<document::Document> },
        { ObjectKind::entity, &readAs<entity::Entity, &readEntity>, &writeAs<entity::Entity, &writeEntity>,
            &copyAs<entity::Entity> },
        { ObjectKind::spreadsheet, &readSpreadsheetFile, &writeSpreadsheetFile, &copyAs<spreadsheet::Spreadsheet> },
        { ObjectKind::chart, &readAs<chart::Chart, &readChartObject>, &writeAs<chart::Chart, &writeChartObject>,
            &copyAs<chart::Chart> },
        { ObjectKind::map, &readAs<map::Map, &readMapObject>, &writeAs<map::Map, &writeMapObject>, &copyAs<map::Map> },
        { ObjectKind::timeline, &readAs<timeline::Timeline, &readTimeline>,
            &writeAs<timeline::Timeline, &timelineToJson>, &copyAs<timeline::Timeline> },
        { ObjectKind::timeline_event, &readAs<timeline::TimelineEvent, &readTimelineEvent>,
            &writeAs<timeline::TimelineEvent, &timelineEventToJson>, &copyAs<timeline::TimelineEvent> },
        { ObjectKind::media, &readAs<media::Media, &readMediaObject>, &writeAs<media::Media, &writeMediaObject>,
            &copyAs<media::Media> },
        { ObjectKind::source, &readAs<research::Source, &readSource>, &writeAs<research::Source, &writeSource>,
            &copyAs<research::Source> },
        { ObjectKind::task, &readAs<task::Task, &readTaskObject>, &writeAs<task::Task, &writeTaskObject>,
            &copyAs<task::Task> },
        { ObjectKind::canvas, &readAs<canvas::Canvas, &readCanvasObject>, &writeAs<canvas::Canvas, &writeCanvasObject>,
            &copyAs<canvas::Canvas> },
        { ObjectKind::comment, &readAs<research::Comment, &readComment>, &writeAs<research::Comment, &writeComment>,
            &copyAs<research::Comment> },
        { ObjectKind::language, &languageFromJson, &languageToJson, &copyAs<conlang::Language> },
        { ObjectKind::random_table, &readAs<ttrpg::RandomTable, &readRandomTableObject>,
            &writeAs<ttrpg::RandomTable, &writeRandomTableObject>, &copyAs<ttrpg::RandomTable> },
        { ObjectKind::stat_block, &readAs<ttrpg::StatBlock, &readStatBlockObject>,
            &writeAs<ttrpg::StatBlock, &writeStatBlockObject>, &copyAs<ttrpg::StatBlock> },
    };
    return formats;
}

// Compares kinds instead of indexing by them, so a lookup does not depend on the order of the
// rows. The result points into the static table and is not the caller's to delete; it is null for
// a kind without a row.
const ObjectFormat *findObjectFormat(ObjectKind kind)
{
    for (const ObjectFormat &format : objectFormats()) {
        if (format.kind == kind)
            return &format;
    }
    return nullptr;
}

QJsonObject objectToJson(const ContentObject &object)
{
    QJsonObject json;
    json.insert(kIdKey, object.id().toString());
    json.insert(kTypeKey, core::content::objectKindName(object.kind()));
    // Empty collections and unset flags are left out, which keeps the file of a plain object down
    // to its envelope and its own keys.
    if (!object.audiences().empty())
        json.insert(kVisibleToKey, json::stringSetToJson(object.audiences()));
    if (!object.tags().empty())
        json.insert(kTagsKey, json::stringSetToJson(object.tags()));
    if (object.isLocked())
        json.insert(kLockedKey, true);
    if (object.isAiExcluded())
        json.insert(kAiExcludedKey, true);
    if (!object.plotThreadIds().empty())
        json.insert(kPlotThreadIdsKey, json::stringListToJson(object.plotThreadIds()));

    // The row is chosen by the kind the object reports, not by its class. Without a row or a
    // writer the result still holds the envelope and the shared keys.
    if (const ObjectFormat *format = findObjectFormat(object.kind()); format && format->write) {
        format->write(object, json);
    }
    return json;
}

// The caller owns the copy, and it keeps the concrete class where the kind's row and the object's
// class agree. In the other cases it falls back to the shared values instead of failing.
std::unique_ptr<const ContentObject> snapshotObject(const ContentObject &object)
{
    if (const ObjectFormat *format = findObjectFormat(object.kind()); format && format->copy)
        return format->copy(object);
    return std::make_unique<const PlainCopy>(object);
}

// The id comes from the argument; the "id" and "type" keys in the JSON are not consulted here.
// Returns null when the kind has no reader or the reader produces nothing, so callers have to
// check.
std::unique_ptr<ContentObject> createObject(ContentId id, ObjectKind kind, const QJsonObject &json)
{
    std::unique_ptr<ContentObject> object;
    if (const ObjectFormat *format = findObjectFormat(kind); format && format->read)
        object = format->read(id, json);
    if (!object)
        return nullptr;
    // Comes after the reader because it needs the finished object; for these values it also has
    // the last word over whatever the reader set.
    applySharedKeys(*object, json);
    return object;
}

// The JSON still carries the source's id, but the fresh one passed to createObject is what the
// duplicate gets. Null is possible here too, for a kind that cannot be read.
std::unique_ptr<ContentObject> duplicateObject(const ContentObject &object)
{
    return createObject(ContentId::create(), object.kind(), objectToJson(object));
}

} // namespace iw::app::persistence
