#pragma once
// A miniature of the recorded screen: a dark rounded panel with a faint square grid on which a
// placeholder camera picture (a gradient with a person symbol) sits at the chosen keypad
// position in the chosen shape, size and corner rounding. A change of any of the four moves or
// reshapes the picture along a spring. It only shows what it is given.

#include "ui/settings/CameraOverlayGeometry.h"

#include <QWidget>

#include <cmath>

class QPainter;

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::kit {
class SpringAnimation;
} // namespace zavoro::ui::kit

namespace zavoro::ui::settings {

// Strokes the grid lines over `rect` 0.5 points wide in `color`.
void paintGridPattern(QPainter& painter, const QRectF& rect, const QColor& color);

class CameraOverlayPreview : public QWidget {
    Q_OBJECT
public:
    struct Values {
        QString shape;
        double scale = 1;
        double radius = 30;
        int position = 3;
        bool operator==(const Values&) const = default;
    };

    CameraOverlayPreview(kit::ThemeManager& theme, QSizeF panel = {280, 157.5}, double baseCameraSize = 28,
                         QWidget* parent = nullptr);

    // Shown at once the first time, along the spring afterwards.
    void setValues(const Values& values);
    const Values& values() const { return values_; }
    // The panel's rectangle inside the widget, and the picture where the spring has it now
    // (in the widget's coordinates).
    QRectF panelRect() const;
    CameraPreviewPicture shownPicture() const;
    // Where the picture comes to rest.
    CameraPreviewPicture targetPicture() const;
    void finishAnimations();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {int(std::ceil(panel_.width())), sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CameraPreviewPicture pictureFor(const Values& values) const;

    kit::ThemeManager& theme_;
    QSizeF panel_;
    double baseSize_;
    Values values_;
    bool hasValues_ = false;
    CameraPreviewPicture from_, to_;
    double phase_ = 1; // 0 at `from_`, 1 at `to_`; beyond 1 while the spring overshoots
    ui::kit::SpringAnimation* spring_;
};

} // namespace zavoro::ui::settings
