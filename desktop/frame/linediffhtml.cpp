/*
 * Turns each row of a line diff into one styled block and joins them in the order given; an empty
 * diff gives an empty string.
 */
#include "desktop/frame/linediffhtml.h"

namespace iw::desktop::frame {

QString lineDiffHtml(const std::vector<app::markup::DiffLine> &diff)
{
    using app::markup::DiffLineKind;
    QString html;
    for (const app::markup::DiffLine &line : diff) {
        // Escaped before it is put between the tags, so markup characters in the text show as
        // typed.
        const QString shown = line.text.isEmpty() ? QStringLiteral("&nbsp;") : line.text.toHtmlEscaped();
        switch (line.kind) {
        case DiffLineKind::Unchanged:
            // The two spaces take the place of the plus or minus sign and its space, and pre-wrap
            // keeps them from collapsing.
            html += QStringLiteral("<div style=\"white-space:pre-wrap;color:#9aa0a6\">  ") + shown
                + QStringLiteral("</div>");
            break;
        case DiffLineKind::Added:
            html += QStringLiteral("<div style=\"white-space:pre-wrap;background:#14432a;color:#7fe0a4\">+ ") + shown
                + QStringLiteral("</div>");
            break;
        case DiffLineKind::Removed:
            html += QStringLiteral("<div style=\"white-space:pre-wrap;background:#4a1f22;color:#f2a0a0\">- ") + shown
                + QStringLiteral("</div>");
            break;
        }
    }
    return html;
}

} // namespace iw::desktop::frame
