#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>

#include <functional>
#include <vector>

namespace iw::core::chart {
class Chart;
}
namespace iw::core::content {
class ContentObject;
}
namespace iw::core::document {
class Document;
}
namespace iw::core::entity {
class Entity;
}
namespace iw::core::map {
class Map;
}
namespace iw::core::project {
class Project;
}
namespace iw::core::spreadsheet {
class Spreadsheet;
}
namespace iw::core::taxonomy {
class Taxonomy;
}
namespace iw::app::library {
class MountedLibraries;
}

// Embeds show another object of the project inside a document body:
// "![[target]]" or "![[target#section]]", where target is the object's name
// and section a heading of an embedded document. In both parts "%", "#" and
// "]" are written "%25", "%23" and "%5D"; nothing else is escaped.
//
// Embeds go one level deep: an embedded document's body is shown without
// expanding the embeds inside it, so a document that embeds itself (or two
// that embed each other) cannot recurse. Every function here is stateless and
// only reads the project, on the caller's thread; the caller keeps the project
// from changing meanwhile. Wherever a libraries pointer is taken it may be
// null, and then only the project itself is searched.
namespace iw::app::document {

struct EmbedMatch
{
    QString target; // trimmed and unescaped
    QString section; // trimmed and unescaped; empty without "#"
    qsizetype start = 0; // UTF-16 position of the "!"
    qsizetype length = 0; // from "!" to the closing "]]"

    friend bool operator==(const EmbedMatch &, const EmbedMatch &) = default;
};

// Gives an image source (a file name, a data URL) for a chart; empty for
// none, in which case the chart is shown as a table.
using ChartImage = std::function<QString(core::foundation::ContentId)>;

QString escapeEmbedPart(const QString &part);
QString unescapeEmbedPart(const QString &part);
// The embed syntax for a target and an optional section; the target is
// written as given, not trimmed.
QString embedReference(const QString &target, const QString &section = QString());

// Every embed of the text, in text order.
std::vector<EmbedMatch> findEmbeds(const QString &markdown);

// The name an embed uses for the object: a document's title, an entity's
// name, a spreadsheet's, map's or chart's title; empty for every other kind
// (which can never be embedded) and for null.
QString embedDisplayName(const core::content::ContentObject *object);

// The object whose embed name equals the trimmed name ignoring case; of
// several, the lowest id, whatever its kind. Null for an empty name or none.
core::foundation::ContentId resolveEmbedTarget(
    const core::project::Project &project, const library::MountedLibraries *libraries, const QString &name);

// One embed as boxed HTML, or the unresolved line in the box.
QString renderEmbedHtml(const core::project::Project &project, const library::MountedLibraries *libraries,
    const EmbedMatch &embed, const ChartImage &chartImage);
QString renderEmbedHtml(
    const core::project::Project &project, const library::MountedLibraries *libraries, const EmbedMatch &embed);
// One embed as Markdown, or the unresolved line.
QString renderEmbedMarkdown(
    const core::project::Project &project, const library::MountedLibraries *libraries, const EmbedMatch &embed);

// The HTML of a whole Markdown text with its embeds shown. The text between
// embeds is rendered piece by piece, so no block runs across an embed.
QString expandEmbedsHtml(const core::project::Project &project, const library::MountedLibraries *libraries,
    const QString &markdown, const ChartImage &chartImage);
QString expandEmbedsHtml(
    const core::project::Project &project, const library::MountedLibraries *libraries, const QString &markdown);
// The Markdown text with each embed replaced by the object's Markdown,
// between blank lines.
QString expandEmbedsMarkdown(
    const core::project::Project &project, const library::MountedLibraries *libraries, const QString &markdown);

// The text without the embeds of objects the audience may not see; an empty
// audience keeps everything, and embeds that resolve to nothing stay. Targets
// are resolved exactly as the expansion will resolve them, so pass the same
// libraries as to the expansion that follows: an embed that names a hidden
// library object must not pass the filter only to be shown afterwards.
QString removeHiddenEmbeds(const core::project::Project &project, const library::MountedLibraries *libraries,
    const QString &markdown, const QString &audience);
// The same for a text that is expanded with the project alone.
QString removeHiddenEmbeds(const core::project::Project &project, const QString &markdown, const QString &audience);

// Per-kind renderers.
QString documentEmbedHtml(const core::document::Document &document, const QString &section);
QString documentEmbedMarkdown(const core::document::Document &document, const QString &section);
// taxonomy: that of the project that owns the entity.
QString entityEmbedMarkdown(const core::entity::Entity &entity, const core::taxonomy::Taxonomy &taxonomy);
QString mapEmbedHtml(const core::map::Map &map);
QString mapEmbedMarkdown(const core::map::Map &map);
QString spreadsheetEmbedHtml(const core::spreadsheet::Spreadsheet &sheet);
QString spreadsheetEmbedMarkdown(const core::spreadsheet::Spreadsheet &sheet);
QString chartEmbedHtml(const core::chart::Chart &chart);
QString chartEmbedMarkdown(const core::chart::Chart &chart);

// The part of the text from the heading whose text equals the name (ignoring
// case) up to the next heading of the same or a higher level, trimmed; empty
// when no heading matches. The HTML form reads <h1>..<h6> elements, the
// Markdown form "#" heading lines (also inside fenced code).
QString findHtmlSection(const QString &text, const QString &name);
QString findMarkdownSection(const QString &text, const QString &name);

// The one-cell table every rendered embed is boxed in.
QString wrapEmbedHtml(const QString &html);
// A pipe table: the header row, the separator, then the rows. Cells have "|"
// escaped and line breaks turned into spaces.
QString markdownTable(const std::vector<QString> &header, const std::vector<std::vector<QString>> &rows);
QString markdownTableRow(const std::vector<QString> &cells);

} // namespace iw::app::document
