/*
 * Works out row positions, scroll limits, targets and the share of text already read, with no
 * state of its own. ColumnGeometry supplies the row tops and the column height, and the other
 * scroll functions build on these. autoScrollStep() combines them into one tick and only returns
 * the outcome, which the caller has to store. The highlight without voice uses the same reading
 * line as the position a tick reports, so colour and progress agree.
 */
#include "ui/teleprompter/TeleprompterScrolling.h"

#include <algorithm>
#include <cmath>

namespace zavoro::ui::teleprompter {

// A row not yet measured gets the estimate: at font size 32 that is 32 * 1.7 + 16 = 70.4.
double ColumnGeometry::height(int i) const {
    const auto it = segmentHeights.find(i);
    return it != segmentHeights.end() ? it->second : estimatedSegmentHeight();
}

// Adds up the rows before i on each call. With rows of 100, row 2 starts at 20 + 125 + 125 = 270.
double ColumnGeometry::top(int i) const {
    double y = kColumnTopPadding;
    for (int j = 0; j < i; ++j)
        y += height(j) + kSegmentSpacing;
    return y;
}

double ColumnGeometry::estimatedContentHeight() const {
    if (segmentCount <= 0) return 0;
    return segmentCount * (fontSize * 1.45 + 16 + kSegmentSpacing) + kColumnTopPadding +
           (textBottomInset + 24);
}

double ColumnGeometry::summedContentHeight() const {
    if (segmentCount <= 0) return 0;
    double sum = 0;
    for (int j = 0; j < segmentCount; ++j)
        sum += height(j);
    return sum + kColumnTopPadding + kSegmentSpacing * (segmentCount - 1) + (textBottomInset + 24);
}

double ColumnGeometry::totalHeight() const {
    // Taking the largest of the three keeps the furthest offset from falling short of the text
    // while some heights are still estimates.
    return std::max({contentHeight, estimatedContentHeight(), summedContentHeight()});
}

double ColumnGeometry::furthestOffset(double viewport) const {
    return std::max(totalHeight() - viewport, 0.0);
}

double speechTargetOffset(const ColumnGeometry& g, int index, double progress, double viewport) {
    if (g.segmentCount <= 0) return 0;
    const int k = std::clamp(index, 0, g.segmentCount - 1);
    // Puts the spoken point on the reading line: top 300, height 200, progress 0.5 and viewport
    // 500 give 300 + 100 - 170 = 230.
    const double y = g.top(k) + std::clamp(progress, 0.0, 1.0) * g.height(k) - kReadingLine * viewport;
    return std::min(std::max(y, 0.0), g.furthestOffset(viewport));
}

double segmentTargetOffset(const ColumnGeometry& g, int index, double viewport) {
    if (g.segmentCount <= 0) return 0;
    const int k = std::clamp(index, 0, g.segmentCount - 1);
    // The last segment scrolls to the very end of the column, bottom padding included.
    if (k == g.segmentCount - 1) return g.furthestOffset(viewport);
    // Places the point 40% into the row at 32% of the viewport: top 270, height 100 and viewport
    // 500 give 270 + 40 - 160 = 150.
    const double y = std::max(g.top(k) + 0.4 * g.height(k) - 0.32 * viewport, 0.0);
    return std::min(g.furthestOffset(viewport), y);
}

double targetScrollOffset(const ColumnGeometry& g, int index, double viewport, bool trackingActive,
                          double speechProgress) {
    if (viewport <= 0) return 0;
    return trackingActive ? speechTargetOffset(g, index, speechProgress, viewport)
                          : segmentTargetOffset(g, index, viewport);
}

std::optional<int> segmentFromScroll(const ColumnGeometry& g, double scrollOffset, double cardHeight) {
    if (g.segmentCount <= 0) return std::nullopt;
    // Offset 400 and card height 300 give point 480. In a column of 1200 that is 0.4, so segment 4
    // of 10. The segment follows from the share scrolled, not from real row heights.
    const double point = std::max(scrollOffset + cardHeight / 3 - 20, 0.0);
    const double total = g.totalHeight();
    const double fraction = total >= 1 ? std::clamp(point / total, 0.0, 1.0) : std::min(point, 1.0);
    // A fraction of 1 would give segmentCount itself, one past the last index.
    return std::min(g.segmentCount - 1, int(std::floor(g.segmentCount * fraction)));
}

ReadingPosition segmentAtReadingLine(const ColumnGeometry& g, double viewport, double scrollOffset,
                                     ReadingPosition current) {
    if (g.segmentCount <= 0) return current;
    const double line = viewport * kReadingLine + scrollOffset;
    // Kept as the answer when the line is still above the first row.
    ReadingPosition at{std::clamp(current.index, 0, g.segmentCount - 1), current.progress};
    double top = kColumnTopPadding;
    for (int i = 0; i < g.segmentCount; ++i) {
        // At least 1, so a row without height cannot cause a division by zero below.
        const double b = std::max(g.height(i), 1.0);
        if (top <= line && line <= top + b) {
            at = {i, std::clamp((line - top) / b, 0.0, 1.0)};
            break;
        }
        // A line in the gap after a row counts as that row fully read, unless a later row contains
        // it.
        if (top + b < line) at = {i, 1.0};
        top += g.height(i) + kSegmentSpacing;
    }
    return at;
}

TickResult autoScrollStep(const ColumnGeometry& g, const TickInputs& in, double scrollOffset,
                          double targetOffset, double dt) {
    TickResult r{scrollOffset, targetOffset, std::nullopt, std::nullopt};
    // While recording only a pause stops the column; outside a recording only demo playback moves
    // it.
    if (!in.autoScrollEnabled || (in.isRecording && in.isPaused) ||
        (!in.isRecording && !in.isDemoModePlaying) || in.isInteracting || !in.hasScript)
        return r;
    const double v = in.viewport;
    if (in.speechRecognitionEnabled) {
        // Speech recognition is on but not tracking yet, so the column waits instead of scrolling
        // at the plain speed.
        if (!in.speechTrackingActive) return r;
        r.targetScrollOffset = targetScrollOffset(g, in.currentSegmentIndex, v, true, in.speechProgress);
        // Only down the script, at most the speed's rate, and never past the target.
        const double step = std::min(std::max(in.scrollSpeed, 0.6) * 190 * dt,
                                     std::max(r.targetScrollOffset - r.scrollOffset, 0.0));
        // At speed 1 and 1/30 s the step is at most 190 / 30 = 6.3; a target 2 below moves it by
        // 2, and one above by 0.
        r.scrollOffset += step;
        return r;
    }
    // Speed 1 moves 28 per second, and speeds under 0.45 count as 0.45, or 12.6 per second. The
    // target passed in is returned unchanged.
    r.scrollOffset = std::min(r.scrollOffset + std::max(in.scrollSpeed, 0.45) * 28 * dt,
                              std::max(g.totalHeight() - std::max(v, 1.0), 0.0));
    if (!in.speechTrackingActive)
        if (auto index = segmentFromScroll(g, r.scrollOffset, in.cardHeight);
            index && *index != in.currentSegmentIndex)
            r.segmentIndex = index;
    if (in.isRecording || in.isDemoModePlaying) {
        const int current = r.segmentIndex.value_or(in.currentSegmentIndex);
        r.readingLine =
            segmentAtReadingLine(g, std::max(v, 1.0), r.scrollOffset, {current, in.speechProgress});
    }
    return r;
}

int highlightedCharacterCount(const ColumnGeometry& g, const HighlightInputs& in, int index,
                              int characterCount) {
    if (in.speechTrackingActive) {
        const auto& offsets = in.segmentStartOffsets;
        if (index < 0 || index >= int(offsets.size())) return 0;
        const int start = offsets[std::size_t(index)];
        // With starts 0, 50, 90 and 70 matched characters, row 1 spans 50 to 89 and shows 20 as
        // read, row 0 shows 49 and row 2 none.
        const int end = index + 1 < int(offsets.size()) ? std::max(start, offsets[std::size_t(index) + 1] - 1)
                                                        : start + characterCount;
        return std::min(std::max(in.matchedCharacters - start, 0), std::max(end - start, 0));
    }
    if (!(in.isRecording || in.isDemoModePlaying) || in.speechRecognitionEnabled) return 0;
    const double b = g.height(index);
    if (b <= 0) return 0;
    // The read share is how far the reading line has come down the row: viewport 500 and scroll
    // 100 put the line at 270, so a row at 200 with height 140 is half read, 20 of 40 characters.
    const double f = std::clamp(
        (std::max(in.viewport, 1.0) * kReadingLine + in.scrollOffset - g.top(index)) / b, 0.0, 1.0);
    return std::min(characterCount, int(std::floor(characterCount * f)));
}

std::optional<double> readingProgress(int index, int count) {
    if (count <= 0) return std::nullopt;
    // Segment 2 of 5 gives 2 / 4 = 0.5. The divisor is at least 1, so a single segment gives 0.
    return std::clamp(double(index) / std::max(count - 1, 1), 0.0, 1.0);
}

double remainingFraction(double progress) {
    // NaN fails every comparison, so without its own test it would reach the last line and be
    // returned.
    if (std::isnan(progress) || progress < 0) return 1;
    if (progress >= 0.999) return 0;
    return 1 - progress;
}

} // namespace zavoro::ui::teleprompter
