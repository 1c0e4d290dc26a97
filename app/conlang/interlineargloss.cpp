/*
 * Reads written words against a language's lexicon and lays a passage out as three lines.
 * glossWord strips the polarity marker, derives the candidate spellings and tries three readings
 * from the strictest to the loosest, and interlinearGloss joins the results word by word. A
 * LexiconLookup passed in is shared by all these steps.
 */
#include "app/conlang/interlineargloss.h"

#include "app/conlang/lexiconlookup.h"
#include "app/conlang/wordspelling.h"

#include <QtCore/QStringList>

namespace iw::app::conlang {

using core::conlang::Language;
using core::conlang::LexiconEntry;

std::vector<LookupCandidate> lookupCandidates(const QString &text)
{
    std::vector<LookupCandidate> candidates;
    const PunctuatedWord split = splitPunctuation(text);
    if (!split.core.isEmpty())
        candidates.push_back({ split.core, split.leading.size() });
    // The second spelling helps where punctuation splitting leaves signs that are not letters. Its
    // offset is searched in the text because trimToLetters returns only the string.
    const QString letters = trimToLetters(text);
    if (!letters.isEmpty() && letters != split.core)
        candidates.push_back({ letters, text.indexOf(letters) });
    return candidates;
}

WordGloss glossWord(const LexiconLookup &lookup, const QString &word)
{
    const Language &language = lookup.language();
    const MarkedWord marked = stripPolarityMarker(word, language.orthography().polarityMarker);
    const std::vector<LookupCandidate> candidates = lookupCandidates(marked.text);

    for (const LookupCandidate &candidate : candidates) {
        if (candidate.text.isEmpty())
            continue;
        const qsizetype index = lookup.firstWordMatch(candidate.text);
        if (index < 0)
            continue;
        const LexiconEntry &entry = language.lexicon()[static_cast<size_t>(index)];
        // Only marks inside the matched part count when its place is known; otherwise a mark
        // anywhere in the word does.
        const bool pole
            = candidate.offset >= 0 ? anyMarkedIn(marked, candidate.offset, candidate.text.size()) : marked.anyMarked;
        QString gloss = senseGloss(entry, -1, pole);
        if (gloss.isEmpty())
            gloss = entry.gloss;
        return { word, entry.word, gloss, QString(), true };
    }

    // A separate loop, so that a whole-word match of the second candidate still wins over an
    // inflected reading of the first.
    for (const LookupCandidate &candidate : candidates) {
        if (std::optional<WordGloss> inflected = analyseInflectedForm(lookup, candidate.text)) {
            // The analysis saw only the candidate, so the word as written, with marker and
            // punctuation, is put back.
            inflected->surface = word;
            return *inflected;
        }
    }

    for (const LookupCandidate &candidate : candidates) {
        std::vector<GlossMorpheme> morphemes = segmentRoots(lookup, candidate.text, candidate.offset, marked);
        applySensePatterns(lookup.patternSenses(), morphemes);
        if (morphemes.empty())
            continue;
        QStringList forms;
        QStringList glosses;
        for (const GlossMorpheme &morpheme : morphemes) {
            forms.append(morpheme.form);
            glosses.append(morpheme.feature.isEmpty() ? morpheme.gloss : featureGlossLabel(morpheme.feature));
        }
        return { word, forms.join(u'-'), glosses.join(u'-'), QString(), true };
    }

    return { word, word, QString(), QString(), false };
}

WordGloss glossWord(const Language &language, const QString &word)
{
    return glossWord(LexiconLookup(language), word);
}

InterlinearGloss interlinearGloss(const LexiconLookup &lookup, const QString &text)
{
    const QStringList words = text.simplified().split(u' ', Qt::SkipEmptyParts);
    QStringList glossItems;
    QStringList freeItems;
    for (const QString &word : words) {
        const WordGloss gloss = glossWord(lookup, word);
        if (!gloss.known) {
            glossItems.append(gloss.surface);
            freeItems.append(gloss.surface);
            continue;
        }
        // A known word without a gloss is shown by its stem, so no line loses an item.
        const QString meaning = gloss.gloss.isEmpty() ? gloss.stem : gloss.gloss;
        freeItems.append(meaning);
        QString item = meaning;
        // Blanks separate items, so a gloss "big house" becomes "big.house" here; the free line
        // took the meaning before this and keeps the blank.
        item.replace(u' ', u'.');
        if (!gloss.feature.isEmpty())
            item += u'-' + featureGlossLabel(gloss.feature);
        glossItems.append(item);
    }
    return { words.join(u' '), glossItems.join(u' '), freeItems.join(u' ') };
}

InterlinearGloss interlinearGloss(const Language &language, const QString &text)
{
    return interlinearGloss(LexiconIndex(language), text);
}

} // namespace iw::app::conlang
