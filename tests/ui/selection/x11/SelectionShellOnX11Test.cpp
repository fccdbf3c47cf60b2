// The shell as the program runs it, on a real X server under openbox: the floating bar, the
// recording stack with the real screen recorder and the pickers, driven with real pointer and
// key input (xdotool). The bar's Area, then Return, records exactly that area; the bar's
// Window, a hover over another program's window and Start record that window.

#include "app/RecordingStack.h"
#include "app/ShellFixture.h"
#include "app/ZavoroApp.h"
#include "media/ThumbnailGeneratorActor.h"
#include "media/VideoAnalysisActor.h"
#include "platform/x11/X11WindowSystem.h"
#include "services/PermissionService.h"
#include "support/DriverOnX11.h"
#include "ui/kit/AppButton.h"
#include "ui/selection/SelectionCard.h"
#include "ui/selection/WindowSelection.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstring>
#include <utility>

namespace zavoro {
namespace {

using test::waitUntil;
// Milliseconds a wait on the interface may last; the waits on the recorder below have longer
// limits of their own.
constexpr int kPatience = 20000;

using test::onx11::clickOnScreen;
using test::onx11::xdotool;

// The point is in screen coordinates, as xdotool takes them, not in the widget's own. A 41 × 21
// widget at (100, 50) has its own centre at (20, 10) and gives (120, 60).
QPoint centreOf(QWidget* w) {
    return w->mapToGlobal(w->rect().center());
}

// Asks ffprobe for the first video stream's size as one csv line: "1280,720" becomes QSize(1280,
// 720). When ffprobe prints no such pair, for example for a missing file, the split does not give
// two parts and the result is nullopt, which compares unequal to any size.
std::optional<QSize> videoSize(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
             QStringLiteral("v:0"), QStringLiteral("-show_entries"), QStringLiteral("stream=width,height"),
             QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    p.waitForFinished(20000);
    const QStringList wh = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char(','));
    if (wh.size() != 2) return std::nullopt;
    return QSize(wh[0].toInt(), wh[1].toInt());
}

// A managed window of another program, titled, of an odd size.
class OtherProgramWindow {
public:
    explicit OtherProgramWindow(QRect rect) {
        // A connection of its own makes this window belong to another X client than the toolkit's
        // windows, though both live in this process.
        c_ = xcb_connect(nullptr, nullptr);
        xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        id_ = xcb_generate_id(c_);
        // With a background pixel the server paints the window itself; nobody here answers its
        // expose events.
        const std::uint32_t back = 0x228844;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, id_, s->root, std::int16_t(rect.x()),
                          std::int16_t(rect.y()), std::uint16_t(rect.width()), std::uint16_t(rect.height()),
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual, XCB_CW_BACK_PIXEL, &back);
        const char title[] = "Notes - Editor";
        // The length leaves out the terminating zero: 14 bytes for this title.
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            sizeof title - 1, title);
        const char pidName[] = "_NET_WM_PID";
        // The 0 asks the server to create the atom if no client has named it yet. The reply is
        // allocated by xcb and freed here once the property is set.
        auto* a = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, sizeof pidName - 1, pidName), nullptr);
        // The window is made by the test's own process, so the property has to name a different
        // one for it to count as another program's.
        const std::uint32_t pid = 1;
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id_, a->atom, XCB_ATOM_CARDINAL, 32, 1, &pid);
        std::free(a);
        // Title and pid are set before the map request, so they are there when the window manager
        // first looks at the window. The flush sends what xcb still buffers; without it the window
        // might never appear.
        xcb_map_window(c_, id_);
        xcb_flush(c_);
    }
    ~OtherProgramWindow() {
        xcb_destroy_window(c_, id_);
        xcb_flush(c_);
        xcb_disconnect(c_);
    }
    // The client window's own id, not that of a frame the window manager puts around it.
    std::uint32_t id() const { return id_; }

private:
    xcb_connection_t* c_;
    xcb_window_t id_ = 0;
};

// The members outlive the locals of the test body, so the recording stack and the app may keep
// references and raw pointers to them.
struct SelectionShellOnX11 : ::testing::Test {
    test::ShellFixture f;
    std::unique_ptr<platform::x11::X11WindowSystem> windowSystem = platform::x11::X11WindowSystem::connect();
    services::PermissionService permissions;
    media::ThumbnailGeneratorActor thumbnails;
    media::VideoAnalysisActor analysis;
    project::ProjectRepository store;

    void SetUp() override {
        // Under another platform plugin the widgets would be no X windows and xdotool's input
        // would not reach them. A failed assertion here keeps the test body from running, which
        // dereferences windowSystem.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
        ASSERT_TRUE(windowSystem);
        f.settings.setRecordingCountdown(0);
        f.settings.setRecordingCodec(QStringLiteral("h264"));
    }

    // Records with the bar's `button` and `choose`, stops after a moment and gives the movie.
    QString recordWith(app::RecordingStack& recording, app::ZavoroApp& app, const QString& button,
                       const std::function<void()>& choose) {
        QWidget* main = app.windows().find(QStringLiteral("main"), {});
        QWidget* found = nullptr;
        waitUntil(
            [&] {
                if (!main) main = app.windows().find(QStringLiteral("main"), {});
                if (!main) return false;
                // The button is known by its tooltip. Hidden widgets are passed over, since a
                // click needs a place on the screen.
                for (QWidget* w : main->findChildren<QWidget*>())
                    if (w->toolTip() == button && w->isVisible()) found = w;
                return found != nullptr;
            },
            kPatience);
        if (!found) {
            ADD_FAILURE() << "the bar's " << button.toStdString() << " button";
            return {};
        }
        // The bar settles into its place first (it is placed a turn after it shows): two looks
        // 200 ms apart that agree.
        std::optional<QPoint> at;
        test::onx11::poll(
            [&] {
                // exchange stores the new place and hands back the one before. The first look
                // compares with an empty optional and so never agrees; looks at (700, 40), (700,
                // 860) and (700, 860) end the poll at the third.
                const QPoint now = centreOf(found);
                return std::exchange(at, now) == now;
            },
            kPatience, 200);
        clickOnScreen(*at);
        // An ASSERT inside `choose` leaves just that lambda; this function then goes on to the
        // wait below.
        choose();
        if (!waitUntil([&] { return recording.control().isRecording(); }, 30000)) {
            ADD_FAILURE() << "no recording started";
            return {};
        }
        // a movie of a few dozen frames
        if (!test::onx11::poll(
                [] {
                    return test::onx11::recordedFragmentsUnder(project::Project::projectsDirectory()) >= 2;
                },
                30000, 200)) {
            ADD_FAILURE() << "the recording writes no pictures";
            return {};
        }
        // A recording is running at this point, so the toggle stops it. Finishing the movie takes
        // time, hence the wait for the completed state, which carries the project.
        app.commands().toggleRecording();
        if (!waitUntil(
                [&] {
                    return recording.control().state().kind == recording::RecordingState::Kind::completed;
                },
                60000)) {
            ADD_FAILURE() << "the recording did not complete";
            return {};
        }
        const project::ProjectPtr project = recording.control().state().project;
        EXPECT_TRUE(QFileInfo::exists(project->folder() + QStringLiteral("/project.json")));
        return project->folder() + QStringLiteral("/main.mov");
    }
};

// Both recordings go through one app, so the second also shows that the bar can be used again
// after a completed recording.
TEST_F(SelectionShellOnX11, TheBarsAreaAndReturnRecordThatAreaAndItsWindowRecordsTheHoveredWindow) {
    // The odd size matters: the last check expects 601 × 401 to come out as 600 × 400.
    OtherProgramWindow other(QRect(200, 150, 601, 401));
    app::RecordingStack::Services rs{f.settings,  f.analytics, core::UserDefaults::standard(),
                                     permissions, thumbnails,  &analysis,
                                     &f.theme};
    rs.windowSystem = windowSystem.get();
    app::RecordingStack recording(rs, {});
    recording.enableSelection(f.theme, *windowSystem, {});
    app::ShellServices s = f.services(windowSystem.get());
    // Takes the fixture's services over but puts the real recording control and window system in
    // their places.
    app::ShellServices services{s.settings,       s.analytics,         s.toasts,     s.theme, s.router,
                                s.editorCommands, recording.control(), *windowSystem};
    // The shell and the recording stack must work on the same repository, so the store is handed
    // to the stack in the moment the shell asks for it.
    services.projectRepository = [&]() -> project::ProjectRepository& {
        recording.setProjectRepository(store);
        return store;
    };
    services.companions.areaBorder = recording.areaBorder();
    services.pickers = recording.pickers();
    // The bar is built with the pickers, so they have to be set before it.
    services.floatingBar = recording.floatingBar(services.pickers, f.router);
    // Declared after the stack, so the app is destroyed first and its reference to the stack's
    // control stays valid.
    app::ZavoroApp app(std::move(services));
    app.launch();

    // Area: the default 1280 × 720 area of the 1440 × 900 display, then Return.
    const QString area = recordWith(recording, app, QStringLiteral("Area"), [&] {
        QWidget* overlay = nullptr;
        waitUntil(
            [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == QLatin1String("AreaSelectionOverlay") && w->isVisible())
                        overlay = w;
                // Keys go to the window with the focus. A Return sent when the overlay is visible
                // but nothing of this program has the focus yet would be lost.
                return overlay != nullptr && QApplication::focusWindow() != nullptr;
            },
            kPatience);
        ASSERT_TRUE(overlay) << "the area overlay";
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    });
    ASSERT_FALSE(area.isEmpty());
    EXPECT_EQ(videoSize(area), QSize(1280, 720)) << "exactly the area";

    // Window: a hover over the other program's window, then Start.
    const QString window = recordWith(recording, app, QStringLiteral("Window"), [&] {
        // The middle of the other window as asked for: x from 200 to 800, y from 150 to 550.
        xdotool({QStringLiteral("mousemove"), QStringLiteral("500"), QStringLiteral("350")});
        ui::selection::WindowOverlayView* view = nullptr;
        waitUntil(
            [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == QLatin1String("WindowSelectionPanel") && w->isVisible())
                        view = w->findChild<ui::selection::WindowOverlayView*>();
                // The panel may first sit on some other window, so the wait compares ids before
                // Start is clicked.
                return view != nullptr && view->window().id == other.id();
            },
            kPatience);
        ASSERT_TRUE(view) << "the panel on the hovered window";
        clickOnScreen(centreOf(view->card()->startButton()));
    });
    ASSERT_FALSE(window.isEmpty());
    EXPECT_EQ(videoSize(window), QSize(600, 400)) << "that window, even-rounded";
}

} // namespace
} // namespace zavoro
