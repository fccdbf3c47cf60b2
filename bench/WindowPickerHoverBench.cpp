// One hover update of the window picker with 100 windows of another program on the desktop:
// the pointer read, the stacking list and every window's area (batched requests), the hit
// test, and the panel moved onto the window when the hit changed. Prints the least, median and
// most milliseconds over the moves, beside `xwininfo -root -children` on the same X server as
// anchor (one run per sample, the program's start included), and the ratio of the medians.
// Run it on an X server with a window manager:
//
//   tests/app/x11/with-openbox bench_window_picker_hover [moves]     (default 500)

#include "BenchSupport.h"
#include "platform/x11/WindowList.h"
#include "ui/selection/ScreenPlacement.h"
#include "ui/selection/WindowRules.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>
#include <unordered_set>
#include <vector>

using namespace zavoro;

namespace {

struct Figures {
    double least = 0, median = 0, most = 0;
};

// Sorts its own copy, so the caller's order is kept. It needs at least one sample, since front()
// and back() are undefined on an empty vector; both calls pass ten or more. With an even count the
// median is the upper of the two middle values: index 250 of 500 sorted samples.
Figures figuresOf(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2], ms.back()};
}

// 100 managed, titled windows of "another program" in a 10 × 10 grid.
class HelperWindows {
public:
    // Uses an X connection of its own, so the server and the window manager see these windows as
    // those of a client other than Qt's.
    explicit HelperWindows(int count) {
        c_ = xcb_connect(nullptr, nullptr);
        xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        root_ = s->root;
        const auto atom = [this](const char* name) {
            // Waits for the reply, which xcb hands over as malloc'd memory to be freed here.
            auto* r = xcb_intern_atom_reply(
                c_, xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(name)), name), nullptr);
            const xcb_atom_t a = r->atom;
            std::free(r);
            return a;
        };
        const xcb_atom_t netName = atom("_NET_WM_NAME"), utf8 = atom("UTF8_STRING"),
                         pid = atom("_NET_WM_PID");
        for (int i = 0; i < count; ++i) {
            const xcb_window_t w = xcb_generate_id(c_);
            // Window 37 is asked for at x 980, y 264. Columns leave 10 pixels between windows,
            // while rows, 88 apart for a height of 110, overlap by 22.
            const int x = (i % 10) * 140, y = (i / 10) * 88;
            const std::uint32_t back = 0x204060u + std::uint32_t(i);
            xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, root_, std::int16_t(x), std::int16_t(y), 130, 110,
                              0, XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual, XCB_CW_BACK_PIXEL, &back);
            // Title and process id are set before the map request, so the window manager can read
            // them as soon as it starts managing the window.
            const QByteArray title = "Helper " + QByteArray::number(i);
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, netName, utf8, 8, std::uint32_t(title.size()),
                                title.constData());
            const std::uint32_t other = 1;
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, pid, XCB_ATOM_CARDINAL, 32, 1, &other);
            xcb_map_window(c_, w);
        }
        // xcb buffers requests; without the flush the last windows could stay in the buffer while
        // main() polls for them.
        xcb_flush(c_);
    }
    // Closing the connection makes the server destroy the windows created over it.
    ~HelperWindows() { xcb_disconnect(c_); }
    void warp(QPoint p) {
        xcb_warp_pointer(c_, XCB_NONE, root_, 0, 0, 0, 0, std::int16_t(p.x()), std::int16_t(p.y()));
        // The focus answer itself is not used. The server handles one connection's requests in
        // order, so once the reply is here the warp is done and the timed pointer read sees the
        // new position.
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }

private:
    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Text that is not a number gives 0 from atoi and is raised to 10, which also keeps
    // figuresOf() from getting an empty list.
    const int moves = argc > 1 ? std::max(10, std::atoi(argv[1])) : 500;
    auto opened = platform::x11::WindowList::open();
    if (!opened) {
        std::fprintf(stderr, "no X display: %s\n", qPrintable(opened.error()));
        return 1;
    }
    auto& list = **opened;
    HelperWindows helpers(100);
    // Until the window manager manages them all.
    std::vector<platform::x11::ClientWindow> all;
    // Sleeps at most 200 times 50 ms, 10 seconds in all, then goes on with the windows listed so
    // far.
    for (int i = 0; i < 200; ++i) {
        all = list.read(platform::x11::WindowList::Detail::full);
        if (all.size() >= 100) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Eligibility is settled once, from the full facts. The timed reads ask for geometry only and
    // fill in an empty title and false for dock or desktop, so the hit test has to go by these
    // ids.
    std::unordered_set<std::uint32_t> offered;
    const std::int64_t own = QCoreApplication::applicationPid();
    for (const auto& w : all)
        if (ui::selection::isOfferedWindow({w.id, w.title, w.processId, w.geometry, w.isDockOrDesktop}, own,
                                           list.scale()))
            offered.insert(w.id);
    std::printf("%zu windows offered\n", offered.size());

    QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowDoesNotAcceptFocus);
    panel.setAttribute(Qt::WA_ShowWithoutActivating);
    panel.resize(130, 110);
    panel.show();
    QCoreApplication::processEvents();

    std::vector<double> ours;
    std::optional<std::uint32_t> last;
    int changes = 0;
    for (int i = 0; i < moves; ++i) {
        // The wrap keeps x within 5 to 1404 and y within 5 to 884: move 40 goes to (85, 365).
        // Warping before the timer starts keeps it out of the sample.
        helpers.warp(QPoint(5 + (i * 37) % 1400, 5 + (i * 53) % 880));
        QElapsedTimer t;
        t.start();
        const QPoint pointer = list.pointer();
        std::vector<ui::selection::ClientWindowFacts> stack;
        for (const auto& w : list.read(platform::x11::WindowList::Detail::geometry))
            stack.push_back({w.id, QString(), w.processId, w.geometry, false});
        const auto hit = ui::selection::windowAtPoint(stack, offered, own, pointer);
        // Leaving a window for bare desktop counts as a change too, but then nothing in the stack
        // matches and the panel stays where it was.
        if (hit != last) {
            last = hit;
            ++changes;
            const auto it =
                std::find_if(stack.begin(), stack.end(), [&](const auto& w) { return hit && w.id == *hit; });
            if (it != stack.end())
                panel.setGeometry(
                    ui::selection::widgetRectFromRootPixels(QRectF(it->geometry)).toAlignedRect());
        }
        // Taken before processEvents(), so Qt's event handling after a move is not part of the
        // figure.
        ours.push_back(double(t.nsecsElapsed()) / 1e6);
        QCoreApplication::processEvents();
    }

    std::vector<double> anchor;
    for (int i = 0; i < std::min(moves, 100); ++i) {
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
        p.waitForFinished(-1);
        anchor.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const Figures o = figuresOf(ours), a = figuresOf(anchor);
    std::printf("hover update, %d moves (%d window changes): least %.3f ms, median %.3f ms, most %.3f ms\n",
                moves, changes, o.least, o.median, o.most);
    std::printf("anchor xwininfo -root -children: least %.3f ms, median %.3f ms, most %.3f ms\n", a.least,
                a.median, a.most);
    std::printf("ours/anchor (medians): %.3f; target: median <= 3 ms: %s\n", o.median / a.median,
                o.median <= 3.0 ? "met" : "missed");
    return 0;
}
