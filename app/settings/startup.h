#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QSettings;

// Helpers the desktop's main uses before the main window exists: the
// once-only copy of the former product's settings, the command line, and the
// per-user single-instance hand-off. None of them reports an error.
namespace iw::app::settings {

struct SettingsMigrationResult
{
    // The marker was already present; nothing was read or written.
    bool alreadyMigrated = false;
    // Keys copied from the former settings.
    int copied = 0;
    // Keys of the former settings the current settings already had, left alone.
    int skipped = 0;

    friend bool operator==(const SettingsMigrationResult &, const SettingsMigrationResult &) = default;
};

// Copies every key of the former product's settings that the current settings
// lack, then stores the marker "migration/fromInkwell" (even when nothing was
// copied) and syncs the current settings. With the marker present nothing is
// read or written. A value the user set in the current product is never
// overwritten, and the former settings' own marker is neither copied nor
// counted.
SettingsMigrationResult migrateLegacySettings(const QSettings &former, QSettings &current);

struct StartupOptions
{
    // The first argument that is not an option, unchanged; empty without one.
    QString projectPath;
    // "--new-instance" was given.
    bool newInstance = false;

    friend bool operator==(const StartupOptions &, const StartupOptions &) = default;
};

// Reads the application's arguments (program name first). "--capture" and
// "--lang" take the next argument as their value, which is passed over here;
// other unknown "--" options are ignored alone.
StartupOptions parseStartupOptions(const QStringList &arguments);

// What a program answers without opening anything: its usage for "--help"
// (or "-h"), its version for "--version"; the first of them given wins.
enum class CommandLineInfo { none, help, version };
CommandLineInfo commandLineInfo(const QStringList &arguments);

// "Inkwell-" + the first 32 units of the user name with everything but letters,
// digits, "-" and "_" made "_" ("default" for an empty name) + "-" + the first
// 12 hexadecimal digits of the SHA-256 of the name itself, so names whose
// cleaned forms coincide still get servers of their own.
QString singleInstanceServerName(const QString &userName);

// The hand-off message: the path in UTF-8 and one newline byte.
QByteArray encodeSingleInstanceMessage(const QString &projectPath);
// The bytes before the first newline (all of them without one), less one
// trailing carriage return, decoded as UTF-8.
QString decodeSingleInstanceMessage(const QByteArray &bytes);

} // namespace iw::app::settings
