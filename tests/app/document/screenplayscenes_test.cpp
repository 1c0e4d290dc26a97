/*
 * Checks how scene headings are taken apart and what a scene board gets from a script: its scenes,
 * the characters in them and the amount of dialogue. The heading tests run parseSceneHeading over
 * a table and then try the name and parse helpers alone. The script tests pass one element list to
 * screenplayScenes, screenplayCharacterStats and screenplaySceneDialogueCounts, whose results
 * differ in how they treat speech outside a scene or without a cue. The last test fixes the sort
 * order of characters.
 */
#include "app/document/screenplayscenes.h"
#include "screenplayfixtures.h"

#include <gtest/gtest.h>

using namespace iw::app::document;
using namespace screenplayfixture;

TEST(SceneHeadings, Parts)
{
    using IE = SceneIntExt;
    using TD = SceneTimeOfDay;
    struct Case
    {
        const char *heading;
        SceneHeadingParts expected;
    };
    // The prefix counts only as a whole word at the start, so "INTERIOR HALL" stays a location.
    // The time is what follows the last " - ", which leaves "HOUSE - KITCHEN" together; without a
    // space on both sides, as in "HOUSE-DAY" or a trailing dash, nothing is split off. Times match
    // on parts of words: SUNDAY is day and MIDNIGHT is night, while CONTINUOUS falls under Other.
    const Case cases[] = {
        { "INT. KITCHEN - NIGHT", { IE::Interior, "KITCHEN", TD::Night } },
        { "ext. house - morning", { IE::Exterior, "house", TD::Day } },
        { "INT./EXT. CAR - DAY", { IE::InteriorExterior, "CAR", TD::Day } },
        { "EXT/INT CAR - DAY", { IE::InteriorExterior, "CAR", TD::Day } },
        { "I/E CAR - DAY", { IE::InteriorExterior, "CAR", TD::Day } },
        { "i/e. car - evening", { IE::InteriorExterior, "car", TD::Night } },
        { "EST. CITY - DAY", { IE::Exterior, "CITY", TD::Day } },
        { "EXT. INTERSTATE - DAY", { IE::Exterior, "INTERSTATE", TD::Day } },
        { "INTERIOR HALL - DAY", { IE::Unspecified, "INTERIOR HALL", TD::Day } },
        { "INT. HOUSE - KITCHEN - CONTINUOUS", { IE::Interior, "HOUSE - KITCHEN", TD::Other } },
        { "INT. HOUSE", { IE::Interior, "HOUSE", TD::Unspecified } },
        { "INT. HOUSE - SUNDAY", { IE::Interior, "HOUSE", TD::Day } },
        { "INT. HOUSE - DAYBREAK", { IE::Interior, "HOUSE", TD::Day } },
        { "INT. HOUSE - MIDNIGHT", { IE::Interior, "HOUSE", TD::Night } },
        { "INT. HOUSE - late afternoon", { IE::Interior, "HOUSE", TD::Day } },
        { "INT. HOUSE - ", { IE::Interior, "HOUSE -", TD::Unspecified } },
        { "INT. HOUSE -  ", { IE::Interior, "HOUSE -", TD::Unspecified } },
        { "INT HOUSE-DAY", { IE::Interior, "HOUSE-DAY", TD::Unspecified } },
        { "  INT.KITCHEN - NIGHT  ", { IE::Interior, "KITCHEN", TD::Night } },
        { "FLASHBACK", { IE::Unspecified, "FLASHBACK", TD::Unspecified } },
        { "", { IE::Unspecified, "", TD::Unspecified } },
    };
    for (const Case &c : cases) {
        // Comparing part by part shows which one is wrong, with the heading as the message.
        const SceneHeadingParts parts = parseSceneHeading(QString::fromUtf8(c.heading));
        EXPECT_EQ(parts.intExt, c.expected.intExt) << c.heading;
        EXPECT_EQ(parts.location, c.expected.location) << c.heading;
        EXPECT_EQ(parts.timeOfDay, c.expected.timeOfDay) << c.heading;
    }
}

TEST(SceneHeadings, Names)
{
    EXPECT_EQ(intExtName(SceneIntExt::Interior), QStringLiteral("INT"));
    EXPECT_EQ(intExtName(SceneIntExt::Exterior), QStringLiteral("EXT"));
    EXPECT_EQ(intExtName(SceneIntExt::InteriorExterior), QStringLiteral("INT/EXT"));
    // Unspecified has no label, unlike Other, which has one.
    EXPECT_EQ(intExtName(SceneIntExt::Unspecified), QString());
    EXPECT_EQ(timeOfDayName(SceneTimeOfDay::Day), QStringLiteral("Day"));
    EXPECT_EQ(timeOfDayName(SceneTimeOfDay::Night), QStringLiteral("Night"));
    EXPECT_EQ(timeOfDayName(SceneTimeOfDay::Other), QStringLiteral("Other"));
    EXPECT_EQ(timeOfDayName(SceneTimeOfDay::Unspecified), QString());
    // The prefix parser takes a bare word without its dot, in any case.
    EXPECT_EQ(parseIntExt(QStringLiteral("est")), SceneIntExt::Exterior);
    EXPECT_EQ(parseTimeOfDay(QString()), SceneTimeOfDay::Unspecified);
}

TEST(Stripboard, ScenesAndCounts)
{
    // The extensions (V.O.) and (CONT'D) do not make a new character, but a different case does. A
    // cue that is nothing but an extension names nobody: its speech enters no character's count,
    // yet still counts for the scene.
    const Elements script = {
        C("NARRATOR"),
        D("Before any scene, counted for nobody's scene."),
        H("INT. KITCHEN - NIGHT"),
        C("JOHN"),
        P("(quietly)"),
        D("one two three"),
        D("four five six seven"),
        C("JOHN (V.O.)"),
        D("again"),
        C("JOHN (CONT'D)"),
        C("John"),
        D("  spaced   out  "),
        A("Action."),
        D("after action"),
        S(1, "Act"),
        H("EXT. ROOF - DAY"),
        D("no cue yet in this scene but John still speaks"),
        C("(V.O.)"),
        D("nobody"),
        H("I/E CAR"),
    };

    const std::vector<ScreenplayScene> scenes = screenplayScenes(script);
    // Sections and the speech before the first heading start no scene, so three headings give
    // three scenes.
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes[0].number, 1);
    EXPECT_EQ(scenes[0].heading, QStringLiteral("INT. KITCHEN - NIGHT"));
    EXPECT_EQ(scenes[0].location, QStringLiteral("KITCHEN"));
    EXPECT_EQ(scenes[0].intExt, SceneIntExt::Interior);
    EXPECT_EQ(scenes[0].timeOfDay, SceneTimeOfDay::Night);
    // Listed in order of first cue, without repeats.
    EXPECT_EQ(scenes[0].characters, (std::vector<QString> { QStringLiteral("JOHN"), QStringLiteral("John") }));
    EXPECT_EQ(scenes[1].number, 2);
    // John's speech runs on into this scene, but only a cue with a name lists a character.
    EXPECT_TRUE(scenes[1].characters.empty());
    EXPECT_EQ(scenes[2].intExt, SceneIntExt::InteriorExterior);
    EXPECT_EQ(scenes[2].timeOfDay, SceneTimeOfDay::Unspecified);

    // JOHN: 2 + 1 lines from his cues; "John" is another character whose
    // speech runs on across action and a scene heading until the next cue.
    EXPECT_EQ(screenplayCharacterStats(script),
        (std::vector<ScreenplayCharacterStat> { { "JOHN", 3, 8 }, { "John", 3, 14 }, { "NARRATOR", 1, 7 } }));

    // Scene 1 has five speeches, parentheticals left out; scene 2 has John's running speech and
    // the unnamed one. The narrator's line belongs to no scene and is dropped here, though the
    // character counts include it.
    EXPECT_EQ(screenplaySceneDialogueCounts(script),
        (std::vector<ScreenplaySceneLines> {
            { 1, "INT. KITCHEN - NIGHT", 5 }, { 2, "EXT. ROOF - DAY", 2 }, { 3, "I/E CAR", 0 } }));
}

TEST(Stripboard, CharacterOrder)
{
    Elements script;
    // Adds one cue and then the given number of one-word speeches, so word counts equal line
    // counts and cannot disturb the order.
    const auto speak = [&script](const char *name, int lines) {
        script.push_back(C(name));
        for (int i = 0; i < lines; ++i)
            script.push_back(D("word"));
    };
    // Zed leads with five lines; the other four tie at three, which leaves their order to the name
    // alone.
    speak("amy", 3);
    speak("Zed", 5);
    speak("Amy", 3);
    speak("Émile", 3);
    speak("Bob", 3);
    const std::vector<ScreenplayCharacterStat> stats = screenplayCharacterStats(script);
    std::vector<QString> names;
    for (const ScreenplayCharacterStat &stat : stats)
        names.push_back(stat.name);
    // Code-unit order, not the locale's: upper-case before lower-case, "É" last.
    EXPECT_EQ(names, (std::vector<QString> { "Zed", "Amy", "Bob", "amy", "Émile" }));
    // Without a heading there are no scenes, although the same script gives character counts.
    EXPECT_TRUE(screenplayScenes(script).empty());
    EXPECT_TRUE(screenplaySceneDialogueCounts(script).empty());
}
