#pragma once

#include "core/document/document.h"
#include "core/foundation/id.h"

#include <QtCore/QString>

#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::app::library {
class MountedLibraries;
}

// Manuscript compile: the project's document tree as an ordered list of
// sections, one per document, which every manuscript exporter consumes. The
// functions only read the project, on the caller's thread, and never fail:
// ids of no object, non-documents, hidden documents and second visits are
// skipped silently.
namespace iw::app::publishing {

// What to compile. Filled by the caller, read only.
struct CompileOptions
{
    // The document whose subtree is compiled; null compiles every top-level
    // document.
    core::foundation::ContentId rootId;
    // The audience the export is for; empty means everyone.
    QString audience;
    bool includeSynopses = false;
    // Replace embeds by the embedded objects' Markdown.
    bool expandEmbeds = false;
    // Where embed targets are looked up besides the project; may be null.
    const library::MountedLibraries *libraries = nullptr;
};

// One compiled document.
struct ManuscriptSection
{
    // Depth in the compiled tree: 1 for the root of the compile; not clamped.
    int level = 1;
    QString title; // as stored, may be empty
    QString synopsis; // as stored when synopses are included, else empty
    QString markdown; // the body made ready for export
    core::foundation::ContentId id; // the document it was compiled from; null when made by hand
    friend bool operator==(const ManuscriptSection &, const ManuscriptSection &) = default;
};

struct ManuscriptOutlineEntry
{
    core::foundation::ContentId id;
    int level = 1;
    QString title;
    friend bool operator==(const ManuscriptOutlineEntry &, const ManuscriptOutlineEntry &) = default;
};

// The documents named by the options in reading order (depth first, children
// in manuscript tree order), each with its body prepared: embeds the audience
// may not see removed, the rest expanded when asked, the document's referenced
// footnotes appended as definition lines. Footnote ids are unique in the
// compile: the notes are numbered on through all sections ("[^1]", "[^2]",
// ...) in order of first reference, so that joined sections never mix up
// their notes. A document hidden from the audience
// takes its whole subtree with it; a loop in the parent links is walked once.
// HTML bodies are converted to Markdown, which needs the application object.
std::vector<ManuscriptSection> collectManuscriptSections(
    const core::project::Project &project, const CompileOptions &options);

// A compile in two halves, for a caller that must not hold the project's
// thread for long: the draft reads the project (each body with its embeds
// handled and HTML made Markdown; a body without an embed is the stored text
// itself, shared, so drafting a long manuscript is quick), and the finish
// numbers and attaches the footnotes (most of the work) without reading the
// project, on any thread. finishManuscriptSections(draftManuscriptSections(p,
// o)) is collectManuscriptSections(p, o).
struct ManuscriptDraft
{
    // The body is still without its footnotes.
    ManuscriptSection section;
    // The document's footnotes as stored.
    std::vector<core::document::Footnote> footnotes;
};
std::vector<ManuscriptDraft> draftManuscriptSections(
    const core::project::Project &project, const CompileOptions &options);
std::vector<ManuscriptSection> finishManuscriptSections(std::vector<ManuscriptDraft> drafts);

// Every document of the whole tree in the same reading order, without any
// audience filter: the choice of parts an export can be limited to.
std::vector<ManuscriptOutlineEntry> listManuscriptDocuments(const core::project::Project &project);

// The sections as one Markdown manuscript: a heading per section (its level
// clamped to 1..6), the synopsis as a block quote, the body; empty for no
// sections.
QString renderManuscriptMarkdown(const std::vector<ManuscriptSection> &sections);

// The manuscript as one self-contained HTML page: the Markdown of
// renderManuscriptMarkdown rendered by the dialect's own converter (so
// attribute lines, footnotes and tables come out as such), inside
// wrapHtmlPage with the title as page title and no navigation.
QString renderManuscriptHtmlPage(const QString &title, const std::vector<ManuscriptSection> &sections);

} // namespace iw::app::publishing
