#pragma once
// The layers of one output frame, drawn in the same order by the preview and the export
// compositor: background, main video (enhanced, clip zooms, transitions), camera-only
// picture, blur and face-blur regions, shapes, text, subtitles, camera overlay, cursor.
// One implementation for both, reading a CompositorProfile for what differs (sampling and
// blur quality, cache sizes). A composer belongs to one compositor and is used by its worker
// thread only; it owns the caches, the samplers, the cursor builder and the enhancement state,
// but for the backgrounds and text boxes it shares with the other composers of its export.

#include "compositing/CompositionInstruction.h"
#include "compositing/CompositionRequest.h"
#include "compositing/CompositorProfile.h"
#include "compositing/LayerKit.h"
#include "timeline/TransformSettings.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zavoro::compositing {

// Where the main picture lands: the part of the source shown (after the selfie crop), its
// scale and its rectangle on the canvas (top-left origin). Face masks and the cursor use
// the same mapping, so they follow the picture exactly.
struct VideoPlacement {
    QRectF sourceRect; // in source pixels, before clip zoom effects
    double scale = 1;  // canvas pixels per source pixel
    QRectF canvasRect; // V
    bool valid() const { return canvasRect.width() > 0 && canvasRect.height() > 0; }
    // A point of the source (pixels, top-left origin) on the canvas.
    QPointF toCanvas(QPointF source) const;
};

VideoPlacement placeVideo(QSizeF pictureSize, const timeline::TransformSettings& settings,
                          const std::optional<timeline::MagicZoomState>& zoom, bool fillToScreen,
                          bool isSelfieRecording, const std::optional<QPointF>& faceOffset, double width,
                          double height);

// The incoming side of a transition in progress on the main picture's track: its frame from
// the transition track, blended with the outgoing main picture by the transition's kind.
struct IncomingSide {
    platform::av::VideoFrame frame;
    TransitionClipInfo transition;
    std::optional<timeline::EditorClip> clip; // the clip it leads into, for its look and zooms
    timeline::TransformSettings settings;     // with that clip's look
    double localTime = 0;                     // within that clip
};

// The picture of a video track below the main picture's, showing through what lets it show.
struct LowerPicture {
    platform::av::VideoFrame frame;
    platform::raster::Frame8 alpha; // its picture with alpha, when it has one
    timeline::EditorClip clip;
};

// Everything a frame's layers read, resolved once at the frame's time.
struct FramePlan {
    double time = 0;
    int width = 0, height = 0;
    timeline::TransformSettings settings;       // with the active clip's look
    timeline::TransformSettings cameraSettings; // camera place and scale at t, no clip look
    double cameraScaleFactor = 1;
    std::optional<timeline::MagicZoomState> zoom;
    platform::av::VideoFrame main;
    int mainTrackIndex = -1;
    std::optional<timeline::EditorClip> clip; // whose effects and transitions shape the main picture
    // The main clip's picture with alpha (an imported picture that lets what lies below show),
    // drawn in place of `main`, and the pictures of the tracks below that show through it, the
    // nearest first, down to the first opaque one.
    platform::raster::Frame8 mainAlpha;
    std::vector<LowerPicture> below;
    QSizeF referenceSize; // the main picture's size, else the recording's
    std::optional<IncomingSide> incoming;
    // The main clip came in through a transition's blend, so its own in-transition is not
    // run again after the cut.
    bool enteredByTransition = false;
    platform::av::VideoFrame camera;
    std::optional<CameraOnlyState> cameraOnly;
    std::optional<double> mainSourceTime;
    std::optional<QPointF> faceOffset;
    bool mainOnly = false; // only background and main picture can show: the other layers are skipped
};

class SharedPictures;

class FrameComposer {
public:
    using FrameForTrack = std::function<platform::av::VideoFrame(std::int32_t trackID)>;

    // `shared`: the pictures it shares with other composers (none: a store of its own).
    explicit FrameComposer(CompositorProfile profile, std::shared_ptr<SharedPictures> shared = {});
    ~FrameComposer();
    const CompositorProfile& profile() const { return profile_; }

    FramePlan plan(const CompositionInstruction& instruction, double time, QSize size, QSizeF sourceVideoSize,
                   const FrameForTrack& mainFrame, const FrameForTrack& cameraFrame) const;

    // Composes the plan: SDR (8-bit BT.709) or HDR (16-bit BT.2020 HLG). `backgroundPicture`
    // is the loaded picture of an `image` background (none: black).
    ComposedFrame compose(const CompositionInstruction& instruction, const FramePlan& plan,
                          const QImage* backgroundPicture, bool hdr);

    // In SDR, the source rectangle of the main picture behind the whole canvas when the frame
    // can be composed in 4:2:0 and give compose()'s picture: the main picture an 8-bit 4:2:0
    // SDR frame covering the canvas as a plain opaque rectangle, and no layer over it that reads
    // the pixels beneath it (blur regions, face blurs, the camera-only picture). None otherwise.
    std::optional<QRectF> planarSource(const CompositionInstruction& instruction, const FramePlan& plan,
                                       bool hdr) const;
    // The SDR frame composed straight into a picture of `pictures` (8-bit 4:2:0, BT.709, the
    // frame's size), when planarSource() allows it: the main picture scaled with the export's
    // Lanczos plane by plane, the other layers laid over the planes only where they lie. A null
    // frame otherwise (compose() draws it then).
    platform::av::VideoFrame composePlanar(const CompositionInstruction& instruction, const FramePlan& plan,
                                           platform::av::VideoFramePool& pictures);

    // The background alone (the export's "video over background" path uses it too).
    template <class P>
    platform::raster::Frame<P> background(const timeline::BackgroundSettings& settings, const QImage* picture,
                                          int width, int height);

    void resetCaches();     // every cached picture and the enhancement state
    void resetTextCaches(); // text and subtitle pictures and the enhancement state

    struct Impl; // the layers' shared state (ComposerState.h)

private:
    template <class P>
    platform::raster::Frame<P> composeLayers(const CompositionInstruction& ins, const FramePlan& plan,
                                             const QImage* backgroundPicture);
    CompositorProfile profile_;
    std::unique_ptr<Impl> d_;
    platform::raster::Frame8 overlayLayer_; // composePlanar's layers, transparent between frames, sparse
};

} // namespace zavoro::compositing
