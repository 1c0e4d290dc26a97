#include "app/ai/keychainsecretstore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>

#include <qt6keychain/keychain.h>

namespace iw::app::ai {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

namespace {

// Starts the job and waits for its answer. The job is owned here, never
// deleted by itself.
void runJob(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    // No plain-text file in place of a missing store: that is exactly what
    // keeping the key out of the settings avoids.
    job.setInsecureFallback(false);
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.start();
    if (!finished)
        loop.exec();
}

Error storeError(const QKeychain::Job &job)
{
    return Error(ErrorCode::io,
        QCoreApplication::translate("KeychainSecretStore", "The system's secret store could not be used: %1")
            .arg(job.errorString()));
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service))
{ }

Result<std::optional<QString>> KeychainSecretStore::readSecret(const QString &name)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(name);
    runJob(job);
    if (job.error() == QKeychain::EntryNotFound)
        return std::optional<QString>();
    if (job.error() != QKeychain::NoError)
        return storeError(job);
    return std::optional<QString>(job.textData());
}

Result<void> KeychainSecretStore::writeSecret(const QString &name, const QString &secret)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(name);
    job.setTextData(secret);
    runJob(job);
    if (job.error() != QKeychain::NoError)
        return storeError(job);
    return Result<void>::success();
}

Result<void> KeychainSecretStore::removeSecret(const QString &name)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(name);
    runJob(job);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        return storeError(job);
    return Result<void>::success();
}

} // namespace iw::app::ai
