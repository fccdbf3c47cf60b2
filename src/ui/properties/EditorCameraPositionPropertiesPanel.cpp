/*
 * Edits the selected camera-position clip through a keypad, two transition chips, a duration
 * slider and an easing menu. The constructor builds the controls and connects them to setters for
 * the selected clip; refresh() reads the clip back through cameraPositionPanelModel() and brings
 * the controls in line with it. Picks on the keypad, the chips and the menu each end their gesture
 * at once, while the slider handler only passes its values on. Deletion goes to the view model
 * directly.
 */
#include "ui/properties/EditorCameraPositionPropertiesPanel.h"

#include "editor/EditorClipSettings.h"
#include "editor/EditorViewModel.h"
#include "timeline/TransformSettings.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DropdownSelector.h"
#include "ui/kit/NumpadPositionPicker.h"
#include "ui/kit/OptionBlock.h"
#include "ui/kit/SelectionChip.h"
#include "ui/kit/Style.h"
#include "ui/properties/PropertyFormat.h"

#include <QMenu>
#include <QVBoxLayout>

namespace zavoro::ui::properties {

using ui::kit::TextStyle;
using Easing = zavoro::timeline::CameraPositionClipData::CameraPositionEasing;
using Transition = zavoro::timeline::CameraPositionClipData::CameraPositionTransitionType;

// The length is passed along because a string_view need not end in a zero byte. The menu entries
// and the model's `easingTitle` both get their text here, which lets refresh() find the menu entry
// by its title.
QString easingName(Easing easing) {
    const std::string_view raw = zavoro::timeline::rawValue(easing);
    return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
}

// A missing selection or a clip of another kind leaves the defaults in place with `hasClip` false.
CameraPositionPanelModel
cameraPositionPanelModel(const std::optional<zavoro::timeline::EditorClip>& selected) {
    CameraPositionPanelModel m;
    const auto* data =
        selected ? selected->clipData.get<zavoro::timeline::CameraPositionClipData>() : nullptr;
    if (!data) return m;
    m.hasClip = true;
    // The clip stores a free point, while the keypad knows only fixed places, so the nearest one
    // is shown. The clip's own point is not changed by this.
    m.keypadPosition =
        zavoro::timeline::TransformSettings::nearestCameraPosition({data->positionX, data->positionY});
    m.transition = data->transitionType;
    m.duration = data->animationDuration;
    m.durationText = fixed(data->animationDuration, 2, QStringLiteral("s"));
    m.easing = data->easing;
    m.easingTitle = easingName(data->easing);
    return m;
}

EditorCameraPositionPropertiesPanel::EditorCameraPositionPropertiesPanel(
    zavoro::editor::EditorViewModel& viewModel, kit::ThemeManager& theme, QWidget* parent)
    : PropertyPanelView(viewModel, theme, parent), state_(viewModel) {
    QVBoxLayout* layout = column(this, 16);
    editor_ = new QWidget;
    QVBoxLayout* blocks = column(editor_, 16);
    const QFont titleFont = ui::kit::font(TextStyle::caption);
    // Makes one framed block and returns its inner column for the caller to fill; an empty title
    // adds no label. The variable hides the base class function of the same name, so that one is
    // called by its qualified name.
    auto block = [&](int spacing, const QString& title) {
        auto* box = new QWidget;
        QVBoxLayout* c = column(box, spacing);
        if (!title.isEmpty()) c->addWidget(label(title, titleFont, Tone::secondary));
        blocks->addWidget(PropertyPanelView::block(box));
        return c;
    };

    QVBoxLayout* target = block(8, QStringLiteral("Target Position"));
    picker_ = new ui::kit::NumpadPositionPicker(theme, 3, 14, 8);
    target->addWidget(picker_);
    // One click is a whole edit: the position is set first and the gesture is closed after it, so
    // that the change falls inside the gesture.
    connect(picker_, &ui::kit::NumpadPositionPicker::positionClicked, this, [this](int position) {
        clips_.setSelectedCameraPosition(position);
        endGesture();
    });

    QVBoxLayout* style = block(6, QStringLiteral("Transition Style"));
    transition_ =
        new ui::kit::SelectionChipGroup(theme, ui::kit::SelectionChipGroup::LayoutStyle::fill, 108, 8);
    // The order matters: the clicked index is looked up in allCameraPositionTransitionTypes, and
    // refresh() selects 0 for slide and 1 otherwise. The chips, that table and refresh() have to
    // agree.
    transition_->setOptions({{QStringLiteral("Slide"), QStringLiteral("arrow.right"), std::nullopt, false},
                             {QStringLiteral("Scale"), QStringLiteral("arrow.down.right.and.arrow.up.left"),
                              std::nullopt, false}});
    style->addWidget(transition_);
    connect(transition_, &ui::kit::SelectionChipGroup::optionClicked, this, [this](int index) {
        clips_.setSelectedCameraPositionTransition(
            zavoro::timeline::allCameraPositionTransitionTypes[std::size_t(index)]);
        endGesture();
    });

    // No block title, since the value row below already carries one.
    QVBoxLayout* length = block(6, QString());
    durationRow_ = valueRow(QStringLiteral("Animation Duration"), titleFont, Tone::secondary);
    length->addWidget(durationRow_.row);
    // This range is fixed; refresh() sets only the value, as the animation length does not depend
    // on the clip's length limit.
    duration_ = slider(0.1, 2.0, 0.05);
    duration_->setAccessibleName(QStringLiteral("Animation Duration"));
    length->addWidget(duration_);
    connect(duration_, &ValueSlider::edited, this,
            [this](double v) { clips_.setSelectedCameraPositionDuration(v); });

    QVBoxLayout* easing = block(6, QStringLiteral("Easing Style"));
    easing_ = new ui::kit::DropdownSelector(theme, QStringLiteral("curve.linear"), QString());
    // `e` is captured by value, because the loop variable is gone by the time an entry is
    // triggered.
    for (Easing e : zavoro::timeline::allCameraPositionEasings) {
        QAction* action = easing_->menu()->addAction(easingName(e));
        connect(action, &QAction::triggered, this, [this, e] {
            clips_.setSelectedCameraPositionEasing(e);
            endGesture();
        });
    }
    easing->addWidget(easing_);

    auto* remove = new QWidget;
    QVBoxLayout* removeColumn = column(remove, 0);
    delete_ = new ui::kit::AppButton(theme);
    delete_->setTitle(QStringLiteral("Delete Position Change"));
    delete_->setSymbol(QStringLiteral("trash"));
    delete_->setButtonStyle(ui::kit::AppButtonStyle::destructive);
    delete_->setButtonSize(ui::kit::AppButtonSize::small);
    delete_->setAction([this] { state_.deleteSelectedClips(); });
    removeColumn->addWidget(delete_, 0, Qt::AlignLeading);
    blocks->addWidget(PropertyPanelView::block(remove));

    empty_ = emptyState(QStringLiteral("camera.viewfinder"), QStringLiteral("No Position Selected"),
                        QStringLiteral("Select a position clip on the timeline to edit its properties"));
    layout->addWidget(editor_);
    layout->addWidget(empty_);
    layout->addStretch(1);
    // Must follow the building of the controls, because refresh() works on pointers that are unset
    // until then.
    start({"timeline", "selectedClipIds"});
}

void EditorCameraPositionPropertiesPanel::refresh() {
    model_ = cameraPositionPanelModel(vm_.selectedClip());
    setShown(editor_, model_.hasClip);
    setShown(empty_, !model_.hasClip);
    if (!model_.hasClip) return;
    {
        // Writing the clip's position into the picker must not look like a user's pick, so its
        // signals are held back. The braces end the blocking right after the call.
        const QSignalBlocker block(picker_);
        picker_->setSelectedPosition(model_.keypadPosition);
    }
    // Another clip shows its place at once; a pick on the same clip moves there on the spring.
    if (shownClip_ != vm_.selectedClipId()) {
        // The id starts empty, so the first clip shown counts as another clip too. The animations
        // are finished only after the new position is set, since it is that change which would
        // otherwise be seen moving.
        shownClip_ = vm_.selectedClipId();
        picker_->finishAnimations();
    }
    // Whatever is not slide selects the second chip.
    select(transition_, model_.transition == Transition::slide ? 0 : 1);
    setText(durationRow_.value, model_.durationText);
    duration_->setDoubleValue(model_.duration);
    // The entry is chosen by its text, which matches because both sides come from easingName().
    select(easing_, model_.easingTitle);
}

} // namespace zavoro::ui::properties
