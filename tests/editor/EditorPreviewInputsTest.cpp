// What a preview build is handed besides the edit: the render scale and height, the base
// look, the colour range, and the microphone file: the recording, or the real clean-up
// service's cleaned copy while voice clean-up or a channel change needs one.

#include "EditorFixtures.h"

#include "core/JsonCoding.h"
#include "core/UserDefaults.h"
#include "platform/av/MediaSource.h"
#include "services/AppSettingsStore.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::editor;

namespace {

// Each test starts with a loaded project that has a microphone file and whose first build is
// already answered, so player.calls.front() is the build made by loading.
class PreviewInputs : public ::testing::Test, protected test::EditorProjectFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(ok);
        // One second of sound; the length of the cleaned copy is compared with it later.
        ASSERT_TRUE(test::makeLavfi(folder + "/microphone.wav", "sine=f=300:d=1:sample_rate=48000",
                                    {"-c:a", "pcm_s16le"}));
        // The project holds the name relative to its folder, while the build requests are expected
        // to carry the full path.
        project->setMicrophoneAudioPath(QStringLiteral("microphone.wav"));
        auto s = services();
        // The service has to be in the set before the view model is constructed from it.
        s.cleanup = &cleanup;
        vm = std::make_unique<EditorViewModel>(s);
        vm->loadProject(project, store.get());
        player.answer(0, 2.0);
    }
    // The microphone file of the next build after the settings changed.
    std::optional<QString> nextBuildsMicrophone(bool enabled, zavoro::media::AudioChannelMode mode,
                                                double echo, double noise) {
        // Counted before the settings change, so that a build counts as new however soon it
        // starts.
        const std::size_t before = player.calls.size();
        vm->updateAudioCleanup(enabled, mode, echo, noise);
        scheduler.advance(EditorViewModel::rebuildDelay);
        // The delay runs on the test's scheduler, but the clean-up takes real time, so the new
        // build has to be waited for. A timeout returns text that is no path, which keeps it apart
        // from nullopt, a build without a microphone.
        if (!test::waitUntil([&] { return player.calls.size() > before; }, 30000))
            return QStringLiteral("no build");
        return player.calls.back().request.microphoneAudio;
    }
    QString microphone() const { return folder + "/microphone.wav"; }

    // Declared before vm, so it is destroyed after the view model that was given its address.
    zavoro::media::AudioCleanupService cleanup;
    std::unique_ptr<EditorViewModel> vm;
};

TEST_F(PreviewInputs, BuildsRunAtThePreviewFrameRateOfTheSettingsStore) {
    EXPECT_EQ(player.calls.front().request.previewFrameRate, 30) << "no settings store: the default";
    zavoro::core::UserDefaults defaults{home.configHome() + QStringLiteral("/Zavoro/preferences.json")};
    // The rate is stored as text here. The first case adds no integer and still expects 30, so the
    // text "24" must not be taken for a rate.
    defaults.setString("previewFPS", "24");
    const struct {
        std::optional<qint64> stored;
        int rate;
    } cases[] = {{std::nullopt, 30}, {24, 24}, {50, 50}};
    for (const auto& c : cases) {
        if (c.stored) defaults.setInteger("previewFPS", *c.stored);
        // Made after the case's value is written, so the result does not depend on when the store
        // reads it.
        zavoro::services::AppSettingsStore settings{defaults};
        auto s = services();
        s.cleanup = &cleanup;
        s.settings = &settings;
        EditorViewModel other(s);
        other.loadProject(project, store.get());
        ASSERT_FALSE(player.calls.empty());
        EXPECT_EQ(player.calls.back().request.previewFrameRate, c.rate) << c.rate;
        other.cleanup();
    }
}

TEST_F(PreviewInputs, ACopyIsNeededForAChannelChangeOrAStrongEnoughCleanUp) {
    const struct {
        bool enabled;
        zavoro::media::AudioChannelMode mode;
        double echo, noise;
        bool needed;
    } cases[] = {
        {false, zavoro::media::AudioChannelMode::mono, 0.0, 0.0, true},     // the channel change alone
        {true, zavoro::media::AudioChannelMode::source, 0.001, 0.0, false}, // 0.001 is not more than 0.001
        {false, zavoro::media::AudioChannelMode::source, 0.5, 0.5, false},  // strengths count only while on
        {true, zavoro::media::AudioChannelMode::source, 0.0, 0.3, true},
    };
    for (const auto& c : cases) {
        // The fields are set directly and the request is asked for by itself, so no build has to
        // run for these cases.
        vm->audioCleanupEnabled.set(c.enabled);
        vm->audioChannelMode.set(c.mode);
        vm->audioEchoReduction.set(c.echo);
        vm->audioNoiseReduction.set(c.noise);
        const auto request = vm->previewMicrophoneCleanup();
        // An empty request means the recording can be played as it is.
        ASSERT_EQ(request.has_value(), c.needed) << c.echo << ' ' << c.noise;
        if (!request) continue;
        EXPECT_EQ(request->source, microphone());
        EXPECT_EQ(request->keyPrefix, QStringLiteral("preview-") + core::json::uuidQText(project->id()));
        // mid(8) drops the eight characters of "preview-" and leaves the project's id.
        EXPECT_EQ(request->keyPrefix.mid(8), request->keyPrefix.mid(8).toUpper()) << "the id in upper case";
        EXPECT_EQ(request->mode, c.mode);
    }
    // The last case left clean-up on with a noise strength of 0.3, which needs a copy, so an empty
    // answer now can come only from the missing file.
    project->setMicrophoneAudioPath(std::nullopt);
    EXPECT_FALSE(vm->previewMicrophoneCleanup()) << "no microphone file, whatever the settings";
}

TEST_F(PreviewInputs, TheBuildPlaysTheCleanedCopyAndTheRecordingOnceCleanUpIsOff) {
    EXPECT_EQ(player.calls.front().request.microphoneAudio, microphone());

    const auto cleaned = nextBuildsMicrophone(true, zavoro::media::AudioChannelMode::mono, 0.5, 0.4);
    ASSERT_TRUE(cleaned);
    // The helper's "no build" would pass this line; the folder check below is what stops it.
    ASSERT_NE(*cleaned, microphone());
    EXPECT_TRUE(cleaned->startsWith(*zavoro::media::AudioCleanupService::outputFolder() + QLatin1Char('/')));
    EXPECT_GT(QFileInfo(*cleaned).size(), 0);
    // Probing shows that the copy is a readable sound file of the recording's length, not just a
    // file with bytes in it.
    const auto copy = platform::av::probeMedia(*cleaned);
    ASSERT_TRUE(copy);
    EXPECT_NEAR(copy->duration.seconds(), 1.0, 0.05);

    // Changing back and forth: the finished copy of equal settings is used again.
    EXPECT_EQ(nextBuildsMicrophone(false, zavoro::media::AudioChannelMode::source, 0.5, 0.4), microphone());
    EXPECT_EQ(nextBuildsMicrophone(true, zavoro::media::AudioChannelMode::mono, 0.5, 0.4), cleaned);
}

TEST_F(PreviewInputs, AFailedCleanUpPlaysTheRecordingAsItIs) {
    QFile broken(microphone());
    // The content is replaced under the same path, so the project still names a file that exists
    // but cannot be decoded.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a sound file");
    broken.close();
    // Clean-up is off, but the change to stereo needs a copy by itself, so the service is asked
    // and fails. The build must still come, with the recording's path.
    EXPECT_EQ(nextBuildsMicrophone(false, zavoro::media::AudioChannelMode::stereo, 0.5, 0.4), microphone());
}

TEST_F(PreviewInputs, OnlyTheNewestOfTwoWaitingRequestsBuilds) {
    const std::size_t before = player.calls.size();
    // The scheduler is not advanced in this test, so the delayed rebuild of this change stays out
    // of the count and the two direct requests are what is compared.
    vm->updateAudioCleanup(true, zavoro::media::AudioChannelMode::mono, 0.7, 0.2);
    vm->rebuildComposition(true); // waits for the copy
    vm->rebuildComposition(true); // overtakes it while it waits
    ASSERT_TRUE(test::waitUntil([&] { return player.calls.size() > before; }, 30000));
    // Both heard the copy, the older first: it built nothing.
    EXPECT_EQ(player.calls.size(), before + 1);
    EXPECT_EQ(player.calls.back().request.microphoneAudio->startsWith(
                  *zavoro::media::AudioCleanupService::outputFolder()),
              true);
}

TEST_F(PreviewInputs, ResolutionLookAndColourRangeReachTheBuild) {
    vm->setPreviewResolution(zavoro::core::PreviewResolution::p540);
    project->setVideoScale(0.8);
    project->setRecordedColorMode(QStringLiteral("hdr"));
    vm->transformSettings.modify([](timeline::TransformSettings& t) {
        // Differs from the project's 0.8, so the check below can tell which of the two values the
        // build took.
        t.videoScale = 0.5; // a selected clip's own look in the live settings
        t.cameraPositionX = 0.2;
    });
    // With true the build starts without the rebuild delay, so its request can be read on the next
    // line.
    vm->rebuildComposition(true);
    // A reference into the list of calls: another build may move the entries, so the last check
    // takes back() afresh.
    const PreviewBuildRequest& request = player.calls.back().request;
    EXPECT_EQ(request.renderScale, 0.5);
    EXPECT_EQ(request.renderHeight, 540.0);
    EXPECT_EQ(request.transformSettings.videoScale, 0.8) << "the base look is the project's";
    EXPECT_EQ(request.transformSettings.cameraPositionX, 0.2) << "the rest is live";
    EXPECT_TRUE(request.highDynamicRange);

    // Fixed values, not the height divided by 1080: 480 / 1080 is about 0.444, while the scale for
    // p480 is 0.45.
    const std::pair<zavoro::core::PreviewResolution, double> scales[] = {
        {zavoro::core::PreviewResolution::p360, 0.33},
        {zavoro::core::PreviewResolution::p480, 0.45},
        {zavoro::core::PreviewResolution::p720, 0.67},
        {zavoro::core::PreviewResolution::p1080, 1.0}};
    for (const auto& [resolution, scale] : scales)
        EXPECT_EQ(EditorViewModel::previewRenderScale(resolution), scale);

    project->setRecordedColorMode(QStringLiteral("HDR")); // neither "sdr" nor "hdr": standard range
    vm->rebuildComposition(true);
    EXPECT_FALSE(player.calls.back().request.highDynamicRange);
}

TEST_F(PreviewInputs, WithoutAProjectTheBuildIsStandardRangeAt30Fps) {
    EditorViewModel bare(services());
    // No project is loaded, so the main video is set by hand to give the build something to play.
    bare.mainVideoURL.set(folder + "/main.mp4");
    bare.transformSettings.modify([](timeline::TransformSettings& t) { t.videoScale = 0.5; });
    bare.rebuildComposition(true);
    const PreviewBuildRequest& request = player.calls.back().request;
    EXPECT_FALSE(request.highDynamicRange);
    EXPECT_EQ(request.projectFPS, 30);
    EXPECT_FALSE(request.microphoneAudio);
    // Without a project there is no base look to put in its place, so the live scale of 0.5 goes
    // through.
    EXPECT_EQ(request.transformSettings.videoScale, 0.5);
}

} // namespace
