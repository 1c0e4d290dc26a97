#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <cstdint>
#include <optional>

namespace iw::core::conlang {

// The enumerations of the language model. Values and names are stored in
// language files and used by tools: never renumber or rename. A name function
// gives the name of the first row for a value outside the table; a parse
// function matches exactly (case-sensitive, no trimming).

enum class Typology : std::uint32_t { isolating = 0, agglutinative = 1, fusional = 2, polysynthetic = 3 };

enum class WordOrder : std::uint32_t { SVO = 0, SOV = 1, VSO = 2, VOS = 3, OVS = 4, OSV = 5, free = 6 };

enum class AdjectivePosition : std::uint32_t { before = 0, after = 1 };

enum class AffixType : std::uint32_t {
    none = 0,
    prefix = 1,
    suffix = 2,
    circumfix = 3,
    replacement = 4,
    root = 5,
};

enum class PhonemeClass : std::uint32_t { consonant = 0, vowel = 1, glide = 2, liquid = 3, nasal = 4, other = 5 };

// How quickly longer words become less likely in word generation.
enum class Dropoff : std::uint32_t { equiprobable = 0, slow = 1, medium = 2, fast = 3 };

QString typologyName(Typology value);
std::optional<Typology> typologyFromName(QStringView name);

QString wordOrderName(WordOrder value);
std::optional<WordOrder> wordOrderFromName(QStringView name);

QString adjectivePositionName(AdjectivePosition value);
std::optional<AdjectivePosition> adjectivePositionFromName(QStringView name);

QString affixTypeName(AffixType value);
std::optional<AffixType> affixTypeFromName(QStringView name);

QString phonemeClassName(PhonemeClass value);
std::optional<PhonemeClass> phonemeClassFromName(QStringView name);

QString dropoffName(Dropoff value);
std::optional<Dropoff> dropoffFromName(QStringView name);

} // namespace iw::core::conlang
