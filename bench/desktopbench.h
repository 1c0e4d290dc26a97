#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QString>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <functional>
#include <optional>

namespace iw::bench {

// Runs the benchmarks of a desktop benchmark program: its widgets on the
// offscreen platform, inside an application named as the window's settings
// expect. `first`, when given, runs once the application exists and may end
// the program with an exit code of its own (a child process measuring one
// side); `summary` prints after the runs.
inline int runDesktopBenchmarks(int argc, char **argv, const std::function<std::optional<int>()> &first = {},
    const std::function<void()> &summary = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brackenfold Games"));
    QCoreApplication::setApplicationName(QStringLiteral("Inkwarden Bench"));
    if (first) {
        if (const std::optional<int> code = first())
            return *code;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (summary)
        summary();
    return 0;
}

} // namespace iw::bench
