// Paints the animated Vuzev Adaz card (on, 280 points wide) 600 times at a device pixel ratio
// of 2 on one core, each frame at the next 1/60 s of its phases, and prints the median, least
// and most milliseconds per frame, beside a plain QWidget of the same size filling a linear
// gradient at the same rate as anchor, and the ratio of the medians.
//
//   QT_QPA_PLATFORM=offscreen bench_magic_zoom_card [frames]     (default 600)

#include "BenchSupport.h"
#include "core/UserDefaults.h"
#include "ui/kit/MagicZoomToggle.h"
#include "ui/kit/ThemeManager.h"

#include <QApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace zavoro;
using namespace zavoro::ui::kit;

namespace {

// The anchor: a widget that fills itself with a gradient, nothing more.
class GradientWidget : public QWidget {
public:
    int frame = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor::fromHsv((frame * 3) % 360, 120, 240));
        g.setColorAt(1, QColor::fromHsv((frame * 3 + 90) % 360, 120, 160));
        p.fillRect(rect(), g);
    }
};

struct Figures {
    double median, min, max;
};

Figures measure(int frames, QWidget& widget, const std::function<void(int)>& step) {
    const double dpr = 2.0;
    QImage target(widget.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(dpr);
    std::vector<double> ms;
    ms.reserve(size_t(frames));
    for (int i = 0; i < frames; ++i) {
        step(i);
        target.fill(Qt::transparent);
        QElapsedTimer t;
        t.start();
        widget.render(&target);
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(1, atoi(argv[1])) : 600;
    if (!bench::limitToOneCore()) std::fprintf(stderr, "could not keep to one core; figures may be off\n");

    QTemporaryDir home;
    zavoro::core::UserDefaults defaults(home.filePath(QStringLiteral("preferences.json")));
    ThemeManager theme(defaults, QDBusConnection(QStringLiteral("none")));
    theme.setThemeMode(ThemeMode::dark);

    OverlayMagicZoomToggle card(theme, true, 280);
    card.resize(card.sizeHint());
    MagicZoomToggle* toggle = card.toggle();
    toggle->resize(toggle->sizeHint().expandedTo(toggle->size()));
    // the first paint builds the cached layers; time the frames after it
    measure(1, *toggle, [](int) {});
    const Figures ours =
        measure(frames, *toggle, [toggle](int i) { toggle->setPhases(magicZoomPhases(i / 60.0, i / 60.0)); });

    GradientWidget anchor;
    anchor.resize(toggle->size());
    const Figures base = measure(frames, anchor, [&anchor](int i) { anchor.frame = i; });

    std::printf("Vuzev Adaz card %dx%d at DPR 2, %d frames on one core\n", toggle->width(), toggle->height(),
                frames);
    std::printf("ours:   median %.3f ms  min %.3f  max %.3f\n", ours.median, ours.min, ours.max);
    std::printf("anchor: median %.3f ms  min %.3f  max %.3f  (QWidget gradient fill)\n", base.median,
                base.min, base.max);
    std::printf("ratio (median, ours / anchor): %.2f\n", base.median > 0 ? ours.median / base.median : 0.0);
    return 0;
}
