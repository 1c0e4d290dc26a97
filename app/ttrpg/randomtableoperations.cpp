#include "app/ttrpg/randomtableoperations.h"

#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/ttrpg/ttrpgcommands.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>

#include <algorithm>

namespace iw::app::ttrpg {

using core::foundation::ContentId;
using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;
using core::ttrpg::RandomTable;
using core::ttrpg::RandomTableEntry;

namespace {

Error tableMissing()
{
    return Error(ErrorCode::notFound,
        QCoreApplication::translate("RandomTableOperations", "The random table no longer exists."));
}

Result<void> checkTable(const QString &title, const std::vector<RandomTableEntry> &entries)
{
    if (title.trimmed().isEmpty()) {
        return Error(
            ErrorCode::refused, QCoreApplication::translate("RandomTableOperations", "A random table needs a title."));
    }
    const bool light
        = std::any_of(entries.begin(), entries.end(), [](const RandomTableEntry &entry) { return entry.weight < 1; });
    if (light) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("RandomTableOperations", "An outcome's weight must be at least 1."));
    }
    return {};
}

Result<ContentId> addTableStep(core::undo::UndoStack &stack, core::project::Project &project,
    std::unique_ptr<RandomTable> table, const QString &label)
{
    if (const Result<void> checked = checkTable(table->title(), table->entries()); !checked)
        return checked.error();
    const ContentId id = table->id();
    if (project.object(id)) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("RandomTableOperations", "The project already holds an object of that id."));
    }
    stack.beginMacro(label);
    stack.push(std::make_unique<core::content::AddObjectCommand>(&project, std::move(table)));
    stack.endMacro();
    return id;
}

void pushTable(core::undo::UndoStack &stack, RandomTable &table, QString title, std::vector<RandomTableEntry> entries,
    const QString &label)
{
    stack.beginMacro(label);
    stack.push(std::make_unique<core::ttrpg::SetRandomTableCommand>(&table, std::move(title), std::move(entries)));
    stack.endMacro();
}

} // namespace

Result<ContentId> createRandomTable(
    core::undo::UndoStack &stack, core::project::Project &project, std::unique_ptr<RandomTable> table)
{
    const QString label
        = QCoreApplication::translate("RandomTableOperations", "New Random Table “%1”").arg(table->title());
    return addTableStep(stack, project, std::move(table), label);
}

Result<ContentId> duplicateRandomTable(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId source, std::unique_ptr<RandomTable> copy)
{
    const RandomTable *original = project.objectAs<RandomTable>(source);
    if (!original)
        return tableMissing();
    const QString label
        = QCoreApplication::translate("RandomTableOperations", "Duplicate Random Table “%1”").arg(original->title());
    return addTableStep(stack, project, std::move(copy), label);
}

Result<void> editRandomTable(core::undo::UndoStack &stack, core::project::Project &project, ContentId id,
    const QString &title, const std::vector<RandomTableEntry> &entries)
{
    RandomTable *table = project.objectAs<RandomTable>(id);
    if (!table)
        return tableMissing();
    if (const Result<void> checked = checkTable(title, entries); !checked)
        return checked;
    const bool renamed = title != table->title();
    const bool refilled = entries != table->entries();
    if (!renamed && !refilled)
        return {};
    QString label;
    if (!refilled)
        label = QCoreApplication::translate("RandomTableOperations", "Rename Random Table “%1”").arg(table->title());
    else if (!renamed)
        label = QCoreApplication::translate("RandomTableOperations", "Edit Outcomes of “%1”").arg(table->title());
    else
        label = QCoreApplication::translate("RandomTableOperations", "Edit Random Table “%1”").arg(table->title());
    pushTable(stack, *table, title, entries, label);
    return {};
}

Result<void> addRandomTableOutcome(core::undo::UndoStack &stack, core::project::Project &project, ContentId id)
{
    RandomTable *table = project.objectAs<RandomTable>(id);
    if (!table)
        return tableMissing();
    std::vector<RandomTableEntry> entries = table->entries();
    entries.push_back({ 1, QString() });
    pushTable(stack, *table, table->title(), std::move(entries),
        QCoreApplication::translate("RandomTableOperations", "Add Outcome to “%1”").arg(table->title()));
    return {};
}

Result<void> removeRandomTableOutcome(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, int index)
{
    RandomTable *table = project.objectAs<RandomTable>(id);
    if (!table)
        return tableMissing();
    if (index < 0 || index >= static_cast<int>(table->entries().size())) {
        return Error(
            ErrorCode::refused, QCoreApplication::translate("RandomTableOperations", "The table has no such outcome."));
    }
    std::vector<RandomTableEntry> entries = table->entries();
    entries.erase(entries.begin() + index);
    pushTable(stack, *table, table->title(), std::move(entries),
        QCoreApplication::translate("RandomTableOperations", "Remove Outcome from “%1”").arg(table->title()));
    return {};
}

} // namespace iw::app::ttrpg
