/*
 * Implements the undoable edits of a language in two styles. The whole-value commands hand their
 * base class a new value, a reader, a writer and a label, and leave redo and undo to it. The
 * lexicon commands implement both themselves and move entries between the command and the
 * language, so an entry lives in one place at a time. They address entries by index or by distance
 * from the end, so redo and undo must alternate, starting with redo, on a lexicon that is
 * otherwise as the command left it.
 */
#include "core/conlang/languagecommands.h"

#include <QtCore/QCoreApplication>

namespace iw::core::conlang {

// The reader returns a copy of the whole data and the writer puts one back, so the name and
// lexicon travel with each step.
SetLanguageCommand::SetLanguageCommand(Language *target, LanguageData data)
    : PropertyCommand(
        target, std::move(data), [](const Language &l) { return l.data(); },
        [](Language &l, LanguageData v) { l.setData(std::move(v)); },
        QCoreApplication::translate("SetLanguageCommand", "Edit language"))
{ }

SetLanguageGrammarCommand::SetLanguageGrammarCommand(Language *target, Grammar grammar)
    : PropertyCommand(
        target, std::move(grammar), [](const Language &l) { return l.grammar(); },
        [](Language &l, Grammar v) { l.setGrammar(std::move(v)); },
        QCoreApplication::translate("SetLanguageGrammarCommand", "Edit grammar"))
{ }

SetLanguageOrthographyCommand::SetLanguageOrthographyCommand(Language *target, Orthography orthography)
    : PropertyCommand(
        target, std::move(orthography), [](const Language &l) { return l.orthography(); },
        [](Language &l, Orthography v) { l.setOrthography(std::move(v)); },
        QCoreApplication::translate("SetLanguageOrthographyCommand", "Edit orthography"))
{ }

SetLanguagePhonotacticsCommand::SetLanguagePhonotacticsCommand(Language *target, Phonotactics phonotactics)
    : PropertyCommand(
        target, std::move(phonotactics), [](const Language &l) { return l.phonotactics(); },
        [](Language &l, Phonotactics v) { l.setPhonotactics(std::move(v)); },
        QCoreApplication::translate("SetLanguagePhonotacticsCommand", "Edit phonotactics"))
{ }

SetLanguageSoundChangesCommand::SetLanguageSoundChangesCommand(Language *target, std::vector<SoundChangeSet> sets)
    : PropertyCommand(
        target, std::move(sets), [](const Language &l) { return l.soundChanges(); },
        [](Language &l, std::vector<SoundChangeSet> v) { l.setSoundChanges(std::move(v)); },
        QCoreApplication::translate("SetLanguageSoundChangesCommand", "Edit sound changes"))
{ }

SetLanguageWritingSystemCommand::SetLanguageWritingSystemCommand(Language *target, WritingSystem writingSystem)
    : PropertyCommand(
        target, std::move(writingSystem), [](const Language &l) { return l.writingSystem(); },
        [](Language &l, WritingSystem v) { l.setWritingSystem(std::move(v)); },
        QCoreApplication::translate("SetLanguageWritingSystemCommand", "Edit writing system"))
{ }

SetLexiconEntryCommand::SetLexiconEntryCommand(Language *target, size_t index, LexiconEntry entry)
    : m_target(target), m_index(index), m_entry(std::move(entry))
{ }

void SetLexiconEntryCommand::redo()
{
    // The old entry has to be copied out before the setter overwrites it, because lexicon() only
    // gives a const reference.
    LexiconEntry old = m_target->lexicon()[m_index];
    m_target->setLexiconEntry(m_index, std::move(m_entry));
    m_entry = std::move(old);
}

void SetLexiconEntryCommand::undo()
{
    redo(); // swapping back is the same exchange
}

QString SetLexiconEntryCommand::text() const
{
    return QCoreApplication::translate("SetLexiconEntryCommand", "Edit lexicon entry");
}

RemoveLexiconEntryCommand::RemoveLexiconEntryCommand(Language *target, size_t index) : m_target(target), m_index(index)
{ }

void RemoveLexiconEntryCommand::redo()
{
    // Later entries move down by one, so the index stays valid for undo even when the last entry
    // was taken.
    m_removed = m_target->takeLexiconEntry(m_index);
}

void RemoveLexiconEntryCommand::undo()
{
    m_target->insertLexiconEntry(m_index, std::move(m_removed));
    // Resets the moved-from entry to a defined empty value until the next redo fills it again.
    m_removed = {};
}

QString RemoveLexiconEntryCommand::text() const
{
    return QCoreApplication::translate("RemoveLexiconEntryCommand", "Remove lexicon entry");
}

// The count is read from the member, not the moved-from parameter, which relies on m_entries being
// declared before m_count.
AppendLexiconEntriesCommand::AppendLexiconEntriesCommand(Language *target, std::vector<LexiconEntry> entries)
    : m_target(target), m_entries(std::move(entries)), m_count(m_entries.size())
{ }

void AppendLexiconEntriesCommand::redo()
{
    // Taken once before the loop, since each insertion grows the lexicon: with 5 entries and 2 to
    // add, they land at 5 and 6.
    const size_t end = m_target->lexicon().size();
    for (size_t i = 0; i < m_count; ++i)
        m_target->insertLexiconEntry(end + i, std::move(m_entries[i]));
    // The elements are moved-from by now; m_count still tells undo how many to take back.
    m_entries.clear();
}

void AppendLexiconEntriesCommand::undo()
{
    // With 7 entries of which 2 were appended, start is 5.
    const size_t start = m_target->lexicon().size() - m_count;
    m_entries.clear();
    m_entries.reserve(m_count);
    // The index stays at start because each removal shifts the next appended entry into that
    // place, which also keeps their order for the next redo.
    for (size_t i = 0; i < m_count; ++i)
        m_entries.push_back(m_target->takeLexiconEntry(start));
}

QString AppendLexiconEntriesCommand::text() const
{
    return QCoreApplication::translate("AppendLexiconEntriesCommand", "Add lexicon entries");
}

} // namespace iw::core::conlang
