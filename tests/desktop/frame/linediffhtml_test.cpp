/*
 * Checks the exact HTML that lineDiffHtml makes from a list of diff lines, one div for each line.
 * The table feeds it hand-made lines, while the last test takes them from diffLines, so the two
 * are tried together.
 */
#include "desktop/frame/linediffhtml.h"

#include <gtest/gtest.h>

namespace iw::desktop::frame {
namespace {

using app::markup::DiffLine;
using app::markup::DiffLineKind;

struct DiffRow
{
    // Also becomes the suffix of the test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char *name;
    std::vector<DiffLine> diff;
    QString html;
};

class LineDiffHtml : public ::testing::TestWithParam<DiffRow>
{ };

TEST_P(LineDiffHtml, RendersEachRow)
{
    EXPECT_EQ(lineDiffHtml(GetParam().diff), GetParam().html);
}

// The kind picks the colours and a two-character prefix, and the text is escaped after it: a
// removed "A & B" becomes "- A &amp; B". An empty text becomes &nbsp;.
INSTANTIATE_TEST_SUITE_P(Rows, LineDiffHtml,
    ::testing::Values(DiffRow { "empty", {}, QString() },
        DiffRow { "kept", { { DiffLineKind::Unchanged, QStringLiteral("\tsame") } },
            QStringLiteral("<div style=\"white-space:pre-wrap;color:#9aa0a6\">  \tsame</div>") },
        DiffRow { "empty_kept_line", { { DiffLineKind::Unchanged, QString() } },
            QStringLiteral("<div style=\"white-space:pre-wrap;color:#9aa0a6\">  &nbsp;</div>") },
        DiffRow { "added_script_escaped", { { DiffLineKind::Added, QStringLiteral("<script>alert(1)</script>") } },
            QStringLiteral("<div style=\"white-space:pre-wrap;background:#14432a;color:#7fe0a4\">+ "
                           "&lt;script&gt;alert(1)&lt;/script&gt;</div>") },
        DiffRow { "removed_ampersand",
            { { DiffLineKind::Removed, QStringLiteral("A & B") }, { DiffLineKind::Added, QStringLiteral("C") } },
            QStringLiteral("<div style=\"white-space:pre-wrap;background:#4a1f22;color:#f2a0a0\">- A &amp; B</div>"
                           "<div style=\"white-space:pre-wrap;background:#14432a;color:#7fe0a4\">+ C</div>") }),
    [](const ::testing::TestParamInfo<DiffRow> &named) { return std::string(named.param.name); });

TEST(LineDiffHtmlOfTexts, IdenticalTextsGiveOnlyGreyRows)
{
    const QString html = lineDiffHtml(app::markup::diffLines(QStringLiteral("a\nb"), QStringLiteral("a\nb")));
    // Two lines give two rows. Only added and removed rows have a background, so its absence shows
    // there are none.
    EXPECT_EQ(html.count(QStringLiteral("color:#9aa0a6")), 2);
    EXPECT_FALSE(html.contains(QStringLiteral("background")));
}

} // namespace
} // namespace iw::desktop::frame
