#pragma once

// Helpers shared by the style tests: issues and fixes rendered as one line of
// text each, so a table row states a whole result and a failure shows it.

#include "app/style/stylerule.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace iw::test::style {

inline QString applyFix(QString text, const iw::app::style::StyleFix &fix)
{
    return text.replace(fix.start, fix.length, fix.replacement);
}

// "start+length kN message", then " => " and the text after the first fix
// when the issue offers one.
inline QStringList describeIssues(const std::vector<iw::app::style::StyleIssue> &issues, const QString &text)
{
    QStringList lines;
    for (const auto &issue : issues) {
        QString line
            = QStringLiteral("%1+%2 k%3 %4").arg(issue.start).arg(issue.length).arg(issue.kind).arg(issue.message);
        if (!issue.fixes.empty())
            line += QStringLiteral(" => ") + applyFix(text, issue.fixes.front());
        lines.append(line);
    }
    return lines;
}

} // namespace iw::test::style
