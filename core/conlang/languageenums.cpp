/*
 * Maps the language model's enumerations to their stored names and back. Each enumeration has one
 * table that serves both directions, so a name written from a listed value parses back to that
 * value. The public functions only pick the table and leave the search to the shared enum-name
 * helpers. A new enumerator needs a row here as well: without one it would be written under the
 * first row's name and read back as a different value.
 */
#include "core/conlang/languageenums.h"

#include "core/foundation/enumnames.h"

namespace iw::core::conlang {

using foundation::enumFromName;
using foundation::EnumName;
using foundation::enumNameOrFirst;

namespace {

// Row order matters in these tables because the first row doubles as the fallback: a Typology of 9
// is named "isolating".
constexpr EnumName<Typology> typologyNames[] = {
    { Typology::isolating, u"isolating" },
    { Typology::agglutinative, u"agglutinative" },
    { Typology::fusional, u"fusional" },
    { Typology::polysynthetic, u"polysynthetic" },
};

// Matching is exact, so "svo" and "Free" both fail to parse while "SVO" and "free" succeed.
constexpr EnumName<WordOrder> wordOrderNames[] = {
    { WordOrder::SVO, u"SVO" },
    { WordOrder::SOV, u"SOV" },
    { WordOrder::VSO, u"VSO" },
    { WordOrder::VOS, u"VOS" },
    { WordOrder::OVS, u"OVS" },
    { WordOrder::OSV, u"OSV" },
    { WordOrder::free, u"free" },
};

constexpr EnumName<AdjectivePosition> adjectivePositionNames[] = {
    { AdjectivePosition::before, u"before" },
    { AdjectivePosition::after, u"after" },
};

// An unlisted value is named "none" here, which differs from the suffix default that a new
// ParadigmRule starts with.
constexpr EnumName<AffixType> affixTypeNames[] = {
    { AffixType::none, u"none" },
    { AffixType::prefix, u"prefix" },
    { AffixType::suffix, u"suffix" },
    { AffixType::circumfix, u"circumfix" },
    { AffixType::replacement, u"replacement" },
    { AffixType::root, u"root" },
};

// The fallback is "consonant", not "other", although "other" is a class of its own.
constexpr EnumName<PhonemeClass> phonemeClassNames[] = {
    { PhonemeClass::consonant, u"consonant" },
    { PhonemeClass::vowel, u"vowel" },
    { PhonemeClass::glide, u"glide" },
    { PhonemeClass::liquid, u"liquid" },
    { PhonemeClass::nasal, u"nasal" },
    { PhonemeClass::other, u"other" },
};

constexpr EnumName<Dropoff> dropoffNames[] = {
    { Dropoff::equiprobable, u"equiprobable" },
    { Dropoff::slow, u"slow" },
    { Dropoff::medium, u"medium" },
    { Dropoff::fast, u"fast" },
};

} // namespace

QString typologyName(Typology value)
{
    return enumNameOrFirst(typologyNames, value);
}

// An unknown name gives an unset optional, which Grammar can hold as it is to mean that nothing is
// asserted.
std::optional<Typology> typologyFromName(QStringView name)
{
    return enumFromName(typologyNames, name);
}

QString wordOrderName(WordOrder value)
{
    return enumNameOrFirst(wordOrderNames, value);
}

std::optional<WordOrder> wordOrderFromName(QStringView name)
{
    return enumFromName(wordOrderNames, name);
}

QString adjectivePositionName(AdjectivePosition value)
{
    return enumNameOrFirst(adjectivePositionNames, value);
}

std::optional<AdjectivePosition> adjectivePositionFromName(QStringView name)
{
    return enumFromName(adjectivePositionNames, name);
}

QString affixTypeName(AffixType value)
{
    return enumNameOrFirst(affixTypeNames, value);
}

// A parsed "none" is a set optional holding AffixType::none, distinct from the unset result for an
// unknown name.
std::optional<AffixType> affixTypeFromName(QStringView name)
{
    return enumFromName(affixTypeNames, name);
}

QString phonemeClassName(PhonemeClass value)
{
    return enumNameOrFirst(phonemeClassNames, value);
}

std::optional<PhonemeClass> phonemeClassFromName(QStringView name)
{
    return enumFromName(phonemeClassNames, name);
}

QString dropoffName(Dropoff value)
{
    return enumNameOrFirst(dropoffNames, value);
}

std::optional<Dropoff> dropoffFromName(QStringView name)
{
    return enumFromName(dropoffNames, name);
}

} // namespace iw::core::conlang
