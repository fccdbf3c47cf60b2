#pragma once
// What "Same as source" measures: the distinct video files the visible video tracks play
// (the main recording when they play none), and over them the highest video bit rate and
// the highest frame rate measured on them (the pictures a file holds over the time they cover).
// A file that cannot be opened or has no video adds nothing. Blocking: the files are opened and
// their packets read, nothing decoded.

#include "timeline/EditorTimeline.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace zavoro::exporting {

struct SourceMeasure {
    std::optional<std::int64_t> bitRate; // bits per second
    std::optional<int> frameRate;        // whole frames per second
    // The highest video bit rate per picture pixel (bits per second for each pixel): how much
    // the sources' content costs the encoder, a still screen little, moving pictures much.
    std::optional<double> bitsPerPixel;
};

// The files of the video clips of the visible video tracks, in track and clip order, each
// once (by its cleaned absolute path); `mainVideo` alone when there are none.
QStringList sourceVideoFiles(const timeline::EditorTimeline& timeline, const QString& mainVideo);
// The first video stream's measured frame rate rounded half away from zero (at least 1); none
// without one.
std::optional<int> sourceFrameRate(const QString& file);
SourceMeasure probeSourceVideos(const timeline::EditorTimeline& timeline, const QString& mainVideo);

} // namespace zavoro::exporting
