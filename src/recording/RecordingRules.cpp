/*
 * Turns settings strings and device limits into the values a recording start uses, and a cursor
 * track into click events. The functions keep no state, so they can be called in any order.
 * Unknown strings fall back to a fixed choice or to the caller's instead of failing.
 */
#include "recording/RecordingRules.h"

namespace zavoro::recording::recording_rules {

int screenFrameRate(int requested, std::optional<int> screenMax, std::optional<int> cameraLimit,
                    double pixelCount) {
    // The caps come before the snapping: 60 requested with a camera limit of 50 gives 50, and with
    // a limit of 30 gives 30. A limit that is not known does not cap.
    int rate = requested;
    if (screenMax && *screenMax < rate) rate = *screenMax;
    if (cameraLimit && *cameraLimit < rate) rate = *cameraLimit;
    if (rate >= 60) return pixelCount >= 3840.0 * 2160.0 ? 30 : 60;
    return rate >= 50 ? 50 : 30;
}

capture::VideoCodecType videoCodec(const QString& recordingCodec) {
    return recordingCodec == QLatin1String("h264") ? capture::VideoCodecType::h264()
                                                   : capture::VideoCodecType::hevc();
}

core::VideoBitrate bitrateLevel(const QString& recordingBitrate) {
    return core::shownVideoBitrate(recordingBitrate.toStdString());
}

bool isLinearPCM(const QString& audioCodec) {
    return audioCodec == QLatin1String("lpcm");
}

QString microphoneFileName(bool lpcm) {
    return lpcm ? QStringLiteral("microphone.caf") : QStringLiteral("microphone.m4a");
}

// Extension and container are chosen together so the file name always matches what is written into
// it.
VideoFileKind videoFileKind(const QString& recordingFormat) {
    if (recordingFormat == QLatin1String("mp4"))
        return {QStringLiteral("mp4"), platform::av::ContainerFormat::mp4};
    return {QStringLiteral("mov"), platform::av::ContainerFormat::mov};
}

core::CameraResolution cameraResolution(const QString& raw, core::CameraResolution fallback) {
    return core::fromRaw<core::CameraResolution>(raw.toStdString()).value_or(fallback);
}

QSize nominalSize(core::CameraResolution resolution) {
    switch (resolution) {
    case core::CameraResolution::sd:
        return {854, 480};
    case core::CameraResolution::hd:
        return {1280, 720};
    case core::CameraResolution::fullHD:
        // Shares the return below, which also covers a value outside the enum.
        break;
    }
    return {1920, 1080};
}

std::vector<project::MagicZoomEvent> deriveClickEvents(const timeline::CursorRecording& track,
                                                       const QRectF& bounds) {
    std::vector<project::MagicZoomEvent> events;
    for (const auto& click : track.clicks) {
        // Releases are skipped, so a press and its release make one event.
        if (!click.down) continue;
        const timeline::CursorRecordingMove* last = nullptr;
        // Scans all moves, so they need not be sorted; of several with the same time the first is
        // kept.
        for (const auto& move : track.moves)
            if (move.time_ms <= click.time_ms && (!last || move.time_ms > last->time_ms)) last = &move;
        // A press before the first move has no known position and is dropped.
        if (!last) continue;
        project::MagicZoomEvent e;
        e.timestamp = click.time_ms / 1000.0;
        e.type = click.cursor_num == 2 ? project::MagicZoomEvent::EventType::rightClick
                                       : project::MagicZoomEvent::EventType::leftClick;
        // Moves hold fractions of the bounds, with y flipped. With bounds at (100, 50) sized 800 ×
        // 600, a move at (0.25, 0.75) lands at (300, 200).
        e.positionX = bounds.x() + last->x * bounds.width();
        e.positionY = bounds.y() + (1.0 - last->y) * bounds.height();
        e.boundsX = bounds.x();
        e.boundsY = bounds.y();
        e.boundsWidth = bounds.width();
        e.boundsHeight = bounds.height();
        events.push_back(e);
    }
    return events;
}

// At most one flag is set, so the picture is never mirrored twice.
CameraMirroring cameraMirroring(bool chosen, bool fileIsTheRecording) {
    return fileIsTheRecording ? CameraMirroring{chosen, false} : CameraMirroring{false, chosen};
}

} // namespace zavoro::recording::recording_rules
