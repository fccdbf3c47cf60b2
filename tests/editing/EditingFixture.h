/*
 * Builds clips, tracks and whole documents from start and duration pairs, and reads a track back
 * as start and end pairs to compare with the expected spans.
 */
#pragma once
// Small timelines built in the tests.

#include "editing/Edit.h"

#include <initializer_list>
#include <utility>

namespace zavoro::editing::testing {

inline EditorClip clipAt(double start, double duration, std::string name = "clip") {
    EditorClip clip;
    clip.name = std::move(name);
    clip.startTime = start;
    clip.duration = duration;
    return clip;
}

inline EditorTrack trackOf(TrackType type, std::initializer_list<std::pair<double, double>> spans) {
    EditorTrack track;
    track.type = type;
    for (const auto& [start, duration] : spans) {
        auto clip = clipAt(start, duration);
        // Every kind other than video gets text data, so a test that needs audio or zoom data sets
        // clipData itself.
        clip.clipData = type == TrackType::video
                            ? timeline::ClipData::video(QUrl::fromLocalFile("/tmp/v.mp4"))
                            : timeline::ClipData::text(timeline::TextClipData::forText("t"));
        track.clips.push_back(clip);
    }
    return track;
}

inline EditDocument documentOf(std::initializer_list<EditorTrack> tracks) {
    EditDocument document;
    document.timeline.tracks = tracks;
    // The tracks were assigned directly, so the length has to be computed here; a test that adds
    // clips later and relies on it calls this again.
    updateTimelineDuration(document.timeline);
    return document;
}

inline std::vector<std::pair<double, double>> spansOf(const EditorTrack& track) {
    std::vector<std::pair<double, double>> spans;
    for (const auto& clip : track.clips)
        spans.emplace_back(clip.startTime, clip.startTime + clip.duration);
    return spans;
}

} // namespace zavoro::editing::testing
