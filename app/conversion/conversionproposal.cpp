/*
 * Holds the two helpers at either end of a conversion run: the snapshot of names taken from a
 * project before it, and the report gathered during it and turned into Markdown after it. The
 * snapshot copies names into plain lists, so the run can compare against them without touching the
 * project again.
 */
#include "app/conversion/conversionproposal.h"

#include "core/entity/entity.h"
#include "core/plot/plotthread.h"
#include "core/project/project.h"
#include "core/research/source.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/task/task.h"
#include "core/timeline/timelineevent.h"
#include "core/ttrpg/randomtable.h"
#include "core/ttrpg/statblock.h"

#include <set>

namespace iw::app::conversion {

ExistingNames collectExistingNames(const core::project::Project &project)
{
    ExistingNames names;
    for (const auto &[id, object] : project.objects()) {
        const core::content::ContentObject *item = object.get();
        // The first cast that matches decides the list; an object of another type adds no name.
        if (const auto *entity = dynamic_cast<const core::entity::Entity *>(item)) {
            names.entityNames.append(entity->name());
            for (const QString &alias : entity->aliases())
                names.entityNames.append(alias);
        } else if (const auto *event = dynamic_cast<const core::timeline::TimelineEvent *>(item)) {
            names.eventTitles.append(event->title());
        } else if (const auto *sheet = dynamic_cast<const core::spreadsheet::Spreadsheet *>(item)) {
            names.spreadsheetTitles.append(sheet->title());
        } else if (const auto *source = dynamic_cast<const core::research::Source *>(item)) {
            names.sourceTitles.append(source->title());
        } else if (const auto *task = dynamic_cast<const core::task::Task *>(item)) {
            names.taskTitles.append(task->title());
        } else if (const auto *block = dynamic_cast<const core::ttrpg::StatBlock *>(item)) {
            names.statBlockNames.append(block->title());
        } else if (const auto *table = dynamic_cast<const core::ttrpg::RandomTable *>(item)) {
            names.randomTableNames.append(table->title());
        }
    }
    // Plot threads are kept by the project apart from its objects, so they need a loop of their
    // own.
    for (const core::plot::PlotThread &thread : project.plotThreads())
        names.plotThreadNames.append(thread.name);
    return names;
}

void appendReportLine(ConversionReport &report, const QString &section, const QString &line)
{
    report.emplace_back(section, line);
}

QString conversionReportMarkdown(const ConversionReport &report)
{
    QStringList sections;
    // The set only tells whether a section was met before; the list keeps the order of first
    // appearance, which a sorted set would lose.
    std::set<QString> seen;
    for (const auto &[section, line] : report) {
        if (seen.insert(section).second)
            sections.append(section);
    }
    QString markdown = QStringLiteral("# Conversion report\n");
    for (const QString &section : std::as_const(sections)) {
        markdown += QStringLiteral("\n## ") + section + u'\n';
        // Scanning the whole report for each section joins scattered lines: entries in sections A,
        // B, A give A with two lines, then B with one.
        for (const auto &[entrySection, line] : report) {
            if (entrySection == section)
                markdown += QStringLiteral("- ") + line + u'\n';
        }
    }
    return markdown;
}

} // namespace iw::app::conversion
