#pragma once

#include "core/foundation/id.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QString>

#include <vector>

namespace iw::core::project {
class Project;
}

namespace iw::app::markup {

// What the user asked to find.
struct FindOptions
{
    QString pattern;
    bool matchCase = false;
    bool wholeWord = false; // plain-text searches only
    bool regularExpression = false; // pattern is a regular expression
};

struct TextMatch
{
    int start = 0; // UTF-16 index of the first character
    int length = 0; // at least 1
    QString lineText; // the line the match starts on, without line feeds
    int column = 0; // start minus the index of that line's first character

    friend bool operator==(const TextMatch &, const TextMatch &) = default;
};

struct ReplaceResult
{
    QString text; // the input unchanged when nothing was replaced
    int count = 0;

    friend bool operator==(const ReplaceResult &, const ReplaceResult &) = default;
};

// The expression of a search. It may be invalid (a bad user pattern): callers
// test isValid() and report it themselves.
QRegularExpression findPattern(const FindOptions &options);
// The non-empty matches, in text order; none for an invalid or empty expression.
std::vector<TextMatch> findMatches(const QString &text, const QRegularExpression &expression);
// The template with "\1" to "\9" replaced by the match's capture groups.
QString expandReplacement(const QString &replacementTemplate, const QRegularExpressionMatch &match);
// Replaces every non-empty match.
ReplaceResult replaceAllMatches(
    const QString &text, const QRegularExpression &expression, const QString &replacementTemplate);
// The documents in reading order, for the whole manuscript (null root, with
// documents the tree cannot reach appended) or the branch under root.
std::vector<core::foundation::ContentId> documentIdsInOrder(
    const core::project::Project &project, core::foundation::ContentId root);
// Every embed and every footnote reference replaced by one space.
QString maskEmbedsAndFootnotes(const QString &text);

} // namespace iw::app::markup
