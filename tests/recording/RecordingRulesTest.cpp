/*
 * Checks the rules that turn preferences and capture facts into recording parameters, using plain
 * values with no recorder or screen involved. One test covers the caps and steps of the frame
 * rate, one the texts of the preferences and what unknown texts fall back to. The last derives
 * click events from a hand-made cursor track and checks their order, time and place.
 */
#include "recording/RecordingRules.h"

#include <gtest/gtest.h>

using namespace zavoro;
namespace rules = zavoro::recording::recording_rules;

TEST(RecordingRules, TheFrameRateIsCappedThenSnappedTo30_50Or60) {
    struct Case {
        int requested;
        std::optional<int> screen, camera;
        double w, h;
        int expected;
    };
    // The rate goes down to a step, not to the nearest one: 48 gives 30 although 50 is closer.
    // Size caps it too: 3840 x 2160 is 8294400 pixels and gives 30, while 2560 x 1440, 3686400
    // pixels, keeps 60.
    for (Case c : {Case{60, 60, {}, 3840, 2160, 30}, Case{60, 60, {}, 2560, 1440, 60},
                   Case{50, 60, {}, 1920, 1080, 50}, Case{48, 60, {}, 1920, 1080, 30},
                   Case{120, 60, {}, 1920, 1080, 60}, Case{60, 60, 30, 1920, 1080, 30},
                   Case{60, {}, {}, 1920, 1080, 60}}) {
        EXPECT_EQ(rules::screenFrameRate(c.requested, c.screen, c.camera, c.w * c.h), c.expected)
            << c.requested << " on " << c.w << "x" << c.h;
    }
}

TEST(RecordingRules, PreferenceTextsMapExactlyWithTheirFallbacks) {
    EXPECT_EQ(rules::videoCodec(QStringLiteral("h264")), zavoro::capture::VideoCodecType::h264());
    // Texts match by exact case, so "H264" counts as unknown and takes the HEVC fallback.
    EXPECT_EQ(rules::videoCodec(QStringLiteral("H264")), zavoro::capture::VideoCodecType::hevc());
    EXPECT_EQ(rules::bitrateLevel(QStringLiteral("ultra")), zavoro::core::VideoBitrate::ultra);
    // As the settings page shows it.
    EXPECT_EQ(rules::bitrateLevel(QStringLiteral("max")), zavoro::core::VideoBitrate::ultra);
    EXPECT_EQ(rules::microphoneFileName(rules::isLinearPCM(QStringLiteral("lpcm"))), "microphone.caf");
    EXPECT_EQ(rules::microphoneFileName(rules::isLinearPCM(QStringLiteral("flac"))), "microphone.m4a");
    EXPECT_EQ(rules::videoFileKind(QStringLiteral("mp4")).extension, "mp4");
    EXPECT_EQ(rules::videoFileKind(QStringLiteral("webm")).container, platform::av::ContainerFormat::mov);
    // 480p is recognised, so the full HD fallback goes unused; 4k below is not, so the fallback
    // passed in comes back.
    EXPECT_EQ(rules::nominalSize(
                  rules::cameraResolution(QStringLiteral("480p"), zavoro::core::CameraResolution::fullHD)),
              QSize(854, 480));
    EXPECT_EQ(rules::cameraResolution(QStringLiteral("4k"), zavoro::core::CameraResolution::hd),
              zavoro::core::CameraResolution::hd);
}

TEST(RecordingRules, ClicksTakeThePositionOfTheLastMoveAtOrBeforeThePress) {
    timeline::CursorRecording t;
    t.moves = {{"0", 100, 0.5, 0.5, {}}, {"0", 100, 0.9, 0.9, {}}, {"0", 300, 0.0, 1.0, {}}};
    t.clicks = {{"0", 1, 99, true, {}, 0.5, 0.5},   // before every move
                {"0", 1, 100, true, {}, 0.1, 0.1},  // equal times: the first of the moves
                {"0", 1, 150, false, {}, 0.1, 0.1}, // a release
                {"0", 2, 400, true, {}, 0.1, 0.1}};
    const QRectF bounds(100, 50, 200, 100);
    const auto events = rules::deriveClickEvents(t, bounds);
    // The press at 99 has no move to take a position from and the release is no click, so two of
    // the four remain.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, zavoro::project::MagicZoomEvent::EventType::leftClick);
    EXPECT_DOUBLE_EQ(events[0].timestamp, 0.1);
    // The move gives the place, not the click's own 0.1: x = 100 + 0.5 * 200 = 200, y = 50 + (1 -
    // 0.5) * 100 = 100. The second move at 100 would have given x = 280.
    EXPECT_DOUBLE_EQ(events[0].positionX, 200);
    EXPECT_DOUBLE_EQ(events[0].positionY, 100);
    EXPECT_EQ(events[1].type, zavoro::project::MagicZoomEvent::EventType::rightClick);
    EXPECT_DOUBLE_EQ(events[1].positionX, 100);
    EXPECT_DOUBLE_EQ(events[1].positionY, 50); // y = 1 at the top edge becomes the bottom in screen points
    EXPECT_DOUBLE_EQ(events[1].boundsHeight, 100);
    EXPECT_NE(events[0].id, events[1].id);
}
