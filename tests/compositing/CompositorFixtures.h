#pragma once
// Small lavfi pictures and edits for the compositor tests.

#include "compositing/ExportInstruction.h"
#include "compositing/PreviewInstruction.h"
#include "platform/av/AvFixtures.h"
#include "platform/av/VideoReader.h"
#include "platform/raster/RasterFrame.h"

#include <QTemporaryDir>

namespace zavoro::test {

// lavfi's own conversion to YUV would use BT.601; the fixtures are BT.709 throughout.
inline platform::av::VideoFrame lavfiFrame(const QTemporaryDir& dir, const QString& name,
                                           const QString& source) {
    const QString path = dir.filePath(name);
    const QStringList sdr8{
        "-frames:v",    "1",           "-c:v",  "libx264",          "-qp",   "0",          "-pix_fmt",
        "yuv420p",      "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
        "-color_range", "tv"};
    if (!makeLavfi(path, source + QStringLiteral(",scale=out_color_matrix=bt709:out_range=tv,format=yuv420p"),
                   sdr8))
        return {};
    auto reader = platform::av::VideoReader::open(path);
    if (!reader) return {};
    auto f = reader->next();
    return f && *f ? **f : platform::av::VideoFrame();
}

// An edit with one main clip covering [0, 10) s, a solid background and no decorations.
inline compositing::CompositionInstructionInputs plainEdit(QSizeF output, QSizeF video) {
    compositing::CompositionInstructionInputs in;
    in.duration = 10;
    in.outputSize = output;
    in.videoSize = video;
    in.backgroundSettings.type = timeline::BackgroundType::solid;
    in.backgroundSettings.solidColor = timeline::Color{1, 0, 0, 1};
    auto& s = in.transformSettings;
    s.videoScale = 1;
    s.videoCornerRadius = 0;
    s.videoShadowEnabled = false;
    s.cameraShadowEnabled = false;
    s.cursorSettings.enabled = false;
    timeline::EditorClip clip;
    clip.startTime = 0;
    clip.duration = 10;
    clip.sourceDuration = 10;
    in.videoClips = {clip};
    return in;
}

template <class I> std::shared_ptr<I> makeInstruction(const compositing::CompositionInstructionInputs& in) {
    auto ins = std::make_shared<I>(in);
    ins->allVideoTrackClips = {in.videoClips};
    ins->videoTrackIDs = {1};
    ins->prepareAllVideoTrackLookups();
    return ins;
}

// B, G, R, A of one pixel.
inline std::array<int, 4> pixel(const platform::raster::Frame8& f, int x, int y) {
    const auto* p = f.row(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

} // namespace zavoro::test
