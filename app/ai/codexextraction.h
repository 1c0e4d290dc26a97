#pragma once

#include "app/ai/airecords.h"
#include "core/foundation/id.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace iw::core::project {
class Project;
}

// Codex extraction: the model lists the characters, locations, items,
// organizations and events the manuscript mentions that the codex does not
// have yet. The context texts read the project (GUI thread) and leave out
// every object excluded from AI; the request and the reader are pure.
namespace iw::app::ai {

// One entity the model proposes.
struct CodexCandidate
{
    QString name;
    QString category;
    QString summary;

    friend bool operator==(const CodexCandidate &, const CodexCandidate &) = default;
};

// The request (temperature 0.2): the existing names joined by ", " (or
// "(none)") that the model must not repeat, then the manuscript.
AiRequest buildCodexExtractionRequest(const QString &manuscriptText, const QStringList &existingNames);
// The names of the entities not excluded from AI, in id order, as stored;
// names that are blank are left out.
QStringList codexEntityNames(const core::project::Project &project);
// The plain text of every document not excluded from AI but `leftOut`, in
// id order (not the manuscript order), each trimmed, blank ones left out,
// joined by one empty line; the whole of it, never shortened.
QString manuscriptPlainText(const core::project::Project &project, core::foundation::ContentId leftOut = {});
// The reply's array, element by element: objects with a non-blank "name"
// string, trimmed; a name seen before in any letter case is dropped (the
// first wins); a blank "category" becomes "Other"; "summary" trimmed, maybe
// empty. Members that are not strings read as empty text.
std::vector<CodexCandidate> parseCodexExtraction(const QString &reply);

} // namespace iw::app::ai
