/*
 * Builds the cursor controls and mirrors the cursor part of the shared transform settings in them.
 * Handlers write through edit(), which leads back to refresh() by way of the property
 * notification. The show switch, type chips and movement chips commit in their handlers; the size
 * slider just writes, and its commit comes from a watch in refresh(). The three detail blocks show
 * and hide together.
 */
#include "ui/panels/CursorSection.h"

#include "editor/EditorViewModel.h"
#include "ui/kit/PanelToggleRow.h"
#include "ui/kit/SelectionChip.h"
#include "ui/kit/Switch.h"
#include "ui/kit/ThemeManager.h"
#include "ui/panels/LayoutModels.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace zavoro::ui::panels {

namespace {
// Parallel to allCursorMovementStyles: the constructor loops over that list and reads the subtitle
// at the same index, so a new or moved style needs its entry here.
constexpr const char* kMovementSubtitles[] = {"Relaxed", "Balanced", "Snappy", "Unfiltered"};

// Stacks a caption over the control and wraps both in one block, so hiding the returned widget
// hides the header as well.
QWidget* headedBlock(ui::kit::ThemeManager& theme, const QString& header, QWidget* control) {
    QVBoxLayout* column = nullptr;
    QWidget* content = makeColumn(8, &column);
    column->addWidget(
        new PanelText(theme, header, ui::kit::TextStyle::caption, &kit::ThemeColors::textSecondary));
    column->addWidget(control);
    return makeBlock(theme, content);
}
} // namespace

CursorSection::CursorSection(PanelContext context, QWidget* parent)
    : QWidget(parent), ctx_(context),
      show_(new ui::kit::PanelToggleRow(ctx_.theme, QStringLiteral("Show Cursor"),
                                        QStringLiteral("cursorarrow"), false,
                                        ctx_.theme.colors().accentPrimary)),
      types_(new ui::kit::SelectionChipGroup(ctx_.theme, ui::kit::SelectionChipGroup::LayoutStyle::fill, 108,
                                             8)),
      size_(new SliderRow(ctx_.theme, QStringLiteral("Size"), 1, 5, std::nullopt)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    column->addWidget(makeBlock(ctx_.theme, show_));

    std::vector<ui::kit::SelectionChipGroup::Option> types;
    // Options are added in the order of allCursorTypes, because the click handler below turns the
    // option index straight back into a type. fromUtf8 on a bare pointer reads up to the
    // terminating zero, so the raw values must have one.
    for (auto t : zavoro::timeline::allCursorTypes)
        types.push_back(
            {QString::fromUtf8(zavoro::timeline::rawValue(t).data()), std::nullopt, std::nullopt, false});
    types_->setOptions(std::move(types));
    typeBlock_ = headedBlock(ctx_.theme, QStringLiteral("Cursor Type"), types_);
    column->addWidget(typeBlock_);

    // The size's block is its slider row: the header row carries the shown value.
    sizeBlock_ = makeBlock(ctx_.theme, size_);
    column->addWidget(sizeBlock_);

    auto* grid = new QWidget;
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(8);
    for (std::size_t i = 0; i < zavoro::timeline::allCursorMovementStyles.size(); ++i) {
        const auto style = zavoro::timeline::allCursorMovementStyles[i];
        auto* chip = new ui::kit::SelectionChip(ctx_.theme,
                                                QString::fromUtf8(zavoro::timeline::rawValue(style).data()));
        chip->setSubtitle(QString::fromLatin1(kMovementSubtitles[i]));
        chip->setFixedTileHeight(46);
        chip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Two chips to a row: index 1 goes to row 0, column 1, and index 2 to row 1, column 0.
        gridLayout->addWidget(chip, int(i / 2), int(i % 2));
        movements_.push_back(chip);
        connect(chip, &QAbstractButton::clicked, this, [this, style] {
            edit([&](auto& c) { c.movementStyle = style; });
            ctx_.vm.commitTransformSettings();
        });
    }
    gridLayout->setColumnStretch(0, 1);
    gridLayout->setColumnStretch(1, 1);
    movementBlock_ = headedBlock(ctx_.theme, QStringLiteral("Movement Style"), grid);
    column->addWidget(movementBlock_);

    connect(show_, &ui::kit::PanelToggleRow::isOnChanged, this, [this](bool on) {
        if (refreshing_) return;
        edit([&](auto& c) { c.enabled = on; });
        ctx_.vm.commitTransformSettings();
    });
    connect(types_, &ui::kit::SelectionChipGroup::optionClicked, this, [this](int index) {
        edit([&](auto& c) { c.cursorType = zavoro::timeline::allCursorTypes[std::size_t(index)]; });
        ctx_.vm.commitTransformSettings();
    });
    // No commit during the drag handler itself; sizeWatch_ reports the new value in refresh().
    connect(size_, &SliderRow::valueEdited, this,
            [this](double v) { edit([&](auto& c) { c.cursorSize = v; }); });
    connect(size_, &SliderRow::released, this, [this] { ctx_.vm.endUndoRun(); });

    // Must follow the creation of the three blocks, whose pointers are unset until the body above
    // assigns them.
    refresh();
    show_->toggle()->finishAnimations(); // first shown as it is, not moving there
    onPropertyChanges(ctx_.vm, this, {"transformSettings"}, [this] { refresh(); });
}

// Narrows the change to the cursor settings but still modifies the whole transform settings, so
// observers of that property are notified.
void CursorSection::edit(const std::function<void(zavoro::timeline::CursorSettings&)>& change) {
    ctx_.vm.transformSettings.modify(
        [&](zavoro::timeline::TransformSettings& t) { change(t.cursorSettings); });
}

// Sets the controls under the flag, which keeps setOn() from coming back as a user's toggle, then
// lets the watches look for changes.
void CursorSection::refresh() {
    refreshing_ = true;
    const zavoro::timeline::CursorSettings& c = ctx_.vm.transformSettings().cursorSettings;
    const CursorSectionState s = cursorSectionState(c);
    show_->setOn(c.enabled);
    for (QWidget* block : {typeBlock_, sizeBlock_, movementBlock_})
        block->setVisible(s.showsDetails);
    types_->setSelectedIndex(s.typeChip);
    size_->show(c.cursorSize, s.sizeText);
    for (std::size_t i = 0; i < movements_.size(); ++i)
        movements_[i]->setSelected(int(i) == s.movementChip);
    refreshing_ = false;
    // The type and the size commit whenever they change while their blocks show.
    bool commit = false;
    // While hidden, the watches are forgotten. If the size goes from 2 to 3 with the blocks
    // hidden, showing them again takes 3 as a first value and does not commit for it.
    if (s.showsDetails) {
        commit |= typeWatch_.changed(c.cursorType);
        commit |= sizeWatch_.changed(c.cursorSize);
    } else {
        typeWatch_.forget();
        sizeWatch_.forget();
    }
    if (commit) ctx_.vm.commitTransformSettings();
}

} // namespace zavoro::ui::panels
