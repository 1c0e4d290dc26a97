#pragma once

#include <QtCore/QStringView>

#include <optional>
#include <vector>

namespace iw::app::style {

// A word of a text as the spell checker sees it, in UTF-16 code units.
struct SpellingWord
{
    qsizetype start = 0;
    qsizetype length = 0;

    friend bool operator==(const SpellingWord &, const SpellingWord &) = default;
};

// The words a spell checker looks up: maximal runs of letters, digits,
// apostrophes (U+0027) and right single quotation marks (U+2019), with the
// apostrophes at either end cut off, kept only when the run holds a letter
// and no digit ("2nd" and "mp3" are never looked up). Safe on any thread.
std::vector<SpellingWord> spellingWordRanges(QStringView text);

// The first spelling word whose start is at most `position` and whose end is
// at least `position`, so a position just after a word still finds it.
std::optional<SpellingWord> spellingWordAt(QStringView text, qsizetype position);

} // namespace iw::app::style
