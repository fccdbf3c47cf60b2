// The Recording page's audio card with its input level meter on screen for 10 s over a sine
// source of the sound server (offscreen, one core): the process's CPU time over those seconds
// (getrusage) as a share of one core, least, median and most of 5 runs, beside the anchor, a
// plain QWidget of the bar's size repainting its rectangle at 20 Hz from the same level
// monitor over the same source, and the ratio of the medians. Each run is its own process and
// measures itself once its window is up. Needs a sound server (scripts/with-test-services).
//
//   QT_QPA_PLATFORM=offscreen bench_level_meter [runs] [seconds]   (default 5, 10)

#include "BenchSupport.h"

#include "capture/AudioLevelMonitor.h"
#include "capture/DeviceManager.h"
#include "core/UserDefaults.h"
#include "services/AppSettingsStore.h"
#include "ui/kit/ThemeManager.h"
#include "ui/settings/RecordingSection.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFuture>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace zavoro;

namespace {

double cpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(use.ru_utime) + seconds(use.ru_stime);
}

// Runs the event loop for `seconds` after a second of settling and prints the CPU seconds it
// took and the level shown at the end.
int measure(int seconds, std::function<double()> shownLevel) {
    double start = 0;
    QTimer::singleShot(1000, qApp, [&] { start = cpuSeconds(); });
    QTimer::singleShot(1000 + seconds * 1000, qApp, [&] {
        std::printf("%.6f %.4f\n", cpuSeconds() - start, shownLevel());
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return QApplication::exec();
}

int runMeter(const QString& source, int seconds) {
    QTemporaryDir home;
    zavoro::core::UserDefaults defaults(home.filePath("preferences.json"));
    zavoro::services::AppSettingsStore settings(defaults);
    settings.setMicEnabled(true);
    zavoro::ui::kit::ThemeManager theme(defaults, QDBusConnection(QStringLiteral("none")));
    zavoro::capture::DeviceManager::Environment environment;
    environment.deviceFolder = home.filePath("dev");
    environment.usbRoot = home.filePath("usb");
    environment.listCameras = [] { return std::vector<zavoro::capture::MediaDevice>{}; };
    environment.listMicrophones = [source] {
        return std::vector<zavoro::capture::MediaDevice>{{source, QStringLiteral("Sine")}};
    };
    environment.audioAuthorized = [] { return true; };
    zavoro::capture::DeviceManager devices(defaults, environment);
    QFuture<void> scan = devices.refreshDevices();
    while (!scan.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    devices.setSelectedMicrophoneId(source);
    zavoro::capture::AudioLevelMonitor monitor([] { return true; });
    ui::settings::AudioCard card(
        ui::settings::RecordingServices{theme, settings, devices, monitor, [] { return true; }});
    card.resize(480, card.sizeHint().height());
    card.show();
    return measure(seconds, [&card] { return card.meter() ? card.meter()->level().smoothed : 0.0; });
}

// A plain widget of the bar's size: the track and the level as two rectangles.
class PlainBar : public QWidget {
public:
    explicit PlainBar(zavoro::capture::AudioLevelMonitor& monitor) : monitor_(monitor) {
        setFixedSize(432, 8);
        connect(&timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
        timer_.start(50);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(60, 60, 67));
        p.fillRect(QRectF(0, 0, width() * double(monitor_.audioLevel()), height()), QColor(10, 132, 255));
    }

private:
    zavoro::capture::AudioLevelMonitor& monitor_;
    QTimer timer_;
};

int runAnchor(const QString& source, int seconds) {
    zavoro::capture::AudioLevelMonitor monitor([] { return true; });
    monitor.startMonitoring(source);
    PlainBar bar(monitor);
    bar.show();
    return measure(seconds, [&monitor] { return double(monitor.audioLevel()); });
}

struct Spread {
    double min, median, max;
};

Spread spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

// One run in a process of its own: the CPU share of one core it printed, or a negative number
// when it failed or showed no level.
double run(const char* mode, const QString& source, int seconds) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QApplication::applicationFilePath(),
            {QString::fromLatin1(mode), source, QString::number(seconds)});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return -1;
    const QList<QByteArray> figures = p.readAllStandardOutput().trimmed().split('\n').back().split(' ');
    if (figures.size() != 2 || figures[1].toDouble() < 0.01) return -1;
    return 100.0 * figures[0].toDouble() / seconds;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::limitToOneCore();
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() >= 4 && args[1] == QLatin1String("--meter")) return runMeter(args[2], args[3].toInt());
    if (args.size() >= 4 && args[1] == QLatin1String("--anchor")) return runAnchor(args[2], args[3].toInt());

    const int runs = args.size() > 1 ? std::max(1, args[1].toInt()) : 5;
    const int seconds = args.size() > 2 ? std::max(1, args[2].toInt()) : 10;
    const QString source = QStringLiteral("zavoro_bench_sine");
    QProcess load;
    load.start(QStringLiteral("pactl"),
               {QStringLiteral("load-module"), QStringLiteral("module-sine-source"),
                QStringLiteral("source_name=") + source, QStringLiteral("frequency=440")});
    const QByteArray module = load.waitForFinished() ? load.readAllStandardOutput().trimmed() : QByteArray();
    if (module.isEmpty()) {
        std::fprintf(stderr, "no sound server for the sine source (run inside scripts/with-test-services)\n");
        return 1;
    }
    std::vector<double> ours, anchor;
    bool failed = false;
    for (int i = 0; i < runs && !failed; ++i) {
        for (auto [mode, out] : {std::pair{"--meter", &ours}, std::pair{"--anchor", &anchor}}) {
            const double share = run(mode, source, seconds);
            if (share < 0) {
                std::fprintf(stderr, "run %s failed\n", mode);
                failed = true;
                break;
            }
            out->push_back(share);
        }
    }
    QProcess::execute(QStringLiteral("pactl"),
                      {QStringLiteral("unload-module"), QString::fromLatin1(module)});
    if (failed) return 1;
    const Spread o = spread(ours), a = spread(anchor);
    std::printf(
        "audio card with the input level meter over a sine source for %d s, %d runs, one core: CPU share\n",
        seconds, runs);
    std::printf("  ours   (audio card and meter):  min %.2f %%  median %.2f %%  max %.2f %%\n", o.min,
                o.median, o.max);
    std::printf("  anchor (plain bar at 20 Hz):    min %.2f %%  median %.2f %%  max %.2f %%\n", a.min,
                a.median, a.max);
    std::printf("  ratio of the medians: %.2f (target at most 1.5, and ours at most 2 %% of one core)\n",
                o.median / a.median);
    return 0;
}
