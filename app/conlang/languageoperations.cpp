/*
 * Applies edits to constructed languages as undoable steps. An operation on an existing language
 * looks it up by id, checks its input, builds a label and then pushes one command, so a refusal
 * leaves the undo stack as it was. The setters copy the language's whole data, change their part
 * and hand the copy to replaceData, while edits of words and of the script use narrower commands.
 * New and derived languages meet in addLanguage. The label helpers decide nothing but wording and
 * fall back to a general text when no single change explains the difference.
 */
#include "app/conlang/languageoperations.h"

#include "app/conlang/lexiconmerge.h"
#include "app/conlang/soundchanges.h"
#include "core/conlang/languagecommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <memory>
#include <optional>

namespace iw::app::conlang {

using core::conlang::Articulation;
using core::conlang::Glyph;
using core::conlang::Language;
using core::conlang::LanguageData;
using core::conlang::LexiconEntry;
using core::conlang::WritingSystem;
using core::foundation::ContentId;
using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

namespace {

Error languageMissing()
{
    return Error(
        ErrorCode::notFound, QCoreApplication::translate("LanguageOperations", "The language no longer exists."));
}

Error blankLanguageName()
{
    return Error(ErrorCode::refused, QCoreApplication::translate("LanguageOperations", "A language needs a name."));
}

Error wordOutsideLexicon()
{
    return Error(ErrorCode::notFound,
        QCoreApplication::translate("LanguageOperations", "That word is no longer in the lexicon."));
}

// Operations take an id and resolve it here each time, so a language deleted since the caller last
// saw it gives an error instead of a dangling pointer.
Result<Language *> findLanguage(core::project::Project &project, ContentId id)
{
    auto *language = project.objectAs<Language>(id);
    if (!language)
        return languageMissing();
    return language;
}

// One command as one step under the operation's own label.
void pushStep(core::undo::UndoStack &stack, const QString &label, std::unique_ptr<core::undo::Command> command)
{
    stack.beginMacro(label);
    stack.push(std::move(command));
    stack.endMacro();
}

// Expects the complete new state, not a partial one. Equal data is a success that pushes nothing,
// so confirming an unchanged form adds no empty undo step.
Result<void> replaceData(core::undo::UndoStack &stack, Language &language, LanguageData data, const QString &label)
{
    if (data == language.data())
        return {};
    pushStep(stack, label, std::make_unique<core::conlang::SetLanguageCommand>(&language, std::move(data)));
    return {};
}

Result<ContentId> addLanguage(
    core::undo::UndoStack &stack, core::project::Project &project, LanguageData data, const QString &label)
{
    auto language = std::make_unique<Language>(ContentId::create(), data.name);
    language->setData(std::move(data));
    // Read now because the next line moves the language into its command and leaves this pointer
    // null.
    const ContentId id = language->id();
    pushStep(stack, label, std::make_unique<core::content::AddObjectCommand>(&project, std::move(language)));
    return id;
}

// The one index at which the two lexicons differ when `after` is `before`
// with one entry changed (same size) or removed (one shorter).
std::optional<size_t> singleLexiconChange(
    const std::vector<LexiconEntry> &before, const std::vector<LexiconEntry> &after)
{
    if (after.size() == before.size()) {
        // Stays empty when the two lexicons are equal, so the result then names no change.
        std::optional<size_t> changed;
        for (size_t i = 0; i < before.size(); ++i) {
            if (before[i] == after[i])
                continue;
            if (changed)
                return std::nullopt;
            changed = i;
        }
        return changed;
    }
    // The one is added to `after` because subtracting it from an empty `before` would wrap the
    // unsigned size.
    if (after.size() + 1 != before.size())
        return std::nullopt;
    // Walks the shorter list, then checks that the rest of `after` equals `before` from one entry
    // further on. For a, b, c becoming a, c the walk stops at b, index 1, and c matches c. If the
    // last entry went, the walk ends at the end of `after`, which is that entry's index in
    // `before`.
    const auto split = std::mismatch(after.begin(), after.end(), before.begin()).second;
    const size_t index = static_cast<size_t>(split - before.begin());
    if (!std::equal(after.begin() + static_cast<std::ptrdiff_t>(index), after.end(), split + 1))
        return std::nullopt;
    return index;
}

// Returns an empty string when the change is neither an append, one edit nor one removal, for
// example an insertion in the middle; editLabel then uses its general text.
QString lexiconLabel(
    const QString &language, const std::vector<LexiconEntry> &before, const std::vector<LexiconEntry> &after)
{
    // The size test has to come first: std::equal reads as many entries from `after` as `before`
    // holds.
    if (after.size() > before.size() && std::equal(before.begin(), before.end(), after.begin())) {
        const size_t added = after.size() - before.size();
        if (added == 1) {
            return QCoreApplication::translate("LanguageOperations", "Add Word “%1” to “%2”")
                .arg(after.back().word, language);
        }
        return QCoreApplication::translate("LanguageOperations", "Add %n Words to “%1”", nullptr, int(added))
            .arg(language);
    }
    if (const std::optional<size_t> index = singleLexiconChange(before, after)) {
        // Taken from the old lexicon, the only one that still has a removed word; for a changed
        // headword the label therefore shows the former spelling.
        const QString &word = before[*index].word;
        if (after.size() == before.size())
            return QCoreApplication::translate("LanguageOperations", "Edit Word “%1” in “%2”").arg(word, language);
        return QCoreApplication::translate("LanguageOperations", "Remove Word “%1” from “%2”").arg(word, language);
    }
    return {};
}

QString editLabel(const LanguageData &before, const LanguageData &after)
{
    // Puts the old value of one part back into a copy of the new data: if the copy then equals the
    // old data, nothing but that part differed. Equal inputs also take the rename branch, but
    // replaceData drops that step with its label.
    LanguageData rest = after;
    rest.name = before.name;
    if (rest == before) {
        return QCoreApplication::translate("LanguageOperations", "Rename Language “%1” to “%2”")
            .arg(before.name, after.name);
    }
    // The copy keeps the old name from above, so a rename together with a lexicon change still
    // gets here and is labelled by its words, under the new name.
    rest.lexicon = before.lexicon;
    if (rest == before) {
        if (const QString label = lexiconLabel(after.name, before.lexicon, after.lexicon); !label.isEmpty())
            return label;
    }
    return QCoreApplication::translate("LanguageOperations", "Edit Language “%1”").arg(after.name);
}

// What one glyph or part differing between two scripts is called in a label,
// or empty when more than that differs.
template <typename Item, typename Key>
std::optional<std::pair<const Item *, const Item *>> singleItemChange(
    const std::vector<Item> &before, const std::vector<Item> &after, Key key)
{
    auto findIn = [&key](const std::vector<Item> &items, const QString &name) -> const Item * {
        const auto found
            = std::find_if(items.begin(), items.end(), [&](const Item &candidate) { return candidate.*key == name; });
        return found == items.end() ? nullptr : &*found;
    };
    // A null first pointer means the item was added, a null second one that it was removed, and
    // two pointers that it was changed. They point into `before` and `after`, which must outlive
    // the result.
    std::optional<std::pair<const Item *, const Item *>> change;
    auto note = [&change](const Item *old, const Item *now) {
        if (change)
            return false;
        change = std::make_pair(old, now);
        return true;
    };
    // Items are matched by key and not by position, so a mere reordering finds no difference and
    // returns no value.
    for (const Item &old : before) {
        const Item *now = findIn(after, old.*key);
        if ((!now || !(*now == old)) && !note(&old, now))
            return std::nullopt;
    }
    // Looks only for new keys, since changed items were noted above. Renaming glyph "a" to "b"
    // counts as a removal there and an addition here, which makes two changes and no single one.
    for (const Item &now : after) {
        if (!findIn(before, now.*key) && !note(nullptr, &now))
            return std::nullopt;
    }
    return change;
}

QString writingSystemLabel(const QString &language, const WritingSystem &before, const WritingSystem &after)
{
    // Same test as in editLabel: with the old glyphs put back, equality proves that only glyphs
    // changed.
    WritingSystem rest = after;
    rest.glyphs = before.glyphs;
    if (rest == before) {
        if (const auto change = singleItemChange(before.glyphs, after.glyphs, &Glyph::name)) {
            const auto [old, now] = *change;
            if (!old)
                return QCoreApplication::translate("LanguageOperations", "Add Glyph “%1” to “%2”")
                    .arg(now->name, language);
            if (!now)
                return QCoreApplication::translate("LanguageOperations", "Remove Glyph “%1” from “%2”")
                    .arg(old->name, language);
            return QCoreApplication::translate("LanguageOperations", "Edit Glyph “%1” in “%2”")
                .arg(old->name, language);
        }
    }
    // Starts again from `after`, because the copy still has the old glyphs; without this, a change
    // of both glyphs and parts could be labelled as an edit of one part.
    rest = after;
    rest.primitives = before.primitives;
    if (rest == before) {
        // Only a part present on both sides gets its own label; an added or removed one falls
        // through to the general script label.
        if (const auto change
            = singleItemChange(before.primitives, after.primitives, &core::conlang::GlyphPrimitive::id);
            change && change->first && change->second)
            return QCoreApplication::translate("LanguageOperations", "Edit Part “%1” in “%2”")
                .arg(change->first->id, language);
    }
    return QCoreApplication::translate("LanguageOperations", "Edit Script of “%1”").arg(language);
}

} // namespace

Result<ContentId> createLanguage(core::undo::UndoStack &stack, core::project::Project &project, LanguageData data)
{
    // Trimmed before the test, so a name of blanks alone is refused and the label shows the name
    // as it is stored.
    data.name = data.name.trimmed();
    if (data.name.isEmpty())
        return blankLanguageName();
    // Built before the call, which moves the data and its name away.
    const QString label = QCoreApplication::translate("LanguageOperations", "Add Language “%1”").arg(data.name);
    return addLanguage(stack, project, std::move(data), label);
}

Result<DerivedLanguage> deriveLanguage(core::undo::UndoStack &stack, core::project::Project &project, ContentId parent,
    const core::conlang::SoundChangeSet &rules, const QString &name)
{
    const Result<Language *> found = findLanguage(project, parent);
    if (!found)
        return found.error();
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return blankLanguageName();
    // Tested before anything is derived, so a refused request adds no language.
    if (rules.rules.empty()) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("LanguageOperations", "A daughter language needs at least one sound change."));
    }
    DaughterLanguage daughter = deriveDaughterLanguage(**found, rules, trimmed);
    const QString label = QCoreApplication::translate("LanguageOperations", "Derive Language “%1” from “%2”")
                              .arg(trimmed, (*found)->name());
    const Result<ContentId> added = addLanguage(stack, project, std::move(daughter.data), label);
    // addLanguage has no failing path, so its result is read unchecked; a failure added there
    // needs a check here. Only daughter.data was moved away, so its changes can still be counted.
    return DerivedLanguage { *added, static_cast<int>(daughter.changes.size()) };
}

Result<void> editLanguage(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId language, LanguageData data)
{
    const Result<Language *> found = findLanguage(project, language);
    if (!found)
        return found.error();
    data.name = data.name.trimmed();
    if (data.name.isEmpty())
        return blankLanguageName();
    // Compares with the trimmed name, so blanks typed around an unchanged name do not count as a
    // rename.
    const QString label = editLabel((*found)->data(), data);
    return replaceData(stack, **found, std::move(data), label);
}

Result<int> addWords(core::undo::UndoStack &stack, core::project::Project &project, ContentId language,
    std::vector<LexiconEntry> entries)
{
    const Result<Language *> found = findLanguage(project, language);
    if (!found)
        return found.error();
    if (entries.empty()) {
        return Error(
            ErrorCode::refused, QCoreApplication::translate("LanguageOperations", "There are no words to add."));
    }
    Language &target = **found;
    std::vector<LexiconEntry> fresh = newHeadwords(target.lexicon(), std::move(entries));
    // Counted before the entries are moved into the command, as the count is also the return
    // value.
    const int added = static_cast<int>(fresh.size());
    // A success and not a refusal: newHeadwords left nothing to add, no step is pushed, and the
    // caller learns it from the 0.
    if (added == 0)
        return 0;
    const QString label = added == 1
        ? QCoreApplication::translate("LanguageOperations", "Add Word “%1” to “%2”")
              .arg(fresh.front().word, target.name())
        : QCoreApplication::translate("LanguageOperations", "Add %n Words to “%1”", nullptr, added).arg(target.name());
    pushStep(stack, label, std::make_unique<core::conlang::AppendLexiconEntriesCommand>(&target, std::move(fresh)));
    return added;
}

Result<void> editWord(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId language, int index, LexiconEntry entry)
{
    const Result<Language *> found = findLanguage(project, language);
    if (!found)
        return found.error();
    Language &target = **found;
    const std::vector<LexiconEntry> &lexicon = target.lexicon();
    // The index comes from the caller and may be older than the lexicon, so it is checked before
    // the entry is read below.
    if (index < 0 || size_t(index) >= lexicon.size())
        return wordOutsideLexicon();
    // Only a new headword is checked: an old lexicon may hold a duplicate
    // that must stay editable.
    const bool renamed = entry.word != lexicon[size_t(index)].word;
    if (renamed && entry.word.trimmed().isEmpty())
        return Error(ErrorCode::refused, QCoreApplication::translate("LanguageOperations", "A word needs a headword."));
    if (renamed && headwordTaken(lexicon, entry.word, index)) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("LanguageOperations", "“%1” already has a word “%2”.")
                .arg(target.name(), entry.word));
    }
    // An entry equal to the stored one has the same headword, so it passes the checks above and
    // ends here without an undo step.
    if (entry == lexicon[size_t(index)])
        return {};
    // Names the word by its old headword: changing "kala" to "kalo" is labelled as an edit of
    // "kala".
    const QString label = QCoreApplication::translate("LanguageOperations", "Edit Word “%1” in “%2”")
                              .arg(lexicon[size_t(index)].word, target.name());
    pushStep(stack, label,
        std::make_unique<core::conlang::SetLexiconEntryCommand>(&target, size_t(index), std::move(entry)));
    return {};
}

Result<void> removeWord(core::undo::UndoStack &stack, core::project::Project &project, ContentId language, int index)
{
    const Result<Language *> found = findLanguage(project, language);
    if (!found)
        return found.error();
    Language &target = **found;
    if (index < 0 || size_t(index) >= target.lexicon().size())
        return wordOutsideLexicon();
    // Built before the push, because the entry it names is the one the command takes out.
    const QString label = QCoreApplication::translate("LanguageOperations", "Remove Word “%1” from “%2”")
                              .arg(target.lexicon()[size_t(index)].word, target.name());
    pushStep(stack, label, std::make_unique<core::conlang::RemoveLexiconEntryCommand>(&target, size_t(index)));
    return {};
}

Result<void> setPhonotactics(core::undo::UndoStack &stack, core::project::Project &project, ContentId language,
    core::conlang::Phonotactics phonotactics)
{
    const Result<Language *> found = findLanguage(project, language);
    if (!found)
        return found.error();
    // Works on a copy: writing into the language directly would bypass the undo stack and leave
    // replaceData nothing to compare with.
    LanguageData data = (*found)->data();
    data.phonotactics = std::move(phonotactics);
    return replaceData(stack, **found, std::move(data),
        QCoreApplication::translate("LanguageOperations", "Set Phonotactics of “%1”").arg((*found)->name()));
}

// The sets replace the stored list as a whole, so an empty vector clears it and a caller that adds
// one set must pass the others again.
Result<void> setSoundChanges(core::undo::UndoStack &stack, core::project::Project &project, ContentId language,
    std::vector<core::conlang::SoundChangeSet> sets)
{
    const Result<Language *> found = findLanguage(project, language);
    if (!found)
        return found.error();
    LanguageData data = (*found)->data();
    data.soundChanges = std::move(sets);
    return replaceData(stack, **found, std::move(data),
        QCoreApplication::translate("LanguageOperations", "Set Sound Changes of “%1”").arg((*found)->name()));
}

// Nothing is merged: whatever the given grammar lacks is gone from the language until the step is
// undone.
Result<void> setGrammar(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId language, core::conlang::Grammar grammar)
{
    const Result<Language *> found = findLanguage(project, language);
    if (!found)
        return found.error();
    LanguageData data = (*found)->data();
    data.grammar = std::move(grammar);
    return replaceData(stack, **found, std::move(data),
        QCoreApplication::translate("LanguageOperations", "Set Grammar of “%1”").arg((*found)->name()));
}

Result<void> setOrthography(core::undo::UndoStack &stack, core::project::Project &project, ContentId language,
    core::conlang::Orthography orthography)
{
    const Result<Language *> found = findLanguage(project, language);
    if (!found)
        return found.error();
    LanguageData data = (*found)->data();
    data.orthography = std::move(orthography);
    return replaceData(stack, **found, std::move(data),
        QCoreApplication::translate("LanguageOperations", "Set Orthography of “%1”").arg((*found)->name()));
}

Result<void> editWritingSystem(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId language, WritingSystem writingSystem)
{
    const Result<Language *> found = findLanguage(project, language);
    if (!found)
        return found.error();
    Language &target = **found;
    // Does the job of the equality test in replaceData, which this function does not go through
    // because its command carries the writing system alone.
    if (writingSystem == target.writingSystem())
        return {};
    // Needs both the stored and the new script, so it comes before the new one is moved into the
    // command.
    const QString label = writingSystemLabel(target.name(), target.writingSystem(), writingSystem);
    pushStep(stack, label,
        std::make_unique<core::conlang::SetLanguageWritingSystemCommand>(&target, std::move(writingSystem)));
    return {};
}

Result<void> setArticulation(core::undo::UndoStack &stack, core::project::Project &project, ContentId language,
    const Articulation &articulation, const Glyph *glyph)
{
    const Result<Language *> found = findLanguage(project, language);
    if (!found)
        return found.error();
    // The glyph name is the key by which the articulation is stored and found again, so it cannot
    // be empty.
    if (articulation.glyphName.isEmpty()) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("LanguageOperations", "An articulation belongs to a named glyph."));
    }
    LanguageData data = (*found)->data();
    const auto stored = std::find_if(data.articulations.begin(), data.articulations.end(),
        [&articulation](const Articulation &candidate) { return candidate.glyphName == articulation.glyphName; });
    // Keeps one articulation per glyph name: a stored one is overwritten in its place, a new one
    // goes to the end.
    if (stored != data.articulations.end())
        *stored = articulation;
    else
        data.articulations.push_back(articulation);
    // A null glyph leaves the script alone. Otherwise the glyph goes into the same copy as the
    // articulation, so a single undo takes back both.
    if (glyph) {
        std::vector<Glyph> &glyphs = data.writingSystem.glyphs;
        const auto same = std::find_if(
            glyphs.begin(), glyphs.end(), [glyph](const Glyph &candidate) { return candidate.name == glyph->name; });
        if (same != glyphs.end())
            *same = *glyph;
        else
            glyphs.push_back(*glyph);
    }
    return replaceData(stack, **found, std::move(data),
        QCoreApplication::translate("LanguageOperations", "Edit Articulation of “%1” in “%2”")
            .arg(articulation.glyphName, (*found)->name()));
}

Result<void> importScript(core::undo::UndoStack &stack, core::project::Project &project, ContentId language,
    WritingSystem writingSystem, std::vector<Articulation> articulations)
{
    const Result<Language *> found = findLanguage(project, language);
    if (!found)
        return found.error();
    LanguageData data = (*found)->data();
    data.writingSystem = std::move(writingSystem);
    // Replaced along with the script and in the same step, so articulations of the former glyphs
    // do not linger; an empty vector leaves the language with none.
    data.articulations = std::move(articulations);
    return replaceData(stack, **found, std::move(data),
        QCoreApplication::translate("LanguageOperations", "Import Script into “%1”").arg((*found)->name()));
}

} // namespace iw::app::conlang
