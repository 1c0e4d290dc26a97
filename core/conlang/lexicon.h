#pragma once

#include <QtCore/QString>

#include <vector>

namespace iw::core::conlang {

// One occurrence in a sense pattern. An empty root matches any root, which is
// how a bracketing "X _ X" is written.
struct SensePatternPart
{
    QString root;
    bool oppositePolarity = false; // this occurrence must carry the opposite pole

    friend bool operator==(const SensePatternPart &, const SensePatternPart &) = default;
};

// A reading of a word under given conditions.
struct LexiconSense
{
    QString gloss;
    int positionClass = -1; // the slot this reading applies in; -1 means any slot
    bool oppositePolarity = false;
    // For a meaning carried by an arrangement of several occurrences: the run
    // of roots that selects this reading, in order.
    std::vector<SensePatternPart> pattern;

    friend bool operator==(const LexiconSense &, const LexiconSense &) = default;
};

struct LexiconEntry
{
    QString word;
    QString gloss;
    QString partOfSpeech;
    QString notes;
    QString id; // the entry's own id text
    QString ipa;
    QString semanticField;
    QString inflectionClass;
    QString rootId; // the id text of the entry it derives from
    QString etymology;
    std::vector<QString> components; // the roots the word is built from, in order
    QString oppositeGloss; // the opposite sense, when one word carries both poles
    std::vector<LexiconSense> senses;

    friend bool operator==(const LexiconEntry &, const LexiconEntry &) = default;
};

} // namespace iw::core::conlang
