#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace iw::app::ttrpg {

// The sound of generated names; any other number is treated as fantasy.
enum class NameStyle {
    fantasy = 0,
    harsh = 1,
    elvish = 2,
};

// The building blocks of a name style: a name is start-middle pairs and an end.
struct SyllableSet
{
    QStringList starts;
    QStringList middles;
    QStringList ends;
};

// The built-in set of a style.
SyllableSet syllableSet(NameStyle style);

// A name from the seed: two or three start-middle pairs, then an end, the
// first letter upper-cased ("Anon" should the lists yield nothing).
QString generateName(NameStyle style, quint64 seed);

// count names, name i made with seed + i (wrapping); empty for count < 1.
QStringList generateNames(NameStyle style, int count, quint64 seed);

} // namespace iw::app::ttrpg
