#pragma once
// The pure decisions of a recording start: frame rate, codecs, file names and sizes, and
// the click events derived from a cursor track.

#include "capture/VideoWriterConfiguration.h"
#include "core/ChoiceTypes.h"
#include "platform/av/MediaWriter.h"
#include "project/ZoomData.h"
#include "timeline/CursorRecording.h"

#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

namespace zavoro::recording::recording_rules {

// The requested rate, capped by the screen's and the camera's, then snapped to 30, 50 or
// 60: 60 and above become 30 from 3840 × 2160 pixels on and 60 below; 50 to 59 become 50;
// anything lower 30.
int screenFrameRate(int requested, std::optional<int> screenMax, std::optional<int> cameraLimit,
                    double pixelCount);

// "h264" gives H.264; "h265" and every other value HEVC.
capture::VideoCodecType videoCodec(const QString& recordingCodec);
// "performance", "normal", "ultra"; anything else "ultra", as the settings page shows it.
core::VideoBitrate bitrateLevel(const QString& recordingBitrate);
bool isLinearPCM(const QString& audioCodec);
// "microphone.caf" for linear PCM, "microphone.m4a" otherwise.
QString microphoneFileName(bool lpcm);

// "mp4" gives mp4; every other value mov.
struct VideoFileKind {
    QString extension;
    platform::av::ContainerFormat container;
};
VideoFileKind videoFileKind(const QString& recordingFormat);

// "480p", "720p", "1080p"; anything else `fallback`.
core::CameraResolution cameraResolution(const QString& raw, core::CameraResolution fallback);
// 854 × 480, 1280 × 720, 1920 × 1080.
QSize nominalSize(core::CameraResolution resolution);

// One left or right click event per press, placed at the last move at or before it.
std::vector<project::MagicZoomEvent> deriveClickEvents(const timeline::CursorRecording& track,
                                                       const QRectF& bounds);

// Where a chosen camera mirror is applied, once: in the camera's file when that file is the
// recording itself (the camera-only recording), else when the project is drawn (its flip
// flag), the camera's file keeping the picture as the camera gives it.
struct CameraMirroring {
    bool inFile = false;
    bool whenDrawn = false;
};
CameraMirroring cameraMirroring(bool chosen, bool fileIsTheRecording);

} // namespace zavoro::recording::recording_rules
