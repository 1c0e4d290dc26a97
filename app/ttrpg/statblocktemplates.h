#pragma once

#include "core/ttrpg/statblock.h"

#include <QtCore/QString>

#include <vector>

namespace iw::app::ttrpg {

// The skeleton of a game system for a new stat block: the system label and
// the stat and action names, every value and text empty for the writer to fill.
struct StatBlockTemplate
{
    QString id; // "dnd5e", "pathfinder2e" or "custom"
    QString system; // written into the stat block; empty for "custom"
    QString description;
    std::vector<core::ttrpg::StatBlockStat> stats;
    std::vector<core::ttrpg::StatBlockAction> actions;
};

// A new copy of the built-in templates, in the order dnd5e, pathfinder2e, custom.
std::vector<StatBlockTemplate> statBlockTemplates();

// The built-in template whose id equals `id` exactly (case-sensitive), or null.
// The pointer refers to a list built once, on the first call (safe from any
// thread), and kept for the life of the process.
const StatBlockTemplate *findStatBlockTemplate(const QString &id);

// Sets the stat block's system to the template's and replaces its stats and
// actions with the template's; title and notes stay. Pushes no undo command:
// apply it to a stat block not yet in the project, or to a working copy that
// is then stored through a command.
void applyStatBlockTemplate(core::ttrpg::StatBlock &statBlock, const StatBlockTemplate &statBlockTemplate);

} // namespace iw::app::ttrpg
