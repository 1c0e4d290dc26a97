/*
 * Checks that edits to a project's audiences, content visibility and mounted libraries each become
 * one labelled undo step, or no step when they are refused or change nothing. Each edit is a table
 * row: a description, an action on a SavedFolderProject, the expected step label, then optionally
 * a check of the result and a refusal text. runOperationTable runs the rows against what
 * savedFolderProject supplies, filled by addAudiences where audiences matter. An empty label
 * stands for no step.
 */
#include "app/project/audienceoperations.h"
#include "app/project/libraryoperations.h"

#include "app/library/mountedlibraries.h"
#include "core/document/document.h"
#include "support/operationtable.h"
#include "support/savedfolderproject.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using iw::app::content::AudienceChangeScope;
using iw::app::workspace::Workspace;
using iw::core::document::Document;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::test::named;
using iw::test::refusalOf;
using iw::test::SavedFolderProject;
namespace project = iw::app::project;

// The audiences "Players" and "GM", new content shown to "GM"; the open
// document "Map Notes" and "Secrets", shown to "GM" only.
void addAudiences(Project &p)
{
    p.setAudiences({ u"Players"_qs, u"GM"_qs });
    // With GM as the starting default, the empty default list in the first table is a real change.
    p.setDefaultAudiences({ u"GM"_qs });
    // Map Notes gets no audience of its own and the GM default does not restrict it, so the
    // UnrestrictedOnly rows have exactly one open document to find.
    p.addObject(
        std::make_unique<Document>(ContentId::create(), iw::core::document::DocumentKind::prose, u"Map Notes"_qs));
    auto secrets
        = std::make_unique<Document>(ContentId::create(), iw::core::document::DocumentKind::prose, u"Secrets"_qs);
    // The restriction has to go on before the move below, which leaves secrets null.
    secrets->setAudiences({ u"GM"_qs });
    p.addObject(std::move(secrets));
}

// The name must belong to a document in the project, since the lookup result is dereferenced
// directly. An empty set means shown to everyone.
std::set<QString> shownTo(const Project &p, const QString &name)
{
    return p.objectAs<Document>(named<Document>(p, name))->audiences();
}

// Rows count on the state from addAudiences, not on the row before: the third needs Map Notes open
// although the second restricts it to Players.
TEST(ProjectOperations, EachActionIsOneLabelledStepThatUndoGivesBack)
{
    iw::test::runOperationTable<SavedFolderProject>(
        { { "rename an audience and change the defaults together",
              [](SavedFolderProject &f) {
                  return refusalOf(project::setAudiences(f.stack, f.project, { u"Readers"_qs, u"GM"_qs }, {}));
              },
              u"Edit Audiences"_qs,
              [](const SavedFolderProject &f) {
                  EXPECT_EQ(f.project.audiences(), (std::vector<QString> { u"Readers"_qs, u"GM"_qs }));
                  EXPECT_TRUE(f.project.defaultAudiences().empty());
              } },
            { "show the open content to one audience, with a new audience listed",
                [](SavedFolderProject &f) {
                    // Only content without an audience is in scope, so Map Notes goes from open to
                    // {Players} while Secrets keeps {GM}. Kids joins the list in the same step,
                    // taking it from two names to three.
                    return refusalOf(project::showContentTo(f.stack, f.project, { u"Players"_qs, u"GM"_qs, u"Kids"_qs },
                        { u"Players"_qs }, AudienceChangeScope::UnrestrictedOnly));
                },
                u"Show Content to “Players”"_qs,
                [](const SavedFolderProject &f) {
                    EXPECT_EQ(shownTo(f.project, u"Map Notes"_qs), std::set<QString> { u"Players"_qs });
                    EXPECT_EQ(shownTo(f.project, u"Secrets"_qs), std::set<QString> { u"GM"_qs });
                    EXPECT_EQ(f.project.audiences().size(), 3U);
                } },
            { "a new audience listed where no content changes",
                [](SavedFolderProject &f) {
                    // An empty target set means everyone. Map Notes is already open and Secrets is
                    // out of scope, but the list grows by Kids, and that alone makes a step.
                    return refusalOf(project::showContentTo(f.stack, f.project, { u"Players"_qs, u"GM"_qs, u"Kids"_qs },
                        {}, AudienceChangeScope::UnrestrictedOnly));
                },
                u"Show Content to Everyone"_qs },
            { "show everything to everyone",
                [](SavedFolderProject &f) {
                    // Scope All reaches restricted content too, so Secrets goes from {GM} to the
                    // empty set.
                    return refusalOf(project::showContentTo(
                        f.stack, f.project, { u"Players"_qs, u"GM"_qs }, {}, AudienceChangeScope::All));
                },
                u"Show Content to Everyone"_qs,
                [](const SavedFolderProject &f) { EXPECT_TRUE(shownTo(f.project, u"Secrets"_qs).empty()); } } },
        iw::test::savedFolderProject(addAudiences));
}

TEST(ProjectOperations, RefusalsPushNothing)
{
    iw::test::runOperationTable<SavedFolderProject>(
        { { "a blank audience name",
              [](SavedFolderProject &f) {
                  return refusalOf(project::setAudiences(f.stack, f.project, { u" "_qs }, {}));
              },
              {}, nullptr, u"An audience needs a name."_qs },
            { "an audience listed twice",
                [](SavedFolderProject &f) {
                    return refusalOf(project::setAudiences(f.stack, f.project, { u"GM"_qs, u"GM"_qs }, {}));
                },
                {}, nullptr, u"The audience “GM” is listed twice."_qs },
            { "a default that is not listed",
                [](SavedFolderProject &f) {
                    // A default is checked against the list passed in the same call, not the
                    // project's current one: Players is listed in the project but left out here.
                    return refusalOf(project::setAudiences(f.stack, f.project, { u"GM"_qs }, { u"Players"_qs }));
                },
                {}, nullptr, u"There is no audience “Players”."_qs },
            { "showing content to an audience that is not listed",
                [](SavedFolderProject &f) {
                    return refusalOf(project::showContentTo(
                        f.stack, f.project, { u"GM"_qs }, { u"Players"_qs }, AudienceChangeScope::All));
                },
                {}, nullptr, u"There is no audience “Players”."_qs } },
        iw::test::savedFolderProject(addAudiences));
    // Asking for the state that already holds is not an error: these rows expect neither a step
    // nor a refusal text.
    iw::test::runOperationTable<SavedFolderProject>(
        { { "the audiences and defaults as they are",
              [](SavedFolderProject &f) {
                  return refusalOf(
                      project::setAudiences(f.stack, f.project, f.project.audiences(), f.project.defaultAudiences()));
              },
              {} },
            { "the open content shown to everyone again",
                [](SavedFolderProject &f) {
                    return refusalOf(project::showContentTo(
                        f.stack, f.project, f.project.audiences(), {}, AudienceChangeScope::UnrestrictedOnly));
                },
                {} } },
        iw::test::savedFolderProject(addAudiences));
}

TEST(ProjectOperations, MountingALibraryIsOneStepAndMountsIt)
{
    // The folder is deleted with libraryDir, so it is declared at test scope to outlive the table
    // that mounts it.
    QTemporaryDir libraryDir;
    const QString libraryFolder = libraryDir.filePath(u"Lore"_qs);
    {
        // The inner block destroys the library's workspace before the mount, which then has only
        // the saved folder to work from.
        Workspace library;
        library.project().addObject(
            std::make_unique<Document>(ContentId::create(), iw::core::document::DocumentKind::note, u"Gods"_qs));
        ASSERT_TRUE(library.saveAsFolder(libraryFolder).ok());
    }
    iw::test::runOperationTable<SavedFolderProject>(
        { { "mount a library",
              [&](SavedFolderProject &f) {
                  return refusalOf(project::setLibraryMounts(f.workspace, { { libraryFolder, u"Lore"_qs, false } }));
              },
              u"Change Mounted Libraries"_qs,
              [](const SavedFolderProject &f) { EXPECT_EQ(f.project.libraryMounts().size(), 1U); } },
            { "no libraries where none are mounted",
                [](SavedFolderProject &f) { return refusalOf(project::setLibraryMounts(f.workspace, {})); }, {} } },
        iw::test::savedFolderProject());
}

} // namespace
