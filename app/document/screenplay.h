#pragma once

// Screenplays as lists of paragraphs, and their Fountain plain-text form.
//
// A screenplay document keeps its body as Fountain text; everything that
// treats it as a screenplay (preview, reports, export, import) works on the
// element list read from that text. Every function here is pure (no project
// access, no I/O), keeps no state beyond patterns and tables built once under
// thread-safe static initialisation, and is safe on any thread. Nothing
// fails: any text yields an element list, possibly empty, and marks that no
// rule recognises are read as text.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <utility>
#include <vector>

namespace iw::app::document {

// The stored values are fixed: the Final Draft names follow this order.
enum class ScreenplayElementKind : std::int32_t {
    SceneHeading = 0,
    Action = 1,
    Character = 2,
    Dialogue = 3,
    Parenthetical = 4,
    Transition = 5,
    Centered = 6,
    SectionHeading = 7,
    Synopsis = 8,
    PageBreak = 9,
};

// Dialogue and parentheticals: the lines a character speaks under a cue.
inline bool isScreenplaySpeech(ScreenplayElementKind kind)
{
    return kind == ScreenplayElementKind::Dialogue || kind == ScreenplayElementKind::Parenthetical;
}

struct ScreenplayElement
{
    ScreenplayElementKind kind = ScreenplayElementKind::Action;
    // One line for single-line kinds; a whole paragraph with its "\n" for an
    // action; empty for a page break. A character cue holds the name as
    // written, extension included, without the "@" and "^" marks.
    QString text;
    // Set on the cue, parentheticals and dialogue of the second speech of a
    // dual-dialogue pair.
    bool dualDialogue = false;
    // The number of "#" of a section heading; 1 for every other element.
    std::int32_t sectionDepth = 1;

    friend bool operator==(const ScreenplayElement &, const ScreenplayElement &) = default;
};

// (key, value) pairs in text order: keys as written, values trimmed.
using FountainTitlePage = std::vector<std::pair<QString, QString>>;

// The body elements of a Fountain text; the title page is skipped. CRLF and
// CR line ends are read as line feeds, so no element text holds a carriage
// return.
std::vector<ScreenplayElement> parseFountain(const QString &text);

// The title page, empty when the text has none. A text whose first line is a
// title-page entry but which has no blank line at all has no title page.
FountainTitlePage parseFountainTitlePage(const QString &text);

// The index of the line where the body starts; 0 without a title page.
qsizetype fountainTitlePageEnd(const QStringList &lines);

// Fountain text of the elements, without a title page and without a final
// line feed. Elements are separated by a blank line, except the lines of a
// speech. Forcing marks are written where the bare text would read as
// another kind, so that reading the result gives the elements back.
QString writeFountain(const std::vector<ScreenplayElement> &elements);

// The Fountain text of one element on its own.
QString fountainLineForElement(const ScreenplayElement &element);

// The text re-written in normal form: the title page lines kept as they are,
// scene headings, cues and transitions upper-cased, one blank line between
// elements. Applying it twice gives what applying it once gave.
QString tidyFountain(const QString &text);

// The line re-typed to the next (forward) or previous kind of the cycle
// action, scene heading, character cue, transition. The line is tested as
// passed, without trimming.
QString cycleFountainLineKind(const QString &line, bool forward);

// One flag per current element: true when it has no partner in an alignment
// with the baseline (new or edited); deleted elements leave no mark. An empty
// baseline marks nothing. When the changed middle left after the common
// prefix and suffix would need more than 4,000,000 table cells, that whole
// middle is marked, which bounds memory at 16 MB.
std::vector<bool> markScreenplayRevisions(
    const std::vector<ScreenplayElement> &current, const std::vector<ScreenplayElement> &baseline);

// The cue without its last parenthesised extension, trimmed:
// "JOHN (V.O.) (CONT'D)" gives "JOHN (V.O.)".
QString characterBaseName(const QString &cue);

// Line tests, each on the string exactly as given.
bool isSceneHeadingLine(const QString &line); // INT, EXT, EST, INT./EXT, I/E, then "." or space
bool isFountainPageBreak(const QString &line); // three or more "=" and nothing else
bool isTransitionLine(const QString &line); // upper-case and ending in "TO:"
bool isUpperCaseLine(const QString &line); // a letter and no lower-case letter
bool isFountainTitleKey(const QString &key); // one of the title-page keys, any case
// True when an action paragraph must be written with "!" to read back as
// action: its first line would read as a heading, a transition or a mark, or
// as a cue with dialogue below it.
bool actionNeedsForceMarker(const QString &text);

} // namespace iw::app::document
