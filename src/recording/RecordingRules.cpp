#include "recording/RecordingRules.h"

namespace zavoro::recording_rules {

int screenFrameRate(int requested, std::optional<int> screenMax, std::optional<int> cameraLimit,
                    double pixelCount) {
    int rate = requested;
    if (screenMax && *screenMax < rate) rate = *screenMax;
    if (cameraLimit && *cameraLimit < rate) rate = *cameraLimit;
    if (rate >= 60) return pixelCount >= 3840.0 * 2160.0 ? 30 : 60;
    return rate >= 50 ? 50 : 30;
}

VideoCodecType videoCodec(const QString& recordingCodec) {
    return recordingCodec == QLatin1String("h264") ? VideoCodecType::h264() : VideoCodecType::hevc();
}

VideoBitrate bitrateLevel(const QString& recordingBitrate) {
    return shownVideoBitrate(recordingBitrate.toStdString());
}

bool isLinearPCM(const QString& audioCodec) {
    return audioCodec == QLatin1String("lpcm");
}

QString microphoneFileName(bool lpcm) {
    return lpcm ? QStringLiteral("microphone.caf") : QStringLiteral("microphone.m4a");
}

VideoFileKind videoFileKind(const QString& recordingFormat) {
    if (recordingFormat == QLatin1String("mp4")) return {QStringLiteral("mp4"), av::ContainerFormat::mp4};
    return {QStringLiteral("mov"), av::ContainerFormat::mov};
}

CameraResolution cameraResolution(const QString& raw, CameraResolution fallback) {
    return fromRaw<CameraResolution>(raw.toStdString()).value_or(fallback);
}

QSize nominalSize(CameraResolution resolution) {
    switch (resolution) {
    case CameraResolution::sd:
        return {854, 480};
    case CameraResolution::hd:
        return {1280, 720};
    case CameraResolution::fullHD:
        break;
    }
    return {1920, 1080};
}

std::vector<MagicZoomEvent> deriveClickEvents(const timeline::CursorRecording& track, const QRectF& bounds) {
    std::vector<MagicZoomEvent> events;
    for (const auto& click : track.clicks) {
        if (!click.down) continue;
        const timeline::CursorRecordingMove* last = nullptr;
        for (const auto& move : track.moves)
            if (move.time_ms <= click.time_ms && (!last || move.time_ms > last->time_ms)) last = &move;
        if (!last) continue;
        MagicZoomEvent e;
        e.timestamp = click.time_ms / 1000.0;
        e.type = click.cursor_num == 2 ? MagicZoomEvent::EventType::rightClick
                                       : MagicZoomEvent::EventType::leftClick;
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

CameraMirroring cameraMirroring(bool chosen, bool fileIsTheRecording) {
    return fileIsTheRecording ? CameraMirroring{chosen, false} : CameraMirroring{false, chosen};
}

} // namespace zavoro::recording_rules
