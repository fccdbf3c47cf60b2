#pragma once
// Where the sign-in client keeps its session: the desktop keyring, one item per client key
// (service "zavoro.supabase.auth.session", the client's key as the item's key, its bytes
// unchanged). The bytes are never written to a plain file.
//
// A value left in the preferences under "<storage key>.<client key>" (Base64 data) is moved
// into the keyring on its first retrieval, and removed there only once the keyring holds it;
// nothing new is ever written to the preferences.
//
// When the keyring is missing or fails, the session is kept in memory for this run only, and
// keptForThisRunOnly() is sent once so the user can be told.

#include "core/Expected.h"
#include "services/AuthTypes.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <optional>

namespace zavoro::platform::keyring {
class KeyringStore;
struct KeyringError;
} // namespace zavoro::platform::keyring
namespace zavoro::core {
class UserDefaults;
} // namespace zavoro::core

namespace zavoro::services {

class AppStorageAuthLocalStorage : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kStorageKey = "zavoro.supabase.auth.session";

    using Done = std::function<void(core::Expected<void, AuthError>)>;
    using Retrieved = std::function<void(core::Expected<std::optional<QByteArray>, AuthError>)>;

    explicit AppStorageAuthLocalStorage(core::UserDefaults& defaults,
                                        QString storageKey = QString::fromLatin1(kStorageKey),
                                        QObject* parent = nullptr);
    ~AppStorageAuthLocalStorage() override;

    QString storageKey() const { return storageKey_; }
    // False once the keyring turned out to be missing; the session then lives in memory.
    bool usesKeyring() const { return !memoryOnly_; }

    void store(const QString& key, const QByteArray& value, Done done);
    void retrieve(const QString& key, Retrieved done);
    void remove(const QString& key, Done done);

signals:
    void keptForThisRunOnly();

private:
    std::string defaultsKey(const QString& key) const;
    std::optional<QByteArray> takeFromDefaults(const QString& key) const;
    // Switches to memory for the rest of the run.
    void fallBackToMemory(const platform::keyring::KeyringError& error);

    core::UserDefaults& defaults_;
    QString storageKey_;
    platform::keyring::KeyringStore* keyring_;
    bool memoryOnly_ = false;
    std::map<QString, QByteArray> memory_;
};

} // namespace zavoro::services
