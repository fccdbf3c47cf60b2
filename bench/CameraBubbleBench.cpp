// The camera bubble (circle, scale 1) showing a 1280×720, 30 fps camera (libavfilter's test
// picture through the real camera hub) for 10 s: the CPU share of one core the process takes,
// least, median and most of 5 runs, beside the anchor, a plain QLabel of the bubble's size
// shown the same pictures at the same rate through QPixmap::fromImage, and the ratio of the
// medians. Each run is its own process, measured from outside.
//
//   QT_QPA_PLATFORM=offscreen bench_camera_bubble [runs] [seconds]   (default 5, 10)

#include "BenchSupport.h"

#include "capture/AudioLevelMonitor.h"
#include "capture/CameraHub.h"
#include "capture/DeviceManager.h"
#include "core/UserDefaults.h"
#include "platform/WindowSystem.h"
#include "platform/av/VideoFrame.h"
#include "services/AppSettingsStore.h"
#include "ui/kit/ThemeManager.h"
#include "ui/recording/CameraBubble.h"

#include <QApplication>
#include <QDBusConnection>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zavoro;

namespace {

// The `realtime` filter paces the pictures to the clock; without it they would be made as fast as
// possible, and the CPU share would measure that instead.
const zavoro::capture::CameraSource kCamera{QStringLiteral("lavfi"),
                                            QStringLiteral("testsrc2=s=1280x720:r=30,realtime")};

// The objects the bubble is built from are declared before it, so they are destroyed after it.
// Preferences live in a temporary folder, which keeps the user's own out of the run.
int runBubble(int seconds) {
    QTemporaryDir home;
    zavoro::core::UserDefaults defaults(home.filePath("preferences.json"));
    zavoro::services::AppSettingsStore settings(defaults);
    zavoro::ui::kit::ThemeManager theme(defaults, QDBusConnection(QStringLiteral("none")));
    zavoro::capture::DeviceManager::Environment environment;
    // Empty lists keep the machine's real devices out of the figure.
    environment.listCameras = [] { return std::vector<zavoro::capture::MediaDevice>{}; };
    environment.listMicrophones = [] { return std::vector<zavoro::capture::MediaDevice>{}; };
    zavoro::capture::DeviceManager devices(defaults, environment);
    zavoro::capture::AudioLevelMonitor monitor([] { return false; });
    zavoro::capture::CameraHub hub;
    platform::NullWindowSystem windows;
    zavoro::ui::recording::CameraPiPWindowController bubble(
        {settings, defaults, theme, hub, devices, monitor, windows,
         [](const std::optional<QString>&) -> std::optional<zavoro::capture::CameraSource> {
             // Whatever camera is asked for, the answer is the test picture, since the device
             // lists above are empty.
             return kCamera;
         }});
    bubble.setAspectRatio(zavoro::core::CameraAspectRatio::circle);
    bubble.setPreviewScale(1.0);
    bubble.show();
    bubble.bringToFront();
    QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    return QApplication::exec();
}

int runLabel(int seconds) {
    QLabel label;
    label.setFixedSize(200, 200);
    label.show();
    zavoro::capture::CameraHub hub;
    // Paired with the release() at the end. A failure returns 1, which the measuring process sees
    // as a failed run.
    if (!hub.acquire(kCamera, QSize(1280, 720), 30)) return 1;
    platform::av::ImageConverter converter;
    const int id = hub.subscribe([&](const platform::av::VideoFrame& frame, std::int64_t) {
        QImage image = converter.convert(frame, QSize(200, 200));
        // The label may only be touched on its own thread, so the call is handed to that thread;
        // the lambda holds its own QImage, as `image` ends with the callback.
        QMetaObject::invokeMethod(&label, [&label, image] { label.setPixmap(QPixmap::fromImage(image)); });
    });
    QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    const int rc = QApplication::exec();
    // The callback refers to `converter` and `label`, and `converter` is destroyed before `hub`,
    // so the subscription has to end first.
    hub.unsubscribe(id);
    hub.release();
    return rc;
}

struct Spread {
    double min, median, max;
};

// Needs at least one value, which the minimum of one run ensures. Five values give the third as
// the median; an even count gives the upper of the middle two, so four also give the third.
Spread spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

} // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication, which picks its platform when constructed. A platform
    // already set is kept, and the child runs inherit the choice.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    // The program starts itself again with these flags, so they are handled before the arguments
    // are read as runs and seconds.
    if (args.size() >= 3 && args[1] == QLatin1String("--bubble")) return runBubble(args[2].toInt());
    if (args.size() >= 3 && args[1] == QLatin1String("--label")) return runLabel(args[2].toInt());

    const int runs = args.size() > 1 ? std::max(1, args[1].toInt()) : 5;
    const int seconds = args.size() > 2 ? std::max(1, args[2].toInt()) : 10;
    std::vector<double> ours, anchor;
    for (int i = 0; i < runs; ++i) {
        // Taking the two modes in turn spreads a change in the machine's load over both instead of
        // one.
        for (auto [mode, out] : {std::pair{"--bubble", &ours}, std::pair{"--label", &anchor}}) {
            // The last argument drops the child's standard output, where BenchSupport.h would
            // print a conditions line for each run.
            const bench::ProcessCost cost =
                bench::runMeasured(QApplication::applicationFilePath(),
                                   {QString::fromLatin1(mode), QString::number(seconds)}, true);
            if (!cost.ok || cost.seconds <= 0) {
                std::fprintf(stderr, "run %s failed\n", mode);
                return 1;
            }
            // CPU time of all threads over wall time, start-up included: 0.8 s in 10 s is 8 %.
            // Several busy threads can take it above 100.
            out->push_back(100.0 * cost.cpuSeconds / cost.seconds);
        }
    }
    const Spread o = spread(ours), a = spread(anchor);
    std::printf(
        "camera bubble, circle at scale 1, 1280x720 at 30 fps for %d s, %d runs: CPU share of one core\n",
        seconds, runs);
    std::printf("  ours   (bubble):            min %.1f %%  median %.1f %%  max %.1f %%\n", o.min, o.median,
                o.max);
    std::printf("  anchor (QLabel + fromImage): min %.1f %%  median %.1f %%  max %.1f %%\n", a.min, a.median,
                a.max);
    std::printf("  ratio of the medians: %.2f (target at most 1.2)\n", o.median / a.median);
    return 0;
}
