/*
 * Checks how the stored settings, the permissions and the chosen devices become the configuration
 * a recording starts with. Two tests call the plain function makeRecordingConfiguration on
 * hand-made inputs; the last goes through SelectionSettingsProvider, which gathers the inputs from
 * the settings, permission and device services.
 */
#include "ui/selection/SelectionSettings.h"

#include "capture/DeviceManager.h"
#include "core/UserDefaults.h"
#include "services/AppSettingsStore.h"
#include "services/PermissionService.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zavoro::ui::selection {
namespace {

TEST(SelectionSnapshot, ASourceIsOnOnlyWhenItMayBeUsedAndTheUserSwitchedItOn) {
    using P = services::PermissionStatus;
    const struct {
        P permission;
        bool switchedOn;
        bool expected;
    } cases[] = {
        {P::granted, true, true},  {P::granted, false, false},      {P::denied, true, false},
        {P::denied, false, false}, {P::notDetermined, true, false},
    };
    for (const auto& c : cases) {
        RecordingConfigurationInputs in;
        in.camera = c.permission;
        // The camera's input is a "disabled" flag and the microphone's an "enabled" one, so the
        // same switch is negated for one and passed straight for the other. With permission denied
        // and the switch on, both still come out off.
        in.isCameraDisabled = !c.switchedOn;
        in.microphone = c.permission;
        in.micEnabled = c.switchedOn;
        const RecordingConfiguration out = makeRecordingConfiguration(in);
        EXPECT_EQ(out.cameraEnabled, c.expected);
        EXPECT_EQ(out.micEnabled, c.expected);
    }
}

TEST(SelectionSnapshot, TheArgumentsAndTheChosenDevicesAreCopiedAsTheyAre) {
    RecordingConfigurationInputs in;
    in.magicZoomEnabled = true;
    in.fps = 30;
    in.selectedMicrophoneId = QStringLiteral("alsa_input.usb");
    const RecordingConfiguration out = makeRecordingConfiguration(in);
    EXPECT_TRUE(out.magicZoomEnabled);
    EXPECT_EQ(out.fps, 30);
    EXPECT_EQ(out.selectedCameraId, std::nullopt);
    EXPECT_EQ(out.selectedMicrophoneId, QStringLiteral("alsa_input.usb"))
        << "copied even with the microphone off";
    EXPECT_FALSE(out.micEnabled);
}

TEST(SelectionSnapshot, AnUnofferedStoredFrameRateRecordsAtTheRateTheSettingsPageShows) {
    QTemporaryDir dir;
    core::UserDefaults defaults(dir.filePath("preferences.json"));
    services::AppSettingsStore settings(defaults);
    services::PermissionService permissions(services::PermissionService::Environment{dir.filePath("dev")});
    capture::DeviceManager::Environment env;
    env.deviceFolder = dir.filePath("dev");
    env.usbRoot = dir.filePath("usb");
    // Empty lists and folders inside the temporary directory keep the machine's own cameras and
    // microphones out of the result.
    env.listCameras = [] { return std::vector<capture::MediaDevice>{}; };
    env.listMicrophones = [] { return std::vector<capture::MediaDevice>{}; };
    capture::DeviceManager devices(defaults, env);
    SelectionSettingsProvider provider(settings, permissions, devices);
    const std::pair<qint64, int> cases[] = {{24, 24}, {50, 50}, {25, 60}, {0, 60}};
    for (const auto& [stored, recorded] : cases) {
        // The provider was made once, before the loop, so it has to read the rate anew at each
        // call. 24 and 50 pass through, while 25 and 0 become 60 in the configuration only.
        settings.setFrameRate(stored);
        EXPECT_EQ(provider.makeRecordingConfiguration().fps, recorded) << stored;
        EXPECT_EQ(settings.frameRate(), stored); // kept as stored
    }
}

} // namespace
} // namespace zavoro::ui::selection
