#pragma once

#include "app/ai/secretstore.h"

#include <map>

namespace iw::test {

// A secret store kept in memory. While `available` is false every call fails
// the way a session without a secret service does, so tests can take both
// roads. It counts the calls, so a test can see that a cached key is not
// asked for again.
class MemorySecretStore : public app::ai::SecretStore
{
public:
    core::foundation::Result<std::optional<QString>> readSecret(const QString &name) override
    {
        ++calls;
        if (!available)
            return unavailable();
        const auto found = secrets.find(name);
        if (found == secrets.end())
            return std::optional<QString>();
        return std::optional<QString>(found->second);
    }
    core::foundation::Result<void> writeSecret(const QString &name, const QString &secret) override
    {
        ++calls;
        if (!available)
            return unavailable();
        secrets[name] = secret;
        return core::foundation::Result<void>::success();
    }
    core::foundation::Result<void> removeSecret(const QString &name) override
    {
        ++calls;
        if (!available)
            return unavailable();
        secrets.erase(name);
        return core::foundation::Result<void>::success();
    }

    static QString unavailableMessage() { return QStringLiteral("No secret service is running."); }

    bool available = true;
    int calls = 0;
    std::map<QString, QString> secrets;

private:
    static core::foundation::Error unavailable()
    {
        return core::foundation::Error(core::foundation::ErrorCode::io, unavailableMessage());
    }
};

} // namespace iw::test
