#include "app/ttrpg/statblockoperations.h"

#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/ttrpg/ttrpgcommands.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>

namespace iw::app::ttrpg {

using core::foundation::ContentId;
using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;
using core::ttrpg::StatBlock;

namespace {

Error blockMissing()
{
    return Error(
        ErrorCode::notFound, QCoreApplication::translate("StatBlockOperations", "The stat block no longer exists."));
}

Error blankBlockTitle()
{
    return Error(ErrorCode::refused, QCoreApplication::translate("StatBlockOperations", "A stat block needs a title."));
}

Error noSuchRow()
{
    return Error(
        ErrorCode::refused, QCoreApplication::translate("StatBlockOperations", "The stat block has no such row."));
}

Result<ContentId> addBlockStep(core::undo::UndoStack &stack, core::project::Project &project,
    std::unique_ptr<StatBlock> block, const QString &label)
{
    if (block->title().trimmed().isEmpty())
        return blankBlockTitle();
    const ContentId id = block->id();
    if (project.object(id)) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("StatBlockOperations", "The project already holds an object of that id."));
    }
    stack.beginMacro(label);
    stack.push(std::make_unique<core::content::AddObjectCommand>(&project, std::move(block)));
    stack.endMacro();
    return id;
}

void pushValues(core::undo::UndoStack &stack, StatBlock &block, StatBlockValues values, const QString &label)
{
    stack.beginMacro(label);
    stack.push(std::make_unique<core::ttrpg::SetStatBlockCommand>(&block, std::move(values.title),
        std::move(values.system), std::move(values.stats), std::move(values.actions), std::move(values.notes)));
    stack.endMacro();
}

} // namespace

StatBlockValues statBlockValues(const StatBlock &block)
{
    return { block.title(), block.system(), block.stats(), block.actions(), block.notes() };
}

Result<ContentId> createStatBlock(
    core::undo::UndoStack &stack, core::project::Project &project, std::unique_ptr<StatBlock> block)
{
    const QString label = QCoreApplication::translate("StatBlockOperations", "New Stat Block “%1”").arg(block->title());
    return addBlockStep(stack, project, std::move(block), label);
}

Result<ContentId> duplicateStatBlock(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId source, std::unique_ptr<StatBlock> copy)
{
    const StatBlock *original = project.objectAs<StatBlock>(source);
    if (!original)
        return blockMissing();
    const QString label
        = QCoreApplication::translate("StatBlockOperations", "Duplicate Stat Block “%1”").arg(original->title());
    return addBlockStep(stack, project, std::move(copy), label);
}

Result<void> editStatBlock(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const StatBlockValues &values)
{
    StatBlock *block = project.objectAs<StatBlock>(id);
    if (!block)
        return blockMissing();
    if (values.title.trimmed().isEmpty())
        return blankBlockTitle();
    const bool renamed = values.title != block->title();
    const bool edited = values.system != block->system() || values.stats != block->stats()
        || values.actions != block->actions() || values.notes != block->notes();
    if (!renamed && !edited)
        return {};
    const QString label = edited
        ? QCoreApplication::translate("StatBlockOperations", "Edit Stat Block “%1”").arg(block->title())
        : QCoreApplication::translate("StatBlockOperations", "Rename Stat Block “%1”").arg(block->title());
    pushValues(stack, *block, values, label);
    return {};
}

Result<void> addStatBlockStat(core::undo::UndoStack &stack, core::project::Project &project, ContentId id)
{
    StatBlock *block = project.objectAs<StatBlock>(id);
    if (!block)
        return blockMissing();
    StatBlockValues values = statBlockValues(*block);
    values.stats.push_back({});
    pushValues(stack, *block, std::move(values),
        QCoreApplication::translate("StatBlockOperations", "Add Stat to “%1”").arg(block->title()));
    return {};
}

Result<void> addStatBlockAction(core::undo::UndoStack &stack, core::project::Project &project, ContentId id)
{
    StatBlock *block = project.objectAs<StatBlock>(id);
    if (!block)
        return blockMissing();
    StatBlockValues values = statBlockValues(*block);
    values.actions.push_back({});
    pushValues(stack, *block, std::move(values),
        QCoreApplication::translate("StatBlockOperations", "Add Action to “%1”").arg(block->title()));
    return {};
}

Result<void> removeStatBlockStat(core::undo::UndoStack &stack, core::project::Project &project, ContentId id, int index)
{
    StatBlock *block = project.objectAs<StatBlock>(id);
    if (!block)
        return blockMissing();
    if (index < 0 || index >= static_cast<int>(block->stats().size()))
        return noSuchRow();
    StatBlockValues values = statBlockValues(*block);
    values.stats.erase(values.stats.begin() + index);
    pushValues(stack, *block, std::move(values),
        QCoreApplication::translate("StatBlockOperations", "Remove Stat from “%1”").arg(block->title()));
    return {};
}

Result<void> removeStatBlockAction(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, int index)
{
    StatBlock *block = project.objectAs<StatBlock>(id);
    if (!block)
        return blockMissing();
    if (index < 0 || index >= static_cast<int>(block->actions().size()))
        return noSuchRow();
    StatBlockValues values = statBlockValues(*block);
    values.actions.erase(values.actions.begin() + index);
    pushValues(stack, *block, std::move(values),
        QCoreApplication::translate("StatBlockOperations", "Remove Action from “%1”").arg(block->title()));
    return {};
}

} // namespace iw::app::ttrpg
