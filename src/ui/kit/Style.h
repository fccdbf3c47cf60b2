#pragma once
// What every control of the kit draws with besides the theme's palettes: the text styles, the
// system colours, opacity factors, the continuous rounded rectangle and the spring motion.

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QVariantAnimation>

class QPainter;

namespace zavoro::ui::kit {

// The named text styles, each an Inter size and weight.
enum class TextStyle { caption, caption2, callout, subheadline, headline, title, title2, title3 };

struct TextStyleMetrics {
    int pixelSize;
    QFont::Weight weight;
};
TextStyleMetrics textStyleMetrics(TextStyle style);

// Inter (else the system sans) at `pixelSize` and `weight`; the rounded design is Inter too.
QFont systemFont(double pixelSize, QFont::Weight weight = QFont::Normal);
QFont font(TextStyle style);
// The style at another weight.
QFont font(TextStyle style, QFont::Weight weight);

// The desktop's standard colours that the controls name.
enum class SystemColor { blue, green, orange, red, yellow, darkGray };
QColor systemColor(SystemColor color);

// `color` with its opacity multiplied by `factor`.
QColor withOpacity(const QColor& color, double factor);

// How many device pixels one logical pixel covers where `painter` draws: the device's ratio,
// or the painter's own scale where a render or grab draws at another ratio than the screen's.
double paintingPixelRatio(const QPainter& painter);

// A rounded rectangle with continuous (curvature-smooth) corners of `radius`, clamped to half
// the shorter side, where the corners meet in half circles (a capsule).
QPainterPath continuousRoundedRect(const QRectF& rect, double radius);

// The position (0 at rest, 1 at the target) of a spring released from rest at 0 after `t`
// seconds: `response` is its period without damping, `dampingFraction` its damping ratio.
double springValue(double t, double response, double dampingFraction);
// How long the spring takes to come within 0.1 % of its target, in seconds.
double springSettlingTime(double response, double dampingFraction);

// A QVariantAnimation of numbers (double or QPointF/QRectF-free doubles only) that moves along
// the spring; its duration is the spring's settling time.
class SpringAnimation : public QVariantAnimation {
public:
    SpringAnimation(double response, double dampingFraction, QObject* parent = nullptr);
    // Moves from the current value (or `from` when not running) to `to`.
    void animateTo(double from, double to);

protected:
    QVariant interpolated(const QVariant& from, const QVariant& to, qreal progress) const override;

private:
    double response_;
    double damping_;
};

} // namespace zavoro::ui::kit
