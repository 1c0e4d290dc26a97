#pragma once

// A small codex in which one entity, Bob, is pointed at from every kind of
// place that can hold an entity: reference fields (inherited and own),
// timeline events, a map, a comment, a task, a research canvas, document
// links and the three project-level lists. Shared by the reference index and
// merge tests, which must agree on these places.

#include "core/canvas/canvas.h"
#include "core/content/objectlink.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/entity/entitytemplate.h"
#include "core/map/map.h"
#include "core/plot/plotthread.h"
#include "core/project/project.h"
#include "core/research/comment.h"
#include "core/task/task.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/timeline/timelineevent.h"
#include "core/timeline/timelinerecords.h"

#include <QtCore/QDateTime>

#include <functional>
#include <memory>
#include <vector>

namespace iw::test::entityworld {

using core::foundation::CategoryId;
using core::foundation::ContentId;

// Ids whose order is their number, so the project's id order is known.
inline ContentId worldId(int n)
{
    return ContentId::fromString(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

inline CategoryId worldCategory(int n)
{
    return CategoryId::fromString(QStringLiteral("20000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

inline core::entity::Entity *addWorldEntity(
    core::project::Project &project, ContentId id, CategoryId category, const QString &name)
{
    auto *added = project.addObject(std::make_unique<core::entity::Entity>(id, category, name));
    return static_cast<core::entity::Entity *>(added);
}

struct EntityWorld
{
    core::project::Project project;

    // Categories: Person (ally: reference, notes: text), Noble below it
    // (liege: reference).
    const CategoryId person = worldCategory(1);
    const CategoryId noble = worldCategory(2);

    // Objects, in id order.
    const ContentId robert = worldId(1); // entity, Noble; the merge target
    const ContentId bob = worldId(2); // entity, Person; the one pointed at
    const ContentId cara = worldId(3); // entity, Noble
    const ContentId battle = worldId(4); // timeline event
    const ContentId realm = worldId(5); // map
    const ContentId remark = worldId(6); // comment on Bob
    const ContentId chore = worldId(7); // task linked to Bob
    const ContentId board = worldId(8); // research canvas
    const ContentId chapter = worldId(9); // document linking Bob
    const ContentId aside = worldId(10); // document naming Bob in words only
    const ContentId dan = worldId(11); // entity, Person
    const ContentId feast = worldId(12); // timeline event with Robert and Bob
    const ContentId timeline = worldId(20); // not added: events only name it
    const ContentId mediaA = worldId(30);
    const ContentId mediaB = worldId(31);

    core::entity::Entity *robertEntity = nullptr;
    core::entity::Entity *bobEntity = nullptr;
    core::entity::Entity *caraEntity = nullptr;
    core::entity::Entity *danEntity = nullptr;

    EntityWorld()
    {
        using core::taxonomy::Category;
        using core::taxonomy::Field;
        using core::taxonomy::FieldType;
        const QString bobText = bob.toString();
        const QString robertText = robert.toString();

        Category people(person, QStringLiteral("Person"));
        people.setField(Field(QStringLiteral("ally"), QStringLiteral("Ally"), FieldType::reference));
        people.setField(Field(QStringLiteral("notes"), QStringLiteral("Notes"), FieldType::text));
        project.taxonomy().addCategory(people);
        Category nobles(noble, QStringLiteral("Noble"));
        nobles.setParentId(person);
        nobles.setField(Field(QStringLiteral("liege"), QStringLiteral("Liege"), FieldType::reference));
        project.taxonomy().addCategory(nobles);

        robertEntity = addWorldEntity(project, robert, noble, QStringLiteral("Robert"));
        robertEntity->setValue(QStringLiteral("ally"), bobText);
        robertEntity->setValue(QStringLiteral("notes"), QStringLiteral("blue"));
        robertEntity->setValue(QStringLiteral("hair"), QString());
        robertEntity->setDeathInstant(500);
        robertEntity->setTags({ QStringLiteral("knight") });
        robertEntity->setGallery({ mediaA });
        robertEntity->setTimedValues({ { QStringLiteral("rank"), 1, QStringLiteral("squire") } });

        bobEntity = addWorldEntity(project, bob, person, QStringLiteral("Bob"));
        bobEntity->setAliases({ QStringLiteral("Robert"), QStringLiteral("Rob") });
        bobEntity->setValue(QStringLiteral("notes"), QStringLiteral("green"));
        bobEntity->setValue(QStringLiteral("eyes"), QStringLiteral("grey"));
        bobEntity->setValue(QStringLiteral("hair"), QStringLiteral("red"));
        bobEntity->setValue(QStringLiteral("rival"), robertText);
        bobEntity->setValue(QStringLiteral("ally"), bobText);
        bobEntity->setBirthInstant(100);
        bobEntity->setDeathInstant(900);
        bobEntity->setTags({ QStringLiteral("farmer"), QStringLiteral("knight") });
        bobEntity->setGallery({ mediaB, mediaA });
        bobEntity->setTimedValues({ { QStringLiteral("rank"), 1, QStringLiteral("squire") },
            { QStringLiteral("rank"), 2, QStringLiteral("knight") } });
        bobEntity->setAiExcluded(true);
        project.setPinned(bob, true);

        // Both reference fields (one inherited) and the entity's own
        // reference property point at Bob; the text field holds his id too but
        // is no reference field.
        caraEntity = addWorldEntity(project, cara, noble, QStringLiteral("Cara"));
        caraEntity->setValue(QStringLiteral("ally"), bobText);
        caraEntity->setValue(QStringLiteral("liege"), bobText);
        caraEntity->setValue(QStringLiteral("notes"), bobText);
        caraEntity->setOwnFields({ Field(QStringLiteral("friend"), QStringLiteral("Friend"), FieldType::reference) });
        caraEntity->setValue(QStringLiteral("friend"), bobText);

        auto battleEvent = std::make_unique<core::timeline::TimelineEvent>(battle, timeline, QStringLiteral("Battle"));
        battleEvent->setParticipants({ bob, cara, bob });
        battleEvent->setLocationId(bob);
        project.addObject(std::move(battleEvent));

        auto map = std::make_unique<core::map::Map>(realm, QStringLiteral("Realm"));
        map->setRegions(
            { { QStringLiteral("Farm"), { { 0.1, 0.1 }, { 0.2, 0.1 }, { 0.2, 0.2 } }, bob, {}, {}, true } });
        map->setRoutes({ { bob, robert, 3.0 }, { cara, cara, 1.0 }, { bob, cara, 4.0 } });
        map->setTokens({ { 0.5, 0.5, QStringLiteral("B"), QString(), bob } });
        project.addObject(std::move(map));

        project.addObject(std::make_unique<core::research::Comment>(remark, bob, QStringLiteral("Ed"),
            QStringLiteral("Check his age."), QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC)));

        auto task = std::make_unique<core::task::Task>(chore, QStringLiteral("Describe Bob"));
        task->setTargetId(bob);
        project.addObject(std::move(task));

        auto canvas = std::make_unique<core::canvas::Canvas>(board, QStringLiteral("Board"));
        canvas->setCard(bob, 10, 20);
        canvas->setCard(robert, 30, 40);
        canvas->setCard(cara, 50, 60);
        canvas->addConnection(bob, cara);
        canvas->addConnection(bob, robert);
        canvas->addConnection(robert, cara);
        project.addObject(std::move(canvas));

        const QString bobLink = core::content::objectLink(bob);
        auto linked = std::make_unique<core::document::Document>(
            chapter, core::document::DocumentKind::prose, QStringLiteral("Chapter"));
        linked->setBody(u"[Bob](" + bobLink + u") met [him](" + bobLink + u") and Bob again.");
        linked->setSynopsis(u"See " + bobLink);
        project.addObject(std::move(linked));
        auto words = std::make_unique<core::document::Document>(
            aside, core::document::DocumentKind::note, QStringLiteral("Aside"));
        words->setBody(QStringLiteral("Bob was here, ") + bobText.toUpper());
        project.addObject(std::move(words));

        // Other spellings of the id are not references.
        danEntity = addWorldEntity(project, dan, person, QStringLiteral("Dan"));
        danEntity->setValue(QStringLiteral("ally"), u'{' + bobText + u'}');
        danEntity->setValue(QStringLiteral("notes"), bobText.toUpper());

        auto feastEvent = std::make_unique<core::timeline::TimelineEvent>(feast, timeline, QStringLiteral("Feast"));
        feastEvent->setParticipants({ robert, bob });
        project.addObject(std::move(feastEvent));

        project.setPlotThreads({ { QStringLiteral("t1"), QStringLiteral("Bob's arc"), QString(), QString(), bob },
            { QStringLiteral("t2"), QStringLiteral("Main"), QString(), QString(), {} } });
        project.setEntityTemplates({ { QStringLiteral("Knight"), noble,
            { { QStringLiteral("ally"), bobText }, { QStringLiteral("liege"), bobText },
                { QStringLiteral("notes"), bobText } } } });
        core::timeline::ContinuityRule rule;
        rule.id = QStringLiteral("r1");
        rule.name = QStringLiteral("Bob lives");
        rule.entityId = bob;
        rule.fieldKey = QStringLiteral("notes");
        project.setContinuityRules({ rule });
    }
};

// Entities holding a reference to Sam (worldId(1)) through fields that are
// not simply their category chain's, for the reference index and the merge
// of Sam into Tom (worldId(2)), which must count and re-point the same
// places. Each row adds its holder (and what it needs) to a project that
// holds only Sam and Tom, uncategorised.
struct ReferenceHolderCase
{
    const char *name;
    // Adds the holder; returns its id.
    std::function<ContentId(core::project::Project &)> add;
    // The places findEntityReferences lists for Sam.
    std::vector<QString> places;
    // The field the holder keeps Sam's id in, and its value after the merge.
    QString key;
    QString merged;
};

inline const ContentId sam = worldId(1);
inline const ContentId tom = worldId(2);

inline std::vector<ReferenceHolderCase> referenceHolderCases()
{
    using core::taxonomy::Category;
    using core::taxonomy::Field;
    using core::taxonomy::FieldType;
    const QString samText = sam.toString();
    const QString tomText = tom.toString();
    const auto reference = [](const char *key) {
        return Field(QString::fromLatin1(key), QString::fromLatin1(key), FieldType::reference);
    };
    return {
        { "an entity's own reference property",
            [=](core::project::Project &project) {
                auto *xena = addWorldEntity(project, worldId(3), CategoryId(), QStringLiteral("Xena"));
                xena->setOwnFields({ reference("Ally") });
                xena->setValue(QStringLiteral("Ally"), samText);
                return xena->id();
            },
            { QStringLiteral("reference field \"Ally\"") }, QStringLiteral("Ally"), tomText },
        { "the target's own reference property never points at itself",
            [=](core::project::Project &project) {
                auto *target = project.objectAs<core::entity::Entity>(tom);
                target->setOwnFields({ reference("Ally") });
                target->setValue(QStringLiteral("Ally"), samText);
                return tom;
            },
            { QStringLiteral("reference field \"Ally\"") }, QStringLiteral("Ally"), QString() },
        { "a field inherited from the entity its category hangs under",
            [=](core::project::Project &project) {
                auto *lord = addWorldEntity(project, worldId(3), CategoryId(), QStringLiteral("Lord"));
                lord->setOwnFields({ reference("patron") });
                Category retinue(worldCategory(5), QStringLiteral("Retinue"));
                retinue.setParentEntityId(lord->id());
                retinue.setInheritedKeys({ QStringLiteral("patron") });
                project.taxonomy().addCategory(retinue);
                auto *squire = addWorldEntity(project, worldId(4), retinue.id(), QStringLiteral("Squire"));
                squire->setValue(QStringLiteral("patron"), samText);
                return squire->id();
            },
            { QStringLiteral("reference field \"patron\"") }, QStringLiteral("patron"), tomText },
        { "an own text property over the category's reference field",
            [=](core::project::Project &project) {
                Category people(worldCategory(6), QStringLiteral("People"));
                people.setField(reference("ally"));
                project.taxonomy().addCategory(people);
                auto *xena = addWorldEntity(project, worldId(3), people.id(), QStringLiteral("Xena"));
                xena->setOwnFields({ Field(QStringLiteral("ally"), QStringLiteral("Ally"), FieldType::text) });
                xena->setValue(QStringLiteral("ally"), samText);
                return xena->id();
            },
            {}, QStringLiteral("ally"), samText },
        { "a category that excludes the reference field it inherits",
            [=](core::project::Project &project) {
                Category people(worldCategory(6), QStringLiteral("People"));
                people.setField(reference("ally"));
                project.taxonomy().addCategory(people);
                Category hermits(worldCategory(7), QStringLiteral("Hermits"));
                hermits.setParentId(people.id());
                hermits.setExcludedKeys({ QStringLiteral("ally") });
                project.taxonomy().addCategory(hermits);
                auto *xena = addWorldEntity(project, worldId(3), hermits.id(), QStringLiteral("Xena"));
                xena->setValue(QStringLiteral("ally"), samText);
                return xena->id();
            },
            {}, QStringLiteral("ally"), samText },
    };
}

// A project of Sam and Tom with the row's holder added.
inline std::unique_ptr<core::project::Project> referenceHolderProject(const ReferenceHolderCase &row, ContentId &holder)
{
    auto project = std::make_unique<core::project::Project>();
    addWorldEntity(*project, sam, CategoryId(), QStringLiteral("Sam"));
    addWorldEntity(*project, tom, CategoryId(), QStringLiteral("Tom"));
    holder = row.add(*project);
    return project;
}

} // namespace iw::test::entityworld
