#include "app/sample/sampleproject.h"

#include "core/calendar/calendar.h"
#include "core/project/project.h"

namespace iw::app::sample {

std::unique_ptr<core::project::Project> buildSampleProject(const QDate &today)
{
    auto project = std::make_unique<core::project::Project>();
    // The builder keeps its own copy for the instants of the later steps.
    const core::calendar::Calendar calendar = sampleCalendar();
    project->setCalendar(calendar);
    SampleIds ids;
    // The order is forced by the slots: each step reads the ids of the steps
    // before it (Chapter One cites the atlas; planning, the canvas and the
    // comments point at the chapters; the settings pin objects of them all).
    addSampleCodex(*project, calendar, ids);
    addSampleTimeline(*project, calendar, ids);
    addSampleSources(*project, ids);
    addSampleManuscript(*project, calendar, ids);
    addSamplePlanning(*project, ids, today);
    addSampleMapAndData(*project, ids);
    addSampleCanvasLanguageTabletop(*project, ids);
    addSampleProjectSettings(*project, ids);
    // The sample keeps its shared properties on their categories by design:
    // a fresh copy has nothing left over from older versions to tidy up, so
    // it is not offered the move.
    project->setPropertyMigrationAnswer(QStringLiteral("declined"));
    return project;
}

core::calendar::Calendar sampleCalendar()
{
    core::calendar::Calendar calendar;
    std::vector<core::calendar::CalendarMonth> months;
    for (const char *name :
        { "Thawmoon", "Seedmoon", "Highsun", "Emberfall", "Harvestmoon", "Duskmoon", "Frostmoon", "Longnight" })
        months.push_back({ QString::fromLatin1(name), 45 });
    calendar.setMonths(std::move(months));
    calendar.setWeekdays({ QStringLiteral("Riverday"), QStringLiteral("Chartday"), QStringLiteral("Stoneday"),
        QStringLiteral("Windday"), QStringLiteral("Starday") });
    calendar.setEraName(QStringLiteral("AC"));
    calendar.setEras({});
    return calendar;
}

qint64 sampleYearInstant(const core::calendar::Calendar &calendar, qint64 year)
{
    core::calendar::CalendarDate date;
    date.year = year;
    return calendar.toInstant(date);
}

} // namespace iw::app::sample
