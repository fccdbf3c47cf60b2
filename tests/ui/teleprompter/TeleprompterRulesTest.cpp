// The teleprompter's rules as tables: words and highlight runs, the column's scroll steps and
// targets, the segment sync, the highlighted counts, the island's reading and the outlines,
// the card's frame, and the settings the controls write.

#include "ui/teleprompter/IslandReading.h"
#include "ui/teleprompter/NotchShapes.h"
#include "ui/teleprompter/TeleprompterCardGeometry.h"
#include "ui/teleprompter/TeleprompterScrolling.h"
#include "ui/teleprompter/TeleprompterSettingsWrite.h"
#include "ui/teleprompter/TeleprompterWords.h"

#include "core/UserDefaults.h"
#include "services/AppSettingsStore.h"
#include "support/TempDir.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>

using namespace zavoro;
using namespace zavoro::ui::teleprompter;

TEST(TeleprompterWords, SplitsAtWhiteSpaceAndAroundIdeographs) {
    struct Case {
        QString text;
        QStringList words;
    };
    // The ideographic space U+3000 and the no-break space U+00A0 both separate words. An ideograph
    // is a word by itself even with no space around it, so "ab中cd" gives three. U+20001 takes two
    // QChars in a QString, and the split must not fall between them.
    const Case cases[] = {
        {QStringLiteral("one  two\n\tthree"), {"one", "two", "three"}},
        {QStringLiteral("  \n \u3000 "), {}},
        {QStringLiteral("ab\u4E2Dcd"), {"ab", QStringLiteral("\u4E2D"), "cd"}},
        {QStringLiteral("\u65E5\u672C\u8A9E"),
         {QStringLiteral("\u65E5"), QStringLiteral("\u672C"), QStringLiteral("\u8A9E")}},
        {QStringLiteral("a\u00A0b"), {"a", "b"}},
        {QStringLiteral("\U00020001x"), {QStringLiteral("\U00020001"), "x"}},
        // A letter with its combining accent stays one character beside an ideograph.
        {QStringLiteral("e\u0301\u4E2D"), {QStringLiteral("e\u0301"), QStringLiteral("\u4E2D")}},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, as the loop's single assertion line would not tell
        // which row went wrong.
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(splitTeleprompterWords(c.text), c.words);
    }
}

TEST(TeleprompterWords, WordIndexOfReadCharactersCountsGraphemes) {
    struct Case {
        QString text;
        int characters;
        int word;
    };
    // A count of 0 or less, or a blank text, gives -1. Having read the space after a word already
    // moves on to the next: 3 characters of "one two three" are word 0, 4 are word 1. In the
    // accented text 3 characters are "né" and the space, hence word 1; counting QChars would stop
    // at the accent and still give word 0.
    const Case cases[] = {
        {"one two three", 0, -1},
        {"one two three", -3, -1},
        {"one two three", 1, 0},
        {"one two three", 3, 0},
        {"one two three", 4, 1},
        {"one two three", 7, 1},
        {"one two three", 99, 2},
        {"   ", 2, -1},
        // "é" written as e + combining accent is one character: "né vu" has 5.
        {QStringLiteral("ne\u0301 vu"), 2, 0},
        {QStringLiteral("ne\u0301 vu"), 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + std::to_string(c.characters));
        EXPECT_EQ(teleprompterWordIndex(c.text, c.characters), c.word);
    }
}

TEST(TeleprompterWords, HighlightRunsJoinWordsWithSingleSpaces) {
    using R = TextRun;
    // The double space and the newline each come out as one plain space, and the spaces stay
    // unhighlighted even between two highlighted words.
    const QString text = QStringLiteral("one  two\nthree");
    EXPECT_EQ(highlightedRuns(text, -5), (std::vector<R>{{"one"}, {" "}, {"two"}, {" "}, {"three"}}));
    EXPECT_EQ(highlightedRuns(text, 0), (std::vector<R>{{"one", true}, {" "}, {"two"}, {" "}, {"three"}}));
    // An index past the last word highlights the whole text, while a negative one highlights
    // nothing.
    EXPECT_EQ(highlightedRuns(text, 7),
              (std::vector<R>{{"one", true}, {" "}, {"two", true}, {" "}, {"three", true}}));
    // The third argument wins over the index: with true, even -1 lights every word.
    EXPECT_EQ(highlightedRuns(text, -1, true),
              (std::vector<R>{{"one", true}, {" "}, {"two", true}, {" "}, {"three", true}}));
    // A text without words comes back unchanged as one plain run, so its white space isn't
    // collapsed.
    EXPECT_EQ(highlightedRuns(QStringLiteral(" \n "), 3), (std::vector<R>{{QStringLiteral(" \n ")}}));
}

namespace {

// A column with no measured heights, so its geometry rests on estimates until a test fills some
// in.
ColumnGeometry column(int n, double fontSize = 32) {
    ColumnGeometry g;
    g.fontSize = fontSize;
    g.segmentCount = n;
    return g;
}

} // namespace

TEST(TeleprompterScrolling, ColumnTopsAndHeightsUseMeasurementsOverEstimates) {
    ColumnGeometry g = column(3);
    // 32 × 1.7 + 16 = 70.4 stands in for a segment that hasn't been measured.
    EXPECT_DOUBLE_EQ(g.estimatedSegmentHeight(), 32 * 1.7 + 16);
    EXPECT_DOUBLE_EQ(g.top(0), 20);
    g.segmentHeights = {{0, 100}};
    // Each top is the one before plus that segment's height and a gap of 25. With segment 0
    // measured at 100, segment 1 starts at 145; segment 2 starts at 145 + 70.4 + 25 = 240.4, using
    // the estimate for segment 1.
    EXPECT_DOUBLE_EQ(g.top(1), 20 + 100 + 25);
    EXPECT_DOUBLE_EQ(g.top(2), 20 + 100 + 25 + (32 * 1.7 + 16) + 25);
    // This estimate ignores the measured 100 and uses the factor 1.45: 3 × 87.4 + 60 = 322.2. The
    // summed height below does use it: 100 + 140.8 + 110 = 350.8.
    EXPECT_DOUBLE_EQ(g.estimatedContentHeight(), 3 * (32 * 1.45 + 16 + 25) + 20 + 40);
    EXPECT_DOUBLE_EQ(g.summedContentHeight(), 100 + 2 * (32 * 1.7 + 16) + 20 + 50 + 40);
    // A content height that is set overrides both sums, and the furthest offset is that height
    // less the viewport, 2000 - 300.
    g.contentHeight = 2000;
    EXPECT_DOUBLE_EQ(g.totalHeight(), 2000);
    EXPECT_DOUBLE_EQ(g.furthestOffset(300), 1700);
    // With no segments the height is 0; the padding at top and bottom doesn't count on its own.
    EXPECT_DOUBLE_EQ(column(0).totalHeight(), 0);
}

TEST(TeleprompterScrolling, TargetsPerMode) {
    ColumnGeometry g = column(5);
    // Equal heights of 80 put the tops 105 apart, so segment 2 starts at 20 + 210 = 230.
    g.segmentHeights = {{0, 80}, {1, 80}, {2, 80}, {3, 80}, {4, 80}};
    const double v = 200;
    const double m = g.furthestOffset(v);
    struct Case {
        const char* name;
        double got, want;
    };
    // Without speech, a point 0.4 down the segment goes to 0.32 of the viewport: 230 + 32 - 64 =
    // 198 for segment 2, while segment 0 would get 20 + 32 - 64 = -12 and is raised to 0. With
    // speech, the spoken point goes to 0.34: 230 + 40 - 68 = 202. Progress 7 counts as 1, giving
    // 125 + 80 - 68 = 137. A viewport of 0 means there is no layout to aim at yet, so the answer
    // is 0.
    const Case cases[] = {
        {"not laid out", targetScrollOffset(g, 2, 0, true, 0.5), 0},
        {"segment: first, raised to 0", targetScrollOffset(g, 0, v, false, 0), 0},
        {"segment: middle", targetScrollOffset(g, 2, v, false, 0), 20 + 2 * 105 + 0.4 * 80 - 0.32 * v},
        {"segment: the last is the end", targetScrollOffset(g, 4, v, false, 0), m},
        {"segment: index clamped", targetScrollOffset(g, 99, v, false, 0), m},
        {"speech: at the reading line", targetScrollOffset(g, 2, v, true, 0.5), 20 + 2 * 105 + 40 - 0.34 * v},
        {"speech: progress clamped", targetScrollOffset(g, 1, v, true, 7), 20 + 105 + 80 - 0.34 * v},
        {"speech: no script", targetScrollOffset(column(0), 1, v, true, 0.5), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.got, c.want, 1e-9);
    }
}

TEST(TeleprompterScrolling, AutoScrollStepsPerMode) {
    ColumnGeometry g = column(4);
    // The baseline in which plain scrolling runs; each case then changes only the inputs it is
    // about.
    TickInputs reading;
    reading.isRecording = true;
    reading.hasScript = true;
    reading.viewport = 200;
    struct Case {
        const char* name;
        std::function<void(TickInputs&)> set;
        double from, target, dt;
        double want;
    };
    const double end = g.furthestOffset(200);
    // Plain scrolling moves 28 × speed a second with the speed raised to at least 0.45, so 0.2
    // gives 12.6. Where scrolling is held back, the offset stays at 5 instead of going to 0. In
    // the last case speech aims above the present 50, and the offset stays there.
    const Case cases[] = {
        {"plain at speed 1: 28 a second", [](TickInputs&) {}, 0, 0, 0.5, 14},
        {"plain speed floor 0.45", [](TickInputs& i) { i.scrollSpeed = 0.2; }, 0, 0, 1, 12.6},
        {"plain stops at the end", [](TickInputs&) {}, end - 1, 0, 1, end},
        {"auto-scroll off", [](TickInputs& i) { i.autoScrollEnabled = false; }, 5, 0, 1, 5},
        {"recording and paused", [](TickInputs& i) { i.isPaused = true; }, 5, 0, 1, 5},
        {"not recording, no demo", [](TickInputs& i) { i.isRecording = false; }, 5, 0, 1, 5},
        {"demo without recording", [](TickInputs& i) { i.isRecording = false, i.isDemoModePlaying = true; },
         5, 0, 1, 33},
        {"dragging the card", [](TickInputs& i) { i.isInteracting = true; }, 5, 0, 1, 5},
        {"speech on, not tracking", [](TickInputs& i) { i.speechRecognitionEnabled = true; }, 5, 0, 1, 5},
        {"speech capped at 0.6 x 190",
         [](TickInputs& i) {
             // Speed 0.5 is raised to 0.6, so half a second allows 0.6 × 190 × 0.5 = 57. The goal
             // comes from the segment and progress set here, as the target passed in is 0, and the
             // end of segment 3 lies well beyond 57.
             i.speechRecognitionEnabled = i.speechTrackingActive = true, i.scrollSpeed = 0.5,
             i.currentSegmentIndex = 3, i.speechProgress = 1;
         },
         0, 0, 0.5, 57},
        {"speech never scrolls back",
         [](TickInputs& i) { i.speechRecognitionEnabled = i.speechTrackingActive = true; }, 50, 0, 1, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so one case's changes can't leak into the next.
        TickInputs in = reading;
        c.set(in);
        EXPECT_NEAR(autoScrollStep(g, in, c.from, c.target, c.dt).scrollOffset, c.want, 1e-9);
    }
}

TEST(TeleprompterScrolling, SegmentSyncFromScrollAndAtTheReadingLine) {
    ColumnGeometry g = column(4);
    g.segmentHeights = {{0, 100}, {1, 100}, {2, 100}, {3, 100}};
    g.contentHeight = 600; // tops 20, 145, 270, 395
    // Maps the scrolled share of the content to an index: (0 + 100 - 20) / 600 × 4 is about 0.53,
    // so 0, and an offset of 300 gives about 2.53, so 2. An offset far past the end stays at the
    // last index.
    EXPECT_EQ(segmentFromScroll(g, 0, 300), 0);
    EXPECT_EQ(segmentFromScroll(g, 300, 300), 2); // (300 + 100 - 20) / 600 of 4
    EXPECT_EQ(segmentFromScroll(g, 5000, 300), 3);
    EXPECT_EQ(segmentFromScroll(column(0), 10, 300), std::nullopt);

    struct Case {
        double scroll;
        ReadingPosition want;
    };
    // The reading line lies 0.34 × 200 = 68 below the scroll offset, and progress is its distance
    // into the segment over the height of 100. At 128 it has passed segment 0's end at 120 but not
    // reached segment 1 at 145, so segment 0 counts as fully read.
    const Case cases[] = {
        {0, {0, (68 - 20) / 100.0}},    // line at 68
        {90, {1, (158 - 145) / 100.0}}, // 158, inside segment 1
        {60, {0, 1.0}},                 // 128: past segment 0, in the gap before 1
        {900, {3, 1.0}},                // past everything
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scroll);
        // The fallback place {2, 0.3} matches none of the expected results, so using it by mistake
        // would show.
        const auto at = segmentAtReadingLine(g, 200, c.scroll, {2, 0.3});
        EXPECT_EQ(at.index, c.want.index);
        EXPECT_NEAR(at.progress, c.want.progress, 1e-9);
    }
    // Above the first segment the service's place stays.
    EXPECT_EQ(segmentAtReadingLine(g, 10, 0, {2, 0.3}), (ReadingPosition{2, 0.3}));
}

TEST(TeleprompterScrolling, HighlightedCountsAndReadingProgress) {
    ColumnGeometry g = column(3);
    HighlightInputs speech;
    speech.speechTrackingActive = true;
    speech.matchedCharacters = 50;
    // Where each segment begins in the whole script; the matched count of 50 runs over the whole
    // script too.
    speech.segmentStartOffsets = {0, 40, 95};
    // The matched count less the segment's start, kept between 0 and its length: 50 is cut to 39
    // for segment 0, 50 - 40 = 10 for segment 1, and 50 - 95 is raised to 0 for segment 2. Segment
    // 3 has no start offset and gets 0.
    EXPECT_EQ(highlightedCharacterCount(g, speech, 0, 39), 39);
    EXPECT_EQ(highlightedCharacterCount(g, speech, 1, 54), 10);
    EXPECT_EQ(highlightedCharacterCount(g, speech, 2, 30), 0);
    EXPECT_EQ(highlightedCharacterCount(g, speech, 3, 30), 0);

    g.segmentHeights = {{0, 100}};
    HighlightInputs plain;
    plain.isRecording = true;
    plain.viewport = 200; // reading line at 68: 48 of segment 0's 100
    // The share of the height above the reading line is applied to the characters: 0.48 × 50 = 24.
    EXPECT_EQ(highlightedCharacterCount(g, plain, 0, 50), 24);
    // With recognition on but no tracking, the scroll position must not stand in for the voice, so
    // nothing is highlighted.
    plain.speechRecognitionEnabled = true;
    EXPECT_EQ(highlightedCharacterCount(g, plain, 0, 50), 0);
    plain.speechRecognitionEnabled = false;
    plain.isRecording = false;
    EXPECT_EQ(highlightedCharacterCount(g, plain, 0, 50), 0);

    // The index over the last index, 2 / 4 = 0.5, held at 1 beyond the end. A single segment would
    // divide by 0 and gives 0 instead; an empty script has no progress to report.
    EXPECT_EQ(readingProgress(0, 1), 0.0);
    EXPECT_EQ(readingProgress(2, 5), 0.5);
    EXPECT_EQ(readingProgress(9, 5), 1.0);
    EXPECT_EQ(readingProgress(0, 0), std::nullopt);
    EXPECT_EQ(remainingFraction(-1), 1);
    // NaN fails every ordinary comparison, so a plain clamp could let it through; it has to count
    // as nothing read.
    EXPECT_EQ(remainingFraction(std::nan("")), 1);
    // Close to the end the rest drops to exactly 0 rather than the 0.001 that subtraction would
    // leave.
    EXPECT_EQ(remainingFraction(0.999), 0);
    EXPECT_DOUBLE_EQ(remainingFraction(0.25), 0.75);
}

TEST(IslandReading, LineProgressColumnOffsetAndHighlight) {
    IslandInputs in;
    in.segments = {"a b c", "d e f", "g h i", "j k l", "m n o"};
    // Each text has 5 characters and the starts are 6 apart, one separator between neighbours.
    in.segmentStartOffsets = {0, 6, 12, 18, 24};
    in.isRecording = true;
    in.fontSize = 10;
    in.currentSegmentIndex = 4;
    in.segmentProgress = 0.5;
    EXPECT_DOUBLE_EQ(islandLineHeight(10), 44);
    // The column moves only after three lines have been read: 4 + 0.5 - 3 = 1.5 lines of 44. At
    // segment 2 the same sum is -0.5 and is held at 0.
    EXPECT_DOUBLE_EQ(islandColumnOffset(in), 44 * 1.5);
    in.currentSegmentIndex = 2;
    EXPECT_DOUBLE_EQ(islandColumnOffset(in), 0) << "the first three lines leave the column";
    in.currentSegmentIndex = -1;
    EXPECT_DOUBLE_EQ(islandColumnOffset(in), 0);

    // Voice following: the larger of matched and timed progress.
    in.currentSegmentIndex = 1;
    in.speechTrackingActive = true;
    in.recognizedCharacters = 9; // 3 of segment 1's 5 (end = 11)
    // Segment 1 runs from 6 to 11, one before the next start, so 9 recognised characters are 3 of
    // its 5.
    EXPECT_DOUBLE_EQ(recognizedProgress(in), 3.0 / 5);
    // Timed progress is still 0.5 here, so the matched 0.6 is the larger and wins.
    EXPECT_DOUBLE_EQ(islandLineProgress(in), 0.6);
    in.segmentStartOffsets = {0, 6, 6, 18, 24}; // end = start: divides by 1
    // 3 characters over a length of 1 would give 3, so the result is also held at 1.
    EXPECT_DOUBLE_EQ(recognizedProgress(in), 1.0);
    in.segmentStartOffsets = {0, 6, 12, 18, 24};
    EXPECT_EQ(islandHighlightedWord(in, 1), 1); // 3 characters: "d e"
    in.speechTrackingActive = false;
    // Those 2 characters are "d" and the space after it, which already selects the next word, so
    // timed reading lands on the same word as the voice did.
    EXPECT_EQ(islandHighlightedWord(in, 1), 1); // 5 × 0.5 = 2 characters
    in.isRecording = false;
    EXPECT_EQ(islandHighlightedWord(in, 1), -1);
    // The stored progress of 0.5 is still there but counts for nothing once recording is off.
    EXPECT_DOUBLE_EQ(islandLineProgress(in), 0);
    // An index past the end becomes the last one, 4; without segments it is 0, so callers must
    // check for an empty script before they use it.
    EXPECT_EQ(islandSegmentIndex(9, 5), 4);
    EXPECT_EQ(islandSegmentIndex(3, 0), 0);
    // 32 gives 13.44, while 100 would give 42 and is capped at 24.
    EXPECT_DOUBLE_EQ(islandFontSize(32), 32 * 0.42);
    EXPECT_DOUBLE_EQ(islandFontSize(100), 24);
}

TEST(IslandReading, TimeDrivenAdvance) {
    // Lengths of 36, 8 and 2: one above the minimum of 18 characters that a segment is timed as,
    // two below it.
    const std::vector<QString> segments = {QString(36, 'x'), QString(8, 'y'), "zz"};
    struct Case {
        const char* name;
        int index;
        double progress, speed, dt;
        IslandAdvance want;
    };
    // Speed 1 reads 16 characters a second, so 36 take 2.25 s and the 8 count as 18, or 1.125 s.
    // In the second case 0.45 s adds 0.45 / 2.25 = 0.2, making 1.1; the extra 0.1 is carried over
    // as it is, not rescaled to the shorter segment. At speed 0.25 the rate is held at 8, so 18
    // characters take exactly 2.25 s and the next segment starts at 0.
    const Case cases[] = {
        {"36 characters take 2.25 s", 0, 0, 1.0, 2.25 / 2, {0, 0.5}},
        {"into the next segment", 0, 0.9, 1.0, 0.45, {1, 0.1}},
        {"a short segment lasts 18 characters", 1, 0, 1.0, 1.125 / 2, {1, 0.5}},
        {"speed 0.25 reads 8 a second", 1, 0, 0.25, 2.25, {2, 0}},
        {"the last stops at 1", 2, 0.9, 1.0, 9, {2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = islandAdvance(segments, c.index, c.progress, c.speed, c.dt);
        EXPECT_EQ(got.segmentIndex, c.want.segmentIndex);
        EXPECT_NEAR(got.progress, c.want.progress, 1e-9);
    }
    // Without segments the place comes back untouched, even though index 3 points at nothing.
    EXPECT_EQ(islandAdvance({}, 3, 0.2, 1, 1), (IslandAdvance{3, 0.2}));
    // In these rows the first flag has to be set and the second clear. The third then allows the
    // advance unless the fourth is set, and the fifth allows it with the third off.
    EXPECT_TRUE(islandMayAdvance(true, false, true, false, false));
    EXPECT_FALSE(islandMayAdvance(true, false, true, true, false));
    EXPECT_TRUE(islandMayAdvance(true, false, false, false, true));
    EXPECT_FALSE(islandMayAdvance(true, true, true, false, false));
    EXPECT_FALSE(islandMayAdvance(false, false, true, false, false));
}

namespace {

// The outline's points with each curve's quadratic control point (Qt keeps curves cubic).
std::vector<QPointF> vertices(const QPainterPath& path) {
    std::vector<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i) {
        const auto e = path.elementAt(i);
        if (e.isCurveTo()) {
            // The curve starts at the last point collected, so the path must open with a move;
            // otherwise the list would be empty here.
            const QPointF from = points.back();
            const QPointF c1 = path.elementAt(i);
            // Qt raises a quadratic curve to a cubic by putting the first control point two thirds
            // of the way to the quadratic one, so 1.5 times that distance recovers it. From (0,
            // 20) towards (0, 0) it lies at y = 20 - 13.33, and 1.5 × 13.33 = 20 leads back to 0.
            points.push_back(from + 1.5 * (c1 - from));
            // A cubic takes three elements: first control, second control, end. This skips to the
            // end point, and the loop's own step then moves past it.
            i += 2;
            points.push_back(path.elementAt(i));
        } else {
            points.push_back(e);
        }
    }
    return points;
}

::testing::AssertionResult samePoints(const std::vector<QPointF>& a, const std::vector<QPointF>& b) {
    // Sizes are compared first because the loop below indexes both lists by the length of the
    // first.
    if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " points, not " << b.size();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i].x() - b[i].x()) > 1e-9 || std::abs(a[i].y() - b[i].y()) > 1e-9)
            return ::testing::AssertionFailure() << "point " << i << " is (" << a[i].x() << ", " << a[i].y()
                                                 << "), not (" << b[i].x() << ", " << b[i].y() << ")";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(NotchShapes, OutlineVertices) {
    using P = QPointF;
    // Body 520 × 320 with the island's values: top corners run 20 inwards and 20 down.
    EXPECT_TRUE(
        samePoints(vertices(notchIslandPanelPath({0, 0, 520, 320}, kIslandBody)), (std::vector<P>{{0, 20},
                                                                                                  {0, 0},
                                                                                                  {20, 0},
                                                                                                  {500, 0},
                                                                                                  {520, 0},
                                                                                                  {520, 20},
                                                                                                  {520, 304},
                                                                                                  {520, 320},
                                                                                                  {504, 320},
                                                                                                  {16, 320},
                                                                                                  {0, 320},
                                                                                                  {0, 304},
                                                                                                  {0, 20}})));
    // Narrower than 80: radii shrink to a quarter of the width, the run stays 20.
    const auto narrow = vertices(notchIslandPanelPath({0, 0, 60, 100}, kIslandBody));
    // Each corner contributes its control point and its end, so 0 is the start, 2 ends the top
    // left corner, 5 ends the top right one and 6 is where the bottom right one begins. 60 / 4 =
    // 15 gives the y values 15 and 100 - 15 = 85, while x is still 20.
    EXPECT_TRUE(
        samePoints({narrow[0], narrow[2], narrow[5], narrow[6]}, {{0, 15}, {20, 0}, {60, 15}, {60, 85}}));
    // Bottom bar 520 × 40: top edge min(0.35 × 40, 6) down, corners 12 + 14 inwards.
    EXPECT_TRUE(samePoints(vertices(notchBottomBarPath({0, 0, 520, 40}, kIslandBottomBar)),
                           (std::vector<P>{{0, 18},
                                           {0, 6},
                                           {26, 6},
                                           {494, 6},
                                           {520, 6},
                                           {520, 18},
                                           {520, 26},
                                           {520, 40},
                                           {506, 40},
                                           {14, 40},
                                           {0, 40},
                                           {0, 26},
                                           {0, 18}})));
}

TEST(TeleprompterCard, RestoreCentreAndResize) {
    const QSizeF container(1000, 700);
    struct Case {
        const char* name;
        StoredCardFrame stored;
        QRectF want;
    };
    // A place needs both X and Y, and a size counts only if both sides are usable: width 50 throws
    // out the height of 400 too, whereas 60 × 20 is accepted and raised to 200 × 150. A far-off
    // card is pulled in until its full width fits, 1000 - 400 = 600, but only 44 of its height has
    // to stay inside, 700 - 44 = 656.
    const Case cases[] = {
        {"nothing stored: centred", {}, {300, 200, 400, 300}},
        {"only X: centred", {5.0, std::nullopt, std::nullopt, std::nullopt}, {300, 200, 400, 300}},
        {"width 50 is not a size", {10.0, 30.0, 50.0, 400.0}, {10, 30, 400, 300}},
        {"size alone keeps (20, 20)", {std::nullopt, std::nullopt, 500.0, 400.0}, {20, 20, 500, 400}},
        {"small size raised to the minimum", {0.0, 0.0, 60.0, 20.0}, {0, 0, 200, 150}},
        {"far off the container comes back", {5000.0, 3000.0, 400.0, 300.0}, {600, 656, 400, 300}},
        {"negative place comes back", {-300.0, -90.0, 400.0, 300.0}, {0, 0, 400, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(restoredCardFrame(c.stored, container), c.want);
    }
    // In a container smaller than the card, centring would give (-50, -50); the corner is held at
    // (0, 0) and the card isn't shrunk.
    EXPECT_EQ(restoredCardFrame({}, {300, 200}), QRectF(0, 0, 400, 300));

    const QRectF start(100, 100, 400, 300);
    // Dragging the left edge keeps the right one at 500, so at the minimum width of 200 the edge
    // stops at 300 rather than following the pointer to 600.
    EXPECT_EQ(resizedCardFrame(start, CardHandle::left, 500, 0), QRectF(300, 100, 200, 300));
    // A side handle uses one direction only: the 9 downwards is dropped here, as is the 30
    // sideways for the bottom handle further down.
    EXPECT_EQ(resizedCardFrame(start, CardHandle::right, 50, 9), QRectF(100, 100, 450, 300));
    EXPECT_EQ(resizedCardFrame(start, CardHandle::topRight, 20, -40), QRectF(100, 60, 420, 340));
    // The bottom stays at 400, so the minimum height of 150 stops the top at 250.
    EXPECT_EQ(resizedCardFrame(start, CardHandle::topRight, 0, 400), QRectF(100, 250, 400, 150));
    // The two directions are limited separately: the height stops at 150 with the top held at 100,
    // while the width still grows by 10 to the left.
    EXPECT_EQ(resizedCardFrame(start, CardHandle::bottomLeft, -10, -500), QRectF(90, 100, 410, 150));
    EXPECT_EQ(resizedCardFrame(start, CardHandle::bottom, 30, 10), QRectF(100, 100, 400, 310));
}

TEST(TeleprompterSettings, SlidersClampAndSkipEqualWrites) {
    test::ScopedXdgHome home;
    const QString file = home.configHome() + QStringLiteral("/preferences.json");
    zavoro::core::UserDefaults defaults{file};
    zavoro::services::AppSettingsStore settings{defaults};
    int fontSignals = 0;
    QObject::connect(&settings, &zavoro::services::AppSettingsStore::teleprompterFontSizeChanged,
                     [&] { ++fontSignals; });

    // The result tells whether the stored value changed, not whether the input was in range: -3 is
    // clamped to 0.1 and still counts as a write.
    EXPECT_TRUE(writeSliderValue(settings, TeleprompterSlider::backgroundOpacity, -3));
    EXPECT_DOUBLE_EQ(settings.teleprompterBackgroundOpacity(), 0.1);
    // One slider's change puts the whole group of settings into the preferences, including those
    // still at their defaults.
    for (const char* key : {"teleprompterFontSize", "teleprompterBackgroundOpacity",
                            "teleprompterScrollSpeed", "teleprompterAutoScrollEnabled"})
        EXPECT_TRUE(defaults.contains(key)) << key << " is written back with the change";
    EXPECT_TRUE(writeSliderValue(settings, TeleprompterSlider::scrollSpeed, 9));
    EXPECT_DOUBLE_EQ(settings.teleprompterScrollSpeed(), 4.0);

    const auto written = QFileInfo(file).lastModified();
    const qint64 size = QFileInfo(file).size();
    {
        QFile f(file);
        // Opened without Truncate, so only the time changes. Setting it 60 seconds back makes a
        // later rewrite visible even where file times are coarse, and the block closes the file
        // before the checks.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(written.addSecs(-60), QFileDevice::FileModificationTime));
    }
    EXPECT_FALSE(writeSliderValue(settings, TeleprompterSlider::scrollSpeed, 4.0));
    // Doubles near 4 lie more than 1e-17 apart, so this sum is exactly 4.0 again and has to count
    // as equal.
    EXPECT_FALSE(writeSliderValue(settings, TeleprompterSlider::scrollSpeed, 4.0 + 1e-17));
    EXPECT_EQ(QFileInfo(file).lastModified(), written.addSecs(-60)) << "preferences.json untouched";
    EXPECT_EQ(QFileInfo(file).size(), size);

    settings.setTeleprompterFontSize(120);
    // Cleared because setting the size to 120 just above may itself have signalled; only signals
    // from the step should count.
    fontSignals = 0;
    // 120 is the upper end: a step up changes nothing, reports false and sends no signal.
    EXPECT_FALSE(stepFontSize(settings, +1));
    EXPECT_EQ(fontSignals, 0);
    settings.setTeleprompterFontSize(15);
    // The step down from 15 gives 14, not 13, while the step up from there adds 2.
    EXPECT_TRUE(stepFontSize(settings, -1));
    EXPECT_DOUBLE_EQ(settings.teleprompterFontSize(), 14);
    EXPECT_TRUE(stepFontSize(settings, +1));
    EXPECT_DOUBLE_EQ(settings.teleprompterFontSize(), 16);
}
