/*
 * Assembles the audio panel from five stacked blocks: clip volume, voice clean-up, speech
 * recognition settings, subtitles and translation. Controls call the view model or its subtitles
 * object directly and keep no copy of the values; property notifications then run refresh(), which
 * redraws the controls from a freshly derived state. Errors take a separate path through
 * raiseAlerts(), which shows a message when a stored error changes and clears it once answered.
 * Both methods run once in the constructor, before the subscriptions, to set the starting state.
 */
#include "ui/panels/EditorAudioSettingsPanel.h"

#include "editor/EditorSubtitles.h"
#include "editor/EditorViewModel.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DropdownSelector.h"
#include "ui/kit/PanelToggleRow.h"
#include "ui/kit/SelectionChip.h"
#include "ui/kit/Style.h"
#include "ui/kit/Switch.h"
#include "ui/kit/ThemeManager.h"
#include "ui/kit/ValueSlider.h"
#include "ui/panels/AudioModels.h"
#include "ui/panels/EditorPanelContainer.h"
#include "ui/panels/PanelAlert.h"
#include "ui/settings/SpeechRecognitionSettingsView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zavoro::ui::panels {

namespace {
QWidget* header(ui::kit::ThemeManager& theme, const char* symbol, const char* title) {
    return new SymbolTitle(theme, QString::fromLatin1(symbol), QString::fromLatin1(title),
                           ui::kit::TextStyle::subheadline, &kit::ThemeColors::textSecondary);
}
PanelText* caption(ui::kit::ThemeManager& theme, const char* text) {
    auto* t = new PanelText(theme, QString::fromLatin1(text), ui::kit::TextStyle::caption2,
                            &kit::ThemeColors::textTertiary);
    t->setWrapping(true);
    return t;
}
// Has no title yet; applyRun() supplies title, symbol and enabled state on the first refresh.
ui::kit::AppButton* runButton(ui::kit::ThemeManager& theme) {
    auto* b = new ui::kit::AppButton(theme);
    b->setButtonSize(ui::kit::AppButtonSize::small);
    return b;
}
// The first colour paints the track and the second the filled chunk.
void styleBar(QProgressBar* bar, const kit::ThemeColors& c) {
    bar->setStyleSheet(QStringLiteral("QProgressBar{border:none;border-radius:2px;background:%1;}"
                                      "QProgressBar::chunk{border-radius:2px;background:%2;}")
                           .arg(c.buttonOutline.name(), c.accentPrimary.name()));
}
// Styled when it first shows (a style sheet costs the bar a style of its own).
QProgressBar* progressBar(ui::kit::ThemeManager& theme) {
    auto* bar = new QProgressBar;
    // Progress arrives as a fraction and is shown in thousandths, which gives finer steps than
    // whole percents.
    bar->setRange(0, 1000);
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    // A bar that has not been shown has an empty style sheet and is skipped; applyRun() styles it
    // with the colours current at that time. Passing bar as the context ends the connection when
    // the bar is destroyed, while the theme is held by reference and has to outlive it.
    QObject::connect(&theme, &kit::ThemeManager::isDarkModeChanged, bar, [bar, &theme] {
        if (!bar->styleSheet().isEmpty()) styleBar(bar, theme.colors());
    });
    return bar;
}
// Shared by the subtitle and translation runs, so that both buttons and bars follow the same
// rules.
void applyRun(ui::kit::AppButton* button, QProgressBar* bar, const RunButtonState& s,
              const kit::ThemeColors& c) {
    button->setTitle(s.title);
    button->setAccessibleName(s.title);
    button->setSymbol(s.symbol);
    button->setProgress(s.progress);
    button->setEnabled(s.enabled);
    // Styles the bar on its first showing and leaves it alone afterwards; later colour changes
    // come through the theme connection.
    if (s.showsBar && bar->styleSheet().isEmpty()) styleBar(bar, c);
    bar->setVisible(s.showsBar);
    // A run without a progress value shows an empty bar. The cast truncates: 0.4567 becomes 456.
    bar->setValue(int(s.progress.value_or(0) * 1000));
}

// The "100%" mark under the volume slider: a flat text button.
class UnityMark : public QPushButton {
public:
    UnityMark(kit::ThemeManager& theme) : QPushButton(QStringLiteral("100%")), theme_(theme) {
        setFlat(true);
        setFont(ui::kit::font(ui::kit::TextStyle::caption2));
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("Volume 100%"));
        restyle(false);
        // The mark's state is unchanged when the theme switches, so setHighlighted() would do
        // nothing; restyle() is called directly to pick up the new colours.
        connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this] { restyle(highlighted); });
    }
    void setHighlighted(bool on) {
        // A style sheet set again restyles the button: only when the mark changes.
        if (on != highlighted) restyle(on);
    }
    // Applies the colour unconditionally and records the state that setHighlighted() compares
    // against.
    void restyle(bool on) {
        const kit::ThemeColors& c = theme_.colors();
        setStyleSheet(QStringLiteral("QPushButton{border:none;padding:0;color:%1;}")
                          .arg((on ? c.accentPrimary : c.textTertiary).name()));
        highlighted = on;
    }
    bool highlighted = false;

private:
    kit::ThemeManager& theme_;
};
} // namespace

EditorAudioSettingsPanel::EditorAudioSettingsPanel(PanelContext context, QWidget* parent)
    : QWidget(parent), ctx_(context),
      volume_(new SliderRow(ctx_.theme, QStringLiteral("Level"), 0, 2, std::nullopt)),
      unity_(new UnityMark(ctx_.theme)),
      cleanup_(new ui::kit::PanelToggleRow(ctx_.theme, QStringLiteral("Reduce echo and room noise"),
                                           std::nullopt, false, ctx_.theme.colors().accentPrimary)),
      echo_(new SliderRow(ctx_.theme, QStringLiteral("Echo Reduction"), 0, 1, std::nullopt)),
      noise_(new SliderRow(ctx_.theme, QStringLiteral("Noise Reduction"), 0, 1, std::nullopt)),
      subtitles_(runButton(ctx_.theme)), subtitlesBar_(progressBar(ctx_.theme)),
      translate_(runButton(ctx_.theme)), translateBar_(progressBar(ctx_.theme)) {
    zavoro::editor::EditorViewModel& vm = ctx_.vm;
    QVBoxLayout* column = nullptr;
    QWidget* content = makeColumn(12, &column);

    // 1. The clip's volume, or the hint when no audio clip is selected.
    QVBoxLayout* volumeColumn = nullptr;
    // This block and noClip_ both sit in the column, and refresh() shows exactly one of them.
    volumeBlock_ = makeColumn(8, &volumeColumn);
    volumeColumn->addWidget(header(ctx_.theme, "speaker.wave.2.fill", "Volume"));
    volumeColumn->addWidget(volume_);
    auto* scale = new QHBoxLayout;
    scale->setContentsMargins(0, 0, 0, 0);
    scale->addWidget(new PanelText(ctx_.theme, QStringLiteral("0%"), ui::kit::TextStyle::caption2,
                                   &kit::ThemeColors::textTertiary));
    // Equal stretches on both sides keep the mark around the middle, where level 1.0 lies on the
    // slider's range of 0 to 2.
    scale->addStretch(1);
    scale->addWidget(unity_);
    scale->addStretch(1);
    scale->addWidget(new PanelText(ctx_.theme, QStringLiteral("200%"), ui::kit::TextStyle::caption2,
                                   &kit::ThemeColors::textTertiary));
    volumeColumn->addLayout(scale);
    column->addWidget(volumeBlock_);
    QVBoxLayout* hintColumn = nullptr;
    noClip_ = makeColumn(8, &hintColumn);
    hintColumn->addWidget(header(ctx_.theme, "speaker.wave.2", "Clip Volume"));
    hintColumn->addWidget(caption(ctx_.theme, "Select an audio clip on timeline to edit clip volume."));
    column->addWidget(noClip_);
    // Looks up the clip at the moment of the call, because the selection can change after the
    // panel is built. Without a clip the value is dropped. The closure holds just the panel
    // pointer, so the mark's handler can keep its own copy.
    const auto setVolume = [this](double v) {
        const AudioPanelState s = audioPanelState(ctx_.vm);
        if (s.volumeClip) ctx_.vm.setAudioClipVolume(*s.volumeClip, v);
    };
    connect(volume_, &SliderRow::valueEdited, this, setVolume);
    connect(volume_, &SliderRow::released, this, [this] { ctx_.vm.endUndoRun(); });
    // Goes through the same path as the slider, so the mark has no state of its own to keep.
    connect(unity_, &QAbstractButton::clicked, this, [setVolume] { setVolume(1.0); });

    // 2. Voice clean-up.
    QVBoxLayout* cleanupColumn = nullptr;
    QWidget* cleanupBlock = makeColumn(10, &cleanupColumn);
    cleanupColumn->addWidget(header(ctx_.theme, "waveform.path.ecg", "Voice Cleanup"));
    cleanupColumn->addWidget(cleanup_);
    QVBoxLayout* channelColumn = nullptr;
    QWidget* channelGroup = makeColumn(8, &channelColumn);
    channelColumn->addWidget(new PanelText(ctx_.theme, QStringLiteral("Output Channel"),
                                           ui::kit::TextStyle::caption, &kit::ThemeColors::textSecondary,
                                           QFont::Medium));
    auto* chips = new QHBoxLayout;
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(8);
    // Parallel to kAllAudioChannelModes: the loop runs over the modes and takes the title at the
    // same index, so a fourth mode needs a fourth title.
    const char* titles[] = {"Source", "Mono", "Stereo"};
    for (std::size_t i = 0; i < media::kAllAudioChannelModes.size(); ++i) {
        auto* chip = new ui::kit::SelectionChip(ctx_.theme, QString::fromLatin1(titles[i]));
        chip->setFixedTileHeight(46);
        chip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        chips->addWidget(chip);
        channels_.push_back(chip);
        // updateAudioCleanup() takes the four clean-up values together. Each handler replaces its
        // own and reads the other three from the view model when it fires, so values changed since
        // the panel was built are not overwritten with old ones.
        connect(chip, &QAbstractButton::clicked, this, [this, mode = media::kAllAudioChannelModes[i]] {
            zavoro::editor::EditorViewModel& e = ctx_.vm;
            e.updateAudioCleanup(e.audioCleanupEnabled(), mode, e.audioEchoReduction(),
                                 e.audioNoiseReduction());
        });
    }
    channelColumn->addLayout(chips);
    channelColumn->addWidget(
        caption(ctx_.theme, "Source keeps original channels, Mono uses a single channel output."));
    cleanupColumn->addWidget(channelGroup);
    QVBoxLayout* reductionColumn = nullptr;
    // Groups the two sliders so that refresh() can hide them together when clean-up is off.
    reductions_ = makeColumn(8, &reductionColumn);
    reductionColumn->addWidget(echo_);
    reductionColumn->addWidget(noise_);
    for (SliderRow* r : {echo_, noise_})
        r->valueText()->setFont(ui::kit::font(ui::kit::TextStyle::caption2));
    cleanupColumn->addWidget(reductions_);
    column->addWidget(cleanupBlock);
    connect(cleanup_, &ui::kit::PanelToggleRow::isOnChanged, this, [this](bool on) {
        // refresh() sets this switch too; without the return, that could write the clean-up values
        // back as if the user had toggled it.
        if (refreshing_) return;
        zavoro::editor::EditorViewModel& e = ctx_.vm;
        e.updateAudioCleanup(on, e.audioChannelMode(), e.audioEchoReduction(), e.audioNoiseReduction());
    });
    connect(echo_, &SliderRow::valueEdited, this, [this](double v) {
        zavoro::editor::EditorViewModel& e = ctx_.vm;
        e.updateAudioCleanup(e.audioCleanupEnabled(), e.audioChannelMode(), v, e.audioNoiseReduction());
    });
    connect(noise_, &SliderRow::valueEdited, this, [this](double v) {
        zavoro::editor::EditorViewModel& e = ctx_.vm;
        e.updateAudioCleanup(e.audioCleanupEnabled(), e.audioChannelMode(), e.audioEchoReduction(), v);
    });
    // Edits made while dragging belong to one undo run, which ends on release.
    for (SliderRow* r : {echo_, noise_})
        connect(r, &SliderRow::released, this, [this] { ctx_.vm.endUndoRun(); });

    // 3. The speech recognition settings, in the settings screens' compact look.
    if (ctx_.settings && ctx_.speechModels) {
        speech_ = new ui::settings::SpeechRecognitionSettingsView(
            ctx_.theme, *ctx_.settings, *ctx_.speechModels,
            ui::settings::SpeechRecognitionSettingsStyle::editor);
        column->addWidget(makeBlock(ctx_.theme, speech_));
    }

    // 4. Automatic subtitles.
    QVBoxLayout* subtitleColumn = nullptr;
    QWidget* subtitleBlock = makeColumn(8, &subtitleColumn);
    subtitleColumn->addWidget(header(ctx_.theme, "text.bubble", "Auto Subtitles"));
    subtitleColumn->addWidget(caption(ctx_.theme, "Generate subtitles from the selected audio source."));
    subtitleColumn->addWidget(subtitles_, 0, Qt::AlignLeft);
    subtitleColumn->addWidget(subtitlesBar_);
    column->addWidget(subtitleBlock);
    subtitles_->setAction([this] { ctx_.vm.subtitles().generateSubtitles(); });

    // 5. Translation.
    QVBoxLayout* translateColumn = nullptr;
    QWidget* translateBlock = makeColumn(10, &translateColumn);
    translateColumn->addWidget(header(ctx_.theme, "translate", "AI Translate Subtitles"));
    translateColumn->addWidget(
        caption(ctx_.theme, "Use Tesmar AI to translate subtitles to your desired language."));
    // Languages travel through the selector as plain ints inside QVariant. The list, the initial
    // choice, the display function, the write handler and refresh() all use this form, so the
    // selected value can be matched with a list entry.
    std::vector<QVariant> languages;
    for (auto l : speech::subtitle_language::allCases)
        languages.push_back(QVariant::fromValue(int(l)));
    language_ = new ui::kit::SimpleDropdownSelector(
        ctx_.theme, languages, QVariant::fromValue(int(vm.subtitles().selectedSubtitleLanguage())),
        {[](const QVariant& v) {
             return speech::subtitle_language::displayName(speech::SubtitleLanguage(v.toInt()));
         },
         {},
         {}});
    translateColumn->addWidget(language_);
    translateColumn->addWidget(translate_, 0, Qt::AlignLeft);
    translateColumn->addWidget(translateBar_);
    column->addWidget(translateBlock);
    // Stores the choice without starting a translation; that waits for the button.
    connect(language_, &ui::kit::SimpleDropdownSelector::selectedWritten, this, [this](const QVariant& v) {
        ctx_.vm.subtitles().selectedSubtitleLanguage.set(speech::SubtitleLanguage(v.toInt()));
    });
    // Reads the language when the button is pressed, so the latest choice counts and not the one
    // present at construction.
    translate_->setAction([this] {
        zavoro::editor::EditorSubtitles& subtitles = ctx_.vm.subtitles();
        subtitles.translateSubtitles(subtitles.selectedSubtitleLanguage());
    });

    zavoro::editor::EditorViewModel* vmp = &vm;
    // The close callback captures the view model's address and not the panel, so the view model
    // has to outlive the frame. The content column is handed over here and shown inside the frame.
    frame_ = new EditorPanelContainer(
        ctx_.theme, QStringLiteral("Audio"), nullptr, [vmp] { vmp->closePanel(); }, content, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame_);
    setFixedWidth(EditorPanelContainer::kWidth);

    // Runs after the controls exist, because it touches the sliders, chips, bars and the language
    // selector without null checks.
    refresh();
    cleanup_->toggle()->finishAnimations();
    raiseAlerts(); // the errors already stored are no change
    // The clip selection and the timeline are listed because the volume block depends on which
    // clip is selected and what it holds.
    onPropertyChanges(vm, this,
                      {"selectedClipIds", "timeline", "audioCleanupEnabled", "audioEchoReduction",
                       "audioNoiseReduction", "audioChannelMode"},
                      [this] { refresh(); });
    onPropertyChanges(vm.subtitles(), this,
                      {"isTranscribing", "transcriptionProgress", "isTranslatingSubtitles",
                       "subtitleTranslationProgress", "selectedSubtitleLanguage"},
                      [this] { refresh(); });
    // Kept apart from the list above, so that progress updates do not run the error check.
    onPropertyChanges(vm.subtitles(), this, {"transcriptionError", "subtitleTranslationError"},
                      [this] { raiseAlerts(); });
}

// Takes one derived state for most of the controls, so they agree with one another, and reads the
// two reduction values and the language directly from the view model.
void EditorAudioSettingsPanel::refresh() {
    const AudioPanelState s = audioPanelState(ctx_.vm);
    refreshing_ = true;
    volumeBlock_->setVisible(s.volumeClip.has_value());
    noClip_->setVisible(!s.volumeClip);
    volume_->show(s.volume, s.levelText);
    // The empty optional matters as much as the colour: it removes the orange left by an earlier
    // refresh once the volume is back in range.
    volume_->slider()->setTint(s.volumeAboveUnity
                                   ? std::optional(ui::kit::systemColor(ui::kit::SystemColor::orange))
                                   : std::nullopt);
    // The cast is unchecked and relies on the constructor, which makes unity_ a UnityMark.
    static_cast<UnityMark*>(unity_)->setHighlighted(s.unityHighlighted);
    cleanup_->setOn(s.cleanupOn);
    for (std::size_t i = 0; i < channels_.size(); ++i)
        channels_[i]->setSelected(int(i) == s.channelChip);
    reductions_->setVisible(s.cleanupOn);
    echo_->show(ctx_.vm.audioEchoReduction(), s.echoText);
    noise_->show(ctx_.vm.audioNoiseReduction(), s.noiseText);
    applyRun(subtitles_, subtitlesBar_, s.subtitles, ctx_.theme.colors());
    applyRun(translate_, translateBar_, s.translation, ctx_.theme.colors());
    // The selector can be disabled and still gets its selection updated, so it shows the stored
    // language in both states.
    language_->setEnabled(s.languageMenuEnabled);
    language_->setSelected(QVariant::fromValue(int(ctx_.vm.subtitles().selectedSubtitleLanguage())));
    refreshing_ = false;
}

// The first call, from the constructor, just records the errors present at that time; later calls
// show an alert for a new one.
void EditorAudioSettingsPanel::raiseAlerts() {
    zavoro::editor::EditorSubtitles* vm = &ctx_.vm.subtitles();
    const auto transcription = vm->transcriptionError();
    // The watch has to be asked first. Answering the alert clears the error, and that change to
    // empty must be recorded although it shows nothing. If the same text then arrives again, it
    // differs from the recorded empty value and raises a new alert; with the tests swapped, the
    // watch would still hold the old text and stay silent.
    if (transcriptionErrorWatch_.changed(transcription) && transcription) {
        alert_ = showAlert(this, QStringLiteral("Transcription Error"), *transcription,
                           {{QStringLiteral("OK"), QMessageBox::AcceptRole}},
                           [vm](int) { vm->transcriptionError.set(std::nullopt); });
    }
    const auto translation = vm->subtitleTranslationError();
    // Has a watch of its own, so a change in one error does not raise the other again.
    if (translationErrorWatch_.changed(translation) && translation) {
        alert_ = showAlert(this, QStringLiteral("Translation Error"), *translation,
                           {{QStringLiteral("OK"), QMessageBox::AcceptRole}},
                           [vm](int) { vm->subtitleTranslationError.set(std::nullopt); });
    }
}

} // namespace zavoro::ui::panels
