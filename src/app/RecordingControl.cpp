/*
 * Gives a recording state a short text made of fixed words, with the project's id added for a
 * completed one.
 */
#include "app/RecordingControl.h"

namespace zavoro::app {

QString describe(const recording::RecordingState& state) {
    using Kind = recording::RecordingState::Kind;
    switch (state.kind) {
    case Kind::idle:
        return QStringLiteral("idle");
    case Kind::preparing:
        return QStringLiteral("preparing");
    case Kind::recording:
        return QStringLiteral("recording");
    case Kind::paused:
        return QStringLiteral("paused");
    case Kind::stopping:
        return QStringLiteral("stopping");
    case Kind::generatingProxies:
        return QStringLiteral("generatingProxies");
    case Kind::completed:
        // Without a project the text is completed(none), so a null project is not dereferenced.
        return QStringLiteral("completed(%1)")
            .arg(state.project ? state.project->id().toString(QUuid::WithoutBraces) : QStringLiteral("none"));
    case Kind::failed:
        return QStringLiteral("failed");
    }
    // Reached only by a value outside the enumerators handled above; the result is a null string.
    return {};
}

} // namespace zavoro::app
