#include "app/ttrpg/encounter.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <array>
#include <limits>

namespace iw::app::ttrpg {

namespace {

struct Thresholds
{
    int easy;
    int medium;
    int hard;
    int deadly;
};

// Experience thresholds per character by character level (index 0 = level 1),
// as the fifth-edition Dungeon Master's Guide publishes them.
constexpr std::array<Thresholds, 20> thresholdsByLevel { {
    { 25, 50, 75, 100 },
    { 50, 100, 150, 200 },
    { 75, 150, 225, 400 },
    { 125, 250, 375, 500 },
    { 250, 500, 750, 1100 },
    { 300, 600, 900, 1400 },
    { 350, 750, 1100, 1700 },
    { 450, 900, 1400, 2100 },
    { 550, 1100, 1600, 2400 },
    { 600, 1200, 1900, 2800 },
    { 800, 1600, 2400, 3600 },
    { 1000, 2000, 3000, 4500 },
    { 1100, 2200, 3400, 5100 },
    { 1250, 2500, 3800, 5700 },
    { 1400, 2800, 4300, 6400 },
    { 1600, 3200, 4800, 7200 },
    { 2000, 3900, 5900, 8800 },
    { 2100, 4200, 6300, 9500 },
    { 2400, 4900, 7300, 10900 },
    { 2800, 5700, 8500, 12700 },
} };

int clampToInt(__int128 value)
{
    return static_cast<int>(std::clamp<__int128>(value, 0, std::numeric_limits<int>::max()));
}

int multiplierPercentFor(int monsterCount)
{
    if (monsterCount <= 1)
        return 100;
    if (monsterCount == 2)
        return 150;
    if (monsterCount <= 6)
        return 200;
    if (monsterCount <= 10)
        return 250;
    if (monsterCount <= 14)
        return 300;
    return 400;
}

qint64 treasureBase(int level)
{
    if (level <= 4)
        return 100;
    if (level <= 10)
        return 1000;
    if (level <= 16)
        return 10000;
    return 50000;
}

qint64 treasureSharePercent(EncounterDifficulty difficulty)
{
    switch (difficulty) {
    case EncounterDifficulty::easy:
        return 50;
    case EncounterDifficulty::medium:
        return 100;
    case EncounterDifficulty::hard:
        return 150;
    case EncounterDifficulty::deadly:
        return 200;
    case EncounterDifficulty::trivial:
        break;
    }
    return 25;
}

} // namespace

EncounterRating rateEncounter(int partySize, int partyLevel, const std::vector<EncounterMonster> &monsters)
{
    const int level = std::clamp(partyLevel, 1, 20);
    const qint64 party = std::max(partySize, 0);
    const Thresholds &row = thresholdsByLevel[static_cast<size_t>(level - 1)];

    EncounterRating rating;
    rating.easy = clampToInt(row.easy * party);
    rating.medium = clampToInt(row.medium * party);
    rating.hard = clampToInt(row.hard * party);
    rating.deadly = clampToInt(row.deadly * party);

    // A term can reach 2^62 and a negative xp may pull the sum back down, so
    // the sums are kept wide enough never to overflow and clamped once at the end.
    __int128 count = 0;
    __int128 raw = 0;
    for (const EncounterMonster &monster : monsters) {
        const qint64 n = std::max(monster.count, 0);
        count += n;
        raw += static_cast<__int128>(static_cast<qint64>(monster.xp) * n);
    }
    rating.monsterCount = clampToInt(count);
    rating.rawXp = clampToInt(raw);
    rating.multiplierPercent = multiplierPercentFor(rating.monsterCount);
    rating.adjustedXp = clampToInt(static_cast<qint64>(rating.rawXp) * rating.multiplierPercent / 100);

    const int adjusted = rating.adjustedXp;
    if (rating.easy >= 1 && adjusted >= rating.easy) {
        rating.difficulty = EncounterDifficulty::easy;
        if (adjusted >= rating.medium)
            rating.difficulty = EncounterDifficulty::medium;
        if (adjusted >= rating.hard)
            rating.difficulty = EncounterDifficulty::hard;
        if (adjusted >= rating.deadly)
            rating.difficulty = EncounterDifficulty::deadly;
    }

    if (party >= 1 && rating.monsterCount >= 1)
        rating.treasureGp = clampToInt(treasureBase(level) * treasureSharePercent(rating.difficulty) / 100);
    return rating;
}

QString difficultyName(EncounterDifficulty difficulty)
{
    switch (difficulty) {
    case EncounterDifficulty::easy:
        return QCoreApplication::translate("EncounterDifficulty", "Easy");
    case EncounterDifficulty::medium:
        return QCoreApplication::translate("EncounterDifficulty", "Medium");
    case EncounterDifficulty::hard:
        return QCoreApplication::translate("EncounterDifficulty", "Hard");
    case EncounterDifficulty::deadly:
        return QCoreApplication::translate("EncounterDifficulty", "Deadly");
    case EncounterDifficulty::trivial:
        break;
    }
    return QCoreApplication::translate("EncounterDifficulty", "Trivial");
}

} // namespace iw::app::ttrpg
