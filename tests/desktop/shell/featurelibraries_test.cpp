/*
 * Starts the built program as a child process with a throwaway folder for its settings, data and
 * temporary files, and reads from its standard error the line that names the libraries loaded at
 * first paint. The list is then searched by name prefix: the desktop library must be in it, the
 * feature libraries and the Qt modules named below must not. The settings file has to be complete
 * before the start, and the child is killed once the whole line has arrived or the wait runs out.
 */
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The real program paints its window before any library of the features
// that need the heaviest Qt modules is loaded, and so before those modules:
// the program notes what was loaded at its first paint.
TEST(FeatureLibraries, TheProgramPaintsItsWindowWithNoneOfThemLoaded)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QDir(home.path()).mkpath(QStringLiteral("config/Brackenfold Games"));
    {
        // The surrounding block closes the file before the program starts; QFile buffers its
        // writes, so the child could otherwise read an empty file.
        QFile settings(home.filePath(QStringLiteral("config/Brackenfold Games/Inkwarden.conf")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        ASSERT_GT(settings.write("[onboarding]\nwelcomed=true\n"), 0);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("TMPDIR"), home.path());
    environment.insert(QStringLiteral("IW_LAUNCH_TIMING"), QStringLiteral("1"));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start(QStringLiteral(IW_INKWARDEN_PROGRAM), { QStringLiteral("--new-instance") });
    ASSERT_TRUE(program.waitForStarted(10000));
    const QByteArray marker("inkwarden: libraries at first paint:");
    QByteArray log;
    // A turn waits at most 100 ms, so 600 turns bound the wait to about a minute. The marker alone
    // does not end the loop: the newline after it must have come too, or the list could be cut off
    // in the middle of a name.
    for (int waited = 0; !(log.contains(marker) && log.indexOf('\n', log.indexOf(marker)) > 0) && waited < 600;
         ++waited) {
        program.waitForReadyRead(100);
        log += program.readAllStandardError();
    }
    program.kill();
    program.waitForFinished(10000);
    const qsizetype start = log.indexOf(marker);
    ASSERT_GE(start, 0) << log.toStdString();
    // The names run from the end of the marker to the newline. Trimming drops the blank after the
    // colon, which would otherwise make split return an empty first name.
    const QList<QByteArray> loaded
        = log.mid(start + marker.size(), log.indexOf('\n', start) - start - marker.size()).trimmed().split(' ');

    const auto isLoaded = [&loaded](const char *prefix) {
        return std::any_of(
            loaded.begin(), loaded.end(), [prefix](const QByteArray &name) { return name.startsWith(prefix); });
    };
    // The list is the real one.
    EXPECT_TRUE(isLoaded("libiw_desktop.")) << log.toStdString();
    // An empty list would pass all of these checks, which is why the desktop library is looked for
    // first. The closing dot keeps libQt6Pdf. from also matching libQt6PdfWidgets, which has its
    // own entry.
    for (const char *library :
        { "libiw_feature_media.", "libiw_feature_chart.", "libiw_feature_scripting.", "libiw_scripting.", "libQt6Pdf.",
            "libQt6PdfWidgets.", "libQt6MultimediaWidgets.", "libQt6Charts.", "libQt6Qml." }) {
        EXPECT_FALSE(isLoaded(library)) << library << " was loaded before the first paint";
    }
}

} // namespace
