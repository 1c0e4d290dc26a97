/*
 * Takes a written word apart in two separate ways: by removing a paradigm rule's affix and looking
 * up the rest, or by cutting the word into a chain of lexicon roots. A chain can then go through
 * sense patterns, which fold neighbouring roots into one morpheme in place. Lookups answer with
 * positions in the lexicon of the language behind the LexiconLookup, so that lexicon has to stay
 * unchanged during a call. An empty result or nullopt is the ordinary answer for a word that does
 * not fit.
 */
#include "app/conlang/wordanalysis.h"

#include "app/conlang/lexiconlookup.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <algorithm>

namespace iw::app::conlang {

using core::conlang::AffixType;
using core::conlang::Language;
using core::conlang::LexiconEntry;
using core::conlang::LexiconSense;
using core::conlang::Paradigm;
using core::conlang::ParadigmRule;
using core::conlang::SensePatternPart;

QString stripAffix(const QString &form, const ParadigmRule &rule)
{
    switch (rule.type) {
    case AffixType::prefix:
        // The strict size comparison keeps a form that is nothing but the affix from giving an
        // empty stem, which callers read as "does not fit".
        if (!rule.affix.isEmpty() && form.size() > rule.affix.size()
            && form.startsWith(rule.affix, Qt::CaseInsensitive))
            return form.mid(rule.affix.size());
        return {};
    case AffixType::suffix:
        if (!rule.affix.isEmpty() && form.size() > rule.affix.size() && form.endsWith(rule.affix, Qt::CaseInsensitive))
            return form.left(form.size() - rule.affix.size());
        return {};
    case AffixType::circumfix: {
        // Empty parts are kept, so "|t" is a bare suffix part and "ge|" a bare
        // prefix part; parts after the second are ignored.
        const QStringList parts = rule.affix.split(u'|');
        // value() gives an empty string for a missing part, so an affix without "|" acts as a
        // prefix alone.
        const QString before = parts.value(0);
        const QString after = parts.value(1);
        const qsizetype removed = before.size() + after.size();
        // Comparing with the summed length stops the two parts from overlapping: "ab|ba" does not
        // fit "aba", though it starts with "ab" and ends with "ba". For "ge|t" and "gemacht", 3 of
        // 7 units go and mid(2, 4) leaves "mach".
        if (form.size() > removed && form.startsWith(before, Qt::CaseInsensitive)
            && form.endsWith(after, Qt::CaseInsensitive))
            return form.mid(before.size(), form.size() - removed);
        return {};
    }
    case AffixType::none:
    case AffixType::replacement:
    case AffixType::root:
        break;
    }
    return {};
}

// Tries the rules in stored order and stops at the first stem found in the lexicon, so moving a
// paradigm or rule can change the gloss of an ambiguous form.
std::optional<WordGloss> analyseInflectedForm(const LexiconLookup &lookup, const QString &form)
{
    const Language &language = lookup.language();
    for (const Paradigm &paradigm : language.grammar().paradigms) {
        for (const ParadigmRule &rule : paradigm.rules) {
            const QString stem = stripAffix(form, rule);
            if (stem.isEmpty())
                continue;
            const qsizetype index = lookup.firstWordMatch(stem);
            if (index < 0)
                continue;
            const LexiconEntry &entry = language.lexicon()[static_cast<size_t>(index)];
            return WordGloss { form, entry.word, entry.gloss, rule.feature, true };
        }
    }
    return std::nullopt;
}

std::optional<WordGloss> analyseInflectedForm(const Language &language, const QString &form)
{
    // The temporary lookup lives until the call returns, and the result holds its own strings, so
    // nothing refers back to it.
    return analyseInflectedForm(LexiconLookup(language), form);
}

QString featureGlossLabel(const QString &feature)
{
    static const QHash<QString, QString> labels = {
        { QStringLiteral("singular"), QStringLiteral("SG") },
        { QStringLiteral("plural"), QStringLiteral("PL") },
        { QStringLiteral("dual"), QStringLiteral("DU") },
        { QStringLiteral("past"), QStringLiteral("PST") },
        { QStringLiteral("present"), QStringLiteral("PRS") },
        { QStringLiteral("future"), QStringLiteral("FUT") },
        { QStringLiteral("nominative"), QStringLiteral("NOM") },
        { QStringLiteral("accusative"), QStringLiteral("ACC") },
        { QStringLiteral("genitive"), QStringLiteral("GEN") },
        { QStringLiteral("dative"), QStringLiteral("DAT") },
        { QStringLiteral("ablative"), QStringLiteral("ABL") },
        { QStringLiteral("locative"), QStringLiteral("LOC") },
    };
    // Empty parts are dropped, so "past..plural" gives "PST.PL". A part outside the table is kept
    // in capitals: "past.habitual" gives "PST.HABITUAL".
    QStringList parts = feature.split(u'.', Qt::SkipEmptyParts);
    for (QString &part : parts) {
        const auto label = labels.constFind(part.toLower());
        part = label != labels.cend() ? label.value() : part.toUpper();
    }
    return parts.join(u'.');
}

namespace {

// The feature of the first root rule naming this headword for this slot and pole.
QString analysisRootFeature(const Language &language, const QString &word, int slot, bool opposite)
{
    for (const Paradigm &paradigm : language.grammar().paradigms) {
        for (const ParadigmRule &rule : paradigm.rules) {
            if (rule.type == AffixType::root && QString::compare(rule.rootWord, word, Qt::CaseInsensitive) == 0
                && (rule.positionClass < 0 || rule.positionClass == slot) && rule.usesOppositePolarity == opposite)
                return rule.feature;
        }
    }
    return {};
}

} // namespace

std::vector<GlossMorpheme> segmentRoots(
    const LexiconLookup &lookup, const QString &form, qint64 offset, const MarkedWord &markedWord)
{
    const Language &language = lookup.language();
    std::vector<GlossMorpheme> morphemes;
    if (form.isEmpty() || language.lexicon().empty())
        return {};
    qsizetype p = 0;
    while (p < form.size()) {
        // No backtracking: the longest root here is taken, and when nothing
        // fits after it the whole segmentation fails.
        const qsizetype index = lookup.longestRootAt(QStringView(form).mid(p));
        if (index < 0)
            return {};
        const LexiconEntry &entry = language.lexicon()[static_cast<size_t>(index)];
        // Roots match by their trimmed text, so blanks stored around a word must not count, or p
        // would run past what was matched.
        const qsizetype length = QStringView(entry.word).trimmed().size();
        // The number of roots found so far is the slot of this one, so it has to be read before
        // the push below.
        const int slot = static_cast<int>(morphemes.size());
        // offset + p turns a position in the form into one in the marked text. A negative offset
        // skips the lookup and leaves the root plain.
        const bool pole = offset >= 0 && anyMarkedIn(markedWord, offset + p, length);
        QString gloss = senseGloss(entry, slot, pole);
        if (gloss.isEmpty())
            gloss = entry.gloss;
        morphemes.push_back({ entry.word, gloss, analysisRootFeature(language, entry.word, slot, pole), pole });
        p += length;
    }
    // A single root covering the form is a plain lexicon word, not a compound.
    if (morphemes.size() < 2)
        return {};
    return morphemes;
}

std::vector<GlossMorpheme> segmentRoots(
    const Language &language, const QString &form, qint64 offset, const MarkedWord &markedWord)
{
    return segmentRoots(LexiconLookup(language), form, offset, markedWord);
}

std::vector<LexiconSense> patternSenses(const Language &language)
{
    // The implicit senses entrySenses adds for the gloss fields never have a
    // pattern, so the stored senses are all there is to look at.
    std::vector<LexiconSense> senses;
    for (const LexiconEntry &entry : language.lexicon()) {
        for (const LexiconSense &sense : entry.senses) {
            if (!sense.pattern.empty() && !sense.gloss.trimmed().isEmpty())
                senses.push_back(sense);
        }
    }
    // Longer patterns have to come first, because applySensePatterns merges as it goes and a short
    // pattern could use up roots that a longer one needs. The stable sort keeps the stored order
    // among equals.
    std::stable_sort(senses.begin(), senses.end(),
        [](const LexiconSense &a, const LexiconSense &b) { return a.pattern.size() > b.pattern.size(); });
    return senses;
}

// Each sense's pattern must have at least one part, as patternSenses ensures; with none, last
// would equal first and the erase below would get a reversed range.
void applySensePatterns(const std::vector<LexiconSense> &senses, std::vector<GlossMorpheme> &morphemes)
{
    for (const LexiconSense &sense : senses) {
        qsizetype start = 0;
        for (;;) {
            // Rebuilt on each round, since a merge shortens the list and moves the later
            // positions.
            std::vector<SensePatternPart> run;
            run.reserve(morphemes.size());
            for (const GlossMorpheme &morpheme : morphemes)
                run.push_back({ morpheme.form, morpheme.oppositePolarity });
            const qsizetype at = findSensePattern(run, sense.pattern, start);
            if (at < 0)
                break;
            const auto first = morphemes.begin() + at;
            const auto last = first + static_cast<qsizetype>(sense.pattern.size());
            QStringList forms;
            for (auto it = first; it != last; ++it)
                forms.append(it->form);
            // The merged morpheme is plain and has no feature. It is built before the assignment
            // because the forms are read from the range being overwritten.
            GlossMorpheme merged { forms.join(u'+'), sense.gloss, QString(), false };
            *first = std::move(merged);
            morphemes.erase(first + 1, last);
            // Continues behind the merged morpheme, so one sense cannot match its own result
            // again. A two-part match at 0 among three morphemes leaves two, and the search
            // resumes at 1.
            start = at + 1;
        }
    }
}

void applySensePatterns(const Language &language, std::vector<GlossMorpheme> &morphemes)
{
    applySensePatterns(patternSenses(language), morphemes);
}

} // namespace iw::app::conlang
