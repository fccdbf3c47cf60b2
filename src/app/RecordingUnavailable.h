#pragma once
// The recording control of a build without the recording coordinator: always idle; every
// request tells the user that recording is not available yet.

#include "app/RecordingControl.h"

#include <functional>

namespace zavoro {

class RecordingUnavailable final : public RecordingControl {
public:
    explicit RecordingUnavailable(std::function<void(const QString&)> tell, QObject* parent = nullptr)
        : RecordingControl(parent), tell_(std::move(tell)) {}

    RecordingState state() const override { return {}; }
    bool isRecording() const override { return false; }
    void stopRecording() override { say(); }
    void cancelRecording() override {}
    void pauseRecording() override {}
    void resumeRecording() override {}

private:
    void say() {
        if (tell_) tell_(QStringLiteral("Recording is not available in this version of Zavoro yet"));
    }
    std::function<void(const QString&)> tell_;
};

} // namespace zavoro
