#pragma once

#include "core/conlang/language.h"
#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QString>

#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}

// The changes of constructed languages and their writing systems that the
// desktop's language and script editors and the language tools make the same
// way. Each finds its language by id in the project, checks its inputs, and
// either refuses with a sentence for the writer, pushing nothing, or pushes
// exactly one undo step whose label names the action and the language ("Add
// Word “tala” to “Old Speech”"). A change that leaves the language as it is
// succeeds and pushes nothing. Names unique enough for a tool to address stay
// the caller's rule. Main thread only; the stack is the project's own.
namespace iw::app::conlang {

// "Add Language “Name”": a new language holding the data, its name trimmed.
// Refused: a blank name.
core::foundation::Result<core::foundation::ContentId> createLanguage(
    core::undo::UndoStack &stack, core::project::Project &project, core::conlang::LanguageData data);

struct DerivedLanguage
{
    core::foundation::ContentId id;
    int changedWords = 0; // the parent's words the rules changed
};

// "Derive Language “Daughter” from “Parent”": a new language evolved from
// the parent through the rules, each word linked to its proto-form. Refused:
// a missing parent, a blank name, a rule set without rules.
core::foundation::Result<DerivedLanguage> deriveLanguage(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId parent, const core::conlang::SoundChangeSet &rules, const QString &name);

// Replaces the whole language with the data, labelled by what changed:
// "Rename Language “Old” to “New”", "Add Word “w” to “L”", "Add 3 Words to
// “L”", "Edit Word “w” in “L”", "Remove Word “w” from “L”", else "Edit
// Language “L”". Refused: a missing language, a blank name.
core::foundation::Result<void> editLanguage(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId language, core::conlang::LanguageData data);

// "Add Word “w” to “L”" (one) or "Add N Words to “L”": appends the entries
// whose headword the lexicon does not hold yet; answers how many. Pushes
// nothing, and answers 0, when every headword is already there. Refused: a
// missing language, no entries.
core::foundation::Result<int> addWords(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId language, std::vector<core::conlang::LexiconEntry> entries);

// "Edit Word “w” in “L”" (the headword before the edit). Refused: a missing
// language, an index outside the lexicon, a new headword that is blank or
// that another entry has.
core::foundation::Result<void> editWord(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId language, int index, core::conlang::LexiconEntry entry);

// "Remove Word “w” from “L”". Refused: a missing language, an index outside
// the lexicon.
core::foundation::Result<void> removeWord(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId language, int index);

// "Set Phonotactics of “L”", "Set Sound Changes of “L”", "Set Grammar of
// “L”", "Set Orthography of “L”". Refused: a missing language.
core::foundation::Result<void> setPhonotactics(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId language, core::conlang::Phonotactics phonotactics);
core::foundation::Result<void> setSoundChanges(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId language, std::vector<core::conlang::SoundChangeSet> sets);
core::foundation::Result<void> setGrammar(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId language, core::conlang::Grammar grammar);
core::foundation::Result<void> setOrthography(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId language, core::conlang::Orthography orthography);

// Replaces the writing system, labelled by what changed: "Add Glyph “g” to
// “L”", "Edit Glyph “g” in “L”", "Remove Glyph “g” from “L”" when one glyph
// differs and nothing else, "Edit Part “p” in “L”" when one part differs and
// nothing else, else "Edit Script of “L”". Refused: a missing language.
core::foundation::Result<void> editWritingSystem(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId language, core::conlang::WritingSystem writingSystem);

// "Edit Articulation of “g” in “L”": stores the articulation in place of
// the one for the same glyph (or adds it); with a glyph given, the glyph of
// that name replaces its stored one (or joins the script) in the same step,
// as when the writer uses the derived stroke. Refused: a missing language,
// an articulation without a glyph name.
core::foundation::Result<void> setArticulation(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId language, const core::conlang::Articulation &articulation,
    const core::conlang::Glyph *glyph = nullptr);

// "Import Script into “L”": the writing system and the articulations
// together. Refused: a missing language.
core::foundation::Result<void> importScript(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId language, core::conlang::WritingSystem writingSystem,
    std::vector<core::conlang::Articulation> articulations);

} // namespace iw::app::conlang
