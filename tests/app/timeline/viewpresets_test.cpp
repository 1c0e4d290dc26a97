#include "app/timeline/viewpresets.h"

#include "core/timeline/timelinerecords.h"

#include <gtest/gtest.h>

using iw::app::timeline::builtInTimelineViewPresets;
using iw::app::timeline::timelineViewPresetsWithBuiltIns;
using iw::core::timeline::TimelineColorBy;
using iw::core::timeline::TimelineViewPreset;
using iw::core::timeline::TimelineViewSettings;

namespace {

// A preset's settings as the stored names of the project file, so the table
// below reads like the "timelineView" object.
QString presetRecord(const TimelineViewSettings &s)
{
    using namespace iw::core::timeline;
    return QStringList {
        timelineColorByName(s.colorBy),
        timelineGroupByName(s.groupBy),
        timelineDensityName(s.density),
        QString::number(s.rowHeight),
        QString::number(s.eventSize),
        s.showLabels ? QStringLiteral("labels") : QStringLiteral("-"),
        timelineLabelPlacementName(s.labelPlacement),
        timelineLabelFormatName(s.labelFormat),
        s.showGridlines ? QStringLiteral("grid") : QStringLiteral("-"),
        s.showDensityStrip ? QStringLiteral("strip") : QStringLiteral("-"),
        s.showConflictMarks ? QStringLiteral("conflicts") : QStringLiteral("-"),
        s.ordinalMode ? QStringLiteral("ordinal") : QStringLiteral("-"),
        timelineSeriesShapeName(s.seriesShape),
        QString::number(s.laneArrangements.size()),
        QString::number(s.seriesArrangements.size()),
    }
        .join(QLatin1Char(' '));
}

TEST(TimelineViewPresets, BuiltInsHoldTheirSettings)
{
    const std::vector<std::pair<QString, QString>> expected = {
        { QStringLiteral("Story"),
            QStringLiteral("none timeline comfortable 0 0 labels auto titleOnly grid strip conflicts - line 0 0") },
        { QStringLiteral("Research"),
            QStringLiteral(
                "character character comfortable 0 0 labels auto titleAndYear grid strip conflicts - line 0 0") },
        { QStringLiteral("Session prep"),
            QStringLiteral("location timeline compact 0 0 labels auto titleOnly grid strip conflicts - line 0 0") },
        { QStringLiteral("Presentation"),
            QStringLiteral("none timeline comfortable 0 0 labels auto titleAndYear - - - - line 0 0") },
    };
    const std::vector<TimelineViewPreset> presets = builtInTimelineViewPresets();
    ASSERT_EQ(presets.size(), expected.size());
    for (size_t i = 0; i < presets.size(); ++i) {
        EXPECT_EQ(presets[i].name, expected[i].first);
        EXPECT_EQ(presetRecord(presets[i].settings), expected[i].second) << expected[i].first.toStdString();
    }
}

TEST(TimelineViewPresets, ProjectPresetsMergeByExactName)
{
    // Project presets are told apart by their colouring.
    const auto preset = [](const char *name, TimelineColorBy colorBy) {
        TimelineViewSettings settings;
        settings.colorBy = colorBy;
        settings.ordinalMode = true;
        return TimelineViewPreset { QString::fromUtf8(name), settings };
    };
    struct MergeCase
    {
        const char *name;
        std::vector<TimelineViewPreset> project;
        // The merged names and, per entry, whether it carries project settings.
        std::vector<std::pair<QString, TimelineColorBy>> expected;
    };
    const auto builtIn = [](const char *name) {
        for (const TimelineViewPreset &entry : builtInTimelineViewPresets()) {
            if (entry.name == QString::fromUtf8(name))
                return std::make_pair(entry.name, entry.settings.colorBy);
        }
        return std::make_pair(QString(), TimelineColorBy::none);
    };
    const std::vector<MergeCase> cases = {
        { "no project presets", {},
            { builtIn("Story"), builtIn("Research"), builtIn("Session prep"), builtIn("Presentation") } },
        { "a built-in name replaces in place", { preset("Research", TimelineColorBy::tag) },
            { builtIn("Story"), { QStringLiteral("Research"), TimelineColorBy::tag }, builtIn("Session prep"),
                builtIn("Presentation") } },
        { "another letter case is appended", { preset("research", TimelineColorBy::tag) },
            { builtIn("Story"), builtIn("Research"), builtIn("Session prep"), builtIn("Presentation"),
                { QStringLiteral("research"), TimelineColorBy::tag } } },
        { "the later of two equal names wins at the first's place",
            { preset("Mine", TimelineColorBy::tag), preset("Other", TimelineColorBy::status),
                preset("Mine", TimelineColorBy::goodBad) },
            { builtIn("Story"), builtIn("Research"), builtIn("Session prep"), builtIn("Presentation"),
                { QStringLiteral("Mine"), TimelineColorBy::goodBad },
                { QStringLiteral("Other"), TimelineColorBy::status } } },
    };
    for (const MergeCase &mergeCase : cases) {
        SCOPED_TRACE(mergeCase.name);
        const std::vector<TimelineViewPreset> merged = timelineViewPresetsWithBuiltIns(mergeCase.project);
        ASSERT_EQ(merged.size(), mergeCase.expected.size());
        for (size_t i = 0; i < merged.size(); ++i) {
            EXPECT_EQ(merged[i].name, mergeCase.expected[i].first) << i;
            EXPECT_EQ(merged[i].settings.colorBy, mergeCase.expected[i].second) << i;
            // A project preset brings all of its settings, not just the colouring.
            const bool replacedBuiltIn
                = merged[i].name == QStringLiteral("Research") && merged[i].settings.colorBy == TimelineColorBy::tag;
            const bool fromProject = i >= 4 || replacedBuiltIn;
            EXPECT_EQ(merged[i].settings.ordinalMode, fromProject) << i;
        }
    }
}

} // namespace
