#include "app/ttrpg/statblocktemplates.h"

#include <initializer_list>

namespace iw::app::ttrpg {

namespace {

using core::ttrpg::StatBlockAction;
using core::ttrpg::StatBlockStat;

StatBlockTemplate makeTemplate(const char *id, const char *system, const char *description,
    std::initializer_list<const char *> statLabels, std::initializer_list<const char *> actionNames)
{
    StatBlockTemplate result { QString::fromLatin1(id), QString::fromLatin1(system), QString::fromLatin1(description),
        {}, {} };
    for (const char *label : statLabels)
        result.stats.push_back({ QString::fromLatin1(label), {} });
    for (const char *name : actionNames)
        result.actions.push_back({ QString::fromLatin1(name), {} });
    return result;
}

const std::vector<StatBlockTemplate> &builtInTemplates()
{
    static const std::vector<StatBlockTemplate> templates {
        makeTemplate("dnd5e", "D&D 5e", "Dungeons & Dragons 5th Edition creature stat block.",
            { "Size, Type, Alignment", "Armor Class", "Hit Points", "Speed", "STR", "DEX", "CON", "INT", "WIS", "CHA",
                "Saving Throws", "Skills", "Damage Resistances", "Damage Immunities", "Condition Immunities", "Senses",
                "Languages", "Challenge", "Proficiency Bonus" },
            { "Multiattack", "Melee Weapon Attack", "Ranged Weapon Attack" }),
        makeTemplate("pathfinder2e", "Pathfinder 2e", "Pathfinder 2nd Edition creature stat block.",
            { "Level", "Traits", "Perception", "Languages", "Skills", "STR", "DEX", "CON", "INT", "WIS", "CHA", "AC",
                "Fortitude", "Reflex", "Will", "HP", "Immunities", "Resistances", "Weaknesses", "Speed" },
            { "Melee Strike", "Ranged Strike", "Special Ability" }),
        makeTemplate("custom", "", "System-neutral skeleton for a homebrew ruleset.",
            { "Level", "Health", "Defense", "Speed", "Attack", "Damage" }, { "Attack", "Special" }),
    };
    return templates;
}

} // namespace

std::vector<StatBlockTemplate> statBlockTemplates()
{
    return builtInTemplates();
}

const StatBlockTemplate *findStatBlockTemplate(const QString &id)
{
    for (const StatBlockTemplate &candidate : builtInTemplates()) {
        if (candidate.id == id)
            return &candidate;
    }
    return nullptr;
}

void applyStatBlockTemplate(core::ttrpg::StatBlock &statBlock, const StatBlockTemplate &statBlockTemplate)
{
    statBlock.setSystem(statBlockTemplate.system);
    statBlock.setStats(statBlockTemplate.stats);
    statBlock.setActions(statBlockTemplate.actions);
}

} // namespace iw::app::ttrpg
