/*
 * Carries an Entity's own data to and from JSON. The category id, name and values are written
 * every time; the other keys appear only when they hold something, so each default in readEntity
 * has to agree with the condition under which writeEntity leaves the key out. Own fields are
 * handed to readField and writeField, which gives them the form those functions define.
 */
#include "app/persistence/entityformat.h"

#include "app/json/jsonvalues.h"
#include "app/persistence/categoryformat.h"

#include <QtCore/QJsonArray>

namespace iw::app::persistence {

using core::entity::Entity;
using core::entity::TimedValue;
using core::foundation::CategoryId;
using core::foundation::ContentId;

namespace {

// Present means set: a value that is no whole number (null included) reads
// as instant 0.
std::optional<qint64> readInstant(const QJsonObject &object, QStringView key)
{
    if (!object.contains(key))
        return std::nullopt;
    return json::integral(object.value(key)).value_or(0);
}

} // namespace

std::unique_ptr<Entity> readEntity(ContentId id, const QJsonObject &object)
{
    auto entity = std::make_unique<Entity>(
        id, json::parseId<CategoryId>(object.value(u"categoryId")), object.value(u"name").toString());

    const QJsonObject values = object.value(u"values").toObject();
    // Values are text. A stored number keeps its key but loses its content: {"age": 5} sets "age"
    // to the empty string.
    for (auto it = values.begin(); it != values.end(); ++it)
        entity->setValue(it.key(), it.value().toString());

    // Unset and instant 0 are different states here, which is why these stay optionals all the way
    // to the setter.
    entity->setBirthInstant(readInstant(object, u"birthInstant"));
    entity->setDeathInstant(readInstant(object, u"deathInstant"));

    const QJsonValue timed = object.value(u"timedValues");
    // Anything but an array skips the setter and leaves the entity as constructed. Inside the
    // array, an element that is no object still gives an entry, with empty key and value and
    // instant 0.
    if (timed.isArray()) {
        std::vector<TimedValue> list;
        const QJsonArray array = timed.toArray();
        for (const QJsonValue &element : array) {
            const QJsonObject entry = element.toObject();
            list.push_back({ entry.value(u"key").toString(), json::integral(entry.value(u"instant")).value_or(0),
                entry.value(u"value").toString() });
        }
        entity->setTimedValues(std::move(list));
    }

    // A fraction or a number outside the int range also falls back to 0; it is not rounded or
    // clamped.
    entity->setSortIndex(json::intOr(object.value(u"sortIndex"), 0));

    const QJsonValue aliases = object.value(u"aliases");
    if (aliases.isArray())
        entity->setAliases(json::textSet(aliases));

    const QJsonValue gallery = object.value(u"gallery");
    if (gallery.isArray())
        entity->setGallery(json::idList<ContentId>(gallery));

    const QJsonValue ownFields = object.value(u"ownFields");
    if (ownFields.isArray()) {
        std::vector<core::taxonomy::Field> list;
        const QJsonArray array = ownFields.toArray();
        for (const QJsonValue &element : array) {
            // Appended as they come: a repeated key gives two definitions.
            if (std::optional<core::taxonomy::Field> field = readField(element.toObject()))
                list.push_back(std::move(*field));
        }
        entity->setOwnFields(std::move(list));
    }
    return entity;
}

void writeEntity(const Entity &entity, QJsonObject &object)
{
    object.insert(u"categoryId", json::idText(entity.categoryId()));
    object.insert(u"name", entity.name());

    QJsonObject values;
    for (const auto &[key, value] : entity.values())
        values.insert(key, value);
    object.insert(u"values", values);

    // Asks whether an instant is set, so a birth at instant 0 is written as 0.
    if (entity.birthInstant())
        object.insert(u"birthInstant", *entity.birthInstant());
    if (entity.deathInstant())
        object.insert(u"deathInstant", *entity.deathInstant());

    if (!entity.timedValues().empty()) {
        QJsonArray array;
        for (const TimedValue &timed : entity.timedValues()) {
            QJsonObject entry;
            entry.insert(u"key", timed.key);
            entry.insert(u"instant", timed.instant);
            entry.insert(u"value", timed.value);
            array.append(entry);
        }
        object.insert(u"timedValues", array);
    }

    // Zero can be left out only because readEntity falls back to 0; changing one default means
    // changing the other.
    if (entity.sortIndex() != 0)
        object.insert(u"sortIndex", entity.sortIndex());

    if (!entity.aliases().empty())
        object.insert(u"aliases", json::stringSetToJson(entity.aliases()));

    if (!entity.gallery().empty())
        object.insert(u"gallery", json::idListToJson(entity.gallery()));

    // An array keeps the order of the definitions and repeated keys, which an object keyed by
    // field would lose.
    if (!entity.ownFields().empty()) {
        QJsonArray array;
        for (const core::taxonomy::Field &field : entity.ownFields())
            array.append(writeField(field));
        object.insert(u"ownFields", array);
    }
}

} // namespace iw::app::persistence
