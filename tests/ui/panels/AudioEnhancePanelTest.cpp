// The Audio and Enhance panels over the real editor state: the clip volume and its marks, the
// voice clean-up controls, the run buttons, alerts raised by a new error only, and the
// enhancements applied once per pause on the editor's clock.

#include "PanelFixture.h"
#include "core/UserDefaults.h"
#include "editor/EditorSubtitles.h"
#include "services/AppSettingsStore.h"
#include "speech/WhisperModelManager.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DropdownSelector.h"
#include "ui/kit/PanelToggleRow.h"
#include "ui/kit/SelectionChip.h"
#include "ui/kit/Switch.h"
#include "ui/kit/ValueSlider.h"
#include "ui/panels/EditorAudioSettingsPanel.h"
#include "ui/panels/EditorEnhancementsPanel.h"
#include "ui/panels/EditorPanelContainer.h"
#include "ui/settings/SpeechRecognitionSettingsView.h"

#include <QAbstractButton>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::ui::panels;

namespace {

// Plays a user's clicks and drags on two editor panels and checks how far each change travels:
// first the widget, then the view model `vm`, then the project or its saved copy. Audio controls
// are checked right after the action. Enhancement controls change `vm` at once but reach the
// project only after a pause, which the tests step through by advancing the fixture's scheduler by
// hand. Panels are built after the state they should find and talk to the fixture through the
// context they are given.
class AudioPanel : public ui::panels::test::PanelFixture {
public:
    // The pointer leads into the timeline's own clips, so look it up again after an edit instead
    // of keeping it. It is null when no audio track holds a clip.
    const zavoro::timeline::EditorClip* audioClip() const {
        for (const auto& t : vm->timeline().tracks)
            if (t.type == zavoro::timeline::TrackType::audio && !t.clips.empty()) return &t.clips.front();
        return nullptr;
    }
    // Dereferences without a check, so a test must assert audioClip() before it asks for the
    // volume.
    double volume() const { return audioClip()->clipData.get<zavoro::timeline::AudioClipData>()->baseVolume; }
};

TEST_F(AudioPanel, TheSelectedAudioClipsVolume) {
    EditorAudioSettingsPanel panel(context());
    ui::panels::test::showPanel(panel, 1400);
    EXPECT_FALSE(panel.clipVolumeBlock()->isVisible());
    EXPECT_TRUE(panel.noClipHint()->isVisible());
    ASSERT_TRUE(audioClip());
    vm->setSelectedClipId(audioClip()->id);
    ASSERT_TRUE(panel.clipVolumeBlock()->isVisible());
    ui::kit::ValueSlider* slider = panel.volume()->slider();
    // Down, three positions and up make one drag; the last position, 1.7, is the volume that must
    // remain.
    slider->setSliderDown(true);
    for (double v : {1.2, 1.5, 1.7})
        slider->setSliderPosition(slider->positionOf(v));
    slider->setSliderDown(false);
    // The value passes through a slider position and back, so a small rounding difference is
    // allowed here, while the click on the mark below must give exactly 1.0.
    EXPECT_NEAR(volume(), 1.7, 0.002);
    EXPECT_EQ(panel.volume()->valueText()->text(), QStringLiteral("170%"));
    EXPECT_EQ(slider->tint(), ui::kit::systemColor(ui::kit::SystemColor::orange))
        << "above 100% the slider turns orange";
    panel.unityMark()->click();
    EXPECT_EQ(volume(), 1.0);
    EXPECT_EQ(panel.volume()->valueText()->text(), QStringLiteral("100%"));
    const QByteArray doc = saved()->timelineData().value_or(QByteArray());
    EXPECT_TRUE(doc.contains("\"baseVolume\":1")) << doc.toStdString();
}

TEST_F(AudioPanel, CleanupControlsPassAllFourValues) {
    EditorAudioSettingsPanel panel(context());
    ui::panels::test::showPanel(panel, 1400);
    EXPECT_FALSE(panel.echo()->isVisible());
    QTest::mouseClick(panel.channelChips()[1], Qt::LeftButton); // a chip works with clean-up off
    EXPECT_EQ(vm->audioChannelMode(), zavoro::media::AudioChannelMode::mono);
    EXPECT_FALSE(vm->audioCleanupEnabled());
    EXPECT_EQ(project->audioChannelMode(), QStringLiteral("mono"));
    QTest::mouseClick(panel.cleanupSwitch()->toggle(), Qt::LeftButton);
    EXPECT_TRUE(vm->audioCleanupEnabled());
    ASSERT_TRUE(panel.echo()->isVisible());
    // Switching clean-up on passes the channel mode along with the other values, so the mono
    // picked while it was off must not fall back to a default.
    EXPECT_EQ(vm->audioChannelMode(), zavoro::media::AudioChannelMode::mono);
    panel.echo()->slider()->setSliderPosition(panel.echo()->slider()->positionOf(0.255));
    EXPECT_NEAR(vm->audioEchoReduction(), 0.255, 0.001);
    // 0.255 is 25.5 percent and the text reads 25%, so the half is not rounded up.
    EXPECT_EQ(panel.echo()->valueText()->text(), QStringLiteral("25%"));
    EXPECT_NEAR(project->audioEchoReduction(), 0.255, 0.001);
}

TEST_F(AudioPanel, RunButtonsFollowTheRunsAndANewErrorRaisesItsAlert) {
    // Set before the panel exists, so the panel finds the error at construction and must take it
    // as its starting point.
    vm->subtitles().transcriptionError.set(QStringLiteral("old failure"));
    EditorAudioSettingsPanel panel(context());
    ui::panels::test::showPanel(panel, 1400);
    EXPECT_FALSE(panel.activeAlert()) << "an error already stored is no change";
    EXPECT_EQ(panel.subtitlesButton()->title(), QStringLiteral("Generate Subtitles"));
    EXPECT_EQ(panel.translateButton()->title(), QStringLiteral("Translate to English"));

    // The two runs lock different controls: transcribing disables both run buttons but leaves the
    // language menu, while translating disables the menu and leaves the subtitles button. Each
    // flag is cleared before the next is set, so that the states are seen apart.
    vm->subtitles().isTranscribing.set(true);
    vm->subtitles().transcriptionProgress.set(0.3);
    EXPECT_EQ(panel.subtitlesButton()->title(), QStringLiteral("Transcribing... 30%"));
    EXPECT_FALSE(panel.subtitlesButton()->symbol());
    EXPECT_FALSE(panel.subtitlesButton()->isEnabled());
    EXPECT_FALSE(panel.translateButton()->isEnabled());
    EXPECT_TRUE(panel.languageMenu()->isEnabled());
    vm->subtitles().isTranscribing.set(false);
    vm->subtitles().isTranslatingSubtitles.set(true);
    EXPECT_FALSE(panel.languageMenu()->isEnabled());
    EXPECT_TRUE(panel.subtitlesButton()->isEnabled());
    vm->subtitles().isTranslatingSubtitles.set(false);
    vm->subtitles().selectedSubtitleLanguage.set(speech::SubtitleLanguage::japanese);
    EXPECT_EQ(panel.translateButton()->title(), QStringLiteral("Translate to Japanese"));

    // The tags show that an error text is displayed as it is: the alert must hold the same
    // characters and be set to plain text.
    const QString markup = QStringLiteral("<b>No audio</b>");
    vm->subtitles().transcriptionError.set(markup);
    ASSERT_TRUE(panel.activeAlert());
    EXPECT_EQ(panel.activeAlert()->text(), QStringLiteral("Transcription Error"));
    EXPECT_EQ(panel.activeAlert()->informativeText(), markup);
    EXPECT_EQ(panel.activeAlert()->textFormat(), Qt::PlainText);
    // Dismissing the alert also clears the stored error. That makes setting the same text again a
    // change from empty, which raises a second alert.
    panel.activeAlert()->buttons().front()->click();
    EXPECT_FALSE(vm->subtitles().transcriptionError());
    vm->subtitles().transcriptionError.set(markup); // the same text again raises it again
    ASSERT_TRUE(panel.activeAlert());
    EXPECT_EQ(panel.activeAlert()->informativeText(), markup);
}

TEST_F(AudioPanel, ShowsTheSpeechSettingsInTheirCompactLookBetweenCleanupAndSubtitles) {
    {
        // The plain context carries neither settings nor speech models, and without them the panel
        // leaves the section out.
        EditorAudioSettingsPanel bare(context());
        EXPECT_FALSE(bare.speechSettings()) << "nothing to show them with";
    }
    // The panel gets bare pointers to the store and the models, so they are declared before it and
    // destroyed after it.
    QTemporaryDir folder;
    zavoro::core::UserDefaults defaults(folder.filePath(QStringLiteral("preferences.json")));
    zavoro::services::AppSettingsStore store(defaults);
    speech::WhisperModelManager models(folder.filePath(QStringLiteral("models")), {});
    PanelContext withSpeech = context();
    withSpeech.settings = &store;
    withSpeech.speechModels = &models;
    EditorAudioSettingsPanel panel(withSpeech);
    ui::panels::test::showPanel(panel, 1400);
    ui::settings::SpeechRecognitionSettingsView* speech = panel.speechSettings();
    ASSERT_TRUE(speech);
    EXPECT_EQ(speech->style(), ui::settings::SpeechRecognitionSettingsStyle::editor);
    ASSERT_TRUE(speech->isVisible());
    // The widgets may have different parents, so their tops are compared in the panel's
    // coordinates.
    const auto top = [&](QWidget* w) { return w->mapTo(&panel, QPoint()).y(); };
    EXPECT_LT(top(panel.cleanupSwitch()), top(speech));
    EXPECT_LT(top(speech), top(panel.subtitlesButton()));
    EXPECT_FALSE(speech->modelMenu()->symbol()) << "no icons in the compact look";
    EXPECT_GT(speech->modelMenu()->width(), 200) << "the menus take the panel's width";
    // Triggers the entry without opening the menu. Choosing a model stores the choice but starts
    // no download.
    for (QAction* a : speech->modelMenu()->menu()->actions())
        if (a->text() == QStringLiteral("Medium (1460 MB)")) a->trigger();
    EXPECT_EQ(store.whisperModel(), QStringLiteral("medium"));
    EXPECT_TRUE(models.downloading().empty());
}

// Adds nothing to the fixture; the name gives these tests a suite of their own.
class EnhancePanel : public ui::panels::test::PanelFixture {};

// Index 1 is denoise, and its switch starts the first pause. The drag comes 0.1 s later and starts
// a new one: 0.14 s after it nothing is applied, at 0.16 s everything is.
TEST_F(EnhancePanel, ABurstAppliesOnceAfterThePauseOfItsLastChange) {
    EditorEnhancementsPanel panel(context());
    ui::panels::test::showPanel(panel, 1000);
    EXPECT_FALSE(panel.frame()->resetButton());
    EXPECT_FALSE(panel.strength(1)->isVisible());
    QTest::mouseClick(panel.enhancementSwitch(1), Qt::LeftButton);
    EXPECT_TRUE(vm->denoiseEnabled());
    ASSERT_TRUE(panel.strength(1)->isVisible());
    EXPECT_EQ(panel.strength(1)->valueText()->text(), QStringLiteral("50%"));
    EXPECT_FALSE(project->denoiseEnabled()) << "not before the pause";
    scheduler.advance(0.1);
    ui::kit::ValueSlider* slider = panel.strength(1)->slider();
    slider->setSliderDown(true);
    for (double v : {0.55, 0.6, 0.65, 0.7})
        slider->setSliderPosition(slider->positionOf(v));
    slider->setSliderDown(false);
    EXPECT_EQ(vm->denoiseStrength(), 0.7) << "the step is exact";
    // Read before the application, so that the count afterwards shows exactly one rebuild for the
    // switch and the whole drag.
    const auto requests = vm->compositionRebuildRequestID();
    scheduler.advance(0.14);
    EXPECT_FALSE(project->denoiseEnabled());
    scheduler.advance(0.02);
    EXPECT_TRUE(project->denoiseEnabled());
    EXPECT_EQ(project->denoiseStrength(), 0.7);
    scheduler.advance(0.01);
    EXPECT_EQ(vm->compositionRebuildRequestID(), requests + 1) << "one apply, one rebuild";
    EXPECT_TRUE(saved()->denoiseEnabled());

    // A strength and then a switch within the pause: one application, the switch's delay later.
    slider->setSliderPosition(slider->positionOf(0.35));
    QTest::mouseClick(panel.enhancementSwitch(3), Qt::LeftButton);
    // 0.16 s was enough for a strength alone, but the later switch has replaced that pause with
    // its longer one, which ends by 0.21 s. The strength 0.35 is applied along with it.
    scheduler.advance(0.16);
    EXPECT_FALSE(project->sharpenEnabled());
    scheduler.advance(0.05);
    EXPECT_TRUE(project->sharpenEnabled());
    EXPECT_EQ(project->denoiseStrength(), 0.35);
}

TEST_F(EnhancePanel, APendingApplicationOutlivesThePanelButNotTheEditor) {
    auto panel = std::make_unique<EditorEnhancementsPanel>(context());
    ui::panels::test::showPanel(*panel, 1000);
    QTest::mouseClick(panel->enhancementSwitch(0), Qt::LeftButton);
    panel.reset(); // closing the panel keeps the pending application
    // 0.25 s is longer than the pause after a switch, which was over by 0.21 s in the test above.
    scheduler.advance(0.25);
    EXPECT_TRUE(project->stabilizationEnabled());

    panel = std::make_unique<EditorEnhancementsPanel>(context());
    ui::panels::test::showPanel(*panel, 1000);
    QTest::mouseClick(panel->enhancementSwitch(2), Qt::LeftButton);
    panel.reset();
    // The panel is closed before the state it works on. The project outlives both, so it can still
    // show that nothing was written.
    vm.reset(); // the editor goes first: the task does nothing
    scheduler.advance(0.25);
    EXPECT_FALSE(project->autoEnhanceEnabled());
}

} // namespace
