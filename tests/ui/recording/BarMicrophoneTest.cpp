// The bar's microphone meter on the real sound server: a tone played into the null sink
// reaches the level monitor through the sink's monitor source, and the bar's display level
// rises above the flame threshold; switching the microphone off drops it to 0 at once.

#include "capture/CaptureFixtures.h"
#include "ui/recording/BarFixture.h"
#include "ui/recording/DeviceMenus.h"
#include "ui/recording/FloatingBarView.h"

#include <QProcess>

using namespace zavoro;
using namespace zavoro::test;

namespace {

// A microphone of the sound server that hears what plays into the null sink.
struct VirtualMicrophone {
    QString module;
    VirtualMicrophone() {
        QProcess load;
        load.start(QStringLiteral("pactl"),
                   {QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                    QStringLiteral("source_name=zavoro_bar_mic"),
                    QStringLiteral("master=zavoro_null.monitor"),
                    QStringLiteral("source_properties=device.description=BarMic")});
        load.waitForFinished();
        module = QString::fromUtf8(load.readAllStandardOutput()).trimmed();
    }
    ~VirtualMicrophone() {
        if (!module.isEmpty())
            QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("unload-module"), module});
    }
};

} // namespace

TEST(BarMicrophone, ATonePushesTheLevelAboveTheThresholdAndSwitchingOffDropsItAtOnce) {
    VirtualMicrophone source;
    ASSERT_FALSE(source.module.isEmpty()) << "run inside scripts/with-test-services";
    BarFixture f;
    f.devices.setSelectedMicrophoneId(QStringLiteral("zavoro_bar_mic"));
    f.settings.setMicEnabled(true);
    zavoro::ui::recording::FloatingBarView bar(
        {f.settings, f.theme, f.devices, f.levelMonitor, f.permissions, f.scheduler}, {});
    bar.show();
    f.scheduler.advance(1);
    ASSERT_TRUE(waitUntil([&] { return bar.isAppeared(); }));
    ASSERT_EQ(bar.microphoneStatus(), zavoro::services::PermissionStatus::granted)
        << "the sound server has a source";
    ASSERT_TRUE(waitUntil([&] { return f.levelMonitor.isMonitoring(); }, 5000)) << "the bar starts metering";

    TonePlayer tone(20);
    ASSERT_TRUE(waitUntil([&] { return bar.meter().level > zavoro::ui::recording::kFlameThreshold; }, 15000))
        << "display level " << bar.meter().level << ", monitor " << f.levelMonitor.audioLevel();
    auto* mic = static_cast<zavoro::ui::recording::MicrophoneMenuButton*>(bar.control(QStringLiteral("mic")));
    EXPECT_NE(mic->levelMeter(), nullptr) << "the flames show";

    triggerItem(mic->menu(), QStringLiteral("Disable Microphone"));
    EXPECT_EQ(bar.meter().level, 0.0f) << "no release tail";
    EXPECT_EQ(bar.meter().noiseFloor, 0.03f);
    EXPECT_EQ(mic->levelMeter(), nullptr);
    EXPECT_FALSE(f.levelMonitor.isMonitoring());
    EXPECT_EQ(f.defaults.boolValue("micEnabled"), false);
    letEventsRunFor(300);
    EXPECT_EQ(bar.meter().level, 0.0f) << "the meter stays at rest";
}
