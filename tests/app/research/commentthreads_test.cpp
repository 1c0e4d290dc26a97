/*
 * Checks how comments are ordered, grouped into threads, counted and gathered across projects. The
 * fixture turns small integers into ids, builds comments from short specs and hands them to a
 * project it owns. The functions under test read that project through projectComments() or
 * allComments(), and their results are turned back into integers so the expected values stay
 * readable. Since the ids are padded numbers, a smaller number means a smaller id, which the
 * tie-break and loop cases depend on. The subtree test at the end works without the fixture, on
 * freshly created ids.
 */
#include "app/research/commentthreads.h"

#include "app/library/mountedlibraries.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "core/research/comment.h"

#include <gtest/gtest.h>

#include <memory>

using namespace iw::app::research;
using iw::core::foundation::ContentId;
using iw::core::research::Comment;

namespace {

// Pads n with zeros to twelve decimal digits, so 7 ends in 000000000007 and 100 in 000000000100.
// The fixed width keeps the ids in the same order as the numbers.
ContentId threadId(int n)
{
    return ContentId::fromString(QStringLiteral("30000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

const QDateTime threadBase(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

// Comments built in code: id n, target t (0 = none), parent p (0 = none),
// created `minute` minutes after the base.
struct ThreadCommentSpec
{
    int id;
    int target;
    int parent;
    int minute;
    bool resolved = false;
};

class CommentThreadsTest : public ::testing::Test
{
protected:
    // The returned pointer is borrowed: the project owns the comment, so the pointer dangles once
    // the fixture's project is replaced or destroyed.
    const Comment *add(const ThreadCommentSpec &spec)
    {
        // Target 0 becomes a null id here, so 0 cannot stand for a real target.
        auto comment = std::make_unique<Comment>(threadId(spec.id), spec.target ? threadId(spec.target) : ContentId(),
            u"Ann"_qs, u"note"_qs, threadBase.addSecs(60 * spec.minute));
        if (spec.parent)
            comment->setParentId(threadId(spec.parent));
        comment->setResolved(spec.resolved);
        return static_cast<const Comment *>(project->addObject(std::move(comment)));
    }

    void addAll(std::initializer_list<ThreadCommentSpec> specs)
    {
        for (const auto &spec : specs)
            add(spec);
    }

    // Undoes threadId() by reading the last twelve characters as a decimal number. It suits only
    // ids made there: a created id can hold hex letters, for which toInt() gives 0.
    static std::vector<int> numbers(const std::vector<const Comment *> &comments)
    {
        std::vector<int> result;
        for (const Comment *comment : comments)
            result.push_back(comment->id().toString().right(12).toInt());
        return result;
    }

    // Each thread as its root followed by its replies.
    std::vector<std::vector<int>> threadsOn(int target) const
    {
        // The order is kept at both levels, so a case fails when the threads are out of order as
        // well as when the replies are.
        std::vector<std::vector<int>> result;
        for (const CommentThread &thread : commentThreads(projectComments(*project), threadId(target))) {
            std::vector<int> ids = numbers({ thread.root });
            const std::vector<int> replies = numbers(thread.replies);
            ids.insert(ids.end(), replies.begin(), replies.end());
            result.push_back(ids);
        }
        return result;
    }

    std::unique_ptr<iw::core::project::Project> project = std::make_unique<iw::core::project::Project>();
};

} // namespace

TEST_F(CommentThreadsTest, OrdersByTimeThenId)
{
    // 2 and 3 share minute 5, so the id decides and 2 comes first although 3 was added first. 1
    // has the smallest id but minute 9, so it comes last, and 4 is left out because it sits on
    // target 200.
    addAll({ { 3, 100, 0, 5 }, { 2, 100, 0, 5 }, { 1, 100, 0, 9 }, { 4, 200, 0, 1 } });
    EXPECT_EQ(numbers(commentsOn(projectComments(*project), threadId(100))), (std::vector<int> { 2, 3, 1 }));
}

TEST_F(CommentThreadsTest, GroupsRepliesUnderTheirFirstComment)
{
    struct ThreadShapeCase
    {
        const char *name;
        std::vector<ThreadCommentSpec> comments;
        std::vector<std::vector<int>> threads;
    };
    // In the first row 4 answers 2 at minute 2 and 3 answers 1 at minute 3, so the replies run 2,
    // 4, 3 by time.
    const ThreadShapeCase cases[] = {
        { "a reply to a reply follows in time order, not under its parent",
            { { 1, 100, 0, 0 }, { 2, 100, 1, 1 }, { 3, 100, 1, 3 }, { 4, 100, 2, 2 } }, { { 1, 2, 4, 3 } } },
        { "a reply whose parent is gone starts its own thread",
            { { 1, 100, 0, 0 }, { 2, 100, 9, 1 }, { 3, 100, 2, 2 } }, { { 1 }, { 2, 3 } } },
        { "a reply whose parent is on another target starts its own thread", { { 1, 200, 0, 0 }, { 2, 100, 1, 1 } },
            { { 2 } } },
        { "a loop is one thread rooted at its smallest id", { { 5, 100, 7, 0 }, { 6, 100, 5, 1 }, { 7, 100, 6, 2 } },
            { { 5, 6, 7 } } },
        { "a reply leading into a loop is no root of its own",
            // 1 answers 7, and 7 and 8 answer each other: 1 is smaller than
            // everything on the loop but is not on it.
            { { 1, 100, 7, 0 }, { 7, 100, 8, 1 }, { 8, 100, 7, 2 }, { 2, 100, 1, 3 } }, { { 7, 1, 8, 2 } } },
        { "a comment that answers itself is a root", { { 4, 100, 4, 0 }, { 5, 100, 4, 1 } }, { { 4, 5 } } },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // The rows reuse the same ids and target 100, so each needs an empty project or the
        // comments of earlier rows would mix in.
        project = std::make_unique<iw::core::project::Project>();
        for (const auto &spec : row.comments)
            add(spec);
        EXPECT_EQ(threadsOn(100), row.threads);
    }
}

TEST_F(CommentThreadsTest, ThreadRootOfALoopIsOnTheLoop)
{
    // 1 -> 7 -> 8 -> 7: whichever comment the walk starts from, the root is
    // the smallest id of the loop (7), never the smaller id leading into it.
    const Comment *lead = add({ 1, 100, 7, 0 });
    const Comment *seven = add({ 7, 100, 8, 1 });
    const Comment *eight = add({ 8, 100, 7, 2 });
    // The lookup is built by hand because threadRootId() is called directly here, without
    // commentThreads() around it.
    const CommentsById byId { { lead->id(), lead }, { seven->id(), seven }, { eight->id(), eight } };
    EXPECT_EQ(threadRootId(byId, *lead), threadId(7));
    EXPECT_EQ(threadRootId(byId, *seven), threadId(7));
    EXPECT_EQ(threadRootId(byId, *eight), threadId(7));
}

TEST_F(CommentThreadsTest, CountsOpenComments)
{
    // On target 100 this makes the threads {1, 2} and {3, 4}, with 2 the only open comment among
    // the four. Comment 5 is open too but on target 200, so each target counts 1.
    addAll({ { 1, 100, 0, 0, true }, { 2, 100, 1, 1, false }, { 3, 100, 0, 2, true }, { 4, 100, 3, 3, true },
        { 5, 200, 0, 0, false } });
    const auto threads = commentThreads(projectComments(*project), threadId(100));
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_TRUE(hasOpenComments(threads[0])); // resolved root, open reply
    EXPECT_FALSE(hasOpenComments(threads[1]));
    EXPECT_EQ(openCommentCount(projectComments(*project), threadId(100)), 1);
    EXPECT_EQ(openCommentCount(projectComments(*project), threadId(200)), 1);
    // A default thread has nothing in it that could be open, and the question must still have an
    // answer.
    EXPECT_FALSE(hasOpenComments(CommentThread {}));
}

TEST_F(CommentThreadsTest, ListsCommentedObjectsOnce)
{
    // 1 and 3 share target 200, which may be listed just once, and 4 has no target, so it adds no
    // object. The expected list has 100 first although 200 was added first.
    addAll({ { 1, 200, 0, 0 }, { 2, 100, 0, 0 }, { 3, 200, 0, 0 }, { 4, 0, 0, 0 } });
    project->addObject(std::make_unique<iw::core::document::Document>(
        threadId(150), iw::core::document::DocumentKind::prose, u"not a comment"_qs));
    EXPECT_EQ(commentedObjects(projectComments(*project)), (std::vector<ContentId> { threadId(100), threadId(200) }));
    EXPECT_EQ(projectComments(*project).size(), 4u);
}

TEST_F(CommentThreadsTest, CollectsLibraryCommentsWithTheProjectFirst)
{
    add({ 1, 100, 0, 0 });
    iw::app::library::MountedLibraries libraries;
    iw::app::library::MountedLibrary mounted;
    mounted.project = std::make_unique<iw::core::project::Project>();
    // Has the same id as the project's comment but target 300, so the target read at the end tells
    // which of the two was kept.
    auto shadowed = std::make_unique<Comment>(threadId(1), threadId(300), u"Bo"_qs, u"old"_qs, threadBase);
    mounted.project->addObject(std::move(shadowed));
    mounted.project->addObject(std::make_unique<Comment>(threadId(2), threadId(300), u"Bo"_qs, u"lib"_qs, threadBase));
    libraries.libraries().push_back(std::move(mounted));
    const auto comments = allComments(libraries, *project);
    ASSERT_EQ(numbers(comments), (std::vector<int> { 1, 2 }));
    EXPECT_EQ(comments[0]->targetId(), threadId(100)); // the project's own comment wins
}

TEST(CommentSubtree, CollectsEveryDescendantButNotSiblings)
{
    const ContentId target = ContentId::create();
    const QDateTime when(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    const auto comment = [&](const char *body, const Comment *parent) {
        auto made = std::make_unique<Comment>(ContentId::create(), target, u"Ada"_qs, QString::fromLatin1(body), when);
        if (parent)
            made->setParentId(parent->id());
        return made;
    };
    const auto root = comment("r", nullptr);
    const auto child = comment("c", root.get());
    const auto grandchild = comment("g", child.get());
    const auto sibling = comment("s", root.get());
    // Descendants stand before their ancestors on purpose: the grandchild comes ahead of its
    // parent, so one pass that expects parents first would miss it.
    const std::vector<const Comment *> all { grandchild.get(), sibling.get(), child.get(), root.get() };
    // The starting comment belongs to its own subtree; from the root that makes all four, and from
    // the child just two.
    EXPECT_EQ(commentSubtreeIds(all, child->id()), (std::set<ContentId> { child->id(), grandchild->id() }));
    EXPECT_EQ(commentSubtreeIds(all, root->id()).size(), 4U);
}
