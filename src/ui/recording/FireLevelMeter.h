#pragma once
// The microphone level as flames rising from the bottom of the microphone control: five
// translucent flame layers (shifted by a fifth of a wave each) in the level's colour, fading
// upwards, clipped to a rounded square of radius 6. After each level change every layer swings
// between the previous and the new height, eased, for ever and out of step with the others
// (0.1 s for the back layer to 0.3 s for the front). Clicks and hover pass through it. Its
// clock runs only while it is shown.

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <array>

namespace zavoro {

class FireLevelMeter : public QWidget {
    Q_OBJECT
public:
    explicit FireLevelMeter(QWidget* parent = nullptr);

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

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    std::array<double, kLayers> from_{};
    double target_ = 0;
    QColor color_;
    QElapsedTimer clock_;
    QTimer frames_;
};

} // namespace zavoro
