#pragma once
// Zooms placed on the timeline: zoom effects inside a video clip, camera-zoom and
// main-video-zoom clips, and the timed lookups that find the clips acting at a time.
// Pure functions, any thread.

#include "compositing/ClipInfo.h"
#include "compositing/TimedLookup.h"
#include "timeline/ClipEffect.h"
#include "timeline/CursorRecording.h"
#include "timeline/MagicZoomSegment.h"

#include <QRectF>

#include <functional>
#include <optional>
#include <vector>

namespace zavoro::compositing {

// The combined scale of a clip's zoom effects at clip time t (1 when none acts); each
// effect ramps in and out over half its length, held within 0.01 to 1 s.
double clipZoomEffectScale(const std::vector<timeline::ClipEffect>& effects, double t);

// The zoom effects applied to a layer of extent `extent`: the picture is scaled by the
// effects' scale about the extent's centre and cropped back to the extent, so the layer
// keeps its place and size and shows a magnified part. The result is the part of the
// unzoomed picture (in the extent's coordinates) that fills the extent.
QRectF applyClipZoomEffects(QRectF extent, const std::vector<timeline::ClipEffect>& effects, double t);
// Where a rectangle of the unzoomed layer (face-blur mappings, cursor rectangles) lands
// under the same zoom: scaled by `scale` about the extent's centre.
QRectF zoomedRect(QRectF rect, QRectF extent, double scale);

// The latest-starting zoom clip covering t (sorted by start).
const CameraZoomClipInfo* activeZoomClip(const TimedList<CameraZoomClipInfo>& clips, double t);
// The factor of that clip at t: 1 when none acts or its target is not above 1.
double zoomClipFactor(const TimedList<CameraZoomClipInfo>& clips, double t);
// The ramps of one zoom clip (shared with the export's zoom-clip scale): ramp in over
// min(d / 2, 1 s), hold, ramp out; clips shorter than 0.0001 s ramp over 0.00005 s.
double zoomClipRamp(double start, double duration, double targetScale, double t,
                    const std::function<double(double)>& ease);

// The overlays covering t, ascending by start; the walk back stops at t - longest duration.
std::vector<const OverlayClipInfo*> activeOverlayClips(const TimedList<OverlayClipInfo>& clips, double t);

TimedList<CameraZoomClipInfo> zoomClipList(std::vector<CameraZoomClipInfo> clips);
TimedList<OverlayClipInfo> overlayClipList(std::vector<OverlayClipInfo> clips);

double applyCameraPositionEasing(timeline::CameraPositionClipData::CameraPositionEasing easing, double p);

// One move event per keyframe, in keyframe order.
std::vector<timeline::CursorEvent> keyframesAsCursorEvents(const timeline::MagicZoomSegment& segment);

} // namespace zavoro::compositing
