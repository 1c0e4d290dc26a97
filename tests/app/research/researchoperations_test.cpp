/*
 * Runs the source and comment operations against a saved project and checks what each one leaves
 * behind. Three tables share one set of objects: actions that make a labelled step, actions that
 * are refused with a message, and actions that succeed but change nothing. Each row's action finds
 * its objects by title or comment text, calls one operation and returns the refusal text taken
 * from its result. Some rows add a check that reads the project again after the action. Ids are
 * created anew whenever the objects are built, so no row can hold a fixed one.
 */
#include "app/research/commentoperations.h"
#include "app/research/sourceoperations.h"

#include "core/document/document.h"
#include "core/research/comment.h"
#include "core/research/source.h"
#include "support/operationtable.h"
#include "support/savedfolderproject.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

namespace {

using iw::app::workspace::Workspace;
using iw::core::document::Document;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::core::research::Comment;
using iw::core::research::Source;
using iw::test::named;
using iw::test::refusalOf;
using iw::test::SavedFolderProject;
namespace research = iw::app::research;

// A day later than the comments of addResearchObjects(), so an operation given this time brings
// one that differs from the stored one.
const QDateTime kNoon(QDate(2026, 4, 2), QTime(12, 0), Qt::UTC);

// The document "Harbour", the source "Tides" keyed tide1990, and on the
// document the thread "Too long?" answered by "Agreed", with "Cut it" below
// the answer.
void addResearchObjects(Project &project)
{
    // Kept in a local because all three comments need it as their target.
    const ContentId harbour = ContentId::create();
    project.addObject(std::make_unique<Document>(harbour, iw::core::document::DocumentKind::prose, u"Harbour"_qs));
    auto source = std::make_unique<Source>(ContentId::create(), iw::core::research::SourceType::book, u"Tides"_qs);
    source->setCitationKey(u"tide1990"_qs);
    source->setFields({ { u"author"_qs, u"Moss, Ann"_qs }, { u"year"_qs, u"1990"_qs } });
    project.addObject(std::move(source));
    // Both ids are made before the comments, so that a reply can name its parent after the parent
    // has been moved into the project.
    const ContentId root = ContentId::create();
    const ContentId answer = ContentId::create();
    const QDateTime morning(QDate(2026, 4, 1), QTime(9, 0), Qt::UTC);
    project.addObject(std::make_unique<Comment>(root, harbour, u"Ada"_qs, u"Too long?"_qs, morning));
    auto agreed = std::make_unique<Comment>(answer, harbour, u"Bo"_qs, u"Agreed"_qs, morning);
    agreed->setParentId(root);
    project.addObject(std::move(agreed));
    auto cut = std::make_unique<Comment>(ContentId::create(), harbour, u"Ada"_qs, u"Cut it"_qs, morning);
    // Hangs below the answer, not below the root, which gives the chain Too long?, Agreed, Cut it.
    // The delete case needs this depth: removing only direct replies would leave this comment
    // behind.
    cut->setParentId(answer);
    project.addObject(std::move(cut));
}

// Returns the first comment whose text matches exactly, or a null id when none does. The texts of
// the fixture differ from each other, so each names one comment; a row that edits a text must look
// the comment up by the old one.
ContentId commentSaying(const Project &project, const QString &body)
{
    for (const ContentId &id : project.objectIds()) {
        // objectAs() gives null for an object of another type, so the document and the source are
        // passed over before body() is read.
        if (const auto *comment = project.objectAs<Comment>(id); comment && comment->body() == body)
            return id;
    }
    return {};
}

// Finds the source by its title, so it has to be called before an action renames it, as the rows
// do by calling it in the argument list.
ContentId tides(const Workspace &w)
{
    return named<Source>(w.project(), u"Tides"_qs);
}

ContentId harbour(const Workspace &w)
{
    return named<Document>(w.project(), u"Harbour"_qs);
}

// Counts over the whole project, whatever object the comments are on, so a result of 0 means no
// reply was left anywhere.
int commentCount(const Project &project)
{
    int count = 0;
    for (const ContentId &id : project.objectIds())
        count += project.objectAs<Comment>(id) ? 1 : 0;
    return count;
}

// Two entries of different types, one book and one article, so that the import has more than one
// source to put into a single step.
const char *const kTwoEntries = "@book{a1, title={Salt}, author={Ng, Li}, year={2001}}\n"
                                "@article{b2, title={Brine}, author={Oh, Su}, year={2003}}\n";

TEST(ResearchOperations, EachActionIsOneLabelledStepThatUndoGivesBack)
{
    // A row gives its title, the action and the label expected for the step, then where needed a
    // check on the project, a refusal text and the asset files expected. An empty refusal is what
    // success looks like.
    iw::test::runOperationTable<SavedFolderProject>(
        { { "add a source",
              [](SavedFolderProject &f) {
                  return refusalOf(research::addSource(
                      f.stack, f.project, { iw::core::research::SourceType::webpage, u"Gulls"_qs, u"gull2"_qs, {} }));
              },
              u"Add Source “Gulls”"_qs },
            { "import two BibTeX entries as one step",
                [](SavedFolderProject &f) {
                    // Both entries go in through one call, so one label has to cover them, and it
                    // carries their number: 2 entries give “Import 2 Sources”.
                    return refusalOf(
                        research::importBibTeXSources(f.stack, f.project, QString::fromLatin1(kTwoEntries)));
                },
                u"Import 2 Sources"_qs,
                [](const SavedFolderProject &f) {
                    // The label only tells the count, so the titles are looked up to show that
                    // both entries really became sources.
                    EXPECT_FALSE(named<Source>(f.project, u"Salt"_qs).isNull());
                    EXPECT_FALSE(named<Source>(f.project, u"Brine"_qs).isNull());
                } },
            { "edit a source, named by its old title",
                [](SavedFolderProject &f) {
                    // The new title is “Tides and Time” but the label expected is “Edit Source
                    // “Tides””, so the label has to be made from the title held before the change.
                    return refusalOf(research::editSource(f.stack, f.project, tides(f.workspace),
                        { iw::core::research::SourceType::book, u"Tides and Time"_qs, u"tide1990"_qs, {} }));
                },
                u"Edit Source “Tides”"_qs },
            { "duplicate a source",
                [](SavedFolderProject &f) {
                    return refusalOf(research::duplicateSource(f.stack, f.project, tides(f.workspace)));
                },
                u"Duplicate Source “Tides”"_qs,
                [](const SavedFolderProject &f) {
                    // The copy gets a title of its own, which lets the lookup tell it from the
                    // source it was made from.
                    EXPECT_FALSE(named<Source>(f.project, u"Tides (copy)"_qs).isNull());
                } },
            { "delete a source",
                [](SavedFolderProject &f) {
                    return refusalOf(research::deleteSource(f.stack, f.project, tides(f.workspace)));
                },
                u"Delete Source “Tides”"_qs },
            { "attach a file to a source",
                [](SavedFolderProject &f) {
                    // The file lies in the project folder under incoming/, where the fixture at
                    // the end of the table puts it. The operation takes a full path, so it is
                    // built from the folder of this run.
                    return refusalOf(research::attachSourceFile(f.workspace, tides(f.workspace),
                        QDir(f.workspace.folderPath()).filePath(u"incoming/tides.pdf"_qs)));
                },
                u"Attach File to “Tides”"_qs,
                [](const SavedFolderProject &f) {
                    const Source *source = f.project.objectAs<Source>(named<Source>(f.project, u"Tides"_qs));
                    // The source keeps a path relative to the project, under assets/ and not
                    // incoming/, so the link does not depend on where the project folder lies.
                    EXPECT_EQ(source->fields().at(u"file"_qs), u"assets/tides.pdf"_qs);
                },
                {}, { u"assets/tides.pdf"_qs } },
            { "capture a quote under a document",
                [](SavedFolderProject &f) {
                    // The quote has a space at each end. The note must hold it trimmed, so “ The
                    // sea gives. ” turns into the line “> The sea gives.” followed by a blank
                    // line.
                    return refusalOf(research::captureQuote(
                        f.workspace, u" The sea gives. "_qs, 12, tides(f.workspace), harbour(f.workspace)));
                },
                u"Capture Quote from “Tides”"_qs,
                [](const SavedFolderProject &f) {
                    // The note is found by the title made from the source and the page, here
                    // “Tides” and 12, so this lookup checks the title as well.
                    const auto *note
                        = f.project.objectAs<Document>(named<Document>(f.project, u"Quote from Tides, p. 12"_qs));
                    // Leaves the check at once when the note was not found, since the next lines
                    // read through the pointer.
                    ASSERT_TRUE(note);
                    EXPECT_TRUE(note->body().startsWith(u"> The sea gives.\n\n"_qs)) << note->body().toStdString();
                    EXPECT_EQ(note->sources(), std::vector<ContentId> { named<Source>(f.project, u"Tides"_qs) });
                } },
            { "comment on a document",
                [](SavedFolderProject &f) {
                    return refusalOf(
                        research::addComment(f.workspace, harbour(f.workspace), u"Ada"_qs, u"Name the ship"_qs, kNoon));
                },
                u"Add Comment on “Harbour”"_qs },
            { "a reply to an answer joins the thread under its first comment",
                [](SavedFolderProject &f) {
                    // “Agreed” is itself a reply to “Too long?”. The new comment answers it but
                    // must get “Too long?” as its parent, so replies made this way stay one level
                    // below the first comment.
                    return refusalOf(research::replyToComment(
                        f.workspace, commentSaying(f.project, u"Agreed"_qs), u"Cy"_qs, u"Done"_qs, kNoon));
                },
                u"Reply to Comment on “Harbour”"_qs,
                [](const SavedFolderProject &f) {
                    const Comment *reply = f.project.objectAs<Comment>(commentSaying(f.project, u"Done"_qs));
                    ASSERT_TRUE(reply);
                    EXPECT_EQ(reply->parentId(), commentSaying(f.project, u"Too long?"_qs));
                } },
            { "edit a comment",
                [](SavedFolderProject &f) {
                    // The label names the object the comment is on, not the comment's text, so an
                    // edit of the text does not show in it.
                    return refusalOf(research::editComment(
                        f.workspace, commentSaying(f.project, u"Agreed"_qs), u"Half agreed"_qs, kNoon));
                },
                u"Edit Comment on “Harbour”"_qs },
            { "resolve a comment",
                [](SavedFolderProject &f) {
                    return refusalOf(research::setCommentResolved(
                        f.workspace, commentSaying(f.project, u"Too long?"_qs), true, kNoon));
                },
                u"Resolve Comment on “Harbour”"_qs },
            { "delete a comment with every comment below it",
                [](SavedFolderProject &f) {
                    // Deletes the first comment of the thread. “Agreed” goes as its reply and “Cut
                    // it” as the reply to that, so the count has to fall from 3 to 0.
                    return refusalOf(research::deleteComment(f.workspace, commentSaying(f.project, u"Too long?"_qs)));
                },
                u"Delete Comment on “Harbour”"_qs,
                [](const SavedFolderProject &f) { EXPECT_EQ(commentCount(f.project), 0); } } },
        iw::test::savedFolderProject(
            addResearchObjects, { { u"incoming/tides.pdf"_qs, QByteArray("%PDF-1.4\n%%EOF\n") } }));
}

TEST(ResearchOperations, RefusalsPushNothing)
{
    // These rows expect no label and no check, just the exact refusal text. Every input is made
    // wrong in one respect, so that the message can be traced to one cause.
    iw::test::runOperationTable<SavedFolderProject>(
        { { "BibTeX without entries",
              [](SavedFolderProject &f) {
                  return refusalOf(research::importBibTeXSources(f.stack, f.project, u"no entries"_qs));
              },
              {}, nullptr, u"No BibTeX entries could be parsed from the given text."_qs },
            { "editing a missing source",
                [](SavedFolderProject &f) {
                    // A freshly created id matches no object in the project. The new values are
                    // empty as well, yet the message expected is the one about the missing source.
                    return refusalOf(research::editSource(f.stack, f.project, ContentId::create(), {}));
                },
                {}, nullptr, u"The source no longer exists."_qs },
            { "duplicating a missing source",
                [](SavedFolderProject &f) {
                    return refusalOf(research::duplicateSource(f.stack, f.project, ContentId::create()));
                },
                {}, nullptr, u"The source no longer exists."_qs },
            { "deleting a missing source",
                [](SavedFolderProject &f) {
                    return refusalOf(research::deleteSource(f.stack, f.project, ContentId::create()));
                },
                {}, nullptr, u"The source no longer exists."_qs },
            { "attaching a file that is not there",
                [](SavedFolderProject &f) {
                    // The message names the file; its folder is the fixture's own.
                    return refusalOf(research::attachSourceFile(f.workspace, tides(f.workspace),
                                         QDir(f.workspace.folderPath()).filePath(u"missing.pdf"_qs)))
                        .replace(f.workspace.folderPath(), u"<project>"_qs);
                },
                {}, nullptr, u"Source file does not exist: <project>/missing.pdf"_qs },
            { "a blank quote",
                [](SavedFolderProject &f) {
                    // The source exists and the text is two spaces, so blank text must count as
                    // empty. The null id in the last place names no document to put the note
                    // under.
                    return refusalOf(research::captureQuote(f.workspace, u"  "_qs, 1, tides(f.workspace), {}));
                },
                {}, nullptr, u"The quote is empty."_qs },
            { "a quote from a missing source",
                [](SavedFolderProject &f) {
                    // The reverse of the blank quote: the text is fine and the source is what
                    // cannot be found.
                    return refusalOf(research::captureQuote(f.workspace, u"Salt"_qs, 1, ContentId::create(), {}));
                },
                {}, nullptr, u"The source no longer exists."_qs },
            { "a blank comment",
                [](SavedFolderProject &f) {
                    // A space and a line break are not empty as a string, so the text has to be
                    // trimmed before it is tested.
                    return refusalOf(
                        research::addComment(f.workspace, harbour(f.workspace), u"Ada"_qs, u" \n"_qs, kNoon));
                },
                {}, nullptr, u"A comment needs some text."_qs },
            { "a comment on a missing object",
                [](SavedFolderProject &f) {
                    return refusalOf(
                        research::addComment(f.workspace, ContentId::create(), u"Ada"_qs, u"Hm"_qs, kNoon));
                },
                {}, nullptr, u"The object to comment on no longer exists."_qs },
            { "a reply to a missing comment",
                [](SavedFolderProject &f) {
                    return refusalOf(
                        research::replyToComment(f.workspace, ContentId::create(), u"Ada"_qs, u"Hm"_qs, kNoon));
                },
                {}, nullptr, u"The comment no longer exists."_qs },
            { "an edit that blanks a comment",
                [](SavedFolderProject &f) {
                    // The comment exists, so the refusal comes from the text alone: an edit keeps
                    // the same rule as a new comment.
                    return refusalOf(
                        research::editComment(f.workspace, commentSaying(f.project, u"Agreed"_qs), u""_qs, kNoon));
                },
                {}, nullptr, u"A comment needs some text."_qs },
            { "resolving a missing comment",
                [](SavedFolderProject &f) {
                    return refusalOf(research::setCommentResolved(f.workspace, ContentId::create(), true, kNoon));
                },
                {}, nullptr, u"The comment no longer exists."_qs },
            { "deleting a missing comment",
                [](SavedFolderProject &f) {
                    return refusalOf(research::deleteComment(f.workspace, ContentId::create()));
                },
                {}, nullptr, u"The comment no longer exists."_qs } },
        iw::test::savedFolderProject(addResearchObjects));
}

TEST(ResearchOperations, ActionsThatChangeNothingAreNoStep)
{
    // The empty label, with no refusal text after it, means that the action is accepted and yet
    // leaves no step to undo.
    iw::test::runOperationTable<SavedFolderProject>(
        { { "a source edited to what it holds",
              [](SavedFolderProject &f) {
                  const Source *source = f.project.objectAs<Source>(tides(f.workspace));
                  // All four values are read from the source and handed straight back, so not one
                  // of them differs and there is nothing to record.
                  return refusalOf(research::editSource(f.stack, f.project, source->id(),
                      { source->sourceType(), source->title(), source->citationKey(), source->fields() }));
              },
              {} },
            { "a comment edited to its own text",
                [](SavedFolderProject &f) {
                    // The time handed in is later than the comment's own, but the text is the
                    // same. A new time alone must not count as a change.
                    return refusalOf(research::editComment(
                        f.workspace, commentSaying(f.project, u"Agreed"_qs), u"Agreed"_qs, kNoon));
                },
                {} },
            { "an open comment reopened",
                [](SavedFolderProject &f) {
                    // “Agreed” was never resolved, so asking for false asks for the state it is
                    // already in.
                    return refusalOf(research::setCommentResolved(
                        f.workspace, commentSaying(f.project, u"Agreed"_qs), false, kNoon));
                },
                {} } },
        iw::test::savedFolderProject(addResearchObjects));
}

} // namespace
