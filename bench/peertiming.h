#pragma once

// CPU-time measurement shared by the benchmarks that run an outside program
// as their peer: ours is timed as this process's CPU time, a peer's as that
// of its finished child process, so a busy machine skews neither side.

#include <benchmark/benchmark.h>

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <string>

#include <sys/resource.h>
#include <time.h>

namespace iw::bench {

inline double processCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

inline double childrenCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds
        = [](const timeval &tv) { return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Times one run of our code in CPU time.
template <typename F> void timeOurs(benchmark::State &state, F &&work)
{
    const double start = processCpuSeconds();
    work();
    state.SetIterationTime(processCpuSeconds() - start);
}

// Runs a peer to completion; its standard output is returned. Aborts the
// benchmark when the program is missing or fails.
// The child's CPU time is the iteration's time.
inline QByteArray runPeer(benchmark::State &state, const QString &program, const QStringList &arguments,
    const QString &inputFile = QString(), const QString &locale = QStringLiteral("C.UTF-8"))
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), locale);
    process.setProcessEnvironment(env);
    if (!inputFile.isEmpty())
        process.setStandardInputFile(inputFile);
    const double start = childrenCpuSeconds();
    process.start(program, arguments);
    if (!process.waitForFinished(600'000) || process.exitStatus() != QProcess::NormalExit) {
        state.SkipWithError(qPrintable(program + QStringLiteral(" did not finish")));
        return {};
    }
    QByteArray out = process.readAllStandardOutput();
    state.SetIterationTime(childrenCpuSeconds() - start);
    return out;
}

// The peer's full path; skips the benchmark when it is not installed.
inline QString peer(benchmark::State &state, const char *name)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (path.isEmpty())
        state.SkipWithError((std::string(name) + " is not installed").c_str());
    return path;
}

// Writes a generated input file; a benchmark cannot go on without it.
inline void writeAll(const QString &path, const QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.flush())
        qFatal("could not write %s", qPrintable(path));
}

// GNU grep -F -w -i -o -f names text, run in the iterations of the state;
// the named counter receives the number of matches it printed. The C
// locale: the generated files are ASCII, and grep -w -i is many times slower
// in a UTF-8 locale.
inline void benchmarkGrepWordList(
    benchmark::State &state, const QString &namesPath, const QString &textPath, const char *counter)
{
    const QString grep = peer(state, "grep");
    if (grep.isEmpty())
        return;
    qsizetype matches = 0;
    for (auto _ : state) {
        const QByteArray out = runPeer(state, grep,
            { QStringLiteral("-F"), QStringLiteral("-w"), QStringLiteral("-i"), QStringLiteral("-o"),
                QStringLiteral("-f"), namesPath, textPath },
            QString(), QStringLiteral("C"));
        matches = out.count('\n');
    }
    state.counters[counter] = static_cast<double>(matches);
}

} // namespace iw::bench
