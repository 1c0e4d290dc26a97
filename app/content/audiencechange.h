#pragma once

#include <QtCore/QString>

#include <memory>
#include <set>

namespace iw::core::content {
class ContentObject;
}
namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class Command;
}

namespace iw::app::content {

// Which objects a bulk audience change touches. An empty audience set means
// visible to everyone.
enum class AudienceChangeScope {
    UnrestrictedOnly = 0, // only objects visible to everyone
    All = 1, // every object whose set differs from the target
};

// True when the object's audience set differs from the target (names compared
// exactly, case-sensitively) and the scope admits the object.
bool needsAudienceChange(
    const core::content::ContentObject &object, const std::set<QString> &target, AudienceChangeScope scope);

// The number of objects buildAudienceChangeCommand would change. Reads only.
int countAudienceChanges(
    const core::project::Project &project, const std::set<QString> &target, AudienceChangeScope scope);

// One undo step, labelled "Set who can see this", that gives every object
// needing it the target set, in id order; null when nothing needs a change.
// The command is not pushed: the caller pushes it on the workspace's undo
// stack. It holds pointers to the objects and must not outlive them.
std::unique_ptr<core::undo::Command> buildAudienceChangeCommand(
    core::project::Project &project, const std::set<QString> &target, AudienceChangeScope scope);

} // namespace iw::app::content
