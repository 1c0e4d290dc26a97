/*
 * Decodes an image file no larger than a given side, telling the reader its target size before any
 * pixel is read.
 */
#include "desktop/map/mapimage.h"

#include <QtGui/QImageReader>

namespace iw::desktop::map {

QImage readMapImage(const QString &path, int maxSide)
{
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > maxSide || size.height() > maxSide)) {
        QSize scaled = size.scaled(maxSide, maxSide, Qt::KeepAspectRatio);
        // 10000 x 1 scales to 4096 x 0 without this.
        scaled = scaled.expandedTo(QSize(1, 1));
        reader.setScaledSize(scaled);
    }
    return reader.read();
}

} // namespace iw::desktop::map
