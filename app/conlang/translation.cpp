/*
 * Turns a lexicon into a hash of folded keys and replaces runs of text tokens through it. Both
 * directions share one engine: the index builders decide what is key and what is value, and
 * translateTokens only looks phrases up. Whatever is indexed first wins, so lexicon order and then
 * sense order settle ambiguous words. Text and keys must be folded alike, lower-cased and in NFC,
 * or lookups miss without any error.
 */
#include "app/conlang/translation.h"

#include "app/conlang/wordspelling.h"

#include <QtCore/QSet>

#include <algorithm>
#include <limits>

namespace iw::app::conlang {

using core::conlang::Language;
using core::conlang::LexiconEntry;
using core::conlang::LexiconSense;
using core::conlang::Phoneme;

namespace {

QString translationKey(const QString &text)
{
    return text.trimmed().toLower().normalized(QString::NormalizationForm_C);
}

} // namespace

// Keeping the first value turns the order of calls into an order of priority. With "run" already
// stored, a later "Run " folds to the same key and changes nothing.
void indexMeaningKey(MeaningIndex &index, const QString &key, const QString &word)
{
    const QString normalized = translationKey(key);
    if (!normalized.isEmpty() && !index.contains(normalized))
        index.insert(normalized, word);
}

void indexEntryMeanings(
    MeaningIndex &index, const LexiconEntry &entry, const QString &polarityMarker, const std::vector<Phoneme> &phonemes)
{
    for (const LexiconSense &sense : entrySenses(entry)) {
        const QString word
            = sense.oppositePolarity ? applyPolarityMarker(entry.word, polarityMarker, phonemes) : entry.word;
        // Leaves single spaces between words, which is how translateTokens joins tokens; a gloss
        // typed with a double space would otherwise miss.
        const QString gloss = sense.gloss.simplified();
        // "to run, jog" stores "to run, jog", "to run", "run" and "jog" in this order, all for the
        // same word. A gloss without a comma comes round again as its only part and is ignored as
        // already present.
        indexMeaningKey(index, gloss, word);
        for (const QString &part : gloss.split(u',', Qt::SkipEmptyParts)) {
            indexMeaningKey(index, part, word);
            // "to run" is also found as "run": the head of a short phrase.
            const QStringList words = part.trimmed().split(u' ', Qt::SkipEmptyParts);
            if (words.size() > 1)
                indexMeaningKey(index, words.last(), word);
        }
    }
}

// All entries share one index, so a head word taken from an earlier gloss keeps its key: "to run"
// listed before an entry glossed "run" holds "run" for itself.
MeaningIndex meaningsToConlang(const Language &language)
{
    MeaningIndex index;
    for (const LexiconEntry &entry : language.lexicon()) {
        if (!entry.word.isEmpty())
            indexEntryMeanings(index, entry, language.orthography().polarityMarker, language.inventory().phonemes);
    }
    return index;
}

TranslationResult translateToConlang(const Language &language, const QString &text)
{
    return translateTokens(text, meaningsToConlang(language));
}

MeaningIndex meaningsFromConlang(const Language &language)
{
    MeaningIndex index;
    for (const LexiconEntry &entry : language.lexicon()) {
        const QString word = entry.word.trimmed();
        if (word.isEmpty())
            continue;
        for (const LexiconSense &sense : entrySenses(entry)) {
            if (sense.gloss.trimmed().isEmpty())
                continue;
            const QString form = sense.oppositePolarity
                ? applyPolarityMarker(word, language.orthography().polarityMarker, language.inventory().phonemes)
                : word;
            // Plain senses of one word share a form, so only the first with a non-blank gloss is
            // kept, and that whole gloss is the replacement.
            indexMeaningKey(index, form, sense.gloss);
        }
    }
    return index;
}

TranslationResult translateFromConlang(const Language &language, const QString &text)
{
    return translateTokens(text, meaningsFromConlang(language));
}

// Joining space and raw of each token and then trailingSpace gives the text back. Text of
// whitespace alone yields no tokens, only trailingSpace.
TokenizedText tokenizeText(const QString &text)
{
    TokenizedText result;
    qsizetype p = 0;
    while (p < text.size()) {
        const qsizetype spaceStart = p;
        while (p < text.size() && text.at(p).isSpace())
            ++p;
        const QString space = text.mid(spaceStart, p - spaceStart);
        if (p == text.size()) {
            result.trailingSpace = space;
            break;
        }
        const qsizetype rawStart = p;
        while (p < text.size() && !text.at(p).isSpace())
            ++p;
        const QString raw = text.mid(rawStart, p - rawStart);
        const PunctuatedWord split = splitPunctuation(raw);
        result.tokens.push_back({ space, raw, split.leading, split.core, split.trailing });
    }
    return result;
}

int longestKeyWords(const MeaningIndex &index)
{
    qsizetype longest = 1;
    // "good day" holds one space and counts as 2. A result that is too small would hide longer
    // keys, as it caps the phrase length tried in translateTokens.
    for (auto it = index.keyBegin(); it != index.keyEnd(); ++it)
        longest = std::max<qsizetype>(longest, it->count(u' ') + 1);
    return static_cast<int>(std::min<qsizetype>(longest, std::numeric_limits<int>::max()));
}

TranslationResult translateTokens(const QString &text, const MeaningIndex &index)
{
    // Keys are stored in NFC, so a decomposed accent in the text has to be composed before the
    // cores are compared.
    const TokenizedText tokenized = tokenizeText(text.normalized(QString::NormalizationForm_C));
    const std::vector<TextToken> &tokens = tokenized.tokens;
    const qsizetype count = static_cast<qsizetype>(tokens.size());
    const qsizetype longest = longestKeyWords(index);

    // Lower-cased cores, made once; every phrase is built from them.
    std::vector<QString> lowered;
    lowered.reserve(tokens.size());
    for (const TextToken &token : tokens)
        lowered.push_back(token.core.toLower());

    TranslationResult result;
    QSet<QString> reported;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < count) {
        const TextToken &first = tokens[static_cast<size_t>(i)];
        out += first.space;
        bool matched = false;
        // Longest first: with the keys "good" and "good day", the text "good day" matches at
        // length 2 and "good" is not tried alone.
        for (qsizetype length = std::min(longest, count - i); length >= 1 && !matched; --length) {
            QString phrase;
            bool valid = true;
            for (qsizetype k = 0; k < length && valid; ++k) {
                const auto at = static_cast<size_t>(i + k);
                // Punctuation inside a phrase breaks it.
                valid = !lowered[at].isEmpty()
                    && (k == 0 || (tokens[at].leading.isEmpty() && tokens[at - 1].trailing.isEmpty()));
                if (k > 0)
                    phrase += u' ';
                phrase += lowered[at];
            }
            if (!valid)
                continue;
            const auto value = index.constFind(phrase);
            if (value == index.cend())
                continue;
            out += first.leading;
            out += matchInitialCapital(first.core, value.value());
            // The run keeps the punctuation at its outer ends: leading from its first token,
            // trailing from its last. The spaces between its tokens go with the replaced words.
            out += tokens[static_cast<size_t>(i + length - 1)].trailing;
            i += length;
            matched = true;
        }
        if (matched)
            continue;
        out += first.raw;
        const QString &core = lowered[static_cast<size_t>(i)];
        // The set only answers whether a core was seen; the list keeps the order. Tokens of bare
        // punctuation are not reported.
        if (!core.isEmpty() && !reported.contains(core)) {
            reported.insert(core);
            result.untranslated.append(core);
        }
        ++i;
    }
    out += tokenized.trailingSpace;
    result.text = out;
    return result;
}

} // namespace iw::app::conlang
