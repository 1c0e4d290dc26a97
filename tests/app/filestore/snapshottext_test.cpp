#include "app/filestore/snapshottext.h"

#include <QtCore/QRandomGenerator>

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using iw::app::filestore::SnapshotText;

namespace {

// Bytes no compressor can shrink.
QByteArray noiseBytes(int size)
{
    QRandomGenerator random(7);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

} // namespace

// Whatever form a text is held in, it gives back the very bytes it was made
// from (unless it keeps only their digest) and tells them apart from any
// other bytes, including bytes of the same size that differ in one place, in
// every form and across forms.
TEST(SnapshotText, HoldsExactlyTheBytesItWasMadeFrom)
{
    const QByteArray json = QByteArray("{\n    \"body\": \"The lantern whispered across the harbour.\"\n}\n");
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool compresses;
    };
    const std::vector<Case> cases {
        { "empty", QByteArray(), false },
        { "tiny", QByteArray("{}\n"), false },
        { "large", json.repeated(2000), true },
        { "carriage returns", QByteArray(json).replace("\n", "\r\n").repeated(2000), true },
        { "nothing to gain", noiseBytes(4096), false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SnapshotText plain(c.bytes);
        const SnapshotText packed = SnapshotText::compressed(c.bytes);
        SnapshotText inPlace(c.bytes);
        inPlace.compress();
        EXPECT_FALSE(plain.isCompressed());
        EXPECT_EQ(packed.isCompressed(), c.compresses);
        EXPECT_EQ(inPlace.isCompressed(), c.compresses);
        if (c.compresses) {
            EXPECT_LT(packed.heldBytes(), c.bytes.size() / 4) << "the compressed buffer keeps spare room";
        }

        const SnapshotText digest = SnapshotText::digestOnly(c.bytes);
        EXPECT_FALSE(digest.hasBytes());
        EXPECT_EQ(digest.heldBytes(), 0);
        for (const SnapshotText *text :
            std::initializer_list<const SnapshotText *> { &plain, &packed, &inPlace, &digest }) {
            EXPECT_EQ(text->size(), c.bytes.size());
            if (text->hasBytes()) {
                EXPECT_EQ(text->bytes(), c.bytes);
            }
            EXPECT_TRUE(text->holds(c.bytes));
            EXPECT_TRUE(*text == plain);
            EXPECT_TRUE(*text == packed);
            EXPECT_TRUE(*text == digest);
        }
        if (c.bytes.isEmpty())
            continue;

        // One byte changed in the middle: same size, so only the bytes tell.
        QByteArray sameSize = c.bytes;
        sameSize[sameSize.size() / 2] = char(sameSize.at(sameSize.size() / 2) ^ 0x20);
        const QByteArray longer = c.bytes + '\n';
        for (const QByteArray &other : { sameSize, longer }) {
            const SnapshotText otherPlain(other);
            const SnapshotText otherPacked = SnapshotText::compressed(other);
            for (const SnapshotText *text : std::initializer_list<const SnapshotText *> { &plain, &packed, &digest }) {
                EXPECT_FALSE(text->holds(other));
                EXPECT_FALSE(*text == SnapshotText::digestOnly(other));
                EXPECT_FALSE(*text == otherPlain);
                EXPECT_FALSE(*text == otherPacked);
                EXPECT_TRUE(*text != otherPacked);
                EXPECT_FALSE(otherPacked == *text);
            }
        }
    }
}

// A copy shares the held bytes, and compressing one copy leaves the other
// as it was.
TEST(SnapshotText, CopiesAreIndependentValues)
{
    const QByteArray bytes = QByteArray("chapter and verse\n").repeated(500);
    const SnapshotText original(bytes);
    SnapshotText copy = original;
    copy.compress();
    EXPECT_TRUE(copy.isCompressed());
    EXPECT_FALSE(original.isCompressed());
    EXPECT_EQ(original.bytes(), bytes);
    EXPECT_EQ(copy.bytes(), bytes);
    EXPECT_TRUE(copy == original);
}
