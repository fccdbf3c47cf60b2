#pragma once
// What every editing operation keeps true of a document: no two clips of a track overlap, a
// video clip and the audio clip lined up with it stay lined up, a clip plays no more than its
// source holds, the timeline lasts until its last clip ends, and each Vuzev Adaz clip has the
// zoom segment of its span (and each segment its clip).
//
// timelineFaults(document) names what does not hold; faultsAddedBy(before, after) names only
// what held before an operation and no longer does after it, so a test may start from a small
// document that does not bother with all of it.

#include "editing/ClipPictures.h"
#include "editing/DeleteClips.h"
#include "editing/Edit.h"
#include "timeline/AudioClipData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace zavoro::test {

enum class TimelineRule { noOverlap, linkedInLine, withinSource, lengthIsLastEnd, zoomsWithClips };

inline constexpr std::array allTimelineRules{TimelineRule::noOverlap, TimelineRule::linkedInLine,
                                             TimelineRule::withinSource, TimelineRule::lengthIsLastEnd,
                                             TimelineRule::zoomsWithClips};

struct TimelineFault {
    TimelineRule rule;
    std::string what;
};

namespace detail {

inline constexpr double timelineSlack = 1e-6;

inline std::string clipLabel(const editing::EditorClip& clip) {
    return "\"" + clip.name + "\" at " + std::to_string(clip.startTime) + " for " +
           std::to_string(clip.duration);
}

// The video clips of the first video track and the audio clips of the first audio track that
// start together and last as long (within 0.02 s): the pairs the trims and speed changes move as
// one. A locked track keeps its clips where they are, so its clips have no partners.
inline std::vector<std::pair<QUuid, QUuid>> linkedPairs(const editing::EditorTimeline& timeline) {
    std::vector<std::pair<QUuid, QUuid>> pairs;
    const auto video = editing::firstTrackOfType(timeline, editing::TrackType::video);
    const auto audio = editing::firstTrackOfType(timeline, editing::TrackType::audio);
    if (!video || !audio || timeline.tracks[*video].isLocked || timeline.tracks[*audio].isLocked)
        return pairs;
    for (const auto& v : timeline.tracks[*video].clips)
        for (const auto& a : timeline.tracks[*audio].clips)
            if (std::abs(v.startTime - a.startTime) <= 0.02 && std::abs(v.duration - a.duration) <= 0.02)
                pairs.emplace_back(v.id, a.id);
    return pairs;
}

inline const editing::EditorClip* clipWithId(const editing::EditorTimeline& timeline, const QUuid& id) {
    const auto place = editing::findClip(timeline, id);
    return place ? &timeline.tracks[place->track].clips[place->clip] : nullptr;
}

} // namespace detail

inline std::vector<TimelineFault> timelineFaults(const editing::EditDocument& document) {
    using timeline::ClipType;
    std::vector<TimelineFault> faults;
    const auto& timeline = document.timeline;
    double lastEnd = 0.0;
    for (const auto& track : timeline.tracks) {
        auto clips = track.clips;
        editing::sortClipsByStartTime(clips);
        for (std::size_t i = 1; i < clips.size(); ++i)
            if (clips[i - 1].startTime + clips[i - 1].duration > clips[i].startTime + detail::timelineSlack)
                faults.push_back({TimelineRule::noOverlap, detail::clipLabel(clips[i - 1]) + " overlaps " +
                                                               detail::clipLabel(clips[i])});
        for (const auto& clip : clips) {
            lastEnd = std::max(lastEnd, clip.startTime + clip.duration);
            if (clip.sourceStartTime < 0.0 ||
                clip.duration > editing::sourceLengthCap(clip) + detail::timelineSlack)
                faults.push_back({TimelineRule::withinSource, detail::clipLabel(clip) + " plays from " +
                                                                  std::to_string(clip.sourceStartTime) +
                                                                  " beyond its source of " +
                                                                  std::to_string(clip.sourceDuration)});
            const auto range = editing::clipSourceRange(clip);
            if (const auto* audio = clip.clipData.get<timeline::AudioClipData>();
                audio && audio->levelsReachBeyond(range.start, range.length))
                faults.push_back(
                    {TimelineRule::withinSource,
                     detail::clipLabel(clip) + " holds levels beyond " + "the source range it plays"});
        }
    }
    const double expectedLength = lastEnd == 0.0 ? 1.0 : lastEnd;
    if (timeline.duration != expectedLength)
        faults.push_back(
            {TimelineRule::lengthIsLastEnd, "the timeline lasts " + std::to_string(timeline.duration) +
                                                " but its last clip ends at " + std::to_string(lastEnd)});

    std::vector<const editing::EditorClip*> zoomClips;
    for (const auto& track : timeline.tracks)
        for (const auto& clip : track.clips)
            if (clip.clipData.type() == ClipType::magicZoom) zoomClips.push_back(&clip);
    for (const auto* clip : zoomClips)
        if (std::none_of(document.magicZoomSegments.begin(), document.magicZoomSegments.end(),
                         [&](const auto& segment) { return editing::segmentMatchesClip(segment, *clip); }))
            faults.push_back(
                {TimelineRule::zoomsWithClips, detail::clipLabel(*clip) + " has no zoom segment"});
    for (const auto& segment : document.magicZoomSegments)
        if (std::none_of(zoomClips.begin(), zoomClips.end(),
                         [&](const auto* clip) { return editing::segmentMatchesClip(segment, *clip); }))
            faults.push_back(
                {TimelineRule::zoomsWithClips, "the zoom segment " + std::to_string(segment.startTime) +
                                                   " … " + std::to_string(segment.endTime) + " has no clip"});
    return faults;
}

// What `after` breaks that `before` kept. A linked pair must stay lined up while both of its
// clips are on the timeline.
inline std::vector<TimelineFault> faultsAddedBy(const editing::EditDocument& before,
                                                const editing::EditDocument& after) {
    const auto old = timelineFaults(before);
    std::vector<TimelineFault> added;
    for (auto& fault : timelineFaults(after))
        if (std::none_of(old.begin(), old.end(), [&](const auto& f) { return f.rule == fault.rule; }))
            added.push_back(std::move(fault));
    for (const auto& [videoId, audioId] : detail::linkedPairs(before.timeline)) {
        const auto* video = detail::clipWithId(after.timeline, videoId);
        const auto* audio = detail::clipWithId(after.timeline, audioId);
        if (video && audio &&
            (std::abs(video->startTime - audio->startTime) > 0.02 ||
             std::abs(video->duration - audio->duration) > 0.02))
            added.push_back({TimelineRule::linkedInLine, "the video clip " + detail::clipLabel(*video) +
                                                             " left its audio clip " +
                                                             detail::clipLabel(*audio)});
    }
    return added;
}

// A rule an operation's tests leave out of the check after every operation, while the guard lives.
inline std::vector<TimelineRule>& timelineRulesLeftOut() {
    static std::vector<TimelineRule> rules;
    return rules;
}

class LeaveOutTimelineRule {
public:
    explicit LeaveOutTimelineRule(TimelineRule rule) : rule_(rule) { timelineRulesLeftOut().push_back(rule); }
    ~LeaveOutTimelineRule() {
        auto& rules = timelineRulesLeftOut();
        rules.erase(std::find(rules.begin(), rules.end(), rule_));
    }
    LeaveOutTimelineRule(const LeaveOutTimelineRule&) = delete;
    LeaveOutTimelineRule& operator=(const LeaveOutTimelineRule&) = delete;

private:
    TimelineRule rule_;
};

} // namespace zavoro::test
