#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <vector>

namespace iw::core::content {
class ContentObject;
}
namespace iw::core::project {
class Project;
}
namespace iw::app::library {
class MountedLibraries;
}

namespace iw::app::mcp {

// The embed targets of a project and its mounted libraries by name, built in
// one pass so that checking every embed of a manuscript costs one look-up
// each instead of a walk over all objects. It answers exactly as
// document::resolveEmbedTarget: the name trimmed and compared without regard
// to case, the lowest id winning among equal names. Valid while the project
// and the libraries are not changed.
class ExportNameIndex
{
public:
    ExportNameIndex(const core::project::Project &project, const library::MountedLibraries &libraries);
    core::foundation::ContentId embedTarget(const QString &name) const;

private:
    QHash<QString, core::foundation::ContentId> m_targets;
};

// The objects of the open project by display name (trimmed, lower-cased),
// as the content-pack tool finds the titles it is given. Built in one pass;
// valid while the project is not changed.
class PackTitleIndex
{
public:
    explicit PackTitleIndex(const core::project::Project &project);
    // The one object of that title that is not excluded from AI, or the
    // refusal.
    core::foundation::Result<const core::content::ContentObject *> resolve(const QString &title) const;

private:
    struct Titled
    {
        std::vector<const core::content::ContentObject *> usable; // id order
        bool excludedSeen = false;
    };
    QHash<QString, Titled> m_titles;
};

} // namespace iw::app::mcp
