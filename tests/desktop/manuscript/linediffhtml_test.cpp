// The line diff as the rows of a text browser: every text escaped, blank
// lines kept visible, and the row of each kind.

#include "desktop/manuscript/linediff.h"

#include <gtest/gtest.h>

namespace {

using iw::app::markup::diffLines;
using iw::desktop::manuscript::lineDiffHtml;

// Runs both texts through diffLines first, so the cases also fix how a text is split: "same\n"
// counts as "same" and an empty line, and two empty texts still share one empty line, which gives
// one grey row.
TEST(LineDiffHtmlTest, EachKindOfLineIsOneEscapedRow)
{
    const struct
    {
        const char *name;
        QString oldText;
        QString newText;
        QString html;
    } cases[] = {
        { "no lines", QString(), QString(),
            QStringLiteral("<div style=\"white-space:pre-wrap;color:#9aa0a6\">  &nbsp;</div>") },
        { "identical texts are grey only", QStringLiteral("a\n\tb"), QStringLiteral("a\n\tb"),
            QStringLiteral("<div style=\"white-space:pre-wrap;color:#9aa0a6\">  a</div>"
                           "<div style=\"white-space:pre-wrap;color:#9aa0a6\">  \tb</div>") },
        { "markup is shown as text", QStringLiteral("<script>&"), QStringLiteral("x < y"),
            QStringLiteral(
                "<div style=\"white-space:pre-wrap;background:#4a1f22;color:#f2a0a0\">- &lt;script&gt;&amp;</div>"
                "<div style=\"white-space:pre-wrap;background:#14432a;color:#7fe0a4\">+ x &lt; y</div>") },
        { "an empty changed line stays visible", QStringLiteral("same"), QStringLiteral("same\n"),
            QStringLiteral("<div style=\"white-space:pre-wrap;color:#9aa0a6\">  same</div>"
                           "<div style=\"white-space:pre-wrap;background:#14432a;color:#7fe0a4\">+ &nbsp;</div>") },
    };
    // EXPECT lets the remaining cases run after a mismatch, and the name tells which one failed.
    for (const auto &row : cases)
        EXPECT_EQ(lineDiffHtml(diffLines(row.oldText, row.newText)), row.html) << row.name;
    // A diff without lines gives no HTML at all, unlike two empty texts. It cannot come from the
    // table, whose cases all pass through diffLines.
    EXPECT_EQ(lineDiffHtml({}), QString());
}

} // namespace
