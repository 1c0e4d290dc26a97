#include "app/settings/themefile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>

namespace iw::app::settings {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

Result<Theme> readThemeFile(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error(ErrorCode::io, QCoreApplication::translate("ThemeFile", "Could not read %1.").arg(shown));
    const Error incomplete(ErrorCode::invalidFile,
        QCoreApplication::translate("ThemeFile", "%1 is not a complete theme file.").arg(shown));
    // One byte past the limit tells an oversized file (or an endless device)
    // from one that fits, without reading the rest of it.
    const QByteArray bytes = file.read(maxThemeFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return Error(ErrorCode::io, QCoreApplication::translate("ThemeFile", "Could not read %1.").arg(shown));
    if (bytes.size() > maxThemeFileBytes)
        return incomplete;
    Theme theme = themeFromJson(bytes);
    if (!isValidTheme(theme))
        return incomplete;
    theme.name = theme.name.trimmed();
    return theme;
}

Result<void> writeThemeFile(const QString &path, const Theme &theme)
{
    const Error failed(ErrorCode::io,
        QCoreApplication::translate("ThemeFile", "Could not write %1.").arg(QDir::toNativeSeparators(path)));
    const QByteArray bytes = themeToJson(theme);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed;
    // A save-file whose buffered tail never reached the disk still commits,
    // so the write and the flush are checked before it.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return failed;
    }
    if (!file.commit())
        return failed;
    return Result<void>::success();
}

Theme withUniqueName(Theme theme, const QStringList &taken, const QString &suffix)
{
    if (!taken.contains(theme.name))
        return theme;
    const QString base = theme.name + suffix;
    QString candidate = base;
    for (int n = 2; taken.contains(candidate); ++n)
        candidate = base + QLatin1Char(' ') + QString::number(n);
    theme.name = candidate;
    return theme;
}

} // namespace iw::app::settings
