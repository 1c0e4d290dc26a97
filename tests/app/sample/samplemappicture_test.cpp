/*
 * Checks the painted map picture by writing it into a temporary project folder and reading it back
 * from the path the sample uses. One test samples pixels at places with known colours, and the
 * other blocks the assets folder to see the failure reported.
 */
#include "samplefixture.h"

#include "support/appfixture.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

namespace {

using iw::app::sample::paintSampleMap;

// The picture the sample's map and media object show is written where they
// look for it, drawn in code.
TEST(SampleMapPicture, PaintedWhereTheSampleLooksForIt)
{
    iw::test::ensureApplication();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Evermere"));
    const auto painted = paintSampleMap(folder);
    ASSERT_TRUE(painted.ok()) << painted.message().toStdString();
    // The asset path is relative to the project folder. Naming the format makes Qt read the file
    // as PNG.
    const QImage image(QDir(folder).filePath(QString::fromLatin1(iw::app::sample::sampleMapAssetPath)), "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1400, 900));

    struct PixelCase
    {
        const char *name;
        QPoint at;
        QColor colour;
    };
    // Each point lies in a differently painted part. The river source at 112, 144 is 8 % of the
    // width 1400 and 16 % of the height 900; the bank is probed 19 pixels below it.
    const PixelCase cases[] = {
        { "the parchment in a corner", { 0, 0 }, QColor(242, 232, 210) },
        { "the border", { 24, 400 }, QColor(196, 174, 135) },
        { "the middle of the river at its source", { 112, 144 }, QColor(156, 192, 182) },
        { "the bank of the river", { 112, 144 + 19 }, QColor(127, 168, 160) },
        // 80 % of the land over the parchment.
        { "the land", { 700, 300 }, QColor(221, 205, 167) },
    };
    for (const PixelCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QColor found = image.pixelColor(c.at);
        // Each channel may differ by 2, so a red of 196 accepts 194 to 198. This leaves room for
        // rounding when colours are blended.
        EXPECT_NEAR(found.red(), c.colour.red(), 2);
        EXPECT_NEAR(found.green(), c.colour.green(), 2);
        EXPECT_NEAR(found.blue(), c.colour.blue(), 2);
    }
}

TEST(SampleMapPicture, AFolderThatCannotHoldAssetsFails)
{
    iw::test::ensureApplication();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Evermere"));
    // A plain file already has the name of the folder, so no folder can be created there.
    iw::test::writeFile(QDir(folder).filePath(QStringLiteral("assets")), "a file where the folder goes");
    const auto painted = paintSampleMap(folder);
    ASSERT_FALSE(painted.ok());
    // The message must name the blocked path, written with the separators of the platform.
    EXPECT_TRUE(painted.message().contains(QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("assets")))))
        << painted.message().toStdString();
}

} // namespace
