#pragma once

#include "app/markup/linediff.h"

#include <QtCore/QString>

#include <vector>

namespace iw::desktop::manuscript {

// A line diff as the rows of a read-only text browser: kept lines grey,
// added lines ("+") on dark green, removed lines ("-") on dark red; every
// text HTML-escaped, leading white space kept. The colours are fixed and do
// not follow the theme. Pure function.
QString lineDiffHtml(const std::vector<app::markup::DiffLine> &lines);

} // namespace iw::desktop::manuscript
