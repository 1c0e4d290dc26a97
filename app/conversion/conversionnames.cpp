/*
 * Reduces names to one comparison key, on which the other name checks rest, and derives titles
 * from file paths.
 */
#include "app/conversion/conversionnames.h"

#include <algorithm>

namespace iw::app::conversion {

QString nameKey(const QString &name)
{
    return name.trimmed().toLower();
}

bool sameName(const QString &a, const QString &b)
{
    return nameKey(a) == nameKey(b);
}

NameSet nameSet(const QStringList &names)
{
    NameSet set;
    set.reserve(names.size());
    for (const QString &name : names)
        set.insert(nameKey(name));
    return set;
}

bool claimName(NameSet &set, const QString &name)
{
    // An unchanged size after the insert means that the key was taken.
    const qsizetype before = set.size();
    set.insert(nameKey(name));
    return set.size() != before;
}

QString imageTitle(const QString &path)
{
    const QString fileName = path.section(u'/', -1);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // "art/Old.v2.png" gives "Old.v2"; for ".png" the base is empty, so the title stays ".png".
    const QString base = (dot < 0 ? fileName : fileName.left(dot)).trimmed();
    return base.isEmpty() ? fileName.trimmed() : base;
}

bool isUsableName(const QString &name)
{
    // An empty name passes.
    return name.size() <= maxProposedNameLength
        && std::none_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace iw::app::conversion
