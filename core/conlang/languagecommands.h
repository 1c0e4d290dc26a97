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

// The lexicon commands below keep only the entries they change, so a long
// history of single-word edits does not hold a copy of the whole lexicon per
// step. Each applies to the lexicon exactly as it was when it was pushed.

// Replaces the entry at an index. Labelled "Edit lexicon entry".
class SetLexiconEntryCommand : public undo::Command
{
public:
    SetLexiconEntryCommand(Language *target, size_t index, LexiconEntry entry);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Language *m_target;
    size_t m_index;
    LexiconEntry m_entry; // the value not in the lexicon: the new one before redo, the old one after
};

// Removes the entry at an index; undo puts it back in its place. Labelled
// "Remove lexicon entry".
class RemoveLexiconEntryCommand : public undo::Command
{
public:
    RemoveLexiconEntryCommand(Language *target, size_t index);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Language *m_target;
    size_t m_index;
    LexiconEntry m_removed;
};

// Appends entries after the last one; undo takes them off again. Labelled
// "Add lexicon entries".
class AppendLexiconEntriesCommand : public undo::Command
{
public:
    AppendLexiconEntriesCommand(Language *target, std::vector<LexiconEntry> entries);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Language *m_target;
    std::vector<LexiconEntry> m_entries; // held only while they are not in the lexicon
    size_t m_count;
};

} // namespace iw::core::conlang
