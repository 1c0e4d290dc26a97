#include "app/ai/apikeystorage.h"
#include "app/ai/timedsecretstore.h"

#include "support/appfixture.h"
#include "support/memorysecretstore.h"

#include <QtCore/QElapsedTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace iw::app::ai;
using namespace std::chrono_literals;

namespace {

// A store that never answers costs the caller the time limit once, and
// nothing after: the key is then kept for the session, and the message says
// why without the key in it.
TEST(TimedSecretStore, AStoreThatDoesNotAnswerIsGivenUpOnAfterTheLimit)
{
    iw::test::ensureApplication();
    auto hanging = std::make_shared<iw::test::HangingSecretStore>();
    TimedSecretStore store(hanging, 300ms);
    ApiKeyStorage keys(store);

    QElapsedTimer clock;
    clock.start();
    keys.setKey(QStringLiteral("sk-typed-now"));
    const qint64 first = clock.elapsed();
    EXPECT_GE(first, 250);
    EXPECT_LT(first, 2000);
    // The read of the stored key timed out; the write was not even tried.
    EXPECT_EQ(hanging->calls.load(), 1);

    clock.restart();
    const auto again = store.writeSecret(ApiKeyStorage::secretName(), QStringLiteral("sk-typed-now"));
    EXPECT_LT(clock.elapsed(), 100);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.message(), QStringLiteral("The system's secret store did not answer within 0.3 s."));
    EXPECT_EQ(hanging->calls.load(), 1);

    EXPECT_EQ(keys.key(), QStringLiteral("sk-typed-now"));
    EXPECT_EQ(keys.place(), ApiKeyStorage::Place::session);
    EXPECT_TRUE(keys.statusText().contains(QStringLiteral("kept for this session only")));
    EXPECT_TRUE(keys.statusText().contains(again.message()));
    EXPECT_FALSE(keys.statusText().contains(QStringLiteral("sk-typed-now")));
    hanging->release();
}

// A store that answers in time is passed through: its values, its refusals.
TEST(TimedSecretStore, AnAnswerInTimeIsPassedThrough)
{
    auto memory = std::make_shared<iw::test::MemorySecretStore>();
    TimedSecretStore store(memory, 5s);
    ASSERT_TRUE(store.writeSecret(QStringLiteral("a"), QStringLiteral("sk-1")).ok());
    const auto read = store.readSecret(QStringLiteral("a"));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), std::optional<QString>(QStringLiteral("sk-1")));
    ASSERT_TRUE(store.removeSecret(QStringLiteral("a")).ok());
    EXPECT_EQ(store.readSecret(QStringLiteral("a")).value(), std::optional<QString>());

    memory->available = false;
    const auto refused = store.readSecret(QStringLiteral("a"));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.message(), iw::test::MemorySecretStore::unavailableMessage());
    // A refusal is an answer: the store is asked again next time.
    memory->available = true;
    EXPECT_TRUE(store.readSecret(QStringLiteral("a")).ok());
}

} // namespace
