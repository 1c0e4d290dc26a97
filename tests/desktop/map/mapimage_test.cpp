/*
 * Tests how the map's base image gets from a project's assets folder into the view. The fixture
 * gives the workspace a real folder on disk, a test places or names a file there, and the panel
 * reads it on a worker while the map is already shown. An image that cannot be used leaves the
 * view with a null image but with its map. The large-image test needs zlib to build its PNG and is
 * skipped without it; readMapImage() is also tested directly, without a panel.
 */
#include "mapfixture.h"

#include "desktop/map/mapimage.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

#ifdef IW_TEST_HAVE_ZLIB
#include <zlib.h>
#endif

namespace iw::test {
namespace {

#ifdef IW_TEST_HAVE_ZLIB
// Writes one PNG chunk: length, type, data and checksum. The type must be exactly four characters.
void writeChunk(QFile &file, const char *type, const QByteArray &data)
{
    QByteArray chunk(type, 4);
    chunk += data;
    // The length covers the data alone, while the checksum below covers the type and the data
    // together. Both are stored big-endian, hence the conversion before the raw bytes are written.
    const quint32 length = qToBigEndian(quint32(data.size()));
    const quint32 crc
        = qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(chunk.constData()), uInt(chunk.size()))));
    file.write(reinterpret_cast<const char *>(&length), 4);
    file.write(chunk);
    file.write(reinterpret_cast<const char *>(&crc), 4);
}

// Writes an RGB PNG of the size row by row, so the test never holds the
// image itself (16,000 x 16,000 would be 768 MB as pixels).
bool writeLargePng(const QString &path, int side)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("\x89PNG\r\n\x1a\n", 8);
    // The last three bytes stay zero, which selects the standard compression and filter methods
    // and no interlacing.
    QByteArray header(13, '\0');
    qToBigEndian(quint32(side), header.data());
    qToBigEndian(quint32(side), header.data() + 4);
    header[8] = 8; // bits per channel
    header[9] = 2; // RGB
    writeChunk(file, "IHDR", header);
    z_stream stream {};
    deflateInit(&stream, 6);
    // Each row has one leading filter byte, left at zero for "no filter", and three bytes per
    // pixel. A side of 16,000 gives 48,001 bytes, and the same row is fed again for the whole
    // image.
    QByteArray row(1 + side * 3, '\0');
    for (int x = 0; x < side * 3; ++x)
        row[1 + x] = char((x * 7) % 256);
    QByteArray out(1 << 16, '\0');
    QByteArray compressed;
    // Runs once more than there are rows: the extra pass supplies no input and asks deflate to
    // finish the stream.
    for (int y = 0; y <= side; ++y) {
        const bool last = y == side;
        stream.next_in = reinterpret_cast<Bytef *>(last ? nullptr : row.data());
        stream.avail_in = last ? 0 : uInt(row.size());
        // A completely filled output buffer means that more output may be waiting, so deflate is
        // called again until it leaves some room.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(out.data());
            stream.avail_out = uInt(out.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(out.constData(), out.size() - int(stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    writeChunk(file, "IDAT", compressed);
    writeChunk(file, "IEND", {});
    // The separate writes are not checked one by one; the file's error state is examined here
    // after flushing.
    return file.flush() && file.error() == QFile::NoError;
}
#endif

// A saved project folder with the map's image under assets/.
class MapImageTest : public MapPanelTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("assets")));
        // The workspace must be replaced before the base SetUp, which adds the entities and the
        // map to its project and binds the panel to it.
        workspace
            = std::make_unique<app::workspace::Workspace>(std::make_unique<core::project::Project>(), folder.path());
        MapPanelTest::SetUp();
    }

    QString asset(const QString &name) const { return folder.path() + QStringLiteral("/assets/") + name; }

    // Points the map at the asset and waits for the worker's read.
    void showImage(const QString &name)
    {
        map().setImageAssetPath(QStringLiteral("assets/") + name);
        panel->refresh();
        // Waiting this way keeps the event loop running, so the worker's result can reach the
        // panel.
        QTRY_VERIFY_WITH_TIMEOUT(!panel->isLoadingImage(), 120000);
    }

    QTemporaryDir folder;
};

TEST_F(MapImageTest, MissingCorruptAndOutsideImagesShowThePlaceholder)
{
    QFile corrupt(asset(QStringLiteral("corrupt.png")));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    // The signature is valid but no chunks follow, so the file looks like a PNG and still cannot
    // be decoded.
    corrupt.write("\x89PNG\r\n\x1a\nnot really an image");
    corrupt.close();
    // A readable image beside the project, named by a path that climbs out.
    QTemporaryDir outside;
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    ASSERT_TRUE(picture.save(outside.path() + QStringLiteral("/outside.png")));
    // With both temporary folders side by side this gives a path such as
    // "../../other/outside.png". The file itself is readable, so the placeholder must come from
    // its location and not from a failed read.
    const QString climbing = QDir(folder.path() + QStringLiteral("/assets")).relativeFilePath(outside.path())
        + QStringLiteral("/outside.png");
    for (const QString &name : { QStringLiteral("missing.png"), QStringLiteral("corrupt.png"), climbing }) {
        showImage(name);
        EXPECT_TRUE(view().image().isNull()) << qPrintable(name);
        EXPECT_EQ(view().map(), &map()) << qPrintable(name);
    }
}

TEST_F(MapImageTest, ImageIsReadOnAWorkerAndKeptWhileUnchanged)
{
    QImage small(300, 150, QImage::Format_RGB32);
    small.fill(Qt::darkBlue);
    ASSERT_TRUE(small.save(asset(QStringLiteral("small.png"))));
    showImage(QStringLiteral("small.png"));
    ASSERT_EQ(view().image().size(), QSize(300, 150));
    // The cache key identifies the image's content in memory. An equal key after the edit shows
    // that the same image was kept, whereas a second read would give a new one.
    const qint64 key = view().image().cacheKey();
    // An edit reloads the map; the unchanged file is not read again.
    answerPin(QStringLiteral("Camp"));
    panel->addPinAt({ 0.5, 0.5 });
    EXPECT_FALSE(panel->isLoadingImage());
    EXPECT_EQ(view().image().cacheKey(), key);
}

TEST_F(MapImageTest, HugeImageIsReadScaledWithoutHoldingTheGuiThread)
{
#ifndef IW_TEST_HAVE_ZLIB
    GTEST_SKIP() << "zlib is needed to write the large image";
#else
    ASSERT_TRUE(writeLargePng(asset(QStringLiteral("huge.png")), 16000));
    // Set by hand instead of through showImage(), which would wait and hide the state while
    // loading.
    map().setImageAssetPath(QStringLiteral("assets/huge.png"));
    panel->refresh();
    // The panel returns at once and shows the map over the placeholder.
    EXPECT_TRUE(panel->isLoadingImage());
    EXPECT_TRUE(view().image().isNull());
    EXPECT_EQ(view().map(), &map());
    QTRY_VERIFY_WITH_TIMEOUT(!panel->isLoadingImage(), 120000);
    // The source is square, so both sides shrink to the bound.
    EXPECT_EQ(view().image().size(), QSize(desktop::map::kMapImageMaxSide, desktop::map::kMapImageMaxSide));
#endif
}

TEST(MapImage, ReadsWithinTheBound)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage wide(900, 300, QImage::Format_RGB32);
    wide.fill(Qt::red);
    const QString path = folder.path() + QStringLiteral("/wide.png");
    ASSERT_TRUE(wide.save(path));
    // A file of 900 x 300 is read with a limit on its longer side. A limit of 1000 leaves it as it
    // is, without enlarging; a limit of 300 divides both sides by three, giving 300 x 100.
    struct BoundCase
    {
        const char *name;
        int maxSide;
        QSize size;
    };
    const std::vector<BoundCase> cases {
        { "within the bound", 1000, QSize(900, 300) },
        { "scaled keeping the aspect", 300, QSize(300, 100) },
    };
    for (const BoundCase &c : cases)
        EXPECT_EQ(desktop::map::readMapImage(path, c.maxSide).size(), c.size) << c.name;
    EXPECT_TRUE(desktop::map::readMapImage(folder.path() + QStringLiteral("/none.png")).isNull());
}

} // namespace
} // namespace iw::test
