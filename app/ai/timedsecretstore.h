#pragma once

#include "app/ai/secretstore.h"

#include <chrono>
#include <functional>
#include <memory>

namespace iw::app::ai {

// A secret store asked on a thread of its own and waited for no longer than
// a time limit. A platform store without an unlocked keyring can take tens
// of seconds to refuse (the session bus waits 25 s for a service that never
// comes), and a request waiting for its key should not wait that long.
//
// A call that is not answered within the limit fails with a message saying
// so, and from then on every call fails at once with the same message: a
// store that did not answer is not asked again in this run, so the key is
// kept for the session (ApiKeyStorage) instead of stalling every request.
// The unanswered call goes on by itself and its late answer is dropped; it
// shares the inner store, which lives until the last such call has ended.
// Call it from one thread at a time.
class TimedSecretStore final : public SecretStore
{
public:
    static constexpr std::chrono::milliseconds defaultLimit { 3000 };

    explicit TimedSecretStore(std::shared_ptr<SecretStore> inner, std::chrono::milliseconds limit = defaultLimit);

    core::foundation::Result<std::optional<QString>> readSecret(const QString &name) override;
    core::foundation::Result<void> writeSecret(const QString &name, const QString &secret) override;
    core::foundation::Result<void> removeSecret(const QString &name) override;

private:
    template <typename T>
    core::foundation::Result<T> ask(std::function<core::foundation::Result<T>(SecretStore &)> call);

    std::shared_ptr<SecretStore> m_inner;
    std::chrono::milliseconds m_limit;
    // Why the store is not asked any more; empty while it answers.
    QString m_silent;
};

} // namespace iw::app::ai
