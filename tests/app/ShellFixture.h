#pragma once
// Test doubles for what cannot run here yet (the recording coordinator and the companions of a
// recording, which later subsystems build), and a shell made on a private XDG home.

#include "app/RecordingCompanions.h"
#include "app/RecordingControl.h"
#include "app/ZavoroApp.h"
#include "capture/AudioLevelMonitor.h"
#include "capture/DeviceManager.h"
#include "core/UserDefaults.h"
#include "platform/WindowSystem.h"
#include "project/ProjectRepository.h"
#include "services/AnalyticsService.h"
#include "services/AppConfig.h"
#include "services/AppSettingsStore.h"
#include "services/AuthService.h"
#include "services/EditorCommands.h"
#include "services/PermissionService.h"
#include "services/ToastManager.h"
#include "services/WorkspaceRouter.h"
#include "support/TempDir.h"
#include "ui/kit/ThemeManager.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace zavoro::test {

// Stands in for the recording coordinator: its state is set by the test.
class FakeRecordingControl final : public app::RecordingControl {
public:
    recording::RecordingState state() const override { return state_; }
    bool isRecording() const override { return recording_; }
    void stopRecording() override { calls.append(QStringLiteral("stop")); }
    void cancelRecording() override { calls.append(QStringLiteral("cancel")); }
    void pauseRecording() override { calls.append(QStringLiteral("pause")); }
    void resumeRecording() override { calls.append(QStringLiteral("resume")); }

    void enter(recording::RecordingState state, bool recording) {
        state_ = std::move(state);
        recording_ = recording;
        emit stateChanged(state_);
    }

    QStringList calls;

private:
    recording::RecordingState state_;
    bool recording_ = false;
};

// Stands in for the X window system on the offscreen platform: notes which windows were raised.
class FakeWindowSystem final : public platform::WindowSystem {
public:
    void setWindowRole(quintptr, const QString&) override {}
    void activateWindow(quintptr window) override { activated.append(window); }
    QList<quintptr> activated;
};

// One log for the four fake companions, so the order of their calls shows.
struct FakeCompanions {
    QStringList log;

    struct Bubble final : app::CameraBubble {
        explicit Bubble(QStringList& log) : log(log) {}
        bool hasWindow() const override { return window; }
        void orderOut() override { log << QStringLiteral("bubble.orderOut"); }
        void show() override {
            log << QStringLiteral("bubble.show");
            window = true;
        }
        void bringToFront() override { log << QStringLiteral("bubble.front"); }
        QStringList& log;
        bool window = false;
    } bubble{log};
    struct Meter final : app::LevelMeter {
        explicit Meter(QStringList& log) : log(log) {}
        void startMonitoring() override { log << QStringLiteral("meter.start"); }
        void stopMonitoring() override { log << QStringLiteral("meter.stop"); }
        QStringList& log;
    } meter{log};
    struct Item final : recording::RecordingStatusItem {
        explicit Item(QStringList& log) : log(log) {}
        void show() override { log << QStringLiteral("item.show"); }
        void hide() override { log << QStringLiteral("item.hide"); }
        QStringList& log;
    } item{log};
    struct Border final : app::RecordingAreaBorder {
        explicit Border(QStringList& log) : log(log) {}
        void remove() override { log << QStringLiteral("border.remove"); }
        QStringList& log;
    } border{log};

    app::RecordingCompanions all() { return {&bubble, &meter, &item, &border}; }
};

// Keeps the events the analytics service lets through, as a collector would receive them.
class CollectingAnalyticsSink final : public services::AnalyticsSink {
public:
    void setCollectionEnabled(bool enabled) override { collecting.push_back(enabled); }
    void logEvent(const services::AnalyticsEvent& event) override { events.append(event.name); }
    std::vector<bool> collecting;
    QStringList events;
};

// A shell over private preferences, with every service of its own.
struct ShellFixture {
    ScopedXdgHome home;
    bool defaultsReset = (core::UserDefaults::resetStandard(core::UserDefaults::defaultFilePath()), true);
    services::AppSettingsStore settings{core::UserDefaults::standard()};
    CollectingAnalyticsSink sink;
    services::AnalyticsService analytics{sink, [this] { return settings.isAnalyticsEnabled(); }};
    services::ToastManager toasts;
    ui::kit::ThemeManager theme{core::UserDefaults::standard(), QDBusConnection(QStringLiteral("none"))};
    services::WorkspaceRouter router;
    services::EditorCommands editor;
    FakeRecordingControl recording;
    FakeWindowSystem windowSystem;
    FakeCompanions companions;
    // The Settings tab's services, as the program makes them; the device folder is an empty
    // one of the test's own, so no camera of the machine shows.
    services::PermissionService permissions;
    QTemporaryDir deviceFolder;
    capture::DeviceManager devices{core::UserDefaults::standard(), deviceEnvironment()};
    capture::AudioLevelMonitor levelMonitor{
        [this] { return permissions.checkMicrophonePermission() == services::PermissionStatus::granted; }};
    std::unique_ptr<services::AuthService>
        auth; // made when first asked for, over a configuration of no backend
    std::unique_ptr<project::ProjectRepository> store; // made when the windows are first built
    QStringList pickerCalls;
    QStringList launchLog;
    int terminateCalls = 0;

    // On the fake window system unless another is given.
    app::ShellServices services(platform::WindowSystem* system = nullptr) {
        app::ShellServices s{settings, analytics, toasts,    theme,
                             router,   editor,    recording, system ? *system : windowSystem};
        s.projectRepository = [this]() -> project::ProjectRepository& {
            launchLog << QStringLiteral("projectRepository");
            if (!store) store = std::make_unique<project::ProjectRepository>();
            return *store;
        };
        s.obtainSignInService = [this] { launchLog << QStringLiteral("signIn"); };
        s.companions = companions.all();
        s.pickers.showDisplaySelection = [this] { pickerCalls << QStringLiteral("display"); };
        s.pickers.showAreaSelection = [this] { pickerCalls << QStringLiteral("area"); };
        s.pickers.showSelfieRecording = [this] { pickerCalls << QStringLiteral("selfie"); };
        s.terminate = [this] { ++terminateCalls; };
        s.permissions = &permissions;
        s.devices = &devices;
        s.levelMonitor = &levelMonitor;
        s.signInService = [this]() -> services::AuthService& {
            if (!auth)
                auth = std::make_unique<services::AuthService>(
                    services::AppConfig(QStringList{home.path() + QStringLiteral("/config.json")}),
                    core::UserDefaults::standard(), router);
            return *auth;
        };
        return s;
    }

    capture::DeviceManager::Environment deviceEnvironment() const {
        capture::DeviceManager::Environment e;
        e.deviceFolder = deviceFolder.path();
        e.usbRoot = deviceFolder.path();
        return e;
    }
};

} // namespace zavoro::test
