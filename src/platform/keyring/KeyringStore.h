#pragma once
// Secrets in the desktop keyring (the Secret Service, through QtKeychain). Items belong to
// one service name and are found by their key; the values are opaque bytes.
//
// Nothing is ever written to a plain file: the library's insecure fallback is off, so
// without a running keyring every call fails with `unavailable`. Calls are asynchronous;
// each callback runs on the calling object's thread, once.

#include "core/Expected.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace zavoro::platform::keyring {

struct KeyringError {
    enum class Kind { unavailable, denied, failed };
    Kind kind = Kind::failed;
    QString message; // the keyring's own text; it holds no secret
};

class KeyringStore : public QObject {
    Q_OBJECT
public:
    using ReadResult = core::Expected<std::optional<QByteArray>, KeyringError>;
    using WriteResult = core::Expected<void, KeyringError>;

    explicit KeyringStore(QString service, QObject* parent = nullptr);

    QString service() const { return service_; }

    // The item's bytes; none when there is no item under `key`.
    void read(const QString& key, std::function<void(ReadResult)> done);
    // Creates or replaces the item.
    void write(const QString& key, const QByteArray& value, std::function<void(WriteResult)> done);
    // Deletes the item; a missing item is no error.
    void remove(const QString& key, std::function<void(WriteResult)> done);

private:
    QString service_;
};

} // namespace zavoro::platform::keyring
