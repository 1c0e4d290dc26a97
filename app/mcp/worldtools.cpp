#include "app/mcp/worldtools.h"

#include <QtCore/QJsonArray>

namespace iw::app::mcp {

QJsonObject schemaFromParams(const std::vector<ToolParam> &params, const QStringList &required)
{
    QJsonObject properties;
    for (const ToolParam &param : params) {
        QJsonObject property { { QStringLiteral("type"), param.type },
            { QStringLiteral("description"), param.description } };
        if (param.type == u"array") {
            property.insert(
                QStringLiteral("items"), QJsonObject { { QStringLiteral("type"), QStringLiteral("string") } });
        } else if (param.type == u"objects") {
            property.insert(QStringLiteral("type"), QStringLiteral("array"));
            property.insert(
                QStringLiteral("items"), QJsonObject { { QStringLiteral("type"), QStringLiteral("object") } });
        }
        properties.insert(param.name, property);
    }
    QJsonObject schema { { QStringLiteral("type"), QStringLiteral("object") },
        { QStringLiteral("properties"), properties } };
    if (!required.isEmpty())
        schema.insert(QStringLiteral("required"), QJsonArray::fromStringList(required));
    return schema;
}

} // namespace iw::app::mcp
