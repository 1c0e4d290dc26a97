#pragma once

#include "core/conlang/languageenums.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace iw::core::conlang {

// A slot of the word's internal template.
struct PositionClass
{
    int position = 0;
    QString role; // agent, instrument, root, aspect ...
    QString fills; // which roots may fill it; empty means any root
    bool required = false;

    friend bool operator==(const PositionClass &, const PositionClass &) = default;
};

struct ParadigmRule
{
    QString feature; // plural, past ...
    AffixType type = AffixType::suffix;
    QString affix; // for a circumfix: the parts before and after the stem, separated by "|"
    QString rootWord; // type root: the headword that carries the feature
    int positionClass = -1; // type root: the slot it occupies; -1 leaves it free
    bool usesOppositePolarity = false; // type root: carried by the root's opposite pole

    friend bool operator==(const ParadigmRule &, const ParadigmRule &) = default;
};

struct Paradigm
{
    QString name;
    QString appliesTo; // a part of speech or inflection class
    std::vector<ParadigmRule> rules;

    friend bool operator==(const Paradigm &, const Paradigm &) = default;
};

struct Pronoun
{
    QString label; // such as "1sg"
    QString form;
    QString gloss;

    friend bool operator==(const Pronoun &, const Pronoun &) = default;
};

struct NumberDigit
{
    int value = 0;
    QString word;

    friend bool operator==(const NumberDigit &, const NumberDigit &) = default;
};

struct NumberSystem
{
    int base = 10;
    QString formationNote;
    std::vector<NumberDigit> digits;

    // The word of the first digit entry with this value, else empty.
    QString digitWord(int value) const;

    friend bool operator==(const NumberSystem &, const NumberSystem &) = default;
};

// An unset optional asserts nothing about that property: it stays out of files
// and of the reference grammar and is never replaced by a default.
struct Grammar
{
    std::optional<Typology> typology;
    std::optional<WordOrder> wordOrder;
    std::optional<AdjectivePosition> adjectivePosition;
    QString notes;
    std::vector<PositionClass> positionClasses; // in position order
    std::vector<Paradigm> paradigms;
    std::vector<Pronoun> pronouns;
    NumberSystem numberSystem;

    bool isEmpty() const;

    friend bool operator==(const Grammar &, const Grammar &) = default;
};

} // namespace iw::core::conlang
