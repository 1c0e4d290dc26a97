/*
 * Adds the map picture's media object, the map, the roster sheet and the rank chart. The ids of
 * the codex's entities and categories have to be filled in first; the one id stored here is that
 * of the picture. The map and the media object share one asset path, so both show the same file,
 * while the roster and the chart carry their own typed figures and do not draw on each other.
 */
#include "app/sample/sampleproject.h"

#include "core/chart/chart.h"
#include "core/entity/entity.h"
#include "core/map/map.h"
#include "core/media/media.h"
#include "core/project/project.h"
#include "core/spreadsheet/spreadsheet.h"

#include <array>

namespace iw::app::sample {

namespace {

using core::foundation::ContentId;

void addSampleMap(core::project::Project &project, const SampleIds &ids)
{
    using core::map::MapPoint;
    auto map = std::make_unique<core::map::Map>(ContentId::create(), QStringLiteral("Evermere"));
    map->setImageAssetPath(QString::fromLatin1(sampleMapAssetPath));
    map->setDistanceUnit(QStringLiteral("leagues"));
    map->setWidthDistance(12);
    // In the units set above, the map is 12 leagues wide, so crossing it at this speed takes 12 /
    // 1.5 = 8 hours.
    map->setTravelSpeedPerHour(1.5);
    // The quarter is hidden from players until the story reveals it.
    map->setRegions({
        { QStringLiteral("Evermere"),
            { MapPoint { 0.3, 0.28 }, MapPoint { 0.62, 0.26 }, MapPoint { 0.66, 0.55 }, MapPoint { 0.33, 0.58 } },
            ids.evermere, ContentId(), QStringLiteral("Cities"), true },
        { QStringLiteral("The Drowned Quarter"),
            { MapPoint { 0.36, 0.6 }, MapPoint { 0.55, 0.61 }, MapPoint { 0.54, 0.74 }, MapPoint { 0.37, 0.72 } },
            ids.drownedQuarter, ContentId(), QStringLiteral("Secrets"), false },
    });
    map->setRoutes({ { ids.evermere, ids.drownedQuarter, 2 } });
    // The pins and the tokens below are placed by hand to lie inside the two regions: the Guild
    // Hall and Cori in Evermere, the moved stair and Ari in the quarter. Reshape a region and they
    // may need moving.
    map->setPins({
        { 0.4, 0.33, QStringLiteral("Guild Hall"), QStringLiteral("The vault is beneath the reading room.") },
        { 0.39, 0.71, QStringLiteral("The moved stair"), QStringLiteral("Chapter One opens here.") },
    });
    map->setGridKind(static_cast<int>(core::map::MapGridKind::square));
    map->setGridColumns(24);
    // The token colours are those of the two plot threads.
    map->setTokens({
        { 0.51, 0.63, QStringLiteral("Ari"), QStringLiteral("#a8552f"), ids.aria },
        { 0.58, 0.36, QStringLiteral("Cori"), QStringLiteral("#2f6f8f"), ids.coriander },
    });
    project.addObject(std::move(map));
}

void addSampleRoster(core::project::Project &project, const SampleIds &ids)
{
    using core::spreadsheet::CellAlignment;
    using core::spreadsheet::CellFormat;
    using core::spreadsheet::CellNumberFormat;
    auto sheet = std::make_unique<core::spreadsheet::Spreadsheet>(ContentId::create(), QStringLiteral("Guild Roster"));
    sheet->setLinkedCategoryId(ids.guildMembersCategory);
    sheet->setRowCount(6);
    sheet->setColumnCount(4);
    // The share column divides each member's years by the total in C5.
    const std::array<std::array<const char *, 4>, 6> texts = { {
        { "Name", "Rank", "Years of Service", "Share" },
        { "Wren the Charter", "Master", "61", "=C2/$C$5" },
        { "Master Coriander", "Master", "45", "=C3/$C$5" },
        { "Aria Sunwell", "Apprentice", "3", "=C4/$C$5" },
        { "Total", "", "=SUM(C2:C4)", "" },
        { "Longest serving", "", "=MAX(C2:C4)", "" },
    } };
    // Rows and columns count from 0 here but from 1 and A in the formulas, so C5 is row 4, column
    // 2. The total there is 61 + 45 + 3 = 109, which makes Wren's share 61 / 109, shown as 56%.
    // The dollar signs pin the total's cell, and the sum stops at C4 so that it leaves itself out.
    for (int row = 0; row < int(texts.size()); ++row) {
        for (int column = 0; column < 4; ++column)
            sheet->setCellText(row, column, QString::fromLatin1(texts[size_t(row)][size_t(column)]));
    }
    CellFormat header;
    header.bold = true;
    header.backgroundColor = QStringLiteral("#e8e0cc");
    header.alignment = CellAlignment::center;
    for (int column = 0; column < 4; ++column)
        sheet->setCellFormat(0, column, header);
    CellFormat years;
    years.numberFormat = CellNumberFormat::number;
    years.decimalPlaces = 0;
    CellFormat share;
    share.numberFormat = CellNumberFormat::percent;
    share.decimalPlaces = 0;
    // Rows 1 to 3 are the members; another member would mean widening this range, the formulas,
    // the row count and the text array.
    for (int row = 1; row <= 3; ++row) {
        sheet->setCellFormat(row, 2, years);
        sheet->setCellFormat(row, 3, share);
    }
    CellFormat label;
    label.bold = true;
    sheet->setCellFormat(4, 0, label);
    sheet->setCellFormat(5, 0, label);
    project.addObject(std::move(sheet));
}

void addSampleRankChart(core::project::Project &project)
{
    auto chart = std::make_unique<core::chart::Chart>(ContentId::create(), QStringLiteral("Guild Ranks"));
    chart->setKind(core::chart::ChartKind::bar);
    chart->setCategories({ QStringLiteral("Apprentice"), QStringLiteral("Journeyman"), QStringLiteral("Master") });
    // Values match the categories by position, so each series needs three: in "1180 AC" there are
    // 14 Apprentices, 9 Journeymen and 6 Masters.
    chart->setSeries({ { QStringLiteral("1180 AC"), { 14, 9, 6 } }, { QStringLiteral("1270 AC"), { 5, 3, 2 } } });
    chart->setCategoryAxisTitle(QStringLiteral("Rank"));
    chart->setValueAxisTitle(QStringLiteral("Members"));
    project.addObject(std::move(chart));
}

} // namespace

void addSampleMapAndData(core::project::Project &project, SampleIds &ids)
{
    // The file behind this path is painted by the caller after the first save.
    auto picture = std::make_unique<core::media::Media>(
        ContentId::create(), core::media::MediaKind::image, QStringLiteral("Evermere and the lower river"));
    picture->setAssetPath(QString::fromLatin1(sampleMapAssetPath));
    // Taken before the move, which leaves picture null; Aria's gallery needs it just below.
    ids.mapPicture = picture->id();
    project.addObject(std::move(picture));

    // If the id names no entity in the project, the gallery is skipped without an error and the
    // rest is still added.
    if (auto *aria = project.objectAs<core::entity::Entity>(ids.aria))
        aria->setGallery({ ids.mapPicture });

    addSampleMap(project, ids);
    addSampleRoster(project, ids);
    addSampleRankChart(project);
}

} // namespace iw::app::sample
