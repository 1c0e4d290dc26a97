#pragma once

#include "app/ai/promptcommand.h"
#include "desktop/ai/namedtextlistdialog.h"

namespace iw::desktop::ai {

// "Manage AI Commands": edits a copy of the prompt commands; the caller
// stores commands() after OK. GUI thread only.
class PromptCommandsDialog : public NamedTextListDialog
{
    Q_OBJECT

public:
    PromptCommandsDialog(std::vector<app::ai::PromptCommand> commands, QWidget *parent = nullptr);
    std::vector<app::ai::PromptCommand> commands() const;
};

} // namespace iw::desktop::ai
