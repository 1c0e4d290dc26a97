#include "app/project/audienceoperations.h"
#include "app/project/libraryoperations.h"

#include "app/library/mountedlibraries.h"
#include "core/document/document.h"
#include "support/operationsteps.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using iw::app::content::AudienceChangeScope;
using iw::app::workspace::Workspace;
using iw::core::document::Document;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::test::named;
namespace project = iw::app::project;

// The audiences "Players" and "GM", new content shown to "GM"; the open
// document "Map Notes" and "Secrets", shown to "GM" only.
void addAudiences(Project &p)
{
    p.setAudiences({ u"Players"_qs, u"GM"_qs });
    p.setDefaultAudiences({ u"GM"_qs });
    p.addObject(
        std::make_unique<Document>(ContentId::create(), iw::core::document::DocumentKind::prose, u"Map Notes"_qs));
    auto secrets
        = std::make_unique<Document>(ContentId::create(), iw::core::document::DocumentKind::prose, u"Secrets"_qs);
    secrets->setAudiences({ u"GM"_qs });
    p.addObject(std::move(secrets));
}

std::set<QString> shownTo(const Project &p, const QString &name)
{
    return p.objectAs<Document>(named<Document>(p, name))->audiences();
}

TEST(ProjectOperations, EachActionIsOneLabelledStepThatUndoGivesBack)
{
    iw::test::runOperationRows({
        { "rename an audience and change the defaults together", addAudiences,
            [](Workspace &w) {
                return project::setAudiences(w.undoStack(), w.project(), { u"Readers"_qs, u"GM"_qs }, {});
            },
            u"Edit Audiences"_qs,
            [](const Project &p) {
                EXPECT_EQ(p.audiences(), (std::vector<QString> { u"Readers"_qs, u"GM"_qs }));
                EXPECT_TRUE(p.defaultAudiences().empty());
            } },
        { "show the open content to one audience, with a new audience listed", addAudiences,
            [](Workspace &w) {
                return project::showContentTo(w.undoStack(), w.project(), { u"Players"_qs, u"GM"_qs, u"Kids"_qs },
                    { u"Players"_qs }, AudienceChangeScope::UnrestrictedOnly);
            },
            u"Show Content to “Players”"_qs,
            [](const Project &p) {
                EXPECT_EQ(shownTo(p, u"Map Notes"_qs), std::set<QString> { u"Players"_qs });
                EXPECT_EQ(shownTo(p, u"Secrets"_qs), std::set<QString> { u"GM"_qs });
                EXPECT_EQ(p.audiences().size(), 3U);
            } },
        { "a new audience listed where no content changes", addAudiences,
            [](Workspace &w) {
                return project::showContentTo(w.undoStack(), w.project(), { u"Players"_qs, u"GM"_qs, u"Kids"_qs }, {},
                    AudienceChangeScope::UnrestrictedOnly);
            },
            u"Show Content to Everyone"_qs },
        { "show everything to everyone", addAudiences,
            [](Workspace &w) {
                return project::showContentTo(
                    w.undoStack(), w.project(), { u"Players"_qs, u"GM"_qs }, {}, AudienceChangeScope::All);
            },
            u"Show Content to Everyone"_qs, [](const Project &p) { EXPECT_TRUE(shownTo(p, u"Secrets"_qs).empty()); } },
    });
}

TEST(ProjectOperations, RefusalsPushNothing)
{
    iw::test::runOperationRows({
        { "a blank audience name", addAudiences,
            [](Workspace &w) { return project::setAudiences(w.undoStack(), w.project(), { u" "_qs }, {}); } },
        { "an audience listed twice", addAudiences,
            [](Workspace &w) {
                return project::setAudiences(w.undoStack(), w.project(), { u"GM"_qs, u"GM"_qs }, {});
            } },
        { "a default that is not listed", addAudiences,
            [](Workspace &w) {
                return project::setAudiences(w.undoStack(), w.project(), { u"GM"_qs }, { u"Players"_qs });
            } },
        { "showing content to an audience that is not listed", addAudiences,
            [](Workspace &w) {
                return project::showContentTo(
                    w.undoStack(), w.project(), { u"GM"_qs }, { u"Players"_qs }, AudienceChangeScope::All);
            } },
    });
    iw::test::expectNoStep(addAudiences, [](Workspace &w) {
        return project::setAudiences(
            w.undoStack(), w.project(), w.project().audiences(), w.project().defaultAudiences());
    });
    iw::test::expectNoStep(addAudiences, [](Workspace &w) {
        return project::showContentTo(
            w.undoStack(), w.project(), w.project().audiences(), {}, AudienceChangeScope::UnrestrictedOnly);
    });
}

TEST(ProjectOperations, MountingALibraryIsOneStepAndMountsIt)
{
    QTemporaryDir libraryDir;
    const QString libraryFolder = libraryDir.filePath(u"Lore"_qs);
    {
        Workspace library;
        library.project().addObject(
            std::make_unique<Document>(ContentId::create(), iw::core::document::DocumentKind::note, u"Gods"_qs));
        ASSERT_TRUE(library.saveAsFolder(libraryFolder).ok());
    }
    iw::test::runOperationRows({
        { "mount a library", {},
            [&](Workspace &w) {
                return project::setLibraryMounts(w, { { libraryFolder, u"Lore"_qs, false } });
            },
            u"Change Mounted Libraries"_qs, [](const Project &p) { EXPECT_EQ(p.libraryMounts().size(), 1U); } },
    });
    iw::test::expectNoStep({}, [](Workspace &w) { return project::setLibraryMounts(w, {}); });
}

} // namespace
