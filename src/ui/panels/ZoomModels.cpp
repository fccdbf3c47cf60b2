/*
 * Works out what the zoom panel shows by reading the editor's state, without changing it. The
 * selected clip or an override decides through focusOf(), selectedClipFocus() and syncSections()
 * which sections are open, and zoomSectionValues() then gathers the numbers for one section. The
 * magic section draws on zoom segments and their keyframes, the other two on clips of their own
 * track types. Fixed texts come from tables chosen by section or effect.
 */
#include "ui/panels/ZoomModels.h"

#include "editor/EditorViewModel.h"
#include "editor/EditorZoomSegments.h"

#include <algorithm>

namespace zavoro::ui::panels {

using zavoro::editor::MagicZoomPanelSection;
using zavoro::timeline::MagicZoomEffect;

// The entries stand in the order of FocusedZoom, whose value is the index, so a new section needs
// its entry at the same place. The table is static, so the returned reference stays valid.
const ZoomSectionTexts& zoomSectionTexts(FocusedZoom focus) {
    static const std::array<ZoomSectionTexts, 3> texts{{
        {"wand.and.stars", "Vuzev Adaz",
         "Scales preview around the selected focus point. Drag target directly on preview.", "Add Vuzev Adaz",
         "Delete Vuzev Adaz"},
        {"camera", "Camera Zoom", "Scales only the camera overlay.", "Add Camera Zoom", "Delete Camera Zoom"},
        {"video", "Main Video Zoom", "Scales the full main video.", "Add Main Video Zoom",
         "Delete Main Video Zoom"},
    }};
    return texts[std::size_t(focus)];
}

ZoomEffectTexts zoomEffectTexts(MagicZoomEffect effect) {
    switch (effect) {
    case MagicZoomEffect::smooth:
        return {"Smooth", "Fast in, controlled out", "circle.fill"};
    case MagicZoomEffect::speedRamp:
        return {"Speed", "Accelerated motion with speed ramp", "forward.fill"};
    case MagicZoomEffect::cinematic:
        return {"Drift", "Dramatic drift with elegant return", "film"};
    case MagicZoomEffect::gentle:
        return {"Gentle", "Soft and gentle transitions", "cloud.fill"};
    case MagicZoomEffect::silky:
        return {"Motion", "Snappy ramp, blur-free", "drop.fill"};
    case MagicZoomEffect::precise:
        return {"Precise", "Precise controlled movement", "scope"};
    case MagicZoomEffect::lightSpeed:
        return {"Warp", "High-speed warp with motion streaks", "bolt.fill"};
    }
    // Reached only by a value outside the listed effects, which is shown as smooth.
    return {"Smooth", "Fast in, controlled out", "circle.fill"};
}

FocusedZoom focusOf(MagicZoomPanelSection section) {
    switch (section) {
    case MagicZoomPanelSection::magic:
        return FocusedZoom::magic;
    case MagicZoomPanelSection::camera:
        return FocusedZoom::camera;
    case MagicZoomPanelSection::mainVideo:
        return FocusedZoom::mainVideo;
    }
    return FocusedZoom::magic;
}

// The result is meant to fit syncSections(): an empty one, for no selection or another kind of
// clip, leaves the open sections to the user's choice.
std::optional<FocusedZoom> selectedClipFocus(const zavoro::editor::EditorViewModel& vm) {
    const auto clip = vm.selectedClip();
    if (!clip) return std::nullopt;
    switch (clip->clipData.type()) {
    case zavoro::timeline::ClipType::magicZoom:
        return FocusedZoom::magic;
    case zavoro::timeline::ClipType::cameraZoom:
        return FocusedZoom::camera;
    case zavoro::timeline::ClipType::videoZoom:
        return FocusedZoom::mainVideo;
    default:
        return std::nullopt;
    }
}

// An override wins over the selected clip, and either one replaces the whole set: with camera and
// mainVideo open, a magic target leaves only magic. With no target the set is kept, except that an
// empty one becomes magic, so the result always has at least one section.
std::set<FocusedZoom> syncSections(std::set<FocusedZoom> expanded,
                                   std::optional<MagicZoomPanelSection> sectionOverride,
                                   std::optional<FocusedZoom> clipFocus) {
    const std::optional<FocusedZoom> target =
        sectionOverride ? std::optional(focusOf(*sectionOverride)) : clipFocus;
    if (target) return {*target};
    if (expanded.empty()) return {FocusedZoom::magic};
    return expanded;
}

namespace {
const zavoro::timeline::EditorTrack* firstTrack(const zavoro::timeline::EditorTimeline& doc,
                                                zavoro::timeline::TrackType type) {
    for (const auto& t : doc.tracks)
        if (t.type == type) return &t;
    // Null when the timeline has no track of that type; the item count then stays 0.
    return nullptr;
}
} // namespace

ZoomSectionValues zoomSectionValues(const zavoro::editor::EditorViewModel& vm, FocusedZoom focus) {
    ZoomSectionValues v;
    const auto clip = vm.selectedClip();
    if (focus == FocusedZoom::magic) {
        const auto& segments = vm.magicZoomSegments();
        v.itemCount = static_cast<long long>(segments.size());
        // The index is checked against the segments before use; without a valid one the selected
        // values stay empty and showsEditor() is false.
        if (const auto index = vm.zoomSegments().selectedMagicZoomSegmentIndex();
            index && *index >= 0 && *index < int(segments.size())) {
            const zavoro::timeline::MagicZoomSegment& segment = segments[std::size_t(*index)];
            double scale = 1.0;
            bool any = false;
            for (const auto& k : segment.keyframes) {
                // The first keyframe replaces the starting 1.0 instead of being compared with it,
                // so scales of 0.5 and 0.8 give 0.8, not 1.0.
                scale = any ? std::max(scale, k.scale) : k.scale;
                any = true;
            }
            v.selectedScale = any ? scale : 1.0;
            v.selectedDuration = segment.endTime - segment.startTime;
            v.selectedEffect = segment.effect;
            v.selectedRamp = zavoro::editor::EditorZoomSegments::magicZoomRampDuration(segment);
            // The focus is the centre of the first keyframe that really zooms in; if none exceeds
            // 1.0 it stays empty.
            for (const auto& k : segment.keyframes)
                if (k.scale > 1.0) {
                    v.selectedFocus = k.center;
                    break;
                }
            const double d = *v.selectedDuration;
            // The ramp may take up to half the segment less 0.01, but no more than 2.0 and never
            // less than 0.08. A duration of 3.0 gives 1.49, 10.0 gives 2.0, and 0.1 gives 0.04,
            // raised to 0.08 so the range is not reversed.
            v.rampRange = std::pair{0.08, std::max(0.08, std::min(2.0, d * 0.5 - 0.01))};
        }
    } else {
        const auto trackType = focus == FocusedZoom::camera ? zavoro::timeline::TrackType::cameraZoom
                                                            : zavoro::timeline::TrackType::videoZoom;
        const auto clipType = focus == FocusedZoom::camera ? zavoro::timeline::ClipType::cameraZoom
                                                           : zavoro::timeline::ClipType::videoZoom;
        if (const auto* track = firstTrack(vm.timeline(), trackType))
            v.itemCount = static_cast<long long>(track->clips.size());
        // Camera and main video zooms share one data type, so the clip's type must be checked
        // first; otherwise a selected camera zoom would fill the main video section too.
        if (clip && clip->clipData.type() == clipType)
            if (const auto* zoom = clip->clipData.get<zavoro::timeline::CameraZoomClipData>()) {
                v.selectedScale = zoom->targetScale;
                v.selectedDuration = clip->duration;
            }
    }
    const double lower = focus == FocusedZoom::magic ? 0.2 : 0.1;
    // A clip may last until the main video ends: with a video of 10 and a start of 4 the upper
    // bound is 6. Without a selected clip it is the full length. Close to the end the lower bound
    // wins, keeping the range valid.
    const double upper = vm.mainVideoDuration() - (clip ? clip->startTime : 0.0);
    v.durationRange = {lower, std::max(lower, upper)};
    return v;
}

double newItemScale(const zavoro::editor::EditorViewModel& vm, FocusedZoom focus) {
    switch (focus) {
    case FocusedZoom::magic:
        return 1.8;
    case FocusedZoom::camera:
        // Starts at one and a half times the present scale, but at least 1.5: a scale of 2.0 gives
        // 3.0, while 0.5 would give 0.75 and so becomes 1.5.
        return std::max(1.5, 1.5 * vm.transformSettings().cameraScale);
    case FocusedZoom::mainVideo:
        return std::max(1.5, 1.5 * vm.transformSettings().videoScale);
    }
    return 1.8;
}

QString focusPointText(zavoro::timeline::Point p) {
    // Rounds to whole percentages, unlike percentText(), which cuts: 0.256 shows as 26% here.
    return QString::asprintf("%.0f%%, %.0f%%", p.x * 100.0, p.y * 100.0);
}

} // namespace zavoro::ui::panels
