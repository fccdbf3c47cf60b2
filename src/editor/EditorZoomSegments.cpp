// The Vuzev Adaz segments of the edit and their track. The segments are the truth; the
// track shows one clip per segment, and each clip carries its segment's id, so a clip finds
// its segment by id whatever its times.

#include "editor/EditorViewModel.h"

#include <algorithm>

namespace zavoro::editor {

using timeline::EditorClip;
using timeline::EditorTrack;
using timeline::MagicZoomSegment;
using timeline::TrackType;
using Keyframe = MagicZoomSegment::ZoomKeyframe;

namespace {

EditorTrack* zoomTrack(timeline::EditorTimeline& doc) {
    for (auto& track : doc.tracks)
        if (track.type == TrackType::magicZoom) return &track;
    return nullptr;
}

std::vector<Keyframe> sortedKeyframes(const MagicZoomSegment& segment) {
    auto keys = segment.keyframes;
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    return keys;
}

} // namespace

double EditorViewModel::magicZoomLengthLimit() const {
    return std::max(0.2, duration() - 1.0);
}

double EditorViewModel::magicZoomRampDuration(const MagicZoomSegment& segment) {
    const auto keys = sortedKeyframes(segment);
    if (keys.size() < 3) return 1.0;
    // The interior keyframes are the zoomed part, also when they sit at scale 1.0.
    const double in = std::max(keys[1].time - segment.startTime, 0.05);
    const double out = std::max(segment.endTime - keys[keys.size() - 2].time, 0.05);
    return std::min(in, out);
}

MagicZoomSegment EditorViewModel::rebuildMagicZoomKeyframes(const MagicZoomSegment& segment, std::optional<double> ramp,
                                                            double length) {
    const double r0 = ramp.value_or(magicZoomRampDuration(segment));
    const double r = r0 <= 0.05 ? 0.05 : std::min(r0, std::max(0.5 * length - 0.01, 0.05));
    const auto keys = sortedKeyframes(segment);
    timeline::Point c{0.5, 0.5};
    double peak = 1.0;
    if (keys.size() >= 3) c = keys[1].center; // the first interior keyframe is where the zoom sits
    for (const auto& k : segment.keyframes)
        peak = std::max(peak, k.scale);
    const double hold = std::max(length - 2 * r, 0.0);
    MagicZoomSegment out = segment;
    const double start = segment.startTime;
    out.endTime = start + length;
    out.keyframes = {{start, c, 1.0}, {start + r, c, peak}, {start + r + hold, c, peak}, {start + length, c, 1.0}};
    return out;
}

void EditorViewModel::syncMagicZoomTrackClips() {
    timeline::EditorTimeline doc = timeline();
    const auto first = std::find_if(doc.tracks.begin(), doc.tracks.end(),
                                    [](const EditorTrack& t) { return t.type == TrackType::magicZoom; });
    const auto index = first - doc.tracks.begin();
    std::optional<QUuid> trackId;
    if (first != doc.tracks.end()) trackId = first->id;
    std::erase_if(doc.tracks, [](const EditorTrack& t) { return t.type == TrackType::magicZoom; });
    if (!magicZoomSegments().empty()) {
        EditorTrack track;
        if (trackId) track.id = *trackId;
        track.type = TrackType::magicZoom;
        int n = 0;
        for (const auto& segment : magicZoomSegments()) {
            EditorClip clip;
            clip.id = segment.id; // the clip's link to its segment
            clip.name = "Zoom " + std::to_string(++n);
            clip.startTime = segment.startTime;
            clip.duration = std::max(segment.endTime - segment.startTime, 0.1);
            clip.color = timeline::trackColor(TrackType::magicZoom);
            clip.clipData = timeline::ClipData::magicZoom({});
            track.clips.push_back(std::move(clip));
        }
        if (trackId && index < static_cast<std::ptrdiff_t>(doc.tracks.size()))
            doc.tracks.insert(doc.tracks.begin() + index, std::move(track));
        else
            doc.tracks.push_back(std::move(track));
    }
    timeline.set(std::move(doc));
    if (!magicZoomSegments().empty()) saveProjectInBackground();
}

std::optional<int> EditorViewModel::magicZoomSegmentIndexOf(const QUuid& id) const {
    const auto& list = magicZoomSegments();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id) return static_cast<int>(i);
    return std::nullopt;
}

std::optional<int> EditorViewModel::selectedMagicZoomSegmentIndex() const {
    const auto id = selectedClipId();
    if (!id) return std::nullopt;
    for (const auto& track : timeline().tracks)
        if (track.type == TrackType::magicZoom)
            for (const auto& clip : track.clips)
                if (clip.id == *id) return magicZoomSegmentIndexOf(clip.id);
    return std::nullopt;
}

void EditorViewModel::addMagicZoomSegment(std::optional<timeline::MagicZoomEffect> effect, double start, double scale,
                                          double length) {
    const double d = duration();
    // Start first (inside the edit, room for the shortest segment), then the length.
    start = std::clamp(start, 0.0, std::max(0.0, d - 0.2));
    double l = std::clamp(length, 0.2, magicZoomLengthLimit());
    if (d > 0.0) l = std::max(std::min(l, d - start), std::min(0.2, d - start));
    const double r = std::min(0.5 * l, 1.0);
    MagicZoomSegment segment;
    segment.startTime = start;
    segment.endTime = start + l;
    const timeline::Point c{0.5, 0.5};
    segment.keyframes = {{start, c, 1.0}, {start + r, c, scale}, {start + l - r, c, scale}, {start + l, c, 1.0}};
    segment.effect = effect.value_or(timeline::magicZoomDefaultEffect());
    pushUndoState();
    auto list = magicZoomSegments();
    list.push_back(segment);
    std::stable_sort(list.begin(), list.end(),
                     [](const MagicZoomSegment& a, const MagicZoomSegment& b) { return a.startTime < b.startTime; });
    magicZoomSegments.set(std::move(list));
    syncMagicZoomTrackClips();
    for (const auto& track : timeline().tracks)
        if (track.type == TrackType::magicZoom) {
            setSelectedClipId(segment.id);
            selectedTrackId.set(track.id);
        }
}

// Changes the selected segment through `change`; nothing (and no undo step) when no segment
// is selected or the change leaves it as it was. The panel's sliders name their `slider`:
// the steps of one drag on one segment are one undo step.
bool EditorViewModel::editSelectedSegment(const std::function<void(MagicZoomSegment&)>& change, const char* slider) {
    const auto index = selectedMagicZoomSegmentIndex();
    if (!index) return false;
    auto list = magicZoomSegments();
    MagicZoomSegment& segment = list[static_cast<std::size_t>(*index)];
    const MagicZoomSegment before = segment;
    change(segment);
    if (segment == before) return false;
    if (slider)
        pushUndoStateInGroup(QString::fromLatin1(slider) + QLatin1Char(':') + segment.id.toString(QUuid::WithoutBraces));
    else
        pushUndoState();
    magicZoomSegments.set(std::move(list));
    return true;
}

void EditorViewModel::setSelectedMagicZoomScale(double scale) {
    std::optional<std::pair<double, double>> span;
    const bool changed = editSelectedSegment([&](MagicZoomSegment& s) {
        span = std::pair{s.startTime, s.endTime};
        // Every keyframe but the two ends: a segment set to 1.0 stays editable.
        auto order = s.keyframes;
        std::vector<std::size_t> byTime(order.size());
        for (std::size_t i = 0; i < byTime.size(); ++i)
            byTime[i] = i;
        std::stable_sort(byTime.begin(), byTime.end(),
                         [&](std::size_t a, std::size_t b) { return order[a].time < order[b].time; });
        for (std::size_t i = 1; i + 1 < byTime.size(); ++i)
            s.keyframes[byTime[i]].scale = scale;
    }, "magicZoomScale");
    if (!changed || !span) return;
    auto events = magicZoomEvents();
    for (auto& e : events)
        if (e.timestamp >= span->first && e.timestamp <= span->second) e.zoomScale = scale;
    magicZoomEvents.set(std::move(events));
    rebuildComposition(false);
    saveProjectInBackground();
}

void EditorViewModel::deleteSelectedMagicZoomSegment() {
    const auto index = selectedMagicZoomSegmentIndex();
    if (!index) return;
    pushUndoState();
    auto list = magicZoomSegments();
    list.erase(list.begin() + *index);
    magicZoomSegments.set(std::move(list));
    setSelectedClipId(std::nullopt);
    selectedTrackId.set(std::nullopt);
    syncMagicZoomTrackClips();
    rebuildComposition(false);
    saveProjectInBackground();
}

void EditorViewModel::setSelectedMagicZoomDuration(double length) {
    if (!(length > 0.0)) return;
    const double l = std::clamp(length, 0.2, magicZoomLengthLimit());
    const bool changed = editSelectedSegment(
        [&](MagicZoomSegment& s) { s = rebuildMagicZoomKeyframes(s, magicZoomRampDuration(s), l); },
        "magicZoomDuration");
    if (!changed) return;
    const auto id = *selectedClipId();
    timeline.modify([&](timeline::EditorTimeline& doc) {
        if (EditorTrack* track = zoomTrack(doc))
            for (auto& clip : track->clips)
                if (clip.id == id) clip.duration = l;
    });
    updateTimelineDuration();
    rebuildComposition(false);
    saveProjectInBackground();
}

void EditorViewModel::setSelectedMagicZoomRampDuration(double ramp) {
    const bool changed = editSelectedSegment([&](MagicZoomSegment& s) {
        const double l = std::max(s.endTime - s.startTime, 0.2);
        const double r = std::clamp(ramp, 0.05, std::max(0.5 * l - 0.01, 0.05));
        s = rebuildMagicZoomKeyframes(s, r, l);
    }, "magicZoomRamp");
    if (!changed) return;
    rebuildComposition(false);
    saveProjectInBackground();
}

void EditorViewModel::setSelectedMagicZoomEffect(timeline::MagicZoomEffect effect) {
    const bool changed = editSelectedSegment([&](MagicZoomSegment& s) { s.effect = effect; });
    timeline::setMagicZoomDefaultEffect(effect);
    if (!changed) return;
    rebuildComposition(false);
    saveProjectInBackground();
}

// The segment of the clip at this position of the Vuzev Adaz track.
std::optional<int> EditorViewModel::segmentIndexOfZoomClip(int clipIndex) const {
    for (const auto& track : timeline().tracks) {
        if (track.type != TrackType::magicZoom) continue;
        if (clipIndex < 0 || clipIndex >= static_cast<int>(track.clips.size())) return std::nullopt;
        return magicZoomSegmentIndexOf(track.clips[static_cast<std::size_t>(clipIndex)].id);
    }
    return std::nullopt;
}

void EditorViewModel::shiftMagicZoomSegmentsForMovedClips(int clipIndex, double shift) {
    const auto index = segmentIndexOfZoomClip(clipIndex);
    if (!index) return;
    auto list = magicZoomSegments();
    auto& s = list[static_cast<std::size_t>(*index)];
    s.startTime += shift;
    s.endTime += shift;
    for (auto& k : s.keyframes)
        k.time += shift;
    magicZoomSegments.set(std::move(list));
}

void EditorViewModel::syncMagicZoomSegmentForTrimmedClip(int clipIndex, double change) {
    const auto index = segmentIndexOfZoomClip(clipIndex);
    if (!index) return;
    auto list = magicZoomSegments();
    auto& s = list[static_cast<std::size_t>(*index)];
    const double l = std::clamp(s.endTime - s.startTime + change, 0.2, magicZoomLengthLimit());
    s = rebuildMagicZoomKeyframes(s, magicZoomRampDuration(s), l);
    magicZoomSegments.set(std::move(list));
    rebuildComposition(false);
    saveProjectInBackground();
}

} // namespace zavoro::editor
