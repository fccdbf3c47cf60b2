// The camera's quality as the screen recording reads it: a stored bit rate the settings page does
// not offer records at the rate the page shows for it, and the stored value stays.

#include "CoordinatorFixture.h"

using namespace zavoro;
using namespace zavoro::test;
using Kind = zavoro::recording::RecordingState::Kind;

TEST_F(CoordinatorFixture, CameraRecordsAtTheBitRateThePageShows) {
    for (const auto& [stored, recorded] : {std::pair<qint64, qint64>{6'000'000, 6'000'000},
                                           {12'000'000, 12'000'000},
                                           {3'000'000, 20'000'000},
                                           {24'000'000, 20'000'000}}) {
        SCOPED_TRACE(stored);
        settings.setCameraBitrate(stored);
        recordDisplay(true, false);
        ASSERT_TRUE(waitFor(Kind::recording));
        ASSERT_TRUE(camera.lastStart);
        EXPECT_EQ(camera.lastStart->bitrate, recorded);
        EXPECT_EQ(settings.cameraBitrate(), stored);
        coordinator->cancelRecording();
        ASSERT_TRUE(waitFor(Kind::idle));
    }
}
