#pragma once
// The screen recording as the recording teleprompter's panel sees it: recording (from the
// recording state until completed, failed or idle, through pauses and the stop) and paused
// (also while stopping). Written only by the panel's controller.

#include <QObject>

namespace zavoro::ui::teleprompter {

class RecordingTeleprompterPlaybackState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isRecording() const { return recording_; }
    bool isPaused() const { return paused_; }
    void set(bool recording, bool paused) {
        if (recording == recording_ && paused == paused_) return;
        recording_ = recording;
        paused_ = paused;
        emit changed();
    }

signals:
    void changed();

private:
    bool recording_ = false;
    bool paused_ = false;
};

} // namespace zavoro::ui::teleprompter
