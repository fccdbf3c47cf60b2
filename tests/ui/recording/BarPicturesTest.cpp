// Pictures of the recording bar and the camera bubble in both palettes at scale 1 and 2, idle
// and busy (a hovered control, the flames, the update control), with probes of the pixels that
// matter. With ZAVORO_VIEW_SHOTS set to a folder the pictures are written there to look at.

#include "capture/CameraHub.h"
#include "platform/WindowSystem.h"
#include "recording/CameraPreview.h"
#include "services/AppConfig.h"
#include "services/UpdateService.h"
#include "ui/kit/FloatingWindow.h"
#include "ui/kit/Style.h"
#include "ui/kit/Theme.h"
#include "ui/recording/BarButton.h"
#include "ui/recording/BarFixture.h"
#include "ui/recording/CameraBubble.h"
#include "ui/recording/CameraBubbleView.h"
#include "ui/recording/DeviceMenus.h"
#include "ui/recording/FloatingBarView.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFile>
#include <QTemporaryDir>

using namespace zavoro;
using namespace zavoro::test;

namespace {

// Compares red, green and blue one by one, each within the tolerance: at the default 6, a channel
// of 40 matches 46 but not 47. Alpha is left out, so probes that care about transparency read
// alpha() themselves.
bool near(const QColor& a, const QColor& b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Source-over blending with the bottom taken as opaque: each channel is top × a + bottom × (1 −
// a), and the result has full alpha. A channel of 1.0 at alpha 0.7 over 0.5 gives 0.7 + 0.15 =
// 0.85.
QColor over(const QColor& top, const QColor& bottom) {
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

} // namespace

// One bar serves all four passes (two palettes, two scales), so each pass has to put the bar back
// to idle before its first picture.
TEST(BarPictures, TheBarInBothPalettesAtBothScalesIdleAndBusy) {
    BarFixture f;
    QTemporaryDir root;
    QFile config(root.filePath("config.json"));
    config.open(QIODevice::WriteOnly);
    config.write(R"({"SUPABASE_URL": "http://127.0.0.1:9", "CFBundleShortVersionString": "1.2.0"})");
    // Closing flushes QFile's buffer, so the JSON is on disk before AppConfig is given its path.
    config.close();
    zavoro::services::UpdateService updates(
        zavoro::services::AppConfig(QStringList{root.filePath("config.json")}),
        zavoro::services::UpdateService::Options{});
    zavoro::ui::recording::FloatingBarServices s{f.settings,     f.theme,       f.devices,
                                                 f.levelMonitor, f.permissions, f.scheduler};
    // The bar gets a bare pointer; `updates` is declared before the bar and therefore outlives it.
    s.updates = &updates;
    zavoro::ui::recording::FloatingBarView bar(std::move(s), {});
    // As the main window holds it where no compositor runs.
    platform::NullWindowSystem windows;
    new ui::kit::FloatingWindow(&bar, windows);
    bar.resize(bar.sizeHint());
    bar.show();
    // Start-up tasks wait on the hand-turned scheduler and would not run by themselves.
    // isAppeared() is then awaited with real events, and finishAnimations() skips the rest of the
    // entrance, whose opacity and scale would otherwise tint and shift the probed pixels.
    f.scheduler.advance(1);
    ASSERT_TRUE(waitUntil([&] { return bar.isAppeared(); }));
    bar.finishAnimations();

    for (bool dark : {false, true}) {
        f.theme.setThemeMode(dark ? zavoro::ui::kit::ThemeMode::dark : zavoro::ui::kit::ThemeMode::light);
        // Read after the mode is switched, so the expected colours belong to this pass's palette.
        const zavoro::ui::kit::ThemeColors& c = f.theme.colors();
        for (double dpr : {1.0, 2.0}) {
            const QString tag = QStringLiteral("%1-x%2").arg(dark ? "dark" : "light").arg(int(dpr));
            // Undoes the busy half of the previous pass; otherwise the idle picture would still
            // hold the update control and the hover highlight.
            updates.setState(zavoro::services::UpdateState::idle());
            bar.hover().leftBar();
            bar.finishAnimations();
            // The image is size × dpr device pixels and pixelColor() counts those, hence the `*
            // dpr` on each probe: (40, 4) is read at (80, 8) at scale 2.
            const QImage idle = grabAt(bar, dpr);
            keepShot(idle, QStringLiteral("bar-idle-") + tag);
            // Without a compositor the strip is opaque backgroundPrimary; the corner is cut round.
            EXPECT_TRUE(near(idle.pixelColor(QPoint(40, 4) * dpr), c.backgroundPrimary)) << tag.toStdString();
            // grabAt() starts from transparent pixels, so alpha 0 means nothing was painted in the
            // corner.
            EXPECT_EQ(idle.pixelColor(QPoint(1, 1) * dpr).alpha(), 0) << tag.toStdString();

            zavoro::services::UpdateInfo info;
            info.version = QStringLiteral("1.3.0");
            updates.setState(zavoro::services::UpdateState::available(info));
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            ui::recording::BarButton* display = bar.control(QStringLiteral("display"));
            // No real pointer is involved. sendEvent() delivers before it returns, so the hover is
            // already registered when finishAnimations() brings the highlight to its full
            // strength.
            QApplication::sendEvent(display, &enter);
            bar.finishAnimations();
            const QImage busy = grabAt(bar, dpr);
            keepShot(busy, QStringLiteral("bar-busy-") + tag);
            // The highlight under the hovered control: backgroundTertiary at 0.7 over the strip.
            const QPoint inside = display->geometry().topLeft() + QPoint(4, 24);
            EXPECT_TRUE(near(busy.pixelColor(inside * dpr),
                             over(ui::kit::withOpacity(c.backgroundTertiary, 0.7), c.backgroundPrimary)))
                << tag.toStdString() << " " << busy.pixelColor(inside * dpr).name().toStdString();
            // The update control's red dot in its top right-hand corner.
            ui::recording::BarButton* update = bar.control(QStringLiteral("update"));
            // geometry() is in the parent's coordinates, so this sum is right only while the
            // control is a direct child of the bar. The probe lies at (40, 8) within the control.
            const QPoint dot = update->geometry().topLeft() + QPoint(48 - 8, 8);
            // A tolerance of 30 instead of 6 still accepts a pixel slightly blended with its
            // surroundings.
            EXPECT_TRUE(near(busy.pixelColor(dot * dpr), ui::kit::systemColor(ui::kit::SystemColor::red), 30))
                << tag.toStdString();
        }
    }
}

TEST(BarPictures, TheMicrophoneFlamesAndTheMenus) {
    BarFixture f;
    ui::recording::BarHover hover;
    zavoro::ui::recording::MicrophoneMenuButton mic(hover, f.theme, {});
    mic.show();
    for (bool dark : {false, true}) {
        f.theme.setThemeMode(dark ? zavoro::ui::kit::ThemeMode::dark : zavoro::ui::kit::ThemeMode::light);
        for (float level : {0.4f, 0.95f}) {
            mic.setValues({zavoro::services::PermissionStatus::granted,
                           true,
                           level,
                           true,
                           {device("m", "Headset")},
                           QStringLiteral("m")});
            // No clock is injected here, so real time must pass; the slowest layer swings one way
            // in 0.3 s, which 350 ms covers.
            letEventsRunFor(350); // every layer has swung once
            const QImage shot = grabAt(mic, 2);
            keepShot(shot, QStringLiteral("mic-%1-%2").arg(dark ? "dark" : "light").arg(int(level * 100)));
            // The flames fill the bottom in the level's colour, fading upwards.
            const QColor bottom = shot.pixelColor(48, 92);
            // At scale 2 the probe (48, 92) is the logical point (24, 46), near the bottom edge.
            // Only opacity is checked; the colour is left to the saved picture.
            EXPECT_GT(bottom.alpha(), 100) << level;
            EXPECT_LT(shot.pixelColor(48, 2).alpha(), bottom.alpha()) << level;
        }
        QMenu* menu = mic.menu();
        ASSERT_TRUE(menu);
        // The menu is never popped up, so it is styled and sized by hand before the grab.
        menu->ensurePolished();
        menu->adjustSize();
        keepShot(menu->grab().toImage(), QStringLiteral("mic-menu-%1").arg(dark ? "dark" : "light"));
    }
}

TEST(BarPictures, TheBubbleIsDarkGreyUntilAPictureComesAndClippedToItsShape) {
    BarFixture f;
    zavoro::capture::CameraHub hub;
    platform::NullWindowSystem windows;
    zavoro::ui::recording::CameraPiPWindowController bubble(
        {f.settings, f.defaults, f.theme, hub, f.devices, f.levelMonitor, windows,
         [](const std::optional<QString>&) -> std::optional<zavoro::capture::CameraSource> {
             // Whatever device is asked for, FFmpeg's lavfi input generates a moving 640x360 test
             // pattern, paced to real time, so no camera is needed.
             return capture::CameraSource{QStringLiteral("lavfi"),
                                          QStringLiteral("testsrc2=s=640x360:r=30,realtime")};
         }});
    for (zavoro::core::CameraAspectRatio shape :
         {zavoro::core::CameraAspectRatio::circle, zavoro::core::CameraAspectRatio::square,
          zavoro::core::CameraAspectRatio::mobile}) {
        bubble.setAspectRatio(shape);
        bubble.show();
        QWidget* w = bubble.window();
        // Taken straight after show(), with no wait between, to catch the bubble before its first
        // picture.
        const QImage dark = w->grab().toImage();
        keepShot(dark, QStringLiteral("bubble-dark-") + zavoro::ui::recording::rawValue(shape));
        EXPECT_TRUE(near(dark.pixelColor(w->width() / 2, w->height() / 2),
                         ui::kit::systemColor(ui::kit::SystemColor::darkGray)));
        bubble.bringToFront();
        // Waits for an actual picture, not a fixed time, since opening the source can take a
        // varying while.
        ASSERT_TRUE(waitUntil([&] { return !bubble.view()->preview().picture().isNull(); }, 10000));
        letEventsRunFor(100);
        const QImage live = w->grab().toImage();
        keepShot(live, QStringLiteral("bubble-live-") + zavoro::ui::recording::rawValue(shape));
        // The check is negated, so the small tolerance makes it easier to meet: one channel more
        // than 2 away from the grey is enough.
        EXPECT_FALSE(near(live.pixelColor(w->width() / 2, w->height() / 3),
                          ui::kit::systemColor(ui::kit::SystemColor::darkGray), 2));
        if (shape == zavoro::core::CameraAspectRatio::circle) {
            // In a circle 200 wide, say, (3, 3) is about 137 from the centre and outside the
            // radius of 100, while (100, 3) is 97 away and inside.
            EXPECT_FALSE(w->mask().contains(QPoint(3, 3))) << "without a compositor the window is the circle";
            EXPECT_TRUE(w->mask().contains(QPoint(w->width() / 2, 3)));
        }
        // The next shape expects dark grey again right after show(), so each pass ends with the
        // bubble hidden.
        bubble.hide();
    }
}
