/*
 * Checks how a Fountain script becomes the preview's HTML, first through the separate builder
 * functions and then through the panel that displays them. A script is parsed twice:
 * parseFountain() yields the elements behind the stripboard and the report, while
 * parseFountainTitlePage() yields the title page and the revision label. Text taken from the
 * script has to be escaped on its way into the HTML.
 */
#include "desktop/manuscript/screenplaypanel.h"

#include <QtWidgets/QTextBrowser>

#include <gtest/gtest.h>

namespace iw::desktop::manuscript {
namespace {

using app::document::SceneIntExt;
using app::document::SceneTimeOfDay;

TEST(ScreenplayPreview, PlaceholdersForNoScreenplayAndAnEmptyOne)
{
    ScreenplayPanel panel;
    EXPECT_TRUE(panel.browser()->toPlainText().startsWith(QStringLiteral("Open a screenplay")));
    // A null script counts as an open but empty screenplay, which has a different placeholder from
    // a panel that was never given one.
    panel.showScreenplay(QString(), QString());
    EXPECT_TRUE(panel.browser()->toPlainText().startsWith(QStringLiteral("This screenplay is empty.")));
}

TEST(ScreenplayPreview, EscapesEveryTextFromTheScript)
{
    // Markup characters sit in the title, the scene heading and a character cue, so each builder
    // has its own text to escape. The first revision entry is blank and the second differs in
    // case; the label expected below is "Rev. Blue", so the blank one must not win.
    const QString script = QStringLiteral("Title: <b>Night & Day</b>\nRevision:  \nrevision: Blue\n\n"
                                          "EXT. <DOCK> & PIER - NIGHT\n\nKara waits.\n\nK<ARA\nWho's there?\n");
    const std::vector<app::document::ScreenplayElement> elements = app::document::parseFountain(script);
    const app::document::FountainTitlePage titlePage = app::document::parseFountainTitlePage(script);
    const QString title = titlePageHtml(titlePage);
    EXPECT_TRUE(title.contains(QStringLiteral("&lt;b&gt;Night &amp; Day&lt;/b&gt;")));
    EXPECT_TRUE(title.endsWith(QStringLiteral("</div><hr>")));
    const QString strips = stripboardHtml(elements);
    EXPECT_TRUE(strips.contains(QStringLiteral("&lt;DOCK&gt; &amp; PIER")));
    // This is the strip colour of an exterior night scene, matching the EXT. and NIGHT of the
    // heading.
    EXPECT_TRUE(strips.contains(QStringLiteral("#cfeccf")));
    EXPECT_FALSE(strips.contains(QStringLiteral("<DOCK>")));
    const QString report = screenplayReportHtml(elements);
    // Kara appears only in action text, so the cue K<ARA is the one speaker counted.
    EXPECT_TRUE(report.contains(QStringLiteral("1 speaking character(s)")));
    EXPECT_TRUE(report.contains(QStringLiteral("K&lt;ARA")));
    const RevisionLabel revision = revisionLabel(titlePage);
    EXPECT_EQ(revision.label, QStringLiteral("Rev. Blue"));
}

TEST(ScreenplayPreview, WithoutTitleOrSpeakersTheBlocksAreLeftOut)
{
    const QString script = QStringLiteral("INT. ROOM - DAY\n\nNothing moves.\n");
    const std::vector<app::document::ScreenplayElement> elements = app::document::parseFountain(script);
    // The script starts at its scene heading, so there is no title page and the builder returns an
    // empty string rather than an empty frame.
    EXPECT_TRUE(titlePageHtml(app::document::parseFountainTitlePage(script)).isEmpty());
    const QString report = screenplayReportHtml(elements);
    EXPECT_TRUE(report.contains(QStringLiteral("0 speaking character(s)")));
    EXPECT_FALSE(report.contains(QStringLiteral("<table")));
    ScreenplayPanel panel;
    panel.showScreenplay(script, QString());
    EXPECT_TRUE(panel.browser()->toPlainText().contains(QStringLiteral("Stripboard")));
}

// One expectation of the colour table: a scene's setting and time of day, with the strip colour
// they must give.
struct StripRow
{
    SceneIntExt intExt;
    SceneTimeOfDay time;
    const char *colour;
};

TEST(ScreenplayPreview, StripColours)
{
    // Night changes the colour of interior and exterior strips, while the mixed and unspecified
    // settings share one grey. An exterior scene with time Other gets a colour different from the
    // exterior night one.
    const StripRow rows[] = { { SceneIntExt::Interior, SceneTimeOfDay::Night, "#cfe0ff" },
        { SceneIntExt::Interior, SceneTimeOfDay::Day, "#f5f5f5" },
        { SceneIntExt::Exterior, SceneTimeOfDay::Night, "#cfeccf" },
        { SceneIntExt::Exterior, SceneTimeOfDay::Other, "#fff3b0" },
        { SceneIntExt::InteriorExterior, SceneTimeOfDay::Night, "#e0e0e0" },
        { SceneIntExt::Unspecified, SceneTimeOfDay::Day, "#e0e0e0" } };
    for (const StripRow &row : rows)
        EXPECT_EQ(stripColour(row.intExt, row.time), QLatin1String(row.colour));
}

} // namespace
} // namespace iw::desktop::manuscript
