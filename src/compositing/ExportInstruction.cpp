/*
 * Works out ahead of rendering which stretches of the export can skip compositing work. The
 * constructor and both prepare methods rebuild one list, renderPathSegments, by cutting the
 * timeline where clips, zoom segments and transitions start or end and testing a single time
 * inside each piece. The overlay test runs first and wins, then the test for a processed main
 * picture, and what passes both is a passthrough candidate. During rendering renderPathMode only
 * searches that list, so it reflects the edit and lookups as they stood at the last build.
 */
#include "compositing/ExportInstruction.h"

#include "timeline/VideoClipSettings.h"

#include <algorithm>
#include <cmath>

namespace zavoro::compositing {

ExportVideoCompositionInstruction::ExportVideoCompositionInstruction(CompositionInstructionInputs inputs)
    : CompositionInstruction(std::move(inputs)) {
    renderPathSegments = buildRenderPathSegments();
}

void ExportVideoCompositionInstruction::prepareAllVideoTrackLookups() {
    // The base lookups have to be ready first, because the classification reads the track clips
    // through them. The same order holds for the transitions below.
    CompositionInstruction::prepareAllVideoTrackLookups();
    renderPathSegments = buildRenderPathSegments();
}

void ExportVideoCompositionInstruction::prepareTransitionLookups() {
    CompositionInstruction::prepareTransitionLookups();
    renderPathSegments = buildRenderPathSegments();
}

// Each stretch gets one mode from one sampled time, so whatever the two tests depend on has to
// contribute its edges here. A new timed kind tested in hasActiveOverlays but not cut here could
// begin in the middle of a stretch and be missed.
std::vector<RenderPathSegment> ExportVideoCompositionInstruction::buildRenderPathSegments() const {
    const auto& e = edit();
    // Zero and the duration are always candidates, so an edit without clips still gives one
    // stretch. With a duration of 0 they merge into one edge, the list stays empty, and
    // renderPathMode answers fullComposite.
    std::vector<double> b{0, e.duration};
    auto add = [&](const auto& list) {
        for (const auto& p : list) {
            b.push_back(p.clip.startTime);
            b.push_back(p.clip.startTime + p.clip.duration);
        }
    };
    forEachDrawnKind(e.clips, [&]<ClipType K>(const auto& list) { add(list); });
    auto addClips = [&](const std::vector<EditorClip>& clips) {
        for (const auto& c : clips) {
            b.push_back(c.startTime);
            b.push_back(c.startTime + c.duration);
        }
    };
    addClips(e.videoClips);
    for (const auto& track : allVideoTrackClips)
        addClips(track);
    for (const auto& s : e.magicZoomSegments) {
        b.push_back(s.startTime);
        b.push_back(s.endTime);
    }
    for (const auto& tr : transitionClips) {
        b.push_back(tr.timelineStart);
        b.push_back(tr.timelineStart + tr.duration);
    }
    // NaN has to go before the sort, which needs a consistent ordering. Dropping negative edges
    // loses nothing, since 0 is already in the list.
    std::erase_if(b, [](double v) { return !std::isfinite(v) || v < 0; });
    // the edges where the lookups switch: on the grid they compare on
    for (double& v : b)
        v = gridTime(v) == 0 ? 0.0 : gridTime(v); // negative zero counts as 0
    std::sort(b.begin(), b.end());
    b.erase(std::unique(b.begin(), b.end()), b.end());
    std::vector<RenderPathSegment> out;
    // Neighbouring edges become a stretch, so the list is sorted and has no gaps, which the binary
    // search relies on. Edges 2 and 6 are sampled at 3.
    for (std::size_t i = 0; i + 1 < b.size(); ++i) {
        // a time inside the stretch that still lands on its first grid place (a midpoint
        // of a stretch one place long would round onto the next)
        const double m = (b[i + 1] - b[i]) * 0.25 + b[i];
        const RenderPathMode mode = hasActiveOverlays(m)     ? RenderPathMode::fullComposite
                                    : needsMainProcessing(m) ? RenderPathMode::mainOnly
                                                             : RenderPathMode::passthroughCandidate;
        out.push_back({b[i], b[i + 1], mode});
    }
    return out;
}

// Binary search in which a stretch holds its start but not its end. With edges 0, 2 and 5, time 3
// finds the first stretch already ended, moves right and returns the second one's mode. A time
// outside the list gets the last stretch's mode.
RenderPathMode ExportVideoCompositionInstruction::renderPathMode(double t) const {
    if (renderPathSegments.empty()) return RenderPathMode::fullComposite;
    int lo = 0, hi = int(renderPathSegments.size()) - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const auto& s = renderPathSegments[std::size_t(mid)];
        if (!startedBy(s.startTime, t))
            hi = mid - 1;
        else if (startedBy(s.endTime, t))
            lo = mid + 1;
        else
            return s.mode;
    }
    return renderPathSegments.back().mode;
}

// True as soon as one thing calls for the full composite. The cursor setting has no time range, so
// with the cursor enabled the whole timeline is composed in full.
bool ExportVideoCompositionInstruction::hasActiveOverlays(double t) const {
    const auto& e = edit();
    if (hasActiveOverlay(t)) return true;
    if (activeCameraOnlyClip(t) || cameraPositionClip(t)) return true;
    if (activeZoomClip(sorted<ClipType::cameraZoom>(), t) ||
        zoomClipScale(sorted<ClipType::videoZoom>(), t) != 1.0)
        return true;
    if (activeMagicZoomSegment(t) || magicZoomState(t)) return true; // bridged gaps zoom too
    for (const auto& tr : transitionClips)
        if (coversTime(tr.timelineStart, tr.duration, t)) return true;
    if (e.showCameraOverlay && cameraSourceTime(t)) return true;
    if (e.isSelfieRecording && faceCenterOffset(t)) return true;
    return e.transformSettings.cursorSettings.enabled;
}

// Asked only once hasActiveOverlays has said no, so zooms and transitions in progress are not
// tested again. No active clip also counts as processing, because the background then has to be
// drawn.
bool ExportVideoCompositionInstruction::needsMainProcessing(double t) const {
    const auto& e = edit();
    const auto a = activeTrackClip(t);
    if (!a || a->trackIndex != 0 || a->alphaPicture) return true;
    if (e.backgroundSettings.type != timeline::BackgroundType::solid) return true;
    if (timeline::hexString(e.backgroundSettings.solidColor) != timeline::hexString(timeline::Color::black()))
        return true;
    if (e.fillToScreen) return true;
    if (e.stabilizationEnabled || e.denoiseEnabled || e.autoEnhanceEnabled || e.lensCorrectionEnabled ||
        e.sharpenEnabled)
        return true;
    const auto& c = a->clip;
    if (!c.effects.empty() || c.inTransition || c.outTransition) return true;
    // A copy, so the clip's look is laid over the edit's settings without changing them.
    // FrameComposer::plan applies the look the same way, which keeps this test in step with what
    // is drawn.
    timeline::TransformSettings s = e.transformSettings;
    if (auto look = activeMainClip(t)) timeline::applyVideoClipSettings(s, *look);
    // Small deviations count as neutral: a scale of 1.0005 still leaves the picture untouched,
    // while 1.002 sends it through the composer.
    return !(std::abs(s.videoScale - 1) < 0.001 && std::abs(s.videoPositionX - 0.5) < 0.001 &&
             std::abs(s.videoPositionY - 0.5) < 0.001 && std::abs(s.videoCornerRadius) < 0.001 &&
             !s.videoShadowEnabled && !s.videoBorderEnabled && s.videoColorAdjustments.isNeutral());
}

} // namespace zavoro::compositing
