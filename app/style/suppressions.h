#pragma once

#include "app/style/stylerule.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <set>
#include <utility>
#include <vector>

namespace iw::app::style {

// The issues whose range covers `position` (start <= position < start +
// length), shortest (most specific) first; equally long ones keep their input
// order. For the context menu under the cursor.
std::vector<StyleIssue> issuesAt(const std::vector<StyleIssue> &issues, qsizetype position);

// The writer's ignore list: whole issue kinds, and (kind, flagged text) keys.
// A key's text is trimmed and lower-cased and is the issue's whole flagged
// range (both copies of a repeated word, the whole phrase of a cliché). Plain
// value; it only grows until cleared.
struct StyleSuppressions
{
    std::set<int> kinds;
    std::set<std::pair<int, QString>> words;

    bool isEmpty() const { return kinds.empty() && words.empty(); }
    void suppressKind(int kind);
    // Adds (kind, word trimmed and lower-cased); an empty word adds nothing.
    void suppressWord(int kind, QString word);
    void clear();
    // `text` is the text the issue was found in; a range outside it gives an
    // empty flagged text, which no key matches.
    bool isSuppressed(const StyleIssue &issue, QStringView text) const;
};

// Reads the ignore-list text: LF-separated lines, either a kind name
// ("adverb") or a kind name, a TAB and a word ("crutch-word\tjust"). Lines
// with an unknown name or an empty word are skipped; parsing never fails.
StyleSuppressions parseStyleSuppressions(QStringView text);

// Writes the kinds (ascending) and then the keys (by kind, then word), one per
// line, LF-joined without a final LF; an empty list gives an empty text.
QString serializeStyleSuppressions(const StyleSuppressions &suppressions);

} // namespace iw::app::style
