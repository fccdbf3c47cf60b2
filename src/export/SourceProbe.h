#pragma once
// What "Same as source" measures: the distinct video files the visible video tracks play
// (the main recording when they play none), and over them the highest video bit rate and
// the highest nominal frame rate. A file that cannot be opened or has no video adds nothing.
// Blocking: the files are opened (packets read, nothing decoded).

#include "timeline/EditorTimeline.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace zavoro::exporting {

struct SourceMeasure {
    std::optional<std::int64_t> bitRate; // bits per second
    std::optional<int> frameRate;        // whole frames per second
};

// The files of the video clips of the visible video tracks, in track and clip order, each
// once (by its cleaned absolute path); `mainVideo` alone when there are none.
QStringList sourceVideoFiles(const timeline::EditorTimeline& timeline, const QString& mainVideo);
// The first video stream's nominal frame rate rounded half away from zero; none without one.
std::optional<int> sourceFrameRate(const QString& file);
SourceMeasure probeSourceVideos(const timeline::EditorTimeline& timeline, const QString& mainVideo);

} // namespace zavoro::exporting
