/*
 * Checks how files are brought into a project's assets folder and how a media object is found
 * again by its asset path. The import test runs on real files in a temporary directory and repeats
 * imports from the same source, so each result depends on the files the earlier calls left behind.
 * The lookup test works on an in-memory project alone and needs no file on disk.
 */
#include "app/workspace/assets.h"
#include "core/media/media.h"
#include "core/project/project.h"
#include "support/appfixture.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace iw::app::workspace;
using iw::core::foundation::ContentId;

TEST(Assets, ImportPicksFreeNames)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("p"));
    QDir().mkpath(project);
    // QString::arg would read the %2 in this name as a placeholder, so a free name built by
    // careless chained arg calls would come out garbled.
    const QString image = dir.filePath(QStringLiteral("map %2.png"));
    const QString plain = dir.filePath(QStringLiteral("README"));
    iw::test::writeFile(image, "png");
    iw::test::writeFile(plain, "text");

    EXPECT_EQ(importAsset(project, image).value(), QStringLiteral("assets/map %2.png"));
    EXPECT_EQ(importAsset(project, image).value(), QStringLiteral("assets/map %2-1.png"));
    EXPECT_EQ(importAsset(project, image).value(), QStringLiteral("assets/map %2-2.png"));
    // Without an extension the counter goes at the very end: README, then README-1.
    EXPECT_EQ(importAsset(project, plain).value(), QStringLiteral("assets/README"));
    EXPECT_EQ(importAsset(project, plain).value(), QStringLiteral("assets/README-1"));
    EXPECT_EQ(iw::test::readFile(QDir(project).filePath(QStringLiteral("assets/map %2-1.png"))), QByteArray("png"));

    EXPECT_EQ(importAsset(QString(), image).message(), QStringLiteral("No project directory to import into"));
    EXPECT_EQ(importAsset(project, dir.filePath(QStringLiteral("none"))).message(),
        QStringLiteral("Source file does not exist: %1").arg(dir.filePath(QStringLiteral("none"))));
}

TEST(Assets, FindMediaByFile)
{
    iw::core::project::Project project;
    auto media
        = std::make_unique<iw::core::media::Media>(ContentId::create(), iw::core::media::MediaKind {}, QString());
    // The id is read before the move, since the pointer is null afterwards. This object keeps an
    // empty asset path, which the empty lookup below must not match.
    const ContentId unset = media->id();
    project.addObject(std::move(media));
    auto image
        = std::make_unique<iw::core::media::Media>(ContentId::create(), iw::core::media::MediaKind {}, QString());
    image->setAssetPath(QStringLiteral("assets/map.png"));
    const ContentId id = image->id();
    project.addObject(std::move(image));

    EXPECT_EQ(findMediaByFile(project, QStringLiteral("assets/map.png")), id);
    EXPECT_TRUE(findMediaByFile(project, QStringLiteral("assets/MAP.png")).isNull());
    EXPECT_TRUE(findMediaByFile(project, QString()).isNull());
    (void)unset;
}
