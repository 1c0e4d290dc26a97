/*
 * Maps prompt commands to the shared editor's records and back, with the name as the first part
 * and the instruction as the second.
 */
#include "desktop/ai/promptcommandsdialog.h"

namespace iw::desktop::ai {

namespace {

NamedTextListDialog::Records toRecords(const std::vector<app::ai::PromptCommand> &commands)
{
    NamedTextListDialog::Records records;
    for (const app::ai::PromptCommand &command : commands)
        records.emplace_back(command.name, command.instruction);
    return records;
}

} // namespace

PromptCommandsDialog::PromptCommandsDialog(std::vector<app::ai::PromptCommand> commands, QWidget *parent)
    : NamedTextListDialog(
        toRecords(commands), { tr("Manage AI Commands"), tr("AI Command"), tr("Name:"), tr("Instruction:") }, parent)
{ }

// Built anew from the current records at each call, in list order and whether or not the dialog
// was accepted, so the caller checks for OK.
std::vector<app::ai::PromptCommand> PromptCommandsDialog::commands() const
{
    std::vector<app::ai::PromptCommand> commands;
    for (const auto &[name, text] : records())
        commands.push_back({ name, text });
    return commands;
}

} // namespace iw::desktop::ai
