#include "capture/ScreenRecorderService.h"

#include "capture/AudioStream.h"
#include "capture/CaptureClock.h"
#include "capture/FramePacing.h"
#include "capture/RecordingWriter.h"
#include "capture/ScreenStream.h"
#include "core/Memory.h"
#include "platform/av/EncoderPace.h"
#include "platform/av/EncoderRecipes.h"
#include "platform/x11/Screens.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <system_error>
#include <utility>

namespace zavoro::capture {

namespace x11 = platform::x11;

namespace {

CaptureError recorderError(int code, const QString& message) {
    return {QStringLiteral("Recorder"), code, message};
}

int even(double v) {
    return int(v) & ~1;
}

QString lossMessage(x11::SourceLoss loss) {
    switch (loss) {
    case x11::SourceLoss::windowClosed:
        return QStringLiteral("The window was closed");
    case x11::SourceLoss::displayRemoved:
        return QStringLiteral("The display was disconnected");
    case x11::SourceLoss::areaOffScreen:
        return QStringLiteral("The recorded area left the screen");
    case x11::SourceLoss::none:
        break;
    }
    return {};
}

// Codec: a QuickTime movie in high dynamic range is HEVC; in standard range H.264 stays
// H.264 and any other codec becomes HEVC with alpha.
VideoCodecType recordedCodec(const ScreenRecorderService::Output& output) {
    VideoCodecType codec = output.codec;
    if (output.fileType == platform::av::ContainerFormat::mov) {
        if (output.colorMode == core::VideoColorMode::hdr)
            codec = VideoCodecType::hevc();
        else if (!(codec == VideoCodecType::h264()))
            codec = VideoCodecType::hevcWithAlpha();
    }
    return codec;
}

std::int64_t recordedBitrate(const ScreenRecorderService::Output& output, QSize size) {
    if (output.bitrateLevel)
        return bitsPerSecond(*output.bitrateLevel, size.width(), size.height(), output.fps);
    return output.bitrate;
}

// The encoder's settings for a recording of `size` at `fps` (pictures a second it is given).
core::Expected<platform::av::VideoEncoderSettings, QString>
recordedVideo(const ScreenRecorderService::Output& output, QSize size, int fps) {
    const VideoWriterConfiguration config{
        size.width(), size.height(),   fps, recordedCodec(output), recordedBitrate(output, size),
        true,         output.colorMode};
    auto video = encoderSettings(config.videoSettings(false));
    if (!video) return core::unexpected(video.error().detail);
    return *video;
}

constexpr int paceWidth = 1920, paceHeight = 1080;

} // namespace

struct ScreenRecorderService::Source {
    x11::ScreenCaptureRequest request;
    bool evenSize = false;
};

ScreenRecorderService::ScreenRecorderService() = default;

ScreenRecorderService::~ScreenRecorderService() {
    if (state_.isRecording()) rollBack();
}

core::Expected<void, CaptureError> ScreenRecorderService::startDisplayRecording(std::uint32_t displayID,
                                                                                const Output& output) {
    Source s;
    s.request.source = x11::ScreenCaptureRequest::Source::display;
    s.request.id = displayID;
    return start(s, output);
}

core::Expected<void, CaptureError> ScreenRecorderService::startWindowRecording(std::uint32_t windowID,
                                                                               const Output& output) {
    Source s;
    s.request.source = x11::ScreenCaptureRequest::Source::window;
    s.request.id = windowID;
    s.evenSize = true;
    return start(s, output);
}

core::Expected<void, CaptureError>
ScreenRecorderService::startAreaRecording(QRectF rect, const Output& output,
                                          const std::vector<std::uint32_t>& exceptingWindowIDs) {
    if (state_.isRecording()) return {};
    auto desktop = x11::readDesktop();
    if (!desktop) return core::unexpected(CaptureError{QStringLiteral("ScreenCapture"), 0, desktop.error()});
    const x11::DisplayDescription& main = desktop->displays.front(); // the primary comes first
    if (!main.primary) return core::unexpected(recorderError(1, QStringLiteral("Main display not found")));
    const double scale = main.scale;
    Source s;
    s.request.source = x11::ScreenCaptureRequest::Source::area;
    s.request.area =
        QRect(main.geometry.x() + int(rect.x() * scale), main.geometry.y() + int(rect.y() * scale),
              even(rect.width() * scale), even(rect.height() * scale));
    s.request.keepWindowIds = exceptingWindowIDs;
    s.evenSize = true;
    return start(s, output);
}

core::Expected<ScreenRecorderService::SystemAudio, QString> ScreenRecorderService::openSystemAudio() {
    auto capture = platform::pulse::openPulseCapture(QString::fromLatin1(platform::pulse::systemAudioSource),
                                                     48000, 2, QStringLiteral("System audio"));
    if (!capture) return core::unexpected(capture.error());
    SystemAudio audio;
    audio.armed = std::make_shared<std::atomic<bool>>(false);
    audio.stream = std::make_unique<AudioStream>(
        std::move(*capture),
        [this, armed = audio.armed](const QByteArray& samples, platform::av::AudioFormat format,
                                    std::int64_t firstFrameNs) {
            if (*armed) state_.appendAudioSample(samples, format, firstFrameNs);
        },
        0, "system audio");
    return audio;
}

void ScreenRecorderService::prepareSystemAudio() {
    if (preparedAudio_ || state_.isRecording()) return;
    auto audio = openSystemAudio();
    if (!audio) return; // the start tries again, and says why it cannot
    try {
        audio->stream->start();
    } catch (const std::system_error&) {
        return;
    }
    preparedAudio_ = std::move(*audio);
}

void ScreenRecorderService::releaseSystemAudio() {
    preparedAudio_.reset();
}

core::Expected<void, CaptureError> ScreenRecorderService::start(const Source& source, const Output& output) {
    if (state_.isRecording()) return {};
    // What was opened ahead goes with this start, whether it records sound or not.
    std::optional<SystemAudio> prepared = std::exchange(preparedAudio_, std::nullopt);
    outputPath_ = output.path;
    const std::int64_t originNs = output.originNs.value_or(clockNowNs());

    x11::ScreenCaptureRequest request = source.request;
    if (request.source != x11::ScreenCaptureRequest::Source::window)
        request.ownProcessId = QCoreApplication::applicationPid();
    auto screen = x11::openX11ScreenCapture(request);
    if (!screen) {
        const QString& e = screen.error();
        if (e == QLatin1String("Display not found") || e == QLatin1String("Window not found"))
            return core::unexpected(recorderError(1, e));
        return core::unexpected(CaptureError{QStringLiteral("ScreenCapture"), 0, e});
    }
    QFile::remove(output.path);
    const bool systemAudio = output.systemAudio;

    QSize size = (*screen)->size();
    if (source.evenSize) size = QSize(size.width() & ~1, size.height() & ~1);
    // The rate kept: every picture of the rate asked where the encoder measured here makes
    // them in time at this size, else every second, third, ... of them, evenly.
    const int asked = output.fps > 0 ? output.fps : 30;
    int step = 1;
    if (output.encoderPace) {
        const double pixels = std::max(1.0, double(size.width()) * double(size.height()));
        step = keptFrameStep(asked, *output.encoderPace * (paceWidth * paceHeight / pixels) * kEncoderShare);
    }
    const int fps = asked / step;
    auto video = recordedVideo(output, size, fps);
    if (!video)
        return core::unexpected(
            recorderError(2, QStringLiteral("Failed to start writing: ") + video.error()));
    std::optional<platform::av::AudioEncoderSettings> audioSettings;
    if (systemAudio)
        audioSettings = encoderSettings(VideoWriterConfiguration::audioSettings(2, 256000, 24, false, 48000));
    // Up to a third of a second of pictures may wait for the encoder before any is dropped
    // (the encoder changes to its faster configuration when a third of that waits), and none
    // waits over a fifth of a second while a newer one is there: with fragments flushed as
    // soon as a picture is encoded, a kill loses less than a second. An encoder far behind
    // goes on with the newest pictures: a full queue gives up waiting ones evenly (every
    // second, then every third, ...), so a stall costs the file no run of pictures.
    platform::av::CaptureWriterLimits limits;
    limits.videoFrames = std::clamp(fps / 3, 8, 20);
    limits.videoWaitMs = 200;
    limits.keepNewestVideo = true;
    auto writer = startRecordingWriter(output.path, output.fileType, *video, audioSettings, limits,
                                       [failed = onWriteFailed](const platform::av::AvError& e) {
                                           if (failed)
                                               failed(recordingStopped(QStringLiteral("Recorder"), e));
                                       });
    if (!writer)
        return core::unexpected(recorderError(
            2, QStringLiteral("Failed to start writing: ") +
                   (writer.error().detail.isEmpty() ? QStringLiteral("unknown") : writer.error().detail)));
    size_ = (*writer)->videoSize();
    const QString pictureFormat = (*writer)->videoPixelFormat();
    const platform::av::ColorTags pictureColors = (*writer)->videoColors();
    state_.reset();
    state_.arm(std::move(*writer), originNs, onThumbnailCaptured);

    // From here on a failure undoes the start.
    std::unique_ptr<AudioStream> audio;
    if (systemAudio) {
        auto a = prepared ? core::Expected<SystemAudio, QString>(std::move(*prepared)) : openSystemAudio();
        if (!a) {
            rollBack();
            return core::unexpected(CaptureError{QStringLiteral("SystemAudio"), 0, a.error()});
        }
        *a->armed = true; // the recording's sound from its start instant on (RecordedSound)
        audio = std::move(a->stream);
    }
    try {
        // Pictures of the encoded size are converted to the encoder's format on the capture
        // side; others (a quality setting's other size) are scaled by the writer.
        std::unique_ptr<platform::av::VideoFramePool> pictures;
        const QSize captured = (*screen)->size();
        if (captured.width() - size_.width() <= 1 && captured.height() - size_.height() <= 1)
            pictures = std::make_unique<platform::av::VideoFramePool>(size_.width(), size_.height(),
                                                                      pictureFormat, pictureColors);
        stream_ =
            std::make_unique<ScreenStream>(std::move(*screen), std::move(audio), asked, state_,
                                           output.colorMode == core::VideoColorMode::hdr, std::move(pictures),
                                           [lost = onSourceLost](x11::SourceLoss loss) {
                                               if (lost) lost(recorderError(4, lossMessage(loss)));
                                           });
        stream_->setPace(step, [lowered = onFrameRateLowered, asked](int now) {
            if (lowered) lowered(asked, now);
        });
        stream_->start();
    } catch (const std::system_error& e) {
        rollBack();
        return core::unexpected(CaptureError{QStringLiteral("Recorder"), 3, QString::fromUtf8(e.what())});
    }
    // The elapsed time counts from the recording's time zero, as its pictures and sound do, not
    // from when the writer and the capture were open (a busy machine's start takes a while).
    startTimeNs_ = std::min(originNs, clockNowNs());
    lastFps_ = fps;
    if (step > 1 && onFrameRateLowered) onFrameRateLowered(asked, fps);
    return {};
}

std::optional<double> ScreenRecorderService::measureEncoderPace(const Output& output) {
    Output o = output;
    o.fps = o.fps > 0 ? o.fps : 30;
    auto video = recordedVideo(o, QSize(paceWidth, paceHeight), o.fps);
    if (!video) return std::nullopt;
    platform::av::makeLiveRecording(*video);
    return platform::av::measureEncoderPace(*video, QDir::tempPath());
}

QString ScreenRecorderService::encoderPaceName(const Output& output) {
    auto video = recordedVideo(output, QSize(paceWidth, paceHeight), output.fps > 0 ? output.fps : 30);
    if (!video) return {};
    platform::av::makeLiveRecording(*video);
    return QStringLiteral("%1-%2bit-%3")
        .arg(video->codec == platform::av::VideoCodec::hevc ? QStringLiteral("hevc") : QStringLiteral("h264"))
        .arg(video->bitDepth)
        .arg(video->preset);
}

int ScreenRecorderService::recordedFps() const {
    return stream_ ? stream_->keptFps() : lastFps_;
}

void ScreenRecorderService::rollBack() {
    if (stream_) stream_->stop();
    stream_.reset();
    if (auto writer = state_.disarm()) writer->cancel();
    state_.reset();
    startTimeNs_ = 0;
}

RecordingResult ScreenRecorderService::stopRecording() {
    if (!state_.isRecording()) return {};
    if (stream_) stream_->stop();
    const bool started = state_.started();
    const bool soundLost = stream_ && stream_->audioLost();
    const std::int64_t soundEndNs = state_.audioEndNs();
    // Sound the source still held at the stop: the track ends with the picture.
    if (!soundLost) state_.endSound();
    auto writer = state_.disarm();
    const std::int64_t missed = stream_ ? stream_->missedFrames() + stream_->failedGrabs() : 0;
    if (stream_) lastFps_ = stream_->keptFps();
    stream_.reset();
    startTimeNs_ = 0;
    std::int64_t writerDropped = 0;
    RecordingResult result =
        finishRecording(std::move(writer), started, outputPath_.value_or(QString()), &writerDropped);
    lastDropped_ = missed + writerDropped;
    if (soundLost && result.recorded())
        result.warning = soundStoppedWarning(QStringLiteral("The system audio"), soundEndNs);
    state_.reset();
    // The encoder's pictures and the capture's buffers go back to the system with the recording.
    core::memory::returnFreedMemory();
    return result;
}

void ScreenRecorderService::pauseRecording(std::optional<std::int64_t> atNs) {
    state_.pause(atNs.value_or(clockNowNs()));
}

void ScreenRecorderService::resumeRecording(std::optional<std::int64_t> atNs) {
    state_.resume(atNs.value_or(clockNowNs()));
}

double ScreenRecorderService::recordingDuration() const {
    const std::int64_t start = startTimeNs_;
    if (start == 0 || !state_.isRecording()) return 0;
    return nsToSeconds(clockNowNs() - start - state_.pausedNs());
}

bool ScreenRecorderService::isRecording() const {
    return state_.isRecording();
}
bool ScreenRecorderService::isPaused() const {
    return state_.isPaused();
}
QImage ScreenRecorderService::capturedThumbnail() const {
    return state_.capturedThumbnail();
}
std::int64_t ScreenRecorderService::droppedFrames() const {
    if (stream_) return state_.droppedFrames() + stream_->missedFrames() + stream_->failedGrabs();
    return lastDropped_;
}

} // namespace zavoro::capture
