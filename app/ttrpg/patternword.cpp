#include "app/ttrpg/patternword.h"

#include "core/foundation/seededrandom.h"

#include <algorithm>

namespace iw::app::ttrpg {

using core::foundation::appendPick;
using core::foundation::SeededRandom;

namespace {

constexpr int syllableLimit = 64;

QStringList blankSeparated(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

QString generatePatternWord(const WordPatternSpec &spec, quint64 seed)
{
    const QStringList consonants = blankSeparated(spec.consonants);
    const QStringList vowels = blankSeparated(spec.vowels);
    QStringList patterns = blankSeparated(spec.patterns);
    if (consonants.isEmpty() && vowels.isEmpty())
        return {};
    if (patterns.isEmpty())
        patterns.append(QStringLiteral("CV"));

    const int lo = std::clamp(spec.minSyllables, 1, syllableLimit);
    const int hi = spec.maxSyllables > syllableLimit ? syllableLimit : std::max(spec.maxSyllables, lo);

    SeededRandom random(seed);
    const qint64 syllables = random.uniformInt(lo, hi);
    QString word;
    for (qint64 s = 0; s < syllables; ++s) {
        const QString &pattern = patterns.at(random.uniformInt(0, patterns.size() - 1));
        for (const QChar c : pattern) {
            if (c == QLatin1Char('C'))
                appendPick(word, consonants, random);
            else if (c == QLatin1Char('V'))
                appendPick(word, vowels, random);
            else
                word.append(c);
        }
    }
    return word;
}

QStringList generatePatternWords(const WordPatternSpec &spec, int count, quint64 seed)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words.append(generatePatternWord(spec, seed + static_cast<quint64>(i)));
    return words;
}

} // namespace iw::app::ttrpg
