/*
 * Handles two tools that work on content-pack folders: one overlays a pack on the project through
 * the undo stack, the other writes chosen objects out as a pack. Both check their arguments, pass
 * the client's path through the read or write rule, and return a refusal at the first failure,
 * before anything is pushed or written. Applying builds a command together with its statistics and
 * pushes it only if it adds something. Saving turns titles into ids, widens the selection, refuses
 * it when an AI-excluded object is in it, and then writes.
 */
#include "app/content/displayname.h"
#include "app/json/jsonvaluetext.h"
#include "app/mcp/exchange/exportimport.h"
#include "app/mcp/exchange/exportnames.h"
#include "app/mcp/framework/toolargs.h"
#include "app/persistence/contentpack.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/project/project.h"
#include "core/undo/command.h"
#include "core/undo/undostack.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QSet>

namespace iw::app::mcp {

using core::foundation::ContentId;

McpToolResult applyContentPack(core::project::Project &project, core::undo::UndoStack &stack,
    const workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString given = stringArg(arguments, QStringLiteral("pack_dir"));
    if (given.isEmpty())
        return toolError(QStringLiteral("apply_content_pack needs \"pack_dir\"."));
    const core::foundation::Result<QString> resolved = resolveReadPath(workspace, given);
    if (!resolved)
        return toolError(resolved.message());
    const QString &folder = *resolved;
    const QString unreadable = QStringLiteral("The content pack at '%1' could not be read.").arg(folder);
    // A folder holding none of a pack's parts would load as an empty pack.
    const QDir pack(folder);
    // One of the three parts is enough to go on; the folder is refused here only when all of them
    // are absent.
    if (!QFileInfo(folder).isDir()
        || (!pack.exists(u"pack.json"_qs) && !pack.exists(u"objects"_qs) && !pack.exists(u"taxonomy"_qs)))
        return toolError(unreadable);
    persistence::ContentPackStats stats;
    core::foundation::Result<std::unique_ptr<core::undo::Command>> command
        = persistence::buildApplyContentPackCommand(&project, folder, &stats);
    // The statistics are filled while the command is built, so a failed load is noticed before the
    // undo stack is touched.
    if (!command || !command.value() || !stats.loaded)
        return toolError(unreadable);
    QString name = persistence::readContentPackManifest(folder).name;
    // A pack without a name in its manifest is called after its folder: "packs/runes" is reported
    // as "runes".
    if (name.isEmpty())
        name = QFileInfo(folder).fileName();
    // When everything was skipped the command is dropped unpushed, so applying the same pack again
    // leaves no empty undo step.
    if (stats.categoriesAdded > 0 || stats.objectsAdded > 0) {
        stack.push(std::move(command).value());
        // The two skipped counts are added up: 1 category and 3 objects already present read as "4
        // skipped". Passing all texts in one arg() call keeps a "%2" inside the pack's name from
        // being taken as a placeholder.
        return toolOk(
            QStringLiteral("Applied the pack '%1': added %2 categories and %3 objects (%4 skipped as already present).")
                .arg(name, QString::number(stats.categoriesAdded), QString::number(stats.objectsAdded),
                    QString::number(stats.categoriesSkipped + stats.objectsSkipped)));
    }
    return toolOk(
        QStringLiteral("The pack '%1' introduces nothing new (%2 categories and %3 objects were already present).")
            .arg(name, QString::number(stats.categoriesSkipped), QString::number(stats.objectsSkipped)));
}

McpToolResult saveContentPack(
    const core::project::Project &project, const workspace::Workspace &workspace, const QJsonObject &arguments)
{
    // A missing key yields an undefined value, which is not an array, so it gets the same refusal
    // as an empty list.
    const QJsonValue objects = arguments.value(u"objects"_qs);
    if (!objects.isArray() || objects.toArray().isEmpty())
        return toolError(QStringLiteral("save_content_pack needs \"objects\" (an array of object titles to include)."));
    const QString outputDir = stringArg(arguments, QStringLiteral("output_dir"));
    if (outputDir.isEmpty())
        return toolError(QStringLiteral("save_content_pack needs \"output_dir\"."));

    // One index for all titles: a pack of many objects costs one pass over
    // the project, not one per title.
    const PackTitleIndex titles(project);
    std::vector<ContentId> chosen;
    QSet<ContentId> seen;
    for (const QJsonValue &element : objects.toArray()) {
        const core::foundation::Result<const core::content::ContentObject *> found
            = titles.resolve(json::jsonValueText(element).trimmed());
        // One title that cannot be resolved ends the whole call, so a pack is not written with
        // part of the selection.
        if (!found)
            return toolError(found.message());
        const core::content::ContentObject *object = *found;
        // A title given twice is taken once. The set only answers "seen before"; the vector keeps
        // the order in which the client named the objects.
        if (!seen.contains(object->id())) {
            seen.insert(object->id());
            chosen.push_back(object->id());
        }
    }
    persistence::ContentPackManifest manifest;
    manifest.name = stringArg(arguments, QStringLiteral("name"));
    manifest.description = stringArg(arguments, QStringLiteral("description"));
    manifest.author = stringArg(arguments, QStringLiteral("author"));
    manifest.version = stringArg(arguments, QStringLiteral("version"));
    const core::foundation::Result<QString> resolved = resolveOutputPath(workspace, outputDir);
    if (!resolved)
        return toolError(resolved.message());
    const QString &folder = *resolved;

    // The exclusion test runs over the widened list, since an object the client did not name can
    // come in through a reference. The writer below is still handed the original choice.
    const std::vector<ContentId> widened = persistence::expandPackSelection(project, chosen);
    for (const ContentId &id : widened) {
        const core::content::ContentObject *object = project.object(id);
        // An id the project does not hold gives null and is passed over here, as in the count
        // below.
        if (object && object->isAiExcluded())
            return toolError(QStringLiteral("'%1' is excluded from AI and would be written into this pack because the "
                                            "selection references it. Clear the exclusion or author the pack from the "
                                            "desktop app.")
                                 .arg(content::displayName(object)));
    }
    const core::foundation::Result<void> written = persistence::writeContentPack(project, chosen, manifest, folder);
    if (!written)
        return toolError(QStringLiteral("The content pack could not be written to '%1'.").arg(folder));
    // Counts only ids found in the project: five widened ids of which one is not found are
    // reported as 4 objects.
    int count = 0;
    for (const ContentId &id : widened) {
        if (project.object(id))
            ++count;
    }
    return toolOk(QStringLiteral("Saved %1 object(s) (the selection plus the entities it references, and their "
                                 "categories) as the content pack at %2.")
                      .arg(QString::number(count), folder));
}

} // namespace iw::app::mcp
