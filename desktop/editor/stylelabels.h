#pragma once

#include <QtCore/QString>

namespace iw::app::style {
struct StyleFix;
}

namespace iw::desktop::editor {

// The writer-facing names of style issue kinds and fixes, translated.
class StyleLabels
{
public:
    // "Readability", "Passive", "Filler", "Repetition", "Wordiness",
    // "Adverb", "Cliché"; "Style" for any other kind.
    static QString kindLabel(int kind);
    // "Delete “%1”", "Replace with “%1”" or "Apply Fix".
    static QString fixLabel(const app::style::StyleFix &fix);
};

} // namespace iw::desktop::editor
