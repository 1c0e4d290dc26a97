#include "app/persistence/objectformats.h"

#include "app/persistence/canvasformat.h"
#include "app/persistence/chartformat.h"
#include "app/persistence/documentformat.h"
#include "app/persistence/entityformat.h"
#include "app/persistence/formatvalues.h"
#include "app/persistence/jsonfile.h"
#include "app/persistence/mapformat.h"
#include "app/persistence/mediaformat.h"
#include "app/persistence/languageformat.h"
#include "app/persistence/opaqueobject.h"
#include "app/persistence/taskformat.h"
#include "app/persistence/ttrpgformat.h"
#include "core/canvas/canvas.h"
#include "core/chart/chart.h"
#include "core/map/map.h"
#include "core/media/media.h"
#include "core/task/task.h"
#include "core/ttrpg/randomtable.h"
#include "core/ttrpg/statblock.h"
#include "app/persistence/spreadsheetformat.h"
#include "app/persistence/researchformat.h"
#include "app/persistence/timelineformat.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"

#include <QtCore/QJsonArray>

#include <array>

namespace iw::app::persistence {

using core::content::ContentObject;
using core::content::ObjectKind;
using core::foundation::ContentId;

namespace {

constexpr QLatin1StringView kIdKey("id");
constexpr QLatin1StringView kTypeKey("type");
constexpr QLatin1StringView kVisibleToKey("visibleTo");
constexpr QLatin1StringView kTagsKey("tags");
constexpr QLatin1StringView kLockedKey("locked");
constexpr QLatin1StringView kAiExcludedKey("aiExcluded");
constexpr QLatin1StringView kPlotThreadIdsKey("plotThreadIds");

constexpr std::array<QLatin1StringView, 7> kSharedKeys {
    kIdKey,
    kTypeKey,
    kVisibleToKey,
    kTagsKey,
    kLockedKey,
    kAiExcludedKey,
    kPlotThreadIdsKey,
};

// A value that is not an array leaves the set empty; a non-string element
// counts as the empty string.
std::set<QString> readStringSet(const QJsonValue &value)
{
    std::set<QString> strings;
    if (!value.isArray())
        return strings;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &element : array)
        strings.insert(element.toString());
    return strings;
}

void applySharedKeys(ContentObject &object, const QJsonObject &json)
{
    object.setAudiences(readStringSet(json.value(kVisibleToKey)));
    object.setTags(readStringSet(json.value(kTagsKey)));
    object.setLocked(json.value(kLockedKey).toBool(false));
    object.setAiExcluded(json.value(kAiExcludedKey).toBool(false));
    std::vector<QString> threadIds;
    const QJsonArray threads = json.value(kPlotThreadIdsKey).toArray();
    for (const QJsonValue &element : threads) {
        QString threadId = element.toString();
        if (!threadId.isEmpty())
            threadIds.push_back(std::move(threadId));
    }
    object.setPlotThreadIds(std::move(threadIds));
}

QJsonObject ownKeysOf(QJsonObject json)
{
    for (QLatin1StringView key : kSharedKeys)
        json.remove(key);
    return json;
}

} // namespace

namespace {

// Adapters from a kind's own reader and writer, which speak of the kind's
// class, to the table's signatures. The writer checks the dynamic type: a
// plain ContentObject may carry any kind.
template <typename T, std::unique_ptr<T> (*Read)(ContentId, const QJsonObject &)>
std::unique_ptr<ContentObject> readAs(ContentId id, const QJsonObject &json)
{
    return Read(id, json);
}

template <typename T, void (*Write)(QJsonObject &, const T &)>
void writeAs(const ContentObject &object, QJsonObject &json)
{
    if (const auto *typed = dynamic_cast<const T *>(&object))
        Write(json, *typed);
}

} // namespace

const std::vector<ObjectFormat> &objectFormats()
{
    // One row per kind, in kind order, such as
    //     {ObjectKind::document, &readDocument, &writeDocument},
    // each kind's reader and writer living in app/persistence/<kind>format.cpp.
    using core::canvas::Canvas;
    using core::chart::Chart;
    using core::map::Map;
    using core::media::Media;
    using core::task::Task;
    using core::ttrpg::RandomTable;
    using core::ttrpg::StatBlock;
    using core::timeline::Timeline;
    using core::timeline::TimelineEvent;
    static const std::vector<ObjectFormat> formats {
        { ObjectKind::chart, &readAs<Chart, &readChartObject>, &writeAs<Chart, &writeChartObject> },
        { ObjectKind::map, &readAs<Map, &readMapObject>, &writeAs<Map, &writeMapObject> },
        { ObjectKind::media, &readAs<Media, &readMediaObject>, &writeAs<Media, &writeMediaObject> },
        { ObjectKind::task, &readAs<Task, &readTaskObject>, &writeAs<Task, &writeTaskObject> },
        { ObjectKind::canvas, &readAs<Canvas, &readCanvasObject>, &writeAs<Canvas, &writeCanvasObject> },
        { ObjectKind::random_table, &readAs<RandomTable, &readRandomTableObject>,
            &writeAs<RandomTable, &writeRandomTableObject> },
        { ObjectKind::stat_block, &readAs<StatBlock, &readStatBlockObject>,
            &writeAs<StatBlock, &writeStatBlockObject> },
        {ObjectKind::spreadsheet, &readSpreadsheetFile, &writeSpreadsheetFile},
        { ObjectKind::language, &languageFromJson, &languageToJson },
        {ObjectKind::document, &readDocumentObject, &writeDocumentObject},
        {ObjectKind::entity, &formatvalues::readAs<core::entity::Entity, &readEntity>,
         &formatvalues::writeAs<core::entity::Entity, &writeEntity>},
        {ObjectKind::source, &formatvalues::readAs<core::research::Source, &readSource>,
         &formatvalues::writeAs<core::research::Source, &writeSource>},
        {ObjectKind::comment, &formatvalues::readAs<core::research::Comment, &readComment>,
         &formatvalues::writeAs<core::research::Comment, &writeComment>},
        { ObjectKind::timeline, &readAs<Timeline, &readTimeline>, &writeAs<Timeline, &timelineToJson> },
        { ObjectKind::timeline_event, &readAs<TimelineEvent, &readTimelineEvent>,
            &writeAs<TimelineEvent, &timelineEventToJson> },
    };
    return formats;
}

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
    if (!object.audiences().empty())
        json.insert(kVisibleToKey, stringSetToJson(object.audiences()));
    if (!object.tags().empty())
        json.insert(kTagsKey, stringSetToJson(object.tags()));
    if (object.isLocked())
        json.insert(kLockedKey, true);
    if (object.isAiExcluded())
        json.insert(kAiExcludedKey, true);
    if (!object.plotThreadIds().empty())
        json.insert(kPlotThreadIdsKey, stringListToJson(object.plotThreadIds()));

    if (const auto *opaque = dynamic_cast<const OpaqueObject *>(&object)) {
        const QJsonObject &own = opaque->ownKeys();
        for (auto it = own.begin(); it != own.end(); ++it)
            json.insert(it.key(), it.value());
    } else if (const ObjectFormat *format = findObjectFormat(object.kind()); format && format->write) {
        format->write(object, json);
    }
    return json;
}

std::unique_ptr<ContentObject> createObject(ContentId id, ObjectKind kind, const QJsonObject &json)
{
    std::unique_ptr<ContentObject> object;
    if (const ObjectFormat *format = findObjectFormat(kind); format && format->read)
        object = format->read(id, json);
    else
        object = std::make_unique<OpaqueObject>(id, kind, ownKeysOf(json));
    if (!object)
        return nullptr;
    applySharedKeys(*object, json);
    return object;
}

std::unique_ptr<ContentObject> duplicateObject(const ContentObject &object)
{
    return createObject(ContentId::create(), object.kind(), objectToJson(object));
}

} // namespace iw::app::persistence
