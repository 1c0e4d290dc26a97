#pragma once

// A workspace over a project folder of its own, for tests of what follows a
// reload: what fill puts into a blank project is saved to a temporary folder
// and opened from there, so reloadFromDisk has a disk to read, and another
// program's save can be made beside it.

#include "app/workspace/workspace.h"
#include "core/project/project.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace iw::test {

struct SavedWorkspace
{
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("Saga"));
    std::unique_ptr<app::workspace::Workspace> workspace;

    explicit SavedWorkspace(const std::function<void(core::project::Project &)> &fill) : SavedWorkspace(fill, QString())
    { }

    // The same in the given folder (empty: "Saga" in a temporary one), for a
    // test that needs the project on a disk of its own.
    SavedWorkspace(const std::function<void(core::project::Project &)> &fill, const QString &at)
    {
        if (!at.isEmpty())
            folder = at;
        app::workspace::Workspace blank;
        fill(blank.project());
        EXPECT_TRUE(blank.saveAsFolder(folder).ok());
        auto opened = app::workspace::Workspace::open(folder);
        EXPECT_TRUE(opened.ok());
        if (opened.ok())
            workspace = std::move(opened).value();
    }

    // Changes the project as another program would: its own workspace over
    // the folder, the change behind its stack, a save.
    void saveFromOutside(const std::function<void(core::project::Project &)> &change) const
    {
        auto other = app::workspace::Workspace::open(folder);
        ASSERT_TRUE(other.ok());
        change((*other)->project());
        (*other)->markModified();
        ASSERT_TRUE((*other)->save().ok());
    }
};

} // namespace iw::test
