/*
 * Declares a widget that keeps pointers to the controls it shows and hands them out through const
 * getters, so that other code can reach a control without searching the widget tree. The private
 * state beside them is the context, a refresh flag, one change watch for each of the two error
 * texts, and a guarded pointer to the alert.
 */
#pragma once
// The "Audio" side panel: the selected audio clip's volume, the voice clean-up, the speech
// recognition settings, and the automatic subtitles and their translation, whose errors raise
// an alert when they are set.

#include "ui/panels/PanelContext.h"
#include "ui/panels/PanelParts.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <vector>

class QProgressBar;

namespace zavoro::ui::kit {
class AppButton;
class PanelToggleRow;
class SelectionChip;
class SimpleDropdownSelector;
} // namespace zavoro::ui::kit

namespace zavoro::ui::settings {
class SpeechRecognitionSettingsView;
} // namespace zavoro::ui::settings

namespace zavoro::ui::panels {

class EditorPanelContainer;

class EditorAudioSettingsPanel : public QWidget {
    Q_OBJECT
public:
    explicit EditorAudioSettingsPanel(PanelContext context, QWidget* parent = nullptr);

    EditorPanelContainer* frame() const { return frame_; }
    QWidget* clipVolumeBlock() const { return volumeBlock_; }
    QWidget* noClipHint() const { return noClip_; }
    SliderRow* volume() const { return volume_; }
    QAbstractButton* unityMark() const { return unity_; }
    ui::kit::PanelToggleRow* cleanupSwitch() const { return cleanup_; }
    const std::vector<ui::kit::SelectionChip*>& channelChips() const { return channels_; }
    SliderRow* echo() const { return echo_; }
    SliderRow* noise() const { return noise_; }
    ui::kit::AppButton* subtitlesButton() const { return subtitles_; }
    ui::kit::AppButton* translateButton() const { return translate_; }
    ui::kit::SimpleDropdownSelector* languageMenu() const { return language_; }
    // Null before the first alert and again once the box has been destroyed, so test the result
    // before using it.
    QMessageBox* activeAlert() const { return alert_; }
    // None without the settings store and the speech models.
    ui::settings::SpeechRecognitionSettingsView* speechSettings() const { return speech_; }

private:
    void refresh();
    void raiseAlerts();

    PanelContext ctx_;
    EditorPanelContainer* frame_;
    QWidget* volumeBlock_;
    QWidget* noClip_;
    SliderRow* volume_;
    QAbstractButton* unity_;
    ui::kit::PanelToggleRow* cleanup_;
    std::vector<ui::kit::SelectionChip*> channels_;
    QWidget* reductions_;
    SliderRow* echo_;
    SliderRow* noise_;
    ui::kit::AppButton* subtitles_;
    QProgressBar* subtitlesBar_;
    ui::kit::SimpleDropdownSelector* language_;
    ui::kit::AppButton* translate_;
    QProgressBar* translateBar_;
    // The one plain control pointer with a default; those above have no initialiser and need a
    // value from the constructor before a getter hands them out.
    ui::settings::SpeechRecognitionSettingsView* speech_ = nullptr;
    bool refreshing_ = false;
    // Having no error is a value of its own here (an empty optional), so a message that is cleared
    // and then set again differs from the state before it.
    ChangeWatch<std::optional<QString>> transcriptionErrorWatch_;
    ChangeWatch<std::optional<QString>> translationErrorWatch_;
    QPointer<QMessageBox> alert_;
};

} // namespace zavoro::ui::panels
