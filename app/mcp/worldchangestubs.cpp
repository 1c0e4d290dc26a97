#include "app/mcp/worldhandlers.h"

// Stand-ins for the codex editing tools until they land; each refuses.

namespace iw::app::mcp {

McpToolResult createCategory(workspace::Workspace &, const QJsonObject &)
{
    return toolError(QStringLiteral("Not available yet."));
}

McpToolResult updateCategory(workspace::Workspace &, const QJsonObject &)
{
    return toolError(QStringLiteral("Not available yet."));
}

McpToolResult addField(workspace::Workspace &, const QJsonObject &)
{
    return toolError(QStringLiteral("Not available yet."));
}

McpToolResult removeField(workspace::Workspace &, const QJsonObject &)
{
    return toolError(QStringLiteral("Not available yet."));
}

McpToolResult entityProperty(workspace::Workspace &, const QJsonObject &)
{
    return toolError(QStringLiteral("Not available yet."));
}

McpToolResult moveField(workspace::Workspace &, const QJsonObject &)
{
    return toolError(QStringLiteral("Not available yet."));
}

McpToolResult convertField(workspace::Workspace &, const QJsonObject &)
{
    return toolError(QStringLiteral("Not available yet."));
}

McpToolResult createEntity(workspace::Workspace &, const QJsonObject &)
{
    return toolError(QStringLiteral("Not available yet."));
}

McpToolResult updateEntity(workspace::Workspace &, const QJsonObject &)
{
    return toolError(QStringLiteral("Not available yet."));
}

McpToolResult deleteObject(workspace::Workspace &, const QJsonObject &)
{
    return toolError(QStringLiteral("Not available yet."));
}

McpToolResult mergeEntities(workspace::Workspace &, const QJsonObject &)
{
    return toolError(QStringLiteral("Not available yet."));
}

McpToolResult splitEntity(workspace::Workspace &, const QJsonObject &)
{
    return toolError(QStringLiteral("Not available yet."));
}

McpToolResult setVisibility(workspace::Workspace &, const QJsonObject &)
{
    return toolError(QStringLiteral("Not available yet."));
}

McpToolResult setAiExclusion(workspace::Workspace &, const QJsonObject &)
{
    return toolError(QStringLiteral("Not available yet."));
}

} // namespace iw::app::mcp
