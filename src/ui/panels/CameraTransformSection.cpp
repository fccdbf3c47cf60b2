/*
 * Builds the camera look controls and keeps them in step with the view model in both directions.
 * User input is written into the shared transform settings, mostly through edit(), and the
 * property notification that follows brings in refresh(), which derives a display state and pushes
 * it into the widgets. The overlay, mirror, position, shape and colour handlers commit right after
 * writing. The sliders and the shadow and border switches just write, and the change watches at
 * the end of refresh() commit for them. The refreshing_ flag keeps the switches and colour wells
 * from treating values set by refresh() as user input.
 */
#include "ui/panels/CameraTransformSection.h"

#include "editor/EditorViewModel.h"
#include "ui/kit/LabeledColorPicker.h"
#include "ui/kit/NumpadPosition.h"
#include "ui/kit/NumpadPositionPicker.h"
#include "ui/kit/PanelToggleRow.h"
#include "ui/kit/SelectionChip.h"
#include "ui/kit/Switch.h"
#include "ui/kit/ThemeManager.h"
#include "ui/panels/CameraModels.h"
#include "ui/panels/CameraPositionChangeButton.h"
#include "ui/panels/PanelFormat.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace zavoro::ui::panels {

using zavoro::timeline::TransformSettings;

namespace {
struct ShapeChip {
    zavoro::timeline::CameraShape shape;
    const char* symbol;
    const char* title;
    const char* name; // for assistive technology: the title alone leaves circle and square alike
};
// The order matters: a chip's index in this table is what refresh() compares with shapeChip from
// cameraTransformState, so the two have to be reordered together.
constexpr ShapeChip kShapes[] = {
    {zavoro::timeline::CameraShape::circle, "circle", "1:1", "Circle (1:1)"},
    {zavoro::timeline::CameraShape::square, "square", "1:1", "Square (1:1)"},
    {zavoro::timeline::CameraShape::fullscreen, "rectangle", "16:9", "Fullscreen (16:9)"},
    {zavoro::timeline::CameraShape::mobile, "rectangle.portrait", "9:16", "Mobile (9:16)"},
    {zavoro::timeline::CameraShape::fourByThree, "tv", "4:3", "Classic (4:3)"}};

ui::kit::PanelToggleRow* toggleRow(ui::kit::ThemeManager& theme, const char* label, const char* symbol) {
    return new ui::kit::PanelToggleRow(theme, QString::fromLatin1(label), QString::fromLatin1(symbol), false,
                                       theme.colors().accentPrimary);
}
} // namespace

// Runs inside the constructor's initialiser list, so it may rely on ctx_ and the QWidget base but
// not on members declared later. The pointer to member lets one handler serve seven settings: with
// &TransformSettings::cameraScale, a drag to 1.5 writes t.cameraScale = 1.5.
SliderRow* CameraTransformSection::slider(const QString& label, double lo, double hi,
                                          std::optional<double> step, double TransformSettings::*field) {
    auto* row = new SliderRow(ctx_.theme, label, lo, hi, step);
    // The outer lambda copies field because the connection outlives this call. The inner one
    // borrows v by reference, which holds as long as edit() runs it before returning. Nothing
    // commits here; refresh() notices the new value through its watch.
    connect(row, &SliderRow::valueEdited, this,
            [this, field](double v) { edit([&](auto& t) { t.*field = v; }); });
    // Letting go closes the view model's undo run, which separates this drag from the next one.
    connect(row, &SliderRow::released, this, [this] { ctx_.vm.endUndoRun(); });
    return row;
}

CameraTransformSection::CameraTransformSection(PanelContext context, QWidget* parent)
    : QWidget(parent), ctx_(context), overlay_(toggleRow(ctx_.theme, "Camera Overlay", "camera")),
      mirror_(toggleRow(ctx_.theme, "Mirror Camera",
                        "arrow.left.and.right.righttriangle.left.righttriangle.right")),
      position_(new ui::kit::NumpadPositionPicker(ctx_.theme, 3, 14, 8)),
      scale_(slider(QStringLiteral("Scale"), 1, 3, 0.1, &TransformSettings::cameraScale)),
      corner_(slider(QStringLiteral("Corner Radius"), 0, 50, std::nullopt,
                     &TransformSettings::cameraCornerRadius)),
      padding_(slider(QStringLiteral("Padding"), 0, 100, std::nullopt, &TransformSettings::cameraPadding)),
      shadow_(toggleRow(ctx_.theme, "Shadow", "sparkles")),
      shadowRadius_(slider(QStringLiteral("Shadow Radius"), 0, 30, std::nullopt,
                           &TransformSettings::cameraShadowRadius)),
      shadowOpacity_(slider(QStringLiteral("Shadow Opacity"), 0, 1, std::nullopt,
                            &TransformSettings::cameraShadowOpacity)),
      shadowColor_(
          new ui::kit::LabeledColorPicker(ctx_.theme, QStringLiteral("Shadow Color"), Qt::black, true)),
      border_(toggleRow(ctx_.theme, "Border", "square.on.circle")),
      borderWidth_(
          slider(QStringLiteral("Border Width"), 1, 10, std::nullopt, &TransformSettings::cameraBorderWidth)),
      borderOpacity_(slider(QStringLiteral("Border Opacity"), 0, 1, std::nullopt,
                            &TransformSettings::cameraBorderOpacity)),
      borderColor_(
          new ui::kit::LabeledColorPicker(ctx_.theme, QStringLiteral("Border Color"), Qt::white, true)),
      changes_(new CameraPositionChangeButton(ctx_)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The controls were created without a parent; adding them to a layout hands them to Qt's
    // widget tree, which deletes them along with this section. A control left out of a block would
    // stay without an owner. The block is returned so that it can be hidden as a whole, as
    // refresh() does with cameraBlock_.
    const auto block = [&](std::initializer_list<QWidget*> children) {
        QVBoxLayout* inner = nullptr;
        QWidget* content = makeColumn(8, &inner);
        for (QWidget* c : children)
            inner->addWidget(c);
        QWidget* b = makeBlock(ctx_.theme, content);
        column->addWidget(b);
        return b;
    };
    const auto header = [&](const char* text) {
        return new PanelText(ctx_.theme, QString::fromLatin1(text), ui::kit::TextStyle::caption,
                             &kit::ThemeColors::textSecondary);
    };

    cameraBlock_ = block({overlay_, mirror_});
    block({header("Position"), position_});

    auto* shapes = new QWidget;
    auto* grid = new QGridLayout(shapes);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    for (std::size_t i = 0; i < std::size(kShapes); ++i) {
        auto* chip = new ui::kit::SelectionChip(ctx_.theme, QString::fromLatin1(kShapes[i].title));
        chip->setSymbol(QString::fromLatin1(kShapes[i].symbol));
        chip->setAccessibleName(QString::fromLatin1(kShapes[i].name));
        chip->setFixedTileHeight(46);
        chip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Three chips to a row: index 2 lands in row 0, column 2, and index 4 in row 1, column 1.
        grid->addWidget(chip, int(i / 3), int(i % 3));
        shapes_.push_back(chip);
        connect(chip, &QAbstractButton::clicked, this, [this, shape = kShapes[i].shape] {
            edit([&](auto& t) { t.cameraShape = shape; });
            ctx_.vm.commitTransformSettings();
        });
    }
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    block({header("Shape"), shapes, scale_, corner_, padding_});
    block({shadow_, shadowRadius_, shadowOpacity_, shadowColor_});
    block({border_, borderWidth_, borderOpacity_, borderColor_});
    block({changes_});

    // The overlay flag is a view model property of its own and not part of the transform settings,
    // hence set() instead of edit(). No watch in refresh() follows it, so the handler commits by
    // itself.
    connect(overlay_, &ui::kit::PanelToggleRow::isOnChanged, this, [this](bool on) {
        if (refreshing_) return;
        ctx_.vm.showCameraOverlay.set(on);
        ctx_.vm.commitTransformSettings();
    });
    // The mirror flag is not among the values refresh() watches either, so the commit has to come
    // from here.
    connect(mirror_, &ui::kit::PanelToggleRow::isOnChanged, this, [this](bool on) {
        if (refreshing_) return;
        edit([&](auto& t) { t.cameraFlipHorizontal = on; });
        ctx_.vm.commitTransformSettings();
    });
    connect(position_, &ui::kit::NumpadPositionPicker::positionClicked, this, [this](int n) {
        const QPointF p = ui::kit::anchorPoint(n);
        // Both coordinates go into one modification, so observers are not shown the new x paired
        // with the old y.
        edit([&](auto& t) {
            t.cameraPositionX = p.x();
            t.cameraPositionY = p.y();
        });
        ctx_.vm.commitTransformSettings();
    });
    // The switches commit through the watch of their values.
    connect(shadow_, &ui::kit::PanelToggleRow::isOnChanged, this, [this](bool on) {
        if (!refreshing_) edit([&](auto& t) { t.cameraShadowEnabled = on; });
    });
    connect(border_, &ui::kit::PanelToggleRow::isOnChanged, this, [this](bool on) {
        if (!refreshing_) edit([&](auto& t) { t.cameraBorderEnabled = on; });
    });
    // A well reports the user's picks only: the colour a refresh shows is no pick.
    connect(shadowColor_, &ui::kit::LabeledColorPicker::colorChanged, this, [this](const QColor& c) {
        // Without the guard, a colour set by refresh() and reported back would be split again, and
        // its alpha would replace the stored opacity.
        if (!refreshing_) pickedColor(c, true);
    });
    connect(borderColor_, &ui::kit::LabeledColorPicker::colorChanged, this, [this](const QColor& c) {
        if (!refreshing_) pickedColor(c, false);
    });

    // One watch for each entry of the watched table in refresh(), which indexes 0 to 6 without a
    // check, so the resize has to precede the first refresh().
    watches_.resize(7);
    // Needs cameraBlock_ and the chips, which the constructor body has created by now.
    refresh();
    // The first refresh may have started switch and picker animations; ending them here makes the
    // section appear in its current state at once.
    for (auto* row : {overlay_, mirror_, shadow_, border_})
        row->toggle()->finishAnimations();
    position_->finishAnimations();
    // Subscribed after the first refresh, with the properties refresh() reads. cameraVideoURL is
    // listed because its presence feeds the display state.
    onPropertyChanges(ctx_.vm, this, {"transformSettings", "showCameraOverlay", "cameraVideoURL"},
                      [this] { refresh(); });
}

// Writes without committing: a caller either commits afterwards or changes a value that refresh()
// watches.
void CameraTransformSection::edit(const std::function<void(TransformSettings&)>& change) {
    ctx_.vm.transformSettings.modify(change);
}

// Stores one pick as two settings, opacity and colour. The opacity is the same field the opacity
// slider drives, so a pick at half alpha moves that slider too. Each conditional yields a
// reference to the chosen field, which is why it can stand on the left of the assignment.
void CameraTransformSection::pickedColor(const QColor& picked, bool shadow) {
    const ColorSplit split = splitColor(picked);
    edit([&](auto& t) {
        (shadow ? t.cameraShadowOpacity : t.cameraBorderOpacity) = split.opacity;
        (shadow ? t.cameraShadowColor : t.cameraBorderColor) = split.color;
    });
    ctx_.vm.commitTransformSettings();
}

// Works in two passes: first the widgets are set from the settings, then the watches decide
// whether something changed that still needs a commit.
void CameraTransformSection::refresh() {
    const TransformSettings& t = ctx_.vm.transformSettings();
    const CameraTransformState s = cameraTransformState(t, ctx_.vm.cameraVideoURL().has_value());
    refreshing_ = true;
    cameraBlock_->setVisible(s.showsCameraBlock);
    overlay_->setOn(ctx_.vm.showCameraOverlay());
    mirror_->setOn(t.cameraFlipHorizontal);
    position_->setSelectedPosition(s.position);
    for (std::size_t i = 0; i < shapes_.size(); ++i)
        shapes_[i]->setSelected(int(i) == s.shapeChip);
    scale_->show(t.cameraScale, s.scaleText);
    corner_->setVisible(s.showsCornerRadius);
    corner_->show(t.cameraCornerRadius, s.cornerRadiusText);
    padding_->show(t.cameraPadding, s.paddingText);
    shadow_->setOn(t.cameraShadowEnabled);
    for (QWidget* w : std::initializer_list<QWidget*>{shadowRadius_, shadowOpacity_, shadowColor_})
        w->setVisible(s.showsShadowRows);
    shadowRadius_->show(t.cameraShadowRadius, s.shadowRadiusText);
    shadowOpacity_->show(t.cameraShadowOpacity, s.shadowOpacityText);
    shadowColor_->setColor(toQColor(t.cameraShadowColor));
    border_->setOn(t.cameraBorderEnabled);
    for (QWidget* w : std::initializer_list<QWidget*>{borderWidth_, borderOpacity_, borderColor_})
        w->setVisible(s.showsBorderRows);
    borderWidth_->show(t.cameraBorderWidth, s.borderWidthText);
    borderOpacity_->show(t.cameraBorderOpacity, s.borderOpacityText);
    borderColor_->setColor(toQColor(t.cameraBorderColor));
    // Cleared before the watches run, because the edit and commit below can change properties and
    // lead to another refresh(), which sets and clears the same flag.
    refreshing_ = false;

    // Changed values commit, each while its control shows; the first values are no change.
    struct Watched {
        double value;
        bool shown;
    };
    // An entry's position ties it to watches_[i], so inserting or reordering entries also shifts
    // their watches, and a new entry needs the sizes here, in the loop and in the constructor
    // raised.
    const Watched watched[7] = {{t.cameraScale, true},
                                {t.cameraCornerRadius, s.showsCornerRadius},
                                {t.cameraPadding, true},
                                {t.cameraShadowRadius, s.showsShadowRows},
                                {t.cameraShadowOpacity, s.showsShadowRows},
                                {t.cameraBorderWidth, s.showsBorderRows},
                                {t.cameraBorderOpacity, s.showsBorderRows}};
    bool commit = false;
    // A hidden control's watch is forgotten, so the value found when it shows again counts as a
    // first value. When the shadow rows appear, their radius and opacity therefore cause no
    // commit; the switch's own watch does. The |= matters as well: it calls changed() even when
    // commit is already true, so later watches still record their values.
    for (std::size_t i = 0; i < 7; ++i) {
        if (watched[i].shown)
            commit |= watches_[i].changed(watched[i].value);
        else
            watches_[i].forget();
    }
    commit |= shadowWatch_.changed(t.cameraShadowEnabled);
    const bool borderTurned = borderWatch_.changed(t.cameraBorderEnabled);
    // Switching on adjusts the border settings before the commit below, so that one commit covers
    // the switch and the adjustment. Switching off skips the adjustment and just commits.
    if (borderTurned && t.cameraBorderEnabled) edit([](auto& settings) { applyBorderSwitchedOn(settings); });
    if (commit || borderTurned) ctx_.vm.commitTransformSettings();
}

} // namespace zavoro::ui::panels
