#pragma once

// Runs the built inkwarden-mcp program once: the given bytes on its standard
// input (closed afterwards), the per-user folders inside a temporary home.

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayList>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace iw::test {

struct ServerRun
{
    int exitCode = -1;
    bool crashed = false;
    QByteArray out;
    QByteArray err;

    // Standard output cut at line feeds; the last line feed ends the last line.
    QByteArrayList outLines() const
    {
        QByteArrayList lines = out.split('\n');
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.pop_back();
        return lines;
    }
};

// A home folder of its own, so working copies and backups stay in it, and a
// runtime folder, so Qt has nothing to warn about on standard error.
inline QProcessEnvironment serverEnvironment(const QString &home)
{
    const QString runtime = home + QStringLiteral("/.runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    return environment;
}

inline ServerRun runServer(const QStringList &arguments, const QByteArray &input, const QString &home)
{
    QProcess process;
    process.setProcessEnvironment(serverEnvironment(home));
    process.start(QStringLiteral(IW_MCP_SERVER), arguments);
    ServerRun run;
    if (!process.waitForStarted()) {
        ADD_FAILURE() << "inkwarden-mcp did not start: " << process.errorString().toStdString();
        return run;
    }
    process.write(input);
    process.closeWriteChannel();
    // A safety net against a hang, not a measure of speed.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "inkwarden-mcp did not finish";
    }
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace iw::test
