#include "app/document/screenplayscenes.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <map>

namespace iw::app::document {

namespace {

using Kind = ScreenplayElementKind;

const QRegularExpression &headingPrefixPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(INT\.?/EXT\.?|EXT\.?/INT\.?|I/E\.?|INT\b\.?|EXT\b\.?|EST\b\.?)\s*)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

int countWordPieces(const QString &text)
{
    static const QRegularExpression whitespace(QStringLiteral(R"(\s+)"));
    return int(text.split(whitespace, Qt::SkipEmptyParts).size());
}

} // namespace

SceneIntExt parseIntExt(const QString &prefix)
{
    const QString upper = prefix.toUpper();
    if (upper.startsWith(u"I/E") || (upper.contains(u"INT") && upper.contains(u"EXT")))
        return SceneIntExt::InteriorExterior;
    if (upper.startsWith(u"INT"))
        return SceneIntExt::Interior;
    if (upper.startsWith(u"EXT") || upper.startsWith(u"EST"))
        return SceneIntExt::Exterior;
    return SceneIntExt::Unspecified;
}

SceneTimeOfDay parseTimeOfDay(const QString &text)
{
    const QString upper = text.toUpper();
    if (upper.contains(u"NIGHT") || upper.contains(u"EVENING"))
        return SceneTimeOfDay::Night;
    if (upper.contains(u"DAY") || upper.contains(u"MORNING") || upper.contains(u"AFTERNOON"))
        return SceneTimeOfDay::Day;
    if (upper.isEmpty())
        return SceneTimeOfDay::Unspecified;
    return SceneTimeOfDay::Other;
}

SceneHeadingParts parseSceneHeading(const QString &heading)
{
    SceneHeadingParts parts;
    QString t = heading.trimmed();
    const QRegularExpressionMatch prefix = headingPrefixPattern().match(t);
    if (prefix.hasMatch()) {
        parts.intExt = parseIntExt(prefix.captured(1));
        t = t.mid(prefix.capturedEnd());
    }
    const qsizetype dash = t.lastIndexOf(u" - ");
    if (dash < 0) {
        parts.location = t.trimmed();
    } else {
        parts.location = t.left(dash).trimmed();
        parts.timeOfDay = parseTimeOfDay(t.mid(dash + 3));
    }
    return parts;
}

QString intExtName(SceneIntExt value)
{
    switch (value) {
    case SceneIntExt::Interior:
        return QStringLiteral("INT");
    case SceneIntExt::Exterior:
        return QStringLiteral("EXT");
    case SceneIntExt::InteriorExterior:
        return QStringLiteral("INT/EXT");
    case SceneIntExt::Unspecified:
        break;
    }
    return QString();
}

QString timeOfDayName(SceneTimeOfDay value)
{
    switch (value) {
    case SceneTimeOfDay::Day:
        return QStringLiteral("Day");
    case SceneTimeOfDay::Night:
        return QStringLiteral("Night");
    case SceneTimeOfDay::Other:
        return QStringLiteral("Other");
    case SceneTimeOfDay::Unspecified:
        break;
    }
    return QString();
}

std::vector<ScreenplayScene> screenplayScenes(const std::vector<ScreenplayElement> &elements)
{
    std::vector<ScreenplayScene> scenes;
    for (const ScreenplayElement &element : elements) {
        if (element.kind == Kind::SceneHeading) {
            const SceneHeadingParts parts = parseSceneHeading(element.text);
            scenes.push_back(
                { int(scenes.size()) + 1, element.text, parts.location, parts.intExt, parts.timeOfDay, {} });
        } else if (element.kind == Kind::Character && !scenes.empty()) {
            const QString name = characterBaseName(element.text);
            std::vector<QString> &characters = scenes.back().characters;
            if (!name.isEmpty() && std::find(characters.begin(), characters.end(), name) == characters.end())
                characters.push_back(name);
        }
    }
    return scenes;
}

std::vector<ScreenplayCharacterStat> screenplayCharacterStats(const std::vector<ScreenplayElement> &elements)
{
    // QString's operator< compares UTF-16 code units, never the locale.
    std::map<QString, ScreenplayCharacterStat> entries;
    QString current;
    for (const ScreenplayElement &element : elements) {
        if (element.kind == Kind::Character) {
            current = characterBaseName(element.text);
        } else if (element.kind == Kind::Dialogue && !current.isEmpty()) {
            ScreenplayCharacterStat &entry = entries[current];
            entry.name = current;
            ++entry.lines;
            entry.words += countWordPieces(element.text);
        }
    }
    std::vector<ScreenplayCharacterStat> stats;
    stats.reserve(entries.size());
    for (auto &entry : entries)
        stats.push_back(std::move(entry.second));
    // The map gave name order; a stable sort keeps it among equal counts.
    std::stable_sort(stats.begin(), stats.end(),
        [](const ScreenplayCharacterStat &a, const ScreenplayCharacterStat &b) { return a.lines > b.lines; });
    return stats;
}

std::vector<ScreenplaySceneLines> screenplaySceneDialogueCounts(const std::vector<ScreenplayElement> &elements)
{
    std::vector<ScreenplaySceneLines> scenes;
    for (const ScreenplayElement &element : elements) {
        if (element.kind == Kind::SceneHeading)
            scenes.push_back({ int(scenes.size()) + 1, element.text, 0 });
        else if (element.kind == Kind::Dialogue && !scenes.empty())
            ++scenes.back().dialogueLines;
    }
    return scenes;
}

} // namespace iw::app::document
