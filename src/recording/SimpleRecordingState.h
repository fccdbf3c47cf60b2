#pragma once
// The states of the camera-only and the device recording coordinators.

#include <QString>

namespace zavoro::recording {

struct SimpleRecordingState {
    enum class Kind { failed, idle, preparing, converting, recording, paused, stopping };
    Kind kind = Kind::idle;
    QString message; // failed only

    static SimpleRecordingState of(Kind k) { return {k, {}}; }
    static SimpleRecordingState failed(QString m) { return {Kind::failed, std::move(m)}; }
    bool operator==(const SimpleRecordingState& o) const {
        return kind == o.kind && (kind != Kind::failed || message == o.message);
    }
};

} // namespace zavoro::recording
