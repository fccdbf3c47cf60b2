// The editor over a long recording cut into many clips: a 15-minute recording whose video and
// audio tracks are cut into 151 pieces each (302 clips), beside its small case, a 1-minute
// recording cut in two (4 clips). The stored document starts as older versions left it: every
// audio piece carries the levels of the whole recording (120 a second).
//
// For each case it prints, on the GUI thread: opening the project (decoding the document and
// the first preview build); a razor cut and an undo, each the call itself, the preview rebuild
// it asks for and the save it schedules (median and most over the edits, and the longest
// single step); then the save worker's time per save, the size of the project.json the editor
// writes and opening it again, the memory each cut adds (resident, after giving freed memory
// back, over the cuts in a row the undo history keeps), and whether opening and closing the
// project without an edit wrote it (as stored, then once more). The last lines give the
// ratios of the 302-clip case to the 4-clip case.
//
//   bench_editor_scale [cuts]      (default 6; each case makes one more cut than that, then undoes
//                                   them all)

#include "BenchSupport.h"
#include "editor/EditorTimelineEditing.h"
#include "editor/EditorViewModel.h"
#include "editor/PlayerPreview.h"
#include "editor/ProjectSaver.h"
#include "project/ProjectRepository.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace zavoro;
using timeline::EditorClip;
using timeline::EditorTrack;
using timeline::TrackType;

namespace {

// Runs a task only when the program says so, so every deferred step is timed by itself.
class SteppedScheduler final : public core::Scheduler {
public:
    void schedule(double seconds, std::function<void()> task) override {
        tasks_.push_back({now_ + seconds, std::move(task)});
    }
    // Runs what falls due within `seconds`; gives the longest single task in ms.
    double advance(double seconds, double* total = nullptr) {
        const double until = now_ + seconds;
        double longest = 0;
        for (;;) {
            auto next = std::min_element(tasks_.begin(), tasks_.end(),
                                         [](const Task& a, const Task& b) { return a.due < b.due; });
            if (next == tasks_.end() || next->due > until + 1e-9) break;
            now_ = std::max(now_, next->due);
            auto task = std::move(next->task);
            tasks_.erase(next);
            QElapsedTimer t;
            t.start();
            task();
            const double ms = double(t.nsecsElapsed()) / 1e6;
            longest = std::max(longest, ms);
            if (total) *total += ms;
        }
        now_ = until;
        return longest;
    }

private:
    struct Task {
        double due;
        std::function<void()> task;
    };
    std::vector<Task> tasks_;
    double now_ = 0;
};

// Resident memory in MB after freed memory went back to the system.
double residentMegabytes() {
    malloc_trim(0);
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

// Runs the event loop's queued work (the preview's answers); its time in ms.
double drainEvents() {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return double(t.nsecsElapsed()) / 1e6;
}

struct Case {
    const char* name;
    double seconds; // of the recording
    int pieces;     // on each of the two tracks
};

struct Stats {
    double median = 0, most = 0;
};
Stats stats(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.back()};
}

struct Result {
    double openMs = 0, reopenMs = 0;
    Stats cut, undo;           // whole edit on the GUI thread: call + rebuild + save
    Stats call, rebuild, save; // its steps, over cuts and undos
    double longestStep = 0;    // the longest single GUI step of any edit
    Stats saveWorker;          // the save worker per save
    double documentMB = 0, storedMB = 0;
    double memoryPerCutMB = 0;
    bool firstCloseWrote = false, closeWrote = false;
    double firstCloseMs = 0, closeMs = 0;
    int clips = 0;
};

// The document older versions left after cutting: the video and audio tracks cut into equal
// pieces, every audio piece with the whole recording's levels.
timeline::EditorTimeline cutDocument(const Case& c, const QString& video) {
    const std::size_t levelCount = std::size_t(c.seconds * 120);
    std::vector<float> levels(levelCount);
    // Speech with pauses: three levels in five silent, the others in steps of 1/64.
    for (std::size_t i = 0; i < levelCount; ++i)
        levels[i] = i % 5 < 3 ? 0.0f : float((i * 7919) % 64) / 64.0f;
    timeline::EditorTimeline doc;
    EditorTrack videoTrack, audioTrack;
    videoTrack.type = TrackType::video;
    audioTrack.type = TrackType::audio;
    const double piece = c.seconds / c.pieces;
    for (int i = 0; i < c.pieces; ++i) {
        EditorClip clip;
        clip.name = i ? "Recording (2)" : "Recording";
        clip.startTime = i * piece;
        clip.duration = piece;
        clip.sourceStartTime = i * piece;
        clip.sourceDuration = c.seconds;
        clip.clipData = timeline::ClipData::video(QUrl::fromLocalFile(video));
        videoTrack.clips.push_back(clip);
        EditorClip sound = clip;
        sound.id = QUuid::createUuid();
        sound.name = "Audio";
        timeline::AudioClipData audio;
        audio.url = QUrl::fromLocalFile(video);
        audio.waveform = levels;
        audio.waveformSource = timeline::WaveformSource{0.0, c.seconds};
        sound.clipData = timeline::ClipData::audio(std::move(audio));
        audioTrack.clips.push_back(sound);
    }
    doc.tracks = {videoTrack, audioTrack};
    doc.duration = c.seconds;
    return doc;
}

struct FileStamp {
    ino_t inode = 0;
    timespec modified{};
    bool operator==(const FileStamp& o) const {
        return inode == o.inode && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec;
    }
};
FileStamp stampOf(const QString& path) {
    struct stat s {};
    if (::stat(path.toLocal8Bit().constData(), &s) != 0) return {};
    return {s.st_ino, s.st_mtim};
}

Result run(const Case& c, int cuts, const QString& mediaFolder) {
    Result r;
    r.clips = 2 * c.pieces;
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());

    const QString media = mediaFolder + QStringLiteral("/main-%1.mp4").arg(int(c.seconds));
    if (!QFileInfo::exists(media) &&
        !bench::runFfmpeg(
            {"-f", "lavfi", "-i", QStringLiteral("testsrc=size=64x36:rate=5:duration=%1").arg(c.seconds),
             "-f", "lavfi", "-i", QStringLiteral("sine=f=440:d=%1").arg(c.seconds), "-c:v", "libx264",
             "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", media})) {
        std::fprintf(stderr, "could not make the recording\n");
        std::exit(1);
    }

    auto store = std::make_unique<zavoro::project::ProjectRepository>();
    zavoro::project::ProjectPtr project =
        project::Project::make(QStringLiteral("Long"), 1, QStringLiteral("Display 1"), 1920, 1080, 30, true,
                               QStringLiteral("Vuzev Adaz"));
    store->addProject(project);
    const QString folder = project->folder();
    QFile::copy(media, folder + "/main.mp4");
    project->setMainVideoPath(QStringLiteral("main.mp4"));
    project->setDuration(c.seconds);
    project->setTimelineData(*cutDocument(c, folder + "/main.mp4").encode());
    store->saveProject(project);
    const QString document = folder + "/project.json";
    r.storedMB = double(QFileInfo(document).size()) / 1e6;

    SteppedScheduler scheduler;
    editor::PlayerPreview preview;
    editor::ProjectSaver saver;
    editor::EditorServices services;
    services.scheduler = &scheduler;
    services.preview = &preview;
    services.saver = &saver;

    // Opening and closing with no edit, twice: the document as stored, then as the editor left it.
    for (int round = 0; round < 2; ++round) {
        const FileStamp before = stampOf(document);
        editor::EditorViewModel vm(services);
        QElapsedTimer t;
        t.start();
        vm.loadProject(project, store.get());
        const double openMs = double(t.nsecsElapsed()) / 1e6 + drainEvents();
        scheduler.advance(5.0);
        saver.flush();
        t.restart();
        (void)vm.cleanup();
        const double closeMs = double(t.nsecsElapsed()) / 1e6;
        const bool wrote = !(stampOf(document) == before);
        if (round == 0) {
            r.openMs = openMs;
            r.firstCloseMs = closeMs;
            r.firstCloseWrote = wrote;
        } else {
            r.closeMs = closeMs;
            r.closeWrote = wrote;
        }
    }

    editor::EditorViewModel vm(services);
    vm.loadProject(project, store.get());
    drainEvents();
    scheduler.advance(5.0);
    saver.flush();

    std::vector<double> saveWorker, calls, rebuilds, saves;
    QElapsedTimer workerClock;
    // One edit and what it asks for later, each step on the GUI thread; the whole in ms.
    const auto edit = [&](const std::function<void()>& call) {
        QElapsedTimer t;
        t.start();
        call();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        double rebuild = 0, save = 0;
        const double rebuildStep = scheduler.advance(0.2, &rebuild);
        const double answer = drainEvents();
        const double saveStep = scheduler.advance(1.5, &save);
        r.longestStep = std::max({r.longestStep, ms, rebuildStep, answer, saveStep});
        calls.push_back(ms);
        rebuilds.push_back(rebuild + answer);
        saves.push_back(save);
        workerClock.start();
        saver.flush();
        saveWorker.push_back(double(workerClock.nsecsElapsed()) / 1e6);
        return ms + rebuild + answer + save;
    };

    const QUuid videoTrack = vm.timeline().tracks[0].id;
    std::vector<double> cutTimes, undoTimes;
    double before = 0;
    // The first cut's save replaces the document the project held as opened; the memory per
    // cut is counted from there on.
    for (int i = 0; i <= cuts; ++i) {
        if (i == 1) before = residentMegabytes();
        // The longest video clip, a little over a third of the way in.
        const auto& clips = vm.timeline().tracks[0].clips;
        const auto longest =
            std::max_element(clips.begin(), clips.end(), [](const EditorClip& a, const EditorClip& b) {
                return a.duration < b.duration;
            });
        const double at = longest->startTime + longest->duration * 0.37;
        cutTimes.push_back(edit([&] { vm.timelineEditing().splitClip(videoTrack, at); }));
    }
    r.memoryPerCutMB = (residentMegabytes() - before) / std::max(cuts, 1);
    r.documentMB = double(QFileInfo(document).size()) / 1e6;
    for (int i = 0; i <= cuts; ++i)
        undoTimes.push_back(edit([&] { vm.undo(); }));
    r.cut = stats(cutTimes);
    r.undo = stats(undoTimes);
    r.call = stats(calls);
    r.rebuild = stats(rebuilds);
    r.save = stats(saves);
    r.saveWorker = stats(saveWorker);
    (void)vm.cleanup();

    // The document as the editor wrote it, opened again.
    editor::EditorViewModel again(services);
    QElapsedTimer t;
    t.start();
    again.loadProject(project, store.get());
    r.reopenMs = double(t.nsecsElapsed()) / 1e6 + drainEvents();
    (void)again.cleanup();
    return r;
}

double ratio(double a, double b) {
    return b > 0 ? a / b : 0;
}

void print(const Case& c, const Result& r) {
    std::printf("%s: %.0f-s recording, %d clips; project.json as stored before opening %.2f MB\n", c.name,
                c.seconds, r.clips, r.storedMB);
    std::printf("  open (GUI thread, decode and first preview build)   %9.1f ms\n", r.openMs);
    std::printf("  razor cut (GUI thread: call + rebuild + save)        median %8.1f ms  most %8.1f ms\n",
                r.cut.median, r.cut.most);
    std::printf("  undo      (GUI thread: call + rebuild + save)        median %8.1f ms  most %8.1f ms\n",
                r.undo.median, r.undo.most);
    std::printf("    of which the call                                  median %8.1f ms  most %8.1f ms\n",
                r.call.median, r.call.most);
    std::printf("    the preview rebuild                                median %8.1f ms  most %8.1f ms\n",
                r.rebuild.median, r.rebuild.most);
    std::printf("    the save                                           median %8.1f ms  most %8.1f ms\n",
                r.save.median, r.save.most);
    std::printf("  longest single GUI step of an edit                   %9.1f ms\n", r.longestStep);
    std::printf("  save worker per save                                 median %8.1f ms  most %8.1f ms\n",
                r.saveWorker.median, r.saveWorker.most);
    std::printf("  project.json written by the editor                   %9.2f MB\n", r.documentMB);
    std::printf("  open again what the editor wrote (GUI thread)        %9.1f ms\n", r.reopenMs);
    std::printf("  memory per cut (resident)                            %9.2f MB\n", r.memoryPerCutMB);
    std::printf("  open and close without an edit, as stored:  %s (close %.1f ms)\n",
                r.firstCloseWrote ? "project.json WRITTEN" : "nothing written", r.firstCloseMs);
    std::printf("  the same once more:                         %s (close %.1f ms)\n",
                r.closeWrote ? "project.json WRITTEN" : "nothing written", r.closeMs);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Zavoro"));
    QGuiApplication::setOrganizationName(QStringLiteral("Zavoro"));
    const int cuts = argc > 1 ? std::max(1, atoi(argv[1])) : 6;

    QTemporaryDir media;
    const Case small{"small", 60, 2};
    const Case large{"large", 900, 151};
    const Result s = run(small, cuts, media.path());
    print(small, s);
    const Result l = run(large, cuts, media.path());
    print(large, l);
    std::printf("ratios, large / small (%d clips / %d clips, %.0f s / %.0f s of recording):\n", l.clips,
                s.clips, large.seconds, small.seconds);
    std::printf("  open %.1f   cut %.1f   undo %.1f   longest step %.1f   document %.1f   open again %.1f\n",
                ratio(l.openMs, s.openMs), ratio(l.cut.median, s.cut.median),
                ratio(l.undo.median, s.undo.median), ratio(l.longestStep, s.longestStep),
                ratio(l.documentMB, s.documentMB), ratio(l.reopenMs, s.reopenMs));
    // A small case's memory per cut within the noise of the measure has no ratio.
    if (s.memoryPerCutMB > 0.1)
        std::printf("  memory per cut %.1f\n", ratio(l.memoryPerCutMB, s.memoryPerCutMB));
    else
        std::printf(
            "  memory per cut: %.2f MB beside the small case's %.2f MB (within the measure's noise)\n",
            l.memoryPerCutMB, s.memoryPerCutMB);
    return 0;
}
