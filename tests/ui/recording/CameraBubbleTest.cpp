// The camera bubble over the real camera hub, fed by libavfilter sources standing in for the
// cameras (no camera device exists here): its settings in the preferences file, its sizes and
// place, the context menu, the mirror, the camera chosen in the bar, and the hub let go
// whenever the bubble leaves the screen.

#include "ui/recording/CameraBubble.h"
#include "capture/CameraHub.h"
#include "platform/WindowSystem.h"
#include "recording/CameraPreview.h"
#include "ui/recording/BarFixture.h"
#include "ui/recording/CameraBubbleView.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <nlohmann/json.hpp>

using namespace zavoro;
using namespace zavoro::test;

namespace {

// Left half one colour, right half another, so a mirror shows.
QString halves(const char* left, const char* right) {
    // The two halves make a frame of 640 × 180, and the realtime filter paces it like a live
    // camera. A 16:9 bubble cuts out the middle 320 columns, 160 of each colour, so both halves
    // stay visible.
    return QStringLiteral(
               "color=c=%1:s=320x180:r=30[l];color=c=%2:s=320x180:r=30[r];[l][r]hstack,realtime[out0]")
        .arg(QLatin1String(left), QLatin1String(right));
}

// The bubble is declared last and therefore destroyed first, while the hub and the window system
// handed to it still exist.
struct BubbleFixture : BarFixture {
    zavoro::capture::CameraHub hub;
    platform::NullWindowSystem windowSystem;
    std::unique_ptr<zavoro::ui::recording::CameraPiPWindowController> bubble;

    // Kept apart from construction so that a test can write preferences or settings first; the
    // bubble reads them as it is built.
    void make() {
        bubble = std::make_unique<zavoro::ui::recording::CameraPiPWindowController>(
            zavoro::ui::recording::CameraPiPWindowController::Services{
                settings, defaults, theme, hub, devices, levelMonitor, windowSystem,
                [](const std::optional<QString>& id) -> std::optional<zavoro::capture::CameraSource> {
                    // Any other id, and no id at all, gets the red and blue picture.
                    if (id == QStringLiteral("cam-b"))
                        return capture::CameraSource{QStringLiteral("lavfi"), halves("lime", "yellow")};
                    return capture::CameraSource{QStringLiteral("lavfi"), halves("red", "blue")};
                }});
    }
    nlohmann::json storedFile() const {
        // Parses the file on disk anew at each call instead of asking the preferences object, so a
        // value that was set but not yet written does not count.
        QFile f(defaults.filePath());
        f.open(QIODevice::ReadOnly);
        return nlohmann::json::parse(f.readAll().toStdString());
    }
    // The colour of the bubble's picture at a fraction of its width, halfway down.
    QColor shownAt(double x) {
        // Renders the window into an image, so the test does not depend on what the screen shows.
        // The position is a fraction of the image's own width and must stay below 1.
        const QImage shot = bubble->window()->grab().toImage();
        return shot.pixelColor(int(shot.width() * x), shot.height() / 2);
    }
    bool shows(double x, const QColor& colour) {
        const QColor c = shownAt(x);
        // Each channel may be off by less than 40, because video frames pass through a colour
        // conversion that need not return the exact values.
        return std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
               std::abs(c.blue() - colour.blue()) < 40;
    }
};

} // namespace

// Each unusable or absent value is replaced by its default (circle, 1.0, 3, 12), and the result
// has to reach both the file and the settings store.
TEST(CameraBubble, ReadsItsSettingsOnceAndWritesThemBackIntoThePreferencesAndTheStore) {
    struct Case {
        const char* what;
        nlohmann::json stored;
        const char* shape;
        double scale;
        int position;
        double radius;
    };
    // A scale of 0 or below counts as unusable, just like a value of the wrong JSON type.
    const Case cases[] = {
        {"nothing stored", nlohmann::json::object(), "circle", 1.0, 3, 12.0},
        {"a capital C is no shape",
         {{"cameraAspectRatio", "Circle"}, {"cameraScale", 0}},
         "circle",
         1.0,
         3,
         12.0},
        {"usable values",
         {{"cameraAspectRatio", "4x3"}, {"cameraScale", 1.5}, {"cameraPosition", 7}, {"cameraRadius", 20}},
         "4x3",
         1.5,
         7,
         20.0},
        {"wrong kinds",
         {{"cameraAspectRatio", 3}, {"cameraScale", -2.0}, {"cameraPosition", "left"}, {"cameraRadius", "x"}},
         "circle",
         1.0,
         3,
         12.0},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case keeps the values written back by one from being read by
        // the next.
        BubbleFixture f;
        for (auto it = c.stored.begin(); it != c.stored.end(); ++it)
            f.defaults.set(it.key(), it.value());
        f.make();
        // Read from outside, as another program (or the next start) would.
        const nlohmann::json file = f.storedFile();
        // The fallbacks given to value() match no expected result, so a key absent from the file
        // fails the check.
        EXPECT_EQ(file.value("cameraAspectRatio", ""), c.shape) << c.what;
        EXPECT_DOUBLE_EQ(file.value("cameraScale", 0.0), c.scale) << c.what;
        EXPECT_EQ(file.value("cameraPosition", 0), c.position) << c.what;
        EXPECT_DOUBLE_EQ(file.value("cameraRadius", 0.0), c.radius) << c.what;
        EXPECT_EQ(f.settings.cameraShape(), QString::fromLatin1(c.shape)) << c.what;
        EXPECT_DOUBLE_EQ(f.settings.cameraScale(), c.scale) << c.what;
        EXPECT_EQ(f.settings.cameraPosition(), c.position) << c.what;
        EXPECT_DOUBLE_EQ(f.settings.cameraRadius(), c.radius) << c.what;
    }
}

// The corner is worked out when the window is made; later changes of size extend it to the right
// and down from the same top left point.
TEST(CameraBubble, SitsInTheBottomRightCornerAndKeepsItsTopLeftWhenTheShapeOrScaleChanges) {
    BubbleFixture f;
    f.make();
    EXPECT_FALSE(f.bubble->hasWindow());
    f.bubble->setAspectRatio(zavoro::core::CameraAspectRatio::fullscreen); // no window: only stored
    EXPECT_EQ(f.storedFile().value("cameraAspectRatio", ""), "fullscreen");
    f.bubble->show();
    QWidget* w = f.bubble->window();
    ASSERT_TRUE(w);
    // show() only creates the window. Putting it on screen is the work of bringToFront(), as the
    // tests below use it.
    EXPECT_FALSE(w->isVisible()) << "made, not shown";
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The bubble keeps 20 pixels from the right and bottom of the area free of panels. In an area
    // of 1920 × 1080 at the origin a 320 × 180 bubble would sit at (1580, 880).
    EXPECT_EQ(w->geometry(),
              QRect(area.x() + area.width() - 320 - 20, area.y() + area.height() - 180 - 20, 320, 180));
    f.bubble->show();
    EXPECT_EQ(f.bubble->window(), w) << "a second show makes no second window";

    const QPoint topLeft = w->pos();
    f.bubble->setPreviewScale(2.0);
    EXPECT_EQ(w->geometry(), QRect(topLeft, QSize(640, 360)));
    f.bubble->setAspectRatio(zavoro::core::CameraAspectRatio::mobile);
    // The scale of 2.0 carries over to the new shape, whose size at scale 1 is 135 × 240.
    EXPECT_EQ(w->geometry(), QRect(topLeft, QSize(270, 480)));
    f.bubble->setAspectRatio(zavoro::core::CameraAspectRatio::mobile);
    EXPECT_EQ(f.settings.cameraShape(), QStringLiteral("mobile"));
    f.bubble->hide();
    EXPECT_FALSE(f.bubble->hasWindow());
}

// Covers both directions: a change made in the store reaches the open window, and a change made on
// the bubble reaches the store and the file.
TEST(CameraBubble, FollowsTheShapeScaleAndRadiusWrittenToTheSettingsStore) {
    BubbleFixture f;
    f.make();
    f.bubble->show();
    QWidget* w = f.bubble->window();
    const QPoint topLeft = w->pos();
    // The settings page writes the store alone; the bubble follows.
    f.settings.setCameraShape(QStringLiteral("fullscreen"));
    EXPECT_EQ(f.bubble->aspectRatio(), zavoro::core::CameraAspectRatio::fullscreen);
    EXPECT_EQ(w->geometry(), QRect(topLeft, QSize(320, 180)));
    f.settings.setCameraScale(2.0);
    EXPECT_DOUBLE_EQ(f.bubble->previewScale(), 2.0);
    EXPECT_EQ(w->geometry(), QRect(topLeft, QSize(640, 360)));
    f.settings.setCameraRadius(40);
    EXPECT_DOUBLE_EQ(f.bubble->cornerRadius(), 40);
    f.settings.setCameraPosition(7);
    EXPECT_EQ(f.bubble->position(), 7);
    // A text naming no shape leaves the bubble as it is.
    f.settings.setCameraShape(QStringLiteral("hexagon"));
    EXPECT_EQ(f.bubble->aspectRatio(), zavoro::core::CameraAspectRatio::fullscreen);

    // The bubble's own changes go through the store, which keeps the file.
    int storeSaw = 0;
    QObject::connect(&f.settings, &zavoro::services::AppSettingsStore::cameraShapeChanged,
                     [&] { ++storeSaw; });
    f.bubble->setAspectRatio(zavoro::core::CameraAspectRatio::mobile);
    // Exactly one signal: the bubble also listens to the store, and its own change coming back
    // must not set off another.
    EXPECT_EQ(storeSaw, 1);
    EXPECT_EQ(f.settings.cameraShape(), QStringLiteral("mobile"));
    EXPECT_EQ(f.storedFile().value("cameraAspectRatio", ""), "mobile");
    // Scale, radius and position were changed through the store alone, so finding them here shows
    // that those changes are written to the file too.
    EXPECT_EQ(f.storedFile().value("cameraScale", 0.0), 2.0);
    EXPECT_EQ(f.storedFile().value("cameraRadius", 0.0), 40.0);
    EXPECT_EQ(f.storedFile().value("cameraPosition", 0), 7);
}

TEST(CameraBubble, ItsMenuChangesTheShapeMirrorsHidesAndSwitchesTheCameraAndMicrophoneOff) {
    BubbleFixture f;
    f.make();
    f.bubble->show();
    auto* view = f.bubble->view();
    // The caller owns the menu that buildContextMenu() returns, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(view->buildContextMenu());
    // In these lines "[x]" marks a checked entry and "---" a separator.
    EXPECT_EQ(menuLines(menu.get()),
              (QStringList{"[x] Circle", "Fullscreen", "Square", "Mobile", "Post", "---", "[x] Mirror Camera",
                           "---", "Hide Camera", "Disable Camera"}));
    triggerItem(menu.get(), QStringLiteral("Post"));
    EXPECT_EQ(f.bubble->aspectRatio(), zavoro::core::CameraAspectRatio::fourByThree);
    EXPECT_EQ(f.storedFile().value("cameraAspectRatio", ""), "4x3");
    triggerItem(menu.get(), QStringLiteral("Mirror Camera"));
    EXPECT_FALSE(f.settings.cameraMirror());
    // Built again to read the new check marks: the shape has moved to Post and the mirror is off.
    menu.reset(view->buildContextMenu());
    EXPECT_EQ(menuLines(menu.get()).mid(0, 7),
              (QStringList{"Circle", "Fullscreen", "Square", "Mobile", "[x] Post", "---", "Mirror Camera"}));

    // The microphone is switched on and the camera enabled first, so that Disable Camera has both
    // to change.
    f.settings.setMicEnabled(true);
    f.settings.setIsCameraDisabled(false);
    f.bubble->bringToFront();
    ASSERT_TRUE(f.bubble->isOnScreen());
    triggerItem(menu.get(), QStringLiteral("Hide Camera"));
    EXPECT_FALSE(f.bubble->isOnScreen());
    EXPECT_TRUE(f.bubble->hasWindow()) << "hiding keeps the window";
    EXPECT_FALSE(f.settings.isCameraDisabled()) << "hiding changes no setting";
    // Brought back first, since otherwise the bubble would already be off screen and the check
    // after Disable Camera would prove nothing.
    f.bubble->bringToFront();
    triggerItem(menu.get(), QStringLiteral("Disable Camera"));
    EXPECT_FALSE(f.bubble->isOnScreen());
    EXPECT_TRUE(f.settings.isCameraDisabled());
    // Disable Camera reaches beyond the bubble: it also turns the microphone setting off, and
    // level monitoring must not be running afterwards.
    EXPECT_FALSE(f.settings.micEnabled());
    EXPECT_FALSE(f.levelMonitor.isMonitoring());
}

// The camera opens, delivers frames and closes in its own time, so these states are waited for
// with a limit instead of being checked at once.
TEST(CameraBubble, ShowsTheChosenCameraMirroredAsSetAndLetsTheHubGoWheneverItLeavesTheScreen) {
    BubbleFixture f;
    f.settings.setCameraMirror(true);
    f.make();
    f.bubble->setAspectRatio(zavoro::core::CameraAspectRatio::fullscreen);
    f.bubble->show();
    f.bubble->bringToFront();
    ASSERT_TRUE(waitUntil([&] { return f.hub.isOpen(); }, 10000)) << "showing opens the camera";
    // Mirrored: the source's right half (blue) on the bubble's left.
    ASSERT_TRUE(waitUntil([&] { return f.shows(0.25, Qt::blue) && f.shows(0.75, Qt::red); }, 10000))
        << f.shownAt(0.25).name().toStdString();
    f.settings.setCameraMirror(false);
    // Checked without waiting, so the setting must take effect at the next drawing, before the
    // event loop has run again.
    EXPECT_TRUE(f.shows(0.25, Qt::red)) << "the mirror follows the setting at once";

    // The camera chosen in the bar opens in its place.
    f.devices.setSelectedCameraId(QStringLiteral("cam-b"));
    // The mirror is off by now, so the new source appears as built, lime on the left and yellow on
    // the right.
    ASSERT_TRUE(
        waitUntil([&] { return f.shows(0.25, QColor(0, 255, 0)) && f.shows(0.75, Qt::yellow); }, 10000))
        << f.shownAt(0.25).name().toStdString();

    // Off screen (the window manager orders it out during a recording): the hub is free.
    f.bubble->orderOut();
    ASSERT_TRUE(waitUntil([&] { return !f.hub.isOpen(); }, 5000)) << "an order-out releases the camera";
    f.bubble->bringToFront();
    ASSERT_TRUE(waitUntil([&] { return f.hub.isOpen(); }, 10000)) << "showing acquires it again";
    std::unique_ptr<QMenu> menu(f.bubble->view()->buildContextMenu());
    triggerItem(menu.get(), QStringLiteral("Disable Camera"));
    ASSERT_TRUE(waitUntil([&] { return !f.hub.isOpen(); }, 5000)) << "Disable Camera releases the camera";
    // A preview still being set up would count as a failure too, since it could take the camera
    // again after the release.
    EXPECT_FALSE(f.bubble->view()->preview().isRunning() || f.bubble->view()->preview().isSettingUp());
}

// The picture is scaled until it covers both sides, then cut around its centre. For 1280 × 720 on
// 200 × 200 the height decides: 200 / 720 gives a width of 355.6, rounded to 356, and the cut
// starts at (356 - 200) / 2 = 78.
TEST(CoverLook, CoversTheBubbleCroppingTheLongerSide) {
    EXPECT_EQ(zavoro::recording::CoverLook::coverSize({1280, 720}, {200, 200}), QSize(356, 200));
    EXPECT_EQ(zavoro::recording::CoverLook::coverCut({356, 200}, {200, 200}), QRect(78, 0, 200, 200));
    EXPECT_EQ(zavoro::recording::CoverLook::coverSize({1280, 720}, {135, 240}), QSize(427, 240));
    // Here the width decides: the factor is 1, and the 120 rows too many are cut equally, 60 above
    // and 60 below.
    EXPECT_EQ(zavoro::recording::CoverLook::coverSize({640, 480}, {640, 360}), QSize(640, 480));
    EXPECT_EQ(zavoro::recording::CoverLook::coverCut({640, 480}, {640, 360}), QRect(0, 60, 640, 360));
}
