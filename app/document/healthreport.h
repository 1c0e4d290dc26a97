#pragma once

#include <QtCore/QString>

namespace iw::core::project {
class Project;
}

namespace iw::app::document {

// The Manuscript Health Report: one Markdown document (GitHub tables, its
// headings and labels in the interface's language) with the project's size, dialogue and narration, readability,
// point-of-view balance, style issues by category (the default rules over the
// whole manuscript, the ignore list playing no part) and codex coverage. Ends
// with one line feed. Reads the project only; each document is rendered once.
QString manuscriptHealthReport(const core::project::Project &project);

// Every document's rendered text in id order, joined by a blank line; the
// separator comes before every text but the first, empty texts included.
QString manuscriptRenderedText(const core::project::Project &project);

// The report's label of a style issue kind, translated; "Other" for an
// unknown kind.
QString styleCategoryLabel(int kind);

} // namespace iw::app::document
