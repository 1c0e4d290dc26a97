#pragma once

// Screenplay pages in the conventional layout and their HTML.
//
// Elements are laid on pages of a fixed number of lines, each element's height
// estimated from its text length and a per-kind wrap width (no text layout
// engine is involved). Scene headings and cues are kept with what follows
// them; a speech that does not fit is broken between its elements with
// "(MORE)" at the foot and the cue followed by " (CONT'D)" on the next page.
// Pure functions, safe on any thread; nothing fails.

#include "app/document/screenplay.h"

#include <QtCore/QString>

#include <vector>

namespace iw::app::document {

struct ScreenplayPage
{
    int number = 1;
    // The elements on the page in order, including the "(MORE)" and
    // " (CONT'D)" elements that pagination inserts.
    std::vector<ScreenplayElement> elements;
    // One revision flag per element of the page.
    std::vector<bool> changed;
};

struct ScreenplayPageHeader
{
    QString label; // shown at the left of every page header
    QString tint; // a CSS colour for the page background; empty for none
};

// Pages of linesPerPage lines (below 1 means 55). changed is indexed like
// elements; a missing flag counts as false. Section headings and synopses
// never appear on pages; a page break ends a page that holds elements. An
// element taller than a page overflows its page. There is always at least one
// page, numbered 1.
std::vector<ScreenplayPage> paginateScreenplay(
    const std::vector<ScreenplayElement> &elements, int linesPerPage, const std::vector<bool> &changed);

// The number of pages at 55 lines without flags.
int screenplayPageCount(const std::vector<ScreenplayElement> &elements);

// One HTML fragment of all pages, each with a header (label and page number)
// and numbered scene headings; changed elements get a red asterisk. In print
// mode every page after the first starts with a page break; on screen the
// pages are separated by a dashed rule. All text is HTML-escaped.
QString renderScreenplayHtml(const std::vector<ScreenplayPage> &pages, const ScreenplayPageHeader &header, bool print);

// The page tint of a revision name ("Blue", "pink revision", or a revision
// number from 2); empty when none applies.
QString revisionColor(const QString &name);

// The estimated height in lines: 0 for a page break, otherwise each "\n"-part
// wrapped at the kind's width (cue and dialogue 35, parenthetical 25, others
// 60), at least one line each.
int screenplayElementLines(const ScreenplayElement &element);

// The inline CSS of a kind's paragraph; empty for a page break.
QString screenplayElementStyle(ScreenplayElementKind kind);

// The HTML paragraph of one element. A scene heading increments sceneCounter
// and shows the new number in front of its text.
QString screenplayElementHtml(const ScreenplayElement &element, int &sceneCounter, bool changed);

} // namespace iw::app::document
