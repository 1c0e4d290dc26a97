/*
 * Checks a document index by putting the same questions to a plain scan of the project's objects
 * and comparing the answers: documents by title, word counts, child lists and the manuscript tree
 * text. The scans keep nothing between calls, so they follow a change at once, while the index has
 * to notice it. A table of changes drives the main test: each case gets its own project, is
 * compared once to fill the index, then changed and compared again, with undo and redo where the
 * case allows it. No case writes down its expected answers, so a new one supplies just the change.
 * A second test keeps one index across two projects built in the same storage.
 */
#include "app/index/documentindex.h"

#include "app/index/projectindex.h"

#include "app/document/plaintext.h"
#include "app/mcp/document/documentlookup.h"
#include "app/mcp/document/documenttools.h"
#include "app/workspace/workspace.h"
#include "core/content/objectchangelog.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/document/manuscripttree.h"
#include "core/entity/entity.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/project/projectcommands.h"
#include "core/project/projectrecords.h"
#include "core/undo/undostack.h"

#include "support/mcpdocuments.h"
#include "support/mcpproject.h"

#include <QtCore/QDir>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

using iw::app::index::DocumentIndex;
using iw::core::document::BodyFormat;
using iw::core::document::Document;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::test::addDocument;
using iw::test::documentTitled;
using iw::test::McpProject;

namespace {

// The cast drops entities and other objects that are not documents. The result follows the order
// of project.objects(), and the comparisons below are of whole vectors, so the index has to return
// its matches in that order too.
std::vector<Document *> documentsOf(const Project &project)
{
    std::vector<Document *> documents;
    for (const auto &[id, object] : project.objects()) {
        if (auto *document = dynamic_cast<Document *>(object.get()))
            documents.push_back(document);
    }
    return documents;
}

// What the lookup answered before there was an index: every object looked at.
std::vector<Document *> scannedTitled(const Project &project, const QString &title)
{
    std::vector<Document *> found;
    for (Document *document : documentsOf(project)) {
        // Both sides are trimmed and lowered, so "  HARBOUR " finds "Harbour" as well as "harbour
        // ". AI exclusion plays no part here: excluded documents are found like the others.
        if (document->title().trimmed().toLower() == title.trimmed().toLower())
            found.push_back(document);
    }
    return found;
}

// Renders the body anew on each call, so the count reflects the present body and format.
int renderedWords(const Document &document)
{
    return iw::core::document::countWords(iw::app::document::documentRenderedText(document));
}

// The tree text from scans: childDocuments per parent, every body rendered.
QString scannedTree(const Project &project)
{
    QStringList lines;
    qint64 total = 0;
    // A std::function rather than auto, because the lambda calls itself by name.
    std::function<void(ContentId, int)> walk = [&](ContentId parent, int depth) {
        for (const ContentId &id : iw::core::document::childDocuments(project, parent)) {
            const Document *document = project.objectAs<Document>(id);
            // Skipping before the recursion drops the whole subtree: Cellar is not excluded
            // itself, but stays out of the tree and the total because Vault above it is.
            if (document->isAiExcluded())
                continue;
            const int words = renderedWords(*document);
            total += words;
            // The four values go in with one arg() call, which replaces the markers in a single
            // pass, so a title that contains "%3" is printed as it is. That form takes strings
            // only, hence QString::number.
            lines << u"%1- %2 (%3, %4 words)"_qs.arg(QString(depth * 2, u' '), document->title(),
                iw::core::document::documentKindName(document->kind()), QString::number(words));
            walk(id, depth + 1);
        }
    };
    walk(ContentId(), 0);
    if (lines.isEmpty())
        return u"No documents yet."_qs;
    return u"# Manuscript (%1 document(s), %2 words)\n\n%3"_qs.arg(
        QString::number(lines.size()), QString::number(total), lines.join(u'\n'));
}

// The index's own answers for the project against the scans.
void expectDocumentIndexMatchesScan(DocumentIndex &index, const Project &project)
{
    const std::vector<Document *> documents = documentsOf(project);
    // The index answers from what it last took in, so it is brought up to date before the first
    // question.
    index.update(project);
    // One title that should match nothing, then each present title twice: as stored, and in
    // capitals with blanks around it. The list is built from the documents as they are now, so a
    // title that has vanished is asked for only if another document still carries it.
    QStringList titles { u"No such title"_qs };
    for (const Document *document : documents)
        titles << document->title() << u"  %1 "_qs.arg(document->title().toUpper());
    for (const QString &title : titles)
        EXPECT_EQ(index.documentsTitled(title), scannedTitled(project, title)) << title.toStdString();
    for (const Document *document : documents)
        EXPECT_EQ(index.wordCount(*document), renderedWords(*document)) << document->title().toStdString();
    // The null id stands for the top level. Each document is then tried as a parent, so leaves
    // must give an empty list, and excluded parents must still list their children, since
    // childDocuments does not filter them.
    std::vector<ContentId> parents { ContentId() };
    for (const Document *document : documents)
        parents.push_back(document->id());
    for (const ContentId &parent : parents) {
        std::vector<ContentId> indexed;
        for (const DocumentIndex::Entry *entry : index.childrenOf(parent))
            indexed.push_back(index.documentAt(entry)->id());
        EXPECT_EQ(indexed, iw::core::document::childDocuments(project, parent));
    }
}

// The lookups the tools use, through the workspace's index, and the index.
void expectIndexMatchesScan(const iw::app::workspace::Workspace &workspace, const std::string &step)
{
    // Adds the step to each failure message from here on; together with the case name it tells
    // which comparison failed.
    SCOPED_TRACE(step);
    const Project &project = workspace.project();
    const std::vector<Document *> documents = documentsOf(project);
    QStringList titles { u"No such title"_qs };
    for (const Document *document : documents)
        titles << document->title() << u"  %1 "_qs.arg(document->title().toUpper());
    for (const QString &title : titles)
        EXPECT_EQ(iw::app::mcp::documentsTitled(workspace, title), scannedTitled(project, title))
            << title.toStdString();
    for (const Document *document : documents)
        EXPECT_EQ(iw::app::mcp::documentWordCount(workspace, *document), renderedWords(*document))
            << document->title().toStdString();
    // Comes after the lookups above because it calls update() itself. Run first, it could refresh
    // the index and hide a lookup that forgot to do so.
    expectDocumentIndexMatchesScan(workspace.index().documents(), project);
    EXPECT_EQ(iw::app::mcp::getManuscriptTree(workspace, false).text, scannedTree(project));
}

// Chapter One holds Arrival (cited footnote) and Harbour; "harbour " is an
// excluded twin of Harbour; Vault is excluded and holds Cellar; Letter keeps
// an html body.
void addIndexedDocuments(Project &project)
{
    // Must come first: it supplies Chapter One, which the next line looks up and dereferences
    // without a check.
    iw::test::addToolDocuments(project);
    const ContentId chapter = documentTitled(project, u"Chapter One"_qs)->id();
    addDocument(project, { u"Harbour"_qs, chapter, 1, u"Masts and *gulls* over the water."_qs });
    // The trailing blank makes this title equal to "Harbour" once trimmed and lowered, so one
    // question has two answers from the start.
    addDocument(project, { u"harbour "_qs, {}, 1, u"Hidden twin."_qs })->setAiExcluded(true);
    Document *vault = addDocument(project, { u"Vault"_qs, {}, 2, u"Sealed."_qs });
    vault->setAiExcluded(true);
    addDocument(project, { u"Cellar"_qs, vault->id(), 0, u"Dark stairs down."_qs });
    addDocument(project, { u"Letter"_qs, {}, 3, u"Dear friend,"_qs });
}

struct IndexChange
{
    const char *name;
    std::function<void(McpProject &)> change;
    // True where a single undo() takes the change back. Setters called directly leave nothing on
    // the undo stack. The library case does push a command but is marked false, as its mounting is
    // a separate call.
    bool undoable;
};

Document *named(McpProject &p, const QString &title)
{
    return documentTitled(p.project(), title);
}

// Ownership of the command passes to the undo stack, which keeps it for the later undo and redo.
void push(McpProject &p, std::unique_ptr<iw::core::undo::Command> command)
{
    p.workspace().undoStack().push(std::move(command));
}

const IndexChange kIndexChanges[] = {
    { "rename onto a taken title",
        [](McpProject &p) {
            // Brings a third document under "harbour", beside Harbour and its twin, so an existing
            // group of matches has to grow.
            push(p,
                std::make_unique<iw::core::document::SetDocumentTitleCommand>(named(p, u"Arrival"_qs), u"HARBOUR"_qs));
        },
        true },
    { "new body",
        [](McpProject &p) {
            push(p,
                std::make_unique<iw::core::document::SetDocumentBodyCommand>(
                    named(p, u"Harbour"_qs), u"One two three four five six."_qs));
        },
        true },
    { "same words in an html body",
        [](McpProject &p) {
            // Body and format change in one command. The new body renders to five words, "Dear old
            // friend, come home.", against two in "Dear friend,".
            push(p,
                std::make_unique<iw::core::document::SetDocumentBodyCommand>(named(p, u"Letter"_qs),
                    u"<html><body><p>Dear <b>old</b> friend, come home.</p></body></html>"_qs, BodyFormat::html));
        },
        true },
    { "format changed alone by setter", [](McpProject &p) { named(p, u"Letter"_qs)->setBodyFormat(BodyFormat::html); },
        false },
    { "body and title changed in place by setters",
        [](McpProject &p) {
            // No command is involved, so the index has to learn of both changes from the document
            // itself. The twin "harbour " still carries the old title, so that title is still
            // asked for, and an entry left behind for this document would show.
            Document *harbour = named(p, u"Harbour"_qs);
            harbour->setBody(harbour->body() + u" More words."_qs);
            harbour->setTitle(u"Letter"_qs);
        },
        false },
    { "document added under a taken title",
        [](McpProject &p) {
            // The leading blanks vanish in the comparison, so this note joins Arrival as a second
            // match. Parent and body are set before the command takes the document over, as the
            // pointer is empty after the move.
            auto document = std::make_unique<Document>(
                ContentId::create(), iw::core::document::DocumentKind::note, u"  arrival"_qs);
            document->setParentId(named(p, u"Chapter One"_qs)->id());
            document->setBody(u"A note."_qs);
            push(p, std::make_unique<iw::core::content::AddObjectCommand>(&p.project(), std::move(document)));
        },
        true },
    { "document removed",
        [](McpProject &p) {
            push(p,
                std::make_unique<iw::core::content::RemoveObjectCommand>(&p.project(), named(p, u"Harbour"_qs)->id()));
        },
        true },
    { "document moved to the front of the top level",
        [](McpProject &p) {
            // Changes two child lists at once: Chapter One loses Arrival and the top level gains
            // it at position 0.
            push(p,
                std::make_unique<iw::core::document::MoveDocumentCommand>(
                    &p.project(), named(p, u"Arrival"_qs)->id(), ContentId(), 0));
        },
        true },
    { "excluded subtree let back in", [](McpProject &p) { named(p, u"Vault"_qs)->setAiExcluded(false); }, false },
    { "tool call renaming and rewriting",
        [](McpProject &p) {
            // ASSERT_TRUE leaves just this lambda when it fails. The test then goes on to its
            // comparisons, with the failure already recorded.
            ASSERT_TRUE(p.call(u"update_document"_qs,
                             { { u"title"_qs, u"Harbour"_qs }, { u"new_title"_qs, u"Quay"_qs },
                                 { u"body"_qs, u"Ropes."_qs }, { u"parent"_qs, QString() } })
                            .ok);
        },
        true },
    { "reload after another program saved",
        [](McpProject &p) {
            // A second workspace on the same folder plays the other program. Its edits reach p
            // only through the disk, so save() has to come before reloadFromDisk().
            auto other = iw::app::workspace::Workspace::open(p.folder());
            ASSERT_TRUE(other.ok());
            Project &theirs = other.value()->project();
            Document *harbour = documentTitled(theirs, u"Harbour"_qs);
            harbour->setTitle(u"Arrival"_qs);
            harbour->setBody(u"Rewritten elsewhere with seven words."_qs);
            addDocument(theirs, { u"Epilogue"_qs, {}, 9, u"The end."_qs });
            (void)theirs.takeObject(documentTitled(theirs, u"Letter"_qs)->id());
            // The edits above went straight to the objects and not through a command, so the
            // workspace is told that it has changes to save.
            other.value()->markModified();
            ASSERT_TRUE(other.value()->save().ok());
            ASSERT_TRUE(p.workspace().reloadFromDisk().ok());
        },
        false },
    { "create_document tool call under a chapter",
        [](McpProject &p) {
            ASSERT_TRUE(p.call(u"create_document"_qs,
                             { { u"title"_qs, u"Quay"_qs }, { u"parent"_qs, u"Chapter One"_qs },
                                 { u"body"_qs, u"Ropes and tar."_qs } })
                            .ok);
        },
        true },
    { "more changes than the journal keeps, after an add and a removal",
        [](McpProject &p) {
            // The add and the removal come first, so that the flood of changes below lies between
            // them and the next update. The object returned by takeObject is discarded, which
            // destroys Cellar.
            addDocument(p.project(), { u"Epilogue"_qs, {}, 9, u"The end."_qs });
            (void)p.project().takeObject(named(p, u"Cellar"_qs)->id());
            Document *harbour = named(p, u"Harbour"_qs);
            Document *letter = named(p, u"Letter"_qs);
            // The loop runs journalLimit + 1 times. The remainders 0, 1, 2, 0 and 0, 1, 2, 3, 4, 0
            // differ from one round to the next, so each call is a real change, and Harbour alone
            // changes more often than the limit.
            for (int round = 0; round <= int(iw::core::content::ObjectChangeLog::journalLimit); ++round) {
                harbour->setSortOrder(round % 3);
                letter->setSortOrder(round % 5);
            }
            harbour->setTitle(u"letter"_qs);
        },
        false },
    { "document replaced by another of the same id",
        [](McpProject &p) {
            const ContentId id = named(p, u"Harbour"_qs)->id();
            std::unique_ptr<iw::core::content::ContentObject> old = p.project().takeObject(id);
            old.reset(); // the replacement may well take its address
            // Id and perhaps address are those of the old document, so neither shows that it was
            // replaced. What could be remembered does differ: the title, the parent (Vault instead
            // of Chapter One) and the word count (three instead of six).
            auto replacement = std::make_unique<Document>(id, iw::core::document::DocumentKind::note, u"Arrival"_qs);
            replacement->setParentId(named(p, u"Vault"_qs)->id());
            replacement->setBody(u"Three new words."_qs);
            p.project().addObject(std::move(replacement));
        },
        false },
    { "document replaced by an entity of the same id and title",
        [](McpProject &p) {
            // Afterwards the id still exists in the project but no longer belongs to a document.
            // The scan drops it through the cast, and the index has to drop it too.
            const ContentId id = named(p, u"Harbour"_qs)->id();
            (void)p.project().takeObject(id);
            p.project().addObject(
                std::make_unique<iw::core::entity::Entity>(id, iw::core::foundation::CategoryId(), u"Harbour"_qs));
        },
        false },
    { "document taken out, changed while out and put back",
        [](McpProject &p) {
            std::unique_ptr<iw::core::content::ContentObject> taken
                = p.project().takeObject(named(p, u"Harbour"_qs)->id());
            // The raw pointer stays valid while taken owns the object. The same object goes back
            // in at the end, so id and address match the earlier ones although title, body and
            // parent were changed outside the project.
            auto *harbour = static_cast<Document *>(taken.get());
            harbour->setTitle(u"Arrival"_qs);
            harbour->setBody(u"Changed while out of the project."_qs);
            harbour->setParentId(ContentId());
            p.project().addObject(std::move(taken));
        },
        false },
    { "library mounted that holds the same titles",
        [](McpProject &p) {
            const QString library = QDir(p.folder()).filePath(u"../Library"_qs);
            {
                // The inner scope closes this workspace before the folder is mounted as a library.
                iw::app::workspace::Workspace other;
                addDocument(other.project(), { u"Harbour"_qs, {}, 0, u"Library copy."_qs });
                ASSERT_TRUE(other.saveAsFolder(library).ok());
            }
            push(p,
                std::make_unique<iw::core::project::SetLibraryMountsCommand>(
                    &p.project(), std::vector<iw::core::project::LibraryMount> { { library, u"Lib"_qs, false } }));
            // The command sets the list of mounts; this call loads them. The size check makes sure
            // a library is really there, since without one the comparison would prove nothing
            // about it.
            ASSERT_TRUE(p.workspace().remountLibraries().ok());
            ASSERT_EQ(p.workspace().libraries().libraries().size(), 1u);
        },
        false },
};

} // namespace

TEST(DocumentIndex, AnswersAsTheScanAfterEveryChangeUndoRedoAndReload)
{
    for (const IndexChange &c : kIndexChanges) {
        SCOPED_TRACE(c.name);
        // A fresh project per case keeps the changes from adding up, so the order of the table
        // does not matter.
        McpProject p(addIndexedDocuments);
        // Asked once before the change, so a stale answer would show.
        expectIndexMatchesScan(p.workspace(), "before");
        c.change(p);
        expectIndexMatchesScan(p.workspace(), "after the change");
        if (!c.undoable)
            continue;
        // The comparison is with a new scan, not with the state seen before the change: it shows
        // that the index follows the undo, not that the undo restored everything.
        p.workspace().undoStack().undo();
        expectIndexMatchesScan(p.workspace(), "after undo");
        p.workspace().undoStack().redo();
        expectIndexMatchesScan(p.workspace(), "after redo");
    }
}

// A project freed and another built in its place, with the same ids and
// titles and bodies of the same lengths: nothing the index saw of the first
// may answer for the second.
TEST(DocumentIndex, AnswersForANewProjectInTheSamePlace)
{
    // Fixed ids, so that both projects hold the same two. A generated id would already tell the
    // documents apart.
    const ContentId first = ContentId::fromString(u"{6a1f0d1e-0000-4000-8000-000000000001}"_qs);
    const ContentId second = ContentId::fromString(u"{6a1f0d1e-0000-4000-8000-000000000002}"_qs);
    const auto build = [&](Project &project, const QString &a, const QString &b, const QString &body) {
        for (const auto &[id, title] : { std::pair { first, a }, std::pair { second, b } }) {
            auto document = std::make_unique<Document>(id, iw::core::document::DocumentKind::prose, title);
            document->setBody(body);
            project.addObject(std::move(document));
        }
    };
    // One index serves both projects and is not told of the switch. The optional holds its value
    // in place, so the second emplace() builds the new project at the address of the first.
    DocumentIndex index;
    std::optional<Project> project;
    project.emplace();
    build(*project, u"Alpha"_qs, u"Omega"_qs, u"one two three"_qs);
    {
        SCOPED_TRACE("first project");
        expectDocumentIndexMatchesScan(index, *project);
    }
    project.reset();
    project.emplace();
    // The titles have changed places, and the body is again 13 characters long but has seven words
    // instead of three, so neither ids nor lengths reveal the difference.
    build(*project, u"Omega"_qs, u"Alpha"_qs, u"a b c d e f g"_qs);
    {
        SCOPED_TRACE("second project");
        expectDocumentIndexMatchesScan(index, *project);
    }
    // States the expected answer outright, without the scan: "Alpha" belonged to the first id
    // before and belongs to the second now.
    EXPECT_EQ(index.documentsTitled(u"alpha"_qs).front()->id(), second);
}
