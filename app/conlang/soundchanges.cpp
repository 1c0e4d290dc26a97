#include "app/conlang/soundchanges.h"

#include <algorithm>

namespace iw::app::conlang {

using core::conlang::Phoneme;
using core::conlang::PhonotacticCategory;
using core::conlang::Phonotactics;
using core::conlang::SoundChangeRule;
using core::conlang::SoundChangeSet;

namespace {

void soundSortLongestFirst(QStringList &symbols)
{
    std::stable_sort(
        symbols.begin(), symbols.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
}

const QString soundBoundary = QStringLiteral("#");
const QString soundPlace = QStringLiteral("_");

} // namespace

QStringList segmentSymbols(const std::vector<Phoneme> &phonemes)
{
    QStringList symbols;
    for (const Phoneme &phoneme : phonemes) {
        QString spelling = phoneme.spelling();
        if (!spelling.isEmpty())
            symbols.append(std::move(spelling));
    }
    soundSortLongestFirst(symbols);
    return symbols;
}

QStringList patternSymbols(const std::vector<PhonotacticCategory> &categories, const QStringList &segmentSymbols)
{
    QStringList symbols;
    for (const PhonotacticCategory &category : categories) {
        if (!category.symbol.isEmpty())
            symbols.append(category.symbol);
    }
    symbols.append(segmentSymbols);
    soundSortLongestFirst(symbols);
    return symbols;
}

QStringList segmentText(const QString &text, const QStringList &symbols)
{
    QStringList segments;
    qsizetype p = 0;
    while (p < text.size()) {
        qsizetype length = 1;
        for (const QString &symbol : symbols) {
            if (!symbol.isEmpty() && QStringView(text).mid(p).startsWith(symbol)) {
                length = symbol.size();
                break;
            }
        }
        segments.append(text.mid(p, length));
        p += length;
    }
    return segments;
}

SoundChangeEnvironment splitEnvironment(const QString &environment, const QStringList &patternSymbols)
{
    const QStringList segments = segmentText(environment, patternSymbols);
    const qsizetype place = segments.indexOf(soundPlace);
    if (place < 0)
        return {};
    return { segments.mid(0, place), segments.mid(place + 1) };
}

bool segmentMatches(const QString &segment, const QString &patternSegment, const Phonotactics &phonotactics)
{
    const QStringList &members = phonotactics.categoryMembers(patternSegment);
    if (!members.isEmpty())
        return members.contains(segment);
    return segment == patternSegment;
}

QString applySoundChangeRule(const QString &word, const SoundChangeRule &rule, const Phonotactics &phonotactics,
    const std::vector<Phoneme> &phonemes)
{
    const QStringList wordSymbols = segmentSymbols(phonemes);
    const QStringList ruleSymbols = patternSymbols(phonotactics.categories, wordSymbols);
    const QStringList target = segmentText(rule.target, ruleSymbols);
    if (target.isEmpty())
        return word;
    const QString replacement = segmentText(rule.replacement, wordSymbols).join(QString());
    const SoundChangeEnvironment environment = splitEnvironment(rule.environment, ruleSymbols);
    const QStringList segments = segmentText(word, wordSymbols);
    const qsizetype count = segments.size();
    const qsizetype width = target.size();

    const auto matchesAt = [&](qsizetype p) {
        if (p + width > count)
            return false;
        for (qsizetype i = 0; i < width; ++i) {
            if (!segmentMatches(segments.at(p + i), target.at(i), phonotactics))
                return false;
        }
        qsizetype q = p - 1;
        for (qsizetype i = environment.before.size() - 1; i >= 0; --i) {
            const QString &want = environment.before.at(i);
            if (want == soundBoundary) {
                if (q != -1)
                    return false;
            } else {
                if (q < 0 || !segmentMatches(segments.at(q), want, phonotactics))
                    return false;
                --q;
            }
        }
        qsizetype r = p + width;
        for (const QString &want : environment.after) {
            if (want == soundBoundary) {
                if (r != count)
                    return false;
            } else {
                if (r >= count || !segmentMatches(segments.at(r), want, phonotactics))
                    return false;
                ++r;
            }
        }
        return true;
    };

    QString output;
    output.reserve(word.size() + replacement.size());
    qsizetype p = 0;
    while (p < count) {
        if (matchesAt(p)) {
            output += replacement;
            p += width;
        } else {
            output += segments.at(p);
            ++p;
        }
    }
    return output;
}

QString applySoundChangeSet(const QString &word, const SoundChangeSet &set, const Phonotactics &phonotactics,
    const std::vector<Phoneme> &phonemes)
{
    QString result = word;
    for (const SoundChangeRule &rule : set.rules)
        result = applySoundChangeRule(result, rule, phonotactics, phonemes);
    return result;
}

DaughterLanguage deriveDaughterLanguage(
    const core::conlang::Language &parent, const SoundChangeSet &set, const QString &name)
{
    DaughterLanguage daughter;
    daughter.data = parent.data();
    daughter.data.name = name;
    daughter.data.soundChanges.clear();
    const std::vector<Phoneme> &phonemes = parent.inventory().phonemes;
    daughter.changes.reserve(parent.lexicon().size());
    for (core::conlang::LexiconEntry &entry : daughter.data.lexicon) {
        const QString derived = applySoundChangeSet(entry.word, set, parent.phonotactics(), phonemes);
        daughter.changes.push_back({ entry.word, derived, entry.gloss });
        entry.etymology = QStringLiteral("< %1: %2").arg(parent.name(), entry.word);
        entry.word = derived;
        entry.id.clear();
        entry.ipa.clear();
        entry.rootId.clear();
    }
    return daughter;
}

} // namespace iw::app::conlang
