#pragma once
// Writes the screen (and sound) of a connected iPhone or iPad into one movie file. The file's
// canvas is fixed by the first frame and always portrait; every frame is drawn onto it
// (a landscape frame turned a quarter turn, then fitted on black). Frame and sound times
// come from their capture times on the recording clock, minus the time spent paused, so
// a pause leaves no gap in either track and they stay in line.
//
// Frames and sound may arrive on any thread; one lock guards the writer.

#include "recording/RecorderProtocols.h"

#include "platform/av/MediaWriter.h"

#include <QImage>
#include <QSize>

#include <mutex>
#include <optional>

namespace zavoro::recording {

// The portrait canvas of a first frame: the shorter side across, both sides rounded down
// to even and at least 2.
QSize deviceCanvasSize(int width, int height);
// The frame on a black canvas: a landscape frame on a portrait canvas turned a quarter turn
// counter-clockwise, then scaled uniformly and centred.
QImage drawOnDeviceCanvas(const QImage& frame, QSize canvas);

struct DeviceWriterConfig {
    QString outputURL;
    platform::av::ContainerFormat fileType = platform::av::ContainerFormat::mov;
    std::int64_t videoBitrate = 0;
    capture::VideoCodecType codec = capture::VideoCodecType::hevc();
    int frameRate = 30;
    std::int64_t audioBitrate = 256000;
};

class DeviceScreenWriter {
public:
    explicit DeviceScreenWriter(DeviceWriterConfig config) : config_(std::move(config)) {}

    // `time`: capture time on the recording clock.
    void appendVideo(const QImage& frame, double time);
    // Interleaved PCM; sound before the first written frame is dropped.
    void appendAudio(const void* data, int frames, platform::av::AudioFormat format, double time);
    void setPaused(bool paused, double time);

    QSize canvas() const;
    std::int64_t framesWritten() const;
    // Finishes the file: recorded, or noMedia when no frame arrived.
    RecorderStopResult finish();

private:
    bool ensureWriter(const QImage& first);

    DeviceWriterConfig config_;
    mutable std::mutex lock_;
    std::optional<platform::av::MediaWriter> writer_;
    QSize canvas_;
    std::optional<double> firstVideoTime_;
    std::optional<double> pausedAt_;
    double pausedTotal_ = 0;
    double lastVideoTime_ = -1;
    std::int64_t frames_ = 0;
    bool audioStarted_ = false;
    bool failed_ = false;
};

} // namespace zavoro::recording
