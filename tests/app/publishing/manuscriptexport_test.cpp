#include "app/publishing/manuscriptexport.h"

#include "app/persistence/zipreader.h"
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
