/*
 * Runs each keyring request as its own QtKeychain job and turns the job's outcome into a result
 * for the caller's callback. The three operations follow one path: `makeJob()` configures the job,
 * a handler is connected, and only then is the job started, so its end cannot be missed. Failures
 * pass through `errorOf()`, while a missing entry is handled before that in `read()` and
 * `remove()`.
 */
#include "platform/keyring/KeyringStore.h"

#include <qt6keychain/keychain.h>

namespace zavoro::platform::keyring {

namespace {

// Reduces the library's codes to three kinds; codes not listed become `failed`, and the library's
// text is kept in each case.
KeyringError errorOf(const QKeychain::Job& job) {
    using K = KeyringError::Kind;
    switch (job.error()) {
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return {K::unavailable, job.errorString()};
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return {K::denied, job.errorString()};
    default:
        return {K::failed, job.errorString()};
    }
}

// A job belongs to nobody and deletes itself once finished: the keyring library still calls
// back into a job that is deleted while it runs. Our callbacks go through `this` as the
// connection's context, so they end with the store.
template <class Job> Job* makeJob(const QString& service, const QString& key) {
    auto* job = new Job(service);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

} // namespace

KeyringStore::KeyringStore(QString service, QObject* parent)
    : QObject(parent), service_(std::move(service)) {}

void KeyringStore::read(const QString& key, std::function<void(ReadResult)> done) {
    auto* job = makeJob<QKeychain::ReadPasswordJob>(service_, key);
    // The raw `job` pointer is still valid here, since the job deletes itself only after it has
    // reported its end.
    connect(job, &QKeychain::Job::finished, this, [job, done = std::move(done)] {
        if (job->error() == QKeychain::NoError) return done(std::optional<QByteArray>(job->binaryData()));
        // A missing entry is a successful read holding no value, which keeps it distinct from a
        // stored item of zero bytes.
        if (job->error() == QKeychain::EntryNotFound) return done(std::optional<QByteArray>());
        done(core::unexpected(errorOf(*job)));
    });
    job->start();
}

void KeyringStore::write(const QString& key, const QByteArray& value, std::function<void(WriteResult)> done) {
    auto* job = makeJob<QKeychain::WritePasswordJob>(service_, key);
    job->setBinaryData(value);
    connect(job, &QKeychain::Job::finished, this, [job, done = std::move(done)] {
        if (job->error() == QKeychain::NoError) return done({});
        done(core::unexpected(errorOf(*job)));
    });
    job->start();
}

void KeyringStore::remove(const QString& key, std::function<void(WriteResult)> done) {
    auto* job = makeJob<QKeychain::DeletePasswordJob>(service_, key);
    connect(job, &QKeychain::Job::finished, this, [job, done = std::move(done)] {
        // Counting a missing entry as success lets a removal be repeated without an error.
        if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound) return done({});
        done(core::unexpected(errorOf(*job)));
    });
    job->start();
}

} // namespace zavoro::platform::keyring
