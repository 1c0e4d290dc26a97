#include "app/ttrpg/namegenerator.h"

#include "core/foundation/seededrandom.h"

namespace iw::app::ttrpg {

using core::foundation::appendPick;
using core::foundation::SeededRandom;

namespace {

SyllableSet fromTexts(const char *starts, const char *middles, const char *ends)
{
    const auto split
        = [](const char *text) { return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts); };
    return { split(starts), split(middles), split(ends) };
}

} // namespace

SyllableSet syllableSet(NameStyle style)
{
    switch (style) {
    case NameStyle::harsh:
        return fromTexts(
            "gr dr kr th br gh kh zg dur thak mor grum var", "a o u ak ur og", "k g r th dar mok zul gash nak");
    case NameStyle::elvish:
        return fromTexts(
            "el il ae cel gal lor sil aer ely fin nae", "a e i ia ae io ya", "n l r th el wen riel dil ith");
    case NameStyle::fantasy:
        break;
    }
    return fromTexts(
        "ael b d k th dr mor val el ser cor bel kae ther", "a e i o ae ia io", "n r th l dor ven rin mir los a");
}

QString generateName(NameStyle style, quint64 seed)
{
    const SyllableSet set = syllableSet(style);
    SeededRandom random(seed);
    const qint64 syllables = 2 + random.uniformInt(0, 1);
    QString name;
    for (qint64 s = 0; s < syllables; ++s) {
        appendPick(name, set.starts, random);
        appendPick(name, set.middles, random);
    }
    appendPick(name, set.ends, random);
    if (name.isEmpty())
        name = QStringLiteral("Anon");
    name[0] = name.at(0).toUpper();
    return name;
}

QStringList generateNames(NameStyle style, int count, quint64 seed)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(generateName(style, seed + static_cast<quint64>(i)));
    return names;
}

} // namespace iw::app::ttrpg
