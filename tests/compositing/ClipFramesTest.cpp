// Which frames a clip acts on, for every clip kind the compositors look up: the frame at the
// clip's start is covered and the frame at its end is not, at the usual frame rates and with
// the frame times as the preview player (index / rate), the export's pump (a time of the
// rate's own timescale) and the composition (timescale 600) give them, also when the clip's
// times carry the rounding of the arithmetic that made them.

#include "compositing/ExportInstruction.h"
#include "compositing/PreviewInstruction.h"
#include "platform/av/MediaTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

using namespace zavoro;
using namespace zavoro::compositing;
using timeline::EditorClip;

namespace {

EditorClip clip(double start, double duration) {
    EditorClip c;
    c.startTime = start;
    c.duration = duration;
    c.sourceDuration = duration;
    return c;
}

template <class D> std::vector<ClipPair<D>> one(double start, double duration, D data = {}) {
    return {{clip(start, duration), std::move(data)}};
}

// One clip kind: how an edit holding just one such clip is made, and whether the clip acts at t.
struct Kind {
    std::string name;
    std::function<void(CompositionInstructionInputs&, double start, double duration)> place;
    std::function<bool(const ExportVideoCompositionInstruction&, double t)> acts;
    bool endsAtItsEnd = true; // a camera move holds after its clip
};

std::vector<Kind> kinds() {
    using I = ExportVideoCompositionInstruction;
    std::vector<Kind> out;
    auto add = [&](std::string name, std::function<void(CompositionInstructionInputs&, double, double)> fill,
                   std::function<bool(const I&, double)> acts, bool ends = true) {
        out.push_back({std::move(name), fill, std::move(acts), ends});
    };
    add(
        "blur",
        [](CompositionInstructionInputs& in, double s, double d) {
            in.clips.of<ClipType::blur>() = one<timeline::BlurClipData>(s, d);
        },
        [](const I& i, double t) { return !i.activeClips<ClipType::blur>(t).empty(); });
    add(
        "face blur",
        [](CompositionInstructionInputs& in, double s, double d) {
            in.clips.of<ClipType::faceBlur>() = one<timeline::FaceBlurClipData>(s, d);
        },
        [](const I& i, double t) { return !i.activeClips<ClipType::faceBlur>(t).empty(); });
    add(
        "text",
        [](CompositionInstructionInputs& in, double s, double d) {
            in.clips.of<ClipType::text>() = one<timeline::TextClipData>(s, d);
        },
        [](const I& i, double t) { return !i.activeClips<ClipType::text>(t).empty(); });
    add(
        "subtitle",
        [](CompositionInstructionInputs& in, double s, double d) {
            in.clips.of<ClipType::subtitle>() = one<timeline::SubtitleClipData>(s, d);
        },
        [](const I& i, double t) { return !i.activeClips<ClipType::subtitle>(t).empty(); });
    add(
        "shape",
        [](CompositionInstructionInputs& in, double s, double d) {
            in.clips.of<ClipType::shape>() = one<timeline::ShapeClipData>(s, d);
        },
        [](const I& i, double t) { return !i.activeClips<ClipType::shape>(t).empty(); });
    add(
        "camera only",
        [](CompositionInstructionInputs& in, double s, double d) {
            in.clips.of<ClipType::cameraOnly>() = one<timeline::CameraOnlyClipData>(s, d);
        },
        [](const I& i, double t) { return i.activeCameraOnlyClip(t).has_value(); });
    add(
        "camera position",
        [](CompositionInstructionInputs& in, double s, double d) {
            in.clips.of<ClipType::cameraPosition>() = one<timeline::CameraPositionClipData>(s, d);
        },
        [](const I& i, double t) { return i.cameraPositionClip(t).has_value(); }, false);
    add(
        "face centre",
        [](CompositionInstructionInputs& in, double s, double d) {
            in.isSelfieRecording = true;
            in.clips.of<ClipType::faceCenter>() = one<timeline::FaceCenterClipData>(s, d);
        },
        [](const I& i, double t) { return i.faceCenterOffset(t).has_value(); });
    timeline::CameraZoomClipData zoom;
    zoom.targetScale = 2;
    add(
        "camera zoom",
        [zoom](CompositionInstructionInputs& in, double s, double d) {
            in.clips.of<ClipType::cameraZoom>() = one(s, d, zoom);
        },
        [](const I& i, double t) {
            return I::activeZoomClip(i.sorted<ClipType::cameraZoom>(), t) != nullptr;
        });
    add(
        "main-video zoom",
        [zoom](CompositionInstructionInputs& in, double s, double d) {
            in.clips.of<ClipType::videoZoom>() = one(s, d, zoom);
        },
        [](const I& i, double t) {
            return I::activeZoomClip(i.sorted<ClipType::videoZoom>(), t) != nullptr;
        });
    add(
        "main video",
        [](CompositionInstructionInputs& in, double s, double d) { in.videoClips = {clip(s, d)}; },
        [](const I& i, double t) {
            return i.activeTrackClip(t).has_value() && i.mainSourceTime(t).has_value();
        });
    // the export's render paths: the stretch of a blur is composed in full, the rest is not
    add(
        "blur's render path",
        [](CompositionInstructionInputs& in, double s, double d) {
            in.clips.of<ClipType::blur>() = one<timeline::BlurClipData>(s, d);
        },
        [](const I& i, double t) { return i.renderPathMode(t) == RenderPathMode::fullComposite; });
    return out;
}

// The instruction of an edit holding the one clip, as the render pass completes it.
std::unique_ptr<ExportVideoCompositionInstruction> instructionWith(const Kind& kind, double start,
                                                                   double duration) {
    CompositionInstructionInputs in;
    in.duration = 20;
    in.backgroundSettings.type = timeline::BackgroundType::solid;
    in.transformSettings.cursorSettings.enabled = false;
    kind.place(in, start, duration);
    auto ins = std::make_unique<ExportVideoCompositionInstruction>(in);
    ins->allVideoTrackClips = {in.videoClips.empty() ? std::vector<EditorClip>{clip(0, 20)} : in.videoClips};
    ins->videoTrackIDs = {1};
    ins->prepareAllVideoTrackLookups();
    return ins;
}

// A frame's time in each of the forms the players and the pumps give it.
struct FrameClock {
    const char* name;
    double (*at)(std::int64_t index, int rate);
};
const FrameClock clocks[] = {
    {"index / rate", [](std::int64_t k, int r) { return double(k) / r; }},
    {"time at the rate's timescale",
     [](std::int64_t k, int r) { return platform::av::MediaTime(k, r).seconds(); }},
    {"time at timescale 600",
     [](std::int64_t k, int r) { return platform::av::MediaTime(k * (600 / r), 600).seconds(); }},
};

// How the clip's start and end came out of the arithmetic that made them.
struct Edges {
    const char* name;
    double (*from)(double exact);
};
const Edges edges[] = {
    {"exact", [](double x) { return x; }},
    {"a rounding step late",
     [](double x) { return std::nextafter(x, std::numeric_limits<double>::infinity()); }},
    {"a rounding step early",
     [](double x) { return std::nextafter(x, -std::numeric_limits<double>::infinity()); }},
    {"0.4 ms late (shown as the frame's time)", [](double x) { return x + 0.0004; }},
    {"0.4 ms early", [](double x) { return x - 0.0004; }},
};

TEST(ClipFrames, EveryKindCoversTheFrameAtItsStartAndNotTheFrameAtItsEnd) {
    for (const Kind& kind : kinds())
        for (const int rate : {24, 30, 60})
            for (const Edges& e : edges) {
                // from the frame at 8 s to the frame at 11 s
                const std::int64_t first = 8 * rate, end = 11 * rate;
                const double start = e.from(double(first) / rate), stop = e.from(double(end) / rate);
                const auto ins = instructionWith(kind, start, stop - start);
                for (const FrameClock& c : clocks) {
                    SCOPED_TRACE(kind.name + " at " + std::to_string(rate) + " fps, edges " + e.name +
                                 ", frame time " + c.name);
                    EXPECT_FALSE(kind.acts(*ins, c.at(first - 1, rate))) << "the frame before the start";
                    EXPECT_TRUE(kind.acts(*ins, c.at(first, rate))) << "the frame at the start";
                    EXPECT_TRUE(kind.acts(*ins, c.at(first + 1, rate))) << "the frame after the start";
                    EXPECT_TRUE(kind.acts(*ins, c.at(end - 1, rate))) << "the last frame";
                    if (kind.endsAtItsEnd) {
                        EXPECT_FALSE(kind.acts(*ins, c.at(end, rate))) << "the frame at the end";
                    }
                }
            }
}

} // namespace
