// Times each of the editor's six project-wide side panels from the change of the editor
// state's active panel to its first painted frame (280 points wide, the Layout panel with its
// eight preset tiles decoded, the Camera panel with every block shown), offscreen on one core,
// n times each, and prints min, median and max milliseconds beside the anchor: as many plain
// QLabel, QSlider and QCheckBox widgets as the panel holds, built, laid out and painted the
// same way in the same run, and the ratio of the medians.
//
//   QT_QPA_PLATFORM=offscreen bench_side_panels [n]     (default 50)

#include "BenchSupport.h"
#include "core/UserDefaults.h"
#include "editor/EditorViewModel.h"
#include "ui/kit/ThemeManager.h"
#include "ui/panels/EditorPanels.h"

#include <QApplication>
#include <QCheckBox>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace zavoro;

namespace {

struct Figures {
    double min, median, max;
};

Figures measure(int n, const std::function<std::unique_ptr<QWidget>()>& build) {
    std::vector<double> ms;
    QImage target(280, 1400, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        std::unique_ptr<QWidget> w = build();
        w->resize(280, 1400);
        w->show(); // shown: the tiles decode their pictures
        w->render(&target);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2], ms.back()};
}

// As many plain widgets as `count`, a third each of labels, sliders and check boxes.
std::unique_ptr<QWidget> plainWidgets(int count) {
    auto w = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(w.get());
    for (int i = 0; i < count; ++i) {
        switch (i % 3) {
        case 0:
            column->addWidget(new QLabel(QStringLiteral("Label %1").arg(i)));
            break;
        case 1:
            column->addWidget(new QSlider(Qt::Horizontal));
            break;
        default:
            column->addWidget(new QCheckBox(QStringLiteral("Check %1").arg(i)));
            break;
        }
    }
    return w;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
    if (!bench::limitToOneCore()) std::fprintf(stderr, "could not keep to one core; figures may be off\n");

    QTemporaryDir home;
    zavoro::core::UserDefaults defaults(home.filePath(QStringLiteral("preferences.json")));
    zavoro::ui::kit::ThemeManager theme(defaults, QDBusConnection(QStringLiteral("none")));
    theme.setThemeMode(zavoro::ui::kit::ThemeMode::dark);
    editor::EditorViewModel vm;
    // Every block of the camera panel shows with a camera recording, shadow and border on.
    vm.cameraVideoURL.set(home.filePath(QStringLiteral("camera.mp4")));
    vm.transformSettings.modify([](auto& t) {
        t.cameraShadowEnabled = true;
        t.cameraBorderEnabled = true;
        t.cameraShape = timeline::CameraShape::square;
        t.cursorSettings.enabled = true;
    });

    using editor::ActivePanel;
    const std::pair<ActivePanel, const char*> panels[] = {
        {ActivePanel::layout, "Layout"},         {ActivePanel::videoSettings, "Video"},
        {ActivePanel::cameraSettings, "Camera"}, {ActivePanel::audioSettings, "Audio"},
        {ActivePanel::magicZoom, "Zoom"},        {ActivePanel::enhancements, "Enhance"}};
    std::printf(
        "side panels: active panel change to first painted frame, 280 wide, offscreen, one core, n = %d\n",
        n);
    double slowest = 0, slowestAnchor = 0;
    const char* slowestName = "";
    for (const auto& [panel, name] : panels) {
        int widgets = 0;
        const Figures ours = measure(n, [&, panel = panel] {
            vm.closePanel();
            vm.openPanel(panel);
            std::unique_ptr<QWidget> w(ui::panels::makeEditorPanel(vm.activePanel(), {vm, theme}));
            widgets = int(w->findChildren<QWidget*>().size());
            return w;
        });
        const Figures anchor = measure(n, [&] { return plainWidgets(widgets); });
        std::printf("%-8s ours:   min %7.2f  median %7.2f  max %7.2f ms  (%d widgets)\n", name, ours.min,
                    ours.median, ours.max, widgets);
        std::printf(
            "%-8s anchor: min %7.2f  median %7.2f  max %7.2f ms  (plain QLabel, QSlider, QCheckBox)\n", "",
            anchor.min, anchor.median, anchor.max);
        std::printf("%-8s ratio (median, ours / anchor): %.2f\n", "",
                    anchor.median > 0 ? ours.median / anchor.median : 0);
        if (ours.median > slowest) {
            slowest = ours.median;
            slowestAnchor = anchor.median;
            slowestName = name;
        }
    }
    std::printf("slowest: %s, median %.2f ms, ratio %.2f (targets: at most 50 ms and 1.5)\n", slowestName,
                slowest, slowestAnchor > 0 ? slowest / slowestAnchor : 0);
    return 0;
}
