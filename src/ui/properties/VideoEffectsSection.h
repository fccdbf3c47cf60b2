#pragma once
// The "Effects" block of the "Video" panel: the transition from the selected video clip into
// the next clip of its track. It shows the transition there, and a composer in which a kind
// and a duration are chosen before they are applied.

#include "ui/properties/PropertyControls.h"

#include "timeline/EditorClip.h"

#include <QUuid>

namespace zavoro::kit {
class AppButton;
class SimpleDropdownSelector;
} // namespace zavoro::kit

namespace zavoro::properties {

QString transitionName(timeline::TransitionType type);
QString transitionIcon(timeline::TransitionType type);

// What the user is composing: the section's own state.
struct TransitionComposer {
    timeline::TransitionType type = timeline::TransitionType::crossDissolve;
    double duration = 1.0; // as the slider left it, before the bounds
    bool visible = false;
};

struct EffectsSectionModel {
    enum class State { noVideoClip, noNextClip, noEffect, effectApplied };
    State state = State::noVideoClip;
    bool composing = false;   // the composer shows (only with a next clip)
    QString currentEffect;    // "Current Effect: Fade Out/In"
    QString currentDuration;  // "Duration: 1.00s"
    double limit = 0;         // the longest transition into the next clip
    double shownDuration = 0; // the composer's duration within 0.1 … limit
    QString shownDurationText;
    double sliderHi = 0.1;
};
// `next` and `limit` are the editor state's answers for the selected clip.
EffectsSectionModel effectsSectionModel(const std::optional<timeline::EditorClip>& selected, bool hasNext,
                                        double limit, const TransitionComposer& composer);

class VideoEffectsSection : public PropertyPanelView {
    Q_OBJECT
public:
    VideoEffectsSection(editor::EditorViewModel& viewModel, ThemeManager& theme, QWidget* parent = nullptr);

    const EffectsSectionModel& model() const { return model_; }
    const TransitionComposer& composer() const { return composer_; }
    QLabel* hint() const { return hint_; }
    QLabel* message() const { return message_; }
    kit::AppButton* addButton() const { return add_; }
    kit::AppButton* changeButton() const { return change_; }
    kit::AppButton* removeButton() const { return remove_; }
    kit::AppButton* applyButton() const { return apply_; }
    kit::AppButton* cancelButton() const { return cancel_; }
    kit::SimpleDropdownSelector* kindSelector() const { return kind_; }
    ValueSlider* durationSlider() const { return duration_; }
    QWidget* composerView() const { return composerView_; }

protected:
    void refresh() override;

private:
    std::optional<timeline::EditorClip> selectedVideoClip() const;
    // Loads the clip's stored transition into the composer (or the starting values) and closes it.
    void syncTransitionState();

    TransitionComposer composer_;
    EffectsSectionModel model_;
    std::optional<QUuid> firstSelected_;
    bool started_ = false;
    QLabel* hint_;
    QWidget* clipView_;
    QLabel* message_;
    QWidget* current_;
    QLabel* currentEffect_;
    QLabel* currentDuration_;
    QWidget* appliedButtons_;
    kit::AppButton* add_;
    kit::AppButton* change_;
    kit::AppButton* remove_;
    QWidget* composerView_;
    kit::SimpleDropdownSelector* kind_;
    ValueRow durationRow_;
    ValueSlider* duration_;
    kit::AppButton* apply_;
    kit::AppButton* cancel_;
};

} // namespace zavoro::properties
