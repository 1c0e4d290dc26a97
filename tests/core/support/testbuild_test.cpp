// The test command's builds keep asserts on, so that a test breaking a
// contract that only an assert guards stops there instead of reading on.

#include <QtCore/QList>
#include <QtCore/QtGlobal>

#include <gtest/gtest.h>

#include <cassert>

namespace {

TEST(TestBuildDeathTest, AssertsStopTheProgram)
{
#ifndef IW_TEST_BUILD
    GTEST_SKIP() << "only the test command's builds keep asserts on";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int sum = 2 + 2;
    EXPECT_DEATH(Q_ASSERT(sum == 5), "sum == 5");
    EXPECT_DEATH(assert(sum == 5), "sum == 5");
    // Qt's containers check their indices only where QT_NO_DEBUG is off.
    const QList<int> empty;
    EXPECT_DEATH((void)empty.at(sum), "index out of range");
#endif
}

} // namespace
