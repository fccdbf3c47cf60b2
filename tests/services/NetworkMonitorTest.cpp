// Path updates as the system's network information reports them; the test machine's own
// backend (when one loads) is not relied on, so these feed the updates in directly.

#include "services/NetworkMonitor.h"

#include "support/TempDir.h"

#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace zavoro {
namespace {

using R = QNetworkInformation::Reachability;
using M = QNetworkInformation::TransportMedium;
using Type = services::NetworkMonitor::ConnectionType;

// Both signals and posted notifications go into one list, so a test can compare their order across
// kinds. The lambdas capture this, so a Recorder must stay at one address and be alive whenever
// the monitor emits.
struct Recorder {
    explicit Recorder(services::NetworkMonitor& m) {
        QObject::connect(&m, &services::NetworkMonitor::isConnectedChanged,
                         [this](bool c) { events.push_back(c ? "connected" : "disconnected"); });
        QObject::connect(&m, &services::NetworkMonitor::connectionTypeChanged,
                         [this](Type t) { events.push_back("type " + std::to_string(int(t))); });
        QObject::connect(&m, &services::NetworkMonitor::networkAvailable, [this, &m] {
            events.push_back("zavoro.network.available");
            // These connections name no receiver object, so the lambda runs directly in the
            // emitting thread and currentThread() tells where the update was applied. The && makes
            // a single wrong call stick.
            onGuiThread = onGuiThread && QThread::currentThread() == m.thread();
        });
        QObject::connect(&m, &services::NetworkMonitor::networkUnavailable,
                         [this] { events.push_back("zavoro.network.unavailable"); });
    }
    std::vector<std::string> events;
    bool onGuiThread = true;
};

TEST(NetworkMonitorTest, StartsConnectedOverAnUnknownInterfaceBeforeAnyUpdate) {
    services::NetworkMonitor monitor;
    EXPECT_TRUE(monitor.isConnected());
    EXPECT_EQ(monitor.connectionType(), Type::unknown);
}

TEST(NetworkMonitorTest,
     EveryUpdatePostsItsNotificationButPropertiesNotifyOnlyOnChange_WithoutASystemBackend) {
    services::NetworkMonitor monitor;
    test::letEventsRunFor(50); // let a real backend's first update pass
    Recorder r(monitor);

    // The monitor starts connected with an unknown type, so the first update changes only the type
    // (2 events), the repeat changes nothing (1 event) and the third changes both properties (3
    // events). That is where the six below come from.
    monitor.pathUpdated({R::Online, M::WiFi});
    monitor.pathUpdated({R::Online, M::WiFi});
    monitor.pathUpdated({R::Disconnected, M::Ethernet});
    EXPECT_TRUE(r.events.empty()) << "updates apply on the event loop, not inside the caller";
    ASSERT_TRUE(test::waitUntil([&] { return r.events.size() >= 6; }));

    const std::string wifi = "type " + std::to_string(int(Type::wifi));
    const std::string ethernet = "type " + std::to_string(int(Type::ethernet));
    if (monitor.hasBackend() && r.events.front() != wifi)
        GTEST_SKIP() << "the system backend changed the path meanwhile";
    // Within one update the property changes come before the notification, and the connected state
    // before the type. Listeners to the notification therefore already see the new state.
    EXPECT_EQ(r.events,
              (std::vector<std::string>{wifi, "zavoro.network.available", "zavoro.network.available",
                                        "disconnected", ethernet, "zavoro.network.unavailable"}));
    EXPECT_FALSE(monitor.isConnected());
    EXPECT_EQ(monitor.connectionType(), Type::ethernet);
}

TEST(NetworkMonitorTest, UpdatesFromAnotherThreadApplyOnTheGuiThreadInOrder_WithoutASystemBackend) {
    services::NetworkMonitor monitor;
    Recorder r(monitor);
    std::thread worker([&] {
        monitor.pathUpdated({R::Disconnected, M::Unknown});
        monitor.pathUpdated({R::Local, M::Cellular});
    });
    // After the join both updates have been handed over, so the wait below needs only the event
    // loop. Local over Cellular was posted last and must be the state that remains.
    worker.join();
    ASSERT_TRUE(
        test::waitUntil([&] { return monitor.isConnected() && monitor.connectionType() == Type::cellular; }));
    // Only networkAvailable updates this flag, and here the second update is the one that posts
    // it.
    EXPECT_TRUE(r.onGuiThread);
}

TEST(NetworkMonitorTest, SatisfiedPathsAndInterfaceKinds) {
    struct Case {
        R reachability;
        M medium;
        bool satisfied;
        Type type;
    };
    // Online, Site and Local satisfy a path, while Unknown and Disconnected do not. A medium
    // without a kind of its own, such as Bluetooth, maps to unknown.
    const Case cases[] = {
        {R::Online, M::Ethernet, true, Type::ethernet},
        {R::Site, M::WiFi, true, Type::wifi},
        {R::Local, M::Cellular, true, Type::cellular},
        {R::Unknown, M::WiFi, false, Type::wifi}, // the interface counts whatever the status
        {R::Disconnected, M::Bluetooth, false, Type::unknown},
        {R::Online, M::Unknown, true, Type::unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(services::NetworkMonitor::isSatisfied(c.reachability), c.satisfied) << int(c.reachability);
        EXPECT_EQ(services::NetworkMonitor::connectionTypeForPath({c.reachability, c.medium}), c.type)
            << int(c.medium);
    }
}

} // namespace
} // namespace zavoro
