/*
 * Checks how DocumentTreeModel shows a project's documents as a tree, for one audience or
 * unfiltered, and how it keeps up when they change. Most tests share a small fixture project and
 * set document fields directly, so they must tell the model to refresh or reload. The last test
 * instead hands the model a workspace's events and drives it through the undo stack and reloads.
 * Two recursive helpers do much of the checking: one turns the shown tree into text for
 * comparison, the other verifies that index(), parent() and indexOf() agree. Drops are checked as
 * recorded move requests, because the model itself moves nothing.
 */
#include "app/document/documenttreemodel.h"

#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/document/manuscripttree.h"
#include "core/entity/entity.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "support/appfixture.h"
#include "support/modelsignals.h"
#include "support/savedworkspace.h"

#include <QtCore/QMimeData>
#include <QtTest/QAbstractItemModelTester>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <tuple>

using iw::app::document::DocumentTreeModel;
using iw::app::workspace::Workspace;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::project::Project;

namespace {

// Ownership passes to the project, so the returned pointer is only borrowed and dies with the
// object there. The downcast holds because the object just handed over is a Document. A null
// parent id puts the document at the top level.
Document *treeAddDocument(Project &project, const QString &title, ContentId parent = {}, int sortOrder = 0,
    ContentId id = ContentId::create())
{
    auto document = std::make_unique<Document>(id, DocumentKind::prose, title);
    document->setParentId(parent);
    document->setSortOrder(sortOrder);
    return static_cast<Document *>(project.addObject(std::move(document)));
}

// The shown tree as text: titles, children in brackets.
QString treeOutline(const DocumentTreeModel &model, const QModelIndex &parent = {})
{
    QStringList parts;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex child = model.index(row, 0, parent);
        // Reads the display text of column 0, so any marker the model adds to a title, such as the
        // one for a locked document, would appear in the outline too.
        QString part = model.data(child).toString();
        // Leaves get no brackets: a chapter with two scenes reads "Chapter One[Arrival,Betrayal]",
        // a chapter without any just its title.
        if (model.rowCount(child) > 0)
            part += u'[' + treeOutline(model, child) + u']';
        parts.append(part);
    }
    return parts.join(u',');
}

// Every shown index agrees with parent() and indexOf(), and each document is
// shown once; returns the shown ids.
std::vector<ContentId> treeCheckConsistent(const DocumentTreeModel &model, const QModelIndex &parent = {})
{
    std::vector<ContentId> shown;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        for (int column = 0; column < model.columnCount(parent); ++column) {
            const QModelIndex cell = model.index(row, column, parent);
            EXPECT_TRUE(cell.isValid());
            // Checked for every column, since a cell in column 3 must name the same parent as the
            // title cell beside it.
            EXPECT_EQ(model.parent(cell), parent);
        }
        const QModelIndex child = model.index(row, 0, parent);
        const ContentId id = model.documentId(child);
        // This is also what catches a document shown twice: indexOf() gives one index per id, so
        // the second row with that id would not equal it.
        EXPECT_EQ(model.indexOf(id), child);
        shown.push_back(id);
        // The ids come back in the order of the outline, each parent before its descendants, so
        // the size of the result is the number of rows in the whole tree.
        const auto below = treeCheckConsistent(model, child);
        shown.insert(shown.end(), below.begin(), below.end());
    }
    return shown;
}

// Holds eight documents, four at the top level and four below, three levels deep at most. The
// model starts without a project, so each test can change documents or attach a model tester
// before calling setProject().
class DocumentTreeModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        iw::test::ensureApplication();
        // Chapter One and Two by sort index; the two notes tie on it and go by title.
        chapterOne = treeAddDocument(project, u"Chapter One"_qs, {}, 1);
        chapterTwo = treeAddDocument(project, u"Chapter Two"_qs, {}, 2);
        // Added in the reverse of title order, so that a model keeping the order of insertion
        // would fail the outline checks.
        treeAddDocument(project, u"Notes b"_qs, {}, 3);
        treeAddDocument(project, u"Notes a"_qs, {}, 3);
        sceneA = treeAddDocument(project, u"Arrival"_qs, chapterOne->id(), 1);
        sceneB = treeAddDocument(project, u"Betrayal"_qs, chapterOne->id(), 2);
        sceneC = treeAddDocument(project, u"Crossing"_qs, chapterTwo->id(), 1);
        deep = treeAddDocument(project, u"Deep"_qs, sceneC->id(), 1);
        // The second chapter is for the game master only; its scene is for everyone.
        chapterTwo->setAudiences({ u"GM"_qs });
        // The asterisks are markup and the blank line splits paragraphs; the rendered text has
        // four words, the count the tests expect.
        sceneA->setBody(u"One *two* three\n\nfour"_qs);
        sceneA->setStatus(u"Draft"_qs);
        sceneA->setSynopsis(u"They arrive."_qs);
    }

    // Declared before the model, so it is destroyed after it and the model never outlives the
    // project it points to.
    Project project;
    DocumentTreeModel model;
    Document *chapterOne = nullptr;
    Document *chapterTwo = nullptr;
    Document *sceneA = nullptr;
    Document *sceneB = nullptr;
    Document *sceneC = nullptr;
    Document *deep = nullptr;
};

} // namespace

TEST_F(DocumentTreeModelTest, PassesTheModelTesterWithAndWithoutAudience)
{
    // Attached while the model is still empty, so the tester also watches the changes made by
    // setProject() and setAudience(). In Fatal mode a broken model rule aborts the run instead of
    // being logged.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.index(0, 0).isValid());

    model.setProject(&project);
    EXPECT_EQ(treeOutline(model), u"Chapter One[Arrival,Betrayal],Chapter Two[Crossing[Deep]],Notes a,Notes b"_qs);
    EXPECT_EQ(treeCheckConsistent(model).size(), 8u);

    model.setAudience(u"Players"_qs);
    // A hidden chapter hides its scenes, even those visible to the audience.
    EXPECT_EQ(treeOutline(model), u"Chapter One[Arrival,Betrayal],Notes a,Notes b"_qs);
    EXPECT_FALSE(model.indexOf(sceneC->id()).isValid());
    EXPECT_FALSE(model.indexOf(deep->id()).isValid());
    // Eight documents less Chapter Two, Crossing and Deep.
    EXPECT_EQ(treeCheckConsistent(model).size(), 5u);

    model.setAudience(u"GM"_qs);
    // Chapter Two names this audience and the other documents name none, which leaves them visible
    // to everyone, so all eight return.
    EXPECT_EQ(treeCheckConsistent(model).size(), 8u);
    // An empty audience means no filter, as opposed to an audience that nothing is meant for.
    model.setAudience(QString());
    model.setProject(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(DocumentTreeModelTest, CellsHeadersAndFlags)
{
    // Locked before the model gets the project, so no refresh is needed for the marker and the
    // tool tip to show.
    sceneB->setLocked(true);
    model.setProject(&project);
    const QModelIndex a = model.indexOf(sceneA->id());
    const QModelIndex b = model.indexOf(sceneB->id());
    ASSERT_TRUE(a.isValid() && b.isValid());
    const QString lockTip = u"Locked. It can be read and moved, but not changed or deleted, until you unlock it."_qs;

    struct CellCase
    {
        const char *name;
        QModelIndex index;
        int role;
        QVariant expected;
    };
    // An invalid QVariant stands for "no value", which differs from a count of zero: the empty
    // body of Betrayal must still show 0.
    const CellCase cases[] = {
        { "title", a, Qt::DisplayRole, u"Arrival"_qs },
        { "status", a.siblingAtColumn(1), Qt::DisplayRole, u"Draft"_qs },
        { "words of the rendered body", a.siblingAtColumn(2), Qt::DisplayRole, 4 },
        { "synopsis", a.siblingAtColumn(3), Qt::DisplayRole, u"They arrive."_qs },
        { "no tip when unlocked", a, Qt::ToolTipRole, QVariant() },
        { "other roles give nothing", a, Qt::EditRole, QVariant() },
        { "locked title", b, Qt::DisplayRole, u"Betrayal  [locked]"_qs },
        { "empty body counts nothing", b.siblingAtColumn(2), Qt::DisplayRole, 0 },
        { "locked tip on the title", b, Qt::ToolTipRole, lockTip },
        { "locked tip on the synopsis", b.siblingAtColumn(3), Qt::ToolTipRole, lockTip },
        { "invalid index", QModelIndex(), Qt::DisplayRole, QVariant() },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(model.data(row.index, row.role), row.expected);
    }

    const QStringList headers { u"Title"_qs, u"Status"_qs, u"Words"_qs, u"Synopsis"_qs };
    for (int section = 0; section < 4; ++section)
        EXPECT_EQ(model.headerData(section, Qt::Horizontal), headers[section]);
    // Sections run from 0 to 3, so 4 is the first one past the end.
    EXPECT_FALSE(model.headerData(4, Qt::Horizontal).isValid());

    EXPECT_TRUE(model.flags(a) & Qt::ItemIsDragEnabled);
    EXPECT_TRUE(model.flags(a) & Qt::ItemIsDropEnabled);
    // A drag starts only from the title cell, while a drop is taken on other cells of the row as
    // well. The invalid index below stands for the top level, which accepts drops and nothing
    // else.
    EXPECT_FALSE(model.flags(a.siblingAtColumn(1)) & Qt::ItemIsDragEnabled);
    EXPECT_TRUE(model.flags(a.siblingAtColumn(1)) & Qt::ItemIsDropEnabled);
    EXPECT_EQ(model.flags(QModelIndex()), Qt::ItemIsDropEnabled);
    EXPECT_EQ(model.supportedDropActions(), Qt::MoveAction);

    // Only column 0 has children.
    const QModelIndex chapter = model.indexOf(chapterOne->id());
    EXPECT_FALSE(model.index(0, 0, chapter.siblingAtColumn(2)).isValid());
    EXPECT_EQ(model.rowCount(chapter.siblingAtColumn(2)), 0);
    // There are four top-level rows and four columns, so 4 is the first value out of range for
    // either.
    EXPECT_FALSE(model.index(-1, 0).isValid());
    EXPECT_FALSE(model.index(0, 4).isValid());
    EXPECT_FALSE(model.index(4, 0).isValid());
}

TEST_F(DocumentTreeModelTest, WordCountsFollowRefreshAndReload)
{
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setProject(&project);
    const QModelIndex words = model.indexOf(sceneA->id()).siblingAtColumn(2);
    // Reading the count before the edit matters: if the model keeps counts, this one is now
    // stored, and the later check for 2 proves that the refresh dropped it.
    EXPECT_EQ(model.data(words), 4);

    std::vector<std::tuple<QModelIndex, QModelIndex, QList<int>>> changes;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
        [&](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
            changes.emplace_back(from, to, roles);
        });
    sceneA->setBody(u"Just two"_qs);
    sceneA->setTitle(u"Arrival at night"_qs);
    model.refreshDocument(sceneA->id());
    // Two setters and one refresh give a single signal, covering the row from its first column to
    // its last.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(std::get<0>(changes[0]), model.indexOf(sceneA->id()));
    EXPECT_EQ(std::get<1>(changes[0]), model.indexOf(sceneA->id()).siblingAtColumn(3));
    // In Qt an empty role list means that any role may have changed.
    EXPECT_TRUE(std::get<2>(changes[0]).isEmpty());
    EXPECT_EQ(model.data(words), 2);
    EXPECT_EQ(model.data(model.indexOf(sceneA->id())), u"Arrival at night"_qs);

    // Not shown: nothing happens.
    model.setAudience(u"Players"_qs);
    // Deep exists but sits under a chapter hidden from this audience, while the next id belongs to
    // no document. Neither may emit a signal, so the count stays at one.
    model.refreshDocument(deep->id());
    model.refreshDocument(ContentId::create());
    EXPECT_EQ(changes.size(), 1u);

    sceneA->setBody(u"a b c d e f"_qs);
    model.reload();
    // The index is looked up again because a plain QModelIndex must not be kept across the
    // audience change and the reload.
    EXPECT_EQ(model.data(model.indexOf(sceneA->id()).siblingAtColumn(2)), 6);
}

TEST_F(DocumentTreeModelTest, UnreachableDocumentsStandAtTheTopLevel)
{
    // Ids fixed so the order of the extra roots is known.
    const auto fixedId = [](int n) {
        // Pads the number to the last twelve digits of the id, so 5 ends in 000000000005 and ids
        // sort as their numbers do.
        return ContentId(QUuid(u"00000000-0000-0000-0000-"_qs + QString::number(n).rightJustified(12, u'0')));
    };
    auto entity = std::make_unique<iw::core::entity::Entity>(fixedId(90), CategoryId(), u"Mira"_qs);
    // Gives id 90 to an object that exists but is no document, for the case of a document whose
    // parent is of another kind.
    project.addObject(std::move(entity));
    // A broken chain: the parent was deleted; its child has the lower id.
    Document *orphan = treeAddDocument(project, u"Orphan"_qs, fixedId(99), 1, fixedId(20));
    // With id 10 it comes before its parent's 20, so a model that promoted unreachable documents
    // purely by id would wrongly make it a root. Only the top of the broken chain may stand at the
    // top level.
    treeAddDocument(project, u"Orphan child"_qs, orphan->id(), 1, fixedId(10));
    // A cycle of three with a branch hanging off it.
    treeAddDocument(project, u"Loop x"_qs, fixedId(32), 1, fixedId(31));
    // Parents run x to y, y to z and z back to x. The loop is cut at its lowest id, 31, so x
    // becomes the root, z is its child and y is the child of z.
    treeAddDocument(project, u"Loop y"_qs, fixedId(33), 1, fixedId(32));
    treeAddDocument(project, u"Loop z"_qs, fixedId(31), 1, fixedId(33));
    // The lowest id of this group, yet it is not part of the loop itself, so it must stay below
    // Loop y and not become the root.
    treeAddDocument(project, u"Off the loop"_qs, fixedId(32), 2, fixedId(5));
    // Its own parent, and a parent that is an entity.
    treeAddDocument(project, u"Self"_qs, fixedId(40), 1, fixedId(40));
    treeAddDocument(project, u"Under an entity"_qs, fixedId(90), 1, fixedId(41));
    // Hidden below a hidden chapter: stays hidden, not promoted.
    treeAddDocument(project, u"Hidden deeper"_qs, deep->id(), 1, fixedId(1));

    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setProject(&project);
    // Regular top-level documents come first, then the extra roots in id order: 20, 31, 40 and 41.
    EXPECT_EQ(treeOutline(model),
        u"Chapter One[Arrival,Betrayal],Chapter Two[Crossing[Deep[Hidden deeper]]],Notes a,Notes b,"
        "Orphan[Orphan child],Loop x[Loop z[Loop y[Off the loop]]],Self,Under an entity"_qs);
    // The eight of the fixture plus the nine added here; the entity is not a document and has no
    // row.
    EXPECT_EQ(treeCheckConsistent(model).size(), 17u);

    model.setAudience(u"Players"_qs);
    EXPECT_EQ(treeOutline(model),
        u"Chapter One[Arrival,Betrayal],Notes a,Notes b,"
        "Orphan[Orphan child],Loop x[Loop z[Loop y[Off the loop]]],Self,Under an entity"_qs);
    EXPECT_FALSE(model.indexOf(fixedId(1)).isValid());
    // Of the 17, the audience loses Chapter Two, Crossing, Deep and Hidden deeper.
    EXPECT_EQ(treeCheckConsistent(model).size(), 13u);
}

TEST_F(DocumentTreeModelTest, MatchesTheManuscriptTreeOnAGeneratedProject)
{
    // Random parents (always an earlier document or the top level, so the
    // tree is whole) and few sort indexes, so ties are ordered by title and id.
    Project generated;
    // The fixed seed makes the same build draw the same shape on each run. The ids come from
    // ContentId::create(), not from this generator.
    std::mt19937 random(7);
    std::vector<Document *> documents;
    for (int i = 0; i < 300; ++i) {
        const ContentId parent
            = documents.empty() || random() % 4 == 0 ? ContentId() : documents[random() % documents.size()]->id();
        Document *document = treeAddDocument(generated, u"Doc %1"_qs.arg(random() % 5), parent, int(random() % 3));
        if (random() % 6 == 0)
            document->setAudiences({ u"GM"_qs });
        documents.push_back(document);
    }
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setProject(&generated);
    for (const QString &audience : { QString(), u"Players"_qs }) {
        SCOPED_TRACE(audience.toStdString());
        model.setAudience(audience);
        // Walks the tree with its own stack instead of recursion. Each entry pairs a document id
        // with its index in the model, and the null id with the invalid index stands for the top
        // level.
        std::vector<std::pair<ContentId, QModelIndex>> pending { { ContentId(), QModelIndex() } };
        size_t shown = 0;
        while (!pending.empty()) {
            const auto [id, index] = pending.back();
            pending.pop_back();
            std::vector<ContentId> expected;
            for (const ContentId &child : iw::core::document::childDocuments(generated, id)) {
                // Testing the child alone is enough: a hidden document is never put on the stack,
                // so its descendants are not visited, just as the model leaves them out.
                if (audience.isEmpty() || generated.object(child)->isVisibleTo(audience))
                    expected.push_back(child);
            }
            // An assertion, because the loop below reads expected.size() rows and a mismatch would
            // make it ask for rows that do not exist.
            ASSERT_EQ(model.rowCount(index), int(expected.size()));
            for (size_t row = 0; row < expected.size(); ++row) {
                const QModelIndex child = model.index(int(row), 0, index);
                ASSERT_EQ(model.documentId(child), expected[row]);
                pending.emplace_back(expected[row], child);
                ++shown;
            }
        }
        if (audience.isEmpty()) {
            // Only without a filter must the walk reach all 300 documents; this catches a subtree
            // that both sides left out.
            EXPECT_EQ(shown, documents.size());
        }
    }
}

TEST_F(DocumentTreeModelTest, DragsAndDrops)
{
    model.setProject(&project);
    // Collects what the model asks for. Nothing here carries out a move, so the tree must look the
    // same after the drops.
    std::vector<std::tuple<ContentId, ContentId, int>> requests;
    QObject::connect(&model, &DocumentTreeModel::moveRequested, &model,
        [&](ContentId document, ContentId parent, int row) { requests.emplace_back(document, parent, row); });
    const QModelIndex scene = model.indexOf(sceneA->id());
    const QModelIndex chapter = model.indexOf(chapterTwo->id());
    const QString before = treeOutline(model);

    // Three rows selected: only the first document travels.
    std::unique_ptr<QMimeData> drag(model.mimeData({ scene.siblingAtColumn(2), model.indexOf(sceneB->id()), chapter }));
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->formats(), QStringList { u"application/x-inkwarden-document-id"_qs });
    EXPECT_EQ(drag->data(u"application/x-inkwarden-document-id"_qs), sceneA->id().toString().toUtf8());
    // The plain form of a UUID has 36 characters; with braces it would have 38.
    EXPECT_EQ(drag->data(u"application/x-inkwarden-document-id"_qs).size(), 36);
    EXPECT_EQ(model.mimeData({ QModelIndex() }), nullptr);
    EXPECT_EQ(model.mimeTypes(), QStringList { u"application/x-inkwarden-document-id"_qs });

    // Row and column -1 are how Qt reports a drop onto an item rather than between rows, and the
    // -1 is passed on unchanged. The result is false although the request was sent, because a Qt
    // view may remove the dragged rows itself after a move that reports success.
    EXPECT_FALSE(model.dropMimeData(drag.get(), Qt::MoveAction, -1, -1, chapter));
    EXPECT_FALSE(model.dropMimeData(drag.get(), Qt::MoveAction, 1, 0, QModelIndex()));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], std::make_tuple(sceneA->id(), chapterTwo->id(), -1));
    EXPECT_EQ(requests[1], std::make_tuple(sceneA->id(), ContentId(), 1));
    EXPECT_EQ(treeOutline(model), before);

    QMimeData braced;
    // QUuid::toString() puts braces around the id by default, and the model must read that form as
    // well.
    braced.setData(DocumentTreeModel::mimeType(), sceneB->id().uuid().toString().toUtf8());
    EXPECT_FALSE(model.dropMimeData(&braced, Qt::MoveAction, 0, 0, scene));
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2], std::make_tuple(sceneB->id(), sceneA->id(), 0));

    QMimeData notUuid;
    notUuid.setData(DocumentTreeModel::mimeType(), "not a uuid");
    QMimeData otherType;
    otherType.setData(u"text/plain"_qs, sceneA->id().toString().toUtf8());
    // An id that cannot be read, an id under another format and missing data are each refused
    // without a request.
    EXPECT_FALSE(model.dropMimeData(&notUuid, Qt::MoveAction, 0, 0, QModelIndex()));
    EXPECT_FALSE(model.dropMimeData(&otherType, Qt::MoveAction, 0, 0, QModelIndex()));
    EXPECT_FALSE(model.dropMimeData(nullptr, Qt::MoveAction, 0, 0, QModelIndex()));
    // Ignoring a drop counts as handled, so it returns true, yet it must not ask for a move: the
    // count stays at three.
    EXPECT_TRUE(model.dropMimeData(drag.get(), Qt::IgnoreAction, 0, 0, QModelIndex()));
    EXPECT_EQ(requests.size(), 3u);
}

TEST_F(DocumentTreeModelTest, DeletedDocumentsAreNotFoundAfterReload)
{
    model.setProject(&project);
    // Copied now, since the object is destroyed before its id is looked up again.
    const ContentId gone = sceneB->id();
    const QModelIndex stale = model.indexOf(gone);
    auto taken = project.takeObject(gone);
    // Before the owner's reload, the row reads nothing rather than freed memory.
    taken.reset();
    // The row is still in the model at this point, but its document is gone, so data() must find
    // that out without reading through the old pointer.
    EXPECT_FALSE(model.data(stale).isValid());
    model.reload();
    EXPECT_FALSE(model.indexOf(gone).isValid());
    EXPECT_FALSE(model.indexOf(ContentId()).isValid());
    EXPECT_EQ(treeOutline(model), u"Chapter One[Arrival],Chapter Two[Crossing[Deep]],Notes a,Notes b"_qs);
}

// Following the project events, the tree changes row by row with each step
// through the stack, and is reset when the project is replaced.
TEST(DocumentTreeModelEvents, FollowsStepsUndoAndReload)
{
    iw::test::ensureApplication();
    iw::test::TemporaryUserData userData;
    // The ids are chosen beforehand because they stay the same across a reload, while the objects
    // behind them may be replaced.
    const ContentId one = ContentId::create(), two = ContentId::create(), a = ContentId::create(),
                    b = ContentId::create(), c = ContentId::create();
    iw::test::SavedWorkspace saved([&](Project &p) {
        treeAddDocument(p, u"One"_qs, {}, 1, one);
        treeAddDocument(p, u"Two"_qs, {}, 2, two);
        treeAddDocument(p, u"A"_qs, one, 1, a);
        treeAddDocument(p, u"B"_qs, one, 2, b);
    });
    Workspace &workspace = *saved.workspace;
    Project &project = workspace.project();
    iw::core::undo::UndoStack &stack = workspace.undoStack();
    DocumentTreeModel model;
    // There is no setProject() call: the model reaches the project through the events.
    model.setEvents(&workspace.events());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Looks the document up in the workspace's current project on each call, so a step after a
    // reload never works on an object from before it.
    const auto doc = [&](ContentId id) { return workspace.project().objectAs<Document>(id); };
    const auto move = [&](ContentId id, ContentId parent, int index) {
        stack.push(std::make_unique<iw::core::document::MoveDocumentCommand>(&project, id, parent, index));
    };

    // The steps build on one another, so their order matters. Each gives an action, the outline
    // expected after it and the signals the model should have sent, which tells a row change from
    // a full reset.
    iw::test::runFollowSteps(model,
        {
            { "a new scene",
                [&] {
                    auto scene = std::make_unique<Document>(c, DocumentKind::prose, u"C"_qs);
                    scene->setParentId(one);
                    scene->setSortOrder(3);
                    stack.push(std::make_unique<iw::core::content::AddObjectCommand>(&project, std::move(scene)));
                },
                u"One[A,B,C],Two"_qs, u"inserted 1"_qs },
            { "a body edit",
                [&] {
                    stack.push(
                        std::make_unique<iw::core::document::SetDocumentBodyCommand>(doc(a), u"one two three"_qs));
                    // Checked inside the step, as the outline shows titles only and would not
                    // reveal a wrong word count.
                    EXPECT_EQ(model.data(model.indexOf(a).siblingAtColumn(2)), QVariant(3));
                },
                u"One[A,B,C],Two"_qs, u"data"_qs },
            { "a move within the chapter", [&] { move(c, one, 0); }, u"One[C,A,B],Two"_qs, u"moved 1, data"_qs },
            { "its undo", [&] { stack.undo(); }, u"One[A,B,C],Two"_qs, u"moved 1, data"_qs },
            { "a move to another chapter", [&] { move(b, two, 0); }, u"One[A,C],Two[B]"_qs, u"moved 1, data"_qs },
            { "a removal", [&] { stack.push(std::make_unique<iw::core::content::RemoveObjectCommand>(&project, a)); },
                u"One[C],Two[B]"_qs, u"removed 1"_qs },
            { "its undo", [&] { stack.undo(); }, u"One[A,C],Two[B]"_qs, u"inserted 1"_qs },
            { "a refused move", [&] { move(one, a, 0); }, u"One[A,C],Two[B]"_qs, u"nothing"_qs },
            { "a reload after another program's save",
                [&] {
                    saved.saveFromOutside(
                        [&](Project &other) { other.objectAs<Document>(two)->setTitle(u"Second"_qs); });
                    // The steps before this were never saved, so the reload drops them: C is gone
                    // and B is back under One, next to the title saved from outside.
                    ASSERT_TRUE(workspace.reloadFromDisk().ok());
                },
                u"One[A,B],Second"_qs, u"reset 1"_qs },
            { "another program rewrites a scene's text",
                [&] {
                    // Its reader's view holds the row; it must follow the
                    // object read afresh under the same id.
                    const QPersistentModelIndex held = model.indexOf(b).siblingAtColumn(2);
                    saved.saveFromOutside(
                        [&](Project &other) { other.objectAs<Document>(b)->setBody(u"four new words here"_qs); });
                    // The order is fixed: take the base, read the disk against it, adopt the
                    // result, then pass the three id lists to the model. The assertions leave only
                    // this step's lambda, not the whole test.
                    const auto base = workspace.reloadBase();
                    ASSERT_TRUE(base);
                    const auto adopted = workspace.adoptReload(*base, Workspace::readReload(*base));
                    ASSERT_EQ(adopted.adoption, Workspace::ReloadAdoption::objects);
                    model.takeChanges({ adopted.added, adopted.removed, adopted.changed });
                    ASSERT_TRUE(held.isValid());
                    // The index carries the document's address, so equality with a fresh lookup
                    // proves that the row was pointed at the new object.
                    EXPECT_EQ(held.internalPointer(), doc(b));
                    EXPECT_EQ(model.data(held), QVariant(4));
                },
                u"One[A,B],Second"_qs, u"data"_qs },
        },
        [&] { return treeOutline(model); });
    // One, A, B and the renamed Second.
    EXPECT_EQ(treeCheckConsistent(model).size(), 4u);
}
