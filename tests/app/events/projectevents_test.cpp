// Every way the open project changes is told once, with what it changed:
// steps through the undo stack (one telling per macro, none for a refused
// push), the replacement by a reload, and another program's save adopted.

#include "app/events/projectevents.h"
#include "app/mcp/framework/changerunner.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/entity/fieldvaluecommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/taxonomy/taxonomy.h"
#include "core/taxonomy/taxonomycommands.h"
#include "support/appfixture.h"
#include "support/savedworkspace.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

using iw::app::events::ObjectChanges;
using iw::app::events::ProjectEvents;
using iw::app::workspace::Workspace;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using namespace iw::core;

namespace {

// A scene, the entity Ada filed in the category Kind, saved and opened.
struct EventsProject
{
    const ContentId scene = ContentId::create();
    const ContentId ada = ContentId::create();
    const ContentId bo = ContentId::create(); // added by some rows
    const CategoryId kind = CategoryId::create();
    // The function reads scene, ada and kind through this, so those members must stay declared
    // above saved, as members are initialised in the order of their declaration. The workspace
    // reference below depends on saved in the same way.
    iw::test::SavedWorkspace saved { [this](project::Project &p) {
        auto document = std::make_unique<document::Document>(scene, document::DocumentKind::prose, u"Scene"_qs);
        document->setBody(u"start"_qs);
        p.addObject(std::move(document));
        p.taxonomy().addCategory(taxonomy::Category(kind, u"Kind"_qs));
        p.addObject(std::make_unique<entity::Entity>(ada, kind, u"Ada"_qs));
    } };
    Workspace &workspace = *saved.workspace;

    // Looks the document up on each call, because a reload replaces the project and would leave an
    // earlier pointer behind. Two calls in a row outside a macro merge into one undo step.
    void type(const QString &body)
    {
        workspace.undoStack().push(std::make_unique<document::SetDocumentBodyCommand>(
            workspace.project().objectAs<document::Document>(scene), body));
    }
    QString nameOf(ContentId id) const
    {
        // An id other than these three makes at() throw, so a row that adds a further object needs
        // an entry here.
        const std::map<ContentId, QString> names { { scene, u"Scene"_qs }, { ada, u"Ada"_qs }, { bo, u"Bo"_qs } };
        return names.at(id);
    }
};

// One spy per signal; told() sums up what they caught, signal by signal.
struct EventSpies
{
    // A spy records from its construction on, so it must be created after the setup whose signals
    // are not to be counted.
    explicit EventSpies(ProjectEvents &events)
        : objects(&events, &ProjectEvents::objectsChanged),
          categories(&events, &ProjectEvents::categoriesChanged),
          records(&events, &ProjectEvents::projectRecordsChanged),
          aboutToBeReplaced(&events, &ProjectEvents::projectAboutToBeReplaced),
          replaced(&events, &ProjectEvents::projectReplaced),
          index(&events, &ProjectEvents::indexChanged),
          clean(&events, &ProjectEvents::cleanChanged),
          canUndo(&events, &ProjectEvents::canUndoChanged),
          canRedo(&events, &ProjectEvents::canRedoChanged),
          undoText(&events, &ProjectEvents::undoTextChanged),
          redoText(&events, &ProjectEvents::redoTextChanged)
    { }

    // Lines are grouped by signal in the fixed order below, not by time. Expected lists must
    // follow that order, and the result says nothing about which of two different signals came
    // first. Repeated emissions of one signal do keep their order, such as clean false before
    // clean true.
    QStringList told(const EventsProject &p) const
    {
        QStringList lines;
        // Names are joined in the order the signal gives. As the ids are new on each run, a list
        // with two objects could come out either way round; the rows that use this have at most
        // one object per list.
        const auto names = [&](const std::vector<ContentId> &ids) {
            QStringList list;
            for (const ContentId &id : ids)
                list << p.nameOf(id);
            return list.join(u',');
        };
        for (const QList<QVariant> &arguments : objects) {
            // The renamed list is left out of the line; the test of renames looks at it
            // separately.
            const auto changes = arguments.at(0).value<ObjectChanges>();
            lines << u"objects added=%1 removed=%2 changed=%3"_qs.arg(
                names(changes.added), names(changes.removed), names(changes.changed));
        }
        const auto plain = [&](const QSignalSpy &spy, const QString &what) {
            for (qsizetype i = 0; i < spy.count(); ++i)
                lines << what;
        };
        plain(categories, u"categories"_qs);
        plain(records, u"records"_qs);
        plain(aboutToBeReplaced, u"about to be replaced"_qs);
        plain(replaced, u"replaced"_qs);
        // The value is appended as text: an index as a number, a flag as true or false. An empty
        // undo or redo text leaves the line ending in a space, which the expected lists have to
        // repeat.
        const auto valued = [&](const QSignalSpy &spy, const QString &what) {
            for (const QList<QVariant> &arguments : spy)
                lines << what + u' ' + arguments.at(0).toString();
        };
        valued(index, u"index"_qs);
        valued(clean, u"clean"_qs);
        valued(canUndo, u"can undo"_qs);
        valued(canRedo, u"can redo"_qs);
        valued(undoText, u"undo text"_qs);
        valued(redoText, u"redo text"_qs);
        return lines;
    }

    QSignalSpy objects, categories, records, aboutToBeReplaced, replaced, index, clean, canUndo, canRedo, undoText,
        redoText;
};

} // namespace

TEST(ProjectEvents, EachWayOfChangingTheProjectIsToldOnce)
{
    iw::test::ensureApplication();
    iw::test::TemporaryUserData userData;
    using Step = std::function<void(EventsProject &)>;
    // What setup does goes unrecorded, because the spies are created between setup and act. An
    // empty told list demands that act emits none of the watched signals.
    struct Row
    {
        const char *name;
        Step setup;
        Step act;
        QStringList told;
    };
    const Step nothing = [](EventsProject &) {};
    const Step typeOnce = [](EventsProject &p) { p.type(u"start!"_qs); };
    // A changing tool call through the change runner that types the body
    // and then succeeds (and is saved) or refuses (and is taken back).
    const auto toolCall = [](const QString &body, bool succeeds) -> Step {
        // Body and flag are captured by copy, because the returned step runs long after this call
        // has ended.
        return [body, succeeds](EventsProject &p) {
            iw::app::mcp::McpChangeLog log;
            // On success the change is pushed and then saved, so the row expects clean false
            // followed by clean true. The undo text is the label given here, not that of the
            // command inside.
            const auto result = iw::app::mcp::runMutation(p.workspace, log, u"MCP: type"_qs, [&] {
                p.type(body);
                return succeeds ? iw::app::mcp::toolOk(u"Typed."_qs) : iw::app::mcp::toolError(u"Refused."_qs);
            });
            // The outcome and the body are checked here as well, since the signals alone would not
            // show whether a refused call really put "start" back.
            EXPECT_EQ(result.ok, succeeds) << result.text.toStdString();
            EXPECT_EQ(
                p.workspace.project().objectAs<document::Document>(p.scene)->body(), succeeds ? body : u"start"_qs);
        };
    };
    // What the first step on a clean, empty stack tells. Redo is missing because its flag and text
    // keep their values, and only a changed value is told.
    const QStringList firstStepTold { u"index 1"_qs, u"clean false"_qs, u"can undo true"_qs,
        u"undo text Edit document body"_qs };
    // The undo rows show that rule at work. In "merged push" the stack stays at index 1 with the
    // same text, so only the object is told. In "undo" the index falls from 1 to 0, where the
    // project was saved, so it is clean again, and the undo text becomes empty while the redo text
    // takes it over.
    const Row rows[] = {
        { "push", nothing, typeOnce, QStringList { u"objects added= removed= changed=Scene"_qs } + firstStepTold },
        { "merged push", typeOnce, [](EventsProject &p) { p.type(u"start!!"_qs); },
            { u"objects added= removed= changed=Scene"_qs } },
        { "refused push", nothing,
            [](EventsProject &p) {
                // The scene is to be moved beneath itself, which is refused, so neither the
                // project nor the undo state may be told as changed.
                p.workspace.undoStack().push(
                    std::make_unique<document::MoveDocumentCommand>(&p.workspace.project(), p.scene, p.scene, 0));
            },
            {} },
        { "undo", typeOnce, [](EventsProject &p) { p.workspace.undoStack().undo(); },
            { u"objects added= removed= changed=Scene"_qs, u"index 0"_qs, u"clean true"_qs, u"can undo false"_qs,
                u"can redo true"_qs, u"undo text "_qs, u"redo text Edit document body"_qs } },
        { "redo",
            [&](EventsProject &p) {
                // The setup ends with one undone step, so the row tells only what redoing it
                // changes.
                typeOnce(p);
                p.workspace.undoStack().undo();
            },
            [](EventsProject &p) { p.workspace.undoStack().redo(); },
            { u"objects added= removed= changed=Scene"_qs, u"index 1"_qs, u"clean false"_qs, u"can undo true"_qs,
                u"can redo false"_qs, u"undo text Edit document body"_qs, u"redo text "_qs } },
        { "macro", nothing,
            [](EventsProject &p) {
                // Everything up to endMacro is told as one step. The two edits of the scene appear
                // as a single change beside the added Bo, and the undo text is the macro's name
                // instead of any command's.
                undo::UndoStack &stack = p.workspace.undoStack();
                stack.beginMacro(u"Write"_qs);
                p.type(u"one"_qs);
                p.type(u"two"_qs);
                stack.push(std::make_unique<content::AddObjectCommand>(
                    &p.workspace.project(), std::make_unique<entity::Entity>(p.bo, p.kind, u"Bo"_qs)));
                // Ada is filed in this category, but renaming it changes no object, so it shows
                // only as the categories line.
                stack.push(std::make_unique<taxonomy::RenameCategoryCommand>(
                    &p.workspace.project().taxonomy(), p.kind, u"Sort"_qs));
                stack.endMacro();
            },
            { u"objects added=Bo removed= changed=Scene"_qs, u"categories"_qs, u"index 1"_qs, u"clean false"_qs,
                u"can undo true"_qs, u"undo text Write"_qs } },
        // The count of category changes moves for categories of any store;
        // only the project's own are told.
        { "a category outside the project changed, then a push", nothing,
            [&](EventsProject &p) {
                taxonomy::Category elsewhere(CategoryId::create(), u"Elsewhere"_qs);
                elsewhere.setName(u"Moved"_qs);
                typeOnce(p);
            },
            QStringList { u"objects added= removed= changed=Scene"_qs } + firstStepTold },
        { "a category renamed and back within a macro", nothing,
            [](EventsProject &p) {
                // The category ends with the name it began with, so no categories line is due. The
                // macro is still a step on the stack, which is why index, clean state and undo
                // text are told.
                undo::UndoStack &stack = p.workspace.undoStack();
                stack.beginMacro(u"Rename twice"_qs);
                for (const QString &name : { u"Sort"_qs, u"Kind"_qs })
                    stack.push(std::make_unique<taxonomy::RenameCategoryCommand>(
                        &p.workspace.project().taxonomy(), p.kind, name));
                stack.endMacro();
            },
            { u"index 1"_qs, u"clean false"_qs, u"can undo true"_qs, u"undo text Rename twice"_qs } },
        { "a category's field added", nothing,
            [](EventsProject &p) {
                // The category keeps its name, so this shows that a change to its fields counts as
                // a change of categories too.
                p.workspace.undoStack().push(
                    std::make_unique<taxonomy::AddFieldCommand>(&p.workspace.project().taxonomy(), p.kind,
                        taxonomy::Field(u"age"_qs, u"Age"_qs, taxonomy::FieldType::number)));
            },
            { u"categories"_qs, u"index 1"_qs, u"clean false"_qs, u"can undo true"_qs, u"undo text Add field"_qs } },
        { "nested macro", nothing,
            [](EventsProject &p) {
                // Ending the inner macro tells nothing yet; the outermost end tells the whole
                // once, under the name Outer.
                undo::UndoStack &stack = p.workspace.undoStack();
                stack.beginMacro(u"Outer"_qs);
                p.type(u"one"_qs);
                stack.beginMacro(u"Inner"_qs);
                stack.push(std::make_unique<content::RemoveObjectCommand>(&p.workspace.project(), p.ada));
                stack.endMacro();
                // Audiences belong to the project rather than to an object or a category, so they
                // are told as records.
                stack.push(std::make_unique<content::SetAudiencesCommand>(
                    &p.workspace.project(), std::vector<QString> { u"GM"_qs }));
                stack.endMacro();
            },
            { u"objects added= removed=Ada changed=Scene"_qs, u"records"_qs, u"index 1"_qs, u"clean false"_qs,
                u"can undo true"_qs, u"undo text Outer"_qs } },
        { "a tool call through the change runner, saved", nothing, toolCall(u"tool"_qs, true),
            { u"objects added= removed= changed=Scene"_qs, u"index 1"_qs, u"clean false"_qs, u"clean true"_qs,
                u"can undo true"_qs, u"undo text MCP: type"_qs } },
        // The object was changed and changed back: no step, and the Edit
        // menu as it was.
        { "a tool call that pushes and refuses", nothing, toolCall(u"half"_qs, false),
            { u"objects added= removed= changed=Scene"_qs } },
        { "save", typeOnce, [](EventsProject &p) { ASSERT_TRUE(p.workspace.save().ok()); }, { u"clean true"_qs } },
        { "reload", typeOnce, [](EventsProject &p) { ASSERT_TRUE(p.workspace.reloadFromDisk().ok()); },
            { u"about to be replaced"_qs, u"replaced"_qs, u"index 0"_qs, u"clean true"_qs, u"can undo false"_qs,
                u"undo text "_qs } },
        { "another program's save adopted", nothing,
            [](EventsProject &p) {
                // The change is written to disk without passing through this workspace, so its
                // undo stack stays empty and clean. The row therefore expects the replacement and
                // no line about undo.
                p.saved.saveFromOutside([&](project::Project &other) {
                    other.objectAs<entity::Entity>(p.ada)->setName(u"Ada Lovelace"_qs);
                });
                // A failed assertion in a lambda leaves only the lambda, so the row's comparison
                // still runs afterwards.
                ASSERT_TRUE(p.workspace.hasExternalChanges());
                ASSERT_TRUE(p.workspace.reloadFromDisk().ok());
                // The entity is fetched from the project again, because the reload has replaced
                // the one that held the earlier object.
                EXPECT_EQ(p.workspace.project().objectAs<entity::Entity>(p.ada)->name(), u"Ada Lovelace"_qs);
            },
            { u"about to be replaced"_qs, u"replaced"_qs } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a project of its own, so no step or signal carries over from the row
        // before.
        EventsProject p;
        ASSERT_TRUE(p.saved.workspace);
        row.setup(p);
        const EventSpies spies(p.workspace.events());
        row.act(p);
        EXPECT_EQ(spies.told(p), row.told);
        // Matters most for the rows that reload: the events must then refer to the new project,
        // not to the one replaced.
        EXPECT_EQ(&p.workspace.events().project(), &p.workspace.project());
    }
}

// A step whose only change to an entity was to its names (name, aliases)
// tells it as renamed, and as changed too for the listeners that do not
// care; undo and redo of a rename are renames as well. Any other change to
// the same entity within the step, before or after, makes it only changed.
TEST(ProjectEvents, RenamesAreToldApartFromOtherChanges)
{
    iw::test::ensureApplication();
    iw::test::TemporaryUserData userData;
    using Step = std::function<void(EventsProject &)>;
    const auto push = [](EventsProject &p, std::unique_ptr<undo::Command> command) {
        p.workspace.undoStack().push(std::move(command));
    };
    // Fetches the entity when a step runs, not when the table is built, as each row has another
    // project.
    const auto ada = [](EventsProject &p) { return p.workspace.project().objectAs<entity::Entity>(p.ada); };
    const Step rename
        = [&](EventsProject &p) { push(p, std::make_unique<entity::SetEntityNameCommand>(ada(p), u"Ada Byron"_qs)); };
    // The category Kind has no field "age" in this project; setting the value must be told as a
    // change of Ada all the same.
    const Step setValue = [&](EventsProject &p) {
        push(p, std::make_unique<taxonomy::SetFieldValueCommand>(ada(p), u"age"_qs, u"36"_qs));
    };
    // The steps are kept by copy in the returned function, since the list written in a row is gone
    // by the time the row runs. Wrapped like this, they count as one step and are told once.
    const auto inMacro = [](std::vector<Step> steps) -> Step {
        return [steps](EventsProject &p) {
            p.workspace.undoStack().beginMacro(u"Steps"_qs);
            for (const Step &step : steps)
                step(p);
            p.workspace.undoStack().endMacro();
        };
    };
    const Step nothing = [](EventsProject &) {};
    const Step undo = [](EventsProject &p) { p.workspace.undoStack().undo(); };
    const Step redo = [](EventsProject &p) { p.workspace.undoStack().redo(); };
    // Changed and renamed are names joined by commas in alphabetical order; an empty text means
    // that nobody may be listed.
    struct Row
    {
        const char *name;
        Step setup;
        Step act;
        const char *changed;
        const char *renamed;
    };
    // A renamed entity is listed under changed too, so renamed is always part of changed here.
    // Setting a value on Ada removes her from renamed whichever came first, while an edit of the
    // scene between two renames does not. An entity that is renamed and then taken out within the
    // step is in neither list.
    const Row rows[] = {
        { "rename", nothing, rename, "Ada", "Ada" },
        { "rename undone", rename, undo, "Ada", "Ada" },
        { "rename redone",
            [&](EventsProject &p) {
                rename(p);
                undo(p);
            },
            redo, "Ada", "Ada" },
        { "aliases set", nothing,
            [&](EventsProject &p) {
                push(p, std::make_unique<entity::SetEntityAliasesCommand>(ada(p), std::set<QString> { u"Lady A"_qs }));
            },
            "Ada", "Ada" },
        { "a value set", nothing, setValue, "Ada", "" },
        { "rename, then a value set", nothing, inMacro({ rename, setValue }), "Ada", "" },
        { "a value set, then a rename", nothing, inMacro({ setValue, rename }), "Ada", "" },
        { "rename and value set, undone", inMacro({ rename, setValue }), undo, "Ada", "" },
        { "rename beside an edit of another object", nothing,
            inMacro({ rename, [](EventsProject &p) { p.type(u"typed"_qs); } }), "Ada,Scene", "Ada" },
        { "renamed, another object edited, renamed again", nothing,
            inMacro({ rename, [](EventsProject &p) { p.type(u"typed"_qs); },
                [&](EventsProject &p) {
                    push(p, std::make_unique<entity::SetEntityNameCommand>(ada(p), u"Ada King"_qs));
                } }),
            "Ada,Scene", "Ada" },
        { "renamed, then taken out", nothing,
            inMacro({ rename,
                [&](EventsProject &p) {
                    push(p, std::make_unique<content::RemoveObjectCommand>(&p.workspace.project(), p.ada));
                } }),
            "", "" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EventsProject p;
        ASSERT_TRUE(p.saved.workspace);
        row.setup(p);
        QSignalSpy objects(&p.workspace.events(), &ProjectEvents::objectsChanged);
        row.act(p);
        // Shows that a macro is told once, and stops before at(0) would read from an empty spy.
        ASSERT_EQ(objects.count(), 1);
        const auto changes = objects.at(0).at(0).value<ObjectChanges>();
        // The ids must arrive sorted, but they are random, so the scene may stand before Ada. The
        // names are therefore sorted again before they are joined.
        const auto names = [&](const std::vector<ContentId> &ids) {
            EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
            QStringList list;
            for (const ContentId &id : ids)
                list << p.nameOf(id);
            list.sort();
            return list.join(u',');
        };
        EXPECT_EQ(names(changes.changed), QString::fromLatin1(row.changed));
        EXPECT_EQ(names(changes.renamed), QString::fromLatin1(row.renamed));
    }
}

// A step that touches more objects than the journal keeps is told exactly
// all the same, from a walk over the objects.
TEST(ProjectEvents, StepsBeyondTheJournalAreToldExactly)
{
    Workspace workspace;
    // The macro adds count - 1 objects and removes one, so it touches exactly count objects, 100
    // more than the limit. Undoing it touches as many again.
    const int count = int(content::ObjectChangeLog::journalLimit) + 100;
    std::vector<ContentId> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(ContentId::create());
    // The lists are told in id order, so after sorting here the expected ones are plain slices of
    // this vector.
    std::sort(ids.begin(), ids.end());
    const ContentId kept = ids.front();
    workspace.project().addObject(std::make_unique<entity::Entity>(kept, CategoryId(), u"Kept"_qs));
    // Kept was added without the undo stack. Catching up before the spy exists keeps that addition
    // apart from the step under test, which has to tell it as removed.
    workspace.events().catchUp();
    QSignalSpy objects(&workspace.events(), &ProjectEvents::objectsChanged);

    undo::UndoStack &stack = workspace.undoStack();
    stack.beginMacro(u"Many"_qs);
    // Starts at 1 because ids[0] belongs to the object that is already there.
    for (int i = 1; i < count; ++i)
        stack.push(std::make_unique<content::AddObjectCommand>(
            &workspace.project(), std::make_unique<entity::Entity>(ids[size_t(i)], CategoryId(), u"E"_qs)));
    stack.push(std::make_unique<content::RemoveObjectCommand>(&workspace.project(), kept));
    stack.endMacro();
    ASSERT_EQ(objects.count(), 1);
    // Taking the entry out empties the spy, so the count after the undo can again be compared with
    // 1.
    auto changes = objects.takeFirst().at(0).value<ObjectChanges>();
    EXPECT_EQ(changes.added, std::vector<ContentId>(ids.begin() + 1, ids.end()));
    EXPECT_EQ(changes.removed, std::vector<ContentId> { kept });
    // Added objects must not be listed as changed as well.
    EXPECT_TRUE(changes.changed.empty());

    // Undoing swaps the lists: the added objects are now removed, and the removed one is added
    // again.
    stack.undo();
    ASSERT_EQ(objects.count(), 1);
    changes = objects.takeFirst().at(0).value<ObjectChanges>();
    EXPECT_EQ(changes.added, std::vector<ContentId> { kept });
    EXPECT_EQ(changes.removed, std::vector<ContentId>(ids.begin() + 1, ids.end()));
}

// A listener that pushes while being told: the step it pushes is told inside,
// and the undo state ends as the stack has it, each value told once.
TEST(ProjectEvents, AListenerMayPushWhileBeingTold)
{
    Workspace workspace;
    // The project owns the document. The plain pointer stays usable throughout because nothing
    // here removes the document or reloads the project.
    auto *document = static_cast<document::Document *>(workspace.project().addObject(
        std::make_unique<document::Document>(ContentId::create(), document::DocumentKind::prose, u"D"_qs)));
    workspace.events().catchUp();
    undo::UndoStack &stack = workspace.undoStack();
    bool answered = false;
    // Connected before the spies, so it runs first for each signal; the spy therefore records the
    // inner telling before the outer one.
    QObject::connect(&workspace.events(), &ProjectEvents::objectsChanged, &workspace.events(), [&] {
        // exchange sets the flag before the push below. The listener is called again for its own
        // step and returns at once; without the flag it would push without end.
        if (std::exchange(answered, true))
            return;
        stack.push(std::make_unique<document::SetDocumentTitleCommand>(document, u"Answered"_qs));
    });
    QSignalSpy objects(&workspace.events(), &ProjectEvents::objectsChanged);
    QSignalSpy index(&workspace.events(), &ProjectEvents::indexChanged);
    // The body edit brings the stack to 1, and before that index is told the listener pushes the
    // title edit, which makes it 2. The inner telling reports 2, and the outer one then finds
    // nothing new to report, so 1 is never told.
    stack.push(std::make_unique<document::SetDocumentBodyCommand>(document, u"typed"_qs));
    EXPECT_EQ(objects.count(), 2);
    ASSERT_EQ(index.count(), 1);
    EXPECT_EQ(index.at(0).at(0).toInt(), 2);
    EXPECT_EQ(stack.undoCount(), 2);
}

// A single-file project is opened and reloaded through its working copy; the
// events follow it there as they follow a folder.
TEST(ProjectEvents, ASingleFileProjectIsFollowedThroughReloads)
{
    iw::test::ensureApplication();
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(u"Story.inkwarden"_qs);
    const ContentId ada = ContentId::create();
    {
        // The block closes this workspace before the file is opened again below.
        Workspace first;
        first.project().addObject(std::make_unique<entity::Entity>(ada, CategoryId(), u"Ada"_qs));
        ASSERT_TRUE(first.saveAs(file).ok());
    }
    auto opened = Workspace::open(file);
    ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
    // The workspace belongs to the result object, so opened has to outlive this reference.
    Workspace &workspace = *opened.value();
    // Makes sure the rest really runs through the working copy of a single file and not through a
    // folder.
    ASSERT_TRUE(workspace.isBundled());
    QSignalSpy objects(&workspace.events(), &ProjectEvents::objectsChanged);
    QSignalSpy aboutToBeReplaced(&workspace.events(), &ProjectEvents::projectAboutToBeReplaced);
    QSignalSpy replaced(&workspace.events(), &ProjectEvents::projectReplaced);

    // The removal is never saved, so the reload below must drop it and bring Ada back from the
    // file.
    workspace.undoStack().push(std::make_unique<content::RemoveObjectCommand>(&workspace.project(), ada));
    ASSERT_EQ(objects.count(), 1);
    EXPECT_EQ(objects.takeFirst().at(0).value<ObjectChanges>().removed, std::vector<ContentId> { ada });

    ASSERT_TRUE(workspace.reloadFromDisk().ok());
    EXPECT_EQ(aboutToBeReplaced.count(), 1);
    EXPECT_EQ(replaced.count(), 1);
    EXPECT_EQ(&workspace.events().project(), &workspace.project());
    ASSERT_TRUE(workspace.project().contains(ada));
    // Removing Ada a second time shows that changes to the new project are followed too. The count
    // is 1 because the first entry was taken out and the reload itself is not told as a change of
    // objects.
    workspace.undoStack().push(std::make_unique<content::RemoveObjectCommand>(&workspace.project(), ada));
    EXPECT_EQ(objects.count(), 1);
}
