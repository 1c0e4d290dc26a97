#pragma once

#include "app/ai/personas.h"
#include "desktop/ai/namedtextlistdialog.h"

namespace iw::desktop::ai {

// "Manage AI Personas": edits a copy of the personas; the caller stores
// personas() after OK. GUI thread only.
class PersonasDialog : public NamedTextListDialog
{
    Q_OBJECT

public:
    PersonasDialog(std::vector<app::ai::Persona> personas, QWidget *parent = nullptr);
    std::vector<app::ai::Persona> personas() const;
};

} // namespace iw::desktop::ai
