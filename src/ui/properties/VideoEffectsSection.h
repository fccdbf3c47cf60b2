#pragma once
// The "Effects" block of the "Video" panel: the transition from the selected video clip into
// the next clip of its track. It shows the transition there, and a composer in which a kind
// and a duration are chosen before they are applied.

#include "ui/properties/PropertyControls.h"

#include "timeline/EditorClip.h"

#include <QUuid>

namespace zavoro::ui::kit {
class AppButton;
class SimpleDropdownSelector;
} // namespace zavoro::ui::kit

namespace zavoro::ui::properties {

QString transitionName(zavoro::timeline::TransitionType type);
QString transitionIcon(zavoro::timeline::TransitionType type);

// What the user is composing: the section's own state.
struct TransitionComposer {
    zavoro::timeline::TransitionType type = zavoro::timeline::TransitionType::crossDissolve;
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
EffectsSectionModel effectsSectionModel(const std::optional<zavoro::timeline::EditorClip>& selected,
                                        bool hasNext, double limit, const TransitionComposer& composer);

class VideoEffectsSection : public PropertyPanelView {
    Q_OBJECT
public:
    VideoEffectsSection(const PanelBinding& binding, kit::ThemeManager& theme, QWidget* parent = nullptr);

    const EffectsSectionModel& model() const { return model_; }
    const TransitionComposer& composer() const { return composer_; }
    QLabel* hint() const { return hint_; }
    QLabel* message() const { return message_; }
    ui::kit::AppButton* addButton() const { return add_; }
    ui::kit::AppButton* changeButton() const { return change_; }
    ui::kit::AppButton* removeButton() const { return remove_; }
    ui::kit::AppButton* applyButton() const { return apply_; }
    ui::kit::AppButton* cancelButton() const { return cancel_; }
    ui::kit::SimpleDropdownSelector* kindSelector() const { return kind_; }
    ValueSlider* durationSlider() const { return duration_; }
    QWidget* composerView() const { return composerView_; }

protected:
    void refresh() override;

private:
    std::optional<zavoro::timeline::EditorClip> selectedVideoClip() const;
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
    ui::kit::AppButton* add_;
    ui::kit::AppButton* change_;
    ui::kit::AppButton* remove_;
    QWidget* composerView_;
    ui::kit::SimpleDropdownSelector* kind_;
    ValueRow durationRow_;
    ValueSlider* duration_;
    ui::kit::AppButton* apply_;
    ui::kit::AppButton* cancel_;
};

} // namespace zavoro::ui::properties
