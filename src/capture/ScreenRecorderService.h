#pragma once
// Records the screen into a movie file: a whole display, one window, or an area of the main
// display, with the system's audio as a second track when the caller asks for it. The
// application's own windows stay out of a display or area recording; a window recording
// shows that window alone. Driven from the main thread; pictures and sound are captured on
// the stream's threads and encoded on the writer's (see docs/architecture.md).
//
// The file is fragmented while it is written (a fragment at least every half second), so a
// recording cut short by a crash keeps all but its last second.

#include "capture/CaptureError.h"
#include "capture/RecorderState.h"
#include "capture/VideoWriterConfiguration.h"
#include "core/Expected.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zavoro::capture {

class AudioStream;
class ScreenStream;

class ScreenRecorderService {
public:
    ScreenRecorderService();
    ~ScreenRecorderService(); // cancels a running recording
    ScreenRecorderService(const ScreenRecorderService&) = delete;
    ScreenRecorderService& operator=(const ScreenRecorderService&) = delete;

    // The common arguments of the three starts.
    struct Output {
        QString path;
        int fps = 30;
        platform::av::ContainerFormat fileType = platform::av::ContainerFormat::mov; // mov or mp4
        VideoCodecType codec = VideoCodecType::h264();
        std::int64_t bitrate = 0;
        // A quality level: the bit rate follows the encoded size and rate instead of `bitrate`.
        std::optional<core::VideoBitrate> bitrateLevel;
        bool systemAudio = false; // the system's sound as a second track
        core::VideoColorMode colorMode = core::VideoColorMode::sdr;
        // The recording's start instant on the capture clock, shared with the camera and
        // microphone recorders; none: the moment of the start.
        std::optional<std::int64_t> originNs;
        // What the live encoder of this codec makes here: pictures a second of 1920×1080
        // (measureEncoderPace()). A recording whose size and rate ask more of it takes every
        // second picture of the rate's grid, or every third, ... (see FramePacing); none: the
        // rate asked, lowered while recording if the writer cannot keep it.
        std::optional<double> encoderPace;
    };

    // The encoder a recording of `output` writes with, measured on 1920×1080 pictures at its
    // rate on the CPUs this process may use (about a second), and the name under which such a
    // measurement is kept: it changes with the codec, the colour mode and the encoder's recipe.
    static std::optional<double> measureEncoderPace(const Output& output);
    static QString encoderPaceName(const Output& output);

    // A start while a recording runs returns at once and changes nothing. A start that fails
    // leaves nothing behind: no file, no running capture, not recording.
    core::Expected<void, CaptureError> startDisplayRecording(std::uint32_t displayID, const Output& output);
    core::Expected<void, CaptureError> startWindowRecording(std::uint32_t windowID, const Output& output);
    // `rect`: points of the main display, origin top left. `exceptingWindowIDs`: windows of
    // ours that stay in the picture (the border drawn around the area).
    core::Expected<void, CaptureError>
    startAreaRecording(QRectF rect, const Output& output,
                       const std::vector<std::uint32_t>& exceptingWindowIDs);

    // Opens the system audio ahead of a start that records it (while its countdown runs). An
    // output that mixes far ahead of what is heard (a null output that no one asks for a short
    // latency, up to two seconds) gives a new listener its first sound only once what it mixed
    // before is heard: opened early, that has passed when the recording starts, and the sound
    // already playing is in the track from its first picture on. What it captures before then
    // is dropped. Kept until the next start takes it, or releaseSystemAudio(); a failure to open
    // is told by the start.
    void prepareSystemAudio();
    // The start it was opened for is abandoned: the output goes back to the latency its
    // players ask for.
    void releaseSystemAudio();

    // Finishes the file. `noMedia` when nothing was recording. Blocks while the file is
    // completed (a long recording takes a while): call it off the GUI thread, as the
    // coordinator stops its recorders together.
    RecordingResult stopRecording();
    void pauseRecording(std::optional<std::int64_t> atNs = {});
    void resumeRecording(std::optional<std::int64_t> atNs = {});

    double recordingDuration() const; // seconds of recording without pauses
    bool isRecording() const;
    bool isPaused() const;
    QImage capturedThumbnail() const;
    // Called once per recording, on a capture thread, with a copy of one early frame.
    std::function<void(const QImage&)> onThumbnailCaptured;
    // Called at most once per recording, on the writer's thread, when the file cannot be
    // written further (the disk is full): it keeps what was written up to then and takes
    // nothing more, so the recording is to be stopped. Read at each start.
    std::function<void(const CaptureError&)> onWriteFailed;
    // Called at most once per recording, on the capture thread, when what is recorded is gone
    // for good (the window was closed, the display removed): the message says which ("The
    // window was closed"). No picture comes after it, so the recording is to be stopped. Read
    // at each start.
    std::function<void(const CaptureError&)> onSourceLost;
    // Called with the rate asked and the lower one recorded: at the start when the measured
    // encoder cannot keep the rate asked, and on the capture thread whenever the recording
    // lowers its rate because the writer keeps giving pictures up. Read at each start.
    std::function<void(int askedFps, int recordedFps)> onFrameRateLowered;

    // The encoded size of the current or last recording, and the pictures lost (ticks missed,
    // grabs failed, pictures the encoder could not take in time).
    QSize recordedSize() const { return size_; }
    // The rate pictures are taken at now (the last one of the last recording).
    int recordedFps() const;
    std::int64_t droppedFrames() const;
    std::optional<QString> outputPath() const { return outputPath_; }

private:
    struct Source;
    core::Expected<void, CaptureError> start(const Source& source, const Output& output);
    void rollBack();
    // A stream of the system audio into the recording state once `armed` is set.
    struct SystemAudio {
        std::unique_ptr<AudioStream> stream;
        std::shared_ptr<std::atomic<bool>> armed;
    };
    core::Expected<SystemAudio, QString> openSystemAudio();

    RecorderState state_;
    std::optional<SystemAudio> preparedAudio_; // prepareSystemAudio()'s, until a start
    std::unique_ptr<ScreenStream> stream_;
    std::optional<QString> outputPath_;
    std::atomic<std::int64_t> startTimeNs_{0}; // 0: none; read by the elapsed time while a stop runs
    QSize size_;
    std::int64_t lastDropped_ = 0;
    int lastFps_ = 0;
};

} // namespace zavoro::capture
