// The mouse event tracker and the cursor tracker against the test X server, driven by
// xdotool (XTest), plus the geometry both share. Presses on windows of this program are
// left out of both records.

#include "capture/CursorTracker.h"
#include "capture/MouseTracker.h"
#include "capture/ScreenCoordinates.h"
#include "capture/TrackingGeometry.h"
#include "platform/x11/InputEvents.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QProcess>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

using namespace zavoro;
using Type = zavoro::project::MagicZoomEvent::EventType;

namespace {

// Blocks until xdotool has exited, so its requests have been sent before the next step. A failed
// ASSERT returns from this helper alone: the failure is recorded, but the calling test goes on to
// its next line.
void xdotool(const QStringList& args) {
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), args), 0) << args.join(' ').toStdString();
}

// Counts from the start of the tracker's whole list, not since the last call, so `count` is the
// total expected so far in the test. Moves and other types in between don't matter.
bool hasEvent(const zavoro::capture::MouseTracker& t, Type type, int count = 1) {
    int n = 0;
    for (const auto& e : t.events())
        if (e.type == type) ++n;
    return n >= count;
}

} // namespace

// Rectangles here are in global points with y growing upwards. The mirror flips a rectangle top to
// bottom inside its own screen and leaves x and size alone: in the first screen y = 100 with
// height 100 becomes 1080 - 100 - 100 = 880, in the second y = 24 becomes 1024 - 24 - 100 = 900.
TEST(TrackingGeometry, MirrorsInsideTheScreenAndTiesToTheRecordedRectangle) {
    const std::vector<QRectF> screens{QRectF(0, 0, 1920, 1080), QRectF(1920, 0, 1280, 1024)};
    // A rectangle that fills its screen mirrors onto itself, so there is no second candidate and
    // the result is empty, as it is further down when there are no screens at all.
    EXPECT_EQ(zavoro::capture::mirroredDisplayBounds(QRectF(0, 0, 1920, 1080), screens), std::nullopt);
    EXPECT_EQ(zavoro::capture::mirroredDisplayBounds(QRectF(100, 100, 200, 100), screens),
              QRectF(100, 880, 200, 100));
    EXPECT_EQ(zavoro::capture::mirroredDisplayBounds(QRectF(2000, 24, 100, 100), screens),
              QRectF(2000, 900, 100, 100));
    EXPECT_EQ(zavoro::capture::mirroredDisplayBounds(QRectF(-50, 100, 100, 100), screens),
              QRectF(-50, 880, 100, 100))
        << "an origin on no screen: the screen it overlaps most";
    EXPECT_EQ(zavoro::capture::mirroredDisplayBounds(QRectF(0, 0, 10, 10), {}), std::nullopt);

    // `a` covers y 100 to 200 and `b`, its mirror, 880 to 980. The point at y = 540 is 340 from
    // both, which makes it the exact tie.
    const QRectF a(100, 100, 200, 100), b(100, 880, 200, 100);
    EXPECT_EQ(zavoro::capture::effectiveBounds(QPointF(150, 150), a, b), a);
    EXPECT_EQ(zavoro::capture::effectiveBounds(QPointF(150, 900), a, b), b);
    EXPECT_EQ(zavoro::capture::effectiveBounds(QPointF(150, 540), a, b), a)
        << "equally far: the recorded rectangle";
    EXPECT_DOUBLE_EQ(zavoro::capture::distanceToRect(QPointF(0, 0), QRectF(3, 4, 10, 10)), 5.0);

    // x is (150 - 100) / 200 = 0.25, and y is (200 - 175) / 100 = 0.25 because it is measured down
    // from the top edge at 200; measured from the bottom it would be 0.75. Points outside are
    // clamped to the edges, and an empty rectangle gives (0, 0) where a division by its size would
    // have no result.
    EXPECT_EQ(zavoro::capture::normalizedPosition(QPointF(150, 175), a), QPointF(0.25, 0.25))
        << "y from the top edge";
    EXPECT_EQ(zavoro::capture::normalizedPosition(QPointF(-10, 500), a), QPointF(0, 0));
    EXPECT_EQ(zavoro::capture::normalizedPosition(QPointF(10, 10), QRectF()), QPointF(0, 0));
}

TEST(TrackingGeometry, ScreenPixelsBecomeGlobalPointsFromTheBottomLeftOfThePrimary) {
    platform::x11::Desktop desktop;
    // At scale 2 the primary is 1920 x 1080 points. A pixel is flipped against the primary's
    // height and then halved: (200, 160) gives x = 100 and y = (2160 - 160) / 2 = 1000. The second
    // display's lower edge is at pixel 1080, hence its y of 540, above the primary's bottom.
    desktop.displays = {{1, "A", QRect(0, 0, 3840, 2160), true, 2.0},
                        {2, "B", QRect(3840, 0, 1920, 1080), false, 2.0}};
    const zavoro::capture::ScreenCoordinates c(desktop);
    EXPECT_EQ(c.toGlobalPoints(QPoint(0, 2160)), QPointF(0, 0));
    EXPECT_EQ(c.toGlobalPoints(QPoint(200, 160)), QPointF(100, 1000));
    EXPECT_EQ(c.toGlobalPoints(QRect(3840, 0, 1920, 1080)), QRectF(1920, 540, 960, 540));
    // This area is already in points from the top left, so it is flipped but not scaled: y = 1080
    // - 20 - 200 = 860.
    EXPECT_EQ(c.areaToGlobalPoints(QRectF(10, 20, 300, 200)), QRectF(10, 860, 300, 200));
    EXPECT_EQ(zavoro::capture::cursorIdForName("xterm"), "2");
    EXPECT_EQ(zavoro::capture::cursorIdForName("sb_v_double_arrow"), "6");
    EXPECT_EQ(zavoro::capture::cursorIdForName("left_ptr"), "0");
    namespace x = platform::x11;
    // The names come in a fixed order whatever bits are set, with super as "command" and alt as
    // "option". Lists of modifiers can therefore be compared directly.
    EXPECT_EQ(zavoro::capture::modifierNames(x::shiftMask | x::superMask | x::altMask | x::controlMask),
              (std::vector<std::string>{"command", "option", "control", "shift"}));
}

// Pointer events are placed at the time the server gives them, on our clock: one read late (a
// busy machine) keeps its time, none is placed after it was read, and the server's 32-bit
// milliseconds may wrap.
TEST(PointerEventClock, EventsKeepTheServersTimeOnOurClockAlsoWhenReadLate) {
    constexpr std::int64_t ms = 1'000'000;
    struct Step {
        std::uint32_t serverMs;
        std::int64_t readNs, placedNs;
    };
    // 256 ms before the 32-bit counter wraps to 0. A later server time of 10 is therefore 266 ms
    // after this one, not billions of milliseconds before it.
    const std::uint32_t nearWrap = 0xFFFFFF00u;
    const std::int64_t base = std::int64_t(nearWrap) * ms; // our clock reads the server's time + 7 ms at best
    // The clock keeps the smallest distance seen between reading time and server time. It is 40 ms
    // after the first step and 7 ms from the second on, so the third lands at 20 + 7 = 27 although
    // it was read at 420. The fourth lands at 26, before the third: placed times follow the server
    // and are not forced to increase.
    const Step steps[] = {
        {nearWrap, base + 40 * ms, base + 40 * ms},               // the first, read 40 ms late: all we know
        {nearWrap + 10, base + 17 * ms, base + 17 * ms},          // read 7 ms after: the best distance so far
        {nearWrap + 20, base + 420 * ms, base + 27 * ms},         // read 400 ms late: keeps its own time
        {nearWrap + 19, base + 421 * ms, base + 26 * ms},         // a moment before, read out of turn
        {10, base + (256 + 10 + 7) * ms, base + (256 + 17) * ms}, // after the wrap, on time
        {300, base + (256 + 900) * ms, base + (256 + 307) * ms},  // and late again
    };
    // One clock serves all the steps, since each result rests on the distance learned from those
    // before it; reordering the table changes the expected values.
    platform::x11::EventClock clock;
    for (const Step& s : steps) {
        const std::int64_t placed = clock.timeNs(s.serverMs, s.readNs);
        EXPECT_EQ(placed, s.placedNs) << s.serverMs;
        EXPECT_LE(placed, s.readNs) << s.serverMs;
    }
}

// The share grows with the gap: 20 points move by 12.4 (62 %), 5 by 2.1 (42 %) and 1 by 0.28 (28
// %). A gap of 0.3 moves nothing, so tiny jitter leaves the cursor still, and with no previous
// position the target is taken as it is.
TEST(CursorTracker, SmoothingCoversAShareOfTheGapByItsLength) {
    const QPointF start(100, 100);
    EXPECT_EQ(zavoro::capture::CursorTracker::smoothStep(std::nullopt, start), start);
    EXPECT_NEAR(zavoro::capture::CursorTracker::smoothStep(start, QPointF(120, 100)).x(), 112.4, 1e-9);
    EXPECT_NEAR(zavoro::capture::CursorTracker::smoothStep(start, QPointF(105, 100)).x(), 102.1, 1e-9);
    EXPECT_NEAR(zavoro::capture::CursorTracker::smoothStep(start, QPointF(101, 100)).x(), 100.28, 1e-9);
    EXPECT_EQ(zavoro::capture::CursorTracker::smoothStep(start, QPointF(100.3, 100)), start);
}

TEST(PointerTrackers, FollowTheClicksMovesAndScrollsSentToTheDesktop) {
    const zavoro::capture::ScreenCoordinates coordinates = zavoro::capture::ScreenCoordinates::current();
    const QRectF display = coordinates.screenFrames().front();
    zavoro::capture::MouseTracker mouse;
    zavoro::capture::CursorTracker cursor;
    // The pointer is placed before tracking starts, because the trackers record where it stands at
    // that moment as their first entry, at time 0.
    xdotool({"mousemove", "300", "300"});
    mouse.startTracking(display);
    cursor.startTracking(display);
    ASSERT_TRUE(mouse.isTracking());
    ASSERT_EQ(mouse.events().size(), 1u);
    EXPECT_EQ(mouse.events().front().type, Type::mouseMove);
    EXPECT_EQ(mouse.events().front().timestamp, 0.0);
    EXPECT_EQ(mouse.events().front().positionX, 300.0);
    EXPECT_EQ(mouse.events().front().positionY, display.height() - 300.0)
        << "y grows upwards from the bottom";

    xdotool({"click", "1"});
    ASSERT_TRUE(test::waitUntil([&] { return hasEvent(mouse, Type::leftClick); }));
    xdotool({"mousemove", "600", "400"});
    // The right click is sent only after the tracker has seen the pointer arrive, so that it is
    // recorded at (600, 400) from the top left, which is checked below.
    ASSERT_TRUE(test::waitUntil(
        [&] { return mouse.currentMousePosition() == QPointF(600, display.height() - 400); }));
    xdotool({"click", "3"});
    ASSERT_TRUE(test::waitUntil([&] { return hasEvent(mouse, Type::rightClick); }));
    // The first press counts as a leftClick and the second, 60 ms later, as a doubleClick. With
    // the very first click that makes two leftClicks, so the shifted click below is the third.
    xdotool({"click", "--repeat", "2", "--delay", "60", "1"});
    ASSERT_TRUE(test::waitUntil([&] { return hasEvent(mouse, Type::doubleClick); }));
    xdotool({"click", "4"});
    ASSERT_TRUE(test::waitUntil([&] { return hasEvent(mouse, Type::scroll); }));
    xdotool({"mousemove", "900", "540"});
    // Shift stays down after this xdotool call ends and is let go by the next one. The wait in
    // between has the click handled while shift is still held.
    xdotool({"keydown", "shift", "click", "1"});
    ASSERT_TRUE(test::waitUntil([&] { return hasEvent(mouse, Type::leftClick, 3); }));
    xdotool({"keyup", "shift", "mousemove", "1000", "600", "click", "1"});
    // No waiting: the stop itself takes what happened before it.
    const std::vector<zavoro::project::MagicZoomEvent> events = mouse.stopTracking();
    const timeline::CursorRecording track = cursor.stopTracking();
    EXPECT_FALSE(mouse.isTracking());

    // Moves are left out of the comparison because how many are recorded depends on timing; the
    // order of the other events does not.
    std::vector<Type> kinds;
    for (const auto& e : events) {
        if (e.type != Type::mouseMove) kinds.push_back(e.type);
        EXPECT_EQ(QRectF(e.boundsX, e.boundsY, e.boundsWidth, e.boundsHeight), display);
    }
    EXPECT_EQ(kinds, (std::vector<Type>{Type::leftClick, Type::rightClick, Type::leftClick, Type::doubleClick,
                                        Type::scroll, Type::leftClick, Type::leftClick}));
    for (std::size_t i = 1; i < events.size(); ++i)
        EXPECT_GE(events[i].timestamp, events[i - 1].timestamp);
    const auto right =
        std::find_if(events.begin(), events.end(), [](auto& e) { return e.type == Type::rightClick; });
    EXPECT_EQ(QPointF(right->positionX, right->positionY), QPointF(600, display.height() - 400));
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](auto& e) {
        return e.type == Type::mouseMove && e.positionX == 600;
    })) << "the moves between the clicks are recorded";

    // The cursor track: presses and releases in time order with normalised positions; the
    // second press of the double click, 60 ms after the first at the same place, is de-bounced.
    ASSERT_EQ(track.clicks.size(), 11u);
    // Six clicks would give twelve entries, and the dropped press leaves eleven. Its release
    // stays, which is why {1, false} stands twice in a row. The right button, 3 for xdotool, is
    // recorded here as 2.
    std::vector<std::pair<std::int64_t, bool>> buttons;
    for (const auto& c : track.clicks)
        buttons.emplace_back(c.cursor_num, c.down);
    EXPECT_EQ(buttons, (std::vector<std::pair<std::int64_t, bool>>{{1, true},
                                                                   {1, false},
                                                                   {2, true},
                                                                   {2, false},
                                                                   {1, true},
                                                                   {1, false},
                                                                   {1, false},
                                                                   {1, true},
                                                                   {1, false},
                                                                   {1, true},
                                                                   {1, false}}));
    // The cursor track measures y down from the top, so 300 pixels is 300 / height here, while the
    // mouse events above give the same point as height - 300.
    EXPECT_NEAR(*track.clicks[0].x, 300.0 / display.width(), 1e-9);
    EXPECT_NEAR(*track.clicks[0].y, 300.0 / display.height(), 1e-9);
    // Entry 7 is the press made with shift held: two entries each for the left and right clicks
    // and three for the double click come before it.
    EXPECT_EQ(track.clicks[7].active_modifiers, std::vector<std::string>{"shift"});
    EXPECT_TRUE(track.clicks[0].active_modifiers.empty());
    EXPECT_NEAR(*track.clicks[10].x, 1000.0 / display.width(), 1e-9);
    // A wheel step is a press and a release of button 4, yet it gives a single scroll of +1 and no
    // entry among the clicks.
    ASSERT_EQ(track.scrolls.size(), 1u);
    EXPECT_EQ(track.scrolls[0].delta_y, 1.0);
    EXPECT_EQ(track.scrolls[0].delta_x, 0.0);
    ASSERT_FALSE(track.moves.empty());
    EXPECT_EQ(track.moves.front().time_ms, 0.0);
    for (std::size_t i = 1; i < track.moves.size(); ++i)
        EXPECT_GE(track.moves[i].time_ms, track.moves[i - 1].time_ms);
    for (std::size_t i = 1; i < track.clicks.size(); ++i)
        EXPECT_GE(track.clicks[i].time_ms, track.clicks[i - 1].time_ms);

    EXPECT_TRUE(cursor.stopTracking().moves.empty()) << "a stop when not tracking gives empty lists";
    EXPECT_EQ(mouse.stopTracking().size(), events.size()) << "a second stop returns the same list";
}

namespace {

// A mapped top-level window at `place` (pixels) that says it belongs to process `pid`.
class WindowOf {
public:
    // Uses a connection of its own to the display named by the environment. The window lives until
    // the destructor, so a test keeps the object in scope for as long as presses should land on
    // it.
    WindowOf(QRect place, std::uint32_t pid) : c_(xcb_connect(nullptr, nullptr)) {
        xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        w_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w_, s->root, int16_t(place.x()), int16_t(place.y()),
                          uint16_t(place.width()), uint16_t(place.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        // The length leaves out the terminating zero, which would otherwise become part of the
        // atom's name. The process id is set before the window is mapped, so it is never on screen
        // without an owner.
        const char name[] = "_NET_WM_PID";
        auto* a = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, sizeof name - 1, name), nullptr);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w_, a->atom, XCB_ATOM_CARDINAL, 32, 1, &pid);
        std::free(a);
        xcb_map_window(c_, w_);
        // The server handles one connection's requests in order, so a reply to this one proves
        // that the map before it has been carried out. The focus itself is not used.
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); // mapped now
    }
    ~WindowOf() {
        xcb_destroy_window(c_, w_);
        // xcb buffers requests, so the destroy is sent out before the connection closes.
        xcb_flush(c_);
        xcb_disconnect(c_);
    }

private:
    xcb_connection_t* c_;
    xcb_window_t w_ = 0;
};

} // namespace

TEST(PointerTrackers, LeaveOutPressesOnWindowsOfThisProgram) {
    const zavoro::capture::ScreenCoordinates coordinates = zavoro::capture::ScreenCoordinates::current();
    const QRectF display = coordinates.screenFrames().front();
    const WindowOf ours(QRect(100, 100, 300, 200), std::uint32_t(QCoreApplication::applicationPid()));
    const WindowOf another(QRect(600, 100, 300, 200), 1);
    zavoro::capture::MouseTracker mouse;
    zavoro::capture::CursorTracker cursor;
    // Outside both windows, so the first moveTo is a real change of position for the tracker to
    // report.
    xdotool({"mousemove", "50", "50"});
    mouse.startTracking(display);
    cursor.startTracking(display);

    // Events are read when the program's loop runs, with the pointer where it is then: each step
    // waits until the tracker has seen the pointer arrive, and a scroll (always recorded) marks
    // when a left-out press or release has been handled.
    int scrolls = 0;
    // Takes pixels from the top left, as xdotool does, and compares with the tracker's position
    // counted from the bottom.
    const auto moveTo = [&](int x, int y) {
        xdotool({"mousemove", QString::number(x), QString::number(y)});
        ASSERT_TRUE(test::waitUntil(
            [&] { return mouse.currentMousePosition() == QPointF(x, display.height() - y); }));
    };
    // The counter grows with each call because hasEvent looks at the whole list; waiting for one
    // scroll would succeed at once from the second call on.
    const auto thenScroll = [&] {
        xdotool({"click", "4"});
        ++scrolls;
        ASSERT_TRUE(test::waitUntil([&] { return hasEvent(mouse, Type::scroll, scrolls); }));
    };
    moveTo(200, 200);
    xdotool({"click", "1"}); // on ours: left out
    thenScroll();
    moveTo(700, 200);
    xdotool({"click", "3"}); // on another program's: kept
    ASSERT_TRUE(test::waitUntil([&] { return hasEvent(mouse, Type::rightClick); }));
    moveTo(250, 150);
    xdotool({"mousedown", "1"}); // pressed on ours ...
    thenScroll();
    // A release follows the fate of its press, not the window under the pointer when it comes.
    // Without that rule the track would hold a release whose press is missing, or a press that
    // never ends.
    moveTo(1000, 700);
    xdotool({"mouseup", "1"}); // ... released elsewhere: both left out
    thenScroll();
    moveTo(1100, 700);
    xdotool({"mousedown", "1"}); // pressed on the desktop ...
    ASSERT_TRUE(test::waitUntil([&] { return hasEvent(mouse, Type::leftClick); }));
    moveTo(200, 200);
    xdotool({"mouseup", "1"}); // ... released on ours: both kept
    const std::vector<zavoro::project::MagicZoomEvent> events = mouse.stopTracking();
    const timeline::CursorRecording track = cursor.stopTracking();

    // Every press has an x of its own, so the position tells which ones were kept: 700 and 1100
    // are there, while 200 and 250, both on our window, are not.
    std::vector<std::pair<Type, double>> clicks;
    for (const auto& e : events)
        if (e.type != Type::mouseMove && e.type != Type::scroll) clicks.emplace_back(e.type, e.positionX);
    EXPECT_EQ(clicks,
              (std::vector<std::pair<Type, double>>{{Type::rightClick, 700}, {Type::leftClick, 1100}}));
    // Positions in the track are fractions of the display's width; they are scaled back and
    // rounded so that they compare exactly with the pixels sent. The last release is expected at
    // 200, over our own window, because its press was on the desktop at 1100.
    std::vector<std::tuple<std::int64_t, bool, double>> buttons;
    for (const auto& c : track.clicks)
        buttons.emplace_back(c.cursor_num, c.down, std::round(*c.x * display.width()));
    EXPECT_EQ(buttons, (std::vector<std::tuple<std::int64_t, bool, double>>{
                           {2, true, 700}, {2, false, 700}, {1, true, 1100}, {1, false, 200}}));
    EXPECT_FALSE(track.moves.empty()) << "moves over our windows are still the cursor's path";
}
