#pragma once

// A small codex shared by the command and inheritance tests, and a snapshot of
// everything the category, field and entity commands can touch, so a test can
// compare the whole affected state before and after.

#include "core/entity/entity.h"
#include "core/entity/entitytemplate.h"
#include "core/project/project.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/command.h"
#include "core/undo/undostack.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace iw::test {

using core::foundation::CategoryId;
using core::foundation::ContentId;

inline core::taxonomy::Field textField(const QString &key)
{
    return core::taxonomy::Field(key, key.toUpper(), core::taxonomy::FieldType::text);
}

inline QStringList keysOf(const std::vector<core::taxonomy::Field> &fields)
{
    QStringList keys;
    for (const auto &field : fields)
        keys << field.key();
    return keys;
}

struct EntityState
{
    CategoryId categoryId;
    QString name;
    int sortIndex = 0;
    std::map<QString, QString> values;
    std::optional<qint64> birth;
    std::optional<qint64> death;
    std::vector<core::entity::TimedValue> timedValues;
    std::set<QString> aliases;
    std::vector<ContentId> gallery;
    std::vector<core::taxonomy::Field> ownFields;

    friend bool operator==(const EntityState &, const EntityState &) = default;
};

struct CodexState
{
    std::vector<core::taxonomy::Category> categories;
    std::map<ContentId, EntityState> entities;
    std::vector<core::entity::EntityTemplate> templates;

    friend bool operator==(const CodexState &, const CodexState &) = default;
};

inline CodexState snapshot(const core::project::Project &project)
{
    CodexState state;
    for (CategoryId id : project.taxonomy().categoryIds())
        state.categories.push_back(*project.taxonomy().category(id));
    for (ContentId id : project.objectIds()) {
        if (const auto *e = project.objectAs<core::entity::Entity>(id)) {
            state.entities[id] = { e->categoryId(), e->name(), e->sortIndex(), e->values(), e->birthInstant(),
                e->deathInstant(), e->timedValues(), e->aliases(), e->gallery(), e->ownFields() };
        }
    }
    state.templates = project.entityTemplates();
    return state;
}

// root R (a, b, c) > S (d) > G; top-level T; entity E in S with values;
// H hangs under E (inherits a; own h) > H2; entity F in H.
struct Codex
{
    core::project::Project project;
    CategoryId R, S, G, T, H, H2;
    ContentId E, F;

    Codex()
    {
        auto &tax = project.taxonomy();
        R = addCategory(QStringLiteral("R"), {}, { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
        S = addCategory(QStringLiteral("S"), R, { QStringLiteral("d") });
        G = addCategory(QStringLiteral("G"), S, {});
        T = addCategory(QStringLiteral("T"), {}, {});
        auto e = std::make_unique<core::entity::Entity>(ContentId::create(), S, QStringLiteral("E"));
        e->setValue(QStringLiteral("a"), QStringLiteral("1"));
        e->setValue(QStringLiteral("b"), QStringLiteral("2"));
        e->setValue(QStringLiteral("d"), QStringLiteral("4"));
        E = e->id();
        project.addObject(std::move(e));
        H = addCategory(QStringLiteral("H"), {}, { QStringLiteral("h") });
        tax.category(H)->setParentEntityId(E);
        tax.category(H)->setInheritedKeys({ QStringLiteral("a") });
        H2 = addCategory(QStringLiteral("H2"), H, {});
        auto f = std::make_unique<core::entity::Entity>(ContentId::create(), H, QStringLiteral("F"));
        F = f->id();
        project.addObject(std::move(f));
    }

    CategoryId addCategory(const QString &name, CategoryId parent, const QStringList &fields)
    {
        core::taxonomy::Category category(CategoryId::create(), name);
        category.setParentId(parent);
        for (const QString &key : fields)
            category.setField(textField(key));
        const CategoryId id = category.id();
        project.taxonomy().addCategory(std::move(category));
        return id;
    }

    core::taxonomy::Taxonomy *taxonomy() { return &project.taxonomy(); }
    core::taxonomy::Category &category(CategoryId id) { return *project.taxonomy().category(id); }
    core::entity::Entity *entity(ContentId id) { return project.objectAs<core::entity::Entity>(id); }
};

// One row of a command table: build the command against a fresh codex, and
// check what redo did (a refused command must leave the state unchanged).
struct CommandCase
{
    const char *name;
    const char *label;
    std::function<std::unique_ptr<core::undo::Command>(Codex &)> make;
    std::function<void(Codex &)> checkDone; // null: the command must change nothing
};

// Pushes the command, undoes, redoes and undoes again, comparing the whole
// codex after each step.
inline void runCommandCase(const CommandCase &row)
{
    SCOPED_TRACE(row.name);
    Codex codex;
    core::undo::UndoStack stack;
    const CodexState before = snapshot(codex.project);
    auto command = row.make(codex);
    EXPECT_EQ(command->text(), QString::fromUtf8(row.label));
    stack.push(std::move(command));
    const CodexState done = snapshot(codex.project);
    if (row.checkDone) {
        EXPECT_NE(done, before);
        row.checkDone(codex);
    } else {
        EXPECT_EQ(done, before);
    }
    stack.undo();
    EXPECT_EQ(snapshot(codex.project), before);
    stack.redo();
    EXPECT_EQ(snapshot(codex.project), done);
    stack.undo();
    EXPECT_EQ(snapshot(codex.project), before);
}

} // namespace iw::test
