#pragma once
// The shell's RecordingControl over the screen-recording coordinator: the coordinator's own
// state and requests, and every state it enters, passed on as it sends them.

#include "app/RecordingControl.h"

namespace zavoro::recording {
class RecordingCoordinator;
} // namespace zavoro::recording

namespace zavoro::app {

class CoordinatorRecordingControl final : public RecordingControl {
    Q_OBJECT
public:
    explicit CoordinatorRecordingControl(recording::RecordingCoordinator& coordinator,
                                         QObject* parent = nullptr);

    recording::RecordingState state() const override;
    bool isRecording() const override;
    void stopRecording() override;
    void cancelRecording() override;
    void pauseRecording() override;
    void resumeRecording() override;

private:
    recording::RecordingCoordinator& coordinator_;
};

} // namespace zavoro::app
