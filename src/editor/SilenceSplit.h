#pragma once
// Cutting the main tracks at silent stretches of the recording. Each clip of the first video
// track and of the first audio track is split where a silent range of the source falls
// inside the stretch of source it plays; every piece keeps the clip's own settings, sits
// where that part of the clip sat, and silent pieces are named and coloured as silence.
// Earlier edits (cuts, trims, speed, other clips) stay as they were.

#include "timeline/EditorTimeline.h"

#include <utility>
#include <vector>

namespace zavoro::editor {

struct SourceRange {
    double start = 0.0; // seconds of the recording
    double end = 0.0;
};

// Gives the number of silent pieces made; 0 leaves the timeline as it was.
int splitAtSilence(timeline::EditorTimeline& doc, std::vector<SourceRange> silent);

} // namespace zavoro::editor
