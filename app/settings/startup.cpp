/*
 * Handles the work around program start: copying old settings, reading arguments, and naming and
 * encoding the single-instance hand-off. Apart from the settings copy, the functions compute their
 * result from their arguments alone. The encoder and decoder must stay a matching pair, since two
 * processes use them on either end.
 */
#include "app/settings/startup.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QSettings>

namespace iw::app::settings {

SettingsMigrationResult migrateLegacySettings(const QSettings &former, QSettings &current)
{
    const QString marker = QStringLiteral("migration/fromInkwell");
    if (current.contains(marker))
        return { true, 0, 0 };
    SettingsMigrationResult result;
    const QStringList keys = former.allKeys();
    for (const QString &key : keys) {
        if (key == marker)
            continue;
        if (current.contains(key)) {
            ++result.skipped;
            continue;
        }
        current.setValue(key, former.value(key));
        ++result.copied;
    }
    // Written even when nothing was copied, so the copy runs once per user.
    current.setValue(marker, true);
    // Writes the marker out now instead of on Qt's own schedule, so a second process started soon
    // after finds it.
    current.sync();
    return result;
}

StartupOptions parseStartupOptions(const QStringList &arguments)
{
    StartupOptions options;
    bool havePath = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // The value must be skipped with its option: in "app --lang de book" the path is "book",
        // and without the skip it would be "de". An option at the very end just ends the loop.
        if (argument == u"--capture" || argument == u"--lang") {
            ++i; // their value is main's affair
            continue;
        }
        if (argument == u"--new-instance") {
            options.newInstance = true;
            continue;
        }
        // Has to follow the tests for known options, or they would be swallowed here.
        if (argument.startsWith(u"--"))
            continue;
        if (!havePath) {
            options.projectPath = argument;
            havePath = true;
        }
    }
    return options;
}

CommandLineInfo commandLineInfo(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--help" || argument == u"-h")
            return CommandLineInfo::help;
        if (argument == u"--version")
            return CommandLineInfo::version;
    }
    return CommandLineInfo::none;
}

QString singleInstanceServerName(const QString &userName)
{
    QString cleaned = userName;
    for (QChar &unit : cleaned) {
        // The test runs per UTF-16 unit, so a character outside the basic plane becomes two
        // underscores.
        if (!unit.isLetterOrNumber() && unit != u'-' && unit != u'_')
            unit = u'_';
    }
    if (cleaned.isEmpty())
        cleaned = QStringLiteral("default");
    // Hashes the uncleaned name: "Ann B" and "Ann_B" both clean to "Ann_B" but get different
    // digests.
    const QByteArray digest = QCryptographicHash::hash(userName.toUtf8(), QCryptographicHash::Sha256).toHex().left(12);
    return QStringLiteral("Inkwell-") + cleaned.left(32) + u'-' + QString::fromLatin1(digest);
}

QByteArray encodeSingleInstanceMessage(const QString &projectPath)
{
    return projectPath.toUtf8() + '\n';
}

QString decodeSingleInstanceMessage(const QByteArray &bytes)
{
    // The cut at the newline comes before the carriage return test, so "a\r\nb" first becomes
    // "a\r" and then "a".
    QByteArray line = bytes;
    const qsizetype newline = line.indexOf('\n');
    if (newline >= 0)
        line.truncate(newline);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

} // namespace iw::app::settings
