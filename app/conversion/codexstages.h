#pragma once

#include "app/ai/airecords.h"
#include "app/conversion/conversionproposal.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

// The conversion stages that read the codex out of source text: "Entities"
// (new entities with category, summary, aliases and facts) and "Details"
// (relationships, lifespans and values over time of known entities). `known`
// is the project's entity names and aliases followed by the names proposed
// so far. Pure functions; a reply without the wanted JSON array gives
// nothing.
namespace iw::app::conversion {

// Temperature 0.2; the known names joined by ", " ("(none)" for none) and the
// chunk, filled in one pass.
ai::AiRequest buildEntitiesRequest(const QString &chunk, const QStringList &known);
// In the reply's order, one per name ignoring case (the first wins).
std::vector<ProposedEntity> parseEntitiesReply(const QString &reply);

ai::AiRequest buildDetailsRequest(const QString &chunk, const QStringList &known);
// Only elements naming a known entity, one per name ignoring case; references
// only to known entities; timed values with field, instant and value.
std::vector<EntityDetails> parseDetailsReply(const QString &reply, const QStringList &known);

} // namespace iw::app::conversion
