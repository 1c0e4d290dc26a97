#pragma once

#include <QtCore/QRegularExpression>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

namespace iw::core::content {
class ContentObject;
}
namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class Command;
}

namespace iw::app::entity {

// Rewriting every whole-word mention of an old text to a new one across the
// project's writing and codex, and the dry run that lists where they are.
//
// A mention is the old text, case-sensitively and literally, with no word
// character (a letter or digit of any script, or the underscore) right before
// or after it; mentions are found left to right without overlapping. Markup is
// never rewritten: object links and ids in any text, and in document bodies
// the HTML tags, character references, attribute blocks and link
// destinations. Locked objects are neither changed nor listed. Only the open
// project is searched; mounted libraries are not.
//
// The texts rewritten, and listed by the preview under these place phrases:
// entities: name ("name"), each alias ("alias"), each stored value
// ("field \"<key>\""), each timed value ("field \"<key>\" (over time)");
// documents: title ("name"), "body", "synopsis", "point_of_view", "status";
// tasks: title ("name"), "description"; timeline events: title ("name"),
// "description"; comments: body ("comment"); plot threads: name and
// description, one row per thread with place "name" when the name matches,
// else "description". No other text changes, so the preview lists nothing
// else: what it counts is exactly what the command rewrites.

struct RenameOccurrence
{
    QString objectName; // the holder's display name, or the plot thread's name
    QString kind; // the holder's serialized kind name, or "plot thread"
    QString place; // which text of the holder matched (see above)
    int count = 0; // mentions in that text, at least 1

    friend bool operator==(const RenameOccurrence &, const RenameOccurrence &) = default;
};

struct RenamePreview
{
    // Objects in id order, each in the order above, then the plot threads.
    std::vector<RenameOccurrence> occurrences;
    int total = 0; // the sum of the counts

    friend bool operator==(const RenamePreview &, const RenamePreview &) = default;
};

// Narrows a rename to what the caller may see: objects for which leaveOut
// answers true are neither listed, counted nor rewritten, as if they held no
// mention. Plot threads belong to the project and are always included.
struct RenameScope
{
    std::function<bool(const core::content::ContentObject &)> leaveOut;
};

// The mention pattern: "(?<!\w)<old text, escaped>(?!\w)" with Unicode
// properties, so letters of every script are word characters.
QRegularExpression mentionPattern(const QString &oldName);

// Where the old text is mentioned. Reads only; empty when the old text is
// empty after trimming or mentioned nowhere.
RenamePreview previewRename(
    const core::project::Project &project, const QString &oldName, const RenameScope &scope = {});

// How many locked objects mention the old text: the rename leaves them as
// they are. Objects the scope leaves out are not counted.
int lockedRenameHolders(const core::project::Project &project, const QString &oldName, const RenameScope &scope = {});

// One undo step, "Rename '<old>' to '<new>'", that rewrites every mention the
// preview lists, each mention replaced by the new text taken literally. Null
// when either text is empty after trimming, when they are equal (compared
// case-sensitively) or when nothing is mentioned. Both texts are used
// untrimmed. Not pushed: push it on the project's undo stack before anything
// else changes; it holds plain pointers into the project.
std::unique_ptr<core::undo::Command> buildRenameCommand(
    core::project::Project &project, const QString &oldName, const QString &newName, const RenameScope &scope = {});

} // namespace iw::app::entity
