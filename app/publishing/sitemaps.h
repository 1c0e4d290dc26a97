#pragma once

#include "app/publishing/codexexport.h"
#include "app/publishing/site.h"
#include "core/foundation/id.h"

#include <QtCore/QString>

#include <set>
#include <vector>

namespace iw::core::map {
class Map;
}
namespace iw::core::project {
class Project;
}

// Maps as pages of the static web site: the map image with a transparent SVG
// overlay that outlines the revealed regions, each a link to the page of the
// map or entity it leads to when the site has that page, and the list of the
// regions below the image.
namespace iw::app::publishing {

// "&" first, then "<", ">" and the double quote become entities; the
// apostrophe stays.
QString escapeHtml(const QString &text);

// The figure of one map whose image is width by height pixels. Regions that are
// not revealed, or have fewer than three points, are left out. A region links
// to its linked map's page, else to its linked entity's page, but only when
// that id is among sitePages; otherwise it is a plain outline and list item.
QString mapFigureHtml(
    const core::map::Map &map, int width, int height, const std::set<core::foundation::ContentId> &sitePages);

// The map pages of the project's own maps (in id order) that have an image
// path that is a safe relative path, are visible to the audience (empty: everyone) and whose image loads
// from projectFolder. Region links reach the entity pages of codex and the
// other map pages. Needs the application object for image loading.
std::vector<WebPage> buildSiteMapPages(const core::project::Project &project, const QString &projectFolder,
    const QString &audience, const std::vector<CodexEntry> &codex);

} // namespace iw::app::publishing
