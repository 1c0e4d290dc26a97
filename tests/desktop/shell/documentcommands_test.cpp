/*
 * Runs a main window's document commands on a small manuscript and checks what they leave in the
 * project, the stored files, the undo stack and the editor. The fixture's bind() hands a window a
 * fresh manuscript and keeps the ids by which a test selects documents and looks them up
 * afterwards. Answers to modal dialogs have to be armed before the command that opens them, since
 * a modal dialog holds the command until it is closed. Where stored files are compared around
 * undo, the editor's text is committed first, so that a late write-back is not taken for the
 * command's own change. One test repeats window commands through the server's tools and compares
 * the resulting documents.
 */
#include "desktop/shell/mainwindow.h"

#include "app/document/documenttreemodel.h"
#include "app/persistence/objectformats.h"
#include "app/persistence/projectfile.h"
#include "app/style/suppressions.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/document/manuscripttree.h"
#include "core/project/project.h"
#include "core/research/source.h"
#include "core/task/task.h"
#include "core/undo/undostack.h"
#include "desktop/codex/objectsetdialogs.h"
#include "desktop/editor/documentdetails.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/documentsmodule.h"
#include "desktop/editor/editormodule.h"
#include "desktop/editor/findreplacebar.h"
#include "desktop/editor/stylepanel.h"
#include "desktop/manuscript/versionhistorydialog.h"
#include "desktop/research/citationpickerdialog.h"

#include "support/manuscriptproject.h"
#include "support/mcpproject.h"
#include "support/modalanswers.h"
#include "support/storedfiles.h"
#include "support/windoweditor.h"
#include "support/windowfixture.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStandardPaths>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

namespace {

using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::desktop::shell::MainWindow;

using iw::test::storedFiles;

// Answers the next input dialogs in order with these texts (a text field,
// an item list or a multi-line field alike).
void answerInputs(QStringList texts)
{
    // The recursion ends here. A command that asks nothing, given an empty list, leaves no answer
    // waiting for some later dialog.
    if (texts.isEmpty())
        return;
    const QString first = texts.takeFirst();
    // The texts are captured by value because the handler runs after this function has returned.
    // With { "Interlude", "note" }, the first dialog gets "Interlude" and its handler arms a
    // second one holding only "note".
    iw::test::whenModalOpens<QInputDialog>([first, texts](QInputDialog *dialog) {
        // The next answer is armed before this dialog is accepted: accepting lets the command go
        // on, and it may open its next dialog straight away.
        answerInputs(texts);
        dialog->setTextValue(first);
        dialog->accept();
    });
}

// Gives null both for an id the project does not hold and for an object that is not a document, so
// a caller that is not sure of the id must check before using the result. The project keeps
// ownership. The pointer is not const even from a const project, which lets tests set up a lock or
// versions directly, without an undo step.
Document *document(const Project &project, ContentId id)
{
    return dynamic_cast<Document *>(project.object(id));
}

// The titles come in the order childDocuments() gives, which is what the move tests compare. A
// null parent id lists the top level.
QStringList childTitles(const Project &project, ContentId parent)
{
    QStringList titles;
    for (ContentId id : iw::core::document::childDocuments(project, parent))
        titles << document(project, id)->title();
    return titles;
}

// The ids are null until bind() runs, and each further bind() overwrites them with those of a new
// manuscript. They therefore belong to the window bound last; a test that loops over rows must not
// carry an id from one row to the next.
class DocumentCommandsTest : public iw::test::WindowTest
{
public:
    // Public: the table rows name the documents through the fixture.
    void TearDown() override { iw::test::stopModalAnswers(); }

    // Part One holds Scene A, Scene B and Scene C; Part Two stands alone.
    void bind(MainWindow &window)
    {
        iw::test::ManuscriptProject manuscript;
        partOne = manuscript.addDocument(u"Part One"_qs)->id();
        partTwo = manuscript.addDocument(u"Part Two"_qs)->id();
        // The scenes are numbered from 0 among themselves. Script is added after them without
        // another reset, so its number still puts it behind Part Two at the top level.
        manuscript.nextSortOrder = 0;
        sceneA = manuscript.addDocument(u"Scene A"_qs, u"Alpha text."_qs, partOne)->id();
        sceneB = manuscript.addDocument(u"Scene B"_qs, u"Beta text."_qs, partOne)->id();
        sceneC = manuscript.addDocument(u"Scene C"_qs, u"Gamma text."_qs, partOne)->id();
        script = manuscript.addDocument(u"Script"_qs, u"INT. HOUSE - DAY\n\nAction."_qs, {}, DocumentKind::screenplay)
                     ->id();
        // The callout row answers its first dialog with this audience, and the visibility row
        // ticks the first audience box, so the project needs it before any command runs.
        manuscript.project().setAudiences({ u"GM"_qs });
        // The window takes the workspace over. From here on a test reaches the documents through
        // window.workspace() and the ids kept below.
        window.setWorkspace(std::move(manuscript.workspace));
    }

    // Ids rather than pointers, since a test also asks about a document after it was deleted:
    // object(sceneB) is then null, where a kept pointer would dangle.
    ContentId partOne;
    ContentId partTwo;
    ContentId sceneA;
    ContentId sceneB;
    ContentId sceneC;
    ContentId script;
};

// Every command on the current document: its id, what it asks, the undo
// label it leaves, what it changes; one undo gives back the stored files
// byte for byte and redo gives the change again.
TEST_F(DocumentCommandsTest, EveryCommandIsOneLabelledStepThatUndoRestoresExactly)
{
    // One command run from selection to redo. The rows differ in what they select, answer and
    // expect; the loop below treats them alike.
    struct Row
    {
        const char *name;
        const char *command;
        // Gives the document to make current, or a null id for a command that needs none; the loop
        // then skips the navigation.
        std::function<ContentId(DocumentCommandsTest &)> select;
        QStringList answers;
        // True when the command asks in a message box before acting; the loop then arms a Yes for
        // it.
        bool confirm;
        QString undoLabel;
        // How many undo steps the command must leave. The loop undoes and redoes exactly this
        // many.
        int steps;
        // Runs after the command and before the undo, so it sees the changed project. A failed
        // ASSERT in it leaves only the check itself; the loop goes on to the undo.
        std::function<void(DocumentCommandsTest &, const Project &)> check;
    };
    // Takes a pointer to the member instead of the id. The table is built before the first bind(),
    // when the ids are still null, and each row's bind() makes new ones, so the id has to be read
    // when the row runs.
    const auto scene = [](ContentId DocumentCommandsTest::*member) {
        return [member](DocumentCommandsTest &test) { return test.*member; };
    };
    const Row rows[] = {
        { "new document under the current one", "doc.new", scene(&DocumentCommandsTest::sceneB),
            { u"Interlude"_qs, u"note"_qs }, false, "New Note “Interlude”", 1,
            [](DocumentCommandsTest &t, const Project &p) {
                EXPECT_EQ(childTitles(p, t.sceneB), QStringList { u"Interlude"_qs });
                // The new document's id is not known beforehand, so it is found by its title. Its
                // kind shows that the second answer, "note", was used.
                const ContentId id = iw::core::document::findChildByTitle(p, t.sceneB, u"Interlude"_qs);
                EXPECT_EQ(document(p, id)->kind(), DocumentKind::note);
            } },
        { "new note", "note.new", scene(&DocumentCommandsTest::partTwo), { u"Idea"_qs }, false, "New Note “Idea”", 1,
            [](DocumentCommandsTest &t, const Project &p) {
                EXPECT_EQ(childTitles(p, t.partTwo), QStringList { u"Idea"_qs });
            } },
        { "rename", "doc.rename", scene(&DocumentCommandsTest::sceneA), { u"Opening"_qs }, false,
            "Rename Document “Scene A”", 1,
            [](DocumentCommandsTest &t, const Project &p) {
                EXPECT_EQ(document(p, t.sceneA)->title(), u"Opening"_qs);
            } },
        { "duplicate", "doc.duplicate", scene(&DocumentCommandsTest::sceneA), {}, false, "Duplicate Document “Scene A”",
            1,
            [](DocumentCommandsTest &t, const Project &p) {
                // The copy goes to the end of the parent's children, behind Scene C, and not next
                // to Scene A.
                EXPECT_EQ(childTitles(p, t.partOne),
                    (QStringList { u"Scene A"_qs, u"Scene B"_qs, u"Scene C"_qs, u"Scene A (copy)"_qs }));
            } },
        { "delete", "doc.delete", scene(&DocumentCommandsTest::sceneB), {}, true, "Delete Document “Scene B”", 1,
            [](DocumentCommandsTest &t, const Project &p) {
                EXPECT_EQ(p.object(t.sceneB), nullptr);
                EXPECT_EQ(childTitles(p, t.partOne), (QStringList { u"Scene A"_qs, u"Scene C"_qs }));
            } },
        { "delete moves the documents under it up into its place", "doc.delete", scene(&DocumentCommandsTest::partOne),
            {}, true, "Delete Document “Part One”", 1,
            [](DocumentCommandsTest &t, const Project &p) {
                EXPECT_EQ(p.object(t.partOne), nullptr);
                // The three scenes take the place Part One had, in their own order and ahead of
                // Part Two. Only the first four titles are compared, which leaves Script out.
                EXPECT_EQ(childTitles(p, {}).mid(0, 4),
                    (QStringList { u"Scene A"_qs, u"Scene B"_qs, u"Scene C"_qs, u"Part Two"_qs }));
            } },
        { "change kind", "doc.changeKind", scene(&DocumentCommandsTest::sceneA), { u"screenplay"_qs }, false,
            "Change Kind of Document “Scene A”", 1,
            [](DocumentCommandsTest &t, const Project &p) {
                EXPECT_EQ(document(p, t.sceneA)->kind(), DocumentKind::screenplay);
            } },
        { "edit status", "doc.editStatus", scene(&DocumentCommandsTest::sceneA), { u"Revised"_qs }, false,
            "Edit Status of Document “Scene A”", 1,
            [](DocumentCommandsTest &t, const Project &p) {
                EXPECT_EQ(document(p, t.sceneA)->status(), u"Revised"_qs);
            } },
        { "edit synopsis", "doc.editSynopsis", scene(&DocumentCommandsTest::sceneA), { u"They meet.\nThey part."_qs },
            false, "Edit Synopsis of Document “Scene A”", 1,
            [](DocumentCommandsTest &t, const Project &p) {
                EXPECT_EQ(document(p, t.sceneA)->synopsis(), u"They meet.\nThey part."_qs);
            } },
        { "move up", "doc.moveUp", scene(&DocumentCommandsTest::sceneC), {}, false, "Move Document “Scene C”", 1,
            [](DocumentCommandsTest &t, const Project &p) {
                EXPECT_EQ(childTitles(p, t.partOne), (QStringList { u"Scene A"_qs, u"Scene C"_qs, u"Scene B"_qs }));
            } },
        { "move down", "doc.moveDown", scene(&DocumentCommandsTest::sceneA), {}, false, "Move Document “Scene A”", 1,
            [](DocumentCommandsTest &t, const Project &p) {
                EXPECT_EQ(childTitles(p, t.partOne), (QStringList { u"Scene B"_qs, u"Scene A"_qs, u"Scene C"_qs }));
            } },
        { "promote lands after the former parent", "doc.promote", scene(&DocumentCommandsTest::sceneB), {}, false,
            "Promote Document “Scene B”", 1,
            [](DocumentCommandsTest &, const Project &p) {
                // Scene B leaves Part One and lands between it and Part Two, not at the end of the
                // top level.
                EXPECT_EQ(
                    childTitles(p, {}), (QStringList { u"Part One"_qs, u"Scene B"_qs, u"Part Two"_qs, u"Script"_qs }));
            } },
        { "demote becomes the last child of the sibling above", "doc.demote", scene(&DocumentCommandsTest::sceneB), {},
            false, "Demote Document “Scene B”", 1,
            [](DocumentCommandsTest &t, const Project &p) {
                EXPECT_EQ(childTitles(p, t.sceneA), QStringList { u"Scene B"_qs });
            } },
        { "task for the document", "doc.newTask", scene(&DocumentCommandsTest::sceneA), { u"Check dates"_qs }, false,
            "New Task “Check dates” for Document “Scene A”", 1,
            [](DocumentCommandsTest &t, const Project &p) {
                // The task's id is unknown, so the whole project is searched. The count is needed
                // because the expectations inside the loop would also pass if there were no task
                // at all.
                int tasks = 0;
                for (const auto &[id, object] : p.objects()) {
                    if (const auto *task = dynamic_cast<const iw::core::task::Task *>(object.get())) {
                        ++tasks;
                        EXPECT_EQ(task->title(), u"Check dates"_qs);
                        EXPECT_EQ(task->targetId(), t.sceneA);
                    }
                }
                EXPECT_EQ(tasks, 1);
            } },
        { "revision baseline", "doc.markRevisionBaseline", scene(&DocumentCommandsTest::script), {}, false,
            "Mark Revision Baseline of Document “Script”", 1,
            [](DocumentCommandsTest &t, const Project &p) {
                EXPECT_FALSE(document(p, t.script)->revisionBaseline().isEmpty());
            } },
        { "today's note makes the folder and the day's note", "note.todaysNote",
            [](DocumentCommandsTest &) { return ContentId(); }, {}, false,
            u"New Daily Note “%1”"_qs.arg(QDate::currentDate().toString(Qt::ISODate)), 1,
            [](DocumentCommandsTest &, const Project &p) {
                // The fixture has no such folder, so the command makes two documents, the folder
                // and the note in it, yet the row allows a single undo step for both.
                const ContentId folder = iw::core::document::findChildByTitle(p, {}, u"Daily Notes"_qs);
                ASSERT_FALSE(folder.isNull());
                EXPECT_EQ(childTitles(p, folder), QStringList { QDate::currentDate().toString(Qt::ISODate) });
            } },
        { "GM-only callout", "editor.insertGmCallout", scene(&DocumentCommandsTest::sceneA),
            { u"GM"_qs, u"  Secret door  "_qs }, false, "Insert GM-only Callout “Secret door”", 1,
            [](DocumentCommandsTest &t, const Project &p) {
                // The answer was typed with spaces around it; finding the note under "Secret door"
                // shows that they were trimmed, as does the undo label.
                const ContentId note = iw::core::document::findChildByTitle(p, t.sceneA, u"Secret door"_qs);
                // Stops the check when the note was not found, since the next lines use the
                // pointer.
                ASSERT_NE(document(p, note), nullptr);
                EXPECT_EQ(document(p, note)->kind(), DocumentKind::note);
                EXPECT_EQ(document(p, note)->audiences(), std::set<QString> { u"GM"_qs });
                // The embed is in the text, in the same step.
                EXPECT_TRUE(document(p, t.sceneA)->body().contains(u"![[Secret door]]"_qs));
            } },
    };
    // Every row gets its own window and manuscript, so the undo stack starts empty and the step
    // count belongs to this row's command alone.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MainWindow window;
        bind(window);
        const QString id = QString::fromLatin1(row.command);
        const ContentId selected = row.select(*this);
        if (!selected.isNull()) {
            ASSERT_TRUE(window.navigateToObject(selected));
        }
        ASSERT_TRUE(window.hasCommand(id));
        // The editor writes its text back when it lets a document go: it
        // does so once here, so that the comparison sees only the command.
        iw::test::documentEditor(window)->commit();
        Project &project = window.workspace().project();
        const QString before = storedFiles(project);
        // Both kinds of answer are armed before run(), which does not return while a modal dialog
        // is open.
        answerInputs(row.answers);
        if (row.confirm)
            iw::test::answerMessageBox(QMessageBox::Yes);
        ASSERT_TRUE(window.commands().run(id));
        iw::core::undo::UndoStack &stack = window.workspace().undoStack();
        // An ASSERT because the loops below undo and redo this number of steps; with any other
        // count the comparisons of the files would say nothing about the command.
        ASSERT_EQ(stack.undoCount(), row.steps);
        EXPECT_EQ(stack.undoText(), row.undoLabel);
        row.check(*this, project);
        const QString after = storedFiles(project);
        // Without this, a command that changed nothing in the files would pass the undo comparison
        // below for free.
        EXPECT_NE(after, before);
        for (int i = 0; i < row.steps; ++i)
            stack.undo();
        // The panels take in the undo before the files are compared, so that anything written to
        // the project while they refresh would show up as a difference.
        window.catchUpPanels();
        EXPECT_EQ(storedFiles(project), before);
        for (int i = 0; i < row.steps; ++i)
            stack.redo();
        window.catchUpPanels();
        EXPECT_EQ(storedFiles(project), after);
    }
}

// Every document as stored, without its id and with its parent named by
// title, in title order: what the window and the server must agree on when
// they do the same thing to the same manuscript.
QStringList storedDocuments(const Project &project)
{
    QStringList documents;
    for (const ContentId &id : project.objectIds()) {
        const auto *stored = project.objectAs<Document>(id);
        // The project may hold objects of other types; they take no part in the comparison.
        if (!stored)
            continue;
        QJsonObject json = iw::app::persistence::objectToJson(*stored);
        // Ids are created separately on each side and times depend on when each side ran, so they
        // would differ even after the same action. Removing a key the object does not have does
        // nothing.
        for (const QString &key :
            { u"id"_qs, u"parentId"_qs, u"created"_qs, u"modified"_qs, u"createdAt"_qs, u"modifiedAt"_qs })
            json.remove(key);
        // A top-level document has no parent to look up and gets nothing in front of the
        // separator: Scene A begins "Part One > {", Part Two begins " > {".
        const auto *parent = project.objectAs<Document>(stored->parentId());
        documents << (parent ? parent->title() : QString()) + u" > "_qs
                + QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
    }
    // The order of objectIds() need not agree between two projects with different ids. The strings
    // are sorted whole, so by parent title first and then by the JSON text.
    documents.sort();
    return documents;
}

// The manuscript of the fixture, filled into a project the server opens.
void addFixtureManuscript(Project &project)
{
    // Must stay the same as the fixture's bind() in titles, texts, kinds, parents and order,
    // because the documents of the two are compared as stored. Any change to one manuscript has to
    // be made in the other.
    int order = 0;
    const auto add
        = [&](const QString &title, const QString &body, ContentId parent, DocumentKind kind = DocumentKind::prose) {
              auto document = std::make_unique<Document>(ContentId::create(), kind, title);
              document->setBody(body);
              document->setParentId(parent);
              document->setSortOrder(order++);
              // Read before the document is moved into the project, as the pointer is empty
              // afterwards.
              const ContentId id = document->id();
              project.addObject(std::move(document));
              return id;
          };
    const ContentId partOne = add(u"Part One"_qs, QString(), {});
    add(u"Part Two"_qs, QString(), {});
    // Part One and Part Two took 0 and 1. The scenes now take 0 to 2 under Part One, and Script
    // takes 3, which still sorts after Part Two.
    order = 0;
    add(u"Scene A"_qs, u"Alpha text."_qs, partOne);
    add(u"Scene B"_qs, u"Beta text."_qs, partOne);
    add(u"Scene C"_qs, u"Gamma text."_qs, partOne);
    add(u"Script"_qs, u"INT. HOUSE - DAY\n\nAction."_qs, {}, DocumentKind::screenplay);
    project.setAudiences({ u"GM"_qs });
}

// The same action through the window's command and through the server's
// tool, each on the same manuscript, leaves the same documents.
TEST_F(DocumentCommandsTest, TheWindowAndTheServerAgreeOnTheSameAction)
{
    struct Row
    {
        const char *name;
        const char *command;
        // A plain member pointer is enough here, since every row selects a document; it is applied
        // to the fixture after the row's bind().
        ContentId DocumentCommandsTest::*select;
        QStringList answers;
        bool confirm;
        QString tool;
        // The arguments name documents by title. The server's project has ids of its own, so the
        // fixture's ids would mean nothing to it.
        QJsonObject arguments;
    };
    // The window's commands move relative to the present place, while the tool is told the place
    // itself. Scene C moved up by one is therefore "before Scene B", and Scene B promoted is
    // "after Part One".
    const Row rows[] = {
        { "rename", "doc.rename", &DocumentCommandsTest::sceneA, { u"Opening"_qs }, false, u"update_document"_qs,
            { { u"title"_qs, u"Scene A"_qs }, { u"new_title"_qs, u"Opening"_qs } } },
        { "delete moves the documents under it up", "doc.delete", &DocumentCommandsTest::partOne, {}, true,
            u"delete_object"_qs, { { u"name"_qs, u"Part One"_qs } } },
        { "change kind", "doc.changeKind", &DocumentCommandsTest::sceneA, { u"screenplay"_qs }, false,
            u"update_document"_qs, { { u"title"_qs, u"Scene A"_qs }, { u"kind"_qs, u"screenplay"_qs } } },
        { "status", "doc.editStatus", &DocumentCommandsTest::sceneA, { u"Revised"_qs }, false, u"update_document"_qs,
            { { u"title"_qs, u"Scene A"_qs }, { u"status"_qs, u"Revised"_qs } } },
        { "synopsis", "doc.editSynopsis", &DocumentCommandsTest::sceneA, { u"They meet."_qs }, false,
            u"update_document"_qs, { { u"title"_qs, u"Scene A"_qs }, { u"synopsis"_qs, u"They meet."_qs } } },
        { "move up", "doc.moveUp", &DocumentCommandsTest::sceneC, {}, false, u"update_document"_qs,
            { { u"title"_qs, u"Scene C"_qs }, { u"before"_qs, u"Scene B"_qs } } },
        { "promote", "doc.promote", &DocumentCommandsTest::sceneB, {}, false, u"update_document"_qs,
            { { u"title"_qs, u"Scene B"_qs }, { u"parent"_qs, QString() }, { u"after"_qs, u"Part One"_qs } } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MainWindow window;
        bind(window);
        ASSERT_TRUE(window.navigateToObject(this->*row.select));
        iw::test::documentEditor(window)->commit();
        answerInputs(row.answers);
        if (row.confirm)
            iw::test::answerMessageBox(QMessageBox::Yes);
        ASSERT_TRUE(window.commands().run(QString::fromLatin1(row.command)));
        // Drops any answer the command did not use, so it cannot meet a dialog of the next row.
        iw::test::stopModalAnswers();
        ASSERT_EQ(window.workspace().undoStack().undoCount(), 1);

        // The server's side starts from an untouched manuscript of its own; the window's change is
        // not in it.
        iw::test::McpProject byTool(addFixtureManuscript);
        const auto result = byTool.call(row.tool, row.arguments);
        ASSERT_TRUE(result.ok) << result.text.toStdString();
        EXPECT_EQ(storedDocuments(window.workspace().project()), storedDocuments(byTool.project()));
    }
}

// Checks the commands in three states: no document selected, Scene A selected, and the selection
// gone again because the document was deleted. The menu entries are checked along with the
// commands, since an entry must turn on and off with the command it names.
TEST_F(DocumentCommandsTest, CommandsOnTheCurrentDocumentAreDisabledWithoutOne)
{
    MainWindow window;
    bind(window);
    // Being enabled depends on there being a current document, not on its kind. The screenplay
    // commands are in this list and must be enabled for Scene A, which is prose; they refuse with
    // a message when run.
    const char *const acting[] = { "doc.rename", "doc.duplicate", "doc.delete", "doc.changeKind", "doc.editStatus",
        "doc.editSynopsis", "doc.moveUp", "doc.moveDown", "doc.promote", "doc.demote", "doc.newTask", "doc.togglePin",
        "doc.tidyScreenplay", "doc.markRevisionBaseline", "editor.insertCitation", "editor.insertFootnote",
        "editor.insertGmCallout", "editor.insertImage" };
    // These must be available with no document selected, so they are checked in the first state
    // only.
    const char *const always[] = { "doc.new", "note.new", "note.todaysNote", "editor.insertEmbed",
        "editor.insertHyperlink", "editor.insertTable", "doc.unsupportedClaims", "export.manuscript",
        "export.healthReport", "import.word" };
    // The entries of the manuscript pane and the editor's Insert menu that
    // name these commands, as the writer sees them.
    const auto entries = [&window](const QString &text) {
        // The same text may stand in more than one menu, for example in a pane's menu and in a
        // context menu, so all matches are collected and each must have the right state.
        std::vector<QAction *> found;
        for (QMenu *menu : window.findChildren<QMenu *>()) {
            for (QAction *action : menu->actions()) {
                if (action->text() == text)
                    found.push_back(action);
            }
        }
        return found;
    };
    const auto expectEntries = [&entries](bool enabled) {
        for (const QString &text : { u"Delete Document"_qs, u"Move Up"_qs, u"Change Kind…"_qs, u"Footnote"_qs }) {
            const std::vector<QAction *> found = entries(text);
            // An entry that was renamed or removed would give an empty list, and the loop after
            // this would then pass without checking anything.
            EXPECT_FALSE(found.empty()) << text.toStdString();
            for (QAction *action : found)
                EXPECT_EQ(action->isEnabled(), enabled) << text.toStdString();
        }
    };
    // An invalid index clears the tree's current row, which is how a window comes to have no
    // current document.
    window.documentsTree()->setCurrentIndex({});
    ASSERT_TRUE(window.currentDocument().isNull());
    for (const char *id : acting) {
        EXPECT_TRUE(window.hasCommand(QString::fromLatin1(id))) << id;
        EXPECT_FALSE(window.commands().isEnabled(QString::fromLatin1(id))) << id;
    }
    for (const char *id : always) {
        EXPECT_TRUE(window.hasCommand(QString::fromLatin1(id))) << id;
        EXPECT_TRUE(window.commands().isEnabled(QString::fromLatin1(id))) << id;
    }
    expectEntries(false);

    ASSERT_TRUE(window.navigateToObject(sceneA));
    for (const char *id : acting)
        EXPECT_TRUE(window.commands().isEnabled(QString::fromLatin1(id))) << id;
    expectEntries(true);

    // Deleting the document leaves nothing selected: the entries turn off.
    iw::test::answerMessageBox(QMessageBox::Yes);
    ASSERT_TRUE(window.commands().run(u"doc.delete"_qs));
    EXPECT_TRUE(window.currentDocument().isNull());
    for (const char *id : acting)
        EXPECT_FALSE(window.commands().isEnabled(QString::fromLatin1(id))) << id;
    expectEntries(false);
}

// Running a command that has nothing to do, or that refuses, still counts as run: run() returns
// true, but there is no undo step and the stored files stay as they were. Some rows expect a
// message, the others silence.
TEST_F(DocumentCommandsTest, RefusalsAndNoOpsPushNothing)
{
    struct Row
    {
        const char *name;
        const char *command;
        ContentId DocumentCommandsTest::*select;
        QStringList answers;
        const char *told; // the message box's text, or null for none
    };
    // Each row is an edge of its command: the first or last among its siblings, no parent to
    // leave, an answer equal to the present value, or a document of the wrong kind. The last row
    // works because the fixture holds prose documents and one screenplay but no note, so there is
    // no note without a source.
    const Row rows[] = {
        { "move up the first child", "doc.moveUp", &DocumentCommandsTest::sceneA, {}, nullptr },
        { "move down the last child", "doc.moveDown", &DocumentCommandsTest::sceneC, {}, nullptr },
        { "demote the first child", "doc.demote", &DocumentCommandsTest::sceneA, {}, nullptr },
        { "promote a top-level document", "doc.promote", &DocumentCommandsTest::partOne, {}, nullptr },
        { "rename to the same title", "doc.rename", &DocumentCommandsTest::sceneA, { u"Scene A"_qs }, nullptr },
        { "empty title", "doc.rename", &DocumentCommandsTest::sceneA, { QString() }, nullptr },
        { "status unchanged", "doc.editStatus", &DocumentCommandsTest::sceneA, { QString() }, nullptr },
        { "tidy a prose document", "doc.tidyScreenplay", &DocumentCommandsTest::sceneA, {},
            "Open a screenplay document first (Documents ▸ More ▾ ▸ Change Kind… ▸ screenplay, or right-click the "
            "document)." },
        { "revision of a prose document", "doc.markRevisionBaseline", &DocumentCommandsTest::sceneA, {},
            "Open a screenplay document first (Documents ▸ More ▾ ▸ Change Kind… ▸ screenplay, or right-click the "
            "document)." },
        { "every note cites", "doc.unsupportedClaims", &DocumentCommandsTest::sceneA, {},
            "Every note document cites at least one source." },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MainWindow window;
        bind(window);
        ASSERT_TRUE(window.navigateToObject(this->*row.select));
        iw::test::documentEditor(window)->commit();
        const QString before = storedFiles(window.workspace().project());
        answerInputs(row.answers);
        iw::test::Told told;
        // An answer is armed only where a message is expected, so a box that appears in a silent
        // row is not quietly accepted.
        if (row.told)
            iw::test::answerMessageBox(QMessageBox::Ok, &told);
        ASSERT_TRUE(window.commands().run(QString::fromLatin1(row.command)));
        EXPECT_EQ(window.workspace().undoStack().undoCount(), 0);
        // The step count alone would miss a change made to the project without an undo step;
        // comparing the files catches that too.
        EXPECT_EQ(storedFiles(window.workspace().project()), before);
        if (row.told) {
            EXPECT_EQ(told.text, QString::fromUtf8(row.told));
        }
    }
}

// Undoing a restore from the history keeps the restored document in view:
// the editor shows it with its earlier text, and Document Info names it.
TEST_F(DocumentCommandsTest, UndoingARestoredVersionKeepsTheDocumentShown)
{
    MainWindow window;
    bind(window);
    Project &project = window.workspace().project();
    // The earlier version is put straight into the document, without an undo step, so the restore
    // is the step that the undo further down takes back.
    document(project, sceneB)
        ->setVersions({ { u"Old"_qs, u"Old beta."_qs, iw::core::document::BodyFormat::markdown,
            QDateTime::currentDateTimeUtc() } });
    ASSERT_TRUE(window.navigateToObject(sceneB));
    iw::test::whenModalOpens<iw::desktop::manuscript::VersionHistoryDialog>(
        [](iw::desktop::manuscript::VersionHistoryDialog *dialog) {
            // The confirmation is armed before the click, because the click does not return until
            // the message box it opens has been answered.
            iw::test::answerMessageBox(QMessageBox::Yes);
            for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                if (button->text() == u"Restore Selected"_qs)
                    button->click();
            }
            // Closes the history dialog so that the command that opened it can return.
            dialog->accept();
        });
    ASSERT_TRUE(window.commands().run(u"doc.versionHistory"_qs));
    iw::test::stopModalAnswers();
    // An ASSERT because undoing means nothing unless the restore really replaced "Beta text."
    ASSERT_EQ(document(project, sceneB)->body(), u"Old beta."_qs);
    EXPECT_TRUE(iw::test::documentEditor(window)->toPlainText().contains(u"Old beta."_qs));

    // Undo from the Edit menu, the window shown and the editor focused, as
    // the writer does it.
    window.resize(1280, 800);
    window.show();
    QApplication::processEvents();
    iw::test::documentEditor(window)->setFocus();
    QApplication::processEvents();
    window.commandAction(u"edit.undo"_qs)->trigger();
    QApplication::processEvents();
    // The same document is asked for in each place that could lose it: the project, the window's
    // current document, the editor's id and text, the tree's current row and, last, the Document
    // Info panel.
    EXPECT_EQ(document(project, sceneB)->body(), u"Beta text."_qs);
    EXPECT_EQ(window.currentDocument(), sceneB);
    EXPECT_EQ(iw::test::documentEditor(window)->currentId(), sceneB);
    EXPECT_TRUE(iw::test::documentEditor(window)->toPlainText().contains(u"Beta text."_qs));
    EXPECT_EQ(window.documentModel()->documentId(window.documentsTree()->currentIndex()), sceneB);
    auto *info = qobject_cast<iw::desktop::editor::DocumentInspector *>(window.panel(u"Document Info"_qs));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->documentId(), sceneB);
}

// The usual keys, pressed while the writer types in the editor: Find opens
// the bar in its search field, Replace in its replacement field, Save As
// asks where. A key the platform leaves without a default, or one two
// entries share, would do nothing here.
TEST_F(DocumentCommandsTest, TheUsualKeysPressedInTheEditorDoWhatTheirEntriesDo)
{
    enum class Field { none, find, replace };
    // The combinations are written out instead of taken from QKeySequence's standard keys, whose
    // bindings differ between platforms and may be missing on some.
    const struct
    {
        const char *name;
        QKeySequence keys;
        Field focused;
        bool asksWhere;
    } rows[] = {
        { "find", QKeySequence(Qt::CTRL | Qt::Key_F), Field::find, false },
        { "replace", QKeySequence(Qt::CTRL | Qt::Key_H), Field::replace, false },
        { "save as", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), Field::none, true },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        MainWindow window;
        bind(window);
        ASSERT_TRUE(window.navigateToObject(sceneB));
        window.resize(1280, 800);
        window.show();
        // Qt gives keyboard focus to a widget only in the active window. Without activating it and
        // waiting, hasFocus() below would be false whatever the keys did.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        iw::desktop::editor::DocumentEditor *editor = iw::test::documentEditor(window);
        editor->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(editor->hasFocus());
        bool asked = false;
        if (row.asksWhere) {
            // Armed before the keys are sent, since the file dialog may open while they are being
            // handled. It is rejected, so the test learns that the question came up without saving
            // anything.
            iw::test::whenModalOpens<QFileDialog>([&asked](QFileDialog *dialog) {
                asked = true;
                dialog->reject();
            });
        }
        QTest::keySequence(editor, row.keys);
        iw::test::stopModalAnswers();
        QApplication::processEvents();
        const iw::desktop::editor::FindReplaceBar *bar = window.module<iw::desktop::editor::EditorModule>()->findBar();
        ASSERT_NE(bar, nullptr);
        // The window is new in each row, so the bar is visible only if this row's keys opened it;
        // Save As must leave it hidden.
        EXPECT_EQ(bar->isVisible(), row.focused != Field::none);
        EXPECT_EQ(bar->findField()->hasFocus(), row.focused == Field::find);
        EXPECT_EQ(bar->replaceField()->hasFocus(), row.focused == Field::replace);
        EXPECT_EQ(asked, row.asksWhere);
        EXPECT_EQ(document(window.workspace().project(), sceneB)->body(), u"Beta text."_qs);
    }
}

TEST_F(DocumentCommandsTest, ALockedDocumentIsNotDeletedAndDeletingAskesWithTheCountBelow)
{
    MainWindow window;
    bind(window);
    Project &project = window.workspace().project();
    // Locked directly in the project, so no undo step is made and the count at the end of the test
    // can be 0.
    document(project, sceneA)->setLocked(true);
    ASSERT_TRUE(window.navigateToObject(sceneA));
    iw::test::Told told;
    iw::test::answerMessageBox(QMessageBox::Ok, &told);
    window.commands().run(u"doc.delete"_qs);
    EXPECT_TRUE(told.text.contains(u"is locked"_qs)) << told.text.toStdString();
    EXPECT_NE(project.object(sceneA), nullptr);

    // Three documents below: the plural question; No keeps everything.
    ASSERT_TRUE(window.navigateToObject(partOne));
    iw::test::Told asked;
    iw::test::answerMessageBox(QMessageBox::No, &asked);
    window.commands().run(u"doc.delete"_qs);
    EXPECT_EQ(asked.text,
        u"Delete “Part One”? The 3 document(s) directly under it move up into its place. Edit › Undo will restore it."_qs);
    // Covers both halves of the test: neither the refusal for the locked document nor the question
    // answered with No left a step.
    EXPECT_EQ(window.workspace().undoStack().undoCount(), 0);
}

TEST_F(DocumentCommandsTest, VariantsSwitchBackToTheFirstTextAndNamesExactly)
{
    MainWindow window;
    bind(window);
    Project &project = window.workspace().project();
    ASSERT_TRUE(window.navigateToObject(sceneA));
    iw::test::documentEditor(window)->commit();
    const QString start = storedFiles(project);
    // A menu of the test's own, never shown. Emitting aboutToShow by hand stands for opening it,
    // which is when its entries are brought up to date, so the actions are read again after every
    // emission.
    QMenu menu;
    window.commands().bindMenu(&menu, u"doc.variants"_qs);

    // The spaces around the name must be gone in the variant's name and in the undo label.
    answerInputs({ u"  Darker  "_qs });
    Q_EMIT menu.aboutToShow();
    menu.actions().front()->trigger();
    Document *scene = document(project, sceneA);
    EXPECT_EQ(scene->activeVariant(), u"Darker"_qs);
    // Making the first variant names two texts: the new live one is "Darker", and the text there
    // before is put away as "Draft 1". The list holds the stored one alone, hence a size of 1.
    ASSERT_EQ(scene->variants().size(), 1u);
    EXPECT_EQ(scene->variants().front().name, u"Draft 1"_qs);
    EXPECT_EQ(window.workspace().undoStack().undoText(), u"New Variant “Darker” of Document “Scene A”"_qs);

    // The menu lists the live draft (checked, disabled) and the stored one.
    Q_EMIT menu.aboutToShow();
    QStringList texts;
    for (QAction *action : menu.actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    EXPECT_EQ(texts,
        (QStringList {
            u"New Variant…"_qs, u"Darker"_qs, u"Draft 1"_qs, u"Rename Active Variant…"_qs, u"Delete Variant…"_qs }));

    // Selecting everything first makes the typing replace the text. There is no commit here: that
    // "Night fell." is still there after switching away and back depends on the typed text being
    // taken in with the switch.
    iw::test::documentEditor(window)->selectAll();
    QTest::keyClicks(iw::test::documentEditor(window), u"Night fell."_qs);
    // Switch to "Draft 1" and back: the first text and the names return.
    for (int round = 0; round < 2; ++round) {
        Q_EMIT menu.aboutToShow();
        for (QAction *action : menu.actions()) {
            // The live variant's entry is disabled, so the enabled one of the two names is the one
            // to switch to: "Draft 1" in the first round, "Darker" in the second.
            if (action->isEnabled() && (action->text() == u"Draft 1"_qs || action->text() == u"Darker"_qs)) {
                action->trigger();
                // One switch a round. Going on would also touch entries that the switch may have
                // made out of date.
                break;
            }
        }
    }
    EXPECT_EQ(scene->activeVariant(), u"Darker"_qs);
    EXPECT_TRUE(scene->body().contains(u"Night fell."_qs)) << scene->body().toStdString();
    // The text has been through the editor and back, so it is compared without the white space
    // around it.
    EXPECT_EQ(scene->variants().front().body.trimmed(), u"Alpha text."_qs);
    // The typing makes steps of its own, whose number the test does not fix, so it undoes until
    // nothing is left and then expects the files of the start.
    while (window.workspace().undoStack().canUndo())
        window.workspace().undoStack().undo();
    window.catchUpPanels();
    EXPECT_EQ(storedFiles(project), start);
}

TEST_F(DocumentCommandsTest, ADropAboveALaterSiblingLandsJustAboveIt)
{
    MainWindow window;
    bind(window);
    // Scene A dropped at row 2 (on Scene C's place): after removal it is 1.
    Q_EMIT window.documentModel()->moveRequested(sceneA, partOne, 2);
    const Project &project = window.workspace().project();
    // The row counts places before the move. Taking Scene A out of A, B, C leaves B, C, and
    // inserting it at 1 gives B, A, C; using 2 unchanged would put it last.
    EXPECT_EQ(childTitles(project, partOne), (QStringList { u"Scene B"_qs, u"Scene A"_qs, u"Scene C"_qs }));
    // Nothing was selected before the drop, so it is the drop that made the moved document
    // current.
    EXPECT_EQ(window.currentDocument(), sceneA);
    // Row -1 appends to the new parent.
    Q_EMIT window.documentModel()->moveRequested(sceneC, partTwo, -1);
    EXPECT_EQ(childTitles(project, partTwo), QStringList { u"Scene C"_qs });
    EXPECT_EQ(window.workspace().undoStack().undoCount(), 2);
}

TEST_F(DocumentCommandsTest, InsertCommandsPutTheirItemsIntoTheEditor)
{
    MainWindow window;
    bind(window);
    ASSERT_TRUE(window.navigateToObject(sceneA));
    iw::desktop::editor::DocumentEditor *editor = iw::test::documentEditor(window);

    // The embed choices: each name once, sorted without regard to case.
    QStringList offered;
    // Besides answering, the handler copies the choices out, because the dialog cannot be relied
    // on once the command has returned.
    iw::test::whenModalOpens<QInputDialog>([&offered](QInputDialog *dialog) {
        offered = dialog->comboBoxItems();
        dialog->setTextValue(u"Scene B"_qs);
        dialog->accept();
    });
    window.commands().run(u"editor.insertEmbed"_qs);
    EXPECT_EQ(offered,
        (QStringList { u"Part One"_qs, u"Part Two"_qs, u"Scene A"_qs, u"Scene B"_qs, u"Scene C"_qs, u"Script"_qs }));
    // The insert goes into the editor's text; the project's body is compared only after a commit
    // has written it there.
    editor->commit();
    EXPECT_TRUE(document(window.workspace().project(), sceneA)->body().contains(u"![[Scene B]]"_qs))
        << document(window.workspace().project(), sceneA)->body().toStdString();

    // A link with an empty URL inserts nothing; with one it inserts the text.
    const auto answerLink = [](const QString &url, const QString &text) {
        // The fields are found by object name, so these names in the dialog are part of what the
        // test relies on.
        iw::test::whenModalOpens<QDialog>([url, text](QDialog *dialog) {
            dialog->findChild<QLineEdit *>(u"linkUrl"_qs)->setText(url);
            dialog->findChild<QLineEdit *>(u"linkText"_qs)->setText(text);
            dialog->accept();
        });
    };
    const QString plain = editor->toPlainText();
    answerLink(QString(), u"ignored"_qs);
    window.commands().run(u"editor.insertHyperlink"_qs);
    EXPECT_EQ(editor->toPlainText(), plain);
    // The spaces around the address must not reach the stored link, which the check on the
    // committed text shows.
    answerLink(u" https://example.org "_qs, u"the site"_qs);
    window.commands().run(u"editor.insertHyperlink"_qs);
    EXPECT_TRUE(editor->toPlainText().contains(u"the site"_qs));
    editor->commit();
    EXPECT_TRUE(document(window.workspace().project(), sceneA)->body().contains(u"](https://example.org)"_qs))
        << document(window.workspace().project(), sceneA)->body().toStdString();

    // The table dialog takes 100 by 20 and no more.
    iw::test::whenModalOpens<QDialog>([](QDialog *dialog) {
        auto *rows = dialog->findChild<QSpinBox *>(u"tableRows"_qs);
        auto *columns = dialog->findChild<QSpinBox *>(u"tableColumns"_qs);
        // One above each limit: the spin boxes pull 101 down to 100 and 21 down to 20. A small
        // table of 2 by 3 is then what gets inserted.
        rows->setValue(101);
        columns->setValue(21);
        EXPECT_EQ(rows->value(), 100);
        EXPECT_EQ(columns->value(), 20);
        rows->setValue(2);
        columns->setValue(3);
        dialog->accept();
    });
    window.commands().run(u"editor.insertTable"_qs);
    editor->commit();
    // The upright bar separates the cells of a table in Markdown, and no other text in this test
    // contains one.
    EXPECT_TRUE(document(window.workspace().project(), sceneA)->body().contains(u"|"_qs));
    // None of these changed the model through a command of its own: each
    // commit took the text in as typing.
    iw::core::undo::UndoStack &stack = window.workspace().undoStack();
    EXPECT_GT(stack.undoCount(), 0);
    // How many steps the commits made is left open; what counts is that each one is labelled as
    // typing.
    while (stack.canUndo()) {
        EXPECT_EQ(stack.undoText(), u"Typing in “Scene A”"_qs);
        stack.undo();
    }
}

// The Documents tree's menu: without a document only the creating entries;
// with one, pinning and visibility are one labelled step each that undo
// takes back to the stored files.
TEST_F(DocumentCommandsTest, ContextMenuPinsAndRestrictsTheCurrentDocument)
{
    // The menu's entries by text; they live as long as the menu.
    const auto entries = [](MainWindow &window, QMenu &menu) {
        window.module<iw::desktop::editor::DocumentsModule>()->fillDocumentContextMenu(menu);
        std::map<QString, QAction *> found;
        for (QAction *action : menu.actions()) {
            // Keyed by text, so a test can ask whether an entry exists and trigger it by the name
            // the writer sees. Separators have no text to go by and are left out.
            if (!action->isSeparator())
                found[action->text()] = action;
        }
        return found;
    };
    {
        MainWindow window;
        bind(window);
        window.documentsTree()->setCurrentIndex({});
        ASSERT_TRUE(window.currentDocument().isNull());
        QMenu menu;
        const auto shown = entries(window, menu);
        EXPECT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown.count(u"Toggle Pin"_qs), 0u);
        EXPECT_EQ(shown.count(u"Visibility…"_qs), 0u);
    }

    struct Row
    {
        const char *name;
        // Set directly in the project before the files are first stored for comparison, so that
        // unpinning starts from a pinned document without an undo step.
        bool pinnedBefore;
        const char *entry;
        // Arms the answer to the entry's dialog; left empty for an entry that asks nothing, which
        // the loop tests before calling it.
        std::function<void()> answer;
        const char *undoLabel;
        std::function<void(const Project &, ContentId)> check;
    };
    const Row rows[] = {
        { "pin", false, "Toggle Pin", {}, "Pin “Scene B”",
            [](const Project &p, ContentId id) { EXPECT_TRUE(p.isPinned(id)); } },
        { "unpin", true, "Toggle Pin", {}, "Unpin “Scene B”",
            [](const Project &p, ContentId id) { EXPECT_FALSE(p.isPinned(id)); } },
        { "visibility", false, "Visibility…",
            [] {
                // This runs when the row is reached, not when the table is built; otherwise the
                // handler would be waiting during the rows before it.
                iw::test::whenModalOpens<iw::desktop::codex::ObjectVisibilityDialog>(
                    [](iw::desktop::codex::ObjectVisibilityDialog *dialog) {
                        // Everyone is unticked before an audience is chosen. The first box is
                        // "GM", the one audience bind() gives the project.
                        dialog->everyoneBox()->setChecked(false);
                        dialog->audienceBoxes().at(0)->setChecked(true);
                        dialog->accept();
                    });
            },
            "Set Visibility of “Scene B”",
            [](const Project &p, ContentId id) {
                EXPECT_EQ(p.object(id)->audiences(), std::set<QString> { u"GM"_qs });
            } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MainWindow window;
        bind(window);
        Project &project = window.workspace().project();
        project.setPinned(sceneB, row.pinnedBefore);
        ASSERT_TRUE(window.navigateToObject(sceneB));
        iw::test::documentEditor(window)->commit();
        const QString before = storedFiles(project);
        QMenu menu;
        const auto shown = entries(window, menu);
        // An ASSERT because at() below throws when the map has no such entry.
        ASSERT_EQ(shown.count(QString::fromUtf8(row.entry)), 1u);
        if (row.answer)
            row.answer();
        shown.at(QString::fromUtf8(row.entry))->trigger();
        iw::core::undo::UndoStack &stack = window.workspace().undoStack();
        ASSERT_EQ(stack.undoCount(), 1);
        EXPECT_EQ(stack.undoText(), QString::fromUtf8(row.undoLabel));
        row.check(project, sceneB);
        EXPECT_NE(storedFiles(project), before);
        stack.undo();
        EXPECT_EQ(storedFiles(project), before);
    }
}

// Follows the citation from the refusal without sources, through citing the same source twice and
// undoing both, to a cancelled picker. The text in the editor, the body in the project and the
// document's source list have to agree at each stage.
TEST_F(DocumentCommandsTest, ACitationIsInsertedAndTheSourceCitedOnce)
{
    MainWindow window;
    bind(window);
    Project &project = window.workspace().project();
    ASSERT_TRUE(window.navigateToObject(sceneA));
    iw::desktop::editor::DocumentEditor *editor = iw::test::documentEditor(window);

    // No source yet: the refusal, and nothing changes.
    iw::test::Told told;
    iw::test::answerMessageBox(QMessageBox::Ok, &told);
    window.commands().run(u"editor.insertCitation"_qs);
    EXPECT_EQ(told.text, u"There are no sources yet — add one in the Sources dock, or import a BibTeX file."_qs);
    EXPECT_EQ(window.workspace().undoStack().undoCount(), 0);

    auto source = std::make_unique<iw::core::research::Source>(
        ContentId::create(), iw::core::research::SourceType::book, u"The Lathe of Heaven"_qs);
    source->setField(u"author"_qs, u"Le Guin, Ursula"_qs);
    source->setField(u"issued"_qs, u"1971"_qs);
    // Kept before the source is moved into the project, where the local pointer becomes empty.
    const ContentId cited = source->id();
    project.addObject(std::move(source));
    // Adding the source made no undo step. The files are stored after it and after a commit, so
    // undoing both citations must come back to exactly this state.
    editor->commit();
    const QString before = storedFiles(project);

    // Cited twice: the text each time, the source list changes once.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        iw::test::whenModalOpens<iw::desktop::research::CitationPickerDialog>(
            [](iw::desktop::research::CitationPickerDialog *picker) {
                // The spaces around the page number must be gone in the text: the citation reads
                // "p. 42". Its other parts come from the fields set above, the family name before
                // the comma and the year.
                picker->pageEdit()->setText(u" 42 "_qs);
                picker->styleCombo()->setCurrentIndex(0);
                picker->accept();
            });
        window.commands().run(u"editor.insertCitation"_qs);
        EXPECT_EQ(editor->toPlainText().count(u"(Le Guin, 1971, p. 42)"_qs), round + 1)
            << editor->toPlainText().toStdString();
        // In the second round the source is already in the list and must not be added again,
        // although the text gains a second citation.
        EXPECT_EQ(document(project, sceneA)->sources(), std::vector<ContentId> { cited });
        // The text and the source list are one step, in the model at once.
        EXPECT_EQ(window.workspace().undoStack().undoCount(), round + 1);
        EXPECT_EQ(window.workspace().undoStack().undoText(), u"Cite “The Lathe of Heaven”"_qs);
        EXPECT_EQ(document(project, sceneA)->body().count(u"(Le Guin, 1971, p. 42)"_qs), round + 1);
    }
    // Takes back the second citation alone. One must remain both in the project's body and in the
    // editor, which shows that the editor follows the undo.
    window.workspace().undoStack().undo();
    EXPECT_EQ(document(project, sceneA)->body().count(u"(Le Guin, 1971, p. 42)"_qs), 1);
    EXPECT_EQ(editor->toPlainText().count(u"(Le Guin, 1971, p. 42)"_qs), 1);
    window.workspace().undoStack().undo();
    EXPECT_EQ(storedFiles(project), before);
    EXPECT_EQ(editor->toPlainText().count(u"(Le Guin, 1971, p. 42)"_qs), 0);

    // A cancelled picker inserts nothing.
    const QString shown = editor->toPlainText();
    iw::test::whenModalOpens<iw::desktop::research::CitationPickerDialog>(
        [](iw::desktop::research::CitationPickerDialog *picker) { picker->reject(); });
    window.commands().run(u"editor.insertCitation"_qs);
    EXPECT_EQ(editor->toPlainText(), shown);
    EXPECT_FALSE(window.workspace().undoStack().canUndo());
}

} // namespace

namespace {

TEST_F(DocumentCommandsTest, IgnoredStyleIssuesAreReadAtStartAndWrittenAfterAChange)
{
    const QString path
        = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(u"stylesuppressions.txt"_qs);
    // Opening a file for writing does not create its folders, and in a fresh test profile this one
    // may not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        // The block closes the file, and so writes out its contents, before the window is made and
        // reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Three kinds of line: a kind with a word after a tab, a kind alone, and a kind the
        // program does not know. The last must be skipped without losing the other two.
        file.write("crutch-word\tjust\nadverb\nno-such-kind\n");
    }
    MainWindow window;
    bind(window);
    auto *style = qobject_cast<iw::desktop::editor::StylePanel *>(window.panel(u"Style"_qs));
    ASSERT_NE(style, nullptr);
    // A change is written at once: what was read comes back, in the list's
    // own order and without the line it could not read.
    Q_EMIT style->suppressionsChanged();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The expected text is made by the program's own reader and writer from the two good lines, so
    // the test does not fix the file's layout or order itself.
    EXPECT_EQ(file.readAll(),
        iw::app::style::serializeStyleSuppressions(
            iw::app::style::parseStyleSuppressions(u"adverb\ncrutch-word\tjust"_qs))
            .toUtf8());
    file.close();
    // Removed so that windows made by later tests do not start with these suppressions.
    QFile::remove(path);
}

} // namespace
