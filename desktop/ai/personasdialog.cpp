/*
 * Maps personas to the shared editor's records and back, with the name as the first part and the
 * system prompt as the second.
 */
#include "desktop/ai/personasdialog.h"

namespace iw::desktop::ai {

namespace {

NamedTextListDialog::Records toRecords(const std::vector<app::ai::Persona> &personas)
{
    NamedTextListDialog::Records records;
    for (const app::ai::Persona &persona : personas)
        records.emplace_back(persona.name, persona.systemPrompt);
    return records;
}

} // namespace

PersonasDialog::PersonasDialog(std::vector<app::ai::Persona> personas, QWidget *parent)
    : NamedTextListDialog(
        toRecords(personas), { tr("Manage AI Personas"), tr("Persona"), tr("Name:"), tr("System prompt:") }, parent)
{ }

// Built anew from the current records at each call, whether the dialog was accepted or not, so the
// caller has to check for OK.
std::vector<app::ai::Persona> PersonasDialog::personas() const
{
    std::vector<app::ai::Persona> personas;
    for (const auto &[name, text] : records())
        personas.push_back({ name, text });
    return personas;
}

} // namespace iw::desktop::ai
