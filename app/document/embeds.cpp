/*
 * Turns ![[target#section]] references in Markdown into HTML boxes or Markdown text, and cuts out
 * those whose object an audience may not see. The expanding functions first find the references,
 * then resolve each name to an object, render it by its kind and put the result between the
 * stretches of surrounding text. As the references are found before anything is inserted, one
 * inside an embedded body stays plain text. Large sheets and charts are cut to fixed limits, with
 * a line telling how much is shown. Apart from compiled patterns, nothing is kept between calls.
 */
#include "app/document/embeds.h"

#include "app/document/entitycards.h"
#include "app/library/mountedlibraries.h"
#include "app/markup/markdownhtml.h"
#include "app/markup/markdowninline.h"
#include "app/markup/markerscan.h"
#include "app/markup/richtextmarkdown.h"
#include "core/chart/chart.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/map/map.h"
#include "core/project/project.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/taxonomy/taxonomy.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <algorithm>

namespace iw::app::document {

using core::content::ObjectKind;
using core::foundation::ContentId;

namespace {

// The largest part of a sheet or chart an embed shows. The HTML and the Markdown form share these
// limits, so both cut the same object at the same place.
constexpr int kEmbedSheetRows = 20;
constexpr int kEmbedSheetColumns = 12;
constexpr int kEmbedChartSeries = 20;
constexpr int kEmbedChartCategories = 12;

// Captures whatever stands between the brackets, at least one character and no "]". A name
// containing "]" can therefore only be written escaped, and "![[]]" is not an embed.
const QRegularExpression &embedPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(!\[\[([^\]]+)\]\])"));
    return pattern;
}

// Without libraries only the project's own objects are looked up. A null id, which
// resolveEmbedTarget gives for an unknown name, yields null here, so callers need to check only
// the object.
core::content::ContentObject *embedObject(
    const core::project::Project &project, const library::MountedLibraries *libraries, ContentId id)
{
    if (id.isNull())
        return nullptr;
    return libraries ? libraries->findObject(project, id) : project.object(id);
}

// Puts target in as it stands: a caller building HTML has to escape it first, while the Markdown
// caller passes it plain. The same goes for sectionNotFoundText.
QString unresolvedEmbedText(const QString &target)
{
    return QCoreApplication::translate("Embeds", "Unresolved embed: “%1”.").arg(target);
}

QString sectionNotFoundText(const QString &section)
{
    return QCoreApplication::translate("Embeds", "Section “%1” not found.").arg(section);
}

// A series may have fewer values than the chart has categories; the missing ones are shown as 0.
// Six significant digits are kept: 0.5 gives "0.5" and 1234567 gives "1.23457e+06".
QString embedNumber(const std::vector<double> &values, size_t i)
{
    return QString::number(i < values.size() ? values[i] : 0.0, 'g', 6);
}

// HTML headings first, then Markdown ones; empty when neither finds it.
QString embedSectionText(const QString &markdown, const QString &section)
{
    // A section that is found includes its heading and so is never empty, which makes an empty
    // result a sure sign that the search failed.
    const QString html = findHtmlSection(markdown, section);
    return html.isEmpty() ? findMarkdownSection(markdown, section) : html;
}

// The numbers are filled in by one arg() call with four strings, which replaces all places in a
// single pass. Rows come before columns in both pairs.
QString embedShowingCells(int rows, int columns, int rowCount, int columnCount)
{
    return QCoreApplication::translate("Embeds", "Showing %1×%2 of %3×%4 cells.")
        .arg(QString::number(rows), QString::number(columns), QString::number(rowCount), QString::number(columnCount));
}

// Series are the rows of the table and categories its columns: 25 series over 15 categories give
// "Showing 20×12 of 25×15."
QString embedShowingSeries(int rows, int columns, int seriesCount, int categoryCount)
{
    return QCoreApplication::translate("Embeds", "Showing %1×%2 of %3×%4.")
        .arg(QString::number(rows), QString::number(columns), QString::number(seriesCount),
            QString::number(categoryCount));
}

} // namespace

// Replaces the characters that would break a reference: "#" starts the section and "]" ends the
// target. "%" has to go first, or the percent signs of the codes added after it would be escaped
// again.
QString escapeEmbedPart(const QString &part)
{
    QString out = part;
    out.replace(u'%', QStringLiteral("%25"));
    out.replace(u'#', QStringLiteral("%23"));
    out.replace(u']', QStringLiteral("%5D"));
    return out;
}

// Undoes escapeEmbedPart in the opposite order, "%25" last. A name "A%23" is escaped to "A%2523"
// and comes back as "A%23"; decoding "%25" first would make "%23" of it and then a wrong "#". A
// percent sign that starts none of the three codes stays as it is.
QString unescapeEmbedPart(const QString &part)
{
    QString out = part;
    out.replace(QStringLiteral("%5D"), QStringLiteral("]"));
    out.replace(QStringLiteral("%23"), QStringLiteral("#"));
    out.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return out;
}

// Writes what findEmbeds reads: target "Map #1" with section "Coast" gives "![[Map %231#Coast]]".
// Spaces at the ends of either part are not escaped, and findEmbeds trims them away.
QString embedReference(const QString &target, const QString &section)
{
    QString out = QStringLiteral("![[") + escapeEmbedPart(target);
    if (!section.isEmpty())
        out += u'#' + escapeEmbedPart(section);
    return out + QStringLiteral("]]");
}

// Gives the embeds in text order and without overlaps, which the functions that copy the text
// between them rely on. start and length cover the whole reference with its brackets, counted in
// QChars of markdown.
std::vector<EmbedMatch> findEmbeds(const QString &markdown)
{
    std::vector<EmbedMatch> embeds;
    // The pattern cannot match without this marker, so a text that lacks it is spared the regular
    // expression.
    if (!markup::holdsMarker(markdown, u"![["))
        return embeds;
    QRegularExpressionMatchIterator it = embedPattern().globalMatch(markdown);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString inner = match.captured(1).trimmed();
        EmbedMatch embed;
        // Split at the first "#" before unescaping, so that an escaped "%23" in a name is not
        // taken for the separator. In "A#B#C" the target is "A" and the section "B#C".
        const qsizetype hash = inner.indexOf(u'#');
        if (hash < 0) {
            embed.target = unescapeEmbedPart(inner);
        } else {
            embed.target = unescapeEmbedPart(inner.left(hash).trimmed());
            embed.section = unescapeEmbedPart(inner.mid(hash + 1).trimmed());
        }
        embed.start = match.capturedStart(0);
        embed.length = match.capturedLength(0);
        embeds.push_back(std::move(embed));
    }
    return embeds;
}

// The name by which an object can be embedded. Kinds not listed give an empty name, which
// resolveEmbedTarget skips, so a new kind needs a case here as well as in renderEmbedHtml and
// renderEmbedMarkdown. The casts rely on kind() telling the true type.
QString embedDisplayName(const core::content::ContentObject *object)
{
    if (!object)
        return {};
    switch (object->kind()) {
    case ObjectKind::document:
        return static_cast<const core::document::Document *>(object)->title();
    case ObjectKind::entity:
        return static_cast<const core::entity::Entity *>(object)->name();
    case ObjectKind::spreadsheet:
        return static_cast<const core::spreadsheet::Spreadsheet *>(object)->title();
    case ObjectKind::map:
        return static_cast<const core::map::Map *>(object)->title();
    case ObjectKind::chart:
        return static_cast<const core::chart::Chart *>(object)->title();
    default:
        return {};
    }
}

// Compares whole names without regard to case. Where several objects share a name, the first in
// the order of the candidate list wins, whatever its kind.
ContentId resolveEmbedTarget(
    const core::project::Project &project, const library::MountedLibraries *libraries, const QString &name)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return {};
    const std::vector<ContentId> candidates = libraries ? libraries->allObjects(project) : project.objectIds();
    // Each lookup walks the candidates until a name fits, so the cost of expanding a text grows
    // with its embeds times the objects.
    for (const ContentId &id : candidates) {
        const QString candidate = embedDisplayName(embedObject(project, libraries, id));
        if (!candidate.isEmpty() && candidate.compare(wanted, Qt::CaseInsensitive) == 0)
            return id;
    }
    return {};
}

// Passes an unset ChartImage, so charts are rendered as tables of their values.
QString renderEmbedHtml(
    const core::project::Project &project, const library::MountedLibraries *libraries, const EmbedMatch &embed)
{
    return renderEmbedHtml(project, libraries, embed, ChartImage());
}

// The result is always a complete box, also for a name that resolves to nothing: that one holds
// the message in italics, with the target escaped because it lands between tags.
QString renderEmbedHtml(const core::project::Project &project, const library::MountedLibraries *libraries,
    const EmbedMatch &embed, const ChartImage &chartImage)
{
    const ContentId id = resolveEmbedTarget(project, libraries, embed.target);
    const core::content::ContentObject *object = embedObject(project, libraries, id);
    if (!object) {
        return wrapEmbedHtml(
            QStringLiteral("<i>") + unresolvedEmbedText(markup::escapeHtmlText(embed.target)) + QStringLiteral("</i>"));
    }
    switch (object->kind()) {
    case ObjectKind::entity:
        // No picture: the box is printed and exported, where a local file
        // path means nothing.
        return wrapEmbedHtml(
            libraries ? entityCardHtml(project, *libraries, id, QString()) : entityCardHtml(project, id));
    case ObjectKind::document:
        return wrapEmbedHtml(documentEmbedHtml(*static_cast<const core::document::Document *>(object), embed.section));
    case ObjectKind::spreadsheet:
        return wrapEmbedHtml(spreadsheetEmbedHtml(*static_cast<const core::spreadsheet::Spreadsheet *>(object)));
    case ObjectKind::map:
        return wrapEmbedHtml(mapEmbedHtml(*static_cast<const core::map::Map *>(object)));
    case ObjectKind::chart: {
        const auto &chart = *static_cast<const core::chart::Chart *>(object);
        // An unset callback and one that returns an empty source both lead to the table below.
        const QString source = chartImage ? chartImage(id) : QString();
        if (!source.isEmpty()) {
            // Both values go into one arg() call: with two calls in a row, a "%2" inside the
            // source would be taken for the place of the title.
            return wrapEmbedHtml(QStringLiteral("<img src=\"%1\" alt=\"%2\">")
                                     .arg(markup::escapeHtmlText(source), markup::escapeHtmlText(chart.title())));
        }
        return wrapEmbedHtml(chartEmbedHtml(chart));
    }
    default:
        // Only the kinds above have an embed name, so nothing else resolves.
        return wrapEmbedHtml(
            QStringLiteral("<i>") + unresolvedEmbedText(markup::escapeHtmlText(embed.target)) + QStringLiteral("</i>"));
    }
}

// The Markdown counterpart of renderEmbedHtml, without a box and without chart pictures: a chart
// is always written as a table here.
QString renderEmbedMarkdown(
    const core::project::Project &project, const library::MountedLibraries *libraries, const EmbedMatch &embed)
{
    const ContentId id = resolveEmbedTarget(project, libraries, embed.target);
    const core::content::ContentObject *object = embedObject(project, libraries, id);
    const QString unresolved = u'*' + unresolvedEmbedText(embed.target) + u'*';
    if (!object)
        return unresolved;
    switch (object->kind()) {
    case ObjectKind::entity: {
        // The category id of an entity from a mounted library is looked up in the taxonomy of the
        // project that owns the entity. When no owner is found, the taxonomy of the current
        // project serves.
        const core::project::Project *owner = libraries ? libraries->owningProject(project, id) : &project;
        return entityEmbedMarkdown(
            *static_cast<const core::entity::Entity *>(object), (owner ? owner : &project)->taxonomy());
    }
    case ObjectKind::document:
        return documentEmbedMarkdown(*static_cast<const core::document::Document *>(object), embed.section);
    case ObjectKind::spreadsheet:
        return spreadsheetEmbedMarkdown(*static_cast<const core::spreadsheet::Spreadsheet *>(object));
    case ObjectKind::map:
        return mapEmbedMarkdown(*static_cast<const core::map::Map *>(object));
    case ObjectKind::chart:
        return chartEmbedMarkdown(*static_cast<const core::chart::Chart *>(object));
    default:
        return unresolved;
    }
}

QString expandEmbedsHtml(
    const core::project::Project &project, const library::MountedLibraries *libraries, const QString &markdown)
{
    return expandEmbedsHtml(project, libraries, markdown, ChartImage());
}

// Each stretch between embeds is converted on its own, and the HTML of an embed is added
// afterwards, so it never passes through the Markdown conversion. No markup can therefore reach
// from before an embed to after it.
QString expandEmbedsHtml(const core::project::Project &project, const library::MountedLibraries *libraries,
    const QString &markdown, const ChartImage &chartImage)
{
    const std::vector<EmbedMatch> embeds = findEmbeds(markdown);
    if (embeds.empty())
        return markup::markdownToHtml(markdown);
    QString html;
    // The end of the last embed handled. In "A ![[B]] C" the embed has start 2 and length 6, so "A
    // " is converted first, position becomes 8 and " C" follows after the loop.
    qsizetype position = 0;
    for (const EmbedMatch &embed : embeds) {
        html += markup::markdownToHtml(markdown.mid(position, embed.start - position));
        html += renderEmbedHtml(project, libraries, embed, chartImage);
        position = embed.start + embed.length;
    }
    html += markup::markdownToHtml(markdown.mid(position));
    return html;
}

QString expandEmbedsMarkdown(
    const core::project::Project &project, const library::MountedLibraries *libraries, const QString &markdown)
{
    const std::vector<EmbedMatch> embeds = findEmbeds(markdown);
    if (embeds.empty())
        return markdown;
    QString out;
    qsizetype position = 0;
    for (const EmbedMatch &embed : embeds) {
        out += QStringView(markdown).mid(position, embed.start - position);
        // The blank lines make the embed a block of its own even when the reference stands in the
        // middle of a line; a table in particular has to start on its own line.
        out += QStringLiteral("\n\n") + renderEmbedMarkdown(project, libraries, embed) + QStringLiteral("\n\n");
        position = embed.start + embed.length;
    }
    out += QStringView(markdown).mid(position);
    return out;
}

// Without libraries, an embed of an object found only in a mounted library does not resolve and is
// therefore kept.
QString removeHiddenEmbeds(const core::project::Project &project, const QString &markdown, const QString &audience)
{
    return removeHiddenEmbeds(project, nullptr, markdown, audience);
}

// Removes only the references, not the text around them. An empty audience means no filtering, so
// the text comes back whole.
QString removeHiddenEmbeds(const core::project::Project &project, const library::MountedLibraries *libraries,
    const QString &markdown, const QString &audience)
{
    if (audience.isEmpty())
        return markdown;
    const std::vector<EmbedMatch> embeds = findEmbeds(markdown);
    if (embeds.empty())
        return markdown;
    QString out;
    qsizetype position = 0;
    for (const EmbedMatch &embed : embeds) {
        const core::content::ContentObject *object
            = embedObject(project, libraries, resolveEmbedTarget(project, libraries, embed.target));
        // A kept embed leaves position where it is, so its reference is copied along with the text
        // before the next removed one or with the rest at the end. Names that do not resolve are
        // kept too, and show up as unresolved when the text is expanded.
        if (!object || object->isVisibleTo(audience))
            continue;
        out += QStringView(markdown).mid(position, embed.start - position);
        position = embed.start + embed.length;
    }
    out += QStringView(markdown).mid(position);
    return out;
}

// Takes finished HTML and escapes nothing, so the caller has to escape plain text first.
QString wrapEmbedHtml(const QString &html)
{
    return QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"6\"><tr><td>") + html
        + QStringLiteral("</td></tr></table>");
}

// The title and synopsis come first whatever the section is; a section that is missing adds a
// message below them instead of failing the embed.
QString documentEmbedHtml(const core::document::Document &document, const QString &section)
{
    QString html = QStringLiteral("<b>") + markup::escapeHtmlText(document.title()) + QStringLiteral("</b>");
    if (!document.synopsis().isEmpty())
        html += QStringLiteral("<br><i>") + markup::escapeHtmlText(document.synopsis()) + QStringLiteral("</i>");
    // The body is rendered as it is: embeds inside it stay literal text, so
    // embedding never recurses.
    const QString markdown = markup::documentMarkdownBody(document);
    if (section.isEmpty())
        return html + QStringLiteral("<br>") + markup::markdownToHtml(markdown);
    const QString part = embedSectionText(markdown, section);
    if (part.isEmpty())
        return html + QStringLiteral("<br><i>") + sectionNotFoundText(markup::escapeHtmlText(section))
            + QStringLiteral("</i>");
    return html + QStringLiteral("<br>") + markup::markdownToHtml(part);
}

// Mirrors documentEmbedHtml but leaves the body as Markdown. An empty body adds nothing, so no
// blank lines trail after the title or synopsis.
QString documentEmbedMarkdown(const core::document::Document &document, const QString &section)
{
    QString out = QStringLiteral("**") + document.title() + QStringLiteral("**");
    if (!document.synopsis().isEmpty())
        out += QStringLiteral("\n\n*") + document.synopsis() + u'*';
    const QString markdown = markup::documentMarkdownBody(document);
    if (section.isEmpty()) {
        const QString body = markdown.trimmed();
        if (!body.isEmpty())
            out += QStringLiteral("\n\n") + body;
        return out;
    }
    const QString part = embedSectionText(markdown, section);
    if (part.isEmpty())
        return out + QStringLiteral("\n\n*") + sectionNotFoundText(section) + u'*';
    return out + QStringLiteral("\n\n") + part;
}

// Adds the category in brackets only when the taxonomy knows it and it has a name, for example
// "**Vance** (People)".
QString entityEmbedMarkdown(const core::entity::Entity &entity, const core::taxonomy::Taxonomy &taxonomy)
{
    QString out = QStringLiteral("**") + entity.name() + QStringLiteral("**");
    const core::taxonomy::Category *category = taxonomy.category(entity.categoryId());
    if (category && !category->name().isEmpty())
        out += QStringLiteral(" (") + category->name() + u')';
    const QString summary = entitySummaryText(entity);
    if (!summary.isEmpty())
        out += QStringLiteral("\n\n") + summary;
    return out;
}

// A map is embedded as its title and the labels of its regions. Regions without a label are passed
// over, and if none has one the line is left out.
QString mapEmbedHtml(const core::map::Map &map)
{
    QString html = QStringLiteral("<b>") + markup::escapeHtmlText(map.title()) + QStringLiteral("</b>");
    QStringList labels;
    for (const core::map::MapRegion &region : map.regions()) {
        if (!region.label.isEmpty())
            labels << markup::escapeHtmlText(region.label);
    }
    if (!labels.isEmpty())
        html += QStringLiteral("<br>")
            + QCoreApplication::translate("Embeds", "Regions: %1").arg(labels.join(QStringLiteral(", ")));
    return html;
}

QString mapEmbedMarkdown(const core::map::Map &map)
{
    QString out = QStringLiteral("**") + map.title() + QStringLiteral("**");
    QStringList labels;
    for (const core::map::MapRegion &region : map.regions()) {
        if (!region.label.isEmpty())
            labels << region.label;
    }
    if (!labels.isEmpty())
        out += QStringLiteral("\n\n")
            + QCoreApplication::translate("Embeds", "Regions: %1").arg(labels.join(QStringLiteral(", ")));
    return out;
}

// Shows the top left part of the sheet. One of 50 rows and 5 columns is cut to its first 20 rows,
// followed by "Showing 20×5 of 50×5 cells."
QString spreadsheetEmbedHtml(const core::spreadsheet::Spreadsheet &sheet)
{
    const int rows = std::min(sheet.rowCount(), kEmbedSheetRows);
    const int columns = std::min(sheet.columnCount(), kEmbedSheetColumns);
    QString html = QStringLiteral("<b>") + markup::escapeHtmlText(sheet.title())
        + QStringLiteral("</b><br><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">");
    for (int row = 0; row < rows; ++row) {
        html += QStringLiteral("<tr>");
        for (int column = 0; column < columns; ++column)
            html += QStringLiteral("<td>") + markup::escapeHtmlText(sheet.cellText(row, column))
                + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    if (sheet.rowCount() > rows || sheet.columnCount() > columns)
        html += QStringLiteral("<i>") + embedShowingCells(rows, columns, sheet.rowCount(), sheet.columnCount())
            + QStringLiteral("</i>");
    return html;
}

QString spreadsheetEmbedMarkdown(const core::spreadsheet::Spreadsheet &sheet)
{
    const int rows = std::min(sheet.rowCount(), kEmbedSheetRows);
    const int columns = std::min(sheet.columnCount(), kEmbedSheetColumns);
    QString out = QStringLiteral("**") + sheet.title() + QStringLiteral("**");
    // An empty sheet has no row 0 to serve as the header, so it gets no table.
    if (rows > 0 && columns > 0) {
        const auto rowCells = [&](int row) {
            std::vector<QString> cells;
            for (int column = 0; column < columns; ++column)
                cells.push_back(sheet.cellText(row, column));
            return cells;
        };
        std::vector<std::vector<QString>> body;
        // A Markdown table needs a header, so the sheet's first row becomes one and the body
        // starts at row 1. The header counts towards the limit: 20 rows shown are one header and
        // 19 body rows.
        for (int row = 1; row < rows; ++row)
            body.push_back(rowCells(row));
        out += QStringLiteral("\n\n") + markdownTable(rowCells(0), body);
    }
    if (sheet.rowCount() > rows || sheet.columnCount() > columns)
        out += QStringLiteral("\n\n*") + embedShowingCells(rows, columns, sheet.rowCount(), sheet.columnCount()) + u'*';
    return out;
}

// One row per series and one column per category, after a first row with an empty corner cell and
// the category names.
QString chartEmbedHtml(const core::chart::Chart &chart)
{
    const int categoryCount = static_cast<int>(chart.categories().size());
    const int seriesCount = static_cast<int>(chart.series().size());
    const int columns = std::min(categoryCount, kEmbedChartCategories);
    const int rows = std::min(seriesCount, kEmbedChartSeries);
    QString html = QStringLiteral("<b>") + markup::escapeHtmlText(chart.title()) + QStringLiteral("</b>");
    html += QStringLiteral("<br><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr><td></td>");
    for (int column = 0; column < columns; ++column)
        html += QStringLiteral("<td><b>") + markup::escapeHtmlText(chart.categories()[column])
            + QStringLiteral("</b></td>");
    html += QStringLiteral("</tr>");
    for (int row = 0; row < rows; ++row) {
        const core::chart::ChartSeries &series = chart.series()[row];
        html += QStringLiteral("<tr><td><b>") + markup::escapeHtmlText(series.name) + QStringLiteral("</b></td>");
        for (int column = 0; column < columns; ++column)
            html += QStringLiteral("<td>") + embedNumber(series.values, size_t(column)) + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    if (columns < categoryCount || rows < seriesCount)
        html += QStringLiteral("<i>") + embedShowingSeries(rows, columns, seriesCount, categoryCount)
            + QStringLiteral("</i>");
    return html;
}

QString chartEmbedMarkdown(const core::chart::Chart &chart)
{
    const int categoryCount = static_cast<int>(chart.categories().size());
    const int seriesCount = static_cast<int>(chart.series().size());
    const int columns = std::min(categoryCount, kEmbedChartCategories);
    const int rows = std::min(seriesCount, kEmbedChartSeries);
    QString out = QStringLiteral("**") + chart.title() + QStringLiteral("**");
    // Either one is enough for a table: series without categories give a single column of names,
    // and categories without series give just the header.
    if (columns > 0 || rows > 0) {
        // The empty first cell stands above the series names, so the header has as many cells as
        // each body row.
        std::vector<QString> header { QString() };
        header.insert(header.end(), chart.categories().begin(), chart.categories().begin() + columns);
        std::vector<std::vector<QString>> body;
        for (int row = 0; row < rows; ++row) {
            const core::chart::ChartSeries &series = chart.series()[row];
            std::vector<QString> cells { series.name };
            for (int column = 0; column < columns; ++column)
                cells.push_back(embedNumber(series.values, size_t(column)));
            body.push_back(std::move(cells));
        }
        out += QStringLiteral("\n\n") + markdownTable(header, body);
    }
    if (columns < categoryCount || rows < seriesCount)
        out += QStringLiteral("\n\n*") + embedShowingSeries(rows, columns, seriesCount, categoryCount) + u'*';
    return out;
}

// Returns the section from its heading up to the next heading of the same or a higher rank, or to
// the end of the text. Under an h2, an h3 is kept and the next h2 or h1 ends it. Case is ignored,
// and the first heading of that name wins.
QString findHtmlSection(const QString &text, const QString &name)
{
    // The shortest match keeps one heading from running into the next, and the dot also matches
    // line breaks, so a heading may span several lines.
    static const QRegularExpression heading(QStringLiteral(R"(<h([1-6])\b[^>]*>(.*?)</h[1-6]>)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    qsizetype start = -1;
    int level = 0;
    QRegularExpressionMatchIterator it = heading.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const int matchLevel = match.captured(1).toInt();
        if (start < 0) {
            // Tags inside the heading are removed before comparing: "<h2><b>Coast</b></h2>" is
            // found as "Coast".
            const QString headingText = match.captured(2).remove(tag).trimmed();
            if (headingText.compare(name, Qt::CaseInsensitive) == 0) {
                start = match.capturedStart(0);
                level = matchLevel;
            }
        } else if (matchLevel <= level) {
            return text.mid(start, match.capturedStart(0) - start).trimmed();
        }
    }
    return start < 0 ? QString() : text.mid(start).trimmed();
}

QString findMarkdownSection(const QString &text, const QString &name)
{
    // Space is required after the "#" signs, so "#tag" is no heading. Trailing space, including
    // the "\r" of a Windows line end, stays out of the captured name.
    static const QRegularExpression heading(QStringLiteral(R"(^\s*(#{1,6})\s+(.*\S)\s*$)"));
    const QStringList lines = text.split(u'\n');
    qsizetype first = -1;
    // Stays at the number of lines when no later heading ends the section, which then runs to the
    // end.
    qsizetype last = lines.size();
    qsizetype level = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = heading.match(lines[i]);
        if (!match.hasMatch())
            continue;
        const qsizetype lineLevel = match.capturedLength(1);
        if (first < 0) {
            if (match.captured(2).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
                first = i;
                level = lineLevel;
            }
        } else if (lineLevel <= level) {
            last = i;
            break;
        }
    }
    if (first < 0)
        return {};
    return lines.mid(first, last - first).join(u'\n').trimmed();
}

QString markdownTableRow(const std::vector<QString> &cells)
{
    QString out = QStringLiteral("|");
    // Copied on purpose, as the cell is changed. A bare "|" would open another column and a line
    // break would end the row: "a|b" becomes "a\|b", and a break becomes a space.
    for (QString cell : cells) {
        cell.replace(u'|', QStringLiteral("\\|"));
        cell.replace(u'\n', u' ');
        cell.replace(u'\r', u' ');
        out += u' ' + cell + QStringLiteral(" |");
    }
    return out + u'\n';
}

// Writes the header, a separator with one "---" per header cell and then the rows, each ending in
// a line break. Rows are not padded or cut, so callers pass as many cells per row as the header
// has.
QString markdownTable(const std::vector<QString> &header, const std::vector<std::vector<QString>> &rows)
{
    QString out = markdownTableRow(header) + u'|';
    for (size_t i = 0; i < header.size(); ++i)
        out += QStringLiteral("---|");
    out += u'\n';
    for (const std::vector<QString> &row : rows)
        out += markdownTableRow(row);
    return out;
}

} // namespace iw::app::document
