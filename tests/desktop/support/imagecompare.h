#pragma once

#include <QtGui/QImage>

#include <algorithm>
#include <cstdlib>

namespace iw::test {

// The largest difference of any channel of any pixel between two images of
// one size: pictures drawn two ways compare equal up to 8-bit rounding when
// it is a level or two.
inline int largestChannelDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({ largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q)) });
        }
    }
    return largest;
}

} // namespace iw::test
