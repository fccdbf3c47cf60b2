/*
 * Computes where the island's text column stands, which word is lit and how reading moves on, as
 * functions of their arguments with no state of their own. Recognised characters count from the
 * start of the whole script, so they are measured against each segment's start offset. The caller
 * keeps the index and progress that islandAdvance() returns and passes them in again with the next
 * step.
 */
#include "ui/teleprompter/IslandReading.h"

#include "ui/teleprompter/TeleprompterWords.h"

#include "speech/TeleprompterScript.h"

#include <algorithm>
#include <cmath>

namespace zavoro::ui::teleprompter {

double recognizedProgress(const IslandInputs& in) {
    const int i = in.currentSegmentIndex;
    const auto& offsets = in.segmentStartOffsets;
    if (i < 0 || i >= int(offsets.size())) return 0;
    const int start = offsets[std::size_t(i)];
    const int characters =
        i < int(in.segments.size()) ? speech::graphemeCount(in.segments[std::size_t(i)]) : 0;
    // A segment ends one character before the next one's start. With offsets 0 and 11 the first
    // has length 10, so 5 recognised characters give 0.5. The last segment has no successor and
    // uses its own character count, at least 1.
    const int end = i + 1 < int(offsets.size()) ? std::max(start, offsets[std::size_t(i) + 1] - 1)
                                                : start + std::max(characters, 1);
    const int length = std::max(end - start, 1);
    const int reached = std::min(in.recognizedCharacters - start, length);
    return std::clamp(double(std::max(reached, 0)) / length, 0.0, 1.0);
}

double islandLineProgress(const IslandInputs& in) {
    const int i = in.currentSegmentIndex;
    const double p = std::clamp(in.segmentProgress, 0.0, 1.0);
    if (i < 0 || i >= int(in.segments.size())) return p;
    // Takes whichever is further, so recognition that lags does not pull the line behind the
    // segment's progress.
    if (in.speechTrackingActive) return std::min(std::max(recognizedProgress(in), p), 1.0);
    if (!in.speechRecognitionEnabled && (in.isRecording || in.isDemoModePlaying)) return p;
    return 0;
}

double islandLineHeight(double fontSize) {
    return std::max(fontSize * 1.9 + 16, 44.0);
}

double islandColumnOffset(const IslandInputs& in) {
    const double position = std::max(in.currentSegmentIndex, 0) + islandLineProgress(in);
    // The column stays at the top for the first three lines. At font size 20 a line is 54 high, so
    // segment 5 at half progress gives 54 × 2.5 = 135.
    return std::max(0.0, islandLineHeight(in.fontSize) * (position - 3));
}

int islandSegmentIndex(int currentSegmentIndex, int segmentCount) {
    if (segmentCount <= 0) return 0;
    return std::clamp(currentSegmentIndex, 0, segmentCount - 1);
}

int islandHighlightedWord(const IslandInputs& in, int index) {
    const auto& offsets = in.segmentStartOffsets;
    // An index without both a text and an offset yields -1.
    if (index < 0 || index >= int(in.segments.size()) || index >= int(offsets.size())) return -1;
    const QString& text = in.segments[std::size_t(index)];
    const int characters = speech::graphemeCount(text);
    const int start = offsets[std::size_t(index)];
    const int end = index + 1 < int(offsets.size()) ? std::max(start, offsets[std::size_t(index) + 1] - 1)
                                                    : start + characters;
    int reached = 0;
    if (in.speechTrackingActive)
        reached = std::min(std::max(in.recognizedCharacters - start, 0), std::max(end - start, 0));
    else if (in.isDemoModePlaying || (!in.speechRecognitionEnabled && in.isRecording))
        reached = int(characters * in.segmentProgress);
    return teleprompterWordIndex(text, reached);
}

double islandFontSize(double teleprompterFontSize) {
    return std::clamp(teleprompterFontSize * 0.42, 12.0, 24.0);
}

bool islandMayAdvance(bool autoScrollEnabled, bool speechRecognitionEnabled, bool isRecording, bool isPaused,
                      bool isDemoModePlaying) {
    return autoScrollEnabled && !speechRecognitionEnabled &&
           ((!isRecording && isDemoModePlaying) || (isRecording && !isPaused));
}

IslandAdvance islandAdvance(const std::vector<QString>& segments, int currentSegmentIndex, double progress,
                            double scrollSpeed, double dt) {
    if (segments.empty()) return {currentSegmentIndex, progress};
    const int count = int(segments.size());
    const int i = std::clamp(currentSegmentIndex, 0, count - 1);
    const int n = speech::graphemeCount(segments[std::size_t(i)]);
    const double speed = std::max(scrollSpeed * 16, 8.0);
    // Segments under 18 characters are timed as if they had 18, so short ones do not flash past;
    // this also rules out a division by zero.
    const double p = progress + speed * dt / std::max(n, 18);
    if (p < 1) return {i, std::clamp(p, 0.0, 1.0)};
    // The overshoot carries into the next segment: 1.12 becomes 0.12 there. At most one segment is
    // passed per call, and the last one stops at 1.
    if (i < count - 1) return {i + 1, std::clamp(p - 1, 0.0, 1.0)};
    return {i, 1.0};
}

} // namespace zavoro::ui::teleprompter
