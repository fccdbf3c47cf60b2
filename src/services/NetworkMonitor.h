#pragma once
// The application's view of network reachability, from the system's network information.
//
// Every path update is applied on the GUI thread as its own step, in order: isConnected and
// connectionType notify their observers only when the value changes, and then one of the
// two notifications below is posted, changed or not.

#include <QNetworkInformation>
#include <QObject>

namespace zavoro::services {

inline constexpr char kNetworkAvailableNotification[] = "zavoro.network.available";
inline constexpr char kNetworkUnavailableNotification[] = "zavoro.network.unavailable";

class NetworkMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(ConnectionType connectionType READ connectionType NOTIFY connectionTypeChanged)
public:
    enum class ConnectionType { wifi, cellular, ethernet, unknown };
    Q_ENUM(ConnectionType)

    // One update of the network path, as the system reports it.
    struct Path {
        QNetworkInformation::Reachability reachability = QNetworkInformation::Reachability::Unknown;
        QNetworkInformation::TransportMedium medium = QNetworkInformation::TransportMedium::Unknown;
    };

    // Starts following the system's network information backend (when one can be loaded).
    explicit NetworkMonitor(QObject* parent = nullptr);

    bool isConnected() const { return isConnected_; }
    ConnectionType connectionType() const { return connectionType_; }
    // Whether a network information backend reports to this monitor.
    bool hasBackend() const { return hasBackend_; }

    // A usable path: one that reaches at least the local network.
    static bool isSatisfied(QNetworkInformation::Reachability reachability);
    static ConnectionType connectionTypeForPath(const Path& path);

    // Takes one path update (from the backend or any thread) and applies it on the GUI thread.
    void pathUpdated(Path path);

signals:
    void isConnectedChanged(bool isConnected);
    void connectionTypeChanged(zavoro::services::NetworkMonitor::ConnectionType connectionType);
    void networkAvailable();   // "zavoro.network.available"
    void networkUnavailable(); // "zavoro.network.unavailable"

private:
    void apply(const Path& path);
    Path currentPath() const;

    bool isConnected_ = true;
    ConnectionType connectionType_ = ConnectionType::unknown;
    bool hasBackend_ = false;
};

} // namespace zavoro::services
