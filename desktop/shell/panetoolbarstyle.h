#pragma once

class QToolBar;

namespace iw::desktop::shell {

// Gives a pane's tool bar its look: the alternate-base ground with a "mid"
// line along its bottom, 4 pixels round its items and 2 between them, and
// thin "mid" separators. The look comes from one style for the program set
// on the bar and its separators, not from a style sheet, under which every
// button and box of the bar would be polished and painted by the style
// sheet engine. Colours are read from the palette at each paint, so a change
// of theme needs nothing more. Separators added later are dressed as they
// come. GUI thread only.
void dressPaneToolBar(QToolBar *toolBar);

} // namespace iw::desktop::shell
