// The camera bubble and the microphone control on a real X server with openbox (through
// tests/app/x11/with-openbox, and again through tests/ui/kit/x11/with-compositor): the bubble
// sits in the bottom-right corner of the area a panel leaves, floats above on every desktop,
// is shaped to its circle without a compositor (translucent with one), keeps its aspect when
// resized from outside; a click on the microphone control's flames reaches the control; the
// countdown is round either way.

#include "capture/CameraHub.h"
#include "platform/x11/X11WindowSystem.h"
#include "support/DriverOnX11.h"
#include "ui/kit/FloatingWindow.h"
#include "ui/recording/BarFixture.h"
#include "ui/recording/CameraBubble.h"
#include "ui/recording/DeviceMenus.h"
#include "ui/recording/FireLevelMeter.h"
#include "ui/recording/RecordingCountdownController.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace zavoro;
using namespace zavoro::test;

namespace {

// The limit for each wait on the X server, the window manager or the camera.
constexpr int kPatience = 15000;

using zavoro::test::onx11::composited;
using zavoro::test::onx11::xdotool;

// A desktop panel along the bottom edge that reserves `height` pixels.
class BottomPanel {
public:
    // Uses an X connection of its own, so to the window manager the panel belongs to a separate
    // client, not to a window of this Qt application.
    explicit BottomPanel(int height) : c_(xcb_connect(nullptr, nullptr)) {
        xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        const xcb_window_t w = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, s->root, 0, int16_t(s->height_in_pixels - height),
                          s->width_in_pixels, uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        // The type and the strut are set before the window is mapped, so they are in place when
        // the window manager first handles it.
        const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                            &dock);
        // The order is left, right, top, bottom, then a start and end pair for each of those
        // edges. Index 3 is thus the reserved height at the bottom, and indices 10 and 11 are the
        // strip's first and last x. The end is inclusive, hence the width minus 1.
        const uint32_t strut[12] = {
            0, 0, 0, uint32_t(height), 0, 0, 0, 0, 0, 0, 0, uint32_t(s->width_in_pixels - 1)};
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL,
                            32, 12, strut);
        xcb_map_window(c_, w);
        // xcb only queues requests; without the flush the panel might not reach the server while
        // the test waits for it.
        xcb_flush(c_);
    }
    // Closing the connection makes the server destroy the panel window, so there is no separate
    // destroy call.
    ~BottomPanel() { xcb_disconnect(c_); }

private:
    xcb_atom_t atom(const char* name) {
        // The 0 asks the server to create the atom if it doesn't exist yet. The reply is allocated
        // by xcb and must be freed here; a failed request gives a null reply and the atom 0.
        auto* r =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        std::free(r);
        return a;
    }
    xcb_connection_t* c_;
};

// One panel serves the whole suite, since the work area has to settle after it appears, while the
// window system connection, hub and settings are made anew for each test.
class BubbleOnX11 : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
        panel_ = new BottomPanel(80);
        const QRect full = QGuiApplication::primaryScreen()->geometry();
        // The strip is reserved asynchronously. The corner position computed later comes from
        // availableGeometry(), so no test may start before Qt reports the 80 pixels as gone.
        ASSERT_TRUE(waitUntil(
            [&] {
                return QGuiApplication::primaryScreen()->availableGeometry().height() == full.height() - 80;
            },
            kPatience))
            << "the window manager reserves the panel's strip";
    }
    // If the platform check ended the setup early, the pointer is still null and the delete does
    // nothing.
    static void TearDownTestSuite() { delete panel_; }
    void SetUp() override {
        // The tests dereference ws, so a failed connection has to stop them here.
        ASSERT_TRUE(ws);
        if (composited()) {
            // The tests expect a translucent or a shaped window depending on composited(); the
            // window system must have noticed the compositor as well before a window is made.
            ASSERT_TRUE(waitUntil([&] { return ws->hasCompositingManager(); }, kPatience));
        }
    }

    static inline BottomPanel* panel_ = nullptr;
    BarFixture f;
    zavoro::capture::CameraHub hub;
    std::unique_ptr<platform::x11::X11WindowSystem> ws = platform::x11::X11WindowSystem::connect();
};

} // namespace

TEST_F(BubbleOnX11, FloatsInTheCornerThePanelLeavesShapedOrTranslucentAndKeepsItsAspect) {
    // The source callback ignores the requested device and returns a synthetic FFmpeg test
    // picture, 640x360 at 30 frames a second and paced in real time, so no camera is needed.
    zavoro::ui::recording::CameraPiPWindowController bubble(
        {f.settings, f.defaults, f.theme, hub, f.devices, f.levelMonitor, *ws,
         [](const std::optional<QString>&) -> std::optional<zavoro::capture::CameraSource> {
             return capture::CameraSource{QStringLiteral("lavfi"),
                                          QStringLiteral("testsrc2=s=640x360:r=30,realtime")};
         }});
    bubble.show();
    bubble.bringToFront();
    QWidget* w = bubble.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::right() and bottom() are the last pixel inside, hence the + 1. With an available area
    // of 1280x720 at the origin, the 200-pixel bubble and its 20-pixel margin put it at (1060,
    // 500).
    const QRect expected(area.right() + 1 - 200 - 20, area.bottom() + 1 - 200 - 20, 200, 200);
    // Polls, because the window manager may place the window some time after it is first exposed.
    ASSERT_TRUE(
        waitUntil([&] { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()) == expected; }, kPatience))
        << w->x() << "," << w->y();
    const WId id = w->windowHandle()->winId();
    const QString states = onx11::xprop(id, QStringLiteral("_NET_WM_STATE"));
    EXPECT_TRUE(states.contains(QLatin1String("_NET_WM_STATE_ABOVE"))) << states.toStdString();
    EXPECT_TRUE(states.contains(QLatin1String("_NET_WM_STATE_SKIP_TASKBAR")));
    const QString shape = onx11::run(QStringLiteral("xwininfo"),
                                     {QStringLiteral("-id"), QString::number(id), QStringLiteral("-shape")});
    if (composited()) {
        EXPECT_TRUE(shape.contains(QLatin1String("No window shape defined"))) << "translucent, unshaped";
    } else {
        EXPECT_FALSE(shape.contains(QLatin1String("No window shape defined"))) << "shaped to the circle";
    }

    // Another program asks the 16:9 bubble for a square: it stays 16:9.
    bubble.setAspectRatio(zavoro::core::CameraAspectRatio::fullscreen);
    // The new size must have arrived before the outside request, or the wait for a width other
    // than 320 could end too early.
    ASSERT_TRUE(waitUntil([&] { return w->size() == QSize(320, 180); }, kPatience));
    xdotool(
        {QStringLiteral("windowsize"), QString::number(id), QStringLiteral("400"), QStringLiteral("400")});
    // Waits for the resize to take effect first: the untouched 320x180 window is already 16:9 and
    // would pass the ratio check below without proving anything.
    ASSERT_TRUE(waitUntil([&] { return w->width() != 320; }, kPatience)) << "not resized";
    // The tolerance allows for whole pixels: 400x225 gives exactly 16:9, 400x224 is off by about
    // 0.008, and a 400x400 square gives 1.0 and fails.
    EXPECT_TRUE(
        waitUntil([&] { return std::abs(double(w->width()) / w->height() - 16.0 / 9.0) < 0.03; }, kPatience))
        << w->width() << "x" << w->height();
    // The hub must be seen open before the bubble is ordered out; otherwise the closed state
    // checked next could be the one from before the camera started.
    ASSERT_TRUE(waitUntil([&] { return hub.isOpen(); }, kPatience));
    bubble.orderOut();
    EXPECT_TRUE(waitUntil([&] { return !hub.isOpen(); }, kPatience));
}

TEST_F(BubbleOnX11, AClickOnTheFlamesReachesTheMicrophoneControl) {
    ui::recording::BarHover hover;
    QWidget window; // a floating window holding the control, as the bar's does
    new ui::kit::FloatingWindow(&window, *ws);
    window.setGeometry(400, 300, 80, 72);
    zavoro::ui::recording::MicrophoneMenuButton mic(hover, f.theme, {}, &window);
    mic.move(16, 12);
    mic.setValues({zavoro::services::PermissionStatus::granted,
                   true,
                   0.9f,
                   true,
                   {device("m", "Headset")},
                   QStringLiteral("m")});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Without the meter on top, the click would land on the control directly and the test would
    // show nothing.
    ASSERT_NE(mic.levelMeter(), nullptr) << "the flames cover the control";
    bool opened = false;
    QMenu* menu = mic.menu();
    // Connected before the click, so the opening can't be missed.
    QObject::connect(menu, &QMenu::aboutToShow, [&] {
        opened = true;
        QTimer::singleShot(100, menu, &QMenu::close); // the menu runs its own loop until it closes
    });
    // xdotool works in screen coordinates. The real pointer press then passes through the X server
    // and Qt's choice of the widget under it, which an event sent straight to the control would
    // skip.
    const QPoint centre = mic.mapToGlobal(QPoint(24, 40)); // low down, where the flames are thickest
    xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(waitUntil([&] { return opened; }, kPatience)) << "the press went to the flames";
}

namespace {

// The window's bounding shape as the X server holds it (its whole rectangle when unshaped).
QRegion boundingShape(WId id) {
    // A second connection asks the server itself, so the answer doesn't rest on what Qt believes
    // the shape to be.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    QRegion region;
    // A failed request leaves the region empty, and the checks that the centre and top lie inside
    // it then fail.
    if (auto* r = xcb_shape_get_rectangles_reply(
            c, xcb_shape_get_rectangles(c, xcb_window_t(id), XCB_SHAPE_SK_BOUNDING), nullptr)) {
        const xcb_rectangle_t* it = xcb_shape_get_rectangles_rectangles(r);
        for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(r); ++i)
            region += QRect(it[i].x, it[i].y, it[i].width, it[i].height);
        std::free(r);
    }
    xcb_disconnect(c);
    return region;
}

} // namespace

TEST_F(BubbleOnX11, TheCountdownIsADiscWithOrWithoutACompositor) {
    zavoro::ui::recording::RecordingCountdownController countdown;
    // The probe is set before the countdown is shown, so it is there when the panel is made.
    countdown.setCompositingProbe([this] { return ws->hasCompositingManager(); });
    countdown.showCountdown(3, {});
    zavoro::ui::recording::CountdownView* panel = countdown.panel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    // The rectangles are relative to the window's own origin, so the points below are panel
    // coordinates.
    const QRegion shape = boundingShape(panel->windowHandle()->winId());
    const int side = panel->width();
    EXPECT_TRUE(shape.contains(QPoint(side / 2, side / 2)));
    EXPECT_TRUE(shape.contains(QPoint(side / 2, 2))) << "the top of the disc";
    if (composited()) {
        EXPECT_TRUE(shape.contains(QPoint(2, 2))) << "unshaped: the compositor blends its clear corners";
    } else {
        // side - 3 mirrors 2 from the far edge: with a side of 100 the last pixel is 99, and 97
        // lies two pixels in from it.
        for (const QPoint corner :
             {QPoint(2, 2), QPoint(side - 3, 2), QPoint(2, side - 3), QPoint(side - 3, side - 3)})
            EXPECT_FALSE(shape.contains(corner)) << "no square corner at " << corner.x() << "," << corner.y();
    }
    countdown.cancelCountdown();
}
