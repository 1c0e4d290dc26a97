#pragma once

// The project on disk as another program sees it, for the tests of what the
// window takes in from outside.

#include "app/workspace/workingcopy.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/foundation/id.h"
#include "core/project/project.h"

#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace iw::test {

// The project as a fresh open reads it from disk, in working folders of its
// own below scratch so the window's are not touched; null when it cannot be
// opened.
inline std::unique_ptr<app::workspace::Workspace> reopenFromDisk(const QString &path, const QTemporaryDir &scratch)
{
    app::workspace::WorkingCopyPaths paths;
    paths.workingCopiesRoot = scratch.filePath(QStringLiteral("copies"));
    paths.backupFolder = scratch.filePath(QStringLiteral("backups"));
    paths.backupStamp = QStringLiteral("20260101-000000000");
    auto opened = app::workspace::Workspace::open(path, paths);
    EXPECT_TRUE(opened.ok()) << opened.message().toStdString();
    return opened.ok() ? std::move(opened).value() : nullptr;
}

// Another program's save: the project opened beside the window (as
// reopenFromDisk), changed and saved.
inline void saveElsewhere(const QString &path, const std::function<void(core::project::Project &)> &change)
{
    QTemporaryDir scratch;
    auto other = reopenFromDisk(path, scratch);
    ASSERT_TRUE(other);
    change(other->project());
    other->markModified();
    const auto saved = other->save();
    ASSERT_TRUE(saved.ok()) << saved.message().toStdString();
}

// The body of the document of the id; empty when there is none.
inline QString documentBody(const core::project::Project &project, core::foundation::ContentId id)
{
    const auto *document = dynamic_cast<const core::document::Document *>(project.object(id));
    return document ? document->body() : QString();
}

} // namespace iw::test
