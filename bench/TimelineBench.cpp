// The editor's timeline at 1920 × 480 offscreen on one core over a generated 60-minute edit of
// 8 tracks and 500 clips (video with thumbnails, audio with fades, text, subtitle and zoom
// clips). It prints the full repaint of the rows at zoom 1 and 0.25 and 300 scroll steps of a
// third of the viewport (each the scroll and the paint), in ms (median, least, most), beside
// an anchor: a plain QWidget painting the same rows and visible boxes and names straight from
// the document, with the ratio of the medians; then the GUI thread's share of one core over 10 s of
// 30 Hz playhead moves while playing (the view follows page by page).
//
//   QT_QPA_PLATFORM=offscreen bench_timeline [scroll steps]     (default 300)

#include "BenchSupport.h"
#include "core/UserDefaults.h"
#include "editing/ClipPictures.h"
#include "editor/EditorViewModel.h"
#include "ui/kit/ThemeManager.h"
#include "ui/timeline/EditorTimelineView.h"
#include "ui/timeline/TimelineGeometry.h"
#include "ui/timeline/TimelineTracksArea.h"

#include <QApplication>
#include <QBuffer>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace zavoro;
using timeline::EditorClip;
using timeline::EditorTrack;
using timeline::TrackType;

namespace {

// CPU seconds used so far by the calling thread alone. Work done on other threads does not count,
// and a single reading means little: the caller subtracts one reading from a later one.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A small 16:9 JPEG of one flat colour. The hue wraps at 360, the end of the HSV circle. The clips
// hold these encoded bytes, not a decoded image.
QByteArray picture(int hue) {
    QImage image(96, 54, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(hue % 360, 160, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

// 60 minutes, 8 tracks, 500 clips.
timeline::EditorTimeline generatedEdit() {
    const double length = 3600;
    // The counts add up to 500, the figure that the heading in main prints as fixed text. Change
    // the two together.
    const std::pair<TrackType, int> layout[] = {{TrackType::video, 120},    {TrackType::audio, 120},
                                                {TrackType::text, 60},      {TrackType::subtitle, 80},
                                                {TrackType::videoZoom, 30}, {TrackType::cameraZoom, 30},
                                                {TrackType::audio, 40},     {TrackType::text, 20}};
    // Six JPEGs, at hues 0, 50 and so on to 250, serve every video cell in turn, so building the
    // edit encodes six images and not one for each cell.
    std::vector<QByteArray> pictures;
    for (int i = 0; i < 6; ++i)
        pictures.push_back(picture(i * 50));
    timeline::EditorTimeline doc;
    // Counts on across the tracks, so the names run from "Clip 0" to "Clip 499" without repeats.
    int n = 0;
    for (const auto& [type, count] : layout) {
        EditorTrack track;
        track.type = type;
        // Each track is cut into equal slots, and a clip fills the middle 80 % of its slot. With
        // 120 clips a slot is 30 s: the first clip starts at 3 s and lasts 24 s, which leaves 6 s
        // before the next. Clips on a track therefore never overlap, and the last one ends before
        // the hour does.
        const double slot = length / count;
        for (int i = 0; i < count; ++i, ++n) {
            EditorClip clip;
            clip.name = "Clip " + std::to_string(n);
            clip.startTime = i * slot + slot * 0.1;
            clip.duration = slot * 0.8;
            clip.sourceStartTime = clip.startTime;
            clip.sourceDuration = length;
            switch (type) {
            case TrackType::video: {
                // A picture for every cell at zoom 1 (at 0.25 they stand in for their cells).
                const auto cells =
                    editing::thumbnailLayout(clip.duration * 100, editing::clipSourceRange(clip));
                std::vector<timeline::VideoThumbnail> held;
                // The six pictures repeat along the clip, while each cell keeps a source time of
                // its own.
                for (int k = 0; k < cells.count; ++k)
                    held.push_back({cells.sourceTime(k), pictures[std::size_t(k) % pictures.size()]});
                clip.clipData = timeline::ClipData::video(QUrl(), std::move(held));
                break;
            }
            case TrackType::audio: {
                timeline::AudioClipData audio;
                audio.waveform = std::vector<float>(64, 0.5f);
                clip.clipData = timeline::ClipData::audio(audio);
                clip.audioFade = timeline::AudioFadeEffect{2, 3};
                break;
            }
            case TrackType::subtitle:
                clip.clipData = timeline::ClipData::subtitle(timeline::SubtitleClipData{});
                break;
            case TrackType::videoZoom:
                clip.clipData = timeline::ClipData::videoZoom(timeline::CameraZoomClipData{});
                break;
            case TrackType::cameraZoom:
                clip.clipData = timeline::ClipData::cameraZoom(timeline::CameraZoomClipData{});
                break;
            // Only the text tracks of the layout get here. A new type added to the layout without
            // a case would be filled with text data.
            default:
                clip.clipData = timeline::ClipData::text(timeline::TextClipData::forText(clip.name));
                break;
            }
            track.clips.push_back(clip);
        }
        doc.tracks.push_back(track);
    }
    doc.duration = length;
    return doc;
}

// The anchor: the rows and the visible clips' boxes and names painted straight from the
// document.
class PlainRows : public QWidget {
public:
    // Keeps references, so both the document and the zoom must outlive the widget. The zoom is
    // read again at each paint: the caller changes its own variable and the next paint follows.
    PlainRows(const timeline::EditorTimeline& doc, double& zoom) : doc_(doc), zoom_(zoom) {}
    // How far the rows are scrolled, in points at the current zoom. The caller sets it before a
    // paint.
    double offset = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), QColor(33, 33, 38));
        // Zoom 1 is 100 points a second. At zoom 0.25 that is 25, so an offset of 15000 starts the
        // view at 600 s.
        const double pps = zoom_ * 100;
        const double from = offset / pps;
        const double to = (offset + width()) / pps;
        for (std::size_t row = 0; row < doc_.tracks.size(); ++row) {
            // The row's ground and its line below, as the timeline's rows have them.
            p.fillRect(QRectF(0, row * 44.0, width(), 44), QColor(40, 40, 46));
            p.fillRect(QRectF(0, row * 44.0 + 43, width(), 1), QColor(60, 60, 66));
            for (const EditorClip& clip : doc_.tracks[row].clips) {
                // Goes through every clip on every paint and skips those wholly outside the view.
                // A clip that straddles an edge is still painted.
                if (clip.startTime > to || clip.startTime + clip.duration < from) continue;
                // Four points free above and below a box of 36 fill the row of 44. At zoom 1 with
                // an offset of 60000, a clip at 603 s lasting 24 s starts at x 300 and is 2400
                // wide.
                const QRectF box(clip.startTime * pps - offset, row * 44.0 + 4, clip.duration * pps, 36);
                p.fillRect(box, QColor(0, 122, 255));
                p.setPen(Qt::white);
                p.drawText(box.adjusted(6, 0, -6, 0), Qt::AlignVCenter, QString::fromStdString(clip.name));
            }
        }
    }

private:
    const timeline::EditorTimeline& doc_;
    double& zoom_;
};

struct Figures {
    double median = 0, min = 0, max = 0;
};

// Takes a copy to sort, and needs at least one value. For an even count the median is the upper of
// the two middle values: of 50 runs, the 26th smallest.
Figures figures(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

// Times each run by itself, in milliseconds, and hands the step its index so that it can move on
// from run to run.
Figures time(int runs, const std::function<void(int)>& step) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        step(i);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return figures(ms);
}

// A ratio above 1 means the timeline takes longer than the plain widget. An anchor median of zero
// prints 0 instead of dividing by it.
void print(const char* what, const Figures& ours, const Figures& anchor) {
    std::printf("%s\n  ours:   median %.3f ms  min %.3f  max %.3f\n", what, ours.median, ours.min, ours.max);
    std::printf("  anchor: median %.3f ms  min %.3f  max %.3f  (plain QWidget, rows, boxes and names)\n",
                anchor.median, anchor.min, anchor.max);
    std::printf("  ratio (median, ours / anchor): %.2f\n",
                anchor.median > 0 ? ours.median / anchor.median : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin as it is constructed. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int steps = argc > 1 ? std::max(1, atoi(argv[1])) : 300;
    if (!bench::limitToOneCore()) std::fprintf(stderr, "could not keep to one core; figures may be off\n");

    // Preferences go into a temporary folder, so the run leaves the user's own alone.
    QTemporaryDir home;
    zavoro::core::UserDefaults defaults(home.filePath(QStringLiteral("preferences.json")));
    // No bus connection of this name was ever opened, so the theme manager gets a disconnected
    // one.
    zavoro::ui::kit::ThemeManager theme(defaults, QDBusConnection(QStringLiteral("none")));
    theme.setThemeMode(zavoro::ui::kit::ThemeMode::dark);

    editor::EditorViewModel vm;
    const timeline::EditorTimeline doc = generatedEdit();
    vm.timeline.set(doc);
    vm.duration.set(3600);
    ui::timeline::EditorTimelineView view(vm, theme);
    view.resize(1920, 480);
    view.show();
    // Handles the events that showing the view has queued, before the viewport's size is taken for
    // the images below.
    QApplication::processEvents();
    zavoro::ui::timeline::TimelineTracksArea& area = *view.tracks();
    QWidget& rows = *area.viewport();
    QImage target(rows.size(), QImage::Format_ARGB32_Premultiplied);
    // Renders straight into an image kept between runs, so a figure holds the painting itself and
    // neither the wait for a paint event nor the image's allocation.
    const auto paintRows = [&] { rows.render(&target); };

    double anchorZoom = 1.0;
    PlainRows anchor(doc, anchorZoom);
    // The same size as the timeline's rows, so both sides fill the same number of pixels.
    anchor.resize(rows.size());
    QImage anchorTarget(anchor.size(), QImage::Format_ARGB32_Premultiplied);
    const auto paintAnchor = [&] { anchor.render(&anchorTarget); };

    std::printf("timeline %dx%d (rows %dx%d), 8 tracks, 500 clips, 60 minutes, one core\n", view.width(),
                view.height(), rows.width(), rows.height());
    for (double zoom : {1.0, 0.25}) {
        vm.timelineZoom.set(zoom);
        anchorZoom = zoom;
        area.horizontalScrollBar()->setValue(int(600 * zoom * 100)); // ten minutes in
        anchor.offset = 600 * zoom * 100;
        QApplication::processEvents();
        // One paint outside the timing, so that work done only on the first paint at this zoom
        // stays out of the 50 runs.
        paintRows();
        const Figures ours = time(50, [&](int) { paintRows(); });
        const Figures base = time(50, [&](int) { paintAnchor(); });
        char what[80];
        std::snprintf(what, sizeof what, "full repaint at zoom %.2f (50 paints)", zoom);
        print(what, ours, base);
    }

    vm.timelineZoom.set(1.0);
    anchorZoom = 1.0;
    area.horizontalScrollBar()->setValue(0);
    QApplication::processEvents();
    const int third = rows.width() / 3;
    // Used as a divisor below, so it must not be zero. An hour at zoom 1 is 360000 points, far
    // wider than the viewport.
    const int maximum = area.horizontalScrollBar()->maximum();
    const Figures ours = time(steps, [&](int i) {
        // Moves on by a third of the viewport each run and wraps to the start past the end. The
        // scroll is inside the timed step, so whatever it sets off at once counts too.
        area.horizontalScrollBar()->setValue((i + 1) * third % maximum);
        paintRows();
    });
    // Visits the same offsets as the timeline did, so both paint the same stretches of the edit.
    const Figures base = time(steps, [&](int i) {
        anchor.offset = (i + 1) * third % maximum;
        paintAnchor();
    });
    char what[80];
    std::snprintf(what, sizeof what, "%d scroll steps of %d points, scroll and paint", steps, third);
    print(what, ours, base);

    // 10 s of playback at 30 Hz: the playhead moves, the view follows page by page.
    area.horizontalScrollBar()->setValue(0);
    vm.currentTime.set(0);
    vm.playbackState.set(timeline::PlaybackState::playing);
    QTimer ticks;
    ticks.setInterval(33);
    // Each tick adds a fixed 0.0333 s, however late it fires, so the playhead's speed depends on
    // the ticks and not on the clock.
    QObject::connect(&ticks, &QTimer::timeout, [&] { vm.currentTime.set(vm.currentTime() + 0.0333); });
    QElapsedTimer wall;
    // Read just before the loop and again just after it, so the set-up and the printing stay out
    // of the share.
    const double cpu0 = threadSeconds();
    wall.start();
    ticks.start();
    QEventLoop loop;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    ticks.stop();
    const double cpu = threadSeconds() - cpu0;
    // Divides by the time that really passed, not by a nominal 10 s: 0.5 s of CPU over 10.0 s
    // prints as 5.0 %.
    std::printf("10 s of 30 Hz playhead moves: GUI thread %.1f %% of one core\n",
                100.0 * cpu / (double(wall.elapsed()) / 1000.0));
    return 0;
}
