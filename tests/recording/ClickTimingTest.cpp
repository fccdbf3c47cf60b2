// Clicks sent to the X server (XTest, through xdotool) during the countdown and during a
// recording: the stored files hold each click at its time in the video, counted from the
// recording's start instant with the paused time cut out; the countdown's and the pause's
// clicks are not there.

#include "CoordinatorFixture.h"

#include "recording/CaptureAdapters.h"

#include "capture/CursorTracker.h"
#include "capture/MouseTracker.h"
#include "capture/TrackingJournal.h"
#include "project/ZoomData.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::test;
using Type = zavoro::project::MagicZoomEvent::EventType;

namespace {

struct ClickTiming : CoordinatorFixture {
    zavoro::capture::MouseTracker mouseService;
    zavoro::recording::MouseTrackerAdapter realMouse{mouseService};
    zavoro::capture::CursorTracker cursorService;
    zavoro::recording::CursorTrackerAdapter realCursor{cursorService};

    // Replaces the fixture's SetUp without calling it, so one coordinator is made, with the two
    // tracker pointers exchanged beforehand.
    void SetUp() override {
        settings.setRecordingCountdown(3);
        settings.setShowCursor(true);
        // Keeps the countdown open until the test calls finish(), so that a click can be placed
        // inside it.
        countdown.holdUntilFinished = true;
        zavoro::recording::DependencyContainer c = container();
        c.mouseTracker = &realMouse;
        c.cursorTracker = &realCursor;
        makeCoordinator(c);
    }

    // The pointer position of `pixel` in global points (origin bottom left).
    QPointF point(QPoint pixel) const { return {double(pixel.x()), display.frame.height() - pixel.y()}; }

    // Counts whatever is not a move, so the pointer's travel to the pixel does not pass for a
    // click.
    std::size_t mouseClicks() const {
        return std::count_if(
            mouseService.events().begin(), mouseService.events().end(),
            [](const zavoro::project::MagicZoomEvent& e) { return e.type != Type::mouseMove; });
    }

    // Clicks at `pixel` and returns the clock times between which both trackers took the
    // click; `recorded` false: a click the trackers drop (they only see the pointer move).
    std::pair<double, double> clickAt(QPoint pixel, bool recorded = true) {
        // Earlier clicks stay in both lists, so the wait below looks for growth over these counts,
        // not for a fixed total.
        const std::size_t mouse = mouseClicks(), cursor = cursorService.recording().clicks.size();
        // Read before xdotool starts; the second reading follows the wait, so the click's own time
        // must lie between the two.
        const double before = zavoro::recording::recordingClockNow();
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(pixel.x()), QString::number(pixel.y()),
                       QStringLiteral("click"), QStringLiteral("1")});
        // Polls instead of blocking on the process, which keeps the event loop turning while the
        // click is on its way.
        EXPECT_TRUE(waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 20000));
        if (recorded) {
            EXPECT_TRUE(waitUntil(
                [&] {
                    // The cursor tracker stores press and release as separate entries, so one
                    // click adds two there; one new entry is enough for the mouse tracker.
                    return mouseClicks() > mouse && cursorService.recording().clicks.size() >= cursor + 2;
                },
                20000));
        } else {
            // A dropped click leaves no entry to wait for, so the pointer's arrival is awaited
            // instead. The height is flipped: pixel (700, 700) on the 1080 high display is point
            // (700, 380).
            EXPECT_TRUE(
                waitUntil([&] { return mouseService.currentMousePosition() == point(pixel); }, 20000));
            // xdotool moves first and clicks after, so the click may still be under way here.
            // Without this time it could arrive after the resume and be recorded.
            pass(0.3);
        }
        return {before, zavoro::recording::recordingClockNow()};
    }
};

} // namespace

// Makes four clicks, of which the second and the fourth must survive, in the zoom document and in
// the cursor recording alike.
TEST_F(ClickTiming, AClickIsStoredAtItsTimeInTheVideo) {
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("400")});
    coordinator->startDisplayRecording(display, true, 30, false, false, std::nullopt, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return bool(countdown.pending); }));
    // Waits for both trackers to hold this click: they already listen during the countdown, so it
    // has to be taken out again afterwards.
    clickAt({300, 300}); // during the countdown
    pass(1.0);
    countdown.finish();
    ASSERT_TRUE(waitFor(zavoro::recording::RecordingState::Kind::recording));
    ASSERT_TRUE(screen.lastSettings && screen.lastSettings->origin);
    // The start instant on the same clock as recordingClockNow(); subtracting it turns clock times
    // into video seconds.
    const double origin = *screen.lastSettings->origin;

    pass(0.3);
    const auto [a0, a1] = clickAt({500, 500});
    // The exact instants of pause and resume are not known here, so each call is enclosed by two
    // clock readings.
    const double p0 = zavoro::recording::recordingClockNow();
    coordinator->pauseRecording();
    const double p1 = zavoro::recording::recordingClockNow();
    clickAt({700, 700}, false); // while paused
    const double r0 = zavoro::recording::recordingClockNow();
    coordinator->resumeRecording();
    const double r1 = zavoro::recording::recordingClockNow();
    pass(0.3);
    const auto [b0, b1] = clickAt({900, 600});
    coordinator->stopRecording();
    ASSERT_TRUE(waitFor(zavoro::recording::RecordingState::Kind::completed));
    const zavoro::project::ProjectPtr project = states.back().project;
    ASSERT_TRUE(project);
    const QDir folder(project->folder());

    // Each click in video seconds lies between the clock times around it.
    const double earliestA = a0 - origin, latestA = a1 - origin;
    // The pause lasted at least r0 - p1 and at most r1 - p0, so the longest is taken off the early
    // bound and the shortest off the late one. With origin 8, p0 10.0, p1 10.1, r0 12.0, r1 12.2
    // and a click between 12.6 and 12.9, the bounds are 2.4 and 3.0.
    const double earliestB = b0 - origin - (r1 - p0), latestB = b1 - origin - (r0 - p1);

    const auto zooms =
        project::readZoomDataFile(folder.filePath(QString::fromLatin1(project::zoomsDocumentName)));
    ASSERT_TRUE(zooms && *zooms);
    const auto& events = (*zooms)->cursorEvents;
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().type, Type::mouseMove);
    EXPECT_EQ(events.front().timestamp, 0.0);
    std::vector<zavoro::project::MagicZoomEvent> clicks;
    for (const auto& e : events)
        if (e.type == Type::leftClick || e.type == Type::doubleClick) clicks.push_back(e);
    ASSERT_EQ(clicks.size(), 2u) << "the countdown's and the pause's clicks are dropped";
    // In points from the bottom left, pixel (500, 500) is (500, 580).
    EXPECT_EQ(QPointF(clicks[0].positionX, clicks[0].positionY), point({500, 500}));
    EXPECT_GE(clicks[0].timestamp, earliestA);
    EXPECT_LE(clicks[0].timestamp, latestA);
    EXPECT_EQ(QPointF(clicks[1].positionX, clicks[1].positionY), point({900, 600}));
    EXPECT_GE(clicks[1].timestamp, earliestB);
    EXPECT_LE(clicks[1].timestamp, latestB);

    const auto track = timeline::readCursorRecording(
        folder.filePath(QString::fromLatin1(timeline::cursorRecordingFileName)));
    ASSERT_TRUE(track);
    std::vector<double> presses;
    // Releases are left out, so each click counts once; the track keeps milliseconds, the bounds
    // are in seconds.
    for (const auto& c : track->clicks)
        if (c.down) presses.push_back(c.time_ms / 1000.0);
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_GE(presses[0], earliestA);
    EXPECT_LE(presses[0], latestA);
    EXPECT_GE(presses[1], earliestB);
    EXPECT_LE(presses[1], latestB);
    ASSERT_FALSE(track->moves.empty());
    EXPECT_EQ(track->moves.front().time_ms, 0.0);

    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QString::fromLatin1(zavoro::capture::mouseJournalName))))
        << "a completed recording keeps its documents, not the journals";
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QString::fromLatin1(zavoro::capture::cursorJournalName))));
}
