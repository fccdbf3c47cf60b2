#include "compositing/ExportInstruction.h"

#include "compositing/ClipZoom.h"
#include "compositing/Easing.h"

#include <algorithm>
#include <cmath>

namespace zavoro::compositing {

TimedList<EditorClip> clipList(std::vector<EditorClip> clips) {
    return {std::move(clips), [](const EditorClip& c) { return c.startTime; },
            [](const EditorClip& c) { return c.duration; }};
}

ExportVideoCompositionInstruction::ExportVideoCompositionInstruction(ExportInstructionInputs inputs)
    : in_(std::move(inputs)), text_(clipPairList(in_.textClips)), subtitle_(clipPairList(in_.subtitleClips)),
      blur_(clipPairList(in_.blurClips)), faceBlur_(clipPairList(in_.faceBlurClips)),
      shape_(clipPairList(in_.shapeClips)), cameraOnly_(clipPairList(in_.cameraOnlyClips)),
      cameraPosition_(clipPairList(in_.cameraPositionClips)), faceCenter_(clipPairList(in_.faceCenterClips)),
      cameraZoom_(clipPairList(in_.cameraZoomClips)), mainZoom_(clipPairList(in_.mainVideoZoomClips)),
      video_(clipList(in_.videoClips)) {
    for (const auto& s : in_.magicZoomSegments) {
        auto events = keyframesAsCursorEvents(s);
        cachedCursorEvents_.insert(cachedCursorEvents_.end(), events.begin(), events.end());
    }
    std::stable_sort(cachedCursorEvents_.begin(), cachedCursorEvents_.end(),
                     [](const auto& a, const auto& b) { return a.timestamp < b.timestamp; });
}

void ExportVideoCompositionInstruction::prepareAllVideoTrackLookups() {
    tracks_.clear();
    for (const auto& track : allVideoTrackClips) tracks_.push_back(clipList(track));
}

void ExportVideoCompositionInstruction::addTransitionTrackToRequiredSources() {
    if (transitionTrackID) in_.requiredSourceTrackIDs.push_back(*transitionTrackID);
}

std::optional<double> ExportVideoCompositionInstruction::mainSourceTime(double t) const {
    if (video_.empty()) return t;
    const EditorClip* c = video_.latestActive(t, video_.exportWindow(t));
    if (!c) return std::nullopt;
    return (t - c->startTime) * c->playbackSpeed + c->sourceStartTime;
}

std::optional<double> ExportVideoCompositionInstruction::cameraSourceTime(double t) const {
    if (video_.empty()) return std::nullopt;
    const EditorClip* c = video_.latestActive(t, video_.exportWindow(t));
    if (!c) return std::nullopt;
    return (t - c->startTime) * (c->applySpeedToCamera ? c->playbackSpeed : 1.0) + c->sourceStartTime;
}

std::optional<ActiveTrackClip> ExportVideoCompositionInstruction::activeTrackClip(double t) const {
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        const EditorClip* c = tracks_[i].latestActive(t, tracks_[i].exportWindow(t));
        if (c && i < videoTrackIDs.size()) return ActiveTrackClip{int(i), videoTrackIDs[i], *c};
    }
    return std::nullopt;
}

std::optional<timeline::VideoClipSettings> ExportVideoCompositionInstruction::activeMainClip(double t) const {
    if (auto a = activeTrackClip(t)) return a->clip.videoSettingsOverride;
    const EditorClip* c = video_.latestActive(t, video_.exportWindow(t));
    return c ? c->videoSettingsOverride : std::nullopt;
}

namespace {
template <class D> auto active(const TimedList<ClipPair<D>>& list, double t) {
    return list.allActive(t, list.exportWindow(t));
}
} // namespace

std::vector<const ClipPair<timeline::TextClipData>*> ExportVideoCompositionInstruction::activeTextClips(double t) const {
    return active(text_, t);
}
std::vector<const ClipPair<timeline::SubtitleClipData>*> ExportVideoCompositionInstruction::activeSubtitleClips(
    double t) const {
    return active(subtitle_, t);
}
std::vector<const ClipPair<timeline::BlurClipData>*> ExportVideoCompositionInstruction::activeBlurClips(double t) const {
    return active(blur_, t);
}
std::vector<const ClipPair<timeline::FaceBlurClipData>*> ExportVideoCompositionInstruction::activeFaceBlurClips(
    double t) const {
    return active(faceBlur_, t);
}
std::vector<const ClipPair<timeline::ShapeClipData>*> ExportVideoCompositionInstruction::activeShapeClips(
    double t) const {
    return active(shape_, t);
}

std::optional<CameraOnlyState> ExportVideoCompositionInstruction::activeCameraOnlyClip(double t) const {
    const auto* pair = cameraOnly_.latestActive(t, cameraOnly_.exportWindow(t));
    if (!pair) return std::nullopt;
    const auto& d = pair->data;
    const double local = t - pair->clip.startTime;
    const double D = std::max(pair->clip.duration, 0.01), half = 0.5 * D;
    const double enter = std::min(half, d.enterDuration);
    double p;
    if (local < enter) {
        p = local / std::max(enter, 0.01);
    } else {
        const double exit = std::min(half, d.exitDuration), r = D - local;
        p = r < exit ? r / std::max(exit, 0.01) : 1.0;
    }
    p = p < 0 ? 0 : (p >= 1 ? 1 : p);
    const double e = easeInOutCubic(p);
    return CameraOnlyState{e, d.blurRadius * (1 - e), 0.35 * d.blurRadius * (1 - e)};
}

std::optional<CameraPositionState> ExportVideoCompositionInstruction::cameraPositionClip(double t) const {
    const int i = cameraPosition_.lastStartingBy(t);
    if (i < 0) return std::nullopt;
    const auto& items = cameraPosition_.items();
    const auto& c = items[std::size_t(i)];
    const double a = std::max(c.data.animationDuration, 0.0001);
    const double local = t - c.clip.startTime;
    if (!std::isfinite(a) || !std::isfinite(local)) return std::nullopt;
    if (local >= a) return CameraPositionState{c.data.positionX, c.data.positionY, 1};
    const double e = cameraPositionEasing(c.data.easing, std::clamp(local / a, 0.0, 1.0));
    if (!std::isfinite(e)) return std::nullopt;
    const double sx = i > 0 ? items[std::size_t(i - 1)].data.positionX : in_.transformSettings.cameraPositionX;
    const double sy = i > 0 ? items[std::size_t(i - 1)].data.positionY : in_.transformSettings.cameraPositionY;
    CameraPositionState out;
    if (c.data.transitionType == timeline::CameraPositionClipData::CameraPositionTransitionType::scale)
        out = e < 0.5 ? CameraPositionState{sx, sy, 1 - 2 * e}
                      : CameraPositionState{c.data.positionX, c.data.positionY, (e - 0.5) * 2};
    else
        out = {sx + (c.data.positionX - sx) * e, sy + (c.data.positionY - sy) * e, 1};
    if (!std::isfinite(out.positionX) || !std::isfinite(out.positionY) || !std::isfinite(out.scale))
        return std::nullopt;
    return out;
}

const ClipPair<timeline::CameraZoomClipData>* ExportVideoCompositionInstruction::activeZoomClip(
    const TimedList<ClipPair<timeline::CameraZoomClipData>>& list, double t) {
    return list.latestActive(t, list.exportWindow(t));
}

double ExportVideoCompositionInstruction::zoomClipScale(const TimedList<ClipPair<timeline::CameraZoomClipData>>& list,
                                                        double t) {
    const auto* c = activeZoomClip(list, t);
    if (!c) return 1.0;
    // the clip is active, so only the ramps remain; a clip shorter than 0.0001 s counts as that long
    return zoomClipRamp(c->clip.startTime, std::max(c->clip.duration, 0.0001), c->data.targetScale, t,
                        [&](double p) { return cameraZoomEasing(c->data.easing, p); });
}

std::optional<QPointF> ExportVideoCompositionInstruction::faceCenterOffset(double t) const {
    if (!in_.isSelfieRecording || faceCenter_.empty()) return std::nullopt;
    const int i = faceCenter_.lastStartingBy(t);
    if (i < 0) return std::nullopt;
    const auto& items = faceCenter_.items();
    const auto& c = items[std::size_t(i)];
    if (!(t < c.clip.startTime + c.clip.duration)) return std::nullopt;
    const double a = c.data.animationDuration > 0.18 ? c.data.animationDuration : 0.18;
    const double local = t - c.clip.startTime;
    if (local >= a) return QPointF(c.data.offsetX, c.data.offsetY);
    const QPointF from = i > 0 ? QPointF(items[std::size_t(i - 1)].data.offsetX, items[std::size_t(i - 1)].data.offsetY)
                               : QPointF(0, 0);
    const double e = faceCenterEasing(c.data.easing, local / a);
    return from + (QPointF(c.data.offsetX, c.data.offsetY) - from) * e;
}

const timeline::MagicZoomSegment* ExportVideoCompositionInstruction::activeMagicZoomSegment(double t) const {
    for (const auto& s : in_.magicZoomSegments)
        if (s.startTime <= t && t <= s.endTime) return &s;
    return nullptr;
}

std::optional<MagicZoomState> ExportVideoCompositionInstruction::magicZoomState(double t) const {
    if (in_.isSelfieRecording) return std::nullopt;
    return resolveMagicZoomState(in_.magicZoomSegments, t);
}

} // namespace zavoro::compositing
