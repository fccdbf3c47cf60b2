#pragma once
// The island teleprompter's reading as numbers: how far the current line is read, where the
// sentence column stands, which word is highlighted, and one step of the time-driven
// reading. Pure functions; counts in user-perceived characters.

#include <QString>

#include <vector>

namespace zavoro::ui::teleprompter {

struct IslandInputs {
    std::vector<QString> segments; // the texts, in script order
    int currentSegmentIndex = 0;
    double segmentProgress = 0;
    int recognizedCharacters = 0;
    std::vector<int> segmentStartOffsets;
    bool speechTrackingActive = false;
    bool speechRecognitionEnabled = false;
    bool isDemoModePlaying = false;
    bool isRecording = false;
    double fontSize = 14;
};

// The share of segment `index` matched by speech.
double recognizedProgress(const IslandInputs& in);
// How far the current line is read, 0 ... 1.
double islandLineProgress(const IslandInputs& in);
double islandLineHeight(double fontSize);
// How far the sentence column is moved up: the line being read settles three lines down.
double islandColumnOffset(const IslandInputs& in);
// The segment the island shows: the current one within the script, 0 without segments.
int islandSegmentIndex(int currentSegmentIndex, int segmentCount);
// The last highlighted word of the island's segment, -1 for none. `index` is
// islandSegmentIndex's answer.
int islandHighlightedWord(const IslandInputs& in, int index);
// The island's text size for the card's size setting.
double islandFontSize(double teleprompterFontSize);

struct IslandAdvance {
    int segmentIndex = 0;
    double progress = 0;
    bool operator==(const IslandAdvance&) const = default;
};
// Whether the time-driven reading moves now.
bool islandMayAdvance(bool autoScrollEnabled, bool speechRecognitionEnabled, bool isRecording, bool isPaused,
                      bool isDemoModePlaying);
// The reading after `dt` seconds at `scrollSpeed`: max(speed × 16, 8) characters a second,
// a segment lasting at least 18 characters' time. Unchanged without segments.
IslandAdvance islandAdvance(const std::vector<QString>& segments, int currentSegmentIndex, double progress,
                            double scrollSpeed, double dt);

} // namespace zavoro::ui::teleprompter
