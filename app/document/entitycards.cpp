/*
 * Gathers entity names into sorted lists and builds the small HTML cards that show an entity's
 * name, category, summary and picture. Both card functions first find the entity, then leave the
 * markup to entityCardBody, which takes the summary from entitySummaryEntry. Looking through the
 * mounted libraries also means finding the owner of each object, since the owner decides which
 * taxonomy and which folder apply. A picture path reaches the markup only after
 * containedPicturePath has accepted it.
 */
#include "app/document/entitycards.h"

#include "app/library/mountedlibraries.h"
#include "core/entity/entity.h"
#include "core/media/media.h"
#include "core/project/project.h"
#include "core/taxonomy/taxonomy.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <algorithm>

namespace iw::app::document {

namespace {

void sortEntityNames(std::vector<QString> &names)
{
    // Distinct strings may compare equal in the locale. The code-unit tie-break keeps identical
    // names adjacent, which std::unique needs to drop every duplicate.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int order = QString::localeAwareCompare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    names.erase(std::unique(names.begin(), names.end()), names.end());
}

// The absolute path of the picture when it names a regular file inside the
// folder; empty otherwise. Symbolic links are followed before the check so a
// link inside the folder cannot point out of it.
QString containedPicturePath(const QString &folder, const QString &assetPath)
{
    // Empty when the folder does not exist, so no picture can be accepted then.
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return {};
    // An absolute assetPath replaces the folder here and ".." parts stay in, so only the prefix
    // check below keeps the result inside.
    const QFileInfo file(QDir(folder).absoluteFilePath(assetPath));
    const QString resolved = file.canonicalFilePath();
    if (resolved.isEmpty() || !QFileInfo(resolved).isFile())
        return {};
    // The closing slash stops a sibling from matching: with root "/a/proj", the file
    // "/a/proj2/x.png" would otherwise pass.
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    if (!resolved.startsWith(prefix))
        return {};
    return resolved;
}

} // namespace

void appendEntityNames(const core::content::ContentObject *object, std::vector<QString> &names)
{
    const auto *entity = dynamic_cast<const core::entity::Entity *>(object);
    if (!entity)
        return;
    if (!entity->name().isEmpty())
        names.push_back(entity->name());
    for (const QString &alias : entity->aliases()) {
        if (!alias.isEmpty())
            names.push_back(alias);
    }
}

std::vector<QString> entityNameList(const core::project::Project &project)
{
    std::vector<QString> names;
    for (const core::foundation::ContentId &id : project.objectIds())
        appendEntityNames(project.object(id), names);
    sortEntityNames(names);
    return names;
}

std::vector<QString> entityNameList(const core::project::Project &project, const library::MountedLibraries &libraries)
{
    std::vector<QString> names;
    for (const core::foundation::ContentId &id : libraries.allObjects(project))
        appendEntityNames(libraries.findObject(project, id), names);
    sortEntityNames(names);
    return names;
}

std::pair<QString, QString> entitySummaryEntry(const core::entity::Entity &entity)
{
    // The candidates form the outer loop so that a filled "summary" wins even when "description"
    // comes first in the values. An empty one is passed over, and the search goes on.
    for (const QLatin1String candidate : { QLatin1String("summary"), QLatin1String("description") }) {
        for (const auto &[key, value] : entity.values()) {
            if (key.toLower() == candidate && !value.isEmpty())
                return { value, key };
        }
    }
    return {};
}

QString entitySummaryText(const core::entity::Entity &entity)
{
    return entitySummaryEntry(entity).first;
}

QString entityCardBody(
    const core::entity::Entity &entity, const core::taxonomy::Taxonomy &taxonomy, const QString &picturePath)
{
    QStringList lines;
    lines << QStringLiteral("<b>") + entity.name().toHtmlEscaped() + QStringLiteral("</b>");
    if (const core::taxonomy::Category *category = taxonomy.category(entity.categoryId()))
        lines << category->name().toHtmlEscaped();
    const QString summary = entitySummaryText(entity);
    if (!summary.isEmpty())
        lines << summary.toHtmlEscaped();
    QString card = lines.join(QStringLiteral("<br>"));
    // Escaping also covers double quotes, so a path cannot end the src attribute early.
    if (!picturePath.isEmpty())
        card.prepend(QStringLiteral("<img src=\"%1\" width=\"140\"><br>").arg(picturePath.toHtmlEscaped()));
    return card;
}

QString entityCardHtml(const core::project::Project &project, const library::MountedLibraries &libraries,
    core::foundation::ContentId id, const QString &projectFolder)
{
    const auto *entity = dynamic_cast<const core::entity::Entity *>(libraries.findObject(project, id));
    if (!entity)
        return {};
    // The category id is looked up in the taxonomy of the project that holds the entity, not in
    // that of the open project.
    const core::project::Project *owner = libraries.owningProject(project, id);

    QString picture;
    if (!projectFolder.isEmpty() && !entity->gallery().empty()) {
        // Only the first item counts: when it is no image, later ones are not tried.
        const core::foundation::ContentId mediaId = entity->gallery().front();
        const auto *media = dynamic_cast<const core::media::Media *>(libraries.findObject(project, mediaId));
        if (media && media->kind() == core::media::MediaKind::image && !media->assetPath().isEmpty()) {
            // The folder follows the owner of the media, not of the entity, because assetPath is
            // resolved against it.
            QString folder = projectFolder;
            const core::project::Project *mediaOwner = libraries.owningProject(project, mediaId);
            if (mediaOwner && mediaOwner != &project) {
                for (const library::MountedLibrary &library : libraries.libraries()) {
                    if (library.project.get() == mediaOwner) {
                        folder = library.folder;
                        break;
                    }
                }
            }
            picture = containedPicturePath(folder, media->assetPath());
        }
    }
    return entityCardBody(*entity, (owner ? owner : &project)->taxonomy(), picture);
}

QString entityCardHtml(const core::project::Project &project, core::foundation::ContentId id)
{
    // Searches the project alone, so an id found only in a library gives an empty card.
    const auto *entity = dynamic_cast<const core::entity::Entity *>(project.object(id));
    if (!entity)
        return {};
    return entityCardBody(*entity, project.taxonomy(), QString());
}

} // namespace iw::app::document
