/*
 * Runs the current test executable again as a child process with a cleaned and extended
 * environment. The caller gets the process once the wait for its start is over, not its end, and
 * owns it from then on.
 */
#include "support/testchild.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>

namespace iw::test {

QProcessEnvironment testChildEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : { "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE" })
        environment.remove(QString::fromLatin1(name));
    return environment;
}

std::unique_ptr<QProcess> startTestChild(
    const QString &filter, const std::vector<std::pair<QString, QString>> &variables)
{
    QProcessEnvironment environment = testChildEnvironment();
    // Inserted after the clean-up, so a value given here replaces an inherited one of the same
    // name.
    for (const auto &[name, value] : variables)
        environment.insert(name, value);
    auto child = std::make_unique<QProcess>();
    child->setProcessEnvironment(environment);
    child->start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + filter });
    child->waitForStarted();
    return child;
}

} // namespace iw::test
