#pragma once

#include <QtCore/QString>

namespace iw::app::markup {

// HTML from the clipboard or a drop (a browser, a word processor, anything)
// as the Markdown dialect, styling kept. It is read by Qt's HTML importer,
// which runs no script and keeps no event attribute, and nothing is loaded
// while it is read. Images survive only when they name a file inside the
// project by a relative path without ".." or are inline data images; every
// other image (remote, absolute, outside the project) is dropped, so showing
// the text never reaches the network or the writer's other files. Links keep
// their address here; the renderer neutralises unsafe schemes when the
// Markdown is shown. Needs a QGuiApplication; runs on its thread.
QString pastedHtmlToMarkdown(const QString &html);

// Whether an image name may be shown from a pasted or stored body: a data
// image, or a relative path that stays inside the folder it is resolved in.
bool isContainedImageName(const QString &name);

} // namespace iw::app::markup
