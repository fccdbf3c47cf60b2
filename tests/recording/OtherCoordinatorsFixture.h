#pragma once
// The camera-only and device coordinators beside the screen coordinator of CoordinatorFixture,
// over its stand-ins (no device source exists on Linux).

#include "recording/CoordinatorFixture.h"

#include "recording/IOSDeviceRecordingCoordinator.h"
#include "recording/SelfieRecordingCoordinator.h"

#include <memory>

namespace zavoro::test {

struct OtherCoordinatorsFixture : CoordinatorFixture {
    recording::SelfieRecordingManager manager;
    std::unique_ptr<recording::SelfieRecordingCoordinator> selfie;
    recording::IOSDeviceRecorderService deviceRecorder;
    std::unique_ptr<recording::IOSDeviceRecordingCoordinator> device;

    void SetUp() override {
        CoordinatorFixture::SetUp();
        recording::DependencyContainer c = container();
        c.screenRecorder = nullptr;
        c.countdown = nullptr;
        selfie = std::make_unique<recording::SelfieRecordingCoordinator>(c, manager);
        selfie->setRepository(&repository);
        device = std::make_unique<recording::IOSDeviceRecordingCoordinator>(c, deviceRecorder);
        device->setRepository(&repository);
    }
};

} // namespace zavoro::test
