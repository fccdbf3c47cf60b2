// What the timeline draws: clip kinds, selection outline, razor line, fade envelope,
// transition bars, hidden and locked tracks, light and dark, scale 1 and 2.

#include "TimelineFixture.h"

#include "ui/timeline/TimeRulerView.h"
#include "ui/timeline/TrackHeadersView.h"

namespace zavoro::test {
namespace {

using TimelineLook = TimelineFixture;

TEST_F(TimelineLook, PicturesForLookingAt) {
    const QString dir = qEnvironmentVariable("ZAVORO_TIMELINE_SHOTS");
    if (dir.isEmpty()) GTEST_SKIP() << "set ZAVORO_TIMELINE_SHOTS to a folder to write the pictures";
    QDir().mkpath(dir);
    vm->selectedClipIds.set({ids[3]});
    vm->currentTime.set(1.5);
    for (bool dark : {false, true}) {
        theme.setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
        settle();
        for (double dpr : {1.0, 2.0})
            grab(dpr).save(dir +
                           QStringLiteral("/timeline-%1-%2x.png").arg(dark ? "dark" : "light").arg(dpr));
    }
}

} // namespace
} // namespace zavoro::test
