#include "services/NetworkMonitor.h"

#include "core/Log.h"

#include <QMetaObject>

namespace zavoro::services {

NetworkMonitor::NetworkMonitor(QObject* parent) : QObject(parent) {
    if (!QNetworkInformation::instance()) QNetworkInformation::loadDefaultBackend();
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!info) {
        core::logLine(
            std::string_view("[NetworkMonitor] No network information backend; reachability stays unknown"));
        return;
    }
    hasBackend_ = true;
    connect(info, &QNetworkInformation::reachabilityChanged, this, [this] { pathUpdated(currentPath()); });
    connect(info, &QNetworkInformation::transportMediumChanged, this, [this] { pathUpdated(currentPath()); });
    // The backend's present answer is the first update.
    pathUpdated(currentPath());
}

NetworkMonitor::Path NetworkMonitor::currentPath() const {
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!info) return {};
    return {info->reachability(), info->transportMedium()};
}

bool NetworkMonitor::isSatisfied(QNetworkInformation::Reachability reachability) {
    using R = QNetworkInformation::Reachability;
    return reachability == R::Online || reachability == R::Site || reachability == R::Local;
}

NetworkMonitor::ConnectionType NetworkMonitor::connectionTypeForPath(const Path& path) {
    using M = QNetworkInformation::TransportMedium;
    switch (path.medium) {
    case M::WiFi:
        return ConnectionType::wifi;
    case M::Cellular:
        return ConnectionType::cellular;
    case M::Ethernet:
        return ConnectionType::ethernet;
    default:
        return ConnectionType::unknown;
    }
}

void NetworkMonitor::pathUpdated(Path path) {
    // Each update is its own queued step, so updates apply in order and never re-enter.
    QMetaObject::invokeMethod(
        this, [this, path] { apply(path); }, Qt::QueuedConnection);
}

void NetworkMonitor::apply(const Path& path) {
    const bool connected = isSatisfied(path.reachability);
    if (connected != isConnected_) {
        isConnected_ = connected;
        emit isConnectedChanged(connected);
    }
    const ConnectionType type = connectionTypeForPath(path);
    if (type != connectionType_) {
        connectionType_ = type;
        emit connectionTypeChanged(type);
    }
    if (connected)
        emit networkAvailable();
    else
        emit networkUnavailable();
}

} // namespace zavoro::services
