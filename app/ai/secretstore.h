#pragma once

#include "core/foundation/result.h"

#include <QtCore/QString>

#include <optional>

namespace iw::app::ai {

// Where secrets (the AI service key) are kept instead of the settings file:
// the platform's secret store in the program, memory in tests. Each call
// blocks until the store has answered. An Error means the store could not be
// reached or refused; its message never contains the secret.
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    // The secret stored under the name, or no value when none is.
    virtual core::foundation::Result<std::optional<QString>> readSecret(const QString &name) = 0;
    virtual core::foundation::Result<void> writeSecret(const QString &name, const QString &secret) = 0;
    // Removing a secret that is not there succeeds.
    virtual core::foundation::Result<void> removeSecret(const QString &name) = 0;
};

} // namespace iw::app::ai
