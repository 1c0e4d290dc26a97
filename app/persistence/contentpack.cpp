/*
 * Exports part of a project as a folder of JSON files, and turns such a folder into one undoable
 * step on another project. On export, writeContentPack widens the selection, gathers the category
 * chains, has writeProjectFiles write the object and category files, and writes the manifest last.
 * On import, buildApplyContentPackCommand loads the folder as a temporary project and queues
 * whatever the target lacks in a composite command. Ids decide everything in both directions;
 * names are not compared.
 */
#include "app/persistence/contentpack.h"

#include "app/filestore/savefile.h"
#include "app/persistence/categoryformat.h"
#include "app/persistence/jsonfile.h"
#include "app/persistence/objectformats.h"
#include "app/persistence/projectfolder.h"
#include "core/entity/entity.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/taxonomy/taxonomy.h"
#include "core/taxonomy/taxonomycommands.h"
#include "core/undo/compositecommand.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>

namespace iw::app::persistence {

using core::foundation::CategoryId;
using core::foundation::ContentId;
using core::foundation::Error;
using core::foundation::Result;
using core::project::Project;

namespace {

const QString kManifestName = QStringLiteral("pack.json");

QString idFileName(const QString &idText)
{
    return idText + QStringLiteral(".json");
}

Result<void> writeManifest(const ContentPackManifest &manifest, const QString &folder)
{
    QJsonObject json;
    json.insert(u"name", manifest.name);
    json.insert(u"description", manifest.description);
    json.insert(u"author", manifest.author);
    json.insert(u"version", manifest.version);
    return filestore::writeFileAtomically(
        QDir(folder).filePath(kManifestName), QJsonDocument(json).toJson(QJsonDocument::Indented));
}

} // namespace

ContentPackManifest readContentPackManifest(const QString &folder)
{
    ContentPackManifest manifest;
    QFile file(QDir(folder).filePath(kManifestName));
    if (!file.open(QIODevice::ReadOnly))
        return manifest;
    // Broken JSON gives a null document whose object() is empty, so each lookup below falls
    // through to an empty string.
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    manifest.name = json.value(u"name").toString();
    manifest.description = json.value(u"description").toString();
    manifest.author = json.value(u"author").toString();
    manifest.version = json.value(u"version").toString();
    return manifest;
}

Result<std::unique_ptr<core::undo::Command>> buildApplyContentPackCommand(
    Project *target, const QString &folder, ContentPackStats *stats)
{
    // With a null `stats` the counts go to a local, which spares the loops a null check. The reset
    // comes before the load, so a failed load does not leave numbers from an earlier run.
    ContentPackStats ignored;
    ContentPackStats &counts = stats ? *stats : ignored;
    counts = ContentPackStats();

    Result<std::unique_ptr<Project>> loaded = loadProject(folder);
    if (!loaded)
        return loaded.error();
    counts.loaded = true;
    // `loaded` owns the temporary project, which dies when this function returns. Whatever the
    // command needs later must therefore be copied or moved out of it.
    Project &pack = *loaded.value();

    auto apply = std::make_unique<core::undo::CompositeCommand>(
        QCoreApplication::translate("ContentPack", "Apply content pack"));
    // The child commands are given pointers to the target and its taxonomy, so both must outlive
    // the returned step.
    core::taxonomy::Taxonomy &taxonomy = target->taxonomy();
    // Categories are queued ahead of the objects, since entities refer to their category by id.
    for (CategoryId id : pack.taxonomy().categoryIds()) {
        if (taxonomy.contains(id)) {
            ++counts.categoriesSkipped;
            continue;
        }
        apply->addChild(std::make_unique<core::taxonomy::AddCategoryCommand>(&taxonomy, *pack.taxonomy().category(id)));
        ++counts.categoriesAdded;
    }
    for (ContentId id : pack.objectIds()) {
        if (target->contains(id)) {
            ++counts.objectsSkipped;
            continue;
        }
        apply->addChild(std::make_unique<core::content::AddObjectCommand>(target, pack.takeObject(id)));
        ++counts.objectsAdded;
    }
    // The explicit conversion to the base pointer is needed because Result is built from a
    // unique_ptr<Command>, and C++ does not chain two user-defined conversions.
    return std::unique_ptr<core::undo::Command>(std::move(apply));
}

// Works through a list: `packed` is both the result and the record of ids already seen, `pending`
// holds those whose fields are still to be followed. If A refers to B, and B to C and back to A,
// selecting A adds B, then C, and the link back to A is ignored. An id enters `packed` before it
// is queued, so reference cycles end.
std::vector<ContentId> expandPackSelection(const Project &project, const std::vector<ContentId> &selected)
{
    std::set<ContentId> packed(selected.begin(), selected.end());
    std::vector<ContentId> pending(selected.begin(), selected.end());
    while (!pending.empty()) {
        const ContentId id = pending.back();
        pending.pop_back();
        const auto *entity = project.objectAs<core::entity::Entity>(id);
        // Selected objects of other types stay in the result, but nothing is followed from them.
        if (!entity)
            continue;
        for (const core::taxonomy::Field &field : project.effectiveFields(entity)) {
            if (field.type() != core::taxonomy::FieldType::reference)
                continue;
            const std::optional<QString> value = entity->value(field.key());
            if (!value)
                continue;
            const ContentId referenced = ContentId::fromString(*value);
            // Skips text that is no id, ids already packed, and ids that do not name an entity in
            // this project, so a dangling reference adds nothing.
            if (referenced.isNull() || packed.count(referenced) || !project.objectAs<core::entity::Entity>(referenced))
                continue;
            packed.insert(referenced);
            pending.push_back(referenced);
        }
    }
    return { packed.begin(), packed.end() };
}

// Relies on one rule: when an id is in the set, its ancestors have been walked too. With C under B
// under A already collected, a sibling D under B adds only D and stops at B. The same test ends a
// loop of parents. A caller that inserts ids by other means would break the rule and lose parents.
void collectCategoryChain(const core::taxonomy::Taxonomy &taxonomy, CategoryId id, std::set<CategoryId> &categories)
{
    while (!id.isNull() && !categories.count(id)) {
        const core::taxonomy::Category *category = taxonomy.category(id);
        if (!category)
            return;
        categories.insert(id);
        id = category->parentId();
    }
}

Result<void> writeContentPack(const Project &project, const std::vector<ContentId> &selected,
    const ContentPackManifest &manifest, const QString &folder)
{
    const std::vector<ContentId> objects = expandPackSelection(project, selected);
    std::set<CategoryId> categories;
    // Runs over the widened list, so categories of entities pulled in by reference are collected
    // as well. A sheet with a null linked category adds nothing.
    for (ContentId id : objects) {
        if (const auto *entity = project.objectAs<core::entity::Entity>(id))
            collectCategoryChain(project.taxonomy(), entity->categoryId(), categories);
        else if (const auto *sheet = project.objectAs<core::spreadsheet::Spreadsheet>(id))
            collectCategoryChain(project.taxonomy(), sheet->linkedCategoryId(), categories);
    }
    // The manifest follows only after this succeeds, so a failure here leaves any existing
    // pack.json as it was.
    if (Result<void> written = writeProjectFiles(project, objects, { categories.begin(), categories.end() }, folder);
        !written)
        return written;
    return writeManifest(manifest, folder);
}

Result<void> writeProjectFiles(const Project &project, const std::vector<ContentId> &objects,
    const std::vector<CategoryId> &categories, const QString &folder)
{
    const QDir root(folder);
    const QString objectFolder = root.filePath(QStringLiteral("objects"));
    // mkpath also succeeds when the folder exists, so writing into an earlier pack works.
    if (!QDir().mkpath(objectFolder))
        return Error(QCoreApplication::translate("ContentPack", "Cannot create pack folder: %1")
                         .arg(QDir::toNativeSeparators(objectFolder)));
    for (ContentId id : objects) {
        const core::content::ContentObject *object = project.object(id);
        // expandPackSelection keeps selected ids that name nothing; this is where they drop out.
        if (!object)
            continue;
        const QString path = QDir(objectFolder).filePath(idFileName(id.toString()));
        if (Result<void> written = writeJsonFile(path, objectToJson(*object)); !written)
            return written;
    }

    if (categories.empty())
        return Result<void>::success();
    const QString taxonomyFolder = root.filePath(QStringLiteral("taxonomy"));
    if (!QDir().mkpath(taxonomyFolder))
        return Error(QCoreApplication::translate("ContentPack", "Cannot create taxonomy folder: %1")
                         .arg(QDir::toNativeSeparators(taxonomyFolder)));
    for (CategoryId id : categories) {
        const core::taxonomy::Category *category = project.taxonomy().category(id);
        if (!category)
            continue;
        const QString path = QDir(taxonomyFolder).filePath(idFileName(id.toString()));
        if (Result<void> written = writeJsonFile(path, writeCategory(*category)); !written)
            return written;
    }
    return Result<void>::success();
}

} // namespace iw::app::persistence
