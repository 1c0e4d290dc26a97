// Every change the sources and comments views make: one undo step named for
// the action and its object, undo giving back the very files a save would
// have written before, redo the files of the change, and where a tool does
// the same thing, the same stored sources and comments as the tool's.

#include "app/persistence/objectformats.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "core/research/comment.h"
#include "core/research/source.h"
#include "desktop/research/commentspanel.h"
#include "desktop/research/sourcedialog.h"
#include "desktop/research/sourcespanel.h"

#include "support/mcpproject.h"
#include "support/modalanswers.h"
#include "support/panelcommandtable.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Named as well, so that its helpers cannot meet those of the tests it
// shares a unity source with.
namespace researchcommandtable {
namespace {

using iw::app::workspace::Workspace;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::core::research::Comment;
using iw::core::research::Source;
using iw::desktop::research::CommentsPanel;
using iw::desktop::research::SourceDialog;
using iw::desktop::research::SourcesPanel;

// Fixed ids, because the rows below name these objects in panel calls and tool arguments before
// any project has been filled.
const ContentId kHarbour = ContentId::fromString(u"{7b000000-0000-0000-0000-000000000001}"_qs);
const ContentId kTides = ContentId::fromString(u"{7b000000-0000-0000-0000-000000000002}"_qs);
const ContentId kQuestion = ContentId::fromString(u"{7b000000-0000-0000-0000-000000000003}"_qs);

// The document "Harbour" with the open comment "Too long?", and the source
// "Tides" keyed tide1990.
void addResearch(Project &project)
{
    project.addObject(std::make_unique<iw::core::document::Document>(
        kHarbour, iw::core::document::DocumentKind::prose, u"Harbour"_qs));
    auto source = std::make_unique<Source>(kTides, iw::core::research::SourceType::book, u"Tides"_qs);
    source->setCitationKey(u"tide1990"_qs);
    source->setFields({ { u"author"_qs, u"Moss, Ann"_qs } });
    project.addObject(std::move(source));
    // Signed with the panel's own author name and given a fixed UTC time, so the stored comment
    // depends neither on the clock nor on the time zone.
    project.addObject(std::make_unique<Comment>(kQuestion, kHarbour, CommentsPanel::authorName(), u"Too long?"_qs,
        QDateTime(QDate(2026, 4, 1), QTime(9, 0), Qt::UTC)));
}

// Every source and comment as stored, without ids and times, in text order:
// what two ways of making the same ones must agree on.
QStringList storedResearch(const Project &project)
{
    QStringList stored;
    for (const ContentId &id : project.objectIds()) {
        // Anything that is neither a source nor a comment is passed over, such as the document
        // "Harbour".
        const auto *object = project.object(id);
        if (!dynamic_cast<const Source *>(object) && !dynamic_cast<const Comment *>(object))
            continue;
        // The keys are taken out of a JSON copy, so the object itself is not touched. A new
        // object's id and times differ each time it is made, and leaving them in would make equal
        // results look different.
        QJsonObject json = iw::app::persistence::objectToJson(*object);
        for (const char *key : { "id", "createdAt", "updatedAt" })
            json.remove(QLatin1String(key));
        stored << QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
    }
    // Makes the result independent of the order of objectIds(), so two projects holding the same
    // content under different ids compare equal.
    stored.sort();
    return stored;
}

// Only arms the answer; the panel call that opens the prompt must come after it. The string is
// captured by value because it is used after this function has returned.
void answerText(const QString &text)
{
    iw::test::whenModalOpens<QInputDialog>([text](QInputDialog *input) {
        input->setTextValue(text);
        input->accept();
    });
}

// Each row gives a name, an action on a workspace and the undo label it must leave. Where a tool
// can make the same change, the row also gives the tool's name and its JSON arguments; the other
// rows leave both out and they stay empty.
TEST(ResearchCommandTable, EveryChangeIsOneNamedStepThatUndoGivesBackToTheByte)
{
    // Turns an action on a panel into an action on a workspace, with a new panel for each run. The
    // returned lambda must own its copy of act, because the reference it came from ends with this
    // call. The panel is gone when the action returns, so only what reached the workspace can be
    // compared.
    const auto sources = [](const std::function<void(SourcesPanel &)> &act) {
        return [act](Workspace &w) {
            SourcesPanel panel;
            panel.setWorkspace(&w);
            act(panel);
        };
    };
    // The same for comments, with "Harbour" set as the target so that adding a comment goes
    // straight to the text prompt and does not first ask what to comment on.
    const auto comments = [](const std::function<void(CommentsPanel &)> &act) {
        return [act](Workspace &w) {
            CommentsPanel panel;
            panel.setWorkspace(&w);
            panel.setTarget(kHarbour);
            act(panel);
        };
    };
    const std::vector<iw::test::PanelCommandRow> rows = {
        { "add a source", sources([](SourcesPanel &panel) {
             iw::test::whenModalOpens<SourceDialog>([](SourceDialog *dialog) {
                 // Typed with spaces around it, while the undo label and the tool's argument say
                 // "Gulls": the dialog trims the title before the source is made.
                 dialog->titleEdit()->setText(u" Gulls "_qs);
                 dialog->citationKeyEdit()->setText(u"gull2"_qs);
                 dialog->accept();
             });
             panel.addSource();
         }),
            u"Add Source “Gulls”"_qs, u"add_source"_qs,
            QJsonObject { { u"title"_qs, u"Gulls"_qs }, { u"citation_key"_qs, u"gull2"_qs } } },
        { "edit a source", sources([](SourcesPanel &panel) {
             iw::test::whenModalOpens<SourceDialog>([](SourceDialog *dialog) {
                 // Only the title is changed. The undo label still names the source by its old
                 // title, "Tides", and the tool finds the same source by its citation key,
                 // tide1990.
                 dialog->titleEdit()->setText(u"Tides and Time"_qs);
                 dialog->accept();
             });
             panel.editSource(kTides);
         }),
            u"Edit Source “Tides”"_qs, u"update_source"_qs,
            QJsonObject { { u"source"_qs, u"tide1990"_qs }, { u"new_title"_qs, u"Tides and Time"_qs } } },
        { "duplicate a source", sources([](SourcesPanel &panel) { panel.duplicateSource(kTides); }),
            u"Duplicate Source “Tides”"_qs },
        { "delete a source after asking", sources([](SourcesPanel &panel) {
             // The answer has to be waiting before deleteSource() asks its question, or the call
             // would not return.
             iw::test::answerMessageBox(QMessageBox::Yes);
             panel.deleteSource(kTides);
         }),
            u"Delete Source “Tides”"_qs },
        { "import a BibTeX file",
            [](Workspace &w) {
                const QString path = QDir(w.folderPath()).filePath(u"refs.bib"_qs);
                QFile file(path);
                // An ASSERT returns only from this lambda, not from the test, and compiles here
                // because the lambda returns void.
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                // Two entries of different types with nothing but a title each; both are imported,
                // in one step, which gives the "2" in the label.
                file.write("@book{a1, title={Salt}}\n@misc{b2, title={Brine}}\n");
                // Closing flushes the text to disk before the panel opens the same path for
                // reading.
                file.close();
                SourcesPanel panel;
                panel.setWorkspace(&w);
                iw::test::chooseInFileDialog(path);
                panel.importBibTeXFile();
            },
            u"Import 2 Sources"_qs },
        { "attach a PDF",
            [](Workspace &w) {
                const QString path = QDir(w.folderPath()).filePath(u"tides.pdf"_qs);
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                // A header line is all the file holds; attaching does not need a complete PDF.
                file.write("%PDF-1.4\n");
                file.close();
                SourcesPanel panel;
                panel.setWorkspace(&w);
                iw::test::chooseInFileDialog(path);
                panel.attachPdf(kTides);
            },
            u"Attach File to “Tides”"_qs },
        { "comment on the shown object", comments([](CommentsPanel &panel) {
             // The tool's row passes the same body and the panel's author name, so that the two
             // stored comments can match in every key that is compared.
             answerText(u"Name the ship"_qs);
             panel.addComment();
         }),
            u"Add Comment on “Harbour”"_qs, u"add_comment"_qs,
            QJsonObject { { u"target"_qs, u"Harbour"_qs }, { u"body"_qs, u"Name the ship"_qs },
                { u"author"_qs, CommentsPanel::authorName() } } },
        { "reply to a comment", comments([](CommentsPanel &panel) {
             answerText(u"Cut it"_qs);
             // The second argument is the object the thread is about. The undo label takes its
             // name from that object, "Harbour", and not from the comment being answered.
             panel.replyTo(kQuestion, kHarbour);
         }),
            u"Reply to Comment on “Harbour”"_qs, u"reply_comment"_qs,
            QJsonObject { { u"comment"_qs, kQuestion.toString() }, { u"body"_qs, u"Cut it"_qs },
                { u"author"_qs, CommentsPanel::authorName() } } },
        { "edit a comment", comments([](CommentsPanel &panel) {
             // No tool is named for this row, so it is checked by its label and by undo and redo
             // alone.
             answerText(u"Far too long?"_qs);
             panel.editComment(kQuestion);
         }),
            u"Edit Comment on “Harbour”"_qs },
        { "resolve a comment", comments([](CommentsPanel &panel) { panel.setResolved(kQuestion, true); }),
            u"Resolve Comment on “Harbour”"_qs, u"resolve_comment"_qs,
            QJsonObject { { u"comment"_qs, kQuestion.toString() } } },
        { "delete a comment after asking", comments([](CommentsPanel &panel) {
             // "Too long?" has no replies, so the step removes a single comment.
             iw::test::answerMessageBox(QMessageBox::Yes);
             panel.deleteThread(kQuestion);
         }),
            u"Delete Comment on “Harbour”"_qs },
    };
    // addResearch fills the project a row starts from, and storedResearch gives the form in which
    // the panel's result and the tool's are compared. A new kind of object in the rows would have
    // to be let through by storedResearch, or differences in it would go unseen.
    iw::test::runPanelCommandTable(rows, addResearch, {}, storedResearch);
}

} // namespace
} // namespace researchcommandtable
