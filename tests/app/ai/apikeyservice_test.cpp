#include "app/ai/apikeyservice.h"
#include "app/ai/apikeystorage.h"

#include "support/appfixture.h"
#include "support/memorysecretstore.h"
#include "support/memorysettings.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QElapsedTimer>

#include <gtest/gtest.h>

#include <future>
#include <memory>

using namespace iw::app::ai;

namespace {

// Turns the event loop until the condition holds or ten seconds have passed.
bool turnUntil(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(10000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

// The service never waits for the store on the caller's thread: the calls
// return at once while the store keeps silent, are answered in the order
// they were made once it opens, settled() reaches the owner's thread through
// its event loop, and a request's pending key gives the key only then. A
// plain-text key leaves the settings at once.
TEST(ApiKeyService, CallsReturnAtOnceAndAreAnsweredInOrderOnceTheStoreOpens)
{
    iw::test::ensureApplication();
    auto store = std::make_shared<iw::test::GatedSecretStore>();
    store->secrets[ApiKeyStorage::secretName()] = QStringLiteral("sk-stored");
    iw::test::MemorySettings settings;
    settings.values[QStringLiteral("ai/apiKey")] = QStringLiteral("sk-plain");
    ApiKeyService keys(store);
    int settledTimes = 0;
    QObject receiver;
    QObject::connect(&keys, &ApiKeyService::settled, &receiver, [&settledTimes] { ++settledTimes; });

    QElapsedTimer clock;
    clock.start();
    keys.load();
    keys.adoptPlainTextKey(settings);
    const std::shared_ptr<const PendingApiKey> pending = keys.pendingKey();
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_FALSE(settings.contains(u"ai/apiKey"));
    std::future<QString> sent = std::async(std::launch::async, [pending] { return pending->wait(); });
    EXPECT_EQ(sent.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    EXPECT_FALSE(keys.isSettled());
    EXPECT_EQ(settledTimes, 0);

    store->open();
    EXPECT_EQ(sent.get(), QStringLiteral("sk-plain"));
    EXPECT_TRUE(turnUntil([&settledTimes] { return settledTimes > 0; }));
    EXPECT_TRUE(keys.isSettled());
    EXPECT_EQ(keys.key(), QStringLiteral("sk-plain"));
    EXPECT_EQ(store->secrets[ApiKeyStorage::secretName()], QStringLiteral("sk-plain"));
    EXPECT_FALSE(keys.keptForSessionOnly());
    EXPECT_EQ(keys.statusText(), QStringLiteral("The API key is kept in the system's secret store."));
}

// A store that refuses leaves the key for this session only, and says so
// without the key in the message.
TEST(ApiKeyService, ARefusingStoreKeepsTheKeyForTheSession)
{
    auto store = std::make_shared<iw::test::MemorySecretStore>();
    store->available = false;
    ApiKeyService keys(store);
    keys.setKey(QStringLiteral("sk-typed"));
    EXPECT_EQ(keys.key(), QStringLiteral("sk-typed"));
    EXPECT_TRUE(keys.keptForSessionOnly());
    EXPECT_TRUE(keys.statusText().contains(QStringLiteral("kept for this session only")));
    EXPECT_FALSE(keys.statusText().contains(QStringLiteral("sk-typed")));
    EXPECT_TRUE(store->secrets.empty());
}

} // namespace
