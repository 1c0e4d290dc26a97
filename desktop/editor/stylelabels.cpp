/*
 * Gives style issue kinds and fixes their translated display text, looked up under the single
 * translation context "StyleLabels".
 */
#include "desktop/editor/stylelabels.h"

#include "app/style/stylerule.h"

#include <QtCore/QCoreApplication>

namespace iw::desktop::editor {

// The numbers pair with ProofreadingHighlighter::issueColor: kind 3 reads "Repetition" here and is
// underlined in magenta there. A kind added to one switch only would get the fallback, "Style" or
// gray, from the other.
QString StyleLabels::kindLabel(int kind)
{
    switch (kind) {
    case 0:
        return QCoreApplication::translate("StyleLabels", "Readability");
    case 1:
        return QCoreApplication::translate("StyleLabels", "Passive");
    case 2:
        return QCoreApplication::translate("StyleLabels", "Filler");
    case 3:
        return QCoreApplication::translate("StyleLabels", "Repetition");
    case 4:
        return QCoreApplication::translate("StyleLabels", "Wordiness");
    case 5:
        return QCoreApplication::translate("StyleLabels", "Adverb");
    case 6:
        return QCoreApplication::translate("StyleLabels", "Cliché");
    default:
        return QCoreApplication::translate("StyleLabels", "Style");
    }
}

// The text is filled in after the lookup, so a translation can place %1 where its grammar wants
// it.
QString StyleLabels::fixLabel(const app::style::StyleFix &fix)
{
    switch (fix.kind) {
    case app::style::StyleFixKind::Delete:
        return QCoreApplication::translate("StyleLabels", "Delete “%1”").arg(fix.flaggedText);
    case app::style::StyleFixKind::Replace:
        return QCoreApplication::translate("StyleLabels", "Replace with “%1”").arg(fix.replacement);
    }
    return QCoreApplication::translate("StyleLabels", "Apply Fix");
}

} // namespace iw::desktop::editor
