#pragma once
// What the shell needs of the screen-recording coordinator: its state, its state changes in
// order, and the stop, cancel, pause and resume requests. The application hands the shell one
// RecordingControl over the real coordinator (CoordinatorRecordingControl); the shell never
// reaches the coordinator another way.

#include "recording/RecordingState.h"

#include <QObject>
#include <QString>

namespace zavoro::app {

// "idle", "recording", "completed(<project id>)", "failed", ... A failure's message is left
// out: it may name files of the user.
QString describe(const recording::RecordingState& state);

class RecordingControl : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual recording::RecordingState state() const = 0;
    // True while a screen recording runs.
    virtual bool isRecording() const = 0;
    // Each returns at once; the coordinator finishes on the GUI thread later and reports
    // through stateChanged().
    virtual void stopRecording() = 0;
    virtual void cancelRecording() = 0;
    virtual void pauseRecording() = 0;
    virtual void resumeRecording() = 0;

signals:
    // Every state the coordinator enters, in order, also a repeated one.
    void stateChanged(const recording::RecordingState& state);
};

} // namespace zavoro::app
