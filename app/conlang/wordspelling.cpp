#include "app/conlang/wordspelling.h"

#include <algorithm>

namespace iw::app::conlang {

using core::conlang::LexiconEntry;
using core::conlang::LexiconSense;
using core::conlang::Phoneme;
using core::conlang::PhonemeClass;
using core::conlang::SensePatternPart;

QString trimToLetters(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && !text.at(first).isLetter())
        ++first;
    if (first == text.size())
        return {};
    qsizetype last = text.size() - 1;
    while (last > first && !text.at(last).isLetter())
        --last;
    return text.mid(first, last - first + 1);
}

namespace {

bool spellingIsWordUnit(QChar c)
{
    return c.isLetter() || c == u'\'' || c == u'-';
}

// Longest key first; equal lengths keep their order.
void spellingSortPairs(std::vector<SpellingPair> &pairs)
{
    std::stable_sort(pairs.begin(), pairs.end(),
        [](const SpellingPair &a, const SpellingPair &b) { return a.key.size() > b.key.size(); });
}

} // namespace

PunctuatedWord splitPunctuation(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && !spellingIsWordUnit(text.at(first)))
        ++first;
    if (first == text.size())
        return { text, QString(), QString() };
    qsizetype last = text.size() - 1;
    while (last > first && !spellingIsWordUnit(text.at(last)))
        --last;
    return { text.left(first), text.mid(first, last - first + 1), text.mid(last + 1) };
}

QString matchInitialCapital(const QString &source, const QString &target)
{
    if (source.isEmpty() || !source.at(0).isUpper() || target.isEmpty())
        return target;
    QString result = target;
    result[0] = result.at(0).toUpper();
    return result;
}

QStringList vowelSpellings(const std::vector<Phoneme> &phonemes)
{
    QStringList vowels;
    for (const Phoneme &phoneme : phonemes) {
        if (phoneme.phonemeClass != PhonemeClass::vowel)
            continue;
        const QString spelling = phoneme.spelling().toLower();
        if (!spelling.isEmpty())
            vowels.append(spelling);
    }
    std::stable_sort(
        vowels.begin(), vowels.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return vowels;
}

QString applyPolarityMarker(const QString &word, const QString &marker, const std::vector<Phoneme> &phonemes)
{
    if (marker.isEmpty() || word.isEmpty())
        return word;
    QString decomposed = word.normalized(QString::NormalizationForm_D);
    const QStringList vowels = vowelSpellings(phonemes);
    const QString lower = decomposed.toLower();

    qsizetype insertAt = -1;
    for (qsizetype p = 0; p < lower.size() && insertAt < 0; ++p) {
        for (const QString &vowel : vowels) {
            if (QStringView(lower).mid(p).startsWith(vowel)) {
                insertAt = p + vowel.size();
                break;
            }
        }
    }
    if (insertAt < 0) {
        insertAt = 1;
        while (insertAt < decomposed.size() && decomposed.at(insertAt).isMark())
            ++insertAt;
    }
    // toLower can change the length of some texts; never insert past the end.
    insertAt = std::min(insertAt, decomposed.size());
    decomposed.insert(insertAt, marker.normalized(QString::NormalizationForm_D));
    return decomposed.normalized(QString::NormalizationForm_C);
}

MarkedWord stripPolarityMarker(const QString &word, const QString &marker)
{
    MarkedWord result;
    const QString mark = marker.normalized(QString::NormalizationForm_D);
    if (mark.isEmpty() || word.isEmpty()) {
        result.text = word;
        result.markedUnits.assign(static_cast<size_t>(word.size()), false);
        return result;
    }
    const QString decomposed = word.normalized(QString::NormalizationForm_D);
    qsizetype p = 0;
    while (p < decomposed.size()) {
        qsizetype end = p + 1;
        while (end < decomposed.size() && decomposed.at(end).isMark())
            ++end;
        QString cluster = decomposed.mid(p, end - p);
        const bool marked = cluster.contains(mark);
        if (marked)
            cluster.remove(mark);
        const QString composed = cluster.normalized(QString::NormalizationForm_C);
        result.text += composed;
        result.markedUnits.insert(result.markedUnits.end(), static_cast<size_t>(composed.size()), marked);
        result.anyMarked = result.anyMarked || marked;
        p = end;
    }
    return result;
}

bool anyMarkedIn(const MarkedWord &word, qsizetype start, qsizetype length)
{
    const qsizetype count = static_cast<qsizetype>(word.markedUnits.size());
    if (length <= 0)
        return false;
    const qsizetype begin = std::clamp<qsizetype>(start, 0, count);
    // start + length may overflow for huge lengths; clamp before adding.
    const qsizetype end = length >= count - start ? count : std::clamp<qsizetype>(start + length, 0, count);
    for (qsizetype i = begin; i < end; ++i) {
        if (word.markedUnits[static_cast<size_t>(i)])
            return true;
    }
    return false;
}

std::vector<LexiconSense> entrySenses(const LexiconEntry &entry)
{
    std::vector<LexiconSense> senses = entry.senses;
    const auto hasSlotFree = [&senses](bool opposite) {
        return std::any_of(senses.begin(), senses.end(), [opposite](const LexiconSense &sense) {
            return sense.positionClass == -1 && sense.oppositePolarity == opposite;
        });
    };
    const bool hasPositive = hasSlotFree(false);
    const bool hasNegative = hasSlotFree(true);
    if (!entry.gloss.trimmed().isEmpty() && !hasPositive)
        senses.push_back({ entry.gloss, -1, false, {} });
    if (!entry.oppositeGloss.trimmed().isEmpty() && !hasNegative)
        senses.push_back({ entry.oppositeGloss, -1, true, {} });
    return senses;
}

QString senseGloss(const LexiconEntry &entry, int positionClass, bool opposite)
{
    const std::vector<LexiconSense> senses = entrySenses(entry);
    for (const LexiconSense &sense : senses) {
        if (sense.positionClass == positionClass && sense.oppositePolarity == opposite)
            return sense.gloss;
    }
    for (const LexiconSense &sense : senses) {
        if (sense.positionClass < 0 && sense.oppositePolarity == opposite)
            return sense.gloss;
    }
    return {};
}

qsizetype findSensePattern(
    const std::vector<SensePatternPart> &items, const std::vector<SensePatternPart> &pattern, qsizetype from)
{
    const qsizetype s = std::max<qsizetype>(from, 0);
    const qsizetype n = static_cast<qsizetype>(items.size());
    const qsizetype m = static_cast<qsizetype>(pattern.size());
    if (m == 0 || m > n || s > n - m)
        return -1;
    for (qsizetype p = s; p + m <= n; ++p) {
        bool matches = true;
        for (qsizetype i = 0; i < m && matches; ++i) {
            const SensePatternPart &want = pattern[static_cast<size_t>(i)];
            const SensePatternPart &have = items[static_cast<size_t>(p + i)];
            matches = want.oppositePolarity == have.oppositePolarity
                && (want.root.isEmpty() || QString::compare(want.root, have.root, Qt::CaseInsensitive) == 0);
        }
        if (matches)
            return p;
    }
    return -1;
}

QString applySpellingPairs(const QString &text, const std::vector<SpellingPair> &pairs)
{
    QString result;
    result.reserve(text.size());
    qsizetype p = 0;
    while (p < text.size()) {
        const SpellingPair *applied = nullptr;
        for (const SpellingPair &pair : pairs) {
            if (!pair.key.isEmpty() && pair.key.size() <= text.size() - p
                && QStringView(text).mid(p, pair.key.size()).compare(pair.key, Qt::CaseInsensitive) == 0) {
                applied = &pair;
                break;
            }
        }
        if (applied) {
            result += applied->value;
            p += applied->key.size();
        } else {
            result += text.at(p);
            ++p;
        }
    }
    return result;
}

QString spellInScheme(
    const QString &word, const std::vector<Phoneme> &phonemes, const core::conlang::OrthographyScheme &scheme)
{
    std::vector<SpellingPair> pairs;
    for (const Phoneme &phoneme : phonemes) {
        const QString spelling = phoneme.spelling();
        if (spelling.isEmpty())
            continue;
        const QString grapheme = scheme.graphemeFor(phoneme.ipa);
        pairs.push_back({ spelling, grapheme.isEmpty() ? spelling : grapheme });
    }
    spellingSortPairs(pairs);
    return matchInitialCapital(word, applySpellingPairs(word, pairs));
}

QString ipaFromSpelling(const QString &word, const std::vector<Phoneme> &phonemes)
{
    std::vector<SpellingPair> pairs;
    for (const Phoneme &phoneme : phonemes) {
        const QString spelling = phoneme.spelling();
        if (!spelling.isEmpty() && !phoneme.ipa.isEmpty())
            pairs.push_back({ spelling, phoneme.ipa });
    }
    spellingSortPairs(pairs);
    return applySpellingPairs(word, pairs);
}

} // namespace iw::app::conlang
