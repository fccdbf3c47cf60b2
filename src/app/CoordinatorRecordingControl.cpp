/*
 * Adapts the recording coordinator to the control interface the shell works with. Requests and
 * state queries go straight through, with no state kept here, so an answer is as current as the
 * coordinator's own. The coordinator is held by reference and must outlive this object.
 */
#include "app/CoordinatorRecordingControl.h"

#include "recording/RecordingCoordinator.h"

namespace zavoro::app {

CoordinatorRecordingControl::CoordinatorRecordingControl(recording::RecordingCoordinator& coordinator,
                                                         QObject* parent)
    : RecordingControl(parent), coordinator_(coordinator) {
    // Signal joined to signal: listeners receive the coordinator's arguments as sent.
    connect(&coordinator_, &recording::RecordingCoordinator::stateChanged, this,
            &RecordingControl::stateChanged);
}

recording::RecordingState CoordinatorRecordingControl::state() const {
    return coordinator_.recordingState();
}

bool CoordinatorRecordingControl::isRecording() const {
    return coordinator_.isRecording();
}

void CoordinatorRecordingControl::stopRecording() {
    coordinator_.stopRecording();
}

void CoordinatorRecordingControl::cancelRecording() {
    coordinator_.cancelRecording();
}

void CoordinatorRecordingControl::pauseRecording() {
    coordinator_.pauseRecording();
}

void CoordinatorRecordingControl::resumeRecording() {
    coordinator_.resumeRecording();
}

} // namespace zavoro::app
