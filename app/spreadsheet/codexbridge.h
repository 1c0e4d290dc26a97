#pragma once

#include "core/foundation/id.h"
#include "core/taxonomy/field.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::spreadsheet {
class Spreadsheet;
}
namespace iw::core::undo {
class Command;
}
namespace iw::app::library {
class MountedLibraries;
}

// A codex category edited as a table: headers in row 0, one entity per row
// below. Cell texts are exchanged raw; only reference fields are translated
// (an entity id is shown as that entity's name, and a typed name is turned
// back into the id). Values of the other field types pass through unchanged
// and unchecked. Everything here reads the project as it is now and changes
// nothing; used on the project's thread. A library set may always be null.

namespace iw::app::spreadsheet {

using core::foundation::CategoryId;
using core::foundation::ContentId;

// The table built from a category.
struct CategorySheet
{
    // "Name", then per effective field its label (its key when unlabelled).
    QStringList headers;
    // Parallel to headers: empty for the name column, then the field keys.
    QStringList keys;
    // One row per entity: its name, then one cell per field.
    std::vector<QStringList> rows;
    // Parallel to rows.
    std::vector<ContentId> entityIds;
};

struct MappedColumn
{
    int column = 0;
    QString key;
    core::taxonomy::FieldType type = core::taxonomy::FieldType::text;

    friend bool operator==(const MappedColumn &, const MappedColumn &) = default;
};

// How a sheet's columns map to fields when saving, in column order.
struct ColumnMapping
{
    int nameColumn = 0;
    std::vector<MappedColumn> columns;
};

// Trimmed entity name to id text (UUID without braces).
using EntityNameIndex = std::map<QString, QString>;

// The entities filed directly in the category (not in its sub-categories,
// not from libraries), sorted by name (case-sensitive, code-unit order) and
// then by id. Reference cells show the referenced entity's name, looked up
// in the project and then in the libraries. An unknown category gives
// headers for no fields and no rows.
CategorySheet sheetFromCategory(
    const core::project::Project &project, CategoryId category, const library::MountedLibraries *libraries);

// Maps the header cells of row 0 to the fields: a header equal to "Name"
// (any case) makes the name column, the first one winning (column 0 when
// none does); any other header takes the first field, in the given order,
// whose label or key equals it ignoring case and which no earlier column
// took. Headers are trimmed; empty and unmatched ones map nothing.
ColumnMapping mapSheetColumns(
    const core::spreadsheet::Spreadsheet &sheet, const std::vector<core::taxonomy::Field> &fields);

// Reads the given rows (all data rows, 1 to rowCount - 1, when the list is
// empty; row 0 is never read) back into the category: a row whose trimmed
// name matches exactly one entity of the category updates that entity's
// changed values, a name that matches none creates an entity (with a fresh
// id), and a name matching several is skipped, as are rows with an empty
// name or a name an earlier row of the list already used. An empty cell never
// clears a value; a reference cell that names no entity changes nothing.
// Returns the changes as one "Save rows to entities" command for the caller
// to push, or null when nothing would change.
std::unique_ptr<core::undo::Command> saveRowsToEntities(core::project::Project &project,
    const core::spreadsheet::Spreadsheet &sheet, CategoryId category, const std::vector<int> &rows,
    const library::MountedLibraries *libraries);

// The cell shown for a reference value: the value itself when it is no UUID;
// otherwise the name of the entity with that id, or an empty text when the id
// names nothing or no entity.
QString referenceCellText(
    const QString &value, const core::project::Project &project, const library::MountedLibraries *libraries);

// The reference value for a typed cell (trimmed): the text itself when it is
// the UUID of an entity, else the id of the entity the index names so, else
// nothing.
std::optional<QString> referenceValueFromCell(const QString &cell, const core::project::Project &project,
    const library::MountedLibraries *libraries, const EntityNameIndex &nameToId);

// Every entity's trimmed name to its id: the project's entities in id order,
// then those of each library in mount order (each id once); the first entity
// found under a name keeps it.
EntityNameIndex entityNameIndex(const core::project::Project &project, const library::MountedLibraries *libraries);

} // namespace iw::app::spreadsheet
