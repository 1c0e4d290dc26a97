#pragma once

#include <QtCore/QString>

#include <vector>

namespace iw::core::conlang {

// One rule in the style of the SCA2 sound-change applier; the model keeps the
// three texts as given and the language engine interprets them.
struct SoundChangeRule
{
    QString target;
    QString replacement;
    QString environment;

    friend bool operator==(const SoundChangeRule &, const SoundChangeRule &) = default;
};

// A named rule set; a language's sets apply in order to derive a daughter language.
struct SoundChangeSet
{
    QString name;
    std::vector<SoundChangeRule> rules;

    friend bool operator==(const SoundChangeSet &, const SoundChangeSet &) = default;
};

} // namespace iw::core::conlang
