#pragma once
// The composited project the export benchmarks render: the recording whole under a panning 2×
// zoom, the camera bubble, a title and cursor moves, from "screen.mp4" and "camera.mp4" in a
// folder; and the export settings they use.

#include "export/VideoExportService.h"

#include <QDir>
#include <QStringList>

#include <memory>

namespace zavoro::bench {

// The project: the recording whole, a zoom, the camera bubble, a text, cursor moves.
struct ExportProject {
    timeline::EditorTimeline timeline;
    exporting::ExportContextInputs inputs;
};
inline std::unique_ptr<ExportProject> benchProject(const QDir& dir, int seconds) {
    auto p = std::make_unique<ExportProject>();
    timeline::EditorTrack video{.type = timeline::TrackType::video};
    timeline::EditorTrack text{.type = timeline::TrackType::text};
    timeline::EditorClip title;
    title.startTime = 1;
    title.duration = seconds - 2;
    title.clipData = timeline::ClipData::text(timeline::TextClipData::forText("Export benchmark"));
    text.clips = {title};
    p->timeline.tracks = {video, text};
    exporting::ExportContextInputs& in = p->inputs;
    in.mainVideoURL = dir.filePath("screen.mp4");
    in.cameraVideoURL = dir.filePath("camera.mp4");
    in.duration = seconds;
    in.showCameraOverlay = true;
    in.timeline = &p->timeline;
    // zoomed 2× for the whole export, panning from (0.3, 0.3) to (0.6, 0.6)
    timeline::MagicZoomSegment zoom;
    zoom.startTime = 0;
    zoom.endTime = seconds;
    zoom.keyframes = {{0, {0.3, 0.3}, 2.0}, {double(seconds), {0.6, 0.6}, 2.0}};
    in.magicZoomSegments = {zoom};
    timeline::CursorRecording cursor;
    for (int i = 0; i < seconds * 10; ++i)
        cursor.moves.push_back({"arrow", i * 100.0, 200.0 + (i * 7) % 1500, 200.0 + (i * 3) % 700, {}});
    in.cursorRecording = cursor;
    return p;
}

inline exporting::ExportConfiguration benchConfiguration() {
    exporting::ExportConfiguration cfg;
    cfg.quality = exporting::ExportQuality::hd1080p;
    cfg.bitrateLevel = core::VideoBitrate::normal;
    return cfg;
}

// The encoder options of the export's settings, for ffmpeg's libx264, and its sound's.
inline QStringList encoderOptions(const exporting::ExportConfiguration& cfg, QSize size,
                                  std::int64_t bitrate) {
    const platform::av::VideoEncoderSettings v = cfg.encoderSettings(size, bitrate);
    QStringList o{"-c:v", "libx264", "-preset", v.preset};
    if (!v.tune.isEmpty()) o << "-tune" << v.tune;
    if (v.profile == platform::av::VideoProfile::h264High)
        o << "-profile:v"
          << "high";
    o << "-b:v" << QString::number(v.bitRate);
    if (v.maxBitRate > 0)
        o << "-maxrate" << QString::number(v.maxBitRate) << "-bufsize" << QString::number(v.bufferSize);
    if (v.keyFrameInterval > 0) o << "-g" << QString::number(v.keyFrameInterval);
    o << "-bf" << QString::number(v.maxBFrames);
    if (v.threads > 0) o << "-threads" << QString::number(v.threads);
    o << "-pix_fmt"
      << "yuv420p"
      << "-color_primaries"
      << "bt709"
      << "-color_trc"
      << "bt709"
      << "-colorspace"
      << "bt709"
      << "-color_range"
      << "tv";
    const platform::av::AudioEncoderSettings a = cfg.audioEncoderSettings();
    o << "-c:a"
      << "aac"
      << "-b:a" << QString::number(a.bitRate) << "-ar" << QString::number(a.sampleRate) << "-ac"
      << QString::number(a.channels);
    return o;
}

} // namespace zavoro::bench
