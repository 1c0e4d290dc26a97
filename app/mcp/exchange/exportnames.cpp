/*
 * Builds two look-up tables in their constructors, one from case-folded names to embed target ids
 * and one from lower-cased titles to the objects that bear them, and answers queries from those
 * tables alone. When names collide, the first table keeps just the first id, while the second
 * keeps all usable objects so that an ambiguous title can be refused. Neither table follows later
 * changes to the project.
 */
#include "app/mcp/exchange/exportnames.h"

#include "app/content/displayname.h"
#include "app/document/embeds.h"
#include "app/library/mountedlibraries.h"
#include "app/mcp/exchange/exportimport.h"
#include "core/content/contentobject.h"
#include "core/project/project.h"

#include <QtCore/QCoreApplication>

namespace iw::app::mcp {

using core::foundation::ContentId;
using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

ExportNameIndex::ExportNameIndex(const core::project::Project &project, const library::MountedLibraries &libraries)
{
    // Ascending ids, so the first object to claim a name is the one the scan
    // would find first.
    for (const ContentId &id : libraries.allObjects(project)) {
        const QString name = document::embedDisplayName(libraries.findObject(project, id)).toCaseFolded();
        if (!name.isEmpty() && !m_targets.contains(name))
            m_targets.insert(name, id);
    }
}

ContentId ExportNameIndex::embedTarget(const QString &name) const
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return {};
    // value() gives a null id for an unknown name, the same answer as for a blank one, so callers
    // have a single case to test with isNull().
    return m_targets.value(wanted.toCaseFolded());
}

PackTitleIndex::PackTitleIndex(const core::project::Project &project)
{
    for (const auto &[id, object] : project.objects()) {
        const QString name = content::displayName(object.get()).trimmed().toLower();
        if (name.isEmpty())
            continue;
        Titled &titled = m_titles[name];
        // Excluded objects leave only a flag, so a title borne by one usable and one excluded
        // object still counts as one match.
        if (object->isAiExcluded())
            titled.excludedSeen = true;
        else
            titled.usable.push_back(object.get());
    }
}

Result<const core::content::ContentObject *> PackTitleIndex::resolve(const QString &title) const
{
    const QString wanted = title.trimmed();
    if (wanted.isEmpty())
        return Error(QCoreApplication::translate("PackTitleIndex", "An object title in \"objects\" is empty."));
    const auto found = m_titles.constFind(wanted.toLower());
    if (found != m_titles.constEnd() && found->usable.size() == 1)
        return found->usable.front();
    if (found != m_titles.constEnd() && found->usable.size() > 1) {
        return Error(QCoreApplication::translate(
            "PackTitleIndex", "The title '%1' matches %2 objects; make it unique in the desktop app first.")
                         .arg(wanted, QString::number(found->usable.size())));
    }
    // Reached only when no usable object bears the title, so the refusal never hides a usable
    // match.
    if (found != m_titles.constEnd() && found->excludedSeen) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate(
                "PackTitleIndex", "'%1' is excluded from AI and cannot be included in a content pack.")
                .arg(wanted));
    }
    return Error(ErrorCode::notFound,
        QCoreApplication::translate("PackTitleIndex", "No object titled '%1' exists.").arg(wanted));
}

Result<const core::content::ContentObject *> resolvePackObject(
    const core::project::Project &project, const QString &title)
{
    // Walks the whole project for one title; for several titles, keep one PackTitleIndex and call
    // resolve on it.
    return PackTitleIndex(project).resolve(title);
}

} // namespace iw::app::mcp
