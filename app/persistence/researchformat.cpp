#include "app/persistence/researchformat.h"

#include "app/json/jsonvalues.h"

namespace iw::app::persistence {

using core::foundation::ContentId;
using core::research::Comment;
using core::research::Source;
using core::research::SourceType;

namespace {

QDateTime readTime(const QJsonValue &value)
{
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

QString timeText(const QDateTime &time)
{
    return time.isValid() ? time.toString(Qt::ISODateWithMs) : QString();
}

} // namespace

std::unique_ptr<Source> readSource(ContentId id, const QJsonObject &object)
{
    const SourceType type
        = core::research::sourceTypeFromName(object.value(u"sourceType").toString()).value_or(SourceType::other);
    auto source = std::make_unique<Source>(id, type, object.value(u"title").toString());
    source->setCitationKey(object.value(u"citationKey").toString());
    std::map<QString, QString> fields;
    const QJsonObject fieldObject = object.value(u"fields").toObject();
    for (auto it = fieldObject.begin(); it != fieldObject.end(); ++it)
        fields.insert_or_assign(it.key(), it.value().toString());
    source->setFields(std::move(fields));
    return source;
}

void writeSource(const Source &source, QJsonObject &object)
{
    object.insert(u"sourceType", core::research::sourceTypeName(source.sourceType()));
    object.insert(u"title", source.title());
    object.insert(u"citationKey", source.citationKey());
    QJsonObject fields;
    for (const auto &[name, value] : source.fields())
        fields.insert(name, value);
    object.insert(u"fields", fields);
}

std::unique_ptr<Comment> readComment(ContentId id, const QJsonObject &object)
{
    auto comment = std::make_unique<Comment>(id, json::parseId<ContentId>(object.value(u"targetId")),
        object.value(u"author").toString(), object.value(u"body").toString(), readTime(object.value(u"createdAt")));
    comment->setParentId(json::parseId<ContentId>(object.value(u"parentId")));
    comment->setAnchor(object.value(u"anchor").toString());
    const QDateTime updated = readTime(object.value(u"updatedAt"));
    if (updated.isValid())
        comment->setUpdatedAt(updated);
    comment->setResolved(object.value(u"resolved").toBool(false));
    return comment;
}

void writeComment(const Comment &comment, QJsonObject &object)
{
    object.insert(u"targetId", json::idText(comment.targetId()));
    object.insert(u"parentId", json::idText(comment.parentId()));
    object.insert(u"anchor", comment.anchor());
    object.insert(u"author", comment.author());
    object.insert(u"body", comment.body());
    object.insert(u"createdAt", timeText(comment.createdAt()));
    object.insert(u"updatedAt", timeText(comment.updatedAt()));
    object.insert(u"resolved", comment.isResolved());
}

} // namespace iw::app::persistence
