#pragma once

// A small codex for the codex panel tests: "People" declares one property of
// every type plus a fixed one, "Heroes" sits beneath it with one of its own,
// "Places" stands apart. Aria is a hero, Bram one of the people, Cole a place.

#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "support/mcpworld.h"

#include <QtWidgets/QPushButton>

#include <memory>

namespace iw::test {

struct CodexFixture
{
    CodexFixture()
    {
        using core::taxonomy::Field;
        using core::taxonomy::FieldType;
        core::project::Project &project = workspace->project();
        people = addCategory(project, QStringLiteral("People"));
        heroes = addCategory(project, QStringLiteral("Heroes"), people);
        places = addCategory(project, QStringLiteral("Places"));
        core::taxonomy::Category *peopleCategory = project.taxonomy().category(people);
        peopleCategory->setField(Field(QStringLiteral("notes"), QStringLiteral("Notes"), FieldType::text));
        peopleCategory->setField(Field(QStringLiteral("age"), QStringLiteral("Age"), FieldType::number));
        peopleCategory->setField(Field(QStringLiteral("born"), QStringLiteral("Born"), FieldType::date));
        peopleCategory->setField(Field(QStringLiteral("site"), QStringLiteral("Site"), FieldType::url));
        peopleCategory->setField(Field(QStringLiteral("alive"), QStringLiteral("Alive"), FieldType::boolean));
        Field mood(QStringLiteral("mood"), QStringLiteral("Mood"), FieldType::choice);
        mood.setOptions({ QStringLiteral("Calm"), QStringLiteral("Angry") });
        peopleCategory->setField(mood);
        Field friendField(QStringLiteral("friend"), QStringLiteral("Friend"), FieldType::reference);
        friendField.setReferenceCategory(people);
        peopleCategory->setField(friendField);
        Field realm(QStringLiteral("realm"), QStringLiteral("Realm"), FieldType::text);
        realm.setFixed(true);
        realm.setFixedValue(QStringLiteral("Evermere"));
        peopleCategory->setField(realm);
        project.taxonomy().category(heroes)->setField(
            Field(QStringLiteral("quest"), QStringLiteral("Quest"), FieldType::text));
        aria = addEntity(project, heroes, QStringLiteral("Aria"));
        bram = addEntity(project, people, QStringLiteral("Bram"));
        cole = addEntity(project, places, QStringLiteral("Cole"));
    }

    std::unique_ptr<app::workspace::Workspace> workspace = std::make_unique<app::workspace::Workspace>();
    core::foundation::CategoryId people;
    core::foundation::CategoryId heroes;
    core::foundation::CategoryId places;
    core::entity::Entity *aria = nullptr;
    core::entity::Entity *bram = nullptr;
    core::entity::Entity *cole = nullptr;
};

// The first push button under the widget with exactly that text, or null.
inline QPushButton *buttonNamed(const QWidget &parent, const QString &text)
{
    for (QPushButton *button : parent.findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace iw::test
