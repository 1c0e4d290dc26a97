#pragma once

// A table runner for app operations: each row runs one operation on a fresh
// fixture (anything with a project and an undo stack) and checks what the
// writer would see: a refusal with its message and nothing pushed, an
// unchanged answer with nothing pushed, or exactly one step with its label
// whose undo gives back the very files a save would have written before and
// whose redo gives the files of the first run again. A fixture with a
// storedFiles() member (a project saved in a folder) is compared by what
// that answers instead, for example the bytes a real save wrote.

#include "app/content/displayname.h"
#include "app/persistence/projectfolder.h"
#include "core/content/contentobject.h"
#include "core/foundation/result.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace iw::test {

// What an operation answered: the refusal's message, or empty when it did
// not refuse.
template <typename T> QString refusalOf(const core::foundation::Result<T> &result)
{
    return result ? QString() : result.message();
}

// The id of the first object of the type whose shown name is `name`; null
// when there is none.
template <typename T> core::foundation::ContentId named(const core::project::Project &project, const QString &name)
{
    for (const core::foundation::ContentId &id : project.objectIds()) {
        if (const auto *object = project.objectAs<T>(id); object && app::content::displayName(object) == name)
            return id;
    }
    return {};
}

// run performs the operation and answers refusalOf its result. label is the
// step it must push; an empty label means no step (a refusal when refusal is
// set, else an answer that nothing changes). check looks at the fixture
// after a step. leftBehind names the stored files the step adds and its undo
// leaves in place (a copy imported into the project's assets).
template <typename Fixture> struct OperationRow
{
    const char *name;
    std::function<QString(Fixture &)> run;
    QString label;
    void (*check)(const Fixture &) = nullptr;
    QString refusal = QString();
    QStringList leftBehind = QStringList();
};

// A project a builder made, with an undo stack of its own: the fixture of a
// table whose rows need nothing more.
struct BuiltProject
{
    explicit BuiltProject(std::unique_ptr<core::project::Project> built) : owned(std::move(built)) { }

    std::unique_ptr<core::project::Project> owned;
    core::project::Project &project = *owned;
    core::undo::UndoStack stack;
};

// The maker runOperationTable takes, over a builder of the project.
inline std::function<std::unique_ptr<BuiltProject>()> builtProject(
    std::function<std::unique_ptr<core::project::Project>()> build)
{
    return [build = std::move(build)] { return std::make_unique<BuiltProject>(build()); };
}

// The stored files the fixture's project has now: its storedFiles() when it
// has one, else the files a save would write.
template <typename Fixture> auto storedFilesOf(Fixture &fixture)
{
    if constexpr (requires { fixture.storedFiles(); })
        return fixture.storedFiles();
    else
        return app::persistence::projectFiles(fixture.project);
}

// The paths whose bytes differ between two sets of stored files (written,
// added or removed), in path order.
inline QStringList changedFilePaths(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after)
{
    QStringList paths;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const auto old = before.constFind(it.key());
        if (old == before.cend() || *old != it.value())
            paths << it.key();
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            paths << it.key();
    }
    paths.sort();
    return paths;
}

template <typename Fixture>
void runOperationTable(
    const std::vector<OperationRow<Fixture>> &rows, const std::function<std::unique_ptr<Fixture>()> &makeFixture)
{
    for (const OperationRow<Fixture> &row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<Fixture> fixture = makeFixture();
        core::undo::UndoStack &stack = fixture->stack;
        const bool wasModified = stack.isModified();
        const auto before = storedFilesOf(*fixture);

        EXPECT_EQ(row.run(*fixture), row.refusal);
        EXPECT_FALSE(stack.isMacroOpen()) << "the operation left a macro open";
        if (row.label.isEmpty()) {
            EXPECT_EQ(stack.undoCount(), 0) << "no step was expected";
            EXPECT_EQ(stack.isModified(), wasModified) << "the project was marked";
            EXPECT_EQ(storedFilesOf(*fixture), before) << "the project changed";
            continue;
        }
        ASSERT_EQ(stack.undoCount(), 1) << "one step was expected";
        EXPECT_EQ(stack.undoText(), row.label);
        const auto done = storedFilesOf(*fixture);
        EXPECT_NE(done, before) << "the step changed nothing";
        if (row.check)
            row.check(*fixture);
        stack.undo();
        if (row.leftBehind.isEmpty())
            EXPECT_EQ(storedFilesOf(*fixture), before) << "undo did not give back the files";
        else
            EXPECT_EQ(changedFilePaths(before, storedFilesOf(*fixture)), row.leftBehind)
                << "undo did not give back the files";
        stack.redo();
        EXPECT_EQ(storedFilesOf(*fixture), done) << "redo did not repeat the step";
    }
}

} // namespace iw::test
