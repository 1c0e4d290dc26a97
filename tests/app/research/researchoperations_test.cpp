#include "app/research/commentoperations.h"
#include "app/research/sourceoperations.h"

#include "core/document/document.h"
#include "core/research/comment.h"
#include "core/research/source.h"
#include "support/operationsteps.h"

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
using iw::test::withoutValue;
namespace research = iw::app::research;

const QDateTime kNoon(QDate(2026, 4, 2), QTime(12, 0), Qt::UTC);

// The document "Harbour", the source "Tides" keyed tide1990, and on the
// document the thread "Too long?" answered by "Agreed", with "Cut it" below
// the answer.
void addResearchObjects(Project &project)
{
    const ContentId harbour = ContentId::create();
    project.addObject(std::make_unique<Document>(harbour, iw::core::document::DocumentKind::prose, u"Harbour"_qs));
    auto source = std::make_unique<Source>(ContentId::create(), iw::core::research::SourceType::book, u"Tides"_qs);
    source->setCitationKey(u"tide1990"_qs);
    source->setFields({ { u"author"_qs, u"Moss, Ann"_qs }, { u"year"_qs, u"1990"_qs } });
    project.addObject(std::move(source));
    const ContentId root = ContentId::create();
    const ContentId answer = ContentId::create();
    const QDateTime morning(QDate(2026, 4, 1), QTime(9, 0), Qt::UTC);
    project.addObject(std::make_unique<Comment>(root, harbour, u"Ada"_qs, u"Too long?"_qs, morning));
    auto agreed = std::make_unique<Comment>(answer, harbour, u"Bo"_qs, u"Agreed"_qs, morning);
    agreed->setParentId(root);
    project.addObject(std::move(agreed));
    auto cut = std::make_unique<Comment>(ContentId::create(), harbour, u"Ada"_qs, u"Cut it"_qs, morning);
    cut->setParentId(answer);
    project.addObject(std::move(cut));
}

ContentId commentSaying(const Project &project, const QString &body)
{
    for (const ContentId &id : project.objectIds()) {
        if (const auto *comment = project.objectAs<Comment>(id); comment && comment->body() == body)
            return id;
    }
    return {};
}

ContentId tides(const Workspace &w)
{
    return named<Source>(w.project(), u"Tides"_qs);
}

ContentId harbour(const Workspace &w)
{
    return named<Document>(w.project(), u"Harbour"_qs);
}

int commentCount(const Project &project)
{
    int count = 0;
    for (const ContentId &id : project.objectIds())
        count += project.objectAs<Comment>(id) ? 1 : 0;
    return count;
}

const char *const kTwoEntries = "@book{a1, title={Salt}, author={Ng, Li}, year={2001}}\n"
                                "@article{b2, title={Brine}, author={Oh, Su}, year={2003}}\n";

TEST(ResearchOperations, EachActionIsOneLabelledStepThatUndoGivesBack)
{
    iw::test::runOperationRows({
        { "add a source", addResearchObjects,
            [](Workspace &w) {
                return withoutValue(research::addSource(w.undoStack(), w.project(),
                    { iw::core::research::SourceType::webpage, u"Gulls"_qs, u"gull2"_qs, {} }));
            },
            u"Add Source “Gulls”"_qs },
        { "import two BibTeX entries as one step", addResearchObjects,
            [](Workspace &w) {
                return withoutValue(
                    research::importBibTeXSources(w.undoStack(), w.project(), QString::fromLatin1(kTwoEntries)));
            },
            u"Import 2 Sources"_qs,
            [](const Project &project) {
                EXPECT_FALSE(named<Source>(project, u"Salt"_qs).isNull());
                EXPECT_FALSE(named<Source>(project, u"Brine"_qs).isNull());
            } },
        { "edit a source, named by its old title", addResearchObjects,
            [](Workspace &w) {
                return research::editSource(w.undoStack(), w.project(), tides(w),
                    { iw::core::research::SourceType::book, u"Tides and Time"_qs, u"tide1990"_qs, {} });
            },
            u"Edit Source “Tides”"_qs },
        { "duplicate a source", addResearchObjects,
            [](Workspace &w) { return withoutValue(research::duplicateSource(w.undoStack(), w.project(), tides(w))); },
            u"Duplicate Source “Tides”"_qs,
            [](const Project &project) { EXPECT_FALSE(named<Source>(project, u"Tides (copy)"_qs).isNull()); } },
        { "delete a source", addResearchObjects,
            [](Workspace &w) { return research::deleteSource(w.undoStack(), w.project(), tides(w)); },
            u"Delete Source “Tides”"_qs },
        { "attach a file to a source", addResearchObjects,
            [](Workspace &w) {
                return withoutValue(
                    research::attachSourceFile(w, tides(w), QDir(w.folderPath()).filePath(u"incoming/tides.pdf"_qs)));
            },
            u"Attach File to “Tides”"_qs,
            [](const Project &project) {
                const Source *source = project.objectAs<Source>(named<Source>(project, u"Tides"_qs));
                EXPECT_EQ(source->fields().at(u"file"_qs), u"assets/tides.pdf"_qs);
            },
            { u"assets/tides.pdf"_qs }, { { u"incoming/tides.pdf"_qs, QByteArray("%PDF-1.4\n%%EOF\n") } } },
        { "capture a quote under a document", addResearchObjects,
            [](Workspace &w) {
                return withoutValue(research::captureQuote(w, u" The sea gives. "_qs, 12, tides(w), harbour(w)));
            },
            u"Capture Quote from “Tides”"_qs,
            [](const Project &project) {
                const auto *note = project.objectAs<Document>(named<Document>(project, u"Quote from Tides, p. 12"_qs));
                ASSERT_TRUE(note);
                EXPECT_TRUE(note->body().startsWith(u"> The sea gives.\n\n"_qs)) << note->body().toStdString();
                EXPECT_EQ(note->sources(), std::vector<ContentId> { named<Source>(project, u"Tides"_qs) });
            } },
        { "comment on a document", addResearchObjects,
            [](Workspace &w) {
                return withoutValue(research::addComment(w, harbour(w), u"Ada"_qs, u"Name the ship"_qs, kNoon));
            },
            u"Add Comment on “Harbour”"_qs },
        { "a reply to an answer joins the thread under its first comment", addResearchObjects,
            [](Workspace &w) {
                return withoutValue(
                    research::replyToComment(w, commentSaying(w.project(), u"Agreed"_qs), u"Cy"_qs, u"Done"_qs, kNoon));
            },
            u"Reply to Comment on “Harbour”"_qs,
            [](const Project &project) {
                const Comment *reply = project.objectAs<Comment>(commentSaying(project, u"Done"_qs));
                ASSERT_TRUE(reply);
                EXPECT_EQ(reply->parentId(), commentSaying(project, u"Too long?"_qs));
            } },
        { "edit a comment", addResearchObjects,
            [](Workspace &w) {
                return research::editComment(w, commentSaying(w.project(), u"Agreed"_qs), u"Half agreed"_qs, kNoon);
            },
            u"Edit Comment on “Harbour”"_qs },
        { "resolve a comment", addResearchObjects,
            [](Workspace &w) {
                return research::setCommentResolved(w, commentSaying(w.project(), u"Too long?"_qs), true, kNoon);
            },
            u"Resolve Comment on “Harbour”"_qs },
        { "delete a comment with every comment below it", addResearchObjects,
            [](Workspace &w) { return research::deleteComment(w, commentSaying(w.project(), u"Too long?"_qs)); },
            u"Delete Comment on “Harbour”"_qs, [](const Project &project) { EXPECT_EQ(commentCount(project), 0); } },
    });
}

TEST(ResearchOperations, RefusalsPushNothing)
{
    iw::test::runOperationRows({
        { "BibTeX without entries", addResearchObjects,
            [](Workspace &w) {
                return withoutValue(research::importBibTeXSources(w.undoStack(), w.project(), u"no entries"_qs));
            } },
        { "editing a missing source", addResearchObjects,
            [](Workspace &w) { return research::editSource(w.undoStack(), w.project(), ContentId::create(), {}); } },
        { "duplicating a missing source", addResearchObjects,
            [](Workspace &w) {
                return withoutValue(research::duplicateSource(w.undoStack(), w.project(), ContentId::create()));
            } },
        { "deleting a missing source", addResearchObjects,
            [](Workspace &w) { return research::deleteSource(w.undoStack(), w.project(), ContentId::create()); } },
        { "attaching a file that is not there", addResearchObjects,
            [](Workspace &w) {
                return withoutValue(
                    research::attachSourceFile(w, tides(w), QDir(w.folderPath()).filePath(u"missing.pdf"_qs)));
            } },
        { "a blank quote", addResearchObjects,
            [](Workspace &w) { return withoutValue(research::captureQuote(w, u"  "_qs, 1, tides(w), {})); } },
        { "a quote from a missing source", addResearchObjects,
            [](Workspace &w) {
                return withoutValue(research::captureQuote(w, u"Salt"_qs, 1, ContentId::create(), {}));
            } },
        { "a blank comment", addResearchObjects,
            [](Workspace &w) {
                return withoutValue(research::addComment(w, harbour(w), u"Ada"_qs, u" \n"_qs, kNoon));
            } },
        { "a comment on a missing object", addResearchObjects,
            [](Workspace &w) {
                return withoutValue(research::addComment(w, ContentId::create(), u"Ada"_qs, u"Hm"_qs, kNoon));
            } },
        { "a reply to a missing comment", addResearchObjects,
            [](Workspace &w) {
                return withoutValue(research::replyToComment(w, ContentId::create(), u"Ada"_qs, u"Hm"_qs, kNoon));
            } },
        { "an edit that blanks a comment", addResearchObjects,
            [](Workspace &w) {
                return research::editComment(w, commentSaying(w.project(), u"Agreed"_qs), u""_qs, kNoon);
            } },
        { "resolving a missing comment", addResearchObjects,
            [](Workspace &w) { return research::setCommentResolved(w, ContentId::create(), true, kNoon); } },
        { "deleting a missing comment", addResearchObjects,
            [](Workspace &w) { return research::deleteComment(w, ContentId::create()); } },
    });
}

TEST(ResearchOperations, ActionsThatChangeNothingAreNoStep)
{
    iw::test::expectNoStep(addResearchObjects, [](Workspace &w) {
        const Source *source = w.project().objectAs<Source>(tides(w));
        return research::editSource(w.undoStack(), w.project(), source->id(),
            { source->sourceType(), source->title(), source->citationKey(), source->fields() });
    });
    iw::test::expectNoStep(addResearchObjects, [](Workspace &w) {
        return research::editComment(w, commentSaying(w.project(), u"Agreed"_qs), u"Agreed"_qs, kNoon);
    });
    iw::test::expectNoStep(addResearchObjects, [](Workspace &w) {
        return research::setCommentResolved(w, commentSaying(w.project(), u"Agreed"_qs), false, kNoon);
    });
}

} // namespace
