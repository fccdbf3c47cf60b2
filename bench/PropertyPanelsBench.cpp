// A 100-step font-size drag in the subtitle panel over 1,000 subtitle clips with "Apply to
// all subtitles" on, on one core. Each step moves the slider one grid point: the setter
// changes every subtitle clip, the panel reads the editor state again and is repainted
// offscreen into an image. The anchor is the same 100 setter calls with no panel. Printed:
// per step, the whole step with the panel (ours), the setter alone (anchor), their ratio, and
// the panel's share (ours minus anchor, step by step) as median, least and most milliseconds.
// The panel is shown on the offscreen platform, whose backing store is an image: each step's
// repaint is what the panel marked as changed, as on a desktop.
//
//   QT_QPA_PLATFORM=offscreen bench_property_panels [clips] [steps]     (default 1000 100)

#include "BenchSupport.h"
#include "core/UserDefaults.h"
#include "editor/EditorSubtitleEditing.h"
#include "editor/EditorViewModel.h"
#include "editor/ProjectSaver.h"
#include "ui/kit/ThemeManager.h"
#include "ui/properties/EditorSubtitlePropertiesPanel.h"

#include <QApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zavoro;

namespace {

// Deferred steps (saves, rebuilds) are dropped: the figures are the GUI thread's own work.
class DroppingScheduler final : public editor::Scheduler {
public:
    void schedule(double, std::function<void()>) override {}
};

timeline::EditorTimeline subtitles(int count) {
    timeline::EditorTrack track;
    track.type = timeline::TrackType::subtitle;
    for (int i = 0; i < count; ++i) {
        timeline::SubtitleClipData data;
        data.text = "subtitle line number " + std::to_string(i);
        data.words = timeline::SubtitleClipData::wordsFromText(data.text);
        timeline::EditorClip clip;
        clip.name = data.text;
        clip.startTime = i * 2.0;
        clip.duration = 1.8;
        clip.clipData = timeline::ClipData::subtitle(data);
        track.clips.push_back(clip);
    }
    timeline::EditorTimeline doc;
    doc.tracks.push_back(track);
    return doc;
}

struct Figures {
    double median, min, max;
};

Figures figures(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int clips = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int steps = argc > 2 ? std::max(1, atoi(argv[2])) : 100;
    if (!bench::limitToOneCore()) std::fprintf(stderr, "could not keep to one core; figures may be off\n");

    QTemporaryDir home;
    zavoro::core::UserDefaults defaults(home.filePath(QStringLiteral("preferences.json")));
    zavoro::ui::kit::ThemeManager theme(defaults, QDBusConnection(QStringLiteral("none")));
    DroppingScheduler scheduler;
    editor::ProjectSaver saver;

    // The anchor: the setter alone, the same values.
    std::vector<double> anchor;
    {
        editor::EditorViewModel vm(editor::EditorServices{&scheduler, nullptr, nullptr, nullptr, &saver});
        vm.timeline.set(subtitles(clips));
        vm.setSelectedClipId(vm.timeline().tracks[0].clips[0].id);
        for (int i = 0; i < steps; ++i) {
            QElapsedTimer t;
            t.start();
            vm.subtitleEditing().setAllSubtitlesFontSize(16.0 + 32.0 * (i + 1) / steps);
            anchor.push_back(t.nsecsElapsed() / 1e6);
        }
    }

    std::vector<double> ours;
    editor::EditorViewModel vm(editor::EditorServices{&scheduler, nullptr, nullptr, nullptr, &saver});
    vm.timeline.set(subtitles(clips));
    vm.setSelectedClipId(vm.timeline().tracks[0].clips[0].id);
    ui::properties::EditorSubtitlePropertiesPanel panel(vm, theme);
    panel.setFixedWidth(248);
    panel.resize(248, panel.sizeHint().height());
    panel.show();
    QCoreApplication::processEvents(); // the first paint lays the panel out
    ui::properties::ValueSlider& slider = *panel.fontSizeSlider();
    const bool probe = qEnvironmentVariableIsSet("ZAVORO_BENCH_PROBE");
    for (int i = 0; i < steps; ++i) {
        const int point = slider.indexOf(16.0 + 32.0 * (i + 1) / steps);
        QElapsedTimer t;
        t.start();
        slider.setValue(point); // the setter, then the panel's redraw from the editor state
        const double read = t.nsecsElapsed() / 1e6;
        // The window's backing store (an image on the offscreen platform) repaints what changed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        ours.push_back(t.nsecsElapsed() / 1e6);
        if (probe)
            std::printf("step %d: setter and model %.3f ms, repaint %.3f ms\n", i, read, ours.back() - read);
    }
    std::vector<double> share(ours.size());
    for (std::size_t i = 0; i < ours.size(); ++i)
        share[i] = std::max(0.0, ours[i] - anchor[i]);

    const Figures o = figures(ours), a = figures(anchor), s = figures(share);
    std::printf("subtitle panel, %d subtitle clips, apply to all on, %d font-size steps on one core\n", clips,
                steps);
    std::printf("ours (setter + panel):  median %.3f ms  min %.3f  max %.3f\n", o.median, o.min, o.max);
    std::printf("anchor (setter alone):  median %.3f ms  min %.3f  max %.3f\n", a.median, a.min, a.max);
    std::printf("ratio (median, ours / anchor): %.2f\n", a.median > 0 ? o.median / a.median : 0.0);
    std::printf(
        "panel's share per step: median %.3f ms  min %.3f  max %.3f  (target: median <= 2, max <= 8)\n",
        s.median, s.min, s.max);
    return 0;
}
