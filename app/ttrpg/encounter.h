#pragma once

#include <QtCore/QString>

#include <vector>

namespace iw::app::ttrpg {

// One kind of foe in a planned combat.
struct EncounterMonster
{
    QString name; // shown by callers, not used in the rating
    int xp = 0; // experience of one monster
    int count = 0;
};

enum class EncounterDifficulty {
    trivial = 0,
    easy = 1,
    medium = 2,
    hard = 3,
    deadly = 4,
};

// A combat judged by the experience budget method: the party's thresholds,
// the monsters' experience adjusted by a multiplier that grows with their
// number, the difficulty reached and a suggested treasure in gold pieces.
struct EncounterRating
{
    int easy = 0;
    int medium = 0;
    int hard = 0;
    int deadly = 0;
    int rawXp = 0;
    int monsterCount = 0;
    int multiplierPercent = 100;
    int adjustedXp = 0;
    EncounterDifficulty difficulty = EncounterDifficulty::trivial;
    int treasureGp = 0;

    friend bool operator==(const EncounterRating &, const EncounterRating &) = default;
};

// Rates an encounter. Out-of-range input is clamped, never refused: the level
// to 1 to 20, a negative party size or monster count to 0; every figure is
// computed in 64 bits and clamped to 0 to 2147483647. A party of 0 is always
// trivial; without monsters there is no treasure.
EncounterRating rateEncounter(int partySize, int partyLevel, const std::vector<EncounterMonster> &monsters);

// "Trivial", "Easy", "Medium", "Hard" or "Deadly", translated; any other value
// gives "Trivial".
QString difficultyName(EncounterDifficulty difficulty);

} // namespace iw::app::ttrpg
