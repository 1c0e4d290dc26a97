#pragma once

#include "app/markup/linediff.h"

#include <QtCore/QString>

#include <vector>

namespace iw::desktop::frame {

// The rows of a line diff as HTML for a read-only text browser: kept lines
// grey, added lines on dark green with "+ ", removed lines on dark red with
// "- "; every line HTML-escaped ("&nbsp;" for an empty one) and its leading
// white space kept. The colours are fixed and do not follow the theme. Pure
// function.
QString lineDiffHtml(const std::vector<app::markup::DiffLine> &diff);

} // namespace iw::desktop::frame
