/*
 * Builds screenplay elements from short literals and prints them readably when a gtest comparison
 * fails. The short builders all go through element(), which alone knows the field order of
 * ScreenplayElement, so a change to that order is made there. PrintTo sits in the element's own
 * namespace, not beside the builders, because gtest finds it by argument-dependent lookup.
 */
#pragma once

// Short builders and readable gtest output for screenplay element lists.

#include "app/document/screenplay.h"

#include <ostream>
#include <vector>

namespace iw::app::document {

inline void PrintTo(const ScreenplayElement &element, std::ostream *out)
{
    // Indexed by the enumerator's integer value, so the names must keep the order of
    // ScreenplayElementKind.
    static const char *const names[]
        = { "Heading", "Action", "Cue", "Dialogue", "Paren", "Trans", "Centered", "Section", "Synopsis", "Break" };
    // A value outside 0 to 9 prints as "?" instead of reading past the table; an eleventh kind
    // needs both a name and a higher bound.
    const auto kind = static_cast<int>(element.kind);
    *out << (kind >= 0 && kind < 10 ? names[kind] : "?") << '(' << '"' << element.text.toStdString() << '"';
    // Dual and depth appear only when they differ from the builders' defaults, which keeps plain
    // elements short.
    if (element.dualDialogue)
        *out << ", dual";
    if (element.sectionDepth != 1)
        *out << ", depth " << element.sectionDepth;
    *out << ')';
}

} // namespace iw::app::document

namespace screenplayfixture {

using iw::app::document::ScreenplayElement;
using iw::app::document::ScreenplayElementKind;
using Elements = std::vector<ScreenplayElement>;

inline ScreenplayElement element(ScreenplayElementKind kind, const char *text, bool dual = false, int depth = 1)
{
    // Decoding as UTF-8 lets literals such as "Émile" arrive intact.
    return ScreenplayElement { kind, QString::fromUtf8(text), dual, depth };
}
inline ScreenplayElement H(const char *text)
{
    return element(ScreenplayElementKind::SceneHeading, text);
}
inline ScreenplayElement A(const char *text)
{
    return element(ScreenplayElementKind::Action, text);
}
inline ScreenplayElement C(const char *text, bool dual = false)
{
    return element(ScreenplayElementKind::Character, text, dual);
}
inline ScreenplayElement D(const char *text, bool dual = false)
{
    return element(ScreenplayElementKind::Dialogue, text, dual);
}
inline ScreenplayElement P(const char *text, bool dual = false)
{
    return element(ScreenplayElementKind::Parenthetical, text, dual);
}
inline ScreenplayElement T(const char *text)
{
    return element(ScreenplayElementKind::Transition, text);
}
inline ScreenplayElement Ctr(const char *text)
{
    return element(ScreenplayElementKind::Centered, text);
}
inline ScreenplayElement S(int depth, const char *text)
{
    return element(ScreenplayElementKind::SectionHeading, text, false, depth);
}
inline ScreenplayElement Syn(const char *text)
{
    return element(ScreenplayElementKind::Synopsis, text);
}
inline ScreenplayElement PB()
{
    return element(ScreenplayElementKind::PageBreak, "");
}

} // namespace screenplayfixture
