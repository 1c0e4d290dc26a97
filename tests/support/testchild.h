#pragma once

#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>

#include <memory>
#include <utility>
#include <vector>

class QProcess;

namespace iw::test {

// The environment of a child run of this test program: the parent's, without
// GoogleTest's sharding variables. A child that inherited them would run the
// one test its filter names on one shard only, and nothing on every other.
QProcessEnvironment testChildEnvironment();

// Starts this test program again, running only the tests `filter` names
// (disabled ones included, which is how child-only tests stay out of a normal
// run), with `variables` added to testChildEnvironment. Null when it could
// not be started.
std::unique_ptr<QProcess> startTestChild(
    const QString &filter, const std::vector<std::pair<QString, QString>> &variables);

} // namespace iw::test
