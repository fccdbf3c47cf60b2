#include "ui/selection/SelectionSettings.h"

#include <gtest/gtest.h>

namespace zavoro::selection {
namespace {

TEST(SelectionSnapshot, ASourceIsOnOnlyWhenItMayBeUsedAndTheUserSwitchedItOn) {
    using P = PermissionStatus;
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

} // namespace
} // namespace zavoro::selection
