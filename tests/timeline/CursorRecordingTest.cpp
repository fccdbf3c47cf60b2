/*
 * Checks the JSON file of a cursor recording and the list of events made from it. Recordings hold
 * moves, clicks and scrolls in milliseconds, while events are in seconds, sorted by time, and here
 * come from moves and presses. A press without a full position takes one from the moves around it,
 * and a press too close to the last kept one is dropped. The small builders at the top make
 * entries for cursor "0" without modifiers.
 */
#include "timeline/CursorRecording.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zavoro::timeline;

namespace {

CursorRecordingMove move(double ms, double x, double y) {
    return {"0", ms, x, y, {}};
}
// Leaving out x or y makes a press whose position has to be worked out from the moves.
CursorRecordingClick press(double ms, std::optional<double> x = {}, std::optional<double> y = {}) {
    return {"0", 1, ms, true, {}, x, y};
}

struct Sample {
    double t, x, y;
    CursorEvent::EventType type;
};

// Expected times are in seconds. ASSERT_EQ leaves only this helper, not the calling test, but that
// is enough to keep the loop from indexing past the shorter list.
void expectEvents(const std::vector<CursorEvent>& events, const std::vector<Sample>& expected) {
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(events[i].timestamp, expected[i].t);
        // Positions may be interpolated, so they get a small tolerance instead of an exact
        // comparison.
        EXPECT_NEAR(events[i].position.x, expected[i].x, 1e-12);
        EXPECT_NEAR(events[i].position.y, expected[i].y, 1e-12);
        EXPECT_EQ(events[i].eventType, expected[i].type);
    }
}

constexpr auto Move = CursorEvent::EventType::move;
constexpr auto Click = CursorEvent::EventType::click;

} // namespace

TEST(CursorRecording, ReadsTheFileInMilliseconds) {
    const QByteArray text = R"({"moves":[{"cursor_id":"1","time_ms":1500,"x":0.25,"y":0.75,
        "active_modifiers":["command","shift"]}],
      "clicks":[{"cursor_id":"0","cursor_num":2,"time_ms":1600.5,"down":false,"active_modifiers":[]},
                {"x":0.1,"y":null,"cursor_id":"0","cursor_num":1,"time_ms":1700,"down":true,"active_modifiers":[]}],
      "scrolls":[{"time_ms":10,"x":0.5,"y":0.5,"delta_x":-1.5,"delta_y":3}]})";
    const auto r = decodeCursorRecording(text);
    ASSERT_TRUE(r) << r.error().toStdString();
    ASSERT_EQ(r->moves.size(), 1u);
    EXPECT_EQ(r->moves[0], (CursorRecordingMove{"1", 1500, 0.25, 0.75, {"command", "shift"}}));
    ASSERT_EQ(r->clicks.size(), 2u);
    EXPECT_EQ(r->clicks[0], (CursorRecordingClick{"0", 2, 1600.5, false, {}, std::nullopt, std::nullopt}));
    EXPECT_EQ(r->clicks[1].x, 0.1);
    EXPECT_FALSE(r->clicks[1].y); // null reads as absent
    EXPECT_EQ(r->scrolls.at(0), (CursorRecordingScroll{10, 0.5, 0.5, -1.5, 3}));

    const auto events = CursorEvent::eventsFromRecording(*r);
    ASSERT_FALSE(events.empty());
    // The move at 1500 ms comes first although the scroll is at 10 ms: scrolls do not lead to an
    // event here.
    EXPECT_DOUBLE_EQ(events[0].timestamp, 1.5);
}

TEST(CursorRecording, RejectsIncompleteOrMistypedDocuments) {
    // Each text breaks the format in one place. A click may lack x and y but not active_modifiers,
    // and an x that is present must still be a number. cursor_num has to be whole, and down a real
    // boolean.
    const char* cases[] = {
        "not json",
        "[]",
        R"({"moves":[],"clicks":[]})", // no scrolls
        R"({"moves":{},"clicks":[],"scrolls":[]})",
        R"({"moves":[{"cursor_id":"0","time_ms":1,"x":0,"active_modifiers":[]}],"clicks":[],"scrolls":[]})",
        R"({"moves":[{"cursor_id":0,"time_ms":1,"x":0,"y":0,"active_modifiers":[]}],"clicks":[],"scrolls":[]})",
        R"({"moves":[{"cursor_id":"0","time_ms":"1","x":0,"y":0,"active_modifiers":[]}],"clicks":[],"scrolls":[]})",
        R"({"moves":[{"cursor_id":"0","time_ms":1,"x":0,"y":0,"active_modifiers":[1]}],"clicks":[],"scrolls":[]})",
        R"({"moves":[],"clicks":[{"cursor_id":"0","cursor_num":1.5,"time_ms":1,"down":true,"active_modifiers":[]}],"scrolls":[]})",
        R"({"moves":[],"clicks":[{"cursor_id":"0","cursor_num":1,"time_ms":1,"down":1,"active_modifiers":[]}],"scrolls":[]})",
        R"({"moves":[],"clicks":[{"cursor_id":"0","cursor_num":1,"time_ms":1,"down":true}],"scrolls":[]})",
        R"({"moves":[],"clicks":[{"cursor_id":"0","cursor_num":1,"time_ms":1,"down":true,"active_modifiers":[],"x":"0"}],"scrolls":[]})",
        R"({"moves":[],"clicks":[],"scrolls":[{"time_ms":1,"x":0,"y":0,"delta_x":0}]})",
    };
    for (const char* text : cases)
        EXPECT_FALSE(decodeCursorRecording(text)) << text;
    // The brackets stand where the list of modifiers belongs, 50000 levels deep. Decoding must
    // report an error, since code that recurses once per level could run out of stack.
    const QByteArray deep = R"({"moves":[{"cursor_id":"0","time_ms":1,"x":0,"y":0,"active_modifiers":)" +
                            QByteArray(50000, '[') + QByteArray(50000, ']') +
                            R"(}],"clicks":[],"scrolls":[]})";
    EXPECT_FALSE(decodeCursorRecording(deep)) << "nested too deeply";
}

TEST(CursorRecording, FileRoundTripKeepsEveryValue) {
    QTemporaryDir dir;
    const QString path = dir.filePath(cursorRecordingFileName);
    CursorRecording r;
    r.moves = {move(0, 0.1, 0.2), {"5", 16.6667, 0.3, 0.4, {"option", "control"}}};
    // These cover a press with a full position, one with none and a release with x alone; the
    // half-given position must come back as it was, not filled in or removed.
    r.clicks = {press(5, 0.5, 0.5), press(6), {"2", 2, 7, false, {"shift"}, 0.25, std::nullopt}};
    r.scrolls = {{8, 0.1, 0.9, 0.5, -12}};
    ASSERT_TRUE(writeCursorRecording(r, path));
    const auto back = readCursorRecording(path);
    ASSERT_TRUE(back) << back.error().toStdString();
    EXPECT_EQ(*back, r);
    EXPECT_FALSE(readCursorRecording(dir.filePath("missing.json")));
}

TEST(CursorEvents, ClickPositionsFromTheMoves) {
    CursorRecording r;
    r.moves = {move(1000, 0.2, 0.2), move(1100, 0.6, 0.2)};
    // The press at 1030 ms lies 0.3 of the way between the moves, so x is 0.2 + 0.3 * 0.4 = 0.32.
    // At 900 ms and 5000 ms the first and the last move hold. An x without y is ignored: the press
    // at 1060 ms lands on 0.44, not 0.9.
    r.clicks = {press(1030), press(900), press(5000), press(1060, 0.9)}; // the last has x only
    expectEvents(CursorEvent::eventsFromRecording(r), {
                                                          {0.9, 0.2, 0.2, Click},
                                                          {1.0, 0.2, 0.2, Move},
                                                          {1.03, 0.32, 0.2, Click},
                                                          {1.06, 0.44, 0.2, Click},
                                                          {1.1, 0.6, 0.2, Move},
                                                          {5.0, 0.6, 0.2, Click},
                                                      });
}

TEST(CursorEvents, MovesCloserThanATenThousandthOfAMillisecondGiveTheLaterPosition) {
    CursorRecording r;
    // The second and third moves are 0.00005 ms apart. Interpolating at 100.00001 ms would give
    // 0.1 + 0.2 * 0.8 = 0.26, but over so short a gap the later position, 0.9, is taken as it is.
    r.moves = {move(0, 0, 0), move(100, 0.1, 0.1), move(100.00005, 0.9, 0.9), move(200, 1, 1)};
    r.clicks = {press(100.00001)};
    const auto events = CursorEvent::eventsFromRecording(r);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[2].eventType, Click);
    EXPECT_EQ(events[2].position, (Point{0.9, 0.9}));
}

TEST(CursorEvents, DeduplicatesAgainstTheLastKeptPress) {
    struct Case {
        const char* name;
        std::vector<CursorRecordingClick> clicks;
        std::vector<double> keptTimes;
    };
    // A press is dropped only when it is near in both time and place: 100 ms and 0.001 apart is
    // near, while 200 ms or 0.01 apart is not. In the row of three, the second is dropped and the
    // third is measured from the first, 200 ms away. Measured from the dropped one, 100 ms away,
    // it would be lost too.
    const Case cases[] = {
        {"near in time and place", {press(0, 0.5, 0.5), press(100, 0.501, 0.5)}, {0.0}},
        {"far in time", {press(0, 0.5, 0.5), press(200, 0.501, 0.5)}, {0.0, 0.2}},
        {"far in place", {press(0, 0.5, 0.5), press(100, 0.51, 0.5)}, {0.0, 0.1}},
        {"third compared with the first",
         {press(0, 0.5, 0.5), press(100, 0.5, 0.5), press(200, 0.5, 0.5)},
         {0.0, 0.2}},
        {"releases make nothing", {{"0", 1, 50, false, {}, 0.1, 0.1}, press(300, 0.5, 0.5)}, {0.3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CursorRecording r;
        r.clicks = c.clicks;
        const auto events = CursorEvent::eventsFromRecording(r);
        ASSERT_EQ(events.size(), c.keptTimes.size());
        for (std::size_t i = 0; i < events.size(); ++i)
            EXPECT_DOUBLE_EQ(events[i].timestamp, c.keptTimes[i]);
    }
}

TEST(CursorEvents, SortsByTimeKeepingMovesBeforeClicksAtEqualTimes) {
    CursorRecording r;
    // Two moves share 200 ms and must stay in recorded order, 0.2 before 0.25, with the press
    // after both. This needs a sort that keeps equal times in order, which std::sort does not
    // promise.
    r.moves = {move(300, 0.3, 0.3), move(100, 0.1, 0.1), move(200, 0.2, 0.2), move(200, 0.25, 0.25)};
    r.clicks = {press(200, 0.7, 0.7)};
    expectEvents(CursorEvent::eventsFromRecording(r), {
                                                          {0.1, 0.1, 0.1, Move},
                                                          {0.2, 0.2, 0.2, Move},
                                                          {0.2, 0.25, 0.25, Move},
                                                          {0.2, 0.7, 0.7, Click},
                                                          {0.3, 0.3, 0.3, Move},
                                                      });
}

TEST(CursorEvents, EmptyAndDegenerateRecordingsNeverFail) {
    EXPECT_TRUE(CursorEvent::eventsFromRecording({}).empty());
    CursorRecording noMoves;
    // Without moves there is nothing to take a position from, and x alone is not enough, so both
    // presses vanish.
    noMoves.clicks = {press(10), press(20, 0.5)};
    EXPECT_TRUE(CursorEvent::eventsFromRecording(noMoves).empty());

    const double nan = std::numeric_limits<double>::quiet_NaN();
    CursorRecording odd;
    // NaN compares false with everything, which breaks the ordering a sort relies on, so such
    // times need handling of their own. All five entries must survive, and the press at 5 ms must
    // come first, ahead of those without a usable time.
    odd.moves = {move(nan, 0.1, 0.1), move(10, 0.2, 0.2), move(nan, 0.3, 0.3)};
    odd.clicks = {press(nan), press(5)};
    const auto events = CursorEvent::eventsFromRecording(odd);
    EXPECT_EQ(events.size(), 5u);
    EXPECT_DOUBLE_EQ(events.front().timestamp, 0.005);
    // Non-finite values are never written: the file still reads.
    EXPECT_TRUE(decodeCursorRecording(encodeCursorRecording(odd)));
}
