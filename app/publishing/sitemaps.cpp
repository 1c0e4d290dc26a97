/*
 * Builds a finished web page for each map that can be published. buildSiteMapPages first picks the
 * maps and gathers the ids of the pages a region may link to, then has mapFigureHtml draw each map
 * with that complete set. Loading an image proves that it can be read and gives its pixel size,
 * which scales the region points and sets the overlay's coordinate system.
 */
#include "app/publishing/sitemaps.h"

#include "app/publishing/exporthelpers.h"
#include "core/map/map.h"
#include "core/project/project.h"

#include <QtCore/QDir>
#include <QtGui/QImage>

#include <cmath>

namespace iw::app::publishing {

namespace {

// Region points are fractions of the image size: on an 800 by 600 image the point (0.25, 0.5)
// becomes "200,300". The pairs are joined by spaces, as the SVG points attribute expects.
QString siteMapPoints(const core::map::MapRegion &region, int width, int height)
{
    QStringList points;
    points.reserve(static_cast<qsizetype>(region.points.size()));
    for (const core::map::MapPoint &point : region.points) {
        // std::llround rounds halves away from zero.
        points.append(QStringLiteral("%1,%2").arg(
            QString::number(std::llround(width * point.x)), QString::number(std::llround(height * point.y))));
    }
    return points.join(QLatin1Char(' '));
}

} // namespace

QString escapeHtml(const QString &text)
{
    QString escaped = text;
    // The ampersand has to go first: replaced after "<", it would turn the fresh "&lt;" into
    // "&amp;lt;", which a browser shows as text.
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    escaped.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return escaped;
}

QString mapFigureHtml(
    const core::map::Map &map, int width, int height, const std::set<core::foundation::ContentId> &sitePages)
{
    QString html = QStringLiteral(
        "<div class=\"map-figure\" style=\"position:relative;display:inline-block;max-width:100%;\">\n");
    html += QStringLiteral("<img src=\"") + escapeHtml(map.imageAssetPath()) + QStringLiteral("\" alt=\"")
        + escapeHtml(map.title()) + QStringLiteral("\" style=\"display:block;width:100%;height:auto;\">\n");
    QString overlay;
    QString list;
    for (const core::map::MapRegion &region : map.regions()) {
        // Unrevealed regions are the game master's secrets: the public site
        // must neither draw nor name them.
        if (!region.revealed || region.points.size() < 3)
            continue;
        // A linked map takes precedence, and when it has no page the region stays unlinked, even
        // if its linked entity has one.
        QString target;
        if (!region.linkedMapId.isNull())
            target = sitePages.contains(region.linkedMapId) ? sitePageFileName(region.linkedMapId) : QString();
        else if (!region.linkedEntityId.isNull() && sitePages.contains(region.linkedEntityId))
            target = sitePageFileName(region.linkedEntityId);
        const QString name = escapeHtml(region.label);
        // A transparent fill still takes the pointer, unlike no fill, so the whole area can be
        // clicked and shows the title as a tooltip.
        const QString polygon = QStringLiteral("<polygon points=\"") + siteMapPoints(region, width, height)
            + QStringLiteral("\" fill=\"transparent\" stroke=\"#3366cc\" stroke-opacity=\"0.4\" "
                             "stroke-width=\"2\"><title>")
            + name + QStringLiteral("</title></polygon>");
        if (target.isEmpty()) {
            overlay += QStringLiteral("  ") + polygon + QLatin1Char('\n');
            list += QStringLiteral("  <li>") + name + QStringLiteral("</li>\n");
        } else {
            const QString href = escapeHtml(target);
            overlay
                += QStringLiteral("  <a href=\"") + href + QStringLiteral("\">") + polygon + QStringLiteral("</a>\n");
            list += QStringLiteral("  <li><a href=\"") + href + QStringLiteral("\">") + name
                + QStringLiteral("</a></li>\n");
        }
    }
    if (!overlay.isEmpty()) {
        // The viewBox uses the same pixel units as siteMapPoints. As the aspect ratio is not
        // preserved, the overlay stretches to the figure box and follows the image at any
        // displayed size.
        html += QStringLiteral("<svg viewBox=\"0 0 ") + QString::number(width) + QLatin1Char(' ')
            + QString::number(height)
            + QStringLiteral("\" preserveAspectRatio=\"none\" "
                             "style=\"position:absolute;top:0;left:0;width:100%;height:100%;\">\n")
            + overlay + QStringLiteral("</svg>\n");
    }
    html += QStringLiteral("</div>\n");
    if (!list.isEmpty())
        html += QStringLiteral("<ul class=\"map-regions\">\n") + list + QStringLiteral("</ul>\n");
    return html;
}

std::vector<WebPage> buildSiteMapPages(const core::project::Project &project, const QString &projectFolder,
    const QString &audience, const std::vector<CodexEntry> &codex)
{
    struct LoadedMap
    {
        const core::map::Map *map;
        QSize size;
    };
    const QDir folder(projectFolder);
    std::vector<LoadedMap> maps;
    std::set<core::foundation::ContentId> sitePages;
    // Each codex entry counts as having a page, so codex must be the list the site's entity pages
    // are built from, or links would lead nowhere.
    for (const CodexEntry &entry : codex)
        sitePages.insert(entry.id);
    for (const core::foundation::ContentId &id : project.objectIds()) {
        const auto *map = dynamic_cast<const core::map::Map *>(project.object(id));
        if (!map || !isSafeRelativePath(map->imageAssetPath()))
            continue;
        // A map hidden from the audience is not added to sitePages either, so regions of other
        // maps that lead to it become plain outlines.
        if (!audience.isEmpty() && !map->isVisibleTo(audience))
            continue;
        const QImage image(folder.absoluteFilePath(map->imageAssetPath()));
        if (image.isNull())
            continue;
        maps.push_back({ map, image.size() });
        sitePages.insert(id);
    }
    std::vector<WebPage> pages;
    pages.reserve(maps.size());
    // This is a second pass because a region may link to a map with a later id; drawing in the
    // first loop would leave that region unlinked.
    for (const LoadedMap &loaded : maps) {
        const core::map::Map &map = *loaded.map;
        const QString figure = mapFigureHtml(map, loaded.size.width(), loaded.size.height(), sitePages);
        pages.push_back({ sitePageFileName(map.id()), map.title(),
            wrapHtmlPage(map.title(), QStringLiteral("<a href=\"index.html\">Contents</a>"), figure) });
    }
    return pages;
}

} // namespace iw::app::publishing
