/*
 * Drives a small two-state form for adding a timed camera move: closed it shows one button, open
 * it shows the position and style pickers. The button handlers set open_ and call refresh(), which
 * derives visibility, the chosen style and the count line from the current state. The target
 * position is kept in selected_ until Add hands it to the view model, whereas the transition style
 * is stored as soon as it is clicked. Timeline changes also run refresh(), so the count follows
 * edits made elsewhere.
 */
#include "ui/panels/CameraPositionChangeButton.h"

#include "core/UserDefaults.h"
#include "editor/EditorViewModel.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/NumpadPositionPicker.h"
#include "ui/kit/SelectionChip.h"
#include "ui/kit/ThemeManager.h"
#include "ui/panels/CameraModels.h"
#include "ui/panels/PanelParts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zavoro::ui::panels {

namespace {
// Returns a button without a parent; adding it to a layout gives it its owner. The title doubles
// as accessible name and is read as Latin-1, so other characters need a different conversion.
ui::kit::AppButton* button(ui::kit::ThemeManager& theme, const char* title, std::optional<QString> symbol,
                           ui::kit::AppButtonStyle style) {
    auto* b = new ui::kit::AppButton(theme);
    b->setTitle(QString::fromLatin1(title));
    b->setSymbol(std::move(symbol));
    b->setButtonStyle(style);
    b->setButtonSize(ui::kit::AppButtonSize::small);
    b->setAccessibleName(QString::fromLatin1(title));
    return b;
}
} // namespace

// The initializers use ctx_.theme and therefore rely on ctx_ being declared before the widgets.
CameraPositionChangeButton::CameraPositionChangeButton(PanelContext context, QWidget* parent)
    : QWidget(parent), ctx_(context),
      open_button_(button(ctx_.theme, "Add Position Change", QStringLiteral("camera.viewfinder"),
                          ui::kit::AppButtonStyle::primary)),
      picker_(new ui::kit::NumpadPositionPicker(ctx_.theme, 3, 14, 8)),
      transitions_(new ui::kit::SelectionChipGroup(ctx_.theme, ui::kit::SelectionChipGroup::LayoutStyle::fill,
                                                   108, 8)),
      cancel_(button(ctx_.theme, "Cancel", std::nullopt, ui::kit::AppButtonStyle::secondary)),
      add_(button(ctx_.theme, "Add", QStringLiteral("plus"), ui::kit::AppButtonStyle::primary)),
      count_(new PanelText(ctx_.theme, QString(), ui::kit::TextStyle::caption2,
                           &kit::ThemeColors::textTertiary)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* description =
        new PanelText(ctx_.theme, QStringLiteral("Add timed position changes to animate camera movement"),
                      ui::kit::TextStyle::caption2, &kit::ThemeColors::textTertiary);
    description->setWrapping(true);
    column->addWidget(description);
    column->addWidget(open_button_, 0, Qt::AlignLeft);

    QVBoxLayout* pickerColumn = nullptr;
    pickerBlock_ = makeColumn(8, &pickerColumn);
    pickerColumn->addWidget(new PanelText(ctx_.theme, QStringLiteral("Select target position:"),
                                          ui::kit::TextStyle::caption, &kit::ThemeColors::textSecondary),
                            0, Qt::AlignHCenter);
    pickerColumn->addWidget(picker_, 0, Qt::AlignHCenter);
    QVBoxLayout* styleColumn = nullptr;
    QWidget* style = makeColumn(6, &styleColumn);
    styleColumn->addWidget(new PanelText(ctx_.theme, QStringLiteral("Transition Style"),
                                         ui::kit::TextStyle::caption, &kit::ThemeColors::textSecondary));
    // The order matters: index 0 is slide and 1 is scale, both in the click handler and in
    // refresh().
    transitions_->setOptions({{QStringLiteral("Slide"), QStringLiteral("arrow.right"), std::nullopt, false},
                              {QStringLiteral("Scale"), QStringLiteral("arrow.down.right.and.arrow.up.left"),
                               std::nullopt, false}});
    styleColumn->addWidget(transitions_);
    pickerColumn->addWidget(style);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(add_);
    buttons->addStretch(1);
    pickerColumn->addLayout(buttons);
    column->addWidget(pickerBlock_);

    // Icon and text share one widget so that refresh() can hide them together.
    countRow_ = new QWidget;
    auto* countLayout = new QHBoxLayout(countRow_);
    countLayout->setContentsMargins(0, 0, 0, 0);
    countLayout->addWidget(new SymbolTitle(ctx_.theme, QStringLiteral("info.circle"), QString(),
                                           ui::kit::TextStyle::caption2, &kit::ThemeColors::accentPrimary));
    countLayout->addWidget(count_);
    countLayout->addStretch(1);
    column->addWidget(countRow_);

    // Opening starts from the keypad position nearest to the overlay's current place, so a pick
    // left over from a cancelled round is discarded.
    open_button_->setAction([this] {
        const auto& t = ctx_.vm.transformSettings();
        selected_ = zavoro::timeline::TransformSettings::nearestCameraPosition(
            {t.cameraPositionX, t.cameraPositionY});
        picker_->setSelectedPosition(selected_);
        // Finishes the picker's animation at once, so it opens on the starting position instead of
        // moving there from the previous one.
        picker_->finishAnimations();
        open_ = true;
        refresh();
    });
    // Closes the form without adding anything. A style clicked in the meantime stays chosen,
    // because it was stored at the click.
    cancel_->setAction([this] {
        open_ = false;
        refresh();
    });
    add_->setAction([this] {
        // The playhead time is read when Add is pressed, so moving the playhead while the form is
        // open moves the insertion point too.
        ctx_.vm.addCameraPositionClip(selected_, scaleChosen(), ctx_.vm.currentTime());
        open_ = false;
        refresh();
    });
    // Only remembered here; the timeline is not touched before Add.
    connect(picker_, &ui::kit::NumpadPositionPicker::positionClicked, this, [this](int n) { selected_ = n; });
    connect(transitions_, &ui::kit::SelectionChipGroup::optionClicked, this, [this](int index) {
        const bool scale = index == 1;
        // Without preferences the choice lives in this widget and is lost with it.
        if (ctx_.preferences)
            ctx_.preferences->set(kCameraPositionTransitionKey, transitionText(scale));
        else
            fallbackScale_ = scale;
        refresh();
    });
    // refresh() uses pickerBlock_ and countRow_, which are assigned in the constructor body, so
    // this first call has to come after both are built.
    refresh();
    onPropertyChanges(ctx_.vm, this, {"timeline"}, [this] { refresh(); });
}

// Reads the preference anew on each call instead of keeping a copy, so refresh() and Add work from
// the stored value. With preferences present, fallbackScale_ is ignored.
bool CameraPositionChangeButton::scaleChosen() const {
    if (!ctx_.preferences) return fallbackScale_;
    return transitionIsScale(ctx_.preferences->stringValue(kCameraPositionTransitionKey));
}

void CameraPositionChangeButton::refresh() {
    open_button_->setVisible(!open_);
    pickerBlock_->setVisible(open_);
    transitions_->setSelectedIndex(scaleChosen() ? 1 : 0);
    const auto count = positionChangeCountText(ctx_.vm.timeline());
    // The row depends on whether a camera-position track exists, not on the number of clips: an
    // empty track still shows its count. Without a track the text is cleared as well as hidden.
    countRow_->setVisible(count.has_value());
    count_->setText(count.value_or(QString()));
}

} // namespace zavoro::ui::panels
