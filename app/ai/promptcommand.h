#pragma once

#include <QtCore/QString>

namespace iw::app::ai {

// A user-defined AI command: a name for the command list and the instruction
// sent to the model. Plug-ins register them in this form; the command list
// adds those whose names it does not have yet.
struct PromptCommand
{
    QString name;
    QString instruction;

    friend bool operator==(const PromptCommand &, const PromptCommand &) = default;
};

} // namespace iw::app::ai
