#include "app/planning/beattemplates.h"

#include "core/document/document.h"
#include "core/plot/plotthread.h"
#include "core/project/project.h"

#include <QtCore/QCoreApplication>

#include <algorithm>

namespace iw::app::planning {

namespace {

// The templates' texts are stored in English, a beat's title being the key
// of its documents' assignments; they are translated where they are shown
// (beatTemplateText).
QString stored(const char *text)
{
    return QString::fromUtf8(text);
}

BeatTemplate threeActTemplate()
{
    return { QStringLiteral("three-act"), stored(QT_TRANSLATE_NOOP("BeatTemplates", "Three-Act Structure")),
        stored(QT_TRANSLATE_NOOP("BeatTemplates", "The classic setup / confrontation / resolution shape.")),
        {
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Setup")), 0,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "Establish the ordinary world, protagonist, and stakes.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Inciting Incident")), 10,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "The event that disrupts the status quo.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "First Plot Point")), 25,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "The protagonist commits; the end of Act I.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Midpoint")), 50,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "A major turn that raises the stakes.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Second Plot Point")), 75,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "The low point that launches Act III.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Climax")), 90,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "The final confrontation.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Resolution")), 100,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "The new normal; loose ends tied.")) },
        } };
}

BeatTemplate herosJourneyTemplate()
{
    return { QStringLiteral("heros-journey"), stored(QT_TRANSLATE_NOOP("BeatTemplates", "The Hero's Journey")),
        stored(QT_TRANSLATE_NOOP("BeatTemplates", "The twelve-stage monomyth of departure, initiation and return.")),
        {
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Ordinary World")), 0,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "The hero's normal life before the adventure.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Call to Adventure")), 8,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "A problem or challenge is presented.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Refusal of the Call")), 15,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "The hero hesitates or resists.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Meeting the Mentor")), 20,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "Guidance and tools for the journey.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Crossing the Threshold")), 25,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "The hero commits and enters the special world.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Tests, Allies, Enemies")), 35,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "Learning the rules of the new world.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Approach to the Inmost Cave")), 45,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "Preparing for the central ordeal.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "The Ordeal")), 50,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "The hero's greatest fear; a life-or-death crisis.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Reward")), 60,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "The hero survives and seizes the prize.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "The Road Back")), 75,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "Driven to complete the journey home.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Resurrection")), 90,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "The final test; the hero is purified.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Return with the Elixir")), 100,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "Home, transformed, with a boon for the world.")) },
        } };
}

BeatTemplate saveTheCatTemplate()
{
    return { QStringLiteral("save-the-cat"), stored(QT_TRANSLATE_NOOP("BeatTemplates", "Save the Cat!")),
        stored(QT_TRANSLATE_NOOP("BeatTemplates",
            "A fifteen-beat sheet that times each turn of a story from its opening to its final image.")),
        {
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Opening Image")), 1,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "A snapshot of the hero's world before.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Theme Stated")), 5,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "The story's thematic premise, spoken.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Set-Up")), 8,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "The hero, their flaw, and what's missing.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Catalyst")), 10,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "The life-changing event.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Debate")), 15,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "The hero doubts the journey ahead.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Break into Two")), 20,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "The hero chooses to act; the adventure begins.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "B Story")), 22,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "The secondary (often love/theme) storyline starts.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Fun and Games")), 35,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "The promise of the premise; set pieces.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Midpoint")), 50,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "A false victory or false defeat; stakes raised.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Bad Guys Close In")), 60,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "Pressure mounts, internal and external.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "All Is Lost")), 75,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "The lowest point; a whiff of death.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Dark Night of the Soul")), 78,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "The hero's despair before the answer.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Break into Three")), 80,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "The solution is found; theme and plot converge.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Finale")), 90,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "The hero proves change and wins.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Final Image")), 100,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "The mirror of the opening; how far they've come.")) },
        } };
}

BeatTemplate snowflakeTemplate()
{
    return { QStringLiteral("snowflake"), stored(QT_TRANSLATE_NOOP("BeatTemplates", "The Snowflake Method")),
        stored(QT_TRANSLATE_NOOP(
            "BeatTemplates", "Ten escalating steps that grow a one-sentence summary into a first draft.")),
        {
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "One-Sentence Summary")), 0,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "A single sentence that sells the whole novel.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "One-Paragraph Summary")), 10,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "Five sentences: setup, three disasters, ending.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Character Summaries")), 20,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "A page per major character: goal, motivation, conflict.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "One-Page Plot Summary")), 30,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "Expand each paragraph sentence into its own paragraph.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Character Charts")), 45,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "Detailed backstory and worldview for each character.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Four-Page Synopsis")), 60,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "Expand each plot paragraph into a full page.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Character Bibles")), 70,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "Everything about each character.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Scene List")), 85,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "A list of every scene: POV and what happens.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "Scene Briefs")), 95,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "A paragraph per scene before writing.")) },
            { stored(QT_TRANSLATE_NOOP("BeatTemplates", "First Draft")), 100,
                stored(QT_TRANSLATE_NOOP("BeatTemplates", "Write the manuscript from the scene briefs.")) },
        } };
}

} // namespace

QString beatTemplateText(const QString &text)
{
    return QCoreApplication::translate("BeatTemplates", text.toUtf8().constData());
}

std::vector<BeatTemplate> beatTemplates()
{
    return { threeActTemplate(), herosJourneyTemplate(), saveTheCatTemplate(), snowflakeTemplate() };
}

const BeatTemplate *findBeatTemplate(const QString &id)
{
    // A function-local static: built once, thread-safely, destroyed at exit.
    static const std::vector<BeatTemplate> templates = beatTemplates();
    const auto found
        = std::find_if(templates.begin(), templates.end(), [&id](const BeatTemplate &t) { return t.id == id; });
    return found == templates.end() ? nullptr : &*found;
}

const core::document::Document *beatDocument(const core::project::Project &project, const QString &beatTitle)
{
    for (const core::plot::BeatAssignment &assignment : project.beatSheet().assignments) {
        if (assignment.beatName != beatTitle || assignment.documentId.isNull())
            continue;
        // The first usable assignment decides, even when it names no document.
        return project.objectAs<core::document::Document>(assignment.documentId);
    }
    return nullptr;
}

std::vector<Beat> unfilledBeats(const core::project::Project &project, const BeatTemplate &beatTemplate)
{
    const bool applied = project.beatSheet().templateId == beatTemplate.id;
    std::vector<Beat> unfilled;
    for (const Beat &beat : beatTemplate.beats) {
        if (!applied || !beatDocument(project, beat.title))
            unfilled.push_back(beat);
    }
    return unfilled;
}

} // namespace iw::app::planning
