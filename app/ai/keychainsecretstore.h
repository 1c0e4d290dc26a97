#pragma once

#include "app/ai/secretstore.h"

namespace iw::app::ai {

// The platform's secret store through QtKeychain (the Secret Service or
// KWallet on Linux, the Keychain on macOS, the Credential Manager on
// Windows), with the secrets filed under one service name. It never falls
// back to a plain-text file: where no secret service runs, every call fails
// and the caller decides what to do without it.
//
// Each call waits in a local event loop for the store's answer; a store that
// asks the user to unlock it waits for the user. Call it from one thread at
// a time, any thread: the window asks it through a TimedSecretStore, each
// call on a thread of its own.
class KeychainSecretStore final : public SecretStore
{
public:
    explicit KeychainSecretStore(QString service);

    core::foundation::Result<std::optional<QString>> readSecret(const QString &name) override;
    core::foundation::Result<void> writeSecret(const QString &name, const QString &secret) override;
    core::foundation::Result<void> removeSecret(const QString &name) override;

private:
    QString m_service;
};

} // namespace iw::app::ai
