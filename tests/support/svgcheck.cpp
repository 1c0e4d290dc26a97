/*
 * Checks an SVG text with tools independent of the code that made it. xmllint and rsvg-convert run
 * as child processes on a copy in a temporary folder that goes away with the call, while Qt's
 * renderer takes the bytes from memory. A raster from rsvg-convert can then be passed to hasInk to
 * see whether something was drawn in a given place.
 */
#include "support/svgcheck.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtSvg/QSvgRenderer>

#include <gtest/gtest.h>

#include <algorithm>

namespace iw::test {

namespace {

bool writeSvgFile(const QString &path, const QString &document)
{
    QFile file(path);
    const QByteArray bytes = document.toUtf8();
    // The flush brings a failed buffered write into the result, before another program is given
    // the path.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

QString xmllintComplaint(const QString &document)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("document.svg"));
    if (!dir.isValid() || !writeSvgFile(path, document))
        return QStringLiteral("cannot write a temporary file");
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), { QStringLiteral("--noout"), path });
    // There is no time limit. A program that cannot be started also ends here, and the exit code
    // keeps the answer from being empty when nothing came on standard error.
    if (!lint.waitForFinished(-1) || lint.exitStatus() != QProcess::NormalExit || lint.exitCode() != 0)
        return QString::fromUtf8(lint.readAllStandardError()) + QStringLiteral(" (exit %1)").arg(lint.exitCode());
    return {};
}

bool qtSvgAccepts(const QString &document)
{
    QSvgRenderer renderer(document.toUtf8());
    return renderer.isValid();
}

std::optional<QImage> rasterisedSvg(const QString &document)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("document.svg"));
    const QString output = dir.filePath(QStringLiteral("document.png"));
    if (!dir.isValid() || !writeSvgFile(input, document)) {
        ADD_FAILURE() << "cannot write a temporary file";
        return std::nullopt;
    }
    QProcess convert;
    convert.start(QStringLiteral("rsvg-convert"), { QStringLiteral("-o"), output, input });
    if (!convert.waitForFinished(-1) || convert.exitStatus() != QProcess::NormalExit || convert.exitCode() != 0) {
        // Marks the running test as failed but does not stop it, so the caller still has to check
        // for nullopt.
        ADD_FAILURE() << "rsvg-convert failed: " << convert.readAllStandardError().toStdString();
        return std::nullopt;
    }
    QImage image(output);
    if (image.isNull()) {
        ADD_FAILURE() << "rsvg-convert wrote no image";
        return std::nullopt;
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

bool hasInk(const QImage &image, int left, int top, int width, int height)
{
    // Clipping keeps pixel() inside the image: left -5 with width 10 scans columns 0 to 4. A
    // rectangle wholly outside, or a null image, leaves nothing to scan and gives false.
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min(left + width, image.width());
    const int y1 = std::min(top + height, image.height());
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

} // namespace iw::test
