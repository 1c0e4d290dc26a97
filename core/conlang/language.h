#pragma once

#include "core/conlang/articulation.h"
#include "core/conlang/grammar.h"
#include "core/conlang/lexicon.h"
#include "core/conlang/orthography.h"
#include "core/conlang/phonology.h"
#include "core/conlang/soundchange.h"
#include "core/conlang/writingsystem.h"
#include "core/content/contentobject.h"

#include <QtCore/QString>

#include <vector>

namespace iw::core::conlang {

using foundation::ContentId;

// Every member of a language below the content-object base, as a plain value:
// what a caller copies out with Language::data, edits and hands back whole.
//
// Phonology lives in two generations side by side: the legacy texts
// (consonants, vowels, patterns: space-separated tokens) and the structured
// inventory and phonotactics. Both are stored; nothing here keeps them in step.
struct LanguageData
{
    QString name;
    std::vector<QString> speakerIds; // id texts; the model does not interpret them
    QString consonants;
    QString vowels;
    QString patterns; // syllable shapes such as "CV" over the symbols "C" and "V"
    int minSyllables = 1;
    int maxSyllables = 3;
    QString grammarNotes; // free notes, older than the structured grammar
    std::vector<LexiconEntry> lexicon;
    PhonemeInventory inventory;
    Phonotactics phonotactics;
    Orthography orthography;
    std::vector<SoundChangeSet> soundChanges;
    Grammar grammar;
    WritingSystem writingSystem;
    std::vector<Articulation> articulations;

    friend bool operator==(const LanguageData &, const LanguageData &) = default;
};

// The constructed-language content object. The setters store what they are
// given: nothing clamps the syllable bounds or keeps min at or below max.
// User-visible changes go through the language commands.
class Language : public content::ContentObject
{
public:
    Language(ContentId id, QString name);

    const QString &name() const { return m_data.name; }
    const QString &consonants() const { return m_data.consonants; }
    const QString &vowels() const { return m_data.vowels; }
    const QString &patterns() const { return m_data.patterns; }
    int minSyllables() const { return m_data.minSyllables; }
    int maxSyllables() const { return m_data.maxSyllables; }
    const QString &grammarNotes() const { return m_data.grammarNotes; }
    const std::vector<QString> &speakerIds() const { return m_data.speakerIds; }
    const std::vector<LexiconEntry> &lexicon() const { return m_data.lexicon; }
    const PhonemeInventory &inventory() const { return m_data.inventory; }
    const Phonotactics &phonotactics() const { return m_data.phonotactics; }
    const Orthography &orthography() const { return m_data.orthography; }
    const std::vector<SoundChangeSet> &soundChanges() const { return m_data.soundChanges; }
    const Grammar &grammar() const { return m_data.grammar; }
    const WritingSystem &writingSystem() const { return m_data.writingSystem; }
    const std::vector<Articulation> &articulations() const { return m_data.articulations; }

    void setConsonants(QString consonants) { replace(m_data.consonants, std::move(consonants)); }
    void setVowels(QString vowels) { replace(m_data.vowels, std::move(vowels)); }
    void setPatterns(QString patterns) { replace(m_data.patterns, std::move(patterns)); }
    void setMinSyllables(int count) { replace(m_data.minSyllables, count); }
    void setMaxSyllables(int count) { replace(m_data.maxSyllables, count); }
    void setGrammarNotes(QString notes) { replace(m_data.grammarNotes, std::move(notes)); }
    void setSpeakerIds(std::vector<QString> ids) { replace(m_data.speakerIds, std::move(ids)); }
    void setLexicon(std::vector<LexiconEntry> lexicon) { replace(m_data.lexicon, std::move(lexicon)); }
    void setInventory(PhonemeInventory inventory) { replace(m_data.inventory, std::move(inventory)); }
    void setPhonotactics(Phonotactics phonotactics) { replace(m_data.phonotactics, std::move(phonotactics)); }
    void setOrthography(Orthography orthography) { replace(m_data.orthography, std::move(orthography)); }
    void setSoundChanges(std::vector<SoundChangeSet> sets) { replace(m_data.soundChanges, std::move(sets)); }
    void setGrammar(Grammar grammar) { replace(m_data.grammar, std::move(grammar)); }
    void setWritingSystem(WritingSystem writingSystem) { replace(m_data.writingSystem, std::move(writingSystem)); }
    void setArticulations(std::vector<Articulation> articulations)
    {
        replace(m_data.articulations, std::move(articulations));
    }

    // Single-entry edits of the lexicon, for commands that keep only what
    // they change. The index must be within the lexicon (at most its size for
    // an insertion).
    void setLexiconEntry(size_t index, LexiconEntry entry) { replace(m_data.lexicon[index], std::move(entry)); }
    void insertLexiconEntry(size_t index, LexiconEntry entry)
    {
        m_data.lexicon.insert(m_data.lexicon.begin() + static_cast<std::ptrdiff_t>(index), std::move(entry));
        touch();
    }
    LexiconEntry takeLexiconEntry(size_t index)
    {
        LexiconEntry entry = std::move(m_data.lexicon[index]);
        m_data.lexicon.erase(m_data.lexicon.begin() + static_cast<std::ptrdiff_t>(index));
        touch();
        return entry;
    }

    // A copy of every member below the content-object base; setData replaces
    // them all, the name included. The two are exact inverses.
    LanguageData data() const { return m_data; }
    void setData(LanguageData data) { replace(m_data, std::move(data)); }

private:
    LanguageData m_data;
};

} // namespace iw::core::conlang
