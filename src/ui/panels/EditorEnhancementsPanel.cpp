/*
 * Shows the enhancement controls and applies their settings after a short delay. An edit writes a
 * view-model property, and the change notice comes back to run refresh(), which updates the
 * controls, and watch(), which decides whether and how soon to apply. scheduleUpdate() numbers
 * each request so that a newer one replaces a pending one while the panel lives. Changes to these
 * properties from elsewhere take the same path.
 */
#include "ui/panels/EditorEnhancementsPanel.h"

#include "editor/EditorViewModel.h"
#include "ui/kit/Switch.h"
#include "ui/kit/ThemeManager.h"
#include "ui/kit/ValueSlider.h"
#include "ui/panels/EditorPanelContainer.h"
#include "ui/panels/PanelFormat.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace zavoro::ui::panels {

namespace {
// One row of the panel. Two indexes are in play: the row's position in kShown picks the control in
// switches_ and strengths_, while field picks the view-model property. For Detail Boost these are
// 3 and 4, because lens correction is left out. Those control arrays hold four entries, so a fifth
// row needs larger arrays.
struct Enhancement {
    const char* title;
    const char* description;
    int field; // index in the editor state's order of the five enhancements
};
// Lens correction (index 3) has no control here; its changes are still applied.
constexpr Enhancement kShown[] = {
    {"Enable Stabilization", "Reduces camera shake while preserving framing.", 0},
    {"Reduce Noise", "Softens compression grain and sensor noise.", 1},
    {"Smart Enhance", "Balances exposure and tone for a cleaner image.", 2},
    {"Detail Boost", "Recovers edge detail after scaling and denoise.", 4},
};

// The order must match the field numbers in kShown and the order in strengthsOf(), since one index
// is used for both. The pointers lead to the live properties, not to copies.
std::array<zavoro::editor::Property<bool>*, 5> switchesOf(zavoro::editor::EditorViewModel& vm) {
    return {&vm.stabilizationEnabled, &vm.denoiseEnabled, &vm.autoEnhanceEnabled, &vm.lensCorrectionEnabled,
            &vm.sharpenEnabled};
}
std::array<zavoro::editor::Property<double>*, 5> strengthsOf(zavoro::editor::EditorViewModel& vm) {
    return {&vm.stabilizationStrength, &vm.denoiseStrength, &vm.autoEnhanceStrength,
            &vm.lensCorrectionStrength, &vm.sharpenStrength};
}
} // namespace

EditorEnhancementsPanel::EditorEnhancementsPanel(PanelContext context, QWidget* parent)
    : QWidget(parent), ctx_(context) {
    QVBoxLayout* column = nullptr;
    QWidget* content = makeColumn(8, &column);
    for (std::size_t i = 0; i < std::size(kShown); ++i) {
        const Enhancement& e = kShown[i];
        QVBoxLayout* inner = nullptr;
        QWidget* body = makeColumn(10, &inner);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new PanelText(ctx_.theme, QString::fromLatin1(e.title),
                                     ui::kit::TextStyle::subheadline, &kit::ThemeColors::textPrimary));
        row->addStretch(1);
        auto* toggle = new ui::kit::Switch(ctx_.theme, ctx_.theme.colors().accentPrimary);
        toggle->setCheckable(true);
        toggle->setAccessibleName(QString::fromLatin1(e.title));
        row->addWidget(toggle);
        inner->addLayout(row);
        auto* text = new PanelText(ctx_.theme, QString::fromLatin1(e.description),
                                   ui::kit::TextStyle::caption2, &kit::ThemeColors::textTertiary);
        text->setWrapping(true);
        inner->addWidget(text);
        auto* strength = new SliderRow(ctx_.theme, QStringLiteral("Strength"), 0, 1, 0.05);
        strength->layout()->setSpacing(6);
        strength->slider()->setAccessibleName(QString::fromLatin1(e.title) + QStringLiteral(" strength"));
        inner->addWidget(strength);
        column->addWidget(makeBlock(ctx_.theme, body));
        switches_[i] = toggle;
        strengths_[i] = strength;
        // The handlers run long after the loop has ended, so they capture this index by value.
        const int field = e.field;
        connect(toggle, &QAbstractButton::toggled, this, [this, field](bool on) {
            // setChecked() in refresh() also emits toggled; the flag keeps that from writing the
            // value back to the property it was just read from.
            if (!refreshing_) switchesOf(ctx_.vm)[std::size_t(field)]->set(on);
        });
        connect(strength, &SliderRow::valueEdited, this,
                [this, field](double v) { strengthsOf(ctx_.vm)[std::size_t(field)]->set(v); });
        // Closes the undo run at the end of a drag, so the next drag becomes an undo step of its
        // own.
        connect(strength, &SliderRow::released, this, [this] { ctx_.vm.endUndoRun(); });
    }
    zavoro::editor::EditorViewModel* vm = &ctx_.vm;
    frame_ = new EditorPanelContainer(
        ctx_.theme, QStringLiteral("Enhance"), nullptr, [vm] { vm->closePanel(); }, content, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame_);
    setFixedWidth(EditorPanelContainer::kWidth);

    refresh();
    // refresh() has just set the switches; ending their animations makes the panel open in its
    // final state.
    for (auto* s : switches_)
        s->finishAnimations();
    watch(); // the values first shown are no change
    onPropertyChanges(ctx_.vm, this,
                      {"stabilizationEnabled", "denoiseEnabled", "autoEnhanceEnabled",
                       "lensCorrectionEnabled", "sharpenEnabled", "stabilizationStrength", "denoiseStrength",
                       "autoEnhanceStrength", "lensCorrectionStrength", "sharpenStrength"},
                      [this] {
                          refresh();
                          watch();
                      });
}

void EditorEnhancementsPanel::refresh() {
    refreshing_ = true;
    const auto on = switchesOf(ctx_.vm);
    const auto level = strengthsOf(ctx_.vm);
    for (std::size_t i = 0; i < std::size(kShown); ++i) {
        const auto f = std::size_t(kShown[i].field);
        switches_[i]->setChecked((*on[f])());
        // The strength is hidden while its switch is off, but its value stays in the view model
        // and is shown again when the switch goes on.
        strengths_[i]->setVisible((*on[f])());
        strengths_[i]->show((*level[f])(), percentText((*level[f])()));
    }
    refreshing_ = false;
}

void EditorEnhancementsPanel::watch() {
    const auto on = switchesOf(ctx_.vm);
    const auto level = strengthsOf(ctx_.vm);
    bool switched = false, strengthened = false;
    for (std::size_t f = 0; f < 5; ++f) {
        // The |= operator calls changed() on each pass, even when the flag is already true. A
        // short-circuiting || would skip later watches, leaving them with old values that would
        // show up as a change on a later call.
        switched |= switchWatch_[f].changed((*on[f])());
        strengthened |= strengthWatch_[f].changed((*level[f])());
    }
    // One call schedules at most one update. When a switch and a strength changed together, the
    // switch delay is used; when neither did, nothing is scheduled.
    if (switched)
        scheduleUpdate(switchDelay);
    else if (strengthened)
        scheduleUpdate(strengthDelay);
}

void EditorEnhancementsPanel::scheduleUpdate(double delay) {
    // Two quick changes get the numbers 1 and 2. When the first task runs the counter stands at 2,
    // so it returns; the second finds its own number and applies.
    const int generation = ++*generation_;
    // Weak on both: the task runs after the panel closed, and does nothing once the editor is gone.
    QPointer<zavoro::editor::EditorViewModel> weak(&ctx_.vm);
    std::weak_ptr<int> current = generation_;
    ctx_.vm.scheduler().schedule(delay, [weak, current, generation] {
        const auto latest = current.lock();
        if (latest && *latest != generation) return; // replaced by a newer change
        if (!weak) return;
        zavoro::editor::EditorViewModel& e = *weak;
        // The values are read when the task runs, not when it was scheduled, so it applies the
        // state as it is by then. Both lists keep the order of switchesOf().
        e.applyEnhancementSettings({e.stabilizationEnabled(), e.denoiseEnabled(), e.autoEnhanceEnabled(),
                                    e.lensCorrectionEnabled(), e.sharpenEnabled()},
                                   {e.stabilizationStrength(), e.denoiseStrength(), e.autoEnhanceStrength(),
                                    e.lensCorrectionStrength(), e.sharpenStrength()});
    });
}

} // namespace zavoro::ui::panels
