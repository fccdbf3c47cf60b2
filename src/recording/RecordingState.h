#pragma once
// The states of the screen-recording coordinator.

#include "project/Project.h"

#include <QMetaType>
#include <QString>

namespace zavoro::recording {

struct RecordingState {
    enum class Kind { idle, preparing, recording, paused, stopping, generatingProxies, completed, failed };

    Kind kind = Kind::idle;
    project::ProjectPtr project; // completed: the finished project
    QString message;             // failed: what the user is told; completed: a warning for the user, or empty

    static RecordingState idle() { return {}; }
    static RecordingState of(Kind k) { return {k, nullptr, {}}; }
    static RecordingState completed(project::ProjectPtr p, QString warning = {}) {
        return {Kind::completed, std::move(p), std::move(warning)};
    }
    static RecordingState failed(QString message) { return {Kind::failed, nullptr, std::move(message)}; }

    // Same case; for completed the same project id, for failed the same message.
    bool operator==(const RecordingState& o) const {
        if (kind != o.kind) return false;
        if (kind == Kind::completed)
            return project && o.project ? project->id() == o.project->id() : project == o.project;
        if (kind == Kind::failed) return message == o.message;
        return true;
    }
};

} // namespace zavoro::recording

Q_DECLARE_METATYPE(zavoro::recording::RecordingState)
