#pragma once
// The microphone level as flames rising from the bottom of the microphone control: five
// translucent flame layers (shifted by a fifth of a wave each) in the level's colour, fading
// upwards, clipped to a rounded square of radius 6. After each level change every layer swings
// between the previous and the new height, eased, for ever and out of step with the others
// (0.1 s for the back layer to 0.3 s for the front). The flames cast a soft shadow in their
// colour (0.35 opacity, blur 8, 2 down), so the meter's widget reaches kShadowMargin past the
// control it covers (placeOver). Clicks and hover pass through it. Its clock runs only while
// it is shown.

#include "ui/kit/Motion.h"

#include <QColor>
#include <QTimer>
#include <QWidget>

#include <array>

namespace zavoro::ui::recording {

class FireLevelMeter : public QWidget {
    Q_OBJECT
public:
    // An empty clock is the steady one.
    explicit FireLevelMeter(QWidget* parent = nullptr, ui::kit::MotionClock clock = {});

    // Covers `control` with the flames, the shadow spilling past it onto the control's parent
    // (onto the control itself when it has none).
    void placeOver(QWidget* control);
    // Where the flames go in the meter's own coordinates (its rectangle less the margin).
    QRectF flameRect() const;

    void setLevel(double level, const QColor& color);
    double level() const { return target_; }
    QColor color() const { return color_; }
    // The height that layer `i` shows now (between its previous and the new level).
    double layerLevel(int i) const;

    static constexpr int kLayers = 5;
    // The layer's swing period in seconds.
    static double layerDuration(int i) { return 0.1 + 0.05 * i; }
    // Its gradient's opacities at the bottom and halfway up.
    static double layerBottomOpacity(int i) { return 0.8 - 0.15 * i; }
    static double layerMiddleOpacity(int i) { return 0.4 - 0.08 * i; }
    // The shadow: the flames' colour at this opacity, blurred by this radius, moved down.
    static constexpr double kShadowOpacity = 0.35;
    static constexpr double kShadowBlur = 8;
    static constexpr double kShadowDrop = 2;
    static constexpr int kShadowMargin = 10;
    // Shadow pictures made so far (the others came from the cache).
    static int shadowsMade();

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QImage shadowFor(const QSizeF& size) const;

    std::array<double, kLayers> from_{};
    double target_ = 0;
    QColor color_;
    ui::kit::MotionClock clock_;
    double since_ = 0; // when the swings began
    QTimer frames_;
};

} // namespace zavoro::ui::recording
