#include "app/planning/beattemplates.h"

#include "core/document/document.h"
#include "core/plot/plotthread.h"
#include "core/project/project.h"

#include <algorithm>

namespace iw::app::planning {

namespace {

BeatTemplate threeActTemplate()
{
    return { QStringLiteral("three-act"), QStringLiteral("Three-Act Structure"),
        QStringLiteral("The classic setup / confrontation / resolution shape."),
        {
            { QStringLiteral("Setup"), 0, QStringLiteral("Establish the ordinary world, protagonist, and stakes.") },
            { QStringLiteral("Inciting Incident"), 10, QStringLiteral("The event that disrupts the status quo.") },
            { QStringLiteral("First Plot Point"), 25, QStringLiteral("The protagonist commits; the end of Act I.") },
            { QStringLiteral("Midpoint"), 50, QStringLiteral("A major turn that raises the stakes.") },
            { QStringLiteral("Second Plot Point"), 75, QStringLiteral("The low point that launches Act III.") },
            { QStringLiteral("Climax"), 90, QStringLiteral("The final confrontation.") },
            { QStringLiteral("Resolution"), 100, QStringLiteral("The new normal; loose ends tied.") },
        } };
}

BeatTemplate herosJourneyTemplate()
{
    return { QStringLiteral("heros-journey"), QStringLiteral("The Hero's Journey"),
        QStringLiteral("The twelve-stage monomyth of departure, initiation and return."),
        {
            { QStringLiteral("Ordinary World"), 0, QStringLiteral("The hero's normal life before the adventure.") },
            { QStringLiteral("Call to Adventure"), 8, QStringLiteral("A problem or challenge is presented.") },
            { QStringLiteral("Refusal of the Call"), 15, QStringLiteral("The hero hesitates or resists.") },
            { QStringLiteral("Meeting the Mentor"), 20, QStringLiteral("Guidance and tools for the journey.") },
            { QStringLiteral("Crossing the Threshold"), 25,
                QStringLiteral("The hero commits and enters the special world.") },
            { QStringLiteral("Tests, Allies, Enemies"), 35, QStringLiteral("Learning the rules of the new world.") },
            { QStringLiteral("Approach to the Inmost Cave"), 45, QStringLiteral("Preparing for the central ordeal.") },
            { QStringLiteral("The Ordeal"), 50, QStringLiteral("The hero's greatest fear; a life-or-death crisis.") },
            { QStringLiteral("Reward"), 60, QStringLiteral("The hero survives and seizes the prize.") },
            { QStringLiteral("The Road Back"), 75, QStringLiteral("Driven to complete the journey home.") },
            { QStringLiteral("Resurrection"), 90, QStringLiteral("The final test; the hero is purified.") },
            { QStringLiteral("Return with the Elixir"), 100,
                QStringLiteral("Home, transformed, with a boon for the world.") },
        } };
}

BeatTemplate saveTheCatTemplate()
{
    return { QStringLiteral("save-the-cat"), QStringLiteral("Save the Cat!"),
        QStringLiteral("A fifteen-beat sheet that times each turn of a story from its opening to its final image."),
        {
            { QStringLiteral("Opening Image"), 1, QStringLiteral("A snapshot of the hero's world before.") },
            { QStringLiteral("Theme Stated"), 5, QStringLiteral("The story's thematic premise, spoken.") },
            { QStringLiteral("Set-Up"), 8, QStringLiteral("The hero, their flaw, and what's missing.") },
            { QStringLiteral("Catalyst"), 10, QStringLiteral("The life-changing event.") },
            { QStringLiteral("Debate"), 15, QStringLiteral("The hero doubts the journey ahead.") },
            { QStringLiteral("Break into Two"), 20, QStringLiteral("The hero chooses to act; the adventure begins.") },
            { QStringLiteral("B Story"), 22, QStringLiteral("The secondary (often love/theme) storyline starts.") },
            { QStringLiteral("Fun and Games"), 35, QStringLiteral("The promise of the premise; set pieces.") },
            { QStringLiteral("Midpoint"), 50, QStringLiteral("A false victory or false defeat; stakes raised.") },
            { QStringLiteral("Bad Guys Close In"), 60, QStringLiteral("Pressure mounts, internal and external.") },
            { QStringLiteral("All Is Lost"), 75, QStringLiteral("The lowest point; a whiff of death.") },
            { QStringLiteral("Dark Night of the Soul"), 78, QStringLiteral("The hero's despair before the answer.") },
            { QStringLiteral("Break into Three"), 80,
                QStringLiteral("The solution is found; theme and plot converge.") },
            { QStringLiteral("Finale"), 90, QStringLiteral("The hero proves change and wins.") },
            { QStringLiteral("Final Image"), 100, QStringLiteral("The mirror of the opening; how far they've come.") },
        } };
}

BeatTemplate snowflakeTemplate()
{
    return { QStringLiteral("snowflake"), QStringLiteral("The Snowflake Method"),
        QStringLiteral("Ten escalating steps that grow a one-sentence summary into a first draft."),
        {
            { QStringLiteral("One-Sentence Summary"), 0,
                QStringLiteral("A single sentence that sells the whole novel.") },
            { QStringLiteral("One-Paragraph Summary"), 10,
                QStringLiteral("Five sentences: setup, three disasters, ending.") },
            { QStringLiteral("Character Summaries"), 20,
                QStringLiteral("A page per major character: goal, motivation, conflict.") },
            { QStringLiteral("One-Page Plot Summary"), 30,
                QStringLiteral("Expand each paragraph sentence into its own paragraph.") },
            { QStringLiteral("Character Charts"), 45,
                QStringLiteral("Detailed backstory and worldview for each character.") },
            { QStringLiteral("Four-Page Synopsis"), 60,
                QStringLiteral("Expand each plot paragraph into a full page.") },
            { QStringLiteral("Character Bibles"), 70, QStringLiteral("Everything about each character.") },
            { QStringLiteral("Scene List"), 85, QStringLiteral("A list of every scene: POV and what happens.") },
            { QStringLiteral("Scene Briefs"), 95, QStringLiteral("A paragraph per scene before writing.") },
            { QStringLiteral("First Draft"), 100, QStringLiteral("Write the manuscript from the scene briefs.") },
        } };
}

} // namespace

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
