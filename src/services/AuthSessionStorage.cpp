/*
 * Keeps the client's values in the keyring and switches one way, for the rest of the run, to a map
 * in memory when a keyring call made by store, retrieve or remove fails. Callers don't see that
 * switch as an error: their callback still gets a success. Old preference entries are a second
 * source, read when the preferred place has no value.
 */
#include "services/AuthSessionStorage.h"

#include "core/JsonCoding.h"
#include "core/Log.h"
#include "core/UserDefaults.h"
#include "platform/keyring/KeyringStore.h"

namespace zavoro::services {

AppStorageAuthLocalStorage::AppStorageAuthLocalStorage(core::UserDefaults& defaults, QString storageKey,
                                                       QObject* parent)
    : QObject(parent), defaults_(defaults), storageKey_(std::move(storageKey)),
      keyring_(new platform::keyring::KeyringStore(storageKey_, this)) {}

AppStorageAuthLocalStorage::~AppStorageAuthLocalStorage() = default;

// With the default storage key, the client key "supabase.session" gives
// "zavoro.supabase.auth.session.supabase.session".
std::string AppStorageAuthLocalStorage::defaultsKey(const QString& key) const {
    return (storageKey_ + QLatin1Char('.') + key).toStdString();
}

// Only reads, despite the name; the entry stays until a caller removes it.
std::optional<QByteArray> AppStorageAuthLocalStorage::takeFromDefaults(const QString& key) const {
    const auto text = defaults_.stringValue(defaultsKey(key));
    if (!text) return std::nullopt;
    return core::json::parseBase64(*text);
}

void AppStorageAuthLocalStorage::fallBackToMemory(const platform::keyring::KeyringError& error) {
    // A keyring that is missing, locked against us or failing keeps nothing for the next run;
    // this run goes on from memory.
    if (memoryOnly_) return;
    core::logLine(QStringLiteral("The keyring cannot keep the sign-in session: ") + error.message);
    memoryOnly_ = true;
    emit keptForThisRunOnly();
}

void AppStorageAuthLocalStorage::store(const QString& key, const QByteArray& value, Done done) {
    if (memoryOnly_) {
        memory_[key] = value;
        return done({});
    }
    keyring_->write(
        key, value,
        [this, key, value, done = std::move(done)](platform::keyring::KeyringStore::WriteResult r) {
            // The value is put into memory after the switch, so the session just obtained is not
            // lost and the next retrieve finds it.
            if (!r) {
                fallBackToMemory(r.error());
                memory_[key] = value;
                return done({});
            }
            // An old entry left here would come back as the session once the keyring item is gone.
            defaults_.remove(defaultsKey(key));
            done({});
        });
}

void AppStorageAuthLocalStorage::retrieve(const QString& key, Retrieved done) {
    if (memoryOnly_) {
        auto it = memory_.find(key);
        return done(it == memory_.end() ? takeFromDefaults(key) : std::optional<QByteArray>(it->second));
    }
    keyring_->read(key, [this, key, done = std::move(done)](platform::keyring::KeyringStore::ReadResult r) {
        if (!r) {
            fallBackToMemory(r.error());
            // This second call cannot loop: memoryOnly_ is set by now, so it answers from memory
            // or the preferences.
            return retrieve(key, done);
        }
        if (r.value()) return done(r.value());
        const auto legacy = takeFromDefaults(key);
        if (!legacy) return done(std::optional<QByteArray>());
        // Move the old entry into the keyring; the preferences keep it until that worked.
        keyring_->write(key, *legacy,
                        [this, key, legacy, done](platform::keyring::KeyringStore::WriteResult w) {
                            if (w) defaults_.remove(defaultsKey(key));
                            // The value is delivered even if the move failed; the entry is then
                            // still in the preferences, and a later retrieve tries the move again.
                            done(legacy);
                        });
    });
}

void AppStorageAuthLocalStorage::remove(const QString& key, Done done) {
    // The preferences have to be cleared too, or the next retrieve would move the old entry back
    // into the keyring.
    memory_.erase(key);
    defaults_.remove(defaultsKey(key));
    if (memoryOnly_) return done({});
    keyring_->remove(key, [this, done = std::move(done)](platform::keyring::KeyringStore::WriteResult r) {
        if (!r) fallBackToMemory(r.error());
        done({});
    });
}

} // namespace zavoro::services
