#pragma once

#include "core/foundation/id.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <map>
#include <vector>

namespace iw::core::document {
class Document;
}
namespace iw::core::project {
class Project;
}
namespace iw::app::library {
class MountedLibraries;
}

// Read-only queries behind the manuscript and analytics panels. None of them
// changes the project or fails; they run on the thread that owns the project.
namespace iw::app::document {

struct ManuscriptScene
{
    core::foundation::ContentId documentId;
    QString title;
    int value = 0; // words in scenesInManuscriptOrder, tension in tensionSeries

    friend bool operator==(const ManuscriptScene &, const ManuscriptScene &) = default;
};

// Every tag of every object of the project and its libraries, once each
// (compared exactly), sorted with the current locale's collation (ties by
// code units).
QStringList allTags(const core::project::Project &project, const library::MountedLibraries &libraries);

// Every document once, in reading order (depth first, parents before their
// children, siblings in tree order) with its rendered word count. Documents
// the tree cannot reach (their parent is missing, or their parents form a
// cycle) follow in id order, each with its subtree, instead of being lost.
std::vector<ManuscriptScene> scenesInManuscriptOrder(const core::project::Project &project);

// The documents of scenesInManuscriptOrder that have a tension level above 0,
// with that level.
std::vector<ManuscriptScene> tensionSeries(const core::project::Project &project);

// The documents tagged with the plot thread (exact comparison), in id order.
std::vector<const core::document::Document *> documentsInPlotThread(
    const core::project::Project &project, const QString &threadId);

// Prose and screenplay documents with text but without any plot thread, in id
// order; notes and empty documents never count.
std::vector<const core::document::Document *> untaggedScenes(const core::project::Project &project);

// The largest day total of the log between from and to, both included; 0 when
// no logged day falls in the range.
int maxDailyWords(const std::map<QDate, int> &log, QDate from, QDate to);

// 0 for no words (or no maximum), else 1 to 4: a quarter of the maximum per
// level, rounded up, so any words give at least 1 and the maximum gives 4.
int writingHeatLevel(int words, int maximum);

} // namespace iw::app::document
