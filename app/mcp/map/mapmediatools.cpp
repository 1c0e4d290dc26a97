/*
 * Answers tool calls that read and edit the maps and media items of a project. A handler checks
 * its JSON arguments, resolves names to objects where it needs them, and leaves the change itself
 * to the map and media operations, which get the workspace's undo stack or the workspace. Refusals
 * come back as tool errors carrying a message. Readouts are plain text built line by line and
 * capped unless "full" is set, and the media lines are kept in the workspace's index between
 * calls. The registration at the end ties each handler to its tool name, schema and, for changing
 * tools, undo label.
 */
#include "app/index/journalmarks.h"
#include "app/index/projectindex.h"
#include "app/index/timelineindex.h"
#include "app/map/mapmarkers.h"
#include "app/map/mapobjectoperations.h"
#include "app/map/mapoperations.h"
#include "app/mcp/framework/mcpserver.h"
#include "app/mcp/framework/nameresolution.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/framework/toolpaths.h"
#include "app/mcp/framework/toolregistration.h"
#include "app/mcp/map/maptools.h"
#include "app/media/mediaoperations.h"
#include "app/workspace/assets.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/map/map.h"
#include "core/media/media.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtGui/QImageReader>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace iw::app::mcp {

using core::entity::Entity;
using core::foundation::ContentId;
using core::foundation::Error;
using core::foundation::Result;
using core::map::Map;
using core::map::MapPin;
using core::map::MapPoint;
using core::map::MapRegion;
using core::map::MapToken;
using core::media::Media;
using core::media::MediaKind;

namespace {

// Lines per section of a map readout, and lines of the media list, before a
// readout is cut with a note; "full" lifts the cap.
constexpr int kMapSectionLines = 200;
constexpr int kMediaListLines = 200;

// One spelling of the key for the schemas of get_map and list_media and for wantsFull, so the
// argument offered and the argument read stay the same.
QString fullSwitchKey()
{
    return QStringLiteral("full");
}

// When boolArg yields no value the answer is false, so the capped readout is what a caller gets
// without asking.
bool wantsFull(const QJsonObject &arguments)
{
    return boolArg(arguments, fullSwitchKey()).value_or(false);
}

// Keeps six significant digits and drops trailing zeros: 12.50 prints as 12.5, while 1234567 turns
// to exponent form as 1.23457e+06.
QString mapNumberText(double value)
{
    return QString::number(value, 'g', 6);
}

// Anything other than square reads as hex, the none kind included, so a caller must rule out none
// first. Both mapHeaderSection and createMap do.
QString mapGridName(int kind)
{
    return kind == int(core::map::MapGridKind::square) ? QStringLiteral("square") : QStringLiteral("hex");
}

// The section's lines after its heading, cut at the cap unless full.
QString mapSection(const QString &heading, const QStringList &lines, const QString &itemsWord, bool full)
{
    // No lines means no heading either; getMap takes the empty string as the sign to leave the
    // section out.
    if (lines.isEmpty())
        return {};
    QStringList shown { heading };
    // The cap counts item lines, not the heading or the note. With 250 pins the section has the
    // heading, 200 pins and "Showing 200 of 250 pins"; with exactly 200 pins nothing is cut and no
    // note appears.
    const qsizetype count = full ? lines.size() : std::min<qsizetype>(lines.size(), kMapSectionLines);
    shown.append(lines.mid(0, count));
    if (count < lines.size()) {
        shown << QStringLiteral("Showing %1 of %2 %3; pass \"full\": true to list them all.")
                     .arg(QString::number(count), QString::number(lines.size()), itemsWord);
    }
    return shown.join(u'\n');
}

// Rounds for display only: 0.12345 prints as 0.12, while the map operations receive the
// coordinates as they were read.
QString mapPointText(double x, double y)
{
    return QStringLiteral("(%1, %2)").arg(QString::number(x, 'f', 2), QString::number(y, 'f', 2));
}

// Case and outer spaces don't matter, so " Hex " gives hex. Empty text means no grid, because the
// argument is optional; an empty optional is kept for an unknown word, which createMap turns into
// a refusal.
std::optional<int> parseGridKind(const QString &text)
{
    const QString name = text.trimmed().toLower();
    if (name.isEmpty() || name == u"none")
        return int(core::map::MapGridKind::none);
    if (name == u"square")
        return int(core::map::MapGridKind::square);
    if (name == u"hex")
        return int(core::map::MapGridKind::hex);
    return std::nullopt;
}

// The title of a linked map for use in a readout. An empty result tells the caller to print
// nothing about the link, while "(missing)" marks an id that is set but leads to no object or to
// one that is not a map.
QString mapDisplayName(const workspace::Workspace &workspace, ContentId id)
{
    if (id.isNull())
        return {};
    const core::content::ContentObject *object = workspace.libraries().findObject(workspace.project(), id);
    if (!object)
        return QStringLiteral("(missing)");
    // Tested before the type, so an excluded object of any kind yields no text at all, not even
    // the missing marker, and the readout gives no hint of the link.
    if (object->isAiExcluded())
        return {};
    const auto *map = dynamic_cast<const Map *>(object);
    return map ? map->title() : QStringLiteral("(missing)");
}

// The heading is there for every map; image, scale and grid are added where they are set. The
// section is therefore never empty, which getMap relies on when it counts paragraphs.
QString mapHeaderSection(const Map &map)
{
    QStringList lines { QStringLiteral("## %1").arg(map.title()) };
    if (!map.imageAssetPath().isEmpty())
        lines << QStringLiteral("Base image: %1").arg(map.imageAssetPath());
    // A width of 0 stands for a map without a scale, and then the travel speed is left out too.
    // The unit placeholder occurs twice in the text: a width of 300, a speed of 5 and the unit km
    // give "Scale: 300 km across; travel speed 5 km/hour".
    if (map.widthDistance() > 0) {
        lines << QStringLiteral("Scale: %1 %2 across; travel speed %3 %2/hour")
                     .arg(mapNumberText(map.widthDistance()), map.distanceUnit(),
                         mapNumberText(map.travelSpeedPerHour()));
    }
    // mapGridName has no word for the none kind, so this test must stay in front of it.
    if (map.gridKind() != int(core::map::MapGridKind::none)) {
        lines << QStringLiteral("Grid: %1, %2 columns")
                     .arg(mapGridName(map.gridKind()), QString::number(map.gridColumns()));
    }
    return lines.join(u'\n');
}

// Writes one line per region in the map's own order, with its details gathered in brackets. A
// hidden region Keep on layer Upper without links reads "- Keep (layer Upper, hidden from
// players)"; a region with no notes gets no brackets.
QString mapRegionsSection(const workspace::Workspace &workspace, const Map &map, bool full)
{
    QStringList lines;
    for (const MapRegion &region : map.regions()) {
        QStringList notes;
        if (!region.layer.isEmpty())
            notes << QStringLiteral("layer %1").arg(region.layer);
        // A hidden region is marked rather than left out, so its label can be read here and passed
        // to reveal_region.
        if (!region.revealed)
            notes << QStringLiteral("hidden from players");
        const QString entity = entityDisplayName(workspace, region.linkedEntityId);
        if (!entity.isEmpty())
            notes << QStringLiteral("depicts %1").arg(entity);
        // A region can link to an entity and to another map at once, so both notes may appear.
        // Each is dropped on its own when its name comes back empty.
        const QString subMap = mapDisplayName(workspace, region.linkedMapId);
        if (!subMap.isEmpty())
            notes << QStringLiteral("drills into %1").arg(subMap);
        QString line = QStringLiteral("- %1").arg(region.label);
        if (!notes.isEmpty())
            line += QStringLiteral(" (%1)").arg(notes.join(QStringLiteral(", ")));
        lines << line;
    }
    return mapSection(QStringLiteral("### Regions"), lines, QStringLiteral("regions"), full);
}

QString mapPinsSection(const Map &map, bool full)
{
    QStringList lines;
    for (const MapPin &pin : map.pins()) {
        // Label and position go in through a single arg call, which fills all placeholders in one
        // pass. A label that itself contains "%2" is thus printed as it is and not replaced by the
        // position.
        QString line = QStringLiteral("- %1 at %2").arg(pin.label, mapPointText(pin.x, pin.y));
        // Folds line breaks and runs of spaces into single spaces, so a note of several lines
        // stays on the pin's line. A note of white space alone becomes empty and is left out.
        const QString note = pin.note.simplified();
        if (!note.isEmpty())
            line += QStringLiteral(" -- %1").arg(note);
        lines << line;
    }
    return mapSection(QStringLiteral("### Pins"), lines, QStringLiteral("pins"), full);
}

// Follows the pattern of the regions: position first, then colour and entity in brackets. A token
// Scout coloured #AA0000 for the entity Mira reads "- Scout at (0.50, 0.25) (#AA0000, for Mira)".
QString mapTokensSection(const workspace::Workspace &workspace, const Map &map, bool full)
{
    QStringList lines;
    for (const MapToken &token : map.tokens()) {
        QStringList notes;
        if (!token.color.isEmpty())
            notes << token.color;
        const QString entity = entityDisplayName(workspace, token.linkedEntityId);
        if (!entity.isEmpty())
            notes << QStringLiteral("for %1").arg(entity);
        QString line = QStringLiteral("- %1 at %2").arg(token.label, mapPointText(token.x, token.y));
        if (!notes.isEmpty())
            line += QStringLiteral(" (%1)").arg(notes.join(QStringLiteral(", ")));
        lines << line;
    }
    return mapSection(QStringLiteral("### Tokens"), lines, QStringLiteral("tokens"), full);
}

QString mapRoutesSection(const workspace::Workspace &workspace, const Map &map, bool full)
{
    QStringList lines;
    for (const core::map::MapRoute &route : map.routes()) {
        const QString from = entityDisplayName(workspace, route.fromEntityId);
        const QString to = entityDisplayName(workspace, route.toEntityId);
        // A route is only readable with both ends named, so one empty name drops the whole line.
        // Dropped routes never enter the list, and the total in the cut note doesn't count them.
        if (from.isEmpty() || to.isEmpty())
            continue;
        lines << QStringLiteral("- %1 to %2: %3 %4").arg(from, to, mapNumberText(route.distance), map.distanceUnit());
    }
    return mapSection(QStringLiteral("### Routes"), lines, QStringLiteral("routes"), full);
}

// Reads one map by title and joins its sections with blank lines. Nothing is changed here, so the
// map is held through a const pointer.
McpToolResult getMap(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString name = stringArg(arguments, QStringLiteral("map"));
    if (name.isEmpty())
        return toolError(QStringLiteral("get_map needs \"map\" (its title)."));
    const auto mapFound = resolveOwnByName<Map>(workspace, QStringLiteral("map"), name, false);
    if (!mapFound)
        return toolError(mapFound.message());
    const Map *map = *mapFound;
    const bool full = wantsFull(arguments);
    QStringList paragraphs { mapHeaderSection(*map) };
    // The order in this list is the order in the answer. All sections are built before the loop
    // begins, and the cap applies to each of them separately, so a long pin list takes no room
    // from the tokens.
    for (const QString &section : { mapRegionsSection(workspace, *map, full), mapPinsSection(*map, full),
             mapTokensSection(workspace, *map, full), mapRoutesSection(workspace, *map, full) }) {
        if (!section.isEmpty())
            paragraphs << section;
    }
    // The header is the first paragraph and each non-empty section adds one, so a size of one
    // means that no section had anything to show.
    if (paragraphs.size() == 1)
        paragraphs << QStringLiteral("No regions, pins, tokens, or routes yet.");
    return toolOk(paragraphs.join(QStringLiteral("\n\n")));
}

// A number argument read leniently: a JSON number gives its value, anything
// else 0.
double mapNumberArg(const QJsonObject &arguments, const QString &key)
{
    const QJsonValue value = arguments.value(key);
    // Qt reports every JSON number as a double, whole ones included, so 5 passes. The string "5"
    // is not converted and gives 0.
    return value.isDouble() ? value.toDouble() : 0.0;
}

// A whole JSON number within the int range, else 0.
int mapWholeNumberArg(const QJsonObject &arguments, const QString &key)
{
    const QJsonValue value = arguments.value(key);
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // The range is tested while the value is still a double, because converting an out-of-range
    // double to int is undefined behaviour. 12.0 becomes 12, whereas 12.5 and 3000000000 give 0,
    // which createMap's column check then refuses.
    if (number != std::floor(number) || number < double(std::numeric_limits<int>::min())
        || number > double(std::numeric_limits<int>::max()))
        return 0;
    return int(number);
}

// The source file of an import after the path rule, or the refusal.
core::foundation::Result<QString> mediaSourcePath(const workspace::Workspace &workspace, const QString &path)
{
    // create_map and add_media both come through here, so one rule decides which files an import
    // may read, before either of them opens the file.
    return resolveToolReadPath(toolPlaces(workspace), path);
}

// Removes a file a failed call copied into the project, so nothing it did
// stays behind.
void removeImportedAsset(const workspace::Workspace &workspace, const QString &relativePath)
{
    // An empty path means nothing was imported. The guard matters because QDir::filePath returns
    // the folder itself for an empty name. The result of the removal is ignored, so the caller's
    // first error stays the one that is reported.
    if (!relativePath.isEmpty())
        QFile::remove(QDir(workspace.folderPath()).filePath(relativePath));
}

// Checks the title, grid and column count before it touches the disk, so those refusals leave no
// file behind. The image import comes last before the creation, which makes a failed creation the
// one case that has a copied file to clean up.
McpToolResult createMap(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString title = stringArg(arguments, QStringLiteral("title"));
    if (title.isEmpty())
        return toolError(QStringLiteral("create_map needs a non-empty \"title\"."));
    // The other tools find a map by its title, so titles must stay unique. There is no existing
    // map to leave out of the comparison yet, hence the null pointer.
    if (nameTaken<Map>(workspace, title, nullptr))
        return toolError(QStringLiteral("A map titled '%1' already exists.").arg(title));
    const QString gridText = stringArg(arguments, QStringLiteral("grid"));
    const std::optional<int> gridKind = parseGridKind(gridText);
    if (!gridKind)
        return toolError(QStringLiteral("Unknown grid '%1'; use none, square, or hex.").arg(gridText));

    // Starts from the defaults of NewMap. Optional arguments are written over them only when the
    // call gives them, so an omitted one keeps its default.
    map::NewMap wanted;
    wanted.title = title;
    wanted.gridKind = *gridKind;
    // A negative width ends up as 0, and so does a value that is not a JSON number: -50 becomes 0,
    // which get_map treats as having no scale.
    if (arguments.contains(QStringLiteral("width_distance")))
        wanted.widthDistance = std::max(0.0, mapNumberArg(arguments, QStringLiteral("width_distance")));
    const QString unit = stringArg(arguments, QStringLiteral("distance_unit"));
    if (!unit.isEmpty())
        wanted.distanceUnit = unit;
    // Handled differently from the width: a speed of 0 or less, or one that is no number, is
    // ignored without an error and the default stays in place.
    if (arguments.contains(QStringLiteral("travel_speed"))) {
        const double speed = mapNumberArg(arguments, QStringLiteral("travel_speed"));
        if (speed > 0)
            wanted.travelSpeedPerHour = speed;
    }
    if (arguments.contains(QStringLiteral("grid_columns"))) {
        const int columns = mapWholeNumberArg(arguments, QStringLiteral("grid_columns"));
        // The helper returns 0 for fractions, texts and numbers beyond int, so this one test
        // catches them together with 0 and negative counts. 2.5 is refused rather than rounded.
        // The check applies whenever the argument is present, even if the grid is none.
        if (columns < 1 || columns > map::kMaxMapGridColumns) {
            return toolError(QStringLiteral("\"grid_columns\" must be between 1 and %1; the grid "
                                            "is redrawn cell by "
                                            "cell, so a larger count is a map no one can open.")
                                 .arg(map::kMaxMapGridColumns));
        }
        wanted.gridColumns = columns;
    }

    const QString imageText = stringArg(arguments, QStringLiteral("base_image"));
    if (!imageText.isEmpty()) {
        const auto source = mediaSourcePath(workspace, imageText);
        if (!source.ok())
            return toolError(source.message());
        // Tested by content, not by name: any readable file could be
        // renamed to look like a picture.
        if (QFileInfo(source.value()).isFile() && QImageReader::imageFormat(source.value()).isEmpty()) {
            // Reached only for an existing regular file in whose content Qt recognises no image
            // format. A folder or an absent file passes by this check and goes on to importAsset,
            // whose message is reported if it fails.
            return toolError(QStringLiteral("'%1' is not an image file; a map's base "
                                            "image must be a picture such as a PNG "
                                            "or JPEG file.")
                                 .arg(imageText));
        }
        // From here on a copy of the image lies in the project folder although no map refers to it
        // yet. Any new way to fail between this point and the creation has to remove that copy
        // too.
        const auto imported = workspace::importAsset(workspace.folderPath(), source.value());
        if (!imported.ok())
            return toolError(imported.message());
        wanted.imageAssetPath = imported.value();
    }
    const Result<ContentId> created = map::createMap(workspace.project(), workspace.undoStack(), wanted);
    if (!created) {
        // Without a base image the path is still empty and this call does nothing.
        removeImportedAsset(workspace, wanted.imageAssetPath);
        return toolError(created.message());
    }
    QStringList notes;
    if (!wanted.imageAssetPath.isEmpty()) {
        // Done only once the map exists, so a copy that was removed after a failed creation is
        // never adopted.
        workspace.adoptWrittenFile(wanted.imageAssetPath);
        notes << QStringLiteral("base image %1").arg(wanted.imageAssetPath);
    }
    if (*gridKind != int(core::map::MapGridKind::none))
        notes << QStringLiteral("%1 grid").arg(mapGridName(*gridKind));
    // The notes name just what was set: a map North with both extras gives "Created the map
    // 'North' (base image assets/north.png, hex grid).", a plain one ends after the title.
    QString text = QStringLiteral("Created the map '%1'").arg(title);
    if (!notes.isEmpty())
        text += QStringLiteral(" (%1)").arg(notes.join(QStringLiteral(", ")));
    return toolOk(text + u'.');
}

// The point of the call's "x" and "y", or the refusal of one that is no
// number or lies off the map.
Result<MapPoint> readMapPoint(const QJsonObject &arguments)
{
    const QJsonValue x = arguments.value(QStringLiteral("x"));
    const QJsonValue y = arguments.value(QStringLiteral("y"));
    // An absent key reads as an undefined value, which is not a double either, so a call that
    // forgets "y" gets the same message as one that sends text.
    if (!x.isDouble() || !y.isDouble()) {
        return Error(QCoreApplication::translate(
            "MapMediaTools", "Provide numeric \"x\" and \"y\" in normalized [0, 1] map coordinates."));
    }
    const MapPoint point { x.toDouble(), y.toDouble() };
    // The point is refused rather than moved to the nearest edge. The limits and the message come
    // from the map operations, so they are not repeated here.
    if (!map::isNormalisedPoint(point))
        return map::pointOutsideMapError();
    return point;
}

// Called by updateMap with the map already resolved. The reference supplies the id and title only;
// the change itself goes through the project and the undo stack, with the map named by its id.
McpToolResult addMapPin(workspace::Workspace &workspace, Map &map, const QJsonObject &arguments)
{
    const QString label = stringArg(arguments, QStringLiteral("label"));
    if (label.isEmpty())
        return toolError(QStringLiteral("add_pin needs a non-empty \"label\"."));
    const Result<MapPoint> point = readMapPoint(arguments);
    if (!point)
        return toolError(point.message());
    // The values in braces are matched by position: x, y, label, note. Swapping x and y would
    // still compile, so the order needs care. The returned index isn't needed for the answer.
    const Result<std::size_t> added = map::addMapPin(workspace.project(), workspace.undoStack(), map.id(),
        { point->x, point->y, label, stringArg(arguments, QStringLiteral("note")) });
    if (!added)
        return toolError(added.message());
    return toolOk(
        QStringLiteral("Added the pin '%1' to '%2' at %3.").arg(label, map.title(), mapPointText(point->x, point->y)));
}

// Moves the pin with the given label and keeps its other details out of the call. The coordinates
// are checked before the label is looked up, so a call wrong in both hears about the coordinates
// first.
McpToolResult moveMapPin(workspace::Workspace &workspace, Map &map, const QJsonObject &arguments)
{
    const QString wanted = stringArg(arguments, QStringLiteral("pin"));
    if (wanted.isEmpty())
        return toolError(QStringLiteral("move_pin needs \"pin\" (the pin's label)."));
    const Result<MapPoint> point = readMapPoint(arguments);
    if (!point)
        return toolError(point.message());
    // Turns the label into a position in the map's pins, used at once because it is only good
    // while that list stays the same. The parameter named map doesn't hide the namespace: in front
    // of "::" C++ looks for namespaces and types only.
    const Result<std::size_t> index = map::pinLabelled(map, wanted);
    if (!index)
        return toolError(index.message());
    // The test asks whether the operation failed, not what its bool says. A success that carries
    // false still counts as a success here.
    if (const Result<bool> moved
        = map::moveMapPin(workspace.project(), workspace.undoStack(), map.id(), *index, *point);
        !moved)
        return toolError(moved.message());
    return toolOk(QStringLiteral("Moved the pin '%1' to %2.").arg(wanted, mapPointText(point->x, point->y)));
}

McpToolResult addMapToken(workspace::Workspace &workspace, Map &map, const QJsonObject &arguments)
{
    const QString label = stringArg(arguments, QStringLiteral("label"));
    if (label.isEmpty())
        return toolError(QStringLiteral("add_token needs a non-empty \"label\"."));
    const Result<MapPoint> point = readMapPoint(arguments);
    if (!point)
        return toolError(point.message());
    // Stays null when no entity is named, which places a token without a link. A name that can't
    // be resolved refuses the call instead, so a misspelt entity doesn't silently give an unlinked
    // token.
    ContentId entityId;
    const QString entityText = stringArg(arguments, QStringLiteral("entity"));
    if (!entityText.isEmpty()) {
        const auto entityFound = resolveEntityByName(workspace, entityText);
        if (!entityFound)
            return toolError(entityFound.message());
        entityId = (*entityFound)->id();
    }
    // Again matched by position: x, y, label, colour, entity id. An omitted colour is passed on
    // empty, and get_map then prints no colour note.
    const Result<std::size_t> added = map::addMapToken(workspace.project(), workspace.undoStack(), map.id(),
        { point->x, point->y, label, stringArg(arguments, QStringLiteral("color")), entityId });
    if (!added)
        return toolError(added.message());
    return toolOk(QStringLiteral("Placed the token '%1' on '%2' at %3.")
                      .arg(label, map.title(), mapPointText(point->x, point->y)));
}

// Sets the reveal state in either direction despite its name: "revealed" set to false hides the
// region. The outcome is one of three answers: an error, an "already" message, or the change made.
McpToolResult revealMapRegion(workspace::Workspace &workspace, Map &map, const QJsonObject &arguments)
{
    const QString wanted = stringArg(arguments, QStringLiteral("region"));
    if (wanted.isEmpty())
        return toolError(QStringLiteral("reveal_region needs \"region\" (the region's label)."));
    const Result<std::size_t> index = map::regionLabelled(map, wanted);
    if (!index)
        return toolError(index.message());
    // Leaving the argument out means reveal, as the action's name says.
    bool revealed = true;
    const QString revealedKey = QStringLiteral("revealed");
    if (arguments.contains(revealedKey)) {
        // A value that is present but unreadable must not fall back to the default of true, so it
        // is kept apart from an absent one and refused.
        const std::optional<bool> flag = boolArg(arguments, revealedKey);
        if (!flag) {
            return toolError(QStringLiteral("\"revealed\" must be true or false. Refusing rather "
                                            "than guessing: this flag governs progressive "
                                            "reveal, so the wrong direction shows players a "
                                            "region meant to stay hidden."));
        }
        revealed = *flag;
    }
    const Result<bool> changed
        = map::setMapRegionRevealed(workspace.project(), workspace.undoStack(), map.id(), *index, revealed);
    // Two levels are told apart here. A failed result means that the operation was refused; a
    // successful one holding false means that the region already had the wanted state, which is
    // answered as a success without claiming a change.
    if (!changed)
        return toolError(changed.message());
    if (!*changed) {
        return toolOk(QStringLiteral("The region '%1' is already %2.")
                          .arg(wanted, revealed ? QStringLiteral("revealed") : QStringLiteral("hidden")));
    }
    return toolOk(revealed ? QStringLiteral("Revealed the region '%1' to players.").arg(wanted)
                           : QStringLiteral("Hid the region '%1' from players.").arg(wanted));
}

// Finds the map once and hands it to the branch for the action, so the action functions needn't
// resolve it again. The action is lowered first and "Add_Pin" works too; arguments that belong to
// another action are not looked at.
McpToolResult updateMap(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString name = stringArg(arguments, QStringLiteral("map"));
    const QString action = stringArg(arguments, QStringLiteral("action")).toLower();
    if (name.isEmpty() || action.isEmpty())
        return toolError(QStringLiteral("update_map needs \"map\" and \"action\"."));
    const auto mapFound = resolveOwnByName<Map>(workspace, QStringLiteral("map"), name, true);
    if (!mapFound)
        return toolError(mapFound.message());
    Map *map = *mapFound;
    if (action == u"add_pin")
        return addMapPin(workspace, *map, arguments);
    if (action == u"move_pin")
        return moveMapPin(workspace, *map, arguments);
    if (action == u"add_token")
        return addMapToken(workspace, *map, arguments);
    if (action == u"reveal_region")
        return revealMapRegion(workspace, *map, arguments);
    if (action == u"rename") {
        // The duplicate test below is given this map as the one to leave out, so its own present
        // title doesn't stand in the way. A failed rename returns its message and skips the
        // success text.
        const QString newTitle = stringArg(arguments, QStringLiteral("new_title"));
        if (newTitle.isEmpty())
            return toolError(QStringLiteral("The \"rename\" action needs a non-empty \"new_title\"."));
        // Two maps of one title could no longer be addressed apart.
        if (nameTaken<Map>(workspace, newTitle, map))
            return toolError(QStringLiteral("A map titled '%1' already exists.").arg(newTitle));
        if (const Result<bool> renamed
            = map::renameMap(workspace.project(), workspace.undoStack(), map->id(), newTitle);
            !renamed)
            return toolError(renamed.message());
        // The old title is taken from the call's argument, since the map already carries the new
        // one at this point.
        return toolOk(QStringLiteral("Renamed map '%1' to '%2'.").arg(name, newTitle));
    }
    // Reached when no branch matched. The map was resolved before, so a call with both a wrong
    // title and a wrong action is told about the title.
    return toolError(QStringLiteral("Unknown action '%1' (use add_pin, move_pin, "
                                    "add_token, reveal_region, or rename).")
                         .arg(action));
}

// The line list_media prints for an object, when it is a usable media item.
std::optional<QString> mediaListLine(const core::content::ContentObject *object)
{
    // The one place that decides what list_media shows. Null is accepted, so an id whose object is
    // gone can be passed straight in. Excluded items yield no line and are therefore missing from
    // the totals as well.
    if (!object || object->kind() != core::content::ObjectKind::media || object->isAiExcluded())
        return std::nullopt;
    const auto *media = dynamic_cast<const Media *>(object);
    if (!media)
        return std::nullopt;
    // The bracket is closed only at the end because the path is optional: "- **Harbour** (image,
    // assets/harbour.png)" with a path, "- **Harbour** (image)" without one.
    QString line = QStringLiteral("- **%1** (%2")
                       .arg(media->caption().isEmpty() ? QStringLiteral("(no caption)") : media->caption(),
                           core::media::mediaKindName(media->kind()));
    if (!media->assetPath().isEmpty())
        line += QStringLiteral(", %1").arg(media->assetPath());
    return line + u')';
}

// The lines of every usable media item of the project in id order, as one
// pass over its objects would write them. Kept in the workspace's index and
// brought up to date from the project's change journal, so a call after a
// change looks only at the objects changed. Valid until the next call.
struct KeptMediaLines
{
    // Records how far the lines have followed the project's journal. It belongs with the map
    // below: changing one without the other would leave stale lines that look current.
    index::JournalMarks marks;
    // Ordered by id, which gives the list a stable order. It stores finished text instead of
    // pointers, so a deleted object leaves nothing dangling in it.
    std::map<ContentId, QString> lines;
};

// Brings the kept lines up to date and returns them by reference, without a copy. The store is
// requested from the workspace's index by its type and can be written although the workspace is
// const here.
const std::map<ContentId, QString> &mediaListLines(const workspace::Workspace &workspace)
{
    const core::project::Project &project = workspace.project();
    KeptMediaLines &slot = workspace.index().part<KeptMediaLines>();
    std::vector<ContentId> changed;
    // The journal marks choose the cheapest way: nothing to do, redo the lines of the changed ids,
    // or rebuild them all.
    switch (slot.marks.catchUp(project, changed)) {
    case index::JournalMarks::CatchUp::upToDate:
        break;
    case index::JournalMarks::CatchUp::follow:
        for (const ContentId id : changed) {
            // Erasing first covers every kind of change. A deleted or newly excluded item simply
            // gets no new line, and a recaptioned one needs the old entry gone, since emplace
            // doesn't overwrite an existing key. For an id that was never a media item the erase
            // has no effect.
            slot.lines.erase(id);
            if (std::optional<QString> line = mediaListLine(project.object(id)))
                slot.lines.emplace(id, std::move(*line));
        }
        break;
    case index::JournalMarks::CatchUp::walk:
        // A rebuild only adds lines, so the old ones must go first; otherwise items that no longer
        // exist would stay in the list.
        slot.lines.clear();
        for (const auto &[id, object] : project.objects()) {
            // The hint at the end makes each insertion cheap as long as the objects come in rising
            // id order. In another order the map would still come out right, just more slowly.
            if (std::optional<QString> line = mediaListLine(object.get()))
                slot.lines.emplace_hint(slot.lines.end(), id, std::move(*line));
        }
        break;
    }
    return slot.lines;
}

// Prints the kept lines, so no media object is visited here. An item's position depends on its id,
// not on its caption or path.
McpToolResult listMedia(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const std::map<ContentId, QString> &kept = mediaListLines(workspace);
    if (kept.empty())
        return toolOk(QStringLiteral("No media yet."));
    // Cutting needs more items than the limit. With 230 items and no "full" the answer has 200
    // lines and "Showing 200 of 230 media items"; with exactly 200 all are listed and there is no
    // note.
    const bool cut = !wantsFull(arguments) && kept.size() > std::size_t(kMediaListLines);
    QStringList lines;
    for (const auto &[id, line] : kept) {
        // Tested before the line is added, so the loop stops with exactly the limit in the list.
        if (cut && lines.size() == kMediaListLines)
            break;
        lines << line;
    }
    if (cut) {
        // The total comes from the kept lines, because the list printed so far has already been
        // cut.
        lines << QStringLiteral("Showing %1 of %2 media items; pass \"full\": true "
                                "to list them all.")
                     .arg(QString::number(kMediaListLines), QString::number(kept.size()));
    }
    return toolOk(lines.join(u'\n'));
}

// Uses the current caption as the address of the item. An empty new caption is refused, since the
// item could not be addressed by it in a later call.
McpToolResult setMediaCaption(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString name = stringArg(arguments, QStringLiteral("media"));
    const QString caption = stringArg(arguments, QStringLiteral("new_caption"));
    if (name.isEmpty() || caption.isEmpty()) {
        return toolError(QStringLiteral("set_media_caption needs \"media\" (the "
                                        "current caption) and \"new_caption\"."));
    }
    const auto mediaFound = resolveOwnByName<Media>(workspace, QStringLiteral("media item"), name, true);
    if (!mediaFound)
        return toolError(mediaFound.message());
    Media *media = *mediaFound;
    // Ends before the undo stack is used, so setting the same caption again makes no change. The
    // comparison is exact: going from "harbour" to "Harbour" still counts as a change.
    if (media->caption() == caption)
        return toolOk(QStringLiteral("The caption already reads \"%1\"; nothing changed.").arg(caption));
    // This operation takes the undo stack before the project, the other way round from the map
    // operations. The item is passed by its id.
    const Result<void> changed
        = media::setMediaCaption(workspace.undoStack(), workspace.project(), media->id(), caption);
    if (!changed)
        return toolError(changed.message());
    return toolOk(QStringLiteral("Recaptioned \"%1\" to \"%2\".").arg(name, caption));
}

// Settles the path, the kind and the entity before anything is imported, so a refusal up to that
// point has created no media item and copied no file.
McpToolResult addMedia(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString pathText = stringArg(arguments, QStringLiteral("path"));
    if (pathText.isEmpty())
        return toolError(QStringLiteral("add_media needs \"path\" -- the file on disk to import."));
    const auto source = mediaSourcePath(workspace, pathText);
    if (!source.ok())
        return toolError(source.message());
    const QString kindText = stringArg(arguments, QStringLiteral("kind"));
    // Left unset when the call names no kind, which leaves the choice to the import, by file
    // extension. A word that is given but unknown is refused and not quietly turned into "other".
    std::optional<MediaKind> kind;
    if (!kindText.isEmpty()) {
        kind = core::media::mediaKindFromName(kindText);
        if (!kind) {
            return toolError(QStringLiteral("Unknown media kind '%1'; use image, "
                                            "audio, video, pdf, or other.")
                                 .arg(kindText));
        }
    }
    core::project::Project &project = workspace.project();
    Entity *entity = nullptr;
    const QString entityText = stringArg(arguments, QStringLiteral("entity"));
    if (!entityText.isEmpty()) {
        const auto foundFound = resolveEntityByName(workspace, entityText);
        if (!foundFound)
            return toolError(foundFound.message());
        Entity *found = *foundFound;
        // The name may have led to an entity of a mounted library. Looking its id up in the
        // project gives null or a different object in that case, so comparing the pointers shows
        // whether the entity is the project's own. Past this test the pointer is not null.
        entity = project.objectAs<Entity>(found->id());
        if (entity != found) {
            return toolError(QStringLiteral("'%1' lives in a mounted library; "
                                            "add_media attaches gallery images only "
                                            "to the open project's entities.")
                                 .arg(entityText));
        }
        // The gallery is part of the entity, which the writer locked.
        if (entity->isLocked())
            return toolError(lockedObjectMessage(entity->name()));
    }
    // A null id asks for no gallery entry. The caption may be empty here, in which case the import
    // names the item after the source file.
    media::MediaImport how { stringArg(arguments, QStringLiteral("caption")), kind,
        entity ? entity->id() : ContentId() };
    // Takes the whole workspace and not just the project, because the import needs the project
    // folder for the file as well as the project for the new item.
    const Result<ContentId> imported = media::importMedia(workspace, source.value(), how);
    if (!imported.ok())
        return toolError(imported.message());
    // Reads the item back instead of repeating the arguments, as the import may have filled some
    // in. A call with only the path portrait.png is answered with the caption "portrait" and the
    // kind image.
    const Media *added = project.objectAs<Media>(*imported);
    const QString &caption = added->caption();
    const QString kindName = core::media::mediaKindName(added->kind());
    if (entity) {
        // Names the entity as the caller wrote it, so an alias is echoed as that alias.
        return toolOk(QStringLiteral("Added media \"%1\" (%2, %3) and attached it to %4's gallery.")
                          .arg(caption, kindName, added->assetPath(), entityText));
    }
    return toolOk(QStringLiteral("Added media \"%1\" (%2, %3).").arg(caption, kindName, added->assetPath()));
}

} // namespace

// Ties the handlers to their tools. Argument keys are written out both here and in the handlers,
// apart from the one for "full", so renaming one means changing both places. The required lists
// don't replace the handlers' own checks: a required text can be present and still be empty.
void registerMapMediaTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    const QJsonObject fullProperty = booleanProperty(QStringLiteral("Optional: true lists every item; long "
                                                                    "lists are otherwise cut with a note."));
    // A reading tool takes neither the log nor an undo label, as it leaves nothing to record or
    // take back.
    registerWorkspaceReadingTool(server, workspace,
        { QStringLiteral("get_map"),
            QStringLiteral("Reads a map: its regions (with layers, reveal state, "
                           "linked entities, and sub-maps), "
                           "pins, tokens, travel routes, scale, and grid."),
            objectSchema(
                QJsonObject {
                    { QStringLiteral("map"), stringProperty(QStringLiteral("The map's title.")) },
                    { fullSwitchKey(), fullProperty },
                },
                { QStringLiteral("map") }) },
        getMap);
    // Only the title is required. What the other descriptions call a default comes from NewMap and
    // from parseGridKind, so changing one there means changing the text here.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("create_map"),
            QStringLiteral("Creates a map. Optionally imports a \"base_image\" file "
                           "(an absolute path or one "
                           "relative to the project folder) into assets/ as the "
                           "backdrop, sets the measurement "
                           "scale (\"width_distance\" spanning the image in "
                           "\"distance_unit\" units, plus "
                           "\"travel_speed\" per hour for the timeline's journey "
                           "checks), and overlays a battle "
                           "\"grid\" (none/square/hex, \"grid_columns\" wide). "
                           "get_map/update_map then operate on "
                           "it (add pins, tokens, reveal regions)."),
            objectSchema(
                QJsonObject {
                    { QStringLiteral("title"), stringProperty(QStringLiteral("The map's title (unique among maps).")) },
                    { QStringLiteral("base_image"),
                        stringProperty(QStringLiteral("Optional backdrop image: an absolute path or one relative "
                                                      "to "
                                                      "the project folder, copied into assets/.")) },
                    { QStringLiteral("width_distance"),
                        numberProperty(QStringLiteral("Optional real-world distance spanning the image width, "
                                                      "giving the map a measurement scale.")) },
                    { QStringLiteral("distance_unit"),
                        stringProperty(QStringLiteral("Optional distance-unit label (default \"km\").")) },
                    { QStringLiteral("travel_speed"),
                        numberProperty(QStringLiteral("Optional overland travel speed in distance units per hour "
                                                      "(used to check journey times).")) },
                    { QStringLiteral("grid"),
                        stringProperty(QStringLiteral("Optional battle grid: none (default), square, or hex.")) },
                    { QStringLiteral("grid_columns"),
                        numberProperty(QStringLiteral("Optional grid cells across the image width (at least 1; "
                                                      "used when a grid is set.")) },
                },
                { QStringLiteral("title") }) },
        QCoreApplication::translate("MapMediaTools", "MCP: create map"), createMap);
    // Only the map and the action are required, because the remaining keys depend on the action;
    // each branch checks those it needs. Coordinates are fractions of the image, so x 0.5 and y
    // 0.5 is its centre whatever its size in pixels.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("update_map"),
            QStringLiteral("Edits a map with one action: add_pin (label, x, y, "
                           "optional note), move_pin (pin, x, "
                           "y), add_token (label, x, y, optional color and entity), "
                           "reveal_region (region, "
                           "optional revealed=false to hide), or rename "
                           "(new_title). Coordinates are normalized "
                           "[0, 1] relative to the base image."),
            objectSchema(
                QJsonObject {
                    { QStringLiteral("map"), stringProperty(QStringLiteral("The map's title.")) },
                    { QStringLiteral("action"),
                        stringProperty(QStringLiteral("One of add_pin, move_pin, add_token, "
                                                      "reveal_region, or rename.")) },
                    { QStringLiteral("new_title"),
                        stringProperty(QStringLiteral("rename only: the map's new title.")) },
                    { QStringLiteral("label"), stringProperty(QStringLiteral("The new pin/token label.")) },
                    { QStringLiteral("pin"), stringProperty(QStringLiteral("The pin to move (its label).")) },
                    { QStringLiteral("region"),
                        stringProperty(QStringLiteral("The region to reveal/hide (its label).")) },
                    { QStringLiteral("x"), numberProperty(QStringLiteral("Normalized x (0..1).")) },
                    { QStringLiteral("y"), numberProperty(QStringLiteral("Normalized y (0..1).")) },
                    { QStringLiteral("note"), stringProperty(QStringLiteral("Optional free-text pin note.")) },
                    { QStringLiteral("color"), stringProperty(QStringLiteral("Optional #RRGGBB token colour.")) },
                    { QStringLiteral("entity"),
                        stringProperty(QStringLiteral("Optional entity the token represents.")) },
                    { QStringLiteral("revealed"), booleanProperty(QStringLiteral("reveal_region only: false hides.")) },
                },
                { QStringLiteral("map"), QStringLiteral("action") }) },
        QCoreApplication::translate("MapMediaTools", "MCP: update map"), updateMap);
    // The schema has no required list, so a call without arguments is valid and gets the capped
    // list.
    registerWorkspaceReadingTool(server, workspace,
        { QStringLiteral("list_media"),
            QStringLiteral("Lists the project's media assets: caption, kind "
                           "(image/audio/video/pdf/other), and "
                           "asset path."),
            objectSchema(QJsonObject { { fullSwitchKey(), fullProperty } }) },
        listMedia);
    // Both keys are required: the first finds the item, the second replaces the text it was found
    // by. A further change must therefore use the new caption.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("set_media_caption"),
            QStringLiteral("Recaptions a media asset, addressed by its current caption."),
            objectSchema(
                QJsonObject {
                    { QStringLiteral("media"), stringProperty(QStringLiteral("The media item's current caption.")) },
                    { QStringLiteral("new_caption"), stringProperty(QStringLiteral("The caption to set.")) },
                },
                { QStringLiteral("media"), QStringLiteral("new_caption") }) },
        QCoreApplication::translate("MapMediaTools", "MCP: set media caption"), setMediaCaption);
    // Only the path is required. The kinds listed in the text should match those mediaKindFromName
    // accepts, since addMedia refuses any other word.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("add_media"),
            QStringLiteral("Imports an on-disk file into the project's assets/ "
                           "folder and creates a media asset "
                           "(portrait, map base image, reference art, gallery "
                           "image). Optionally attaches it to "
                           "an entity's gallery. The kind is inferred from the file "
                           "extension when omitted."),
            objectSchema(
                QJsonObject {
                    { QStringLiteral("path"),
                        stringProperty(QStringLiteral("Absolute path, or a path relative "
                                                      "to the project folder, of "
                                                      "the file to import.")) },
                    { QStringLiteral("caption"),
                        stringProperty(QStringLiteral("Optional caption (defaults to the source "
                                                      "file's base name).")) },
                    { QStringLiteral("kind"),
                        stringProperty(QStringLiteral("Optional: one of image, audio, video, pdf, "
                                                      "or other; inferred "
                                                      "from the extension when omitted.")) },
                    { QStringLiteral("entity"),
                        stringProperty(QStringLiteral("Optional entity (name or alias) to attach the media to; "
                                                      "it is appended to the entity's "
                                                      "gallery and becomes the cover when the gallery was "
                                                      "empty.")) },
                },
                { QStringLiteral("path") }) },
        QCoreApplication::translate("MapMediaTools", "MCP: add media"), addMedia);
}

} // namespace iw::app::mcp
