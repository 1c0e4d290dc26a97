/*
 * Draws the sample's map in memory and stores it as a PNG below a project folder. paintSampleMap
 * settles the absolute target path, makes sure its folder exists, encodes the picture from
 * sampleMapImage into a byte array and hands the finished bytes to the atomic file writer. The
 * layers are painted from back to front: background, border, river, land.
 */
#include "app/sample/sampleproject.h"

#include "app/filestore/savefile.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPen>
#include <QtGui/QPolygonF>

namespace iw::app::sample {

namespace {

void paintSampleRiver(QPainter &painter)
{
    // The second curve starts where the first ends, at (644, 576), and leaves in almost the same
    // direction, so the joint shows no kink.
    QPainterPath river(QPointF(112, 144));
    river.cubicTo(QPointF(476, 270), QPointF(420, 468), QPointF(644, 576));
    river.cubicTo(QPointF(840, 675), QPointF(1092, 666), QPointF(1316, 774));
    // The wide dark stroke under the narrow light one leaves a bank on each side.
    painter.setPen(QPen(QColor(127, 168, 160), 46, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(river);
    // The same path at 30 instead of 46 leaves (46 - 30) / 2 = 8 units of the darker colour on
    // either side.
    painter.setPen(QPen(QColor(156, 192, 182), 30, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(river);
}

} // namespace

QImage sampleMapImage()
{
    QImage image(1400, 900, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so the fill must come before any drawing.
    image.fill(QColor(242, 232, 210));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setBrush(Qt::NoBrush);

    painter.setPen(QPen(QColor(196, 174, 135), 6, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawRect(QRectF(24, 24, 1352, 852));

    paintSampleRiver(painter);

    // The land lies over the river, its translucent fill letting it show.
    const QPolygonF land { QPointF(420, 252), QPointF(868, 234), QPointF(924, 495), QPointF(462, 522) };
    painter.setBrush(QColor(216, 198, 156, 204));
    painter.setPen(QPen(QColor(138, 111, 69), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolygon(land, Qt::OddEvenFill);
    // The painter has to let go of the image before the image is handed out.
    painter.end();
    return image;
}

core::foundation::Result<void> paintSampleMap(const QString &projectFolder)
{
    const QString picture
        = QDir(QFileInfo(projectFolder).absoluteFilePath()).filePath(QString::fromLatin1(sampleMapAssetPath));
    const QString assets = QFileInfo(picture).absolutePath();
    // mkpath also succeeds when the folder is already there, so the map can be painted again.
    if (!QDir().mkpath(assets)) {
        return core::foundation::Error(core::foundation::ErrorCode::io,
            QCoreApplication::translate("SampleMapPicture", "Could not create the folder %1.")
                .arg(QDir::toNativeSeparators(assets)));
    }
    QByteArray png;
    QBuffer buffer(&png);
    // Encoding into memory first means that a failure here leaves an existing picture file
    // untouched.
    if (!buffer.open(QIODevice::WriteOnly) || !sampleMapImage().save(&buffer, "PNG")) {
        return core::foundation::Error(core::foundation::ErrorCode::unspecified,
            QCoreApplication::translate("SampleMapPicture", "Could not draw the sample map picture %1.")
                .arg(QDir::toNativeSeparators(picture)));
    }
    return filestore::writeFileAtomically(picture, png);
}

} // namespace iw::app::sample
