/*
 * Builds the background block of the layout panel and keeps it in step with the view model's
 * background settings. A control never updates its neighbours directly: it writes through edit(),
 * and the "backgroundSettings" notification then runs refresh(), which reloads the controls from
 * the stored state, and watchForApply(), which decides whether that change needs a scheduled
 * apply. The refreshing_ flag separates the two directions, so values shown by a refresh are not
 * written back as user edits. An import takes a longer path, since its settings are written when
 * the preview is ready.
 */
#include "ui/panels/BackgroundSection.h"

#include "compositing/BackgroundPicture.h"
#include "core/Futures.h"
#include "editing/SubtitleFiles.h"
#include "editor/EditorViewModel.h"
#include "media/BackgroundThumbnail.h"
#include "media/ImportCheck.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/LabeledColorPicker.h"
#include "ui/kit/PanelToggleRow.h"
#include "ui/kit/SelectionChip.h"
#include "ui/kit/Switch.h"
#include "ui/kit/ThemeManager.h"
#include "ui/kit/ValueSlider.h"
#include "ui/panels/BackgroundTiles.h"
#include "ui/panels/LayoutModels.h"
#include "ui/panels/PanelFormat.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace zavoro::ui::panels {

// The initializers read ctx_.theme, which works because ctx_ is declared ahead of the widget
// pointers in the class; keep that order. The widgets are created without a parent and get one
// when their layouts are attached, so the section then owns them.
BackgroundSection::BackgroundSection(PanelContext context, QWidget* parent)
    : QWidget(parent), ctx_(context), imported_(new CustomBackgroundThumbnailView(ctx_.theme)),
      upload_(new ui::kit::AppButton(ctx_.theme)),
      kinds_(new ui::kit::SelectionChipGroup(ctx_.theme, ui::kit::SelectionChipGroup::LayoutStyle::fill, 108,
                                             8)),
      blur_(new ui::kit::PanelToggleRow(ctx_.theme, QStringLiteral("Background Blur"),
                                        QStringLiteral("drop.fill"), false,
                                        ctx_.theme.colors().accentPrimary)),
      blurAmount_(new SliderRow(ctx_.theme, QStringLiteral("Blur Amount"), 5, 100, std::nullopt)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    // The pictures.
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    const std::vector<QString>& names = compositing::presetBackgroundImageNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto* tile = new BackgroundThumbnailView(ctx_.theme, names[i]);
        // Four tiles to a row: index 5 lands in row 1, column 1.
        grid->addWidget(tile, int(i / 4), int(i % 4));
        presets_.push_back(tile);
        // The name is captured by value, so the handler does not depend on the loop index.
        connect(tile, &QAbstractButton::clicked, this, [this, name = names[i]] {
            edit([&](auto& b) { choosePreset(b, name); });
            ctx_.vm.applyBackgroundSettings();
        });
    }
    // Equal stretch keeps the four columns at the same width.
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1);
    outer->addLayout(grid);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(imported_);
    upload_->setButtonStyle(ui::kit::AppButtonStyle::secondary);
    upload_->setButtonSize(ui::kit::AppButtonSize::small);
    upload_->setSymbol(QStringLiteral("arrow.up.circle"));
    upload_->setAction([this] { importPicture(); });
    row->addWidget(upload_);
    row->addStretch(1);
    outer->addLayout(row);
    connect(imported_, &QAbstractButton::clicked, this, [this] {
        // Only the kind is written here; the tile passes no picture along, unlike a preset tile,
        // which hands over its name.
        edit([](auto& b) { b.type = zavoro::timeline::BackgroundType::image; });
        ctx_.vm.applyBackgroundSettings();
    });
    connect(imported_, &CustomBackgroundThumbnailView::deleteClicked, this, [this] {
        edit([](auto& b) { deleteImportedPicture(b); });
        ctx_.vm.applyBackgroundSettings();
    });

    // The kind and its colours.
    QVBoxLayout* kindColumn = nullptr;
    QWidget* kind = makeColumn(8, &kindColumn);
    kindColumn->addWidget(new PanelText(ctx_.theme, QStringLiteral("Type"), ui::kit::TextStyle::caption,
                                        &kit::ThemeColors::textSecondary));
    std::vector<ui::kit::SelectionChipGroup::Option> options;
    // The chips follow the order of kOfferedBackgroundKinds, because the click handler below uses
    // the chip's index to look up the kind in that same array.
    for (auto k : kOfferedBackgroundKinds)
        options.push_back(
            {QString::fromUtf8(zavoro::timeline::rawValue(k).data()), std::nullopt, std::nullopt, false});
    kinds_->setOptions(std::move(options));
    kindColumn->addWidget(kinds_);
    // There is no apply call here: the kind change is noticed by watchForApply(), which schedules
    // one.
    connect(kinds_, &ui::kit::SelectionChipGroup::optionClicked, this, [this](int index) {
        edit([&](auto& b) { b.type = kOfferedBackgroundKinds[std::size_t(index)]; });
    });
    QWidget* pickers = makeColumn(8, &pickerColumn_);
    kindColumn->addWidget(pickers);
    outer->addWidget(kind);

    // The blur.
    QVBoxLayout* blurColumn = nullptr;
    QWidget* blurBlock = makeColumn(8, &blurColumn);
    blurColumn->addWidget(blur_);
    blurColumn->addWidget(blurAmount_);
    outer->addWidget(blurBlock);
    // refresh() also sets this switch, so without the guard a mere display update could write the
    // settings and apply them again.
    connect(blur_, &ui::kit::PanelToggleRow::isOnChanged, this, [this](bool on) {
        if (refreshing_) return;
        edit([&](auto& b) { b.blurEnabled = on; });
        ctx_.vm.applyBackgroundSettings();
    });
    // Each slider value is written as it arrives, and watchForApply() schedules the apply. Letting
    // go ends the undo run, so the next drag is not joined to this one.
    connect(blurAmount_, &SliderRow::valueEdited, this,
            [this](double v) { edit([&](auto& b) { b.blurRadius = v; }); });
    connect(blurAmount_, &SliderRow::released, this, [this] { ctx_.vm.endUndoRun(); });

    refresh();
    blur_->toggle()->finishAnimations(); // first shown as it is, not moving there
    onPropertyChanges(ctx_.vm, this, {"backgroundSettings"}, [this] {
        refresh();
        watchForApply();
    });
    // The values the section is first shown with are no change.
    watchForApply();
}

// The section's settings writes go through here, so they reach the view model by modify() and come
// back as one kind of notification.
void BackgroundSection::edit(const std::function<void(zavoro::timeline::BackgroundSettings&)>& change) {
    ctx_.vm.backgroundSettings.modify(change);
}

// Compares the settings with the values seen last time and schedules an apply on a difference. A
// value counts only while it is in use: editing gradient colours while the kind is solid schedules
// nothing. The constructor calls this once to record the starting values.
void BackgroundSection::watchForApply() {
    const zavoro::timeline::BackgroundSettings& b = ctx_.vm.backgroundSettings();
    bool changed = kindWatch_.changed(b.type);
    if (b.type == zavoro::timeline::BackgroundType::solid)
        changed |= solidWatch_.changed(b.solidColor);
    else
        solidWatch_.forget();
    if (b.type == zavoro::timeline::BackgroundType::gradient)
        changed |= gradientWatch_.changed(b.gradientColors);
    else
        gradientWatch_.forget();
    if (b.blurEnabled)
        changed |= blurWatch_.changed(b.blurRadius);
    else
        blurWatch_.forget();
    // One call covers however many values differ.
    if (changed) ctx_.vm.scheduleBackgroundSettingsApply();
}

void BackgroundSection::refresh() {
    // Set before the first setter and cleared after the last, because setting the switch or a
    // colour well can emit the same signals as a user's action.
    refreshing_ = true;
    const zavoro::timeline::BackgroundSettings& b = ctx_.vm.backgroundSettings();
    const BackgroundSectionState s = backgroundSectionState(b, compositing::presetBackgroundImageNames());
    // Tiles and flags both follow the order of presetBackgroundImageNames(), so index i means the
    // same picture in each.
    for (std::size_t i = 0; i < presets_.size(); ++i)
        presets_[i]->setSelected(s.presetSelected[i]);
    imported_->setVisible(s.showsCustomTile);
    imported_->setSelected(s.customSelected);
    imported_->setThumbnail(b.customImageThumbnailURL);
    upload_->setTitle(s.uploadTitle);
    kinds_->setSelectedIndex(s.kindChip);
    // The wells are replaced only when their labels differ. A colour pick triggers a refresh too,
    // and rebuilding then would destroy the well the user is working in.
    if (s.colorLabels != pickerLabels_) rebuildPickers(s.colorLabels);
    // For a solid background the solid colour is shown; otherwise well i shows gradient colour i,
    // so the labels must not outnumber the stored gradient colours.
    for (std::size_t i = 0; i < pickers_.size(); ++i)
        pickers_[i]->setColor(
            toQColor(b.type == zavoro::timeline::BackgroundType::solid ? b.solidColor : b.gradientColors[i]));
    blur_->setOn(b.blurEnabled);
    blurAmount_->setVisible(s.showsBlurAmount);
    blurAmount_->show(b.blurRadius, s.blurAmountText);
    refreshing_ = false;
}

void BackgroundSection::rebuildPickers(const std::vector<QString>& labels) {
    // Deletion is deferred to the event loop, as a rebuild may run while a signal from one of
    // these wells is still being handled. The list is cleared at once, so the old pointers are not
    // used again.
    for (auto* p : pickers_)
        p->deleteLater();
    pickers_.clear();
    // Remembered for the comparison in refresh(); without it the wells would be rebuilt on each
    // notification.
    pickerLabels_ = labels;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        auto* picker = new ui::kit::LabeledColorPicker(ctx_.theme, labels[i], Qt::black, false);
        pickerColumn_->addWidget(picker);
        pickers_.push_back(picker);
        // Only the user's picks write; the colours a refresh shows are the state's already.
        connect(picker, &ui::kit::LabeledColorPicker::colorChanged, this, [this, i](const QColor& c) {
            if (refreshing_) return;
            // The kind is read at the time of the pick, not when the well was made. An index past
            // the end of the gradient colours is ignored.
            edit([&](auto& b) {
                if (b.type == zavoro::timeline::BackgroundType::solid)
                    b.solidColor = toColor(c);
                else if (i < b.gradientColors.size())
                    b.gradientColors[i] = toColor(c);
            });
        });
    }
}

// True means that an import was started, not that it is finished; importFinished() reports the
// end. Without a file chooser, or with an empty choice, nothing is written and the result is
// false.
bool BackgroundSection::importPicture() {
    if (!ctx_.files) return false;
    const auto picked = ctx_.files->chooseOpenFile(QStringLiteral("Choose a Background Picture"),
                                                   media::readablePictureTypes());
    if (!picked || picked->isEmpty()) return false;
    // The preview is made away from the GUI thread; the picture is taken once it is ready.
    core::thenOn(media::generateCustomImageThumbnail(*picked, 400), this,
                 [this, picture = *picked](const std::optional<QString>& thumbnail) {
                     // The settings are untouched until this point, so the previous background
                     // stays while the preview is being made. The path was captured by copy
                     // because the local variable is gone by now. The thumbnail can be empty and
                     // is handed on as it is.
                     edit([&](auto& b) { takeImportedPicture(b, picture, thumbnail); });
                     ctx_.vm.applyBackgroundSettings();
                     emit importFinished();
                 });
    return true;
}

} // namespace zavoro::ui::panels
