#include "app/ai/apikeystorage.h"
#include "app/ai/keychainsecretstore.h"

#include "support/appfixture.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace iw::app::ai;

namespace {

// Sets environment variables (an empty value unsets one) for as long as it
// lives.
class EnvironmentOverride
{
public:
    EnvironmentOverride(std::initializer_list<std::pair<const char *, QByteArray>> values)
    {
        for (const auto &[name, value] : values) {
            m_previous.push_back({ name, qgetenv(name), qEnvironmentVariableIsSet(name) });
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    ~EnvironmentOverride()
    {
        for (const Previous &previous : m_previous) {
            if (previous.wasSet)
                qputenv(previous.name, previous.value);
            else
                qunsetenv(previous.name);
        }
    }

private:
    struct Previous
    {
        const char *name;
        QByteArray value;
        bool wasSet;
    };
    std::vector<Previous> m_previous;
};

// The road a build machine or a bare session takes: no session bus, so no
// secret service. The real store must fail every call, promptly and without
// falling back to a file, and the key then lasts for the session only. (With
// a bus that leads nowhere, nothing here can reach a writer's real keyring.)
TEST(KeychainSecretStore, WithoutASecretServiceEveryCallFails)
{
    iw::test::ensureApplication();
    QTemporaryDir runtime;
    const EnvironmentOverride noBus { { "DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime.filePath("none").toUtf8() },
        { "XDG_RUNTIME_DIR", runtime.path().toUtf8() }, { "DISPLAY", QByteArray() },
        { "WAYLAND_DISPLAY", QByteArray() } };

    KeychainSecretStore store(QStringLiteral("Inkwarden test"));
    const auto read = store.readSecret(ApiKeyStorage::secretName());
    EXPECT_FALSE(read.ok());
    const auto written = store.writeSecret(ApiKeyStorage::secretName(), QStringLiteral("sk-never-stored"));
    ASSERT_FALSE(written.ok());
    EXPECT_FALSE(written.message().contains(QStringLiteral("sk-never-stored")));
    EXPECT_TRUE(written.message().startsWith(QStringLiteral("The system's secret store could not be used: ")))
        << written.message().toStdString();

    ApiKeyStorage keys(store);
    keys.setKey(QStringLiteral("sk-session"));
    EXPECT_EQ(keys.key(), QStringLiteral("sk-session"));
    EXPECT_EQ(keys.place(), ApiKeyStorage::Place::session);
    EXPECT_FALSE(keys.statusText().contains(QStringLiteral("sk-session")));
}

} // namespace
