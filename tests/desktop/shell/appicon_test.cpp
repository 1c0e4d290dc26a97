/*
 * Reads single pixels of the application icon at each size it offers: two opposite corners must be
 * fully transparent, and two points on the middle column must show the tile's blue and the nib's
 * white.
 */
#include "desktop/shell/appicon.h"

#include <QtGui/QImage>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

TEST(AppIconTest, EverySizeIsPaintedOnATransparentGround)
{
    const QIcon icon = iw::desktop::shell::appIcon();
    QList<int> sizes;
    for (const QSize &size : icon.availableSizes())
        sizes << size.width();
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, QList<int>({ 16, 24, 32, 48, 64, 128, 256 }));
    for (const int size : sizes) {
        SCOPED_TRACE(size);
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        ASSERT_EQ(image.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(size - 1, size - 1)), 0);
        // The white nib stands out from its blue tile in the middle.
        const int nibY = size * 42 / 100;
        // At size 16 the nib is read at (8, 6), as 16 * 42 / 100 rounds down to 6, and the tile at
        // (8, 2).
        EXPECT_EQ(qAlpha(image.pixel(size / 2, nibY)), 255);
        EXPECT_NE(image.pixel(size / 2, nibY), image.pixel(size / 2, size / 8));
        EXPECT_EQ(image.pixelColor(size / 2, size / 8), QColor(76, 110, 245));
        EXPECT_EQ(image.pixelColor(size / 2, nibY), QColor(Qt::white));
    }
}

} // namespace
