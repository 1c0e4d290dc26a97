/*
 * Turns Fountain text into one HTML page for a text browser. showScreenplay parses the text into
 * elements and passes the same elements to the report, the stripboard and the pagination. It then
 * joins the fragments in reading order: title block, counts and character table, strips, pages.
 * The fragment functions keep no state and depend on their arguments alone. A text that yields no
 * elements gets a placeholder message instead.
 */
#include "desktop/manuscript/screenplaypanel.h"

#include "app/document/screenplaypages.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QTextBrowser>

namespace iw::desktop::manuscript {

using app::document::SceneIntExt;
using app::document::SceneTimeOfDay;
using app::document::ScreenplayElement;

// Entries appear in their stored order, with the value shown and the key used just to choose the
// style.
QString titlePageHtml(const app::document::FountainTitlePage &titlePage)
{
    if (titlePage.empty())
        return {};
    QString html = QStringLiteral("<div style=\"text-align:center;\">");
    for (const auto &[key, value] : titlePage) {
        // An entry without text gets no paragraph. If all are like this, the block is still
        // written, with its rule.
        if (value.isEmpty())
            continue;
        // The key is compared without regard to case, so "Title" and "TITLE" both get the large
        // bold line.
        const QString style = key.compare(QLatin1String("title"), Qt::CaseInsensitive) == 0
            ? QStringLiteral("font-size:large;font-weight:bold;")
            : QStringLiteral("margin:0.2em 0;");
        html += QStringLiteral("<p style=\"") + style + QStringLiteral("\">") + value.toHtmlEscaped()
            + QStringLiteral("</p>");
    }
    return html + QStringLiteral("</div><hr>");
}

// The scene count comes from screenplayScenes, as the strips do, so it equals the number of rows
// in the stripboard. The speaking count is likewise the number of rows in the character table
// below it.
QString screenplayReportHtml(const std::vector<ScreenplayElement> &elements)
{
    const int pages = app::document::screenplayPageCount(elements);
    const int scenes = static_cast<int>(app::document::screenplayScenes(elements).size());
    const std::vector<app::document::ScreenplayCharacterStat> characters
        = app::document::screenplayCharacterStats(elements);
    const int speaking = static_cast<int>(characters.size());
    // Free functions have no tr of their own; calling the panel's keeps these texts in its
    // translation context.
    QString html = QStringLiteral("<p style=\"color:gray;\"><b>") + ScreenplayPanel::tr("%n page(s)", nullptr, pages)
        + QStringLiteral(" · ") + ScreenplayPanel::tr("%n scene(s)", nullptr, scenes) + QStringLiteral(" · ")
        + ScreenplayPanel::tr("%n speaking character(s)", nullptr, speaking) + QStringLiteral("</b></p>");
    // Without speaking characters the counts stand alone, with no empty table under them.
    if (characters.empty())
        return html;
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" style=\"color:gray;\"><tr><th>")
        + ScreenplayPanel::tr("Character") + QStringLiteral("</th><th>") + ScreenplayPanel::tr("Lines")
        + QStringLiteral("</th><th>") + ScreenplayPanel::tr("Words") + QStringLiteral("</th></tr>");
    for (const app::document::ScreenplayCharacterStat &character : characters) {
        html += QStringLiteral("<tr><td>") + character.name.toHtmlEscaped()
            + QStringLiteral("</td><td align=\"right\">") + QString::number(character.lines)
            + QStringLiteral("</td><td align=\"right\">") + QString::number(character.words)
            + QStringLiteral("</td></tr>");
    }
    return html + QStringLiteral("</table>");
}

// Any time other than Night takes the day shade. Interior at Night gives #cfe0ff, Interior at
// another time #f5f5f5. A scene that is neither Interior nor Exterior is #e0e0e0 whatever its
// time.
QString stripColour(SceneIntExt intExt, SceneTimeOfDay timeOfDay)
{
    const bool night = timeOfDay == SceneTimeOfDay::Night;
    switch (intExt) {
    case SceneIntExt::Interior:
        return night ? QStringLiteral("#cfe0ff") : QStringLiteral("#f5f5f5");
    case SceneIntExt::Exterior:
        return night ? QStringLiteral("#cfeccf") : QStringLiteral("#fff3b0");
    default:
        return QStringLiteral("#e0e0e0");
    }
}

QString stripboardHtml(const std::vector<ScreenplayElement> &elements)
{
    const std::vector<app::document::ScreenplayScene> scenes = app::document::screenplayScenes(elements);
    if (scenes.empty())
        return {};
    // The text colour is fixed to black because the strips are pale: light text from a dark
    // palette would be hard to read on them.
    QString html = QStringLiteral("<p style=\"color:gray;\"><b>") + ScreenplayPanel::tr("Stripboard")
        + QStringLiteral("</b></p><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                         "style=\"color:black;\"><tr><th>#</th><th>")
        + ScreenplayPanel::tr("I/E") + QStringLiteral("</th><th>") + ScreenplayPanel::tr("Location")
        + QStringLiteral("</th><th>") + ScreenplayPanel::tr("Time") + QStringLiteral("</th><th>")
        + ScreenplayPanel::tr("Cast") + QStringLiteral("</th></tr>");
    for (const app::document::ScreenplayScene &scene : scenes) {
        QStringList cast;
        // Names are escaped one by one before joining, so a "<" or "&" in a name cannot break the
        // table row.
        for (const QString &name : scene.characters)
            cast.append(name.toHtmlEscaped());
        html += QStringLiteral("<tr style=\"background-color:") + stripColour(scene.intExt, scene.timeOfDay)
            + QStringLiteral(";\"><td>") + QString::number(scene.number) + QStringLiteral("</td><td>")
            + app::document::intExtName(scene.intExt) + QStringLiteral("</td><td>") + scene.location.toHtmlEscaped()
            + QStringLiteral("</td><td>") + app::document::timeOfDayName(scene.timeOfDay) + QStringLiteral("</td><td>")
            + cast.join(QStringLiteral(", ")) + QStringLiteral("</td></tr>");
    }
    return html + QStringLiteral("</table>");
}

// Blank entries do not end the search. With "revision" blank first and " Blue " in a later one,
// the label is "Rev. Blue" and the tint is looked up for "Blue", without the spaces.
RevisionLabel revisionLabel(const app::document::FountainTitlePage &titlePage)
{
    for (const auto &[key, value] : titlePage) {
        if (key.compare(QLatin1String("revision"), Qt::CaseInsensitive) != 0 || value.trimmed().isEmpty())
            continue;
        const QString trimmed = value.trimmed();
        return { ScreenplayPanel::tr("Rev. %1").arg(trimmed), app::document::revisionColor(trimmed) };
    }
    return {};
}

ScreenplayPanel::ScreenplayPanel(QWidget *parent) : QWidget(parent)
{
    m_browser = new QTextBrowser;
    m_browser->setAccessibleName(tr("Screenplay preview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    // Must follow the creation of the browser, since the placeholder is written into it.
    clearScreenplay();
}

ScreenplayPanel::~ScreenplayPanel() = default;

// The message is inserted as HTML without escaping, so callers pass fixed translated text and
// never text from the screenplay.
void ScreenplayPanel::showPlaceholder(const QString &message)
{
    m_browser->setHtml(QStringLiteral("<p style=\"color:gray;\">") + message + QStringLiteral("</p>"));
}

void ScreenplayPanel::clearScreenplay()
{
    showPlaceholder(tr("Open a screenplay — a document whose kind is Screenplay — to see it formatted here, with "
                       "scene and character reports."));
}

// Every call parses and renders from scratch, so its cost grows with the length of the screenplay.
void ScreenplayPanel::showScreenplay(const QString &text, const QString &baseline)
{
    const std::vector<ScreenplayElement> elements = app::document::parseFountain(text);
    // The parsed elements decide what counts as empty, not the length of the text.
    if (elements.empty()) {
        showPlaceholder(tr("This screenplay is empty. Type Fountain-formatted text in the editor to see it here."));
        return;
    }
    const app::document::FountainTitlePage titlePage = app::document::parseFountainTitlePage(text);
    // An empty baseline means there is nothing to compare with: the list of changes stays empty
    // and the comparison is skipped, rather than run against an empty screenplay.
    const std::vector<bool> changed = baseline.isEmpty()
        ? std::vector<bool>()
        : app::document::markScreenplayRevisions(elements, app::document::parseFountain(baseline));
    const RevisionLabel revision = revisionLabel(titlePage);
    // The change marks were computed from these same elements, so the two must be passed together.
    const std::vector<app::document::ScreenplayPage> pages = app::document::paginateScreenplay(elements, 55, changed);
    const QString pagesHtml = app::document::renderScreenplayHtml(pages, { revision.label, revision.tint }, false);
    // The title block brings its own rule when it has entries. The rule before the pages is added
    // here, so it appears even when there are no strips.
    m_browser->setHtml(titlePageHtml(titlePage) + screenplayReportHtml(elements) + stripboardHtml(elements)
        + QStringLiteral("<hr>") + pagesHtml);
}

} // namespace iw::desktop::manuscript
