#pragma once

class QStyle;

// The program's widget style: Fusion, with the tool bar's button for the
// entries that do not fit drawn as a themed icon. Fusion's own picture of it
// is a fixed dark grey that all but vanishes on a dark theme, which hides
// every command behind it.
namespace iw::desktop::theme {

// A new program style (the caller owns it), or null when Fusion is missing.
QStyle *createProgramStyle();
// Whether the style is one createProgramStyle made.
bool isProgramStyle(const QStyle *style);

} // namespace iw::desktop::theme
