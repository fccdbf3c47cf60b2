#pragma once
// The teleprompter card's script column as numbers: segment tops and the column's height
// (measured where known, estimated elsewhere), the scroll targets of the two modes (plain
// scrolling at a constant speed, following the reader's voice), one tick of the auto-scroll,
// the current segment derived from the scroll position, the characters shown as read and
// the reading progress. Pure functions; the script area widget holds the state.

#include <map>
#include <optional>
#include <vector>

namespace zavoro::ui::teleprompter {

inline constexpr double kColumnTopPadding = 20;
inline constexpr double kSegmentSpacing = 25;
inline constexpr double kReadingLine = 0.34; // of the script area's height

struct ColumnGeometry {
    double fontSize = 32;
    int segmentCount = 0;
    std::map<int, double> segmentHeights; // measured rows, by index
    double contentHeight = 0;             // measured column, paddings included
    double textBottomInset = 16;

    double estimatedSegmentHeight() const { return fontSize * 1.7 + 16; }
    double height(int i) const;
    double top(int i) const;
    double estimatedContentHeight() const; // estimate A
    double summedContentHeight() const;    // estimate B
    double totalHeight() const;
    // How far the column can move up in a script area `viewport` high.
    double furthestOffset(double viewport) const;
};

double speechTargetOffset(const ColumnGeometry& g, int index, double progress, double viewport);
double segmentTargetOffset(const ColumnGeometry& g, int index, double viewport);
// The target for segment `index`: 0 before the area is laid out; while the voice is followed
// the spoken position within the segment at the reading line, else the segment's own place.
double targetScrollOffset(const ColumnGeometry& g, int index, double viewport, bool trackingActive,
                          double speechProgress);

// What a tick reads of the card, the service and the settings.
struct TickInputs {
    bool autoScrollEnabled = true;
    bool isRecording = false;
    bool isPaused = false;
    bool isDemoModePlaying = false;
    bool isInteracting = false;
    bool hasScript = false;
    bool speechRecognitionEnabled = false;
    bool speechTrackingActive = false;
    double scrollSpeed = 1.0;
    double viewport = 0;
    double cardHeight = 300;
    int currentSegmentIndex = 0;
    double speechProgress = 0;
};

struct ReadingPosition {
    int index = 0;
    double progress = 0;
    bool operator==(const ReadingPosition&) const = default;
};

// One tick's outcome: the new offsets and what the service should be told.
struct TickResult {
    double scrollOffset = 0;
    double targetScrollOffset = 0;
    std::optional<int> segmentIndex;            // from the scroll fraction, when it differs
    std::optional<ReadingPosition> readingLine; // written even when unchanged
};

TickResult autoScrollStep(const ColumnGeometry& g, const TickInputs& in, double scrollOffset,
                          double targetScrollOffset, double elapsedSeconds);

// Plain mode: the segment at a third of the card's height from the scroll position.
std::optional<int> segmentFromScroll(const ColumnGeometry& g, double scrollOffset, double cardHeight);
// Plain mode while reading: the segment and progress at the reading line.
ReadingPosition segmentAtReadingLine(const ColumnGeometry& g, double viewport, double scrollOffset,
                                     ReadingPosition current);

// What the highlight of one row reads.
struct HighlightInputs {
    bool speechTrackingActive = false;
    bool speechRecognitionEnabled = false;
    bool isRecording = false;
    bool isDemoModePlaying = false;
    int matchedCharacters = 0;
    std::vector<int> segmentStartOffsets;
    double viewport = 0;
    double scrollOffset = 0;
};
// The characters of segment `index` (of `characterCount` characters) shown as read.
int highlightedCharacterCount(const ColumnGeometry& g, const HighlightInputs& in, int index,
                              int characterCount);

// The header ring's reading progress for segment `index` of `count`; none without segments.
std::optional<double> readingProgress(int index, int count);
// The part of the ring still drawn: 1 for a negative or undefined progress, 0 from 0.999.
double remainingFraction(double readingProgress);

} // namespace zavoro::ui::teleprompter
