#pragma once

// Reports over a screenplay's elements: the parts of scene headings, the
// scene list with who speaks in each scene (the stripboard), line and word
// counts per character (the cast table) and dialogue lines per scene.
//
// Pure functions, safe on any thread; nothing fails. Elements before the
// first scene heading belong to no scene. Names are compared and ordered by
// UTF-16 code units, case-sensitive, never by locale.

#include "app/document/screenplay.h"

#include <QtCore/QString>

#include <cstdint>
#include <vector>

namespace iw::app::document {

enum class SceneIntExt : std::int32_t {
    Interior = 0,
    Exterior = 1,
    InteriorExterior = 2,
    Unspecified = 3,
};

enum class SceneTimeOfDay : std::int32_t {
    Day = 0,
    Night = 1,
    Other = 2,
    Unspecified = 3,
};

struct SceneHeadingParts
{
    SceneIntExt intExt = SceneIntExt::Unspecified;
    QString location;
    SceneTimeOfDay timeOfDay = SceneTimeOfDay::Unspecified;

    friend bool operator==(const SceneHeadingParts &, const SceneHeadingParts &) = default;
};

struct ScreenplayScene
{
    int number = 1; // from 1, in script order
    QString heading; // the scene heading's text, unchanged
    QString location;
    SceneIntExt intExt = SceneIntExt::Unspecified;
    SceneTimeOfDay timeOfDay = SceneTimeOfDay::Unspecified;
    // Base names of the characters with a cue in the scene, each once, in the
    // order of their first cue.
    std::vector<QString> characters;
};

struct ScreenplayCharacterStat
{
    QString name; // the base name, without extension
    int lines = 0; // dialogue elements spoken
    int words = 0; // words of those dialogue elements

    friend bool operator==(const ScreenplayCharacterStat &, const ScreenplayCharacterStat &) = default;
};

struct ScreenplaySceneLines
{
    int number = 1;
    QString heading;
    int dialogueLines = 0;

    friend bool operator==(const ScreenplaySceneLines &, const ScreenplaySceneLines &) = default;
};

// Interior/exterior from the heading's prefix (INT., EXT., INT./EXT., I/E,
// EST, any case), the location up to the last " - ", and the time of day after it.
SceneHeadingParts parseSceneHeading(const QString &heading);
SceneIntExt parseIntExt(const QString &prefix);
SceneTimeOfDay parseTimeOfDay(const QString &text);

// "INT", "EXT", "INT/EXT", or empty for Unspecified.
QString intExtName(SceneIntExt value);
// "Day", "Night", "Other", or empty for Unspecified.
QString timeOfDayName(SceneTimeOfDay value);

std::vector<ScreenplayScene> screenplayScenes(const std::vector<ScreenplayElement> &elements);
// Most lines first; equal counts by name.
std::vector<ScreenplayCharacterStat> screenplayCharacterStats(const std::vector<ScreenplayElement> &elements);
std::vector<ScreenplaySceneLines> screenplaySceneDialogueCounts(const std::vector<ScreenplayElement> &elements);

} // namespace iw::app::document
