/*
 * Checks renaming a name throughout a project: previewRename lists and counts the mentions, and
 * buildRenameCommand returns a command that rewrites them, or null when there is nothing to do.
 * The two must agree, so the tests compare the preview taken before the change with the texts
 * found after redo() or a push on an UndoStack. The first tests send one document body through
 * renamedBody to settle what counts as a mention. The later ones share RenameWorld, a project with
 * Bob in many kinds of text, to settle which places are reached, which are left alone and what
 * undo must give back.
 */
#include "app/entity/entityrename.h"

#include "entityworld.h"

#include "app/persistence/projectfolder.h"
#include "core/undo/command.h"
#include "core/undo/undostack.h"

#include <gtest/gtest.h>

using iw::app::entity::buildRenameCommand;
using iw::app::entity::previewRename;
using iw::app::entity::RenameOccurrence;
using iw::app::entity::RenamePreview;
using iw::core::document::Document;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::test::entityworld::addWorldEntity;
using iw::test::entityworld::worldId;

namespace iw::app::entity {
// Lets GoogleTest print the rows of a failed comparison.
void PrintTo(const RenameOccurrence &row, std::ostream *out)
{
    *out << '{' << row.objectName.toStdString() << ", " << row.kind.toStdString() << ", " << row.place.toStdString()
         << ", " << row.count << '}';
}
} // namespace iw::app::entity

namespace {

// The project takes ownership of the document and the returned pointer only borrows it. The cast
// back is valid because the object handed over is a Document.
Document *renameAddDocument(Project &project, ContentId id, const QString &title, const QString &body)
{
    auto document = std::make_unique<Document>(id, iw::core::document::DocumentKind::prose, title);
    document->setBody(body);
    return static_cast<Document *>(project.addObject(std::move(document)));
}

// The body after renaming, or the unchanged body when no command was built.
QString renamedBody(const QString &body, const QString &oldName, const QString &newName, int *previewTotal)
{
    Project project;
    // The title must not contain the old name of any row, since previewRename counts titles too
    // and the total would no longer be that of the body alone.
    Document *document = renameAddDocument(project, worldId(1), QStringLiteral("Untitled"), body);
    *previewTotal = previewRename(project, oldName).total;
    // The preview has to come before this step: once redo() has run, the old name is gone from the
    // text and could no longer be counted.
    if (auto command = buildRenameCommand(project, oldName, newName))
        command->redo();
    // Returned by value, because the project and the document it owns are destroyed when this
    // function ends.
    return document->body();
}

} // namespace

// A match needs a boundary on both sides and the exact letter case. Letters of any script, digits
// and the underscore continue a word; punctuation, including an apostrophe, ends it.
TEST(EntityRename, RewritesWholeWordsOnly)
{
    struct RenameWordCase
    {
        const char *name;
        QString oldName;
        QString newName;
        QString body;
        // Equal to body in the rows with a count of 0, where no command is built and the text must
        // come back untouched.
        QString expected;
        int count;
    };
    // In "Anaл Ana" the Cyrillic letter continues the first word, so only the second is rewritten
    // and the count is 1. With "a.b+[c]" as the old name, "axb+[c]" stays, because the dot stands
    // for itself and not for any character. Replaced text is not searched again: "Ana!" renamed to
    // "Ana Ana" gives "Ana Ana!" with a count of 1.
    const RenameWordCase cases[] = {
        { "plain and bracketed", QStringLiteral("Ana"), QStringLiteral("Anna"), QStringLiteral("Ana said (Ana)."),
            QStringLiteral("Anna said (Anna)."), 2 },
        { "a possessive is a boundary", QStringLiteral("Ana"), QStringLiteral("Anna"), QStringLiteral("Ana's hat"),
            QStringLiteral("Anna's hat"), 1 },
        { "longer word, other case, underscore", QStringLiteral("Ana"), QStringLiteral("Anna"),
            QStringLiteral("Anatole ana Ana_2 2Ana"), QStringLiteral("Anatole ana Ana_2 2Ana"), 0 },
        { "accented letter continues the word", QStringLiteral("Ana"), QStringLiteral("Anna"),
            QStringLiteral("Anaïs and éAna"), QStringLiteral("Anaïs and éAna"), 0 },
        { "letters of other scripts continue the word", QStringLiteral("Ana"), QStringLiteral("Anna"),
            QStringLiteral("Anaл Ana"), QStringLiteral("Anaл Anna"), 1 },
        { "expression characters are literal", QStringLiteral("a.b+[c]"), QStringLiteral("x"),
            QStringLiteral("a.b+[c] axb+[c] a.bb+[c]"), QStringLiteral("x axb+[c] a.bb+[c]"), 1 },
        { "letter case alone may change", QStringLiteral("ana"), QStringLiteral("Ana"), QStringLiteral("ana met Ana"),
            QStringLiteral("Ana met Ana"), 1 },
        { "new text is taken literally", QStringLiteral("Ana"), QStringLiteral("\\1$0&"), QStringLiteral("Ana."),
            QStringLiteral("\\1$0&."), 1 },
        { "new text holding the old one", QStringLiteral("Ana"), QStringLiteral("Ana Ana"), QStringLiteral("Ana!"),
            QStringLiteral("Ana Ana!"), 1 },
    };
    for (const RenameWordCase &c : cases) {
        SCOPED_TRACE(c.name);
        int total = 0;
        // Kept as a statement of its own so that total is filled in before either expectation
        // reads it.
        const QString body = renamedBody(c.body, c.oldName, c.newName, &total);
        EXPECT_EQ(body, c.expected);
        EXPECT_EQ(total, c.count);
    }
}

// Visible text is rewritten while link destinations, ids, tags, comments, character references and
// attribute blocks keep their bytes. Changing any of those would break a link or the formatting,
// though the same word beside them must still be renamed.
TEST(EntityRename, NeverRewritesMarkupLinksOrIds)
{
    // The hyphens in an id are word boundaries, so "4f2a9c1e" and "0b3d" would match as whole
    // words if ids were not skipped. The rows below use both as old names.
    const ContentId linked = ContentId::fromString(QStringLiteral("4f2a9c1e-0b3d-4e5f-8a6b-7c8d9e0f1a2b"));
    // Built with objectLink so that the rows hold the link form used for real content instead of a
    // handwritten copy.
    const QString link = iw::core::content::objectLink(linked);
    struct RenameMarkupCase
    {
        const char *name;
        QString oldName;
        QString body;
        QString expected;
        int count;
    };
    // Each row places the old name both inside markup and in plain text, and count covers only the
    // plain mentions. In the link destination row the parentheses of "Ana_(x)" belong to the
    // address, so the label and the last word give 2. Markup has to be complete to be protected:
    // in "a <b Ana {.iw Ana\n} Ana" the tag is never closed and the attribute block runs over a
    // line end, so all 3 mentions are text.
    const RenameMarkupCase cases[] = {
        { "object link", QStringLiteral("object"), u"[object](" + link + u") object", u"[X](" + link + u") X", 2 },
        { "part of a linked id", QStringLiteral("4f2a9c1e"), u"[4f2a9c1e](" + link + u") 4f2a9c1e",
            u"[X](" + link + u") X", 2 },
        { "bare id", QStringLiteral("0b3d"), linked.toString() + u" 0b3d", linked.toString() + u" X", 1 },
        { "html tag and attribute", QStringLiteral("Ana"), QStringLiteral("<p class=\"Ana\" title='Ana'>Ana</p>"),
            QStringLiteral("<p class=\"Ana\" title='Ana'>X</p>"), 1 },
        { "tag name", QStringLiteral("span"), QStringLiteral("<span>a span</span>"), QStringLiteral("<span>a X</span>"),
            1 },
        { "html comment", QStringLiteral("Ana"), QStringLiteral("<!-- Ana --> Ana"), QStringLiteral("<!-- Ana --> X"),
            1 },
        { "character reference", QStringLiteral("amp"), QStringLiteral("&amp; amp &#38;"),
            QStringLiteral("&amp; X &#38;"), 1 },
        { "attribute block", QStringLiteral("Ana"), QStringLiteral("[Ana]{.iw font=Ana}\n{.iw style=Ana}\nAna"),
            QStringLiteral("[X]{.iw font=Ana}\n{.iw style=Ana}\nX"), 2 },
        { "link destination", QStringLiteral("Ana"), QStringLiteral("[Ana](https://example.com/Ana_(x)/Ana) Ana"),
            QStringLiteral("[X](https://example.com/Ana_(x)/Ana) X"), 2 },
        { "link title is text", QStringLiteral("Ana"), QStringLiteral("[Ana](https://x.org/Ana \"Ana\")"),
            QStringLiteral("[X](https://x.org/Ana \"X\")"), 2 },
        { "unclosed tag is text", QStringLiteral("Ana"), QStringLiteral("a <b Ana {.iw Ana\n} Ana"),
            QStringLiteral("a <b X {.iw X\n} X"), 3 },
        { "autolink", QStringLiteral("Ana"), QStringLiteral("<https://example.com/Ana> Ana"),
            QStringLiteral("<https://example.com/Ana> X"), 1 },
        { "comparison signs are no tag", QStringLiteral("Ana"), QStringLiteral("1 < Ana > 0"),
            QStringLiteral("1 < X > 0"), 1 },
    };
    for (const RenameMarkupCase &c : cases) {
        SCOPED_TRACE(c.name);
        int total = 0;
        EXPECT_EQ(renamedBody(c.body, c.oldName, QStringLiteral("X"), &total), c.expected);
        EXPECT_EQ(total, c.count);
    }
}

// The id is protected by its form as a whole id, not by the type of its field: no field definition
// declares "ally" a reference here. The same eight characters in "motto" are ordinary text, which
// is why the preview counts 1 and not 2.
TEST(EntityRename, ReferenceValuesKeepTheirIds)
{
    Project project;
    const ContentId held = ContentId::fromString(QStringLiteral("4f2a9c1e-0b3d-4e5f-8a6b-7c8d9e0f1a2b"));
    Entity *entity = addWorldEntity(project, worldId(1), CategoryId(), QStringLiteral("Mira"));
    entity->setValue(QStringLiteral("ally"), held.toString());
    entity->setValue(QStringLiteral("motto"), QStringLiteral("4f2a9c1e forever"));
    EXPECT_EQ(previewRename(project, QStringLiteral("4f2a9c1e")).total, 1);
    auto command = buildRenameCommand(project, QStringLiteral("4f2a9c1e"), QStringLiteral("X"));
    ASSERT_NE(command, nullptr);
    command->redo();
    EXPECT_EQ(entity->value(u"ally"), held.toString());
    EXPECT_EQ(entity->value(u"motto"), QStringLiteral("X forever"));
}

// Refusal is a null command, and the project is left as it was. The document mentions Ana in its
// title and body, so the rows that rename Ana are refused for the new text alone and not for want
// of a match. A name of spaces or tabs counts as empty.
TEST(EntityRename, RefusesEmptyEqualOrUnmentionedNames)
{
    Project project;
    renameAddDocument(project, worldId(1), QStringLiteral("Ana"), QStringLiteral("Ana"));
    struct RenameRefusalCase
    {
        const char *name;
        QString oldName;
        QString newName;
    };
    const RenameRefusalCase cases[] = {
        { "empty old text", QString(), QStringLiteral("Anna") },
        { "blank old text", QStringLiteral("  "), QStringLiteral("Anna") },
        { "empty new text", QStringLiteral("Ana"), QString() },
        { "blank new text", QStringLiteral("Ana"), QStringLiteral(" \t") },
        { "same text", QStringLiteral("Ana"), QStringLiteral("Ana") },
        { "mentioned nowhere", QStringLiteral("Bea"), QStringLiteral("Bee") },
    };
    for (const RenameRefusalCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(buildRenameCommand(project, c.oldName, c.newName), nullptr);
    }
    // An empty old name must yield an empty preview, not a match at every position.
    EXPECT_EQ(previewRename(project, QString()), RenamePreview {});
    EXPECT_EQ(previewRename(project, QStringLiteral("Bea")), RenamePreview {});
}

namespace {

// Every text the rename reaches, each mentioning Bob, plus texts it must not
// touch: a map title, a category name and a locked document.
struct RenameWorld
{
    Project project;
    // These pointers borrow objects owned by project and are set once in the constructor, so they
    // are usable only while this struct lives.
    Entity *bob = nullptr;
    Document *chapter = nullptr;
    Document *locked = nullptr;
    iw::core::timeline::TimelineEvent *event = nullptr;
    iw::core::research::Comment *comment = nullptr;
    // Initialised before the constructor body runs, which hands it to the comment. The tests
    // compare it later to see that a rename does not move the comment's time.
    const QDateTime stamp = QDateTime(QDate(2026, 3, 4), QTime(5, 6), Qt::UTC);

    RenameWorld()
    {
        project.taxonomy().addCategory(iw::core::taxonomy::Category(CategoryId::create(), QStringLiteral("Bob")));
        bob = addWorldEntity(project, worldId(1), CategoryId(), QStringLiteral("Bob"));
        // "Bobby" is a longer word and stays, while "Rob" is already present, so renaming Bob to
        // Rob makes two aliases fall together. The preview counts 1 alias here.
        bob->setAliases({ QStringLiteral("Bob"), QStringLiteral("Bobby"), QStringLiteral("Rob") });
        bob->setValue(QStringLiteral("epithet"), QStringLiteral("Bob the Bold, Bob"));
        bob->setValue(QStringLiteral("eyes"), QStringLiteral("grey"));
        bob->setTimedValues({ { QStringLiteral("title"), 5, QStringLiteral("Sir Bob") } });

        // The chapter holds six mentions: one each in title, synopsis, point of view and status,
        // and two in the body. The scope test relies on that sum.
        chapter = renameAddDocument(
            project, worldId(2), QStringLiteral("Bob returns"), QStringLiteral("Bob came. Bob left."));
        chapter->setSynopsis(QStringLiteral("Bob"));
        chapter->setPointOfView(QStringLiteral("Bob"));
        chapter->setStatus(QStringLiteral("Bob draft"));

        auto task = std::make_unique<iw::core::task::Task>(worldId(3), QStringLiteral("Ask Bob"));
        task->setDescription(QStringLiteral("Bob?"));
        project.addObject(std::move(task));

        // The title does not mention Bob, so only the description may be listed. The timeline id
        // names an object that is not added to the project.
        auto battle
            = std::make_unique<iw::core::timeline::TimelineEvent>(worldId(4), worldId(20), QStringLiteral("Battle"));
        battle->setDescription(QStringLiteral("Bob wins"));
        battle->setStartMinute(60);
        battle->setDurationMinutes(30);
        // Bob's id, not his name. The participant list has to come through the rename unchanged,
        // as do the start and duration set above.
        battle->setParticipants({ worldId(1) });
        event = static_cast<iw::core::timeline::TimelineEvent *>(project.addObject(std::move(battle)));

        auto note = std::make_unique<iw::core::research::Comment>(
            worldId(5), worldId(2), QStringLiteral("Ed"), QStringLiteral("Is Bob right?"), stamp);
        note->setResolved(true);
        comment = static_cast<iw::core::research::Comment *>(project.addObject(std::move(note)));

        project.addObject(std::make_unique<iw::core::map::Map>(worldId(6), QStringLiteral("Bob's lands")));
        locked = renameAddDocument(project, worldId(7), QStringLiteral("Bob sealed"), QStringLiteral("Bob"));
        locked->setLocked(true);

        // The first thread mentions Bob once in its name and twice in its description, the second
        // only in its description. The preview gives a thread one row, not one for each place.
        project.setPlotThreads(
            { { QStringLiteral("t1"), QStringLiteral("Bob rises"), QString(), QStringLiteral("Bob and Bob"), {} },
                { QStringLiteral("t2"), QStringLiteral("Quiet"), QString(), QStringLiteral("then Bob"), {} } });
    }
};

} // namespace

TEST(EntityRename, PreviewListsExactlyWhatTheCommandRewrites)
{
    RenameWorld world;
    const QString entityKind = QStringLiteral("entity");
    const QString document = QStringLiteral("document");
    const QString thread = QStringLiteral("plot thread");
    // Rows follow the id order of the objects, worldId(1) to worldId(5), and the plot threads come
    // last. A comment has no name, so its row carries an empty one. A thread's row adds up its
    // texts and is placed under "name" when the name matches: "Bob rises" plus "Bob and Bob" gives
    // 3.
    const std::vector<RenameOccurrence> rows {
        { QStringLiteral("Bob"), entityKind, QStringLiteral("name"), 1 },
        { QStringLiteral("Bob"), entityKind, QStringLiteral("alias"), 1 },
        { QStringLiteral("Bob"), entityKind, QStringLiteral("field \"epithet\""), 2 },
        { QStringLiteral("Bob"), entityKind, QStringLiteral("field \"title\" (over time)"), 1 },
        { QStringLiteral("Bob returns"), document, QStringLiteral("name"), 1 },
        { QStringLiteral("Bob returns"), document, QStringLiteral("body"), 2 },
        { QStringLiteral("Bob returns"), document, QStringLiteral("synopsis"), 1 },
        { QStringLiteral("Bob returns"), document, QStringLiteral("point_of_view"), 1 },
        { QStringLiteral("Bob returns"), document, QStringLiteral("status"), 1 },
        { QStringLiteral("Ask Bob"), QStringLiteral("task"), QStringLiteral("name"), 1 },
        { QStringLiteral("Ask Bob"), QStringLiteral("task"), QStringLiteral("description"), 1 },
        { QStringLiteral("Battle"), QStringLiteral("timeline_event"), QStringLiteral("description"), 1 },
        { QString(), QStringLiteral("comment"), QStringLiteral("comment"), 1 },
        // The map's title is not rewritten and the locked document is left
        // alone, so neither is listed.
        { QStringLiteral("Bob rises"), thread, QStringLiteral("name"), 3 },
        { QStringLiteral("Quiet"), thread, QStringLiteral("description"), 1 },
    };
    const RenamePreview preview = previewRename(world.project, QStringLiteral("Bob"));
    EXPECT_EQ(preview.occurrences, rows);
    // The sum of the rows: 5 for the entity, 6 for the chapter, 2 for the task, 1 for the event, 1
    // for the comment and 3 + 1 for the threads.
    EXPECT_EQ(preview.total, 19);

    // Taken before the push, as the state that undo has to reproduce in full, including the alias
    // that merges away during the rename.
    const auto before = iw::app::persistence::projectFiles(world.project);
    iw::core::undo::UndoStack stack;
    // Pushing also runs the command, so no redo() is called here.
    stack.push(buildRenameCommand(world.project, QStringLiteral("Bob"), QStringLiteral("Rob")));
    ASSERT_EQ(stack.undoCount(), 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Rename 'Bob' to 'Rob'"));
    // Whatever the preview counted is gone; nothing it did not count changed.
    EXPECT_EQ(previewRename(world.project, QStringLiteral("Bob")), RenamePreview {});
    EXPECT_EQ(world.locked->title(), QStringLiteral("Bob sealed"));
    EXPECT_EQ(world.locked->body(), QStringLiteral("Bob"));
    EXPECT_EQ(world.project.objectAs<iw::core::map::Map>(worldId(6))->title(), QStringLiteral("Bob's lands"));

    stack.undo();
    EXPECT_EQ(iw::app::persistence::projectFiles(world.project), before);
}

// Looks at the objects after redo() to see that each text is rewritten in place and the data
// beside it, such as times, participants and the resolved mark, is kept.
TEST(EntityRename, RewritesEachKindOfTextKeepingTheRest)
{
    RenameWorld world;
    auto command = buildRenameCommand(world.project, QStringLiteral("Bob"), QStringLiteral("Rob"));
    ASSERT_NE(command, nullptr);
    command->redo();

    EXPECT_EQ(world.bob->name(), QStringLiteral("Rob"));
    // Bob becomes Rob, which the set already holds: they merge.
    EXPECT_EQ(world.bob->aliases(), (std::set<QString> { QStringLiteral("Bobby"), QStringLiteral("Rob") }));
    EXPECT_EQ(world.bob->value(u"epithet"), QStringLiteral("Rob the Bold, Rob"));
    EXPECT_EQ(world.bob->value(u"eyes"), QStringLiteral("grey"));
    // Only the value changes; the key "title" and the time 5 stay.
    EXPECT_EQ(world.bob->timedValues(),
        (std::vector<iw::core::entity::TimedValue> { { QStringLiteral("title"), 5, QStringLiteral("Sir Rob") } }));

    EXPECT_EQ(world.chapter->title(), QStringLiteral("Rob returns"));
    EXPECT_EQ(world.chapter->body(), QStringLiteral("Rob came. Rob left."));
    EXPECT_EQ(world.chapter->status(), QStringLiteral("Rob draft"));

    EXPECT_EQ(world.event->title(), QStringLiteral("Battle"));
    EXPECT_EQ(world.event->description(), QStringLiteral("Rob wins"));
    EXPECT_EQ(world.event->startMinute(), 60);
    EXPECT_EQ(world.event->durationMinutes(), 30);
    EXPECT_EQ(world.event->participants(), std::vector<ContentId> { worldId(1) });

    EXPECT_EQ(world.comment->body(), QStringLiteral("Is Rob right?"));
    EXPECT_TRUE(world.comment->isResolved());
    EXPECT_EQ(world.comment->updatedAt(), world.stamp);

    EXPECT_EQ(world.project.plotThreads().at(0).name, QStringLiteral("Rob rises"));
    EXPECT_EQ(world.project.plotThreads().at(0).description, QStringLiteral("Rob and Rob"));
    // Category names are outside the rename, so this one still reads Bob.
    EXPECT_EQ(world.project.taxonomy().rootCategories().at(0)->name(), QStringLiteral("Bob"));
}

TEST(EntityRename, AScopeLeavesObjectsOutAndLockedHoldersAreCounted)
{
    RenameWorld world;
    using iw::app::entity::lockedRenameHolders;
    using iw::app::entity::RenameScope;
    // Counts objects and not mentions: the locked document has Bob in both title and body but adds
    // 1.
    EXPECT_EQ(lockedRenameHolders(world.project, QStringLiteral("Bob")), 1);
    EXPECT_EQ(lockedRenameHolders(world.project, QStringLiteral("Nobody")), 0);

    // The chapter and the locked document are out of sight: neither is
    // listed, counted or rewritten.
    const RenameScope scope { [&world](const iw::core::content::ContentObject &object) {
        return object.id() == world.chapter->id() || object.id() == world.locked->id();
    } };
    EXPECT_EQ(lockedRenameHolders(world.project, QStringLiteral("Bob"), scope), 0);
    const RenamePreview preview = previewRename(world.project, QStringLiteral("Bob"), scope);
    for (const RenameOccurrence &row : preview.occurrences)
        EXPECT_NE(row.objectName, QStringLiteral("Bob returns"));
    // The full total of 19 less the chapter's 6. The locked document takes nothing off, as it was
    // not part of the 19.
    EXPECT_EQ(preview.total, 13);

    // The command needs the same scope as the preview; without it the chapter would be rewritten
    // although the preview did not list it.
    auto command = buildRenameCommand(world.project, QStringLiteral("Bob"), QStringLiteral("Rob"), scope);
    ASSERT_NE(command, nullptr);
    command->redo();
    EXPECT_EQ(world.bob->name(), QStringLiteral("Rob"));
    EXPECT_EQ(world.chapter->title(), QStringLiteral("Bob returns"));
    EXPECT_EQ(world.chapter->body(), QStringLiteral("Bob came. Bob left."));
    // What the scoped preview counted is exactly what changed.
    EXPECT_EQ(previewRename(world.project, QStringLiteral("Bob"), scope), RenamePreview {});
}
