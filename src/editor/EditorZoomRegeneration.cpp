// Where the Vuzev Adaz data of an open project comes from: the stored zooms.json, else the
// project's older zoom data, else segments generated once from the recorded clicks (or the
// clicks of the cursor recording) and written back, so that later openings take them as they
// are. The recorded mouse events are kept exactly as recorded; the editor's own zoom triggers
// are stored beside them.

#include "editor/EditorZoomRegeneration.h"

#include "editor/EditorPartHost.h"
#include "editor/EditorZoomSegments.h"

#include "core/Files.h"
#include "core/JsonCoding.h"
#include "core/Log.h"
#include "core/UserDefaults.h"
#include "editing/MagicZoomSegmentBuilder.h"
#include "editor/ProjectSaver.h"

#include <algorithm>
#include <cmath>

namespace zavoro::editor {

using timeline::EditorZoomEvent;
using timeline::MagicZoomSegment;
using timeline::Point;
using timeline::TrackType;

namespace {

// The preference that keeps the last chosen zoom effect's raw value.
constexpr const char* magicZoomDefaultEffectKey = "magicZoomDefaultEffect";

// Triggers made from recorded clicks, and from the clicks of a cursor recording.
constexpr double recordedClickScale = 1.6;
constexpr double cursorClickScale = 2.0;
// Seconds, as are all trigger and segment times here; cursor recordings count in milliseconds and
// are converted on the way in.
constexpr double triggerDuration = 1.0;
// Generated segments this close together become one.
constexpr double regenerationMergeGap = 1.2;

// NaN is tested first because std::clamp would hand it back unchanged. Infinite values end at 0 or
// 1.
double unitInterval(double v) {
    if (std::isnan(v)) return 0.0;
    return std::clamp(v, 0.0, 1.0);
}

// Both sources of clicks build their triggers here. The event type matters:
// regenerateMagicZoomSegments takes only triggers marked as clicks.
EditorZoomEvent clickTrigger(double time, Point target, double scale) {
    EditorZoomEvent trigger;
    trigger.timestamp = time;
    trigger.targetPoint = target;
    trigger.zoomScale = scale;
    trigger.duration = triggerDuration;
    trigger.eventType = EditorZoomEvent::EventType::click;
    return trigger;
}

// Other kinds of recorded events make no trigger, yet they stay in recordedZoomEvents_ and are
// written back with the rest.
bool isClick(project::MagicZoomEvent::EventType type) {
    using T = project::MagicZoomEvent::EventType;
    return type == T::leftClick || type == T::rightClick || type == T::doubleClick;
}

// Where the pointer was at a cursor-recording click without a position of its own.
std::optional<Point> positionAt(const std::vector<timeline::CursorRecordingMove>& moves, double timeMs) {
    if (moves.empty()) return std::nullopt;
    // The whole list is scanned, so the moves need not be in time order; of moves with equal times
    // the first wins. With moves at 100, 300 and 500 ms, a click at 400 ms takes the position of
    // the one at 300.
    const timeline::CursorRecordingMove* latest = nullptr;
    for (const auto& move : moves)
        if (move.time_ms <= timeMs && (!latest || move.time_ms > latest->time_ms)) latest = &move;
    // A click earlier than every move takes the first listed move as the nearest thing known.
    if (!latest) latest = &moves.front();
    return Point{latest->x, latest->y};
}

// Loading asks this before placing clips, so a zoom track that came with the timeline is left as
// it is.
bool hasZoomTrack(const timeline::EditorTimeline& doc) {
    return editing::firstTrackOfType(doc, TrackType::magicZoom).has_value();
}

// Works on its own copy, so the caller's order stays. Segments with equal starts keep their
// relative order.
std::vector<MagicZoomSegment> sortedByStart(std::vector<MagicZoomSegment> list) {
    std::stable_sort(list.begin(), list.end(), [](const MagicZoomSegment& a, const MagicZoomSegment& b) {
        return a.startTime < b.startTime;
    });
    return list;
}

} // namespace

Point EditorZoomRegeneration::magicZoomFocusCenter(const MagicZoomSegment& segment) {
    // Keyframes are looked at in list order, not sorted by time, and one at exactly 1.0 does not
    // count as zoomed.
    for (const auto& k : segment.keyframes)
        if (k.scale > 1.0) return k.center;
    if (!segment.keyframes.empty()) return segment.keyframes.front().center;
    return {0.5, 0.5};
}

// The stored effect's raw value, read leniently (`smooth` when absent or not a text).
timeline::MagicZoomEffect EditorZoomRegeneration::defaultMagicZoomEffect() const {
    // The preferences service may be absent: reading then gives `smooth`, and storing does
    // nothing.
    if (!state_.services().preferences) return timeline::MagicZoomEffect::smooth;
    const std::optional<std::string> stored =
        state_.services().preferences->stringValue(magicZoomDefaultEffectKey);
    return timeline::parseMagicZoomEffect(stored ? std::optional<std::string_view>(*stored) : std::nullopt);
}

void EditorZoomRegeneration::storeDefaultMagicZoomEffect(timeline::MagicZoomEffect effect) {
    if (state_.services().preferences)
        state_.services().preferences->setString(magicZoomDefaultEffectKey,
                                                 std::string(timeline::rawValue(effect)));
}

// --- triggers -----------------------------------------------------------------------------

std::vector<EditorZoomEvent>
EditorZoomRegeneration::zoomEventsFromRecordedEvents(const std::vector<project::MagicZoomEvent>& events) {
    // The recorded order is kept and each click gives one trigger; repeated presses are not joined
    // here, unlike in zoomEventsFromCursorClicks.
    std::vector<EditorZoomEvent> triggers;
    for (const project::MagicZoomEvent& e : events) {
        if (!isClick(e.type)) continue;
        // The picture centre stays when the display bounds have no size, which also keeps the
        // divisions below from dividing by zero.
        Point target{0.5, 0.5};
        // Recorded positions are screen points with y growing upwards inside the display.
        if (e.boundsWidth > 0 && e.boundsHeight > 0) {
            target.x = unitInterval((e.positionX - e.boundsX) / e.boundsWidth);
            // Flipped so that y grows downwards. With bounds at y 0 and height 800, a click at y
            // 600 gives 1 - 0.75 = 0.25, the upper quarter. A click outside the display lands on
            // its edge.
            target.y = unitInterval(1.0 - (e.positionY - e.boundsY) / e.boundsHeight);
        }
        triggers.push_back(clickTrigger(e.timestamp, target, recordedClickScale));
    }
    return triggers;
}

std::vector<EditorZoomEvent>
EditorZoomRegeneration::zoomEventsFromCursorClicks(const std::vector<timeline::CursorRecordingClick>& clicks,
                                                   const std::vector<timeline::CursorRecordingMove>& moves) {
    std::vector<EditorZoomEvent> triggers;
    for (const auto& click : clicks) {
        // A press and its release are separate entries; counting only presses gives one trigger
        // per click.
        if (!click.down) continue;
        // The click's own position needs both coordinates; with either missing, the pointer's last
        // known move stands in. If there are no moves either, the click is dropped.
        std::optional<Point> at;
        if (click.x && click.y)
            at = Point{*click.x, *click.y};
        else
            at = positionAt(moves, click.time_ms);
        if (!at) continue;
        const double time = click.time_ms / 1000.0;
        if (!triggers.empty()) {
            // A press repeated at the same spot right away is one click.
            const EditorZoomEvent& previous = triggers.back();
            // The comparison is with the last trigger kept, not the last press seen. Presses at
            // one spot at 1.00, 1.10 and 1.20 s give two triggers: 1.10 is skipped, while 1.20
            // lies 0.20 s after 1.00 and stays.
            const double gap = time - previous.timestamp;
            const double apart = std::hypot(at->x - previous.targetPoint.x, at->y - previous.targetPoint.y);
            // A negative gap, from a list out of time order, is never taken as a repeat.
            if (gap >= 0.0 && gap < 0.14 && apart < 0.0035) continue;
        }
        triggers.push_back(clickTrigger(time, *at, cursorClickScale));
    }
    return triggers;
}

double
EditorZoomRegeneration::magicZoomRegenerationDuration(const std::vector<EditorZoomEvent>& events) const {
    // The longer of the two durations wins, and a missing project counts as 0. The triggers are
    // consulted only when neither is above zero.
    const double known =
        std::max(state_.playback().duration(),
                 state_.document().project() ? state_.document().project()->duration() : 0.0);
    if (known > 0.0) return known;
    if (events.empty()) return 0.0;
    // An estimate from the latest trigger, whatever the list order: with the last click at 12.5 s
    // the result is 15.5 s, leaving three seconds after it.
    double latest = events.front().timestamp;
    for (const auto& e : events)
        latest = std::max(latest, e.timestamp);
    return std::max(latest + 3.0, 1.0);
}

// --- joining segments ---------------------------------------------------------------------

std::optional<MagicZoomSegment>
EditorZoomRegeneration::mergeMagicZoomSegments(const std::vector<MagicZoomSegment>& list) {
    // Builds one segment that zooms in once, pans from focus to focus while staying zoomed, and
    // zooms out once at the end. Its id is not taken from any segment of the group, so callers
    // must use the id of the result.
    if (list.empty()) return std::nullopt;
    const std::vector<MagicZoomSegment> sorted = sortedByStart(list);
    const MagicZoomSegment& first = sorted.front();
    const MagicZoomSegment& last = sorted.back();
    const double start = first.startTime;
    // At least 0.2 s long, so that two ramps and a short hold fit between the ends.
    const double end = std::max(last.endTime, start + 0.2);
    // A second at most, otherwise just under half the length. A group from 10 to 16 s zooms in
    // until 11 and out from 15; one of 0.2 s gets ramps of 0.09.
    const double ramp = std::clamp((end - start) * 0.5 - 0.01, 0.08, 1.0);
    const double zoomedIn = start + ramp;
    const double zoomOutStart = end - ramp;

    std::optional<double> largest;
    for (const auto& s : sorted)
        for (const auto& k : s.keyframes)
            largest = std::max(largest.value_or(k.scale), k.scale);
    // The strongest scale in the group holds throughout. 1.8 stands in when there are no
    // keyframes, and the floor of 1.05 keeps the middle above 1.0, so that magicZoomFocusCenter
    // still finds a zoomed keyframe in the result.
    const double peak = std::max(largest.value_or(1.8), 1.05);

    MagicZoomSegment merged;
    merged.startTime = start;
    merged.endTime = end;
    merged.effect = first.effect;
    // Keeps keyframe times inside the segment and strictly rising: a keyframe not more than 0.0008
    // s after the last one is dropped, so the first to claim a time wins.
    auto add = [&](double time, Point center, double scale) {
        const double t = std::min(std::max(time, start), end);
        if (!merged.keyframes.empty() && t <= merged.keyframes.back().time + 0.0008) return;
        merged.keyframes.push_back({t, center, scale});
    };
    const Point firstCenter = magicZoomFocusCenter(first);
    add(start, firstCenter, 1.0);
    add(zoomedIn, firstCenter, peak);
    // The condition also guards the std::clamp below, whose lower bound must not exceed its upper
    // one.
    if (zoomedIn + 0.01 < zoomOutStart) {
        // Each later segment becomes a pan that arrives at its own start. Segments at 10–12 and
        // 13–15 give keyframes at 10, 11, 13, 14 and 15, with the second centre from 13 on.
        for (std::size_t i = 1; i < sorted.size(); ++i)
            add(std::clamp(sorted[i].startTime, zoomedIn + 0.01, zoomOutStart),
                magicZoomFocusCenter(sorted[i]), peak);
        const Point lastCenter = magicZoomFocusCenter(last);
        add(zoomOutStart, lastCenter, peak);
        add(end, lastCenter, 1.0);
    } else {
        add(end, firstCenter, 1.0);
    }
    return merged;
}

std::vector<MagicZoomSegment>
EditorZoomRegeneration::mergeCloseMagicZoomSegments(const std::vector<MagicZoomSegment>& list,
                                                    double maxGap) {
    // With nothing to join, the list goes back as it came.
    if (list.size() < 2) return list;
    const std::vector<MagicZoomSegment> sorted = sortedByStart(list);
    std::vector<MagicZoomSegment> result;
    std::size_t next = 0;
    while (next < sorted.size()) {
        // A group grows as long as the next segment is close to its latest member, so a chain can
        // span far more than maxGap. With 1.2, segments 0–2, 3–5 and 6–8 become one from 0 to 8,
        // and one starting at 9.5 opens a new group.
        std::vector<MagicZoomSegment> group{sorted[next++]};
        while (next < sorted.size()) {
            const double gap = sorted[next].startTime - group.back().endTime;
            // An overlap of less than 0.1 s still joins; a deeper one starts a new group. Written
            // as a negation so that a NaN time ends the group too.
            if (!(gap <= maxGap && gap > -0.1)) break;
            group.push_back(sorted[next++]);
        }
        // A segment without close neighbours passes through untouched, with its id and keyframes.
        if (group.size() == 1) {
            result.push_back(group.front());
        } else if (auto merged = mergeMagicZoomSegments(group)) {
            result.push_back(std::move(*merged));
        } else {
            result.push_back(group.front());
        }
    }
    return result;
}

// --- generation ---------------------------------------------------------------------------

void EditorZoomRegeneration::regenerateMagicZoomSegments() {
    // Only click triggers make segments; triggers of other kinds are passed over.
    std::vector<EditorZoomEvent> clicks;
    for (const auto& e : state_.zoomData().magicZoomEvents())
        if (e.eventType == EditorZoomEvent::EventType::click) clicks.push_back(e);

    // Stays empty unless the project has cursor data that loaded; the builder then simply gets no
    // moves.
    timeline::CursorRecording recording;
    if (state_.document().project() && state_.document().project()->cursorDataURL() &&
        state_.document().cursorRecording())
        recording = *state_.document().cursorRecording();
    // The recording's clicks serve only when there is no click trigger. They then replace the
    // state's whole trigger list, so that the file written afterwards holds the triggers its
    // segments came from.
    if (clicks.empty() && !recording.clicks.empty()) {
        clicks = zoomEventsFromCursorClicks(recording.clicks, recording.moves);
        state_.zoomData().magicZoomEvents.set(clicks);
    }

    const editing::MagicZoomSegmentBuilder builder{editing::MagicZoomConfig{}};
    std::vector<MagicZoomSegment> segments =
        builder.buildSegments(clicks, recording.moves, magicZoomRegenerationDuration(clicks));
    // Set before joining, because a joined segment takes the effect of its first member.
    for (auto& segment : segments)
        segment.effect = defaultMagicZoomEffect();
    // Only the state's segments change here; placing the track's clips and writing zooms.json are
    // left to the caller.
    state_.zoomData().magicZoomSegments.set(mergeCloseMagicZoomSegments(segments, regenerationMergeGap));
}

// --- loading and writing ------------------------------------------------------------------

void EditorZoomRegeneration::loadMagicZoomSegments() {
    if (!state_.document().project()) return;
    const project::Project& p = *state_.document().project();

    // 1. The stored zooms.json, when it reads.
    if (const auto url = p.zoomsDataURL(); url && core::files::isRegularFile(*url)) {
        // Three outcomes: an error, a file read without usable data, and data. Data is used here,
        // an error gets the file set aside, and both other cases go on to the older sources.
        auto stored = project::readZoomDataFile(*url);
        if (stored && stored->has_value()) {
            project::ZoomData& data = **stored;
            // Copied rather than moved, since the triggers may be made from the same list just
            // below. It must be filled before any write, because zoomsDocument writes this list
            // back.
            recordedZoomEvents_ = data.cursorEvents;
            state_.zoomData().faceEvents.set(std::move(data.faceEvents));
            state_.zoomData().magicZoomEvents.set(data.zoomEvents
                                                      ? std::move(*data.zoomEvents)
                                                      : zoomEventsFromRecordedEvents(data.cursorEvents));
            state_.zoomData().magicZoomSegments.set(std::move(data.segments));
            // With the flag set even an empty list is final, so a project whose clicks gave no
            // zooms is not generated again at every opening.
            if (!state_.zoomData().magicZoomSegments().empty() || data.didResolveCursorToSegments) {
                if (!state_.zoomData().magicZoomSegments().empty() &&
                    !hasZoomTrack(state_.document().timeline()))
                    state_.zoomSegments().syncMagicZoomTrackClips();
                return;
            }
            // The file has neither segments nor the flag, so generation runs once, on the triggers
            // just set.
            regenerateMagicZoomSegments();
            if (!state_.zoomData().magicZoomSegments().empty())
                state_.zoomSegments().syncMagicZoomTrackClips();
            writeZoomsFile(true);
            return;
        }
        // A file that does not read is kept for the user; a fresh one is written below.
        if (!stored && !core::files::keepUnreadableAside(*url))
            core::logLine(QStringLiteral("zooms.json cannot be read or kept aside: ") +
                          stored.error().message);
    }

    // 2. The project's own events, else its older event list.
    recordedZoomEvents_ = p.loadZoomEvents();
    state_.zoomData().magicZoomEvents.set(zoomEventsFromRecordedEvents(recordedZoomEvents_));

    // 3. Segments kept in the project itself.
    if (const auto& kept = p.magicZoomSegmentsData()) {
        std::optional<std::vector<MagicZoomSegment>> decoded;
        try {
            decoded = timeline::segmentsFromJson(core::json::parseDocument<nlohmann::ordered_json>(*kept));
        } catch (const std::exception&) {
            // Unusable: the segments are generated afresh below.
        }
        // A list that decodes counts even when empty: nothing is generated. Writing it to
        // zooms.json lets the next opening stop at step 1.
        if (decoded) {
            state_.zoomData().magicZoomSegments.set(std::move(*decoded));
            if (!state_.zoomData().magicZoomSegments().empty() && !hasZoomTrack(state_.document().timeline()))
                state_.zoomSegments().syncMagicZoomTrackClips();
            writeZoomsFile(true);
            return;
        }
    }

    // 4. Generated once from the clicks.
    regenerateMagicZoomSegments();
    // Called for an empty result too, since that removes any zoom track the timeline still has.
    state_.zoomSegments().syncMagicZoomTrackClips();
    writeZoomsFile(true);
}

QByteArray EditorZoomRegeneration::zoomsDocument(bool didResolveCursorToSegments) const {
    project::ZoomData data;
    data.cursorEvents = recordedZoomEvents_;               // the recorded mouse events stay as recorded
    data.zoomEvents = state_.zoomData().magicZoomEvents(); // the editor's triggers beside them
    data.faceEvents = state_.zoomData().faceEvents();
    data.segments = state_.zoomData().magicZoomSegments();
    data.didResolveCursorToSegments = didResolveCursorToSegments;
    // A failed encoding gives an empty array, which writeZoomsFile takes as a sign to leave the
    // file on disk alone.
    auto bytes = encodeZoomData(data);
    return bytes ? *bytes : QByteArray();
}

// Written through the save worker, behind any save already queued, and waited for.
void EditorZoomRegeneration::writeZoomsFile(bool didResolveCursorToSegments) {
    if (!state_.document().project()) return;
    const QByteArray document = zoomsDocument(didResolveCursorToSegments);
    if (!document.isEmpty()) {
        const QString path = state_.document().project()->folder() + QLatin1Char('/') +
                             QLatin1String(project::zoomsDocumentName);
        state_.writeStoredZooms(path, document);
        state_.saver().flush();
    }
    // The project gets the bare file name, while the write above needs the folder in front of it.
    state_.document().project()->setZoomsDataPath(QLatin1String(project::zoomsDocumentName));
}

} // namespace zavoro::editor
