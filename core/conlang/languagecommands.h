#pragma once

#include "core/conlang/language.h"
#include "core/undo/propertycommand.h"

#include <vector>

namespace iw::core::conlang {

// Each command keeps a plain pointer to its language, which the project owns
// and which must outlive the command.

// Replaces every member below the content-object base, the name included.
// Labelled "Edit language".
class SetLanguageCommand : public undo::PropertyCommand<Language, LanguageData>
{
public:
    SetLanguageCommand(Language *target, LanguageData data);
};

// Labelled "Edit grammar".
class SetLanguageGrammarCommand : public undo::PropertyCommand<Language, Grammar>
{
public:
    SetLanguageGrammarCommand(Language *target, Grammar grammar);
};

// Labelled "Edit orthography".
class SetLanguageOrthographyCommand : public undo::PropertyCommand<Language, Orthography>
{
public:
    SetLanguageOrthographyCommand(Language *target, Orthography orthography);
};

// Labelled "Edit phonotactics".
class SetLanguagePhonotacticsCommand : public undo::PropertyCommand<Language, Phonotactics>
{
public:
    SetLanguagePhonotacticsCommand(Language *target, Phonotactics phonotactics);
};

// Labelled "Edit sound changes".
class SetLanguageSoundChangesCommand : public undo::PropertyCommand<Language, std::vector<SoundChangeSet>>
{
public:
    SetLanguageSoundChangesCommand(Language *target, std::vector<SoundChangeSet> sets);
};

// Labelled "Edit writing system".
class SetLanguageWritingSystemCommand : public undo::PropertyCommand<Language, WritingSystem>
{
public:
    SetLanguageWritingSystemCommand(Language *target, WritingSystem writingSystem);
};

} // namespace iw::core::conlang
