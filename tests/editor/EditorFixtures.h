#pragma once
// Fixtures of the editor state tests: a scheduler driven by the test's own clock, a stand-in
// for the preview player (the player is built elsewhere), and a project folder in the real
// store made from lavfi media.

#include "editor/EditorViewModel.h"
#include "editor/ProjectSaver.h"
#include "project/ProjectRepository.h"
#include "support/ManualScheduler.h"
#include "support/TempDir.h"

#include "platform/av/AvFixtures.h"
#include "project/ProjectSamples.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace zavoro::test {

// Stands in for the preview player: keeps each rebuild's answer for the test to give.
class StandInPreviewPlayer final : public editor::PreviewPlayback {
public:
    struct Call {
        editor::PreviewBuildRequest request;
        std::function<void(editor::PreviewBuildOutcome)> done;
    };
    void rebuild(const editor::PreviewBuildRequest& request,
                 std::function<void(editor::PreviewBuildOutcome)> done) override {
        calls.push_back({request, std::move(done)});
    }
    void play() override { ++plays; }
    void pause() override { ++pauses; }
    void seek(double seconds) override { seeks.push_back(seconds); }
    void setVolume(double volume) override { volumes.push_back(volume); }

    void answer(std::size_t index, double mainDuration = 2.0) {
        editor::PreviewBuildOutcome outcome;
        outcome.ok = true;
        outcome.mainVideoDuration = mainDuration;
        outcome.videoWidth = 64;
        outcome.videoHeight = 48;
        calls.at(index).done(outcome);
    }

    std::vector<Call> calls;
    int plays = 0;
    int pauses = 0;
    std::vector<double> seeks;
    std::vector<double> volumes;
};

// Counts how often each property announced a change.
struct ChangeCounter {
    explicit ChangeCounter(editor::PropertyOwner& owner) {
        QObject::connect(&owner, &editor::PropertyOwner::propertyChanged,
                         [this](const char* name) { ++counts[name]; });
    }
    int operator[](const std::string& name) const {
        const auto it = counts.find(name);
        return it == counts.end() ? 0 : it->second;
    }
    std::map<std::string, int> counts;
};

// A track of `type` holding `clips`.
inline timeline::EditorTrack trackOf(timeline::TrackType type, std::vector<timeline::EditorClip> clips) {
    timeline::EditorTrack track;
    track.type = type;
    track.clips = std::move(clips);
    return track;
}

// An editor without a project whose timeline holds one 10-second audio clip (`id`).
class OneAudioClipEditor : public ::testing::Test {
protected:
    void SetUp() override {
        timeline::EditorClip clip;
        clip.duration = 10.0;
        clip.sourceDuration = 10.0;
        clip.clipData = timeline::ClipData::audio({});
        id = clip.id;
        vm.timeline.modify([&](auto& doc) { doc.tracks = {trackOf(timeline::TrackType::audio, {clip})}; });
    }
    const timeline::EditorClip& clip() const { return vm.timeline().tracks[0].clips[0]; }

    ManualScheduler scheduler;
    editor::ProjectSaver saver;
    editor::EditorViewModel vm{editor::EditorServices{&scheduler, nullptr, nullptr, nullptr, &saver}};
    QUuid id;
};

// A recorded project in the real store: a 2-second main video with sound.
class EditorProjectFixture {
public:
    EditorProjectFixture() {
        store = std::make_unique<project::ProjectRepository>();
        project = sampleProject(QStringLiteral("Demo"));
        store->addProject(project);
        folder = project->folder();
        const QString video = folder + QStringLiteral("/main.mp4");
        ok = makeLavfi(video,
                       QStringLiteral("testsrc=size=64x48:rate=25:duration=2[out0];sine=f=440:d=2[out1]"),
                       {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"});
        project->setMainVideoPath(QStringLiteral("main.mp4"));
        project->setDuration(2.0);
        store->saveProject(project);
    }

    editor::EditorServices services() { return {&scheduler, nullptr, nullptr, &player, &saver}; }

    std::unique_ptr<editor::EditorViewModel> open() {
        auto vm = std::make_unique<editor::EditorViewModel>(services());
        vm->loadProject(project, store.get());
        return vm;
    }
    // The project as a fresh store reads it from disk, and read whole, as opening it does.
    project::ProjectPtr reread() const {
        project::ProjectRepository fresh;
        for (const auto& p : fresh.projects())
            if (p->id() == project->id()) return p->readWhole() ? p : nullptr;
        return nullptr;
    }

    ScopedXdgHome home;
    std::unique_ptr<project::ProjectRepository> store;
    project::ProjectPtr project;
    QString folder;
    bool ok = false;
    ManualScheduler scheduler;
    StandInPreviewPlayer player;
    editor::ProjectSaver saver;
};

} // namespace zavoro::test
