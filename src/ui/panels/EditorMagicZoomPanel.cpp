/*
 * Shows a collapsible section for each kind of zoom and edits the selected item of that kind. The
 * sections share one widget type, which branches on focus_: magic zooms are edited through
 * zoomSegments(), camera and main-video zooms as clips. The panel owns the set of expanded
 * sections; header clicks and sync() change it, and showExpansion() passes it on. Edits write to
 * the view model, and the panel's property subscription then refreshes all the section bodies.
 */
#include "ui/panels/EditorMagicZoomPanel.h"

#include "editor/EditorClipSettings.h"
#include "editor/EditorViewModel.h"
#include "editor/EditorZoomSegments.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DropdownSelector.h"
#include "ui/kit/Icons.h"
#include "ui/kit/ThemeManager.h"
#include "ui/kit/ValueSlider.h"
#include "ui/panels/EditorPanelContainer.h"
#include "ui/panels/PanelFormat.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace zavoro::ui::panels {

namespace {

ui::kit::AppButton* smallButton(ui::kit::ThemeManager& theme, const char* title, const char* symbol,
                                ui::kit::AppButtonStyle style) {
    auto* b = new ui::kit::AppButton(theme);
    b->setTitle(QString::fromLatin1(title));
    b->setSymbol(QString::fromLatin1(symbol));
    b->setButtonStyle(style);
    b->setButtonSize(ui::kit::AppButtonSize::small);
    b->setAccessibleName(QString::fromLatin1(title));
    return b;
}

// The section header: symbol and title in caption, the chevron at the trailing end.
class SectionHeader : public QAbstractButton {
public:
    // The owner passes itself while it is still being constructed, so the pointer is just stored
    // here and first used when painting. The header keeps no expanded state of its own.
    SectionHeader(kit::ThemeManager& theme, const ZoomSectionTexts& texts, CollapsibleZoomSection* owner)
        : theme_(theme), texts_(texts), owner_(owner) {
        setAccessibleName(QString::fromLatin1(texts.title));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(18);
        // The colours are read in paintEvent(), so a repaint is enough to follow a theme change.
        connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const kit::ThemeColors& c = theme_.colors();
        const QFont f = ui::kit::font(ui::kit::TextStyle::caption);
        const double s = f.pixelSize() + 2;
        ui::kit::icons::draw(p, QRectF(0, (height() - s) / 2, s, s), QString::fromLatin1(texts_.symbol), s,
                             c.textSecondary);
        p.setFont(f);
        p.setPen(c.textSecondary);
        // The text leaves the same room on both sides: icon size plus a gap of 8. With an icon of
        // 14 in a header 200 wide it starts at 22 and is 156 wide, ending at 178, so the last 22
        // are free for the chevron.
        p.drawText(QRectF(s + 8, 0, width() - 2 * s - 16, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromLatin1(texts_.title));
        const double cs = ui::kit::textStyleMetrics(ui::kit::TextStyle::caption2).pixelSize + 2;
        ui::kit::icons::draw(p, QRectF(width() - cs, (height() - cs) / 2, cs, cs), owner_->chevron(), cs,
                             c.textTertiary);
    }

private:
    kit::ThemeManager& theme_;
    ZoomSectionTexts texts_;
    CollapsibleZoomSection* owner_;
};

} // namespace

// The ranges given to the transition and duration sliders are starting values, replaced in
// refresh() by those of the selected item. The scale slider keeps its 1.0 to 5.0.
ZoomUnifiedSection::ZoomUnifiedSection(PanelContext context, FocusedZoom focus, QWidget* parent)
    : QWidget(parent), ctx_(context), focus_(focus),
      count_(new PanelText(ctx_.theme, QString(), ui::kit::TextStyle::caption2,
                           &kit::ThemeColors::textTertiary)),
      add_(smallButton(ctx_.theme, zoomSectionTexts(focus).addTitle, "plus",
                       ui::kit::AppButtonStyle::primary)),
      effect_(new ui::kit::DropdownSelector(ctx_.theme, std::nullopt, QString())),
      ramp_(new SliderRow(ctx_.theme, QStringLiteral("Transition"), 0.08, 2.0, 0.01)),
      positionValue_(
          new PanelText(ctx_.theme, QString(), ui::kit::TextStyle::caption, &kit::ThemeColors::textTertiary)),
      scale_(new SliderRow(ctx_.theme, QStringLiteral("Scale"), 1.0, 5.0, 0.1)),
      duration_(new SliderRow(ctx_.theme, QStringLiteral("Duration"), 0.1, 10.0, 0.1)),
      delete_(smallButton(ctx_.theme, zoomSectionTexts(focus).deleteTitle, "trash",
                          ui::kit::AppButtonStyle::destructive)) {
    const ZoomSectionTexts& texts = zoomSectionTexts(focus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* description = new PanelText(ctx_.theme, QString::fromLatin1(texts.description),
                                      ui::kit::TextStyle::caption2, &kit::ThemeColors::textTertiary);
    description->setWrapping(true);
    column->addWidget(description);
    auto* countRow = new QHBoxLayout;
    countRow->setContentsMargins(0, 0, 0, 0);
    countRow->addWidget(new SymbolTitle(ctx_.theme, QStringLiteral("info.circle"), QString(),
                                        ui::kit::TextStyle::caption2, &kit::ThemeColors::accentPrimary));
    countRow->addWidget(count_);
    countRow->addStretch(1);
    column->addLayout(countRow);
    column->addWidget(add_, 0, Qt::AlignLeft);

    QVBoxLayout* editorColumn = nullptr;
    // What concerns the selected item sits inside editor_, so refresh() can hide it all with one
    // call. animation_ is nested in it and hides the effect menu and the transition slider
    // together.
    editor_ = makeColumn(8, &editorColumn);
    editorColumn->addWidget(makeDivider(ctx_.theme));
    QVBoxLayout* animationColumn = nullptr;
    animation_ = makeColumn(8, &animationColumn);
    animationColumn->addWidget(new PanelText(ctx_.theme, QStringLiteral("Animation"),
                                             ui::kit::TextStyle::caption, &kit::ThemeColors::textSecondary));
    animationColumn->addWidget(effect_);
    animationColumn->addWidget(ramp_);
    animationColumn->addWidget(makeDivider(ctx_.theme));
    editorColumn->addWidget(animation_);
    position_ = new QWidget;
    auto* positionRow = new QHBoxLayout(position_);
    positionRow->setContentsMargins(0, 0, 0, 0);
    positionRow->addWidget(new PanelText(ctx_.theme, QStringLiteral("Position"), ui::kit::TextStyle::caption,
                                         &kit::ThemeColors::textSecondary));
    positionRow->addStretch(1);
    positionRow->addWidget(positionValue_);
    editorColumn->addWidget(position_);
    editorColumn->addWidget(scale_);
    editorColumn->addWidget(duration_);
    editorColumn->addWidget(delete_, 0, Qt::AlignLeft);
    column->addWidget(editor_);

    auto* menu = new QMenu(effect_);
    for (auto e : kOfferedZoomEffects) {
        const ZoomEffectTexts t = zoomEffectTexts(e);
        // The dash lies outside Latin-1, so it comes from a QStringLiteral, while the names and
        // descriptions go through fromLatin1().
        QAction* action = menu->addAction(QString::fromLatin1(t.name) + QStringLiteral(" — ") +
                                          QString::fromLatin1(t.description));
        // The action writes to the view model and leaves the button's title alone; refresh() sets
        // symbol and title from the selected effect. For the other two kinds of zoom it does
        // nothing.
        connect(action, &QAction::triggered, this, [this, e] {
            if (focus_ == FocusedZoom::magic) ctx_.vm.zoomSegments().setSelectedMagicZoomEffect(e);
        });
    }
    effect_->setMenu(menu);
    effect_->setPopupMode(QToolButton::InstantPopup);

    zavoro::editor::EditorViewModel& vm = ctx_.vm;
    add_->setAction([this] {
        // Scale and time are worked out at the click, so the new item follows the view model's
        // state at that moment.
        const double scale = newItemScale(ctx_.vm, focus_);
        const double at = ctx_.vm.currentTime();
        switch (focus_) {
        case FocusedZoom::magic:
            ctx_.vm.zoomSegments().addMagicZoomSegment(std::nullopt, at, scale, 3.0);
            break;
        case FocusedZoom::camera:
            ctx_.vm.addCameraZoomClip(at, scale);
            break;
        case FocusedZoom::mainVideo:
            ctx_.vm.addMainVideoZoomClip(at, scale);
            break;
        }
    });
    delete_->setAction([this] {
        // Magic zooms are segments with their own deletion. The other two kinds are clips and use
        // the general clip deletion, which is not told which section asked for it.
        if (focus_ == FocusedZoom::magic)
            ctx_.vm.zoomSegments().deleteSelectedMagicZoomSegment();
        else
            ctx_.vm.deleteSelectedClips();
    });
    connect(scale_, &SliderRow::valueEdited, this, [this](double v) {
        if (focus_ == FocusedZoom::magic)
            ctx_.vm.zoomSegments().setSelectedMagicZoomScale(v);
        else
            ctx_.vm.clipSettings().setSelectedZoomClipScale(v);
    });
    connect(duration_, &SliderRow::valueEdited, this, [this](double v) {
        if (focus_ == FocusedZoom::magic)
            ctx_.vm.zoomSegments().setSelectedMagicZoomDuration(v);
        else
            ctx_.vm.clipSettings().setSelectedZoomClipDuration(v);
    });
    // The transition length belongs to magic zooms; for the other kinds an edited value is
    // dropped.
    connect(ramp_, &SliderRow::valueEdited, this, [this](double v) {
        if (focus_ == FocusedZoom::magic) ctx_.vm.zoomSegments().setSelectedMagicZoomRampDuration(v);
    });
    // A drag is one undo step: its release ends the run.
    for (SliderRow* r : {scale_, duration_, ramp_})
        connect(r, &SliderRow::released, this, [&vm] { vm.endUndoRun(); });
    // Fills the section once. It subscribes to no property itself, so later refreshes have to come
    // from the panel.
    refresh();
}

// Takes one set of values from the view model and fills the controls from it. The item count is
// updated even when nothing is selected; the rest is skipped then, and the hidden controls keep
// their former contents until an item is selected again.
void ZoomUnifiedSection::refresh() {
    const ZoomSectionValues v = zoomSectionValues(ctx_.vm, focus_);
    count_->setText(countText(v.itemCount, QStringLiteral("clip")));
    editor_->setVisible(v.showsEditor());
    if (!v.showsEditor()) return;
    animation_->setVisible(v.selectedEffect.has_value());
    if (v.selectedEffect) {
        const ZoomEffectTexts t = zoomEffectTexts(*v.selectedEffect);
        effect_->setSymbol(QString::fromLatin1(t.symbol));
        effect_->setTitle(QString::fromLatin1(t.name));
    }
    // Needs both a value and a range. As the slider sits inside animation_, it also stays hidden
    // when there is no selected effect.
    ramp_->setVisible(v.selectedRamp && v.rampRange);
    if (v.selectedRamp && v.rampRange) {
        // The range is set before the value, so that the value is shown against this item's limits
        // and not those of the item shown before. The duration below follows the same order.
        ramp_->slider()->setValueRange(v.rampRange->first, v.rampRange->second);
        ramp_->show(*v.selectedRamp, secondsText(*v.selectedRamp, 2));
    }
    position_->setVisible(v.selectedFocus.has_value());
    if (v.selectedFocus) positionValue_->setText(focusPointText(*v.selectedFocus));
    // Scale and duration are dereferenced without a test, so showsEditor() may be true only when
    // both are set. Keep that in mind when changing either side.
    scale_->show(*v.selectedScale, scaleText(*v.selectedScale));
    duration_->slider()->setValueRange(v.durationRange.first, v.durationRange.second);
    duration_->show(*v.selectedDuration, secondsText(*v.selectedDuration, 1));
}

CollapsibleZoomSection::CollapsibleZoomSection(kit::ThemeManager& theme, FocusedZoom focus, QWidget* content,
                                               QWidget* parent)
    : QWidget(parent), content_(content) {
    header_ = new SectionHeader(theme, zoomSectionTexts(focus), this);
    QVBoxLayout* column = nullptr;
    QWidget* inner = makeColumn(10, &column);
    column->addWidget(header_);
    column->addWidget(content_);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(makeBlock(theme, inner));
    // A click changes nothing here; it is passed on as a signal, and the panel answers with
    // setExpanded(). This keeps the panel's set the one place where the state is decided.
    connect(header_, &QAbstractButton::clicked, this, &CollapsibleZoomSection::headerClicked);
}

void CollapsibleZoomSection::setExpanded(bool expanded) {
    expanded_ = expanded;
    content_->setVisible(expanded);
    // The header asks chevron() for its symbol while painting, so it has to be repainted after
    // expanded_ has changed.
    header_->update();
}

QString CollapsibleZoomSection::chevron() const {
    return expanded_ ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down");
}

EditorMagicZoomPanel::EditorMagicZoomPanel(PanelContext context, QWidget* parent)
    : QWidget(parent), ctx_(context) {
    QVBoxLayout* column = nullptr;
    QWidget* content = makeColumn(12, &column);
    for (FocusedZoom f : kAllFocusedZooms) {
        auto* body = new ZoomUnifiedSection(ctx_, f);
        auto* section = new CollapsibleZoomSection(ctx_.theme, f, body);
        // The enum value serves as the array index here and in showExpansion(), so each value has
        // to stay within the bounds of both arrays.
        bodies_[std::size_t(f)] = body;
        sections_[std::size_t(f)] = section;
        column->addWidget(section);
        // Every section collapses: nothing locks one open.
        connect(section, &CollapsibleZoomSection::headerClicked, this, [this, f] {
            // Toggles this section and leaves the others as they are, so several can be open at
            // once.
            if (expanded_.count(f))
                expanded_.erase(f);
            else
                expanded_.insert(f);
            showExpansion();
        });
    }
    zavoro::editor::EditorViewModel* vm = &ctx_.vm;
    frame_ = new EditorPanelContainer(
        ctx_.theme, QStringLiteral("Zoom"), nullptr, [vm] { vm->closePanel(); }, content, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame_);
    setFixedWidth(EditorPanelContainer::kWidth);

    (void)selectionWatch_.changed(vm->selectedClipId());
    (void)overrideWatch_.changed(vm->magicZoomPanelSectionOverride());
    // The two calls above give the watches their first values, so that the first sync() does not
    // take the present state for a change. The expansion at opening is therefore worked out here,
    // without asking the watches.
    expanded_ = syncSections(expanded_, vm->magicZoomPanelSectionOverride(), selectedClipFocus(*vm));
    showExpansion();
    onPropertyChanges(ctx_.vm, this, {"selectedClipIds", "magicZoomPanelSectionOverride"},
                      [this] { sync(); });
    // Separate from the subscription above because the contents change more often than the
    // expansion: a timeline edit refreshes the bodies but does not open or close a section.
    onPropertyChanges(ctx_.vm, this,
                      {"selectedClipIds", "timeline", "magicZoomSegments", "transformSettings"}, [this] {
                          for (auto* b : bodies_)
                              b->refresh();
                      });
}

void EditorMagicZoomPanel::sync() {
    const bool selection = selectionWatch_.changed(ctx_.vm.selectedClipId());
    // Both watches are asked before the test below. Joined in one || expression, the second would
    // be skipped whenever the first had changed, and would keep an outdated value.
    const bool sectionOverride = overrideWatch_.changed(ctx_.vm.magicZoomPanelSectionOverride());
    // A notice can arrive although neither value differs, for instance when the set of selected
    // clips changes but selectedClipId() does not. Returning here keeps the sections the user
    // opened or closed by hand.
    if (!selection && !sectionOverride) return;
    expanded_ = syncSections(expanded_, ctx_.vm.magicZoomPanelSectionOverride(), selectedClipFocus(ctx_.vm));
    showExpansion();
}

// Sets each section from the set, open or closed, so callers change expanded_ first and then call
// this.
void EditorMagicZoomPanel::showExpansion() {
    for (FocusedZoom f : kAllFocusedZooms)
        sections_[std::size_t(f)]->setExpanded(expanded_.count(f) > 0);
}

} // namespace zavoro::ui::panels
