/*
 * Turns the entities of one category into a table of text and turns an edited sheet back into undo
 * commands. Going out, sheetFromCategory writes a name column and one column per field. Coming
 * back, saveRowsToEntities has mapSheetColumns match the headings to fields, pairs each row with
 * an entity by trimmed name, and builds a command that updates or adds it. Reference fields pass
 * through referenceCellText on the way out and referenceValueFromCell on the way in, the latter
 * using a name index built once per save. The commands receive plain pointers to the project and
 * its entities, so both must outlive them.
 */
#include "app/spreadsheet/codexbridge.h"

#include "app/library/mountedlibraries.h"
#include "core/entity/entity.h"
#include "core/entity/fieldvaluecommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/compositecommand.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUuid>

#include <algorithm>
#include <set>

namespace iw::app::spreadsheet {

using core::entity::Entity;
using core::project::Project;
using core::spreadsheet::Spreadsheet;
using core::taxonomy::Field;
using core::taxonomy::FieldType;
using core::undo::Command;
using core::undo::CompositeCommand;

namespace {

// The object with the id in the project, else in the first library holding it.
const core::content::ContentObject *findObject(
    const Project &project, ContentId id, const library::MountedLibraries *libraries)
{
    if (libraries)
        return libraries->findObject(project, id);
    return project.object(id);
}

// The project's entities filed directly in the category, in id order.
std::vector<Entity *> entitiesOf(const Project &project, CategoryId category)
{
    std::vector<Entity *> entities;
    for (const auto &[id, object] : project.objects()) {
        auto *entity = dynamic_cast<Entity *>(object.get());
        if (entity && entity->categoryId() == category)
            entities.push_back(entity);
    }
    return entities;
}

// mapSheetColumns compares a heading with both label and key, so either form can be matched on the
// way back.
QString headerOf(const Field &field)
{
    return field.label().isEmpty() ? field.key() : field.label();
}

// Gathers one command per cell that differs from the entity's present value, without touching the
// entity itself. Returns null when no cell differs, which the caller takes as nothing to do for
// this row.
std::unique_ptr<Command> updateEntityCommand(const Project &project, Entity &entity, const Spreadsheet &sheet, int row,
    const ColumnMapping &mapping, const library::MountedLibraries *libraries, const EntityNameIndex &nameToId)
{
    std::vector<std::unique_ptr<Command>> changes;
    for (const MappedColumn &column : mapping.columns) {
        const QString cell = sheet.cellText(row, column.column);
        if (cell.isEmpty())
            continue; // the sheet never clears a value
        const QString current = entity.value(column.key).value_or(QString());
        QString value = cell;
        if (column.type == FieldType::reference) {
            // Compared as shown, before any lookup, because names need not be unique. If the field
            // holds the id of a second "Ann", the index knows only the first one, and resolving
            // the untouched cell "Ann" would point the reference at the wrong entity.
            if (cell == referenceCellText(current, project, libraries))
                continue;
            const std::optional<QString> resolved = referenceValueFromCell(cell, project, libraries, nameToId);
            if (!resolved)
                continue;
            value = *resolved;
        }
        // For references this catches what the comparison above lets through: "Ann " with a
        // trailing space differs from the shown name, yet resolves to the id already stored.
        if (value == current)
            continue;
        changes.push_back(std::make_unique<core::taxonomy::SetFieldValueCommand>(&entity, column.key, value));
    }
    if (changes.empty())
        return nullptr;
    return std::make_unique<CompositeCommand>(
        QCoreApplication::translate("CodexBridge", "Update entity"), std::move(changes));
}

// The new entity gets its values before the command takes ownership of it, so adding it is the
// only step to undo. A reference cell that resolves to nothing leaves its field unset.
std::unique_ptr<Command> addEntityCommand(Project &project, CategoryId category, const QString &name,
    const Spreadsheet &sheet, int row, const ColumnMapping &mapping, const library::MountedLibraries *libraries,
    const EntityNameIndex &nameToId)
{
    auto entity = std::make_unique<Entity>(ContentId::create(), category, name);
    for (const MappedColumn &column : mapping.columns) {
        const QString cell = sheet.cellText(row, column.column);
        if (cell.isEmpty())
            continue;
        if (column.type != FieldType::reference) {
            entity->setValue(column.key, cell);
            continue;
        }
        if (const std::optional<QString> resolved = referenceValueFromCell(cell, project, libraries, nameToId))
            entity->setValue(column.key, *resolved);
    }
    return std::make_unique<core::content::AddObjectCommand>(&project, std::move(entity));
}

} // namespace

QString referenceCellText(const QString &value, const Project &project, const library::MountedLibraries *libraries)
{
    const QUuid uuid = QUuid::fromString(value);
    if (uuid.isNull())
        return value;
    const auto *entity = dynamic_cast<const Entity *>(findObject(project, ContentId(uuid), libraries));
    // An id that leads to no entity shows as an empty cell. Since saving skips empty cells, the
    // stored id survives a round trip.
    return entity ? entity->name() : QString();
}

std::optional<QString> referenceValueFromCell(const QString &cell, const Project &project,
    const library::MountedLibraries *libraries, const EntityNameIndex &nameToId)
{
    const QString trimmed = cell.trimmed();
    const QUuid uuid = QUuid::fromString(trimmed);
    // An id is tried before a name. Text that is a UUID but belongs to no entity still falls
    // through to the name lookup, which is case-sensitive.
    if (!uuid.isNull() && dynamic_cast<const Entity *>(findObject(project, ContentId(uuid), libraries)))
        return trimmed;
    const auto it = nameToId.find(trimmed);
    if (it != nameToId.end())
        return it->second;
    return std::nullopt;
}

EntityNameIndex entityNameIndex(const Project &project, const library::MountedLibraries *libraries)
{
    EntityNameIndex index;
    std::set<ContentId> seen;
    auto addAll = [&](const Project &source) {
        for (const auto &[id, object] : source.objects()) {
            // An id counts once, for the first source that holds it. If the project calls an
            // entity "Anna" and a library has the same id as "Ann", only "Anna" is indexed.
            if (!seen.insert(id).second)
                continue;
            if (const auto *entity = dynamic_cast<const Entity *>(object.get()))
                index.emplace(entity->name().trimmed(), id.toString());
        }
    };
    // The project must come first: both the id check and emplace keep the earliest entry, so its
    // names win over those of the libraries.
    addAll(project);
    if (libraries) {
        for (const library::MountedLibrary &library : libraries->libraries()) {
            if (library.project)
                addAll(*library.project);
        }
    }
    return index;
}

CategorySheet sheetFromCategory(const Project &project, CategoryId category, const library::MountedLibraries *libraries)
{
    const std::vector<Field> fields = project.taxonomy().effectiveFields(category);
    CategorySheet table;
    // Left untranslated because mapSheetColumns looks for this exact word, in any case.
    table.headers.append(QStringLiteral("Name"));
    // The empty key stands for the name column and keeps keys and headers at the same index.
    table.keys.append(QString());
    for (const Field &field : fields) {
        table.headers.append(headerOf(field));
        table.keys.append(field.key());
    }

    std::vector<Entity *> entities = entitiesOf(project, category);
    // Already in id order, so a stable sort by name leaves equal names by id.
    std::stable_sort(entities.begin(), entities.end(),
        [](const Entity *a, const Entity *b) { return QStringView(a->name()) < QStringView(b->name()); });

    table.rows.reserve(entities.size());
    table.entityIds.reserve(entities.size());
    for (const Entity *entity : entities) {
        QStringList row;
        row.reserve(qsizetype(fields.size()) + 1);
        row.append(entity->name());
        for (const Field &field : fields) {
            const QString value = entity->value(field.key()).value_or(QString());
            if (field.type() == FieldType::reference && !value.isEmpty())
                row.append(referenceCellText(value, project, libraries));
            else
                row.append(value);
        }
        table.rows.push_back(std::move(row));
        table.entityIds.push_back(entity->id());
    }
    return table;
}

ColumnMapping mapSheetColumns(const Spreadsheet &sheet, const std::vector<Field> &fields)
{
    ColumnMapping mapping;
    bool haveName = false;
    std::set<QString> taken;
    for (int column = 0; column < sheet.columnCount(); ++column) {
        const QString header = sheet.cellText(0, column).trimmed();
        if (header.isEmpty())
            continue;
        // Tested before the fields, so a field labelled or keyed "Name" never gets a column under
        // that heading.
        if (header.compare(QStringLiteral("Name"), Qt::CaseInsensitive) == 0) {
            if (!haveName) {
                mapping.nameColumn = column;
                haveName = true;
            }
            continue;
        }
        for (const Field &field : fields) {
            const bool matches = field.label().compare(header, Qt::CaseInsensitive) == 0
                || field.key().compare(header, Qt::CaseInsensitive) == 0;
            // A field already taken fails the insert and the search goes on. With two fields
            // labelled "Age", the first "Age" column takes the first field and the second column
            // takes the other; a third would map to nothing.
            if (matches && taken.insert(field.key()).second) {
                mapping.columns.push_back(MappedColumn { column, field.key(), field.type() });
                break;
            }
        }
    }
    return mapping;
}

std::unique_ptr<Command> saveRowsToEntities(Project &project, const Spreadsheet &sheet, CategoryId category,
    const std::vector<int> &rows, const library::MountedLibraries *libraries)
{
    const ColumnMapping mapping = mapSheetColumns(sheet, project.taxonomy().effectiveFields(category));

    // A multimap, so that entities sharing a name all stay visible and the ambiguity can be
    // noticed below.
    std::multimap<QString, Entity *> byName;
    for (Entity *entity : entitiesOf(project, category))
        byName.emplace(entity->name().trimmed(), entity);
    // Built before any command runs, so a reference cell cannot resolve to an entity that another
    // row of this same save creates.
    const EntityNameIndex nameToId = entityNameIndex(project, libraries);

    std::vector<int> order = rows;
    if (order.empty()) {
        for (int row = 1; row < sheet.rowCount(); ++row)
            order.push_back(row);
    }

    // Each command is worked out against the project as it is now, not as earlier commands would
    // leave it. This holds together because namesSeen admits a name once, so no entity is changed
    // by two rows.
    std::vector<std::unique_ptr<Command>> commands;
    std::set<QString> namesSeen;
    for (const int row : order) {
        if (row < 1)
            continue; // the header row
        const QString name = sheet.cellText(row, mapping.nameColumn).trimmed();
        // The first use of a name wins in list order, not sheet order: for rows 5 and 3 with the
        // same name, row 5 is saved.
        if (name.isEmpty() || !namesSeen.insert(name).second)
            continue;
        // An empty range means no entity has the name, and a range of one means exactly one does.
        // With more, command stays null, as it does when an update finds no difference.
        const auto [first, last] = byName.equal_range(name);
        std::unique_ptr<Command> command;
        if (first == last)
            command = addEntityCommand(project, category, name, sheet, row, mapping, libraries, nameToId);
        else if (std::next(first) == last)
            command = updateEntityCommand(project, *first->second, sheet, row, mapping, libraries, nameToId);
        // Several entities share the name: which one the row means is unknown.
        if (command)
            commands.push_back(std::move(command));
    }
    if (commands.empty())
        return nullptr;
    // Wrapping all rows in one command lets a single undo take back the whole save. Nothing has
    // been applied at this point.
    return std::make_unique<CompositeCommand>(
        QCoreApplication::translate("CodexBridge", "Save rows to entities"), std::move(commands));
}

} // namespace iw::app::spreadsheet
