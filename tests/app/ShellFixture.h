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
class FakeRecordingControl final : public RecordingControl {
public:
    RecordingState state() const override { return state_; }
    bool isRecording() const override { return recording_; }
    void stopRecording() override { calls.append(QStringLiteral("stop")); }
    void cancelRecording() override { calls.append(QStringLiteral("cancel")); }
    void pauseRecording() override { calls.append(QStringLiteral("pause")); }
    void resumeRecording() override { calls.append(QStringLiteral("resume")); }

    void enter(RecordingState state, bool recording) {
        state_ = std::move(state);
        recording_ = recording;
        emit stateChanged(state_);
    }

    QStringList calls;

private:
    RecordingState state_;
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

    struct Bubble final : CameraBubble {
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
    struct Meter final : LevelMeter {
        explicit Meter(QStringList& log) : log(log) {}
        void startMonitoring() override { log << QStringLiteral("meter.start"); }
        void stopMonitoring() override { log << QStringLiteral("meter.stop"); }
        QStringList& log;
    } meter{log};
    struct Item final : RecordingStatusItem {
        explicit Item(QStringList& log) : log(log) {}
        void show() override { log << QStringLiteral("item.show"); }
        void hide() override { log << QStringLiteral("item.hide"); }
        QStringList& log;
    } item{log};
    struct Border final : RecordingAreaBorder {
        explicit Border(QStringList& log) : log(log) {}
        void remove() override { log << QStringLiteral("border.remove"); }
        QStringList& log;
    } border{log};

    RecordingCompanions all() { return {&bubble, &meter, &item, &border}; }
};

// Keeps the events the analytics service lets through, as a collector would receive them.
class CollectingAnalyticsSink final : public AnalyticsSink {
public:
    void setCollectionEnabled(bool enabled) override { collecting.push_back(enabled); }
    void logEvent(const AnalyticsEvent& event) override { events.append(event.name); }
    std::vector<bool> collecting;
    QStringList events;
};

// A shell over private preferences, with every service of its own.
struct ShellFixture {
    ScopedXdgHome home;
    bool defaultsReset = (UserDefaults::resetStandard(UserDefaults::defaultFilePath()), true);
    AppSettingsStore settings{UserDefaults::standard()};
    CollectingAnalyticsSink sink;
    AnalyticsService analytics{sink, [this] { return settings.isAnalyticsEnabled(); }};
    ToastManager toasts;
    ThemeManager theme{UserDefaults::standard(), QDBusConnection(QStringLiteral("none"))};
    WorkspaceRouter router;
    EditorCommands editor;
    FakeRecordingControl recording;
    FakeWindowSystem windowSystem;
    FakeCompanions companions;
    // The Settings tab's services, as the program makes them; the device folder is an empty
    // one of the test's own, so no camera of the machine shows.
    PermissionService permissions;
    QTemporaryDir deviceFolder;
    DeviceManager devices{UserDefaults::standard(), deviceEnvironment()};
    AudioLevelMonitor levelMonitor{
        [this] { return permissions.checkMicrophonePermission() == PermissionStatus::granted; }};
    std::unique_ptr<AuthService> auth;        // made when first asked for, over a configuration of no backend
    std::unique_ptr<ProjectRepository> store; // made when the windows are first built
    QStringList pickerCalls;
    QStringList launchLog;
    int terminateCalls = 0;

    // On the fake window system unless another is given.
    ShellServices services(platform::WindowSystem* system = nullptr) {
        ShellServices s{settings, analytics, toasts,    theme,
                        router,   editor,    recording, system ? *system : windowSystem};
        s.projectRepository = [this]() -> ProjectRepository& {
            launchLog << QStringLiteral("projectRepository");
            if (!store) store = std::make_unique<ProjectRepository>();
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
        s.signInService = [this]() -> AuthService& {
            if (!auth)
                auth = std::make_unique<AuthService>(
                    AppConfig(QStringList{home.path() + QStringLiteral("/config.json")}),
                    UserDefaults::standard(), router);
            return *auth;
        };
        return s;
    }

    DeviceManager::Environment deviceEnvironment() const {
        DeviceManager::Environment e;
        e.deviceFolder = deviceFolder.path();
        e.usbRoot = deviceFolder.path();
        return e;
    }
};

} // namespace zavoro::test
