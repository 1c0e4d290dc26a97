#include "app/publishing/manuscriptexport.h"

#include "app/persistence/zipreader.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"

#include "support/appfixture.h"
#include "support/mcpdocuments.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using iw::app::publishing::buildManuscriptExport;
using iw::app::publishing::ManuscriptExportFormat;
using iw::app::publishing::ManuscriptExportRequest;
using iw::core::project::Project;

// An EPUB packs the images inside the project folder only and counts those
// it left out: "../", an absolute path and a link inside the folder that
// leads out all name a file of the writer's elsewhere; an address on the
// web is no file to pack or miss.
TEST(ManuscriptExport, AnEpubPacksOnlyImagesInsideTheProjectAndCountsTheRest)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir top(root.path());
    ASSERT_TRUE(top.mkpath(u"Saga/assets"_qs));
    const QString folder = top.filePath(u"Saga"_qs);
    iw::test::writeFile(top.filePath(u"Saga/assets/in.png"_qs), "inside");
    iw::test::writeFile(top.filePath(u"secret.png"_qs), "outside");
    ASSERT_TRUE(QFile::link(top.filePath(u"secret.png"_qs), top.filePath(u"Saga/assets/link.png"_qs)));

    Project project;
    iw::test::addDocument(project,
        { u"Harbour"_qs, {}, 0,
            u"![In](assets/in.png) ![Up](../secret.png) ![Abs](%1) ![Link](assets/link.png) "
            u"![Web](https://example.org/a.png)"_qs.arg(top.filePath(u"secret.png"_qs)) });
    ManuscriptExportRequest request;
    request.format = ManuscriptExportFormat::epub;
    request.title = u"Saga"_qs;
    const auto built = buildManuscriptExport(project, folder, request);
    ASSERT_TRUE(built) << built.message().toStdString();
    EXPECT_EQ(built->sections, 1);
    EXPECT_EQ(built->skippedImages, 3);
    const iw::app::persistence::ZipReader book(built->bytes);
    ASSERT_TRUE(book.isValid());
    QStringList images;
    for (const QString &name : book.entryNames()) {
        if (name.endsWith(u".png"_qs))
            images << name;
    }
    EXPECT_EQ(images, QStringList { u"OEBPS/assets/in.png"_qs });
    EXPECT_EQ(book.read(u"OEBPS/assets/in.png"_qs).value_or(QByteArray()), QByteArray("inside"));
    EXPECT_EQ(iw::app::publishing::skippedImagesReport(built->skippedImages),
        u"3 image(s) were left out: they lie outside the project folder or could not be read."_qs);
    EXPECT_TRUE(iw::app::publishing::skippedImagesReport(0).isEmpty());

    // A project never saved has no folder to take images from.
    const auto unsaved = buildManuscriptExport(project, QString(), request);
    ASSERT_TRUE(unsaved);
    EXPECT_EQ(unsaved->skippedImages, 4);
}

TEST(ManuscriptExport, NothingToExportIsRefusedButATitlePageStandsAlone)
{
    Project project;
    struct NothingCase
    {
        const char *name;
        ManuscriptExportFormat format;
        bool refused;
    };
    const NothingCase cases[] = {
        { "markdown", ManuscriptExportFormat::markdown, true },
        { "html", ManuscriptExportFormat::html, true },
        { "docx", ManuscriptExportFormat::docx, true },
        { "epub", ManuscriptExportFormat::epub, true },
        { "rtf title page", ManuscriptExportFormat::rtf, false },
    };
    for (const NothingCase &c : cases) {
        SCOPED_TRACE(c.name);
        ManuscriptExportRequest request;
        request.format = c.format;
        const auto built = buildManuscriptExport(project, QString(), request);
        EXPECT_EQ(!built, c.refused);
        if (!built) {
            EXPECT_EQ(built.message(), u"There is nothing to export for that selection yet."_qs);
        }
    }
}

// The export read on the project's thread and built elsewhere: the bytes
// built from the input equal those of the one-step export for every format
// and content, a change to the project after the reading (a body, a title,
// an embedded entity, the stored footnotes the building numbers) does not
// reach them, and the check made before asking for a file refuses exactly
// what the building refuses.
TEST(ManuscriptExport, AnInputReadOnceBuildsWhatTheOneStepExportBuilds)
{
    using iw::app::publishing::ManuscriptExportContent;
    struct FormatCase
    {
        const char *name;
        ManuscriptExportFormat format;
        ManuscriptExportContent content;
    };
    const FormatCase formats[] = {
        { "markdown", ManuscriptExportFormat::markdown, ManuscriptExportContent::manuscript },
        { "markdown with the codex", ManuscriptExportFormat::markdown, ManuscriptExportContent::both },
        { "html codex only", ManuscriptExportFormat::html, ManuscriptExportContent::codex },
        { "docx", ManuscriptExportFormat::docx, ManuscriptExportContent::manuscript },
        { "epub", ManuscriptExportFormat::epub, ManuscriptExportContent::manuscript },
        { "rtf", ManuscriptExportFormat::rtf, ManuscriptExportContent::manuscript },
    };
    for (const FormatCase &c : formats) {
        SCOPED_TRACE(c.name);
        Project project;
        iw::core::document::Document *first
            = iw::test::addDocument(project, { u"Harbour"_qs, {}, 0, u"Alpha arrives *late*."_qs });
        iw::core::document::Document *storm = iw::test::addDocument(project,
            { u"Storm"_qs, first->id(), 0, u"The storm breaks.[^1] Mira waits.[^n]\n\n[^1]: Old.\n\n![[Mira]]"_qs });
        storm->setFootnotes({ { u"n"_qs, u"Stored note."_qs, false } });
        auto *mira
            = static_cast<iw::core::entity::Entity *>(project.addObject(std::make_unique<iw::core::entity::Entity>(
                iw::core::foundation::ContentId::create(), iw::core::foundation::CategoryId(), u"Mira"_qs)));
        mira->setValue(u"role"_qs, u"pilot"_qs);
        ManuscriptExportRequest request;
        request.format = c.format;
        request.content = c.content;
        request.title = u"Saga"_qs;
        const auto oneStep = buildManuscriptExport(project, QString(), request);
        const iw::app::publishing::ManuscriptExportInput input
            = iw::app::publishing::collectManuscriptExport(project, QString(), request);
        EXPECT_EQ(input.request.compile.libraries, nullptr);
        const bool checked = iw::app::publishing::checkManuscriptExport(input).ok();
        // Changed after the reading: the input keeps what it read.
        first->setBody(u"Rewritten."_qs);
        first->setTitle(u"Elsewhere"_qs);
        mira->setValue(u"role"_qs, u"smuggler"_qs);
        mira->setName(u"Mara"_qs);
        storm->setFootnotes({ { u"n"_qs, u"Changed note."_qs, true } });
        const auto rendered = iw::app::publishing::renderManuscriptExport(input);
        EXPECT_EQ(checked, oneStep.ok());
        ASSERT_EQ(rendered.ok(), oneStep.ok());
        if (oneStep) {
            EXPECT_EQ(rendered->bytes, oneStep->bytes);
            EXPECT_EQ(rendered->sections, oneStep->sections);
        }
    }

    // Nothing to export: refused by the check as by the building.
    Project empty;
    for (const FormatCase &c : formats) {
        SCOPED_TRACE(c.name);
        ManuscriptExportRequest request;
        request.format = c.format;
        request.content = c.content;
        const auto input = iw::app::publishing::collectManuscriptExport(empty, QString(), request);
        const auto checked = iw::app::publishing::checkManuscriptExport(input);
        const auto built = buildManuscriptExport(empty, QString(), request);
        EXPECT_EQ(checked.ok(), built.ok());
        if (!checked) {
            EXPECT_EQ(checked.message(), built.message());
        }
    }
}
