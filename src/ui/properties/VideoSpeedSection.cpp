/*
 * Shows the selected video clip's speed and resulting length, and changes the speed by preset or
 * its use for the camera by switch. A click goes to the timeline through clips_ and ends the
 * gesture; the handlers write no widget themselves. The display is filled by refresh, which
 * rebuilds the model from the selected clip and sets filling_ while it moves the switch, so that
 * its own write is not taken for an edit.
 */
#include "ui/properties/VideoSpeedSection.h"

#include "editor/EditorClipSettings.h"
#include "editor/EditorViewModel.h"
#include "ui/kit/OptionBlock.h"
#include "ui/kit/SelectionChip.h"
#include "ui/kit/Style.h"
#include "ui/kit/Switch.h"
#include "ui/kit/ThemeManager.h"
#include "ui/properties/PropertyFormat.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zavoro::ui::properties {

using ui::kit::TextStyle;

SpeedSectionModel speedSectionModel(const std::optional<zavoro::timeline::EditorClip>& selected) {
    SpeedSectionModel m;
    if (!selected || selected->clipData.type() != zavoro::timeline::ClipType::video) return m;
    m.visible = true;
    const double speed = selected->playbackSpeed;
    // The comparison is exact, so a speed between the presets, such as 1.25, leaves presetIndex
    // empty and no preset is selected.
    for (std::size_t i = 0; i < kSpeedPresets.size(); ++i)
        if (kSpeedPresets[i] == speed) m.presetIndex = int(i);
    m.applySpeedToCamera = selected->applySpeedToCamera;
    m.current = QStringLiteral("Current: ") + fixed(speed, 1, QStringLiteral("x"));
    // Without a source duration the clip's own duration stands in as the original. A source of 10
    // seconds at speed 2.0 gives 10 / 2 = 5 seconds.
    const double source = selected->sourceDuration > 0 ? selected->sourceDuration : selected->duration;
    // A stored speed of 0 has no resulting length: the line shows the dash for it.
    const double length = speed > 0 ? source / speed : std::numeric_limits<double>::quiet_NaN();
    m.duration = QStringLiteral("Duration: ") + formatDuration(length) + QStringLiteral(" (original: ") +
                 formatDuration(source) + QStringLiteral(")");
    return m;
}

VideoSpeedSection::VideoSpeedSection(const PanelBinding& binding, kit::ThemeManager& theme, QWidget* parent)
    : PropertyPanelView(binding, theme, parent) {
    QVBoxLayout* outer = column(this, 0);
    auto* body = new QWidget;
    QVBoxLayout* rows = column(body, 12);
    rows->addWidget(label(QStringLiteral("Speed"), ui::kit::font(TextStyle::caption), Tone::secondary));

    presets_ = new ui::kit::SelectionChipGroup(theme, ui::kit::SelectionChipGroup::LayoutStyle::fill, 108, 8);
    std::vector<ui::kit::SelectionChipGroup::Option> options;
    for (double preset : kSpeedPresets)
        options.push_back({fixed(preset, 1, QStringLiteral("x")), {}, {}, false});
    presets_->setOptions(std::move(options));
    rows->addWidget(presets_);
    // The options were added in the order of kSpeedPresets, so the clicked index is also the
    // preset's index. Keep both in the same order.
    connect(presets_, &ui::kit::SelectionChipGroup::optionClicked, this, [this](int i) {
        clips_.setSelectedClipSpeed(kSpeedPresets[std::size_t(i)]);
        endGesture();
    });

    auto* cameraRow = new QWidget;
    auto* camera = new QHBoxLayout(cameraRow);
    camera->setContentsMargins(0, 0, 0, 0);
    camera->addWidget(
        label(QStringLiteral("Apply to camera"), ui::kit::font(TextStyle::caption), Tone::secondary));
    camera->addStretch(1);
    camera_ = new ui::kit::Switch(theme, theme.colors().accentPrimary);
    camera_->setAccessibleName(QStringLiteral("Apply to camera"));
    camera->addWidget(camera_);
    rows->addWidget(cameraRow);
    connect(camera_, &QAbstractButton::toggled, this, [this](bool on) {
        // Without this check, refresh following a newly selected clip would write the setting back
        // to it and end a gesture that nobody began.
        if (filling_) return;
        clips_.setSelectedClipSpeedAppliesToCamera(on);
        endGesture();
    });

    auto* currentRow = new QWidget;
    auto* current = new QHBoxLayout(currentRow);
    current->setContentsMargins(0, 0, 0, 0);
    current->setSpacing(4);
    current->addWidget(symbol(QStringLiteral("info.circle"), 11, Tone::accent));
    current_ = label(QString(), ui::kit::font(TextStyle::caption2), Tone::tertiary);
    current->addWidget(current_);
    current->addStretch(1);
    rows->addWidget(currentRow);
    duration_ = label(QString(), ui::kit::font(TextStyle::caption2), Tone::tertiary);
    rows->addWidget(duration_);

    outer->addWidget(PropertyPanelView::block(body));
    // Comes last, since refresh uses the widgets made above.
    start({"timeline", "selectedClipIds"});
}

void VideoSpeedSection::refresh() {
    model_ = speedSectionModel(vm_.selectedClip());
    // Hides the whole section unless a video clip is selected; the old texts stay in the hidden
    // labels until the next visible refresh.
    setShown(this, model_.visible);
    if (!model_.visible) return;
    select(presets_, model_.presetIndex);
    if (camera_->isChecked() != model_.applySpeedToCamera) {
        filling_ = true;
        camera_->setChecked(model_.applySpeedToCamera);
        filling_ = false;
    }
    setText(current_, model_.current);
    setText(duration_, model_.duration);
}

} // namespace zavoro::ui::properties
