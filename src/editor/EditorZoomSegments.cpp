// The Vuzev Adaz segments of the edit and their track. The segments are the truth; the
// track shows one clip per segment, and each clip carries its segment's id, so a clip finds
// its segment by id whatever its times (a clip with another id, by its start time).

#include "editor/EditorZoomSegments.h"

#include "editor/EditorPartHost.h"
#include "editor/EditorZoomRegeneration.h"

#include "editing/DeleteClips.h"
#include "services/ToastManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

namespace zavoro::editor {

using timeline::EditorClip;
using timeline::EditorTrack;
using timeline::MagicZoomSegment;
using timeline::TrackType;
using Keyframe = MagicZoomSegment::ZoomKeyframe;

namespace {

// The pointer leads into the track list, so it holds only until tracks are added or removed. Null
// when there is no zoom track.
EditorTrack* zoomTrack(timeline::EditorTimeline& doc) {
    for (auto& track : doc.tracks)
        if (track.type == TrackType::magicZoom) return &track;
    return nullptr;
}

// A sorted copy: stored keyframes need not be in time order, and callers pick the ends and the
// interior by position.
std::vector<Keyframe> sortedKeyframes(const MagicZoomSegment& segment) {
    auto keys = segment.keyframes;
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    return keys;
}

// The number of a clip named "Zoom <n>", else 0.
int zoomNumber(const std::string& name) {
    bool ok = false;
    const QString text = QString::fromStdString(name);
    if (!text.startsWith(QLatin1String("Zoom "))) return 0;
    const int n = text.mid(5).toInt(&ok);
    // Zoom 12 gives 12, while Zoom in and Zoom -3 give 0, so clips with names of their own do not
    // disturb the numbering.
    return ok && n > 0 ? n : 0;
}

// Rebuilds the Vuzev Adaz track from the segments, one clip per segment carrying the
// segment's id, at the place of the first old one; no segments leave no track. A segment
// whose clip was there keeps that clip's name; a new one takes the next free number. Gives
// the track's id.
std::optional<QUuid> placeZoomTrack(timeline::EditorTimeline& doc,
                                    const std::vector<MagicZoomSegment>& segments) {
    const auto first = std::find_if(doc.tracks.begin(), doc.tracks.end(),
                                    [](const EditorTrack& t) { return t.type == TrackType::magicZoom; });
    // Taken as a number because removing tracks invalidates the iterator. It stays right after the
    // removal, since no track before the first zoom track is removed.
    const auto index = first - doc.tracks.begin();
    std::optional<QUuid> trackId;
    // The old track's id is reused, so a selection that refers to the track still finds it.
    if (first != doc.tracks.end()) trackId = first->id;
    // Names come from the clips that still have a segment, and only those count towards the
    // highest number. With Zoom 1 and Zoom 4 kept, a new clip becomes Zoom 5, even if a Zoom 9 has
    // just gone.
    std::map<QUuid, std::string> names;
    int n = 0;
    for (const auto& old : doc.tracks)
        if (old.type == TrackType::magicZoom)
            for (const auto& clip : old.clips)
                if (std::any_of(segments.begin(), segments.end(),
                                [&](const MagicZoomSegment& s) { return s.id == clip.id; })) {
                    names.emplace(clip.id, clip.name);
                    n = std::max(n, zoomNumber(clip.name));
                }
    // Removes every zoom track, so a timeline that had several ends up with one.
    std::erase_if(doc.tracks, [](const EditorTrack& t) { return t.type == TrackType::magicZoom; });
    if (segments.empty()) return std::nullopt;
    EditorTrack track;
    if (trackId) track.id = *trackId;
    track.type = TrackType::magicZoom;
    for (const auto& segment : segments) {
        EditorClip clip;
        clip.id = segment.id; // the clip's link to its segment
        const auto named = names.find(segment.id);
        clip.name = named != names.end() ? named->second : "Zoom " + std::to_string(++n);
        clip.startTime = segment.startTime;
        // Even a segment of no or negative length gets a clip of 0.1 s.
        clip.duration = std::max(segment.endTime - segment.startTime, 0.1);
        clip.color = timeline::trackColor(TrackType::magicZoom);
        clip.clipData = timeline::ClipData::magicZoom({});
        track.clips.push_back(std::move(clip));
    }
    // Read before the track is moved into the list, after which the local one must not be relied
    // on.
    const QUuid id = track.id;
    // When the old track was the last one, its index now equals the size and the new track is
    // appended. Without an old track it also goes to the end.
    if (trackId && index < static_cast<std::ptrdiff_t>(doc.tracks.size()))
        doc.tracks.insert(doc.tracks.begin() + index, std::move(track));
    else
        doc.tracks.push_back(std::move(track));
    return id;
}

// Every keyframe but the two ends (in time order) at `scale`: those are the zoomed part, so a
// segment set to 1.0 stays editable.
void setInteriorScale(MagicZoomSegment& s, double scale) {
    // Sorts positions instead of keyframes, so the segment's own keyframe order is unchanged.
    std::vector<std::size_t> byTime(s.keyframes.size());
    for (std::size_t i = 0; i < byTime.size(); ++i)
        byTime[i] = i;
    std::stable_sort(byTime.begin(), byTime.end(),
                     [&](std::size_t a, std::size_t b) { return s.keyframes[a].time < s.keyframes[b].time; });
    // Written as i + 1 < size because size - 1 would wrap around for an empty list. With two
    // keyframes or fewer nothing changes.
    for (std::size_t i = 1; i + 1 < byTime.size(); ++i)
        s.keyframes[byTime[i]].scale = scale;
}

// The segment's id is part of the name, so drags of the same slider on two segments do not fall
// into one undo group.
QString undoGroupOf(const char* what, const MagicZoomSegment& segment) {
    return QLatin1String(what) + QLatin1Char(':') + segment.id.toString(QUuid::WithoutBraces);
}

} // namespace

// One second less than the edit: 29 s for an edit of 30. The floor of 0.2 keeps the range valid
// for the std::clamp calls that use this as their upper bound.
double EditorZoomSegments::magicZoomLengthLimit() const {
    return std::max(0.2, state_.playback().duration() - 1.0);
}

// Reads the ramp back from the keyframes as the shorter of the way in and the way out. A segment
// from 10 to 16 s with interior keyframes at 11 and 14.5 has ramps of 1 and 1.5, so the result is
// 1.
double EditorZoomSegments::magicZoomRampDuration(const MagicZoomSegment& segment) {
    const auto keys = sortedKeyframes(segment);
    // Without an interior keyframe there is no ramp to measure, and one second is assumed.
    if (keys.size() < 3) return 1.0;
    // The interior keyframes are the zoomed part, also when they sit at scale 1.0.
    const double in = std::max(keys[1].time - segment.startTime, 0.05);
    // The last interior keyframe; with three keyframes it is the same one that ended the way in.
    const double out = std::max(segment.endTime - keys[keys.size() - 2].time, 0.05);
    return std::min(in, out);
}

// Gives a copy with the same start, id and effect, but a new end and exactly four keyframes
// sharing one centre. All changes of length or ramp made by the panel or by trimming go through
// here.
MagicZoomSegment EditorZoomSegments::rebuildMagicZoomKeyframes(const MagicZoomSegment& segment,
                                                               std::optional<double> ramp, double length) {
    const double r0 = ramp.value_or(magicZoomRampDuration(segment));
    // The ramp gives way when the segment gets short: a ramp of 1.0 in a length of 1.5 becomes
    // 0.74 and leaves a hold of 0.02. It never goes below 0.05.
    const double r = r0 <= 0.05 ? 0.05 : std::min(r0, std::max(0.5 * length - 0.01, 0.05));
    const auto keys = sortedKeyframes(segment);
    timeline::Point c{0.5, 0.5};
    double peak = 1.0;
    if (keys.size() >= 3) c = keys[1].center; // the first interior keyframe is where the zoom sits
    // Starting from 1.0, so the result never shows less than the whole picture.
    for (const auto& k : segment.keyframes)
        peak = std::max(peak, k.scale);
    const double hold = std::max(length - 2 * r, 0.0);
    MagicZoomSegment out = segment;
    const double start = segment.startTime;
    out.endTime = start + length;
    // Start 10, length 6 and ramp 1 give keyframes at 10, 11, 15 and 16 s.
    out.keyframes = {
        {start, c, 1.0}, {start + r, c, peak}, {start + r + hold, c, peak}, {start + length, c, 1.0}};
    return out;
}

// Must follow any change that adds or removes segments, since the clips are rebuilt from the list
// and not updated by themselves.
void EditorZoomSegments::syncMagicZoomTrackClips() {
    timeline::EditorTimeline doc = state_.document().timeline();
    placeZoomTrack(doc, state_.zoomData().magicZoomSegments());
    state_.document().timeline.set(std::move(doc));
    // With no segments left nothing is saved here; a caller that removed the last one has to save
    // itself.
    if (!state_.zoomData().magicZoomSegments().empty()) state_.saveProjectInBackground();
}

// The index is good only until the list changes, as adding or merging sorts it anew.
std::optional<int> EditorZoomSegments::magicZoomSegmentIndexOf(const QUuid& id) const {
    const auto& list = state_.zoomData().magicZoomSegments();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id) return static_cast<int>(i);
    return std::nullopt;
}

// Gives the first segment in list order that starts within 0.1 s, not the nearest one.
std::optional<int> EditorZoomSegments::findMagicZoomSegmentIndex(double time) const {
    const auto& list = state_.zoomData().magicZoomSegments();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (std::abs(list[i].startTime - time) < 0.1) return static_cast<int>(i);
    return std::nullopt;
}

// By id; a clip that carries another id (a stored track of an older version, a clip cut in
// two) finds its segment by its start time.
std::optional<int> EditorZoomSegments::segmentIndexOfClip(const EditorClip& clip) const {
    if (const auto index = magicZoomSegmentIndexOf(clip.id)) return index;
    return findMagicZoomSegmentIndex(clip.startTime);
}

// Nothing when no clip is selected or when the selected clip is not on a zoom track.
std::optional<int> EditorZoomSegments::selectedMagicZoomSegmentIndex() const {
    const auto id = state_.selectedClipId();
    if (!id) return std::nullopt;
    for (const auto& track : state_.document().timeline().tracks)
        if (track.type == TrackType::magicZoom)
            for (const auto& clip : track.clips)
                if (clip.id == *id) return segmentIndexOfClip(clip);
    return std::nullopt;
}

std::optional<std::pair<double, double>>
EditorZoomSegments::freePlaceForZoom(const std::vector<MagicZoomSegment>& segments, double start,
                                     double length, double duration) {
    // Gives the start and length of a place that touches no segment, or nothing when no free
    // stretch holds the shortest zoom. The result may start elsewhere and be shorter than asked.
    constexpr double shortest = 0.2;
    // An unknown duration counts as an edit without end.
    const double end = duration > 0.0 ? duration : std::numeric_limits<double>::infinity();
    // The free stretches between the segments, in time order.
    std::vector<std::pair<double, double>> taken;
    for (const auto& s : segments)
        taken.emplace_back(s.startTime, s.endTime);
    std::sort(taken.begin(), taken.end());
    std::vector<std::pair<double, double>> free;
    // The end of what is covered so far. Taking the maximum handles segments that overlap or lie
    // inside one another: 2–5, 3–4 and 8–10 in an edit of 12 s leave 0–2, 5–8 and 10–12.
    double from = 0.0;
    for (const auto& [a, b] : taken) {
        if (a > from) free.emplace_back(from, std::min(a, end));
        from = std::max(from, b);
    }
    if (from < end) free.emplace_back(from, end);
    // The tiny tolerance keeps a stretch of exactly 0.2 s that rounding made a hair shorter.
    // Stretches turned negative by segments beyond the end go here as well.
    std::erase_if(free, [&](const auto& f) { return f.second - f.first < shortest - 1e-9; });
    start = std::clamp(start, 0.0, std::max(0.0, end - shortest));
    // The stretch at the start, else the next one after it, else the last one before it.
    for (const auto& [a, b] : free) {
        // With those stretches, a zoom of 4 s wanted at 4 skips 0–2 and takes 5–8, shortened to 3
        // s.
        const double at = std::max(start, a);
        if (b - at >= shortest - 1e-9) return std::pair(at, std::min(length, b - at));
    }
    if (free.empty()) return std::nullopt;
    // Every stretch ends before the wanted start or too soon after it, so the zoom goes to the end
    // of the last one, as close as it can get. With only 0–2 free, one second wanted at 6 lands at
    // 1–2. An edit without end never comes this far, as its last stretch always fits.
    const auto [a, b] = free.back();
    const double l = std::min(length, b - a);
    return std::pair(b - l, l);
}

void EditorZoomSegments::addMagicZoomSegment(std::optional<timeline::MagicZoomEffect> effect, double start,
                                             double scale, double length) {
    const double d = state_.playback().duration();
    // Start first (inside the edit, room for the shortest segment), then the length; a new
    // zoom never lies over another: it takes the free stretch at the start (shortened to it),
    // else the nearest one that holds the shortest zoom.
    start = std::clamp(start, 0.0, std::max(0.0, d - 0.2));
    double l = std::clamp(length, 0.2, magicZoomLengthLimit());
    // Cut to what is left of the edit: 3 s wanted at 9.5 in an edit of 10 become 0.5.
    if (d > 0.0) l = std::max(std::min(l, d - start), std::min(0.2, d - start));
    const auto place = freePlaceForZoom(state_.zoomData().magicZoomSegments(), start, l, d);
    // Leaves before the undo step is pushed, so a refused zoom changes nothing and adds nothing to
    // undo.
    if (!place) {
        state_.toast(QStringLiteral("No room for another zoom: zooms cover the whole video"),
                     static_cast<int>(services::ToastManager::ToastStyle::warning));
        return;
    }
    std::tie(start, l) = *place;
    // A zoom of 3 s gets ramps of 1 s and a hold of 1 s. At 2 s or less the ramps take half each
    // and the two middle keyframes fall on the same time.
    const double r = std::min(0.5 * l, 1.0);
    MagicZoomSegment segment;
    segment.startTime = start;
    segment.endTime = start + l;
    const timeline::Point c{0.5, 0.5};
    segment.keyframes = {
        {start, c, 1.0}, {start + r, c, scale}, {start + l - r, c, scale}, {start + l, c, 1.0}};
    segment.effect = effect.value_or(state_.zoomRegeneration().defaultMagicZoomEffect());
    // Pushed while the state still holds the old list.
    state_.pushUndoState();
    auto list = state_.zoomData().magicZoomSegments();
    list.push_back(segment);
    std::stable_sort(list.begin(), list.end(), [](const MagicZoomSegment& a, const MagicZoomSegment& b) {
        return a.startTime < b.startTime;
    });
    state_.zoomData().magicZoomSegments.set(std::move(list));
    // Has to come before the selection below, because the new segment's clip exists only after the
    // track is rebuilt.
    syncMagicZoomTrackClips();
    for (const auto& track : state_.document().timeline().tracks)
        if (track.type == TrackType::magicZoom) {
            // The segment's id is also its clip's id, so it can be selected directly.
            state_.setSelectedClipId(segment.id);
            state_.document().selectedTrackId.set(track.id);
        }
    // The preview shows the new segment from its next frame on, whatever was edited before.
    state_.rebuildComposition();
}

// Changes the selected segment through `change`; nothing (and no undo step) when no segment
// is selected or the change leaves it as it was. The panel's sliders name their `slider`:
// the steps of one drag on one segment are one undo step.
bool EditorZoomSegments::editSelectedSegment(const std::function<void(MagicZoomSegment&)>& change,
                                             const char* slider) {
    const auto index = selectedMagicZoomSegmentIndex();
    if (!index) return false;
    // The change is made on a copy, so the state is still untouched when the undo step is pushed.
    auto list = state_.zoomData().magicZoomSegments();
    MagicZoomSegment& segment = list[static_cast<std::size_t>(*index)];
    const MagicZoomSegment before = segment;
    change(segment);
    // Comparing with the old segment keeps a slider that stays in place from filling the undo
    // history.
    if (segment == before) return false;
    if (slider)
        state_.pushUndoState(undoGroupOf(slider, segment));
    else
        state_.pushUndoState();
    state_.zoomData().magicZoomSegments.set(std::move(list));
    // Only the segment list has changed by now. The callers use the result to decide whether to
    // rebuild the composition and save.
    return true;
}

void EditorZoomSegments::setSelectedMagicZoomScale(double scale) {
    if (const auto index = selectedMagicZoomSegmentIndex()) setMagicZoomSegmentScale(*index, scale);
}

bool EditorZoomSegments::setMagicZoomSegmentScale(int index, double scale) {
    const auto& list = state_.zoomData().magicZoomSegments();
    // False for an index outside the list or a scale that is NaN or infinite, before anything is
    // touched.
    if (index < 0 || index >= static_cast<int>(list.size()) || !std::isfinite(scale)) return false;
    const MagicZoomSegment& segment = list[static_cast<std::size_t>(index)];
    if (segment.keyframes.size() < 2) return false;
    // The segments and triggers are changed together in one document and committed as a single
    // edit, so undo takes both back at once.
    const editing::EditDocument before = state_.editDocument();
    editing::EditDocument after = before;
    setInteriorScale(after.magicZoomSegments[static_cast<std::size_t>(index)], scale);
    // Triggers inside the segment, both ends included, take the same scale, so the triggers and
    // the segment agree.
    for (auto& e : after.magicZoomEvents)
        if (e.timestamp >= segment.startTime && e.timestamp <= segment.endTime) e.zoomScale = scale;
    editing::Edit edit = editing::commit(before, std::move(after));
    // `segment` refers into the state's list, so its id is read before commitEdit.
    edit.undoGroup = undoGroupOf("magicZoomScale", segment);
    return state_.commitEdit(edit);
}

bool EditorZoomSegments::setMagicZoomSegmentCenter(int index, timeline::Point center) {
    const auto& list = state_.zoomData().magicZoomSegments();
    if (index < 0 || index >= static_cast<int>(list.size()) || !std::isfinite(center.x) ||
        !std::isfinite(center.y))
        return false;
    const MagicZoomSegment& segment = list[static_cast<std::size_t>(index)];
    if (segment.keyframes.size() < 2) return false;
    // Where the zoom looks now (outside the segment: where it settles), moved to `center`.
    const auto now = segment.zoomState(state_.playback().currentTime());
    // The offset is measured from the centre shown at the playhead, so what the user sees there
    // ends up at the requested point.
    const timeline::Point from = now ? now->center : EditorZoomRegeneration::magicZoomFocusCenter(segment);
    const double dx = center.x - from.x;
    const double dy = center.y - from.y;
    const editing::EditDocument before = state_.editDocument();
    editing::EditDocument after = before;
    // Every keyframe moves by the same offset, which keeps the pans inside a merged segment. Going
    // from (0.5, 0.5) to (0.7, 0.4) takes a keyframe at (0.6, 0.6) to (0.8, 0.5).
    for (auto& k : after.magicZoomSegments[static_cast<std::size_t>(index)].keyframes) {
        k.center.x += dx;
        k.center.y += dy;
    }
    editing::Edit edit = editing::commit(before, std::move(after));
    edit.undoGroup = undoGroupOf("magicZoomCenter", segment);
    return state_.commitEdit(edit);
}

void EditorZoomSegments::deleteSelectedMagicZoomSegment() {
    const auto index = selectedMagicZoomSegmentIndex();
    if (!index) return;
    state_.pushUndoState();
    auto list = state_.zoomData().magicZoomSegments();
    list.erase(list.begin() + *index);
    state_.zoomData().magicZoomSegments.set(std::move(list));
    // Cleared before the rebuild, which takes away the selected clip and, with the last segment,
    // its track.
    state_.setSelectedClipId(std::nullopt);
    state_.document().selectedTrackId.set(std::nullopt);
    syncMagicZoomTrackClips();
    state_.rebuildComposition();
    // Needed for the last segment: syncMagicZoomTrackClips does not save once the list is empty.
    state_.saveProjectInBackground();
}

void EditorZoomSegments::setSelectedMagicZoomDuration(double length) {
    // The negated test turns away NaN along with zero and negative lengths.
    if (!(length > 0.0)) return;
    const double l = std::clamp(length, 0.2, magicZoomLengthLimit());
    // The current ramp is measured and passed on, so a longer zoom gets a longer hold and the same
    // ramp.
    const bool changed = editSelectedSegment(
        [&](MagicZoomSegment& s) { s = rebuildMagicZoomKeyframes(s, magicZoomRampDuration(s), l); },
        "magicZoomDuration");
    if (!changed) return;
    // Can be read without a test, because a change is reported only when a selected clip led to a
    // segment.
    const auto id = *state_.selectedClipId();
    // Only the selected clip is resized, without rebuilding the track. It is matched by its own
    // id, which can differ from the segment's when it was found by start time.
    state_.document().timeline.modify([&](timeline::EditorTimeline& doc) {
        if (EditorTrack* track = zoomTrack(doc))
            for (auto& clip : track->clips)
                if (clip.id == id) clip.duration = l;
    });
    state_.updateTimelineDuration();
    state_.rebuildComposition();
    state_.saveProjectInBackground();
}

void EditorZoomSegments::setSelectedMagicZoomRampDuration(double ramp) {
    const bool changed = editSelectedSegment(
        [&](MagicZoomSegment& s) {
            const double l = std::max(s.endTime - s.startTime, 0.2);
            // In a segment of 6 s a requested ramp of 5 becomes 2.99. The inner maximum keeps the
            // upper bound from falling below 0.05.
            const double r = std::clamp(ramp, 0.05, std::max(0.5 * l - 0.01, 0.05));
            s = rebuildMagicZoomKeyframes(s, r, l);
        },
        "magicZoomRamp");
    if (!changed) return;
    state_.rebuildComposition();
    state_.saveProjectInBackground();
}

void EditorZoomSegments::setSelectedMagicZoomEffect(timeline::MagicZoomEffect effect) {
    const bool changed = editSelectedSegment([&](MagicZoomSegment& s) { s.effect = effect; });
    // The chosen effect becomes the default for later zooms even when no segment is selected or
    // the selected one already has it.
    state_.zoomRegeneration().storeDefaultMagicZoomEffect(effect);
    if (!changed) return;
    state_.rebuildComposition();
    state_.saveProjectInBackground();
}

// The segment of the clip at this position of the Vuzev Adaz track, which was moved by `moved`.
std::optional<int> EditorZoomSegments::segmentIndexOfZoomClip(int clipIndex, double moved) const {
    for (const auto& track : state_.document().timeline().tracks) {
        if (track.type != TrackType::magicZoom) continue;
        if (clipIndex < 0 || clipIndex >= static_cast<int>(track.clips.size())) return std::nullopt;
        EditorClip before = track.clips[static_cast<std::size_t>(clipIndex)];
        // The clip has already moved but its segment has not, so the search by start time must use
        // the old place: a clip moved from 5 to 8 s by 3 is looked up at 5.
        before.startTime -= moved;
        return segmentIndexOfClip(before);
    }
    return std::nullopt;
}

// Gives the selected clips of the first zoom track in time order; a merge needs at least two of
// them.
std::vector<EditorClip> EditorZoomSegments::canMergeMagicZoomClips() const {
    std::vector<EditorClip> clips;
    for (const auto& track : state_.document().timeline().tracks) {
        if (track.type != TrackType::magicZoom) continue;
        for (const auto& clip : track.clips)
            if (state_.document().selectedClipIds().count(clip.id)) clips.push_back(clip);
        break;
    }
    editing::sortClipsByStartTime(clips);
    return clips;
}

bool EditorZoomSegments::mergeMagicZoomClips() {
    const std::vector<EditorClip> clips = canMergeMagicZoomClips();
    if (clips.size() < 2) return false;
    std::vector<MagicZoomSegment> found;
    for (const auto& clip : clips) {
        // Two clips can lead to one segment when the search falls back to start times, so each
        // segment is collected once. If fewer than two different ones remain, nothing is merged.
        const auto index = segmentIndexOfClip(clip);
        if (!index) continue;
        const MagicZoomSegment& segment =
            state_.zoomData().magicZoomSegments()[static_cast<std::size_t>(*index)];
        if (std::none_of(found.begin(), found.end(),
                         [&](const MagicZoomSegment& s) { return s.id == segment.id; }))
            found.push_back(segment);
    }
    if (found.size() < 2) return false;
    const auto merged = EditorZoomRegeneration::mergeMagicZoomSegments(found);
    if (!merged) return false;

    const editing::EditDocument before = state_.editDocument();
    editing::EditDocument after = before;
    // Done with the copies in `found`, so the triggers go together with the segments they lie in.
    for (const auto& segment : found)
        editing::removeZoomEventsInSegment(after, segment);
    std::erase_if(after.magicZoomSegments, [&](const MagicZoomSegment& s) {
        return std::any_of(found.begin(), found.end(),
                           [&](const MagicZoomSegment& f) { return f.id == s.id; });
    });
    after.magicZoomSegments.push_back(*merged);
    std::stable_sort(
        after.magicZoomSegments.begin(), after.magicZoomSegments.end(),
        [](const MagicZoomSegment& a, const MagicZoomSegment& b) { return a.startTime < b.startTime; });
    // The track is rebuilt inside the edited document instead of through syncMagicZoomTrackClips,
    // so segments, triggers and clips form one edit.
    const std::optional<QUuid> trackId = placeZoomTrack(after.timeline, after.magicZoomSegments);
    editing::Edit edit = editing::commit(before, std::move(after));
    // The new clip carries the merged segment's id, so selecting that id selects the clip.
    edit.selectedClipIds = std::vector<QUuid>{merged->id};
    edit.selectedTrackId = trackId;
    return state_.commitEdit(edit);
}

// Meant to be called after the clip itself has moved by `shift`. It pushes no undo step and
// neither rebuilds nor saves; that is left to the caller.
void EditorZoomSegments::shiftMagicZoomSegmentsForMovedClips(int clipIndex, double shift) {
    const auto index = segmentIndexOfZoomClip(clipIndex, shift);
    if (!index) return;
    auto list = state_.zoomData().magicZoomSegments();
    auto& s = list[static_cast<std::size_t>(*index)];
    s.startTime += shift;
    s.endTime += shift;
    // Keyframe times are positions in the edit, not offsets from the segment's start, so they have
    // to move along.
    for (auto& k : s.keyframes)
        k.time += shift;
    state_.zoomData().magicZoomSegments.set(std::move(list));
}

void EditorZoomSegments::syncMagicZoomSegmentForTrimmedClip(int clipIndex, double change) {
    const auto index = segmentIndexOfZoomClip(clipIndex);
    if (!index) return;
    auto list = state_.zoomData().magicZoomSegments();
    auto& s = list[static_cast<std::size_t>(*index)];
    // `change` is the difference in length, negative when the clip got shorter: a segment of 4 s
    // with -1.5 becomes 2.5 s long. Its start stays, and the ramp is kept as far as it fits.
    const double l = std::clamp(s.endTime - s.startTime + change, 0.2, magicZoomLengthLimit());
    s = rebuildMagicZoomKeyframes(s, magicZoomRampDuration(s), l);
    state_.zoomData().magicZoomSegments.set(std::move(list));
    state_.rebuildComposition();
    state_.saveProjectInBackground();
}

} // namespace zavoro::editor
