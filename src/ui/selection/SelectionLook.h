#pragma once
// What the pickers' views draw alike: the accent gradient, the cards and capsules with their
// outline and shadow, and the gradient "Start Recording" button of each picker.

#include "ui/kit/Style.h"

#include <QLinearGradient>
#include <QMarginsF>
#include <QRectF>
#include <QWidget>

#include <functional>

class QPainter;

namespace zavoro::ui::kit {
class ThemeManager;
struct ThemeColors;
} // namespace zavoro::ui::kit

namespace zavoro::ui::kit {
class AppButton;
} // namespace zavoro::ui::kit

namespace zavoro::ui::selection {

// The accent gradient over `rect`: from its top-left (or leading edge) to its bottom-right
// (or trailing edge).
QLinearGradient accentGradient(const kit::ThemeColors& colors, const QRectF& rect, bool diagonal = true);

struct ShadowLook {
    QColor color;
    double radius = 0;
    QPointF offset;
};

// A continuous rounded rectangle filled with `fill`, outlined 1 wide with `outline` (when
// valid) and casting `shadow`.
void paintCard(QPainter& p, const QRectF& rect, double cornerRadius, const QBrush& fill,
               const QColor& outline, const ShadowLook& shadow);

// The look of a picker's start button.
struct StartButtonLook {
    double dotSize = 12;
    double spacing = 10;
    ui::kit::TextStyle textStyle = ui::kit::TextStyle::headline;
    std::optional<QFont::Weight> weight;
    QMarginsF padding{32, 16, 32, 16};
    double cornerRadius = 30;
    ShadowLook shadow; // colour's opacity against accentPrimary
    double shadowOpacity = 0.4;
};

// The standard button with the red dot and "Start Recording" on the accent gradient; the
// widget keeps room around the pill for its shadow.
ui::kit::AppButton* makeStartButton(ui::kit::ThemeManager& theme, const StartButtonLook& look,
                                    std::function<void()> action, QWidget* parent);

// A widget that paints itself with a function (for the small fixed parts of the views).
class PaintedBox : public QWidget {
public:
    PaintedBox(QSize size, std::function<void(QPainter&, const QRectF&)> paint, QWidget* parent = nullptr);
    QSize sizeHint() const override { return size_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize size_;
    std::function<void(QPainter&, const QRectF&)> paint_;
};

// The hint "Press ESC to cancel" in the caption font: the palette's secondary text on an
// opaque capsule of its primary background, outlined like the size label's, so it reads at
// 4.5 : 1 or better whatever lies behind it.
inline constexpr QMarginsF kHintPadding{12, 4, 12, 4};
QWidget* makeHint(ui::kit::ThemeManager& theme, QWidget* parent);

} // namespace zavoro::ui::selection
