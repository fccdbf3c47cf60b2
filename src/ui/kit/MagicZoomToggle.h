#pragma once
// The Vuzev Adaz card: a round glowing wand icon beside the title, an "ON" or "OFF" badge and
// the line "Auto-zoom follows your cursor". While on, rings turn around the icon, five
// sparkles drift about it and the card takes the accent tint; off, it is flat and grey.
// Clicking the card flips the value. The rings, sparkles and gradients move only while the
// card is on and shown: its phase clock runs then and stops otherwise.
//
// `OverlayMagicZoomToggle` is the card at a width its panel chooses; `isOnChanged` follows
// every real change of the value (a click or a write from elsewhere), never the first show.

#include "ui/kit/MagicZoomLook.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>

#include <array>

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::kit {

class MagicZoomToggle : public QAbstractButton {
    Q_OBJECT
public:
    MagicZoomToggle(ThemeManager& theme, bool isOn, QWidget* parent = nullptr);

    bool isOn() const { return isChecked(); }
    void setOn(bool on) { setChecked(on); }

    // What the moving layers show now; tests set it directly.
    const MagicZoomPhases& phases() const { return phases_; }
    void setPhases(const MagicZoomPhases& phases);
    // Whether the phase clock runs (only while on and shown).
    bool isAnimating() const { return clock_.isActive(); }
    // Where the card is drawn (inside the margin its shadow needs).
    QRectF cardRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void onChanged(bool on);
    void updateClock();
    void tick();
    void ensureCaches(double dpr);
    void paintCard(QPainter& p, const QRectF& card) const;

    ThemeManager& theme_;
    MagicZoomPhases phases_;
    QTimer clock_;
    QElapsedTimer sinceStart_;
    QElapsedTimer pulseClock_;
    double pulseOffset_ = 0; // pulse seconds already run before the clock last stopped

    // Cached layers, for the palette, state, size and pixel ratio in `cacheKey_`.
    QString cacheKey_;
    QImage card_;
    std::array<QImage, 3> rings_;
    QImage glow_;
    QImage disc_;
    QImage discShadow_;
    std::array<QImage, kSparkleCount> sparkles_;
    QImage wand_;
};

class OverlayMagicZoomToggle : public QWidget {
    Q_OBJECT
public:
    OverlayMagicZoomToggle(ThemeManager& theme, bool isOn, double width, QWidget* parent = nullptr);

    bool isOn() const;
    void setOn(bool on);
    MagicZoomToggle* toggle() const { return toggle_; }

signals:
    void isOnChanged(bool on);

private:
    MagicZoomToggle* toggle_;
};

} // namespace zavoro::ui::kit
