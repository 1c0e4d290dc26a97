// The one delete every front end calls: nothing the deleted object held is
// left unreachable, the whole deletion is one undo step named for the
// object, and undo gives back the very files a save would have written.

#include "app/content/objectdeletion.h"
#include "app/persistence/projectfolder.h"
#include "core/document/document.h"
#include "core/document/manuscripttree.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"

#include "support/mcpworld.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::foundation::ErrorCode;
using iw::core::project::Project;
using iw::core::undo::UndoStack;

// Prologue, then Chapter One holding Arrival and Departure, then Epilogue,
// all at the top level; the entity Mara with the category Keepsakes hung
// from her and the category Heirlooms below that.
struct Shelf
{
    // Owns the objects. The members below are ids and not pointers, so a check can still ask for
    // an object after it was deleted and get a null answer.
    Project project;
    ContentId prologue;
    ContentId chapter;
    ContentId arrival;
    ContentId departure;
    ContentId epilogue;
    ContentId mara;
    CategoryId keepsakes;
    CategoryId heirlooms;

    // A null parent puts the document at the top level. The order counts among siblings, which is
    // why Prologue and Arrival can both have 0.
    ContentId addDocument(const QString &title, ContentId parent, int order)
    {
        auto document = std::make_unique<Document>(ContentId::create(), DocumentKind::prose, title);
        document->setParentId(parent);
        document->setSortOrder(order);
        // The id comes from what addObject returns, since the local pointer has been moved from by
        // then.
        return project.addObject(std::move(document))->id();
    }

    // What holds something is made before what it holds, because the child stores the holder's id:
    // the chapter before Arrival, Mara before Keepsakes, Keepsakes before Heirlooms.
    Shelf()
    {
        prologue = addDocument(QStringLiteral("Prologue"), {}, 0);
        chapter = addDocument(QStringLiteral("Chapter One"), {}, 1);
        arrival = addDocument(QStringLiteral("Arrival"), chapter, 0);
        departure = addDocument(QStringLiteral("Departure"), chapter, 1);
        epilogue = addDocument(QStringLiteral("Epilogue"), {}, 2);
        mara = iw::test::addEntity(project, CategoryId(), QStringLiteral("Mara"))->id();
        iw::core::taxonomy::Category hung(CategoryId::create(), QStringLiteral("Keepsakes"));
        hung.setParentEntityId(mara);
        // Read before the category is moved into the taxonomy on the next line.
        keepsakes = hung.id();
        project.taxonomy().addCategory(std::move(hung));
        heirlooms = iw::test::addCategory(project, QStringLiteral("Heirlooms"), keepsakes);
    }
};

// The target and the check are functions because a shelf's ids are created anew for each row and
// do not exist yet when the table is written. The check sees the project after the deletion and
// before the undo.
struct DeletionRow
{
    const char *name;
    std::function<ContentId(const Shelf &)> target;
    const char *label;
    std::function<void(const Shelf &, const iw::app::content::ObjectDeletion &)> check;
};

TEST(ObjectDeletionTest, DeletingLiftsWhatTheObjectHeldInOneStepThatUndoRestores)
{
    const DeletionRow rows[] = {
        { "a document's children take its place, in their order", [](const Shelf &s) { return s.chapter; },
            "Delete Document “Chapter One”",
            [](const Shelf &s, const iw::app::content::ObjectDeletion &done) {
                EXPECT_EQ(s.project.object(s.chapter), nullptr);
                // Arrival and Departure had the orders 0 and 1 inside the chapter, so moving them
                // up with those numbers would leave Arrival level with Prologue at 0. The check
                // therefore compares the resulting sequence, not the numbers.
                EXPECT_EQ(iw::core::document::childDocuments(s.project, ContentId()),
                    (std::vector<ContentId> { s.prologue, s.arrival, s.departure, s.epilogue }));
                EXPECT_EQ(done.liftedDocuments, (std::vector<ContentId> { s.arrival, s.departure }));
                // The chapter stood at the top level, so the parent its children went to is the
                // null id.
                EXPECT_TRUE(done.documentParent.isNull());
            } },
        { "a document without children just goes", [](const Shelf &s) { return s.arrival; },
            "Delete Document “Arrival”",
            [](const Shelf &s, const iw::app::content::ObjectDeletion &done) {
                EXPECT_EQ(
                    iw::core::document::childDocuments(s.project, s.chapter), std::vector<ContentId> { s.departure });
                EXPECT_TRUE(done.liftedDocuments.empty());
            } },
        { "an entity's hung categories go to the top level with what is below them",
            [](const Shelf &s) { return s.mara; }, "Delete Entity “Mara”",
            [](const Shelf &s, const iw::app::content::ObjectDeletion &done) {
                EXPECT_EQ(s.project.object(s.mara), nullptr);
                const auto *keepsakes = s.project.taxonomy().category(s.keepsakes);
                // ASSERT returns from this lambda alone, so a failure skips the rest of the check
                // while the row still goes on to its undo and redo.
                ASSERT_NE(keepsakes, nullptr);
                EXPECT_TRUE(keepsakes->isTopLevel());
                EXPECT_TRUE(keepsakes->parentEntityId().isNull());
                // Just the category hung directly from Mara is moved. Heirlooms follows through
                // its unchanged link to Keepsakes, which is why the list of lifted categories
                // holds one id and not two.
                EXPECT_EQ(s.project.taxonomy().category(s.heirlooms)->parentId(), s.keepsakes);
                EXPECT_EQ(done.liftedCategories, std::vector<CategoryId> { s.keepsakes });
            } },
    };

    for (const DeletionRow &row : rows) {
        SCOPED_TRACE(row.name);
        // A new shelf and stack for each row keep the deletions apart, and make the undo count of
        // 1 below mean this row's step.
        Shelf shelf;
        UndoStack stack;
        // Comparing whole sets of files also catches a change in a part of the project that the
        // row's check does not look at.
        const auto before = iw::app::persistence::projectFiles(shelf.project);
        const auto deleted = iw::app::content::deleteObject(stack, shelf.project, row.target(shelf));
        ASSERT_TRUE(deleted.ok());
        // Fatal, because with more than one step the single undo below would take back just part
        // of the deletion.
        ASSERT_EQ(stack.undoCount(), 1);
        // The labels hold curly quotes, which take several bytes each in UTF-8, so the bytes have
        // to be decoded as UTF-8 to match.
        EXPECT_EQ(stack.undoText(), QString::fromUtf8(row.label));
        row.check(shelf, *deleted);
        const auto done = iw::app::persistence::projectFiles(shelf.project);
        stack.undo();
        EXPECT_EQ(iw::app::persistence::projectFiles(shelf.project), before) << "undo did not give back the files";
        stack.redo();
        EXPECT_EQ(iw::app::persistence::projectFiles(shelf.project), done) << "redo did not repeat the deletion";
    }
}

TEST(ObjectDeletionTest, UnknownAndLockedObjectsAreRefusedWithoutAStep)
{
    Shelf shelf;
    // Locked before the files are taken below, so the lock itself cannot show up as a difference
    // at the end.
    shelf.project.object(shelf.chapter)->setLocked(true);
    UndoStack stack;
    const auto before = iw::app::persistence::projectFiles(shelf.project);
    const struct
    {
        const char *name;
        ContentId id;
        ErrorCode code;
    } rows[] = {
        { "null id", ContentId(), ErrorCode::notFound },
        { "id not in the project", ContentId::create(), ErrorCode::notFound },
        { "locked document", shelf.chapter, ErrorCode::refused },
    };
    // One shelf and one stack serve the three rows, since a refusal must leave nothing behind; the
    // two checks after the loop cover them together.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto deleted = iw::app::content::deleteObject(stack, shelf.project, row.id);
        ASSERT_FALSE(deleted.ok());
        EXPECT_EQ(deleted.code(), row.code);
    }
    EXPECT_EQ(stack.undoCount(), 0);
    EXPECT_EQ(iw::app::persistence::projectFiles(shelf.project), before);
}

} // namespace
