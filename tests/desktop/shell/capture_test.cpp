#include "app/sample/samplefolder.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The real program in capture mode runs with nobody at the screen: whatever
// the start-up has to say, it grabs its window, writes the image and ends
// with status 0 instead of waiting on a message box.
TEST(Capture, TheProgramWritesItsImageAndEndsWhateverTheStartUpReports)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const auto sample = iw::app::sample::prepareSampleProject(home.filePath(QStringLiteral("Evermere")));
    ASSERT_TRUE(sample.ok()) << sample.message().toStdString();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));

    struct Row
    {
        const char *name;
        QStringList arguments; // after --capture and the image
        QString told; // on the error output; empty when nothing is
    };
    const QString notFound = QStringLiteral("The project could not be found: %1");
    const Row rows[] = {
        { "the project before the selection",
            { sample.value(), QStringLiteral("--capture-select"), QStringLiteral("Wren") }, {} },
        // The selection's text is the first plain argument, so it is the
        // project the start-up looks for.
        { "the selection before the project",
            { QStringLiteral("--capture-select"), QStringLiteral("Wren"), sample.value() }, notFound.arg(u"Wren") },
        { "a project that is not there", { home.filePath(QStringLiteral("Gone")) },
            notFound.arg(QDir::toNativeSeparators(home.filePath(QStringLiteral("Gone")))) },
    };
    int shot = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString image = home.filePath(QStringLiteral("shot%1.png").arg(++shot));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::SeparateChannels);
        program.start(
            QStringLiteral(IW_INKWARDEN_PROGRAM), QStringList { QStringLiteral("--capture"), image } + row.arguments);
        ASSERT_TRUE(program.waitForStarted(10000));
        const bool ended = program.waitForFinished(60000);
        if (!ended) {
            program.kill();
            program.waitForFinished(5000);
        }
        ASSERT_TRUE(ended);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_GT(QFileInfo(image).size(), 0);
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        if (row.told.isEmpty())
            EXPECT_FALSE(errors.contains(QStringLiteral("could not be found"))) << errors.toStdString();
        else
            EXPECT_TRUE(errors.contains(row.told)) << errors.toStdString();
    }
}

} // namespace
