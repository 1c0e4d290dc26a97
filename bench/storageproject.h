#pragma once

// The writer's project the storage benchmark opens and saves, shared by the
// benchmarks that measure work on a realistic project on disk.

#include "app/persistence/projectfolder.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/media/media.h"
#include "core/project/project.h"
#include "core/task/task.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <map>
#include <vector>

namespace iw::bench {

inline QString prose(QRandomGenerator &random, int words)
{
    static const char *vocabulary[]
        = { "the", "river", "lantern", "whispered", "across", "broken", "stone", "and", "she", "remembered", "a",
              "harbour", "where", "ships", "never", "returned", "*softly*", "**iron**", "gate", "of" };
    QString text;
    text.reserve(words * 7);
    for (int i = 0; i < words; ++i) {
        if (i > 0)
            text += (i % 120 == 0) ? QStringLiteral("\n\n") : QStringLiteral(" ");
        text += QLatin1StringView(vocabulary[random.bounded(20)]);
    }
    return text;
}

// Scene lengths of a novel and its notes: many short, some long.
inline int sceneWords(QRandomGenerator &random)
{
    const int bucket = random.bounded(10);
    if (bucket < 4)
        return 50 + random.bounded(250);
    if (bucket < 8)
        return 400 + random.bounded(1200);
    return 2000 + random.bounded(3000);
}

// A project of about `objects` objects: 30 % manuscript (one part per 200
// documents, one chapter per 10, scenes in them), 45 % entities filed in
// three levels of categories with a value for each of their fields, 15 %
// timeline events on a few timelines, 10 % tasks, and 8 media objects with
// their files.
struct StorageProject
{
    QTemporaryDir dir;
    QString folder;
    int objects = 0;
    qint64 jsonBytes = 0;
    int files = 0;
    core::foundation::ContentId editedScene;

    explicit StorageProject(int size)
    {
        folder = dir.filePath(QStringLiteral("Writer"));
        QRandomGenerator random { quint32(size) };
        core::project::Project project;

        const int manuscript = size * 30 / 100;
        core::foundation::ContentId part;
        core::foundation::ContentId chapter;
        int order = 0;
        for (int i = 0; i < manuscript; ++i) {
            auto doc = std::make_unique<core::document::Document>(core::foundation::ContentId::create(),
                core::document::DocumentKind::prose, QStringLiteral("Document %1").arg(i));
            if (i % 200 == 0) {
                doc->setTitle(QStringLiteral("Part %1").arg(i / 200 + 1));
                part = doc->id();
            } else if (i % 10 == 1) {
                doc->setParentId(part);
                doc->setTitle(QStringLiteral("Chapter %1").arg(i / 10 + 1));
                chapter = doc->id();
            } else {
                doc->setParentId(chapter);
                doc->setBody(prose(random, sceneWords(random)));
                if (editedScene.isNull())
                    editedScene = doc->id();
            }
            doc->setSortOrder(order++);
            project.addObject(std::move(doc));
        }

        // Categories: 4 roots, 4 children each, 4 grandchildren each, each
        // with a few fields; entities go to the leaves.
        std::vector<core::foundation::CategoryId> leaves;
        std::map<core::foundation::CategoryId, std::vector<QString>> fieldsOf;
        const auto addCategory
            = [&](const QString &name, core::foundation::CategoryId parent, const std::vector<QString> &inherited) {
                  core::taxonomy::Category category(core::foundation::CategoryId::create(), name);
                  if (!parent.isNull())
                      category.setParentId(parent);
                  std::vector<QString> keys = inherited;
                  for (int f = 0; f < 3; ++f) {
                      const QString key = name.toLower().replace(u' ', u'_') + QStringLiteral("_%1").arg(f);
                      category.setField(core::taxonomy::Field(key, QStringLiteral("Field %1").arg(f),
                          f == 1 ? core::taxonomy::FieldType::number : core::taxonomy::FieldType::text));
                      keys.push_back(key);
                  }
                  const core::foundation::CategoryId id = category.id();
                  project.taxonomy().addCategory(std::move(category));
                  fieldsOf[id] = keys;
                  return id;
              };
        for (int r = 0; r < 4; ++r) {
            const core::foundation::CategoryId root
                = addCategory(QStringLiteral("Root %1").arg(r), core::foundation::CategoryId(), {});
            for (int c = 0; c < 4; ++c) {
                const core::foundation::CategoryId child
                    = addCategory(QStringLiteral("Kind %1 %2").arg(r).arg(c), root, fieldsOf[root]);
                for (int g = 0; g < 4; ++g)
                    leaves.push_back(
                        addCategory(QStringLiteral("Sort %1 %2 %3").arg(r).arg(c).arg(g), child, fieldsOf[child]));
            }
        }
        const int entities = size * 45 / 100;
        for (int i = 0; i < entities; ++i) {
            const core::foundation::CategoryId category = leaves[size_t(random.bounded(int(leaves.size())))];
            auto entity = std::make_unique<core::entity::Entity>(
                core::foundation::ContentId::create(), category, QStringLiteral("Entity %1").arg(i));
            for (const QString &key : fieldsOf[category])
                entity->setValue(key, prose(random, 3 + random.bounded(20)));
            entity->setSortIndex(i);
            project.addObject(std::move(entity));
        }

        std::vector<core::foundation::ContentId> timelines;
        for (int t = 0; t < 4; ++t) {
            auto timeline = std::make_unique<core::timeline::Timeline>(
                core::foundation::ContentId::create(), QStringLiteral("Timeline %1").arg(t));
            timelines.push_back(timeline->id());
            project.addObject(std::move(timeline));
        }
        const int events = size * 15 / 100;
        for (int i = 0; i < events; ++i) {
            auto event = std::make_unique<core::timeline::TimelineEvent>(
                core::foundation::ContentId::create(), timelines[size_t(i % 4)], QStringLiteral("Event %1").arg(i));
            event->setStartMinute(qint64(i) * 1440);
            event->setDescription(prose(random, 10 + random.bounded(60)));
            project.addObject(std::move(event));
        }
        const int tasks = size - manuscript - entities - events - 4 - 8;
        for (int i = 0; i < tasks; ++i)
            project.addObject(std::make_unique<core::task::Task>(
                core::foundation::ContentId::create(), QStringLiteral("Task %1").arg(i)));

        QDir().mkpath(QDir(folder).filePath(QStringLiteral("assets")));
        for (int m = 0; m < 8; ++m) {
            const QString asset = QStringLiteral("assets/image%1.png").arg(m);
            QFile file(QDir(folder).filePath(asset));
            if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(200 * 1024, char(m))) != 200 * 1024)
                qFatal("could not write a media file");
            auto media = std::make_unique<core::media::Media>(core::foundation::ContentId::create(),
                core::media::MediaKind::image, QStringLiteral("Image %1").arg(m));
            media->setAssetPath(asset);
            project.addObject(std::move(media));
        }
        objects = int(project.objectIds().size());

        // The fixture is scratch: nothing waits for the disk while it is made.
        app::persistence::SaveOptions options;
        options.syncEachFile = false;
        if (!app::persistence::saveProject(project, folder, options).ok())
            qFatal("could not write the generated project");
        QDirIterator it(folder, { QStringLiteral("*.json") }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            jsonBytes += it.fileInfo().size();
            ++files;
        }
        // The workspace reads again every file changed within a few seconds
        // of its last look (the file system's clock may be too coarse to
        // show a second change); a project on disk is normally older.
        QThread::sleep(4);
    }
};

} // namespace iw::bench
