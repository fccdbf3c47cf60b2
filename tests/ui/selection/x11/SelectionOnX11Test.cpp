// The pickers and the border on a real X server under openbox, over a coordinator whose
// recorders are the recording tests' stand-ins (they note what they are asked to record). The
// same tests run with the toolkit scaling our windows by 2 (QT_SCALE_FACTOR=2).

#include "CoordinatorFixture.h"
#include "XWindowProbe.h"

#include "capture/DeviceManager.h"
#include "capture/ScreenRecorderService.h"
#include "platform/av/VideoReader.h"
#include "platform/x11/Screens.h"
#include "platform/x11/X11GlobalShortcut.h"
#include "platform/x11/X11WindowSystem.h"
#include "services/PermissionService.h"
#include "support/DriverOnX11.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DesktopStill.h"
#include "ui/kit/ThemeManager.h"
#include "ui/selection/AreaSelectionManager.h"
#include "ui/selection/DisplaySelection.h"
#include "ui/selection/OverlayWindow.h"
#include "ui/selection/RecordingAreaBorder.h"
#include "ui/selection/ScreenPlacement.h"
#include "ui/selection/SelectionCard.h"
#include "ui/selection/SelectionSettings.h"
#include "ui/selection/WindowSelection.h"

#include <QApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QScreen>
#include <QWidget>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstring>

namespace zavoro::ui::selection {
namespace {

using test::waitUntil;
constexpr int kPatience = 15000;

using zavoro::test::onx11::xdotool;
constexpr auto run = zavoro::test::onx11::succeeds;
void pointerTo(QPoint p) {
    xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
}

// A window of another program as the window manager sees it: managed, titled, with a class
// and a process id, noting the button presses that reach it.
class HelperWindow {
public:
    HelperWindow(QRect rect, const QByteArray& title, std::uint32_t pid,
                 const QByteArray& cls = "helper\0Helper") {
        c_ = xcb_connect(nullptr, nullptr);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        id_ = xcb_generate_id(c_);
        const std::uint32_t values[] = {0x3366cc, XCB_EVENT_MASK_BUTTON_PRESS};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, id_, screen->root, std::int16_t(rect.x()),
                          std::int16_t(rect.y()), std::uint16_t(rect.width()), std::uint16_t(rect.height()),
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        if (!title.isEmpty()) {
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id_, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                                std::uint32_t(title.size()), title.constData());
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                                std::uint32_t(title.size()), title.constData());
        }
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            std::uint32_t(cls.size()), cls.constData());
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id_, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                            &pid);
        // Placed where asked, as a program restoring its place would be.
        std::uint32_t hints[18] = {};
        hints[0] = 1 | 2 | 4 | 8; // USPosition | USSize | PPosition | PSize
        hints[1] = std::uint32_t(rect.x());
        hints[2] = std::uint32_t(rect.y());
        hints[3] = std::uint32_t(rect.width());
        hints[4] = std::uint32_t(rect.height());
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id_, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS,
                            32, 18, hints);
        xcb_map_window(c_, id_);
        xcb_flush(c_);
    }
    ~HelperWindow() {
        xcb_destroy_window(c_, id_);
        xcb_flush(c_);
        xcb_disconnect(c_);
    }
    std::uint32_t id() const { return id_; }
    int presses() {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
            if ((e->response_type & 0x7f) == XCB_BUTTON_PRESS) ++presses_;
            std::free(e);
        }
        return presses_;
    }

private:
    xcb_atom_t atom(const char* name) {
        auto* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(name)), name),
                                        nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        std::free(r);
        return a;
    }
    xcb_connection_t* c_;
    xcb_window_t id_ = 0;
    int presses_ = 0;
};
// The shared reads, and the root's active window.
// The client area of a window in root pixels, and the root's active window.
struct XProbe : test::XWindowProbe {
    std::uint32_t activeWindow() {
        const char name[] = "_NET_ACTIVE_WINDOW";
        auto* a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof(name) - 1, name), nullptr);
        auto* r =
            xcb_get_property_reply(c, xcb_get_property(c, 0, root, a->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        std::uint32_t w = 0;
        if (r && xcb_get_property_value_length(r) >= 4) std::memcpy(&w, xcb_get_property_value(r), 4);
        std::free(r);
        std::free(a);
        return w;
    }
};

// With ZAVORO_VIEW_SHOTS naming a folder, a picture of the whole screen to look at.
void screenShot(const QString& name) {
    const QString folder = qEnvironmentVariable("ZAVORO_VIEW_SHOTS");
    if (folder.isEmpty()) return;
    test::CoordinatorFixture::pass(0.3);
    run(QStringLiteral("ffmpeg"),
        {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
         QStringLiteral("x11grab"), QStringLiteral("-i"), qEnvironmentVariable("DISPLAY"),
         QStringLiteral("-frames:v"), QStringLiteral("1"),
         folder + QLatin1Char('/') + name + QStringLiteral(".png")});
}

QRect rootRectOf(QWidget* w) {
    XProbe probe;
    return probe.geometry(xcb_window_t(w->winId()));
}

// The toolkit's scale on top of the desktop's (QT_SCALE_FACTOR; the desktop's own is 1 here,
// so the area's points are root pixels): our windows' units are this many pixels.
double uiScale() {
    return QGuiApplication::primaryScreen()->devicePixelRatio();
}

// A rectangle in root pixels grown by `units` of our windows on every side.
QRect grownBy(QRect r, double units) {
    const int by = int(std::lround(units * uiScale()));
    return r.adjusted(-by, -by, by, by);
}

// Where a point of our widgets lies in root pixels.
QPoint rootPointOf(QPoint global) {
    return rootPixelsFromWidgetRect(QRectF(QPointF(global), QSizeF(1, 1))).topLeft().toPoint();
}

std::string describe(QRect r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

struct SelectionOnX11 : test::CoordinatorFixture {
    kit::ThemeManager theme{defaults, QDBusConnection(QStringLiteral("none"))};
    services::PermissionService permissions;
    capture::DeviceManager deviceList{defaults, capture::DeviceManager::Environment{}};
    SelectionSettingsProvider provider{settings, permissions, deviceList};
    std::unique_ptr<platform::x11::X11WindowSystem> windowSystem = platform::x11::X11WindowSystem::connect();
    RecordingAreaBorderController border;
    const std::uint32_t otherPid = 1; // a process id of another program (a hint only, never signalled)

    SelectionServices services() {
        return SelectionServices{theme,
                                 provider,
                                 *coordinator,
                                 *windowSystem,
                                 nullptr,
                                 []() -> std::unique_ptr<platform::GlobalShortcut> {
                                     return platform::x11::X11GlobalShortcut::connect();
                                 }};
    }
    // Stops the stand-in recording and waits for its end.
    void stopRecording() {
        coordinator->stopRecording();
        EXPECT_TRUE(waitUntil(
            [&] {
                return !coordinator->isRecording() && kind() != recording::RecordingState::Kind::stopping;
            },
            60000))
            << int(kind());
    }
    void SetUp() override {
        CoordinatorFixture::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
        ASSERT_TRUE(windowSystem);
    }
};

TEST_F(SelectionOnX11, TheAreaOverlayCoversThePrimaryDisplayItsHandlesDragAndReturnRecordsTheArea) {
    AreaSelectionManager area(services(), border);
    area.show();
    ASSERT_TRUE(
        waitUntil([&] { return area.overlayWindow() && area.overlayWindow()->isVisible(); }, kPatience));
    XProbe probe;
    // The overlay's own window (one that bypasses the window manager is made anew).
    const auto overlay = [&] { return xcb_window_t(area.overlayWindow()->winId()); };
    ASSERT_TRUE(waitUntil([&] { return probe.shownAt(overlay()) == QRect(0, 0, 1440, 900); }, kPatience))
        << "the whole primary display";
    EXPECT_EQ(area.state().selectedArea(), QRectF(80, 90, 1280, 720));
    screenShot(QStringLiteral("x11-area"));

    // The bottom-right handle dragged up and left by 100.
    pointerTo({1360, 810});
    // The press goes to whatever lies under the pointer: the overlay, once it is on top there.
    ASSERT_TRUE(waitUntil([&] { return probe.windowAt({1360, 810}) == overlay(); }, kPatience));
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    pointerTo({1310, 760});
    pointerTo({1260, 710});
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(
        waitUntil([&] { return area.state().selectedArea() == QRectF(80, 90, 1180, 620); }, kPatience));

    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWindow() != nullptr; }, kPatience))
        << "the overlay has the keyboard";
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(waitUntil([&] { return !area.isShowing(); }, kPatience));
    ASSERT_TRUE(border.borderWindow());
    ASSERT_TRUE(waitFor(recording::RecordingState::Kind::recording));
    EXPECT_EQ(screen.lastArea, QRectF(80, 90, 1180, 620));
    const QRect borderRect = grownBy(QRect(80, 90, 1180, 620), RecordingBorderView::kBorderWidth);
    ASSERT_TRUE(waitUntil([&] { return rootRectOf(border.borderWindow()) == borderRect; }, kPatience))
        << "the border's window: the area grown by 3, " << describe(rootRectOf(border.borderWindow()));
    stopRecording();
}

TEST_F(SelectionOnX11, AClickOnTheBorderReachesTheWindowBeneathAndItsShapeIsTheRing) {
    HelperWindow beneath(QRect(100, 100, 600, 400), "Beneath", otherPid);
    ASSERT_TRUE(waitUntil([&] { return XProbe().geometry(beneath.id()).width() == 600; }, kPatience));
    border.show(QRectF(200, 200, 300, 200));
    ASSERT_TRUE(waitUntil([&] { return border.borderWindow()->isVisible(); }, kPatience));
    const QRect borderRect = grownBy(QRect(200, 200, 300, 200), RecordingBorderView::kBorderWidth);
    ASSERT_TRUE(waitUntil([&] { return rootRectOf(border.borderWindow()) == borderRect; }, kPatience))
        << describe(rootRectOf(border.borderWindow()));
    const int before = beneath.presses();
    pointerTo({200, 300}); // on the red line
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(waitUntil([&] { return beneath.presses() > before; }, kPatience)) << "the click went through";

    // What the X server holds as the window's shape: the ring and the dots, no input at all.
    XProbe probe;
    const auto rects = [&](xcb_shape_kind_t kind) {
        QRegion region;
        auto* r = xcb_shape_get_rectangles_reply(
            probe.c, xcb_shape_get_rectangles(probe.c, xcb_window_t(border.borderWindow()->winId()), kind),
            nullptr);
        if (!r) return region;
        const xcb_rectangle_t* it = xcb_shape_get_rectangles_rectangles(r);
        for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(r); ++i)
            region += QRect(it[i].x, it[i].y, it[i].width, it[i].height);
        std::free(r);
        return region;
    };
    const QRegion bounding = rects(XCB_SHAPE_SK_BOUNDING);
    // In the window's pixels: the ring's line is centred 3 units in, the dots 8 units in.
    const auto units = [](double u) { return int(u * uiScale()); };
    EXPECT_TRUE(bounding.contains(QPoint(units(3), 100))) << "the ring";
    EXPECT_TRUE(bounding.contains(QPoint(units(8), units(8)))) << "a dot";
    EXPECT_FALSE(bounding.contains(QPoint(borderRect.width() / 2, borderRect.height() / 2)))
        << "not the area inside";
    EXPECT_FALSE(bounding.contains(QPoint(units(30), 100)));
    EXPECT_TRUE(rects(XCB_SHAPE_SK_INPUT).isEmpty()) << "no input region";
    border.remove();
}

TEST_F(SelectionOnX11, OneOverlayPerMonitorTheHoveredOneShowsTheCardAndStartRecordsThatDisplay) {
    ASSERT_TRUE(
        run(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"), QStringLiteral("left"),
                                       QStringLiteral("720/190x900/240+0+0"), QStringLiteral("screen")}));
    ASSERT_TRUE(
        run(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"), QStringLiteral("right"),
                                       QStringLiteral("720/190x900/240+720+0"), QStringLiteral("none")}));
    struct Undo {
        ~Undo() {
            run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("left")});
            run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("right")});
        }
    } undo;
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::screens().size() == 2; }, kPatience));
    DisplaySelectionManager displays(services());
    displays.show();
    ASSERT_EQ(displays.displays().size(), 2u);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto views = displays.overlayViews();
            return views.size() == 2 && rootRectOf(views[0]) == QRect(0, 0, 720, 900) &&
                   rootRectOf(views[1]) == QRect(720, 0, 720, 900);
        },
        kPatience))
        << "each overlay covers its monitor";

    pointerTo({1000, 100});
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto v = displays.overlayViews();
            return v.size() == 2 && v[1]->isHovered() && !v[0]->isHovered();
        },
        kPatience))
        << "the card on the hovered monitor only";
    EXPECT_TRUE(displays.overlayViews()[1]->card()->isVisible());
    EXPECT_TRUE(waitUntil([&] { return !displays.overlayViews()[0]->card()->isVisible(); }, kPatience))
        << "gone from the other one once its hover has eased out";
    screenShot(QStringLiteral("x11-displays"));

    const std::uint32_t right = displays.displays()[1].id;
    auto* button = displays.overlayViews()[1]->card()->startButton();
    pointerTo(rootPointOf(button->mapToGlobal(button->rect().center())));
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return !displays.isShowing(); }, kPatience));
    ASSERT_TRUE(waitFor(recording::RecordingState::Kind::recording));
    EXPECT_EQ(screen.lastDisplayID, right);
    stopRecording();
}

TEST_F(SelectionOnX11, TheWindowPickerOffersOtherProgramsWindowsCoversTheHoveredOneAndEscapeWorksFromThere) {
    HelperWindow big(QRect(100, 100, 500, 400), "Report - Editor", otherPid);
    HelperWindow front(QRect(300, 250, 400, 300), "Notes", otherPid);
    HelperWindow narrow(QRect(900, 100, 99, 400), "Narrow", otherPid);
    HelperWindow square(QRect(1100, 100, 100, 100), "Square", otherPid);
    HelperWindow untitled(QRect(900, 550, 300, 200), "", otherPid);
    HelperWindow ours(QRect(1000, 600, 300, 200), "Ours", std::uint32_t(QCoreApplication::applicationPid()));
    XProbe probe;
    ASSERT_TRUE(waitUntil([&] { return probe.geometry(ours.id()).width() == 300; }, kPatience));
    test::CoordinatorFixture::pass(0.5);

    WindowSelectionManager picker(services());
    picker.show();
    QStringList offered;
    for (const auto& w : picker.windows())
        offered << w.title;
    offered.sort();
    EXPECT_EQ(offered, (QStringList{"Notes", "Report - Editor", "Square"}));

    pointerTo({200, 200}); // only the big one
    ASSERT_TRUE(waitUntil([&] { return picker.hoveredWindow() && picker.hoveredWindow()->id == big.id(); },
                          kPatience));
    ASSERT_TRUE(waitUntil(
        [&] {
            return picker.overlayPanel() && picker.overlayPanel()->isVisible() &&
                   rootRectOf(picker.overlayPanel()) == probe.geometry(big.id());
        },
        kPatience))
        << "the panel exactly on the hovered window: "
        << (picker.overlayPanel() ? describe(rootRectOf(picker.overlayPanel())) : std::string("none"))
        << " over " << describe(probe.geometry(big.id()));
    ASSERT_TRUE(waitUntil([&] { return probe.activeWindow() == big.id(); }, kPatience))
        << "raised and active";

    pointerTo({650, 500}); // the front window, now behind the raised one only where they overlap
    ASSERT_TRUE(waitUntil([&] { return picker.hoveredWindow() && picker.hoveredWindow()->id == front.id(); },
                          kPatience));
    ASSERT_TRUE(waitUntil([&] { return probe.activeWindow() == front.id(); }, kPatience));

    // The helper has the keyboard now: Escape still closes the picker.
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitUntil([&] { return !picker.isShowing(); }, kPatience));
    EXPECT_FALSE(picker.overlayPanel());
    EXPECT_FALSE(picker.isTracking());

    // Again, and Start: the window recorded, with the frame rate as set at the press.
    settings.setFrameRate(30);
    picker.show();
    pointerTo({200, 200});
    ASSERT_TRUE(waitUntil([&] { return picker.hoveredWindow() && picker.hoveredWindow()->id == big.id(); },
                          kPatience));
    ASSERT_TRUE(
        waitUntil([&] { return picker.overlayPanel() && picker.overlayPanel()->isVisible(); }, kPatience));
    auto* view = picker.overlayPanel()->findChild<WindowOverlayView*>();
    ASSERT_TRUE(view);
    view->card()->startButton()->click();
    EXPECT_FALSE(picker.isShowing());
    settings.setFrameRate(60);
    ASSERT_TRUE(waitFor(recording::RecordingState::Kind::recording));
    EXPECT_EQ(screen.lastWindowID, big.id());
    EXPECT_EQ(screen.lastSettings->fps, 30);
    stopRecording();
}

// Every picture of a recording.
std::vector<QImage> decodeAll(const QString& path) {
    std::vector<QImage> out;
    auto reader = platform::av::VideoReader::open(path);
    if (!reader) return out;
    while (auto frame = reader->next()) {
        if (!*frame) break;
        out.push_back((*frame)->toImage());
    }
    return out;
}

bool near(QColor a, QColor b, int tolerance = 24) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST_F(SelectionOnX11, ARecordingShowsNeitherTheAreaOverlayNorTheBorderWithOrWithoutACompositingManager) {
    const QColor helperColour(0x33, 0x66, 0xcc);
    HelperWindow beneath(QRect(20, 30, 1400, 860), "Beneath", otherPid);
    XProbe probe;
    ASSERT_TRUE(waitUntil([&] { return probe.geometry(beneath.id()).width() == 1400; }, kPatience));
    const QRect client = probe.geometry(beneath.id());
    const auto screenAt = [](QPoint p) { // root pixels
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        return shot.pixelColor(p);
    };
    ASSERT_TRUE(waitUntil(
        [&] {
            return near(screenAt({720, 450}), helperColour, 12);
        },
        kPatience))
        << "shown";
    for (bool compositing : {false, true}) {
        QProcess compositor;
        if (compositing) {
            compositor.start(QStringLiteral("xcompmgr"), QStringList{});
            ASSERT_TRUE(compositor.waitForStarted(10000));
            ASSERT_TRUE(waitUntil([&] { return windowSystem->hasCompositingManager(); }, kPatience));
        }
        AreaSelectionManager area(services(), border);
        area.show();
        ASSERT_TRUE(
            waitUntil([&] { return area.overlayWindow() && area.overlayWindow()->isVisible(); }, kPatience));
        test::CoordinatorFixture::pass(0.5);
        // On screen the window beneath shows through the area and dimmed around it, never black
        // (without a compositing manager through the picture taken as the overlay opened). The
        // probe sits above the control panel, which lies inside an area that fills the screen.
        EXPECT_TRUE(near(screenAt({720, 200}), helperColour, 12)) << "the area, compositing " << compositing;
        EXPECT_TRUE(near(screenAt({50, 450}), QColor(0x19, 0x33, 0x66), 12))
            << "dimmed, compositing " << compositing;

        // The area's ring lies at x 80 and 1360, y 90 and 810: the recording takes it in.
        const QRect recorded = QRect(60, 70, 1320, 760).intersected(client);
        capture::ScreenRecorderService recorder;
        capture::ScreenRecorderService::Output output;
        output.path = home.path() + QStringLiteral("/probe-%1.mov").arg(compositing);
        output.bitrate = 8000000;
        ASSERT_TRUE(recorder.startAreaRecording(QRectF(recorded), output, {}));
        test::CoordinatorFixture::pass(0.7);
        area.startRecording(); // the overlay closes, the border goes up
        ASSERT_TRUE(border.borderWindow());
        test::CoordinatorFixture::pass(1.0);
        const QColor onScreen = screenAt({80, 450});
        EXPECT_TRUE(onScreen.red() > 180 && onScreen.blue() < 120) << "the screen shows the red ring";
        ASSERT_TRUE(recorder.stopRecording().recorded());
        ASSERT_TRUE(waitFor(recording::RecordingState::Kind::recording));
        stopRecording();
        border.remove();
        if (compositing) {
            compositor.terminate();
            compositor.waitForFinished(5000);
        }

        const std::vector<QImage> frames = decodeAll(output.path);
        ASSERT_GT(frames.size(), 10u);
        // Along the ring, its dots, inside the area and where the overlay dimmed the screen.
        const QPoint probes[] = {{80, 450},   {1360, 450}, {720, 90}, {720, 810}, {86, 96},
                                 {1354, 804}, {720, 450},  {70, 80},  {700, 860}};
        int marked = 0;
        for (const QImage& f : frames)
            for (const QPoint& p : probes) {
                const QPoint at = p - recorded.topLeft();
                if (QRect(QPoint(), f.size()).contains(at) && !near(f.pixelColor(at), helperColour)) ++marked;
            }
        EXPECT_EQ(marked, 0) << (compositing ? "with" : "without") << " a compositing manager, of "
                             << frames.size() << " frames";
    }
}

// A plain window of ours in one colour.
struct OurWindow : QWidget {
    explicit OurWindow(QColor colour) {
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, colour);
        setPalette(p);
    }
};

// The colour of a picture of the screen at `screenRect` at one of the root's pixels.
QColor colourAt(const QPixmap& picture, const QRect& screenRect, QPoint rootPixel) {
    const QImage image = picture.toImage();
    const double toImage = double(image.width()) / rootPixelsFromWidgetRect(QRectF(screenRect)).width();
    return image.pixelColor((QPointF(rootPixel) * toImage).toPoint());
}

TEST_F(SelectionOnX11, ThePickersPictureOfTheScreenHoldsNoWindowOfOurs) {
    // A window of ours over another program's: the picture the overlays draw behind them shows
    // that program's window where ours stands.
    const QColor helperColour(0x33, 0x66, 0xcc), ourColour(255, 0, 255);
    HelperWindow beneath(QRect(200, 200, 600, 400), "Beneath", otherPid);
    OurWindow ours(ourColour);
    const QRect ourPlace(350, 300, 200, 150); // root pixels
    ours.setGeometry(widgetRectFromRootPixels(QRectF(ourPlace)).toAlignedRect());
    ours.show();
    const QRect screenRect = QGuiApplication::primaryScreen()->geometry();
    const auto at = [&](const QPixmap& picture, QPoint rootPixel) {
        return colourAt(picture, screenRect, rootPixel);
    };
    const QPoint centre = ourPlace.center();
    ASSERT_TRUE(waitUntil(
        [&] {
            const QPixmap still = ui::kit::desktopStill(screenRect);
            return near(at(still, centre), ourColour, 12) && near(at(still, {250, 250}), helperColour, 12);
        },
        kPatience))
        << "the screen shows our window over the other";
    const QPixmap picture = screenPicture(*windowSystem, screenRect);
    ASSERT_FALSE(picture.isNull());
    if (const QString folder = qEnvironmentVariable("ZAVORO_VIEW_SHOTS"); !folder.isEmpty())
        picture.save(folder + QStringLiteral("/x11-picture-without-ours.png"));
    for (const QPoint p : {centre, ourPlace.topLeft(), ourPlace.bottomRight()})
        EXPECT_TRUE(near(at(picture, p), helperColour, 12))
            << p.x() << "," << p.y() << ": " << at(picture, p).name().toStdString();
    EXPECT_TRUE(near(at(picture, {250, 250}), helperColour, 12)) << "the other window around ours";
}

TEST_F(SelectionOnX11, WhereAWindowOfOursStandsOverAnEdgeThePictureShowsWhatLiesBeneath) {
    // Ours stands over the right edge of another program's window and the bare desktop beside it:
    // the picture shows that window's edge where it is and the desktop beyond, never the window
    // drawn out sideways.
    HelperWindow beneath(QRect(200, 200, 600, 400), "Beneath", otherPid);
    const QRect screenRect = QGuiApplication::primaryScreen()->geometry();
    const auto at = [&](const QPixmap& picture, QPoint rootPixel) {
        return colourAt(picture, screenRect, rootPixel);
    };
    const QColor helperColour(0x33, 0x66, 0xcc), ourColour(255, 0, 255);
    // Inside the other window, just beyond its edge, and far out on the desktop under ours.
    const QPoint probes[] = {{760, 400}, {815, 400}, {1000, 400}, {1180, 400}};
    QPixmap before;
    ASSERT_TRUE(waitUntil(
        [&] {
            before = ui::kit::desktopStill(screenRect);
            return near(at(before, {760, 400}), helperColour, 12);
        },
        kPatience))
        << "the other window never showed";
    OurWindow ours(ourColour);
    const QRect ourPlace(700, 300, 500, 200); // root pixels
    ours.setGeometry(widgetRectFromRootPixels(QRectF(ourPlace)).toAlignedRect());
    ours.show();
    ASSERT_TRUE(waitUntil(
        [&] {
            return near(at(ui::kit::desktopStill(screenRect), {1000, 400}), ourColour, 12);
        },
        kPatience))
        << "the screen never showed our window";
    const QPixmap picture = screenPicture(*windowSystem, screenRect);
    ASSERT_FALSE(picture.isNull());
    if (const QString folder = qEnvironmentVariable("ZAVORO_VIEW_SHOTS"); !folder.isEmpty())
        picture.save(folder + QStringLiteral("/x11-picture-over-an-edge.png"));
    for (const QPoint p : probes)
        EXPECT_TRUE(near(at(picture, p), at(before, p), 12))
            << p.x() << "," << p.y() << ": " << at(picture, p).name().toStdString() << " where "
            << at(before, p).name().toStdString() << " lies beneath";
}

} // namespace
} // namespace zavoro::ui::selection
