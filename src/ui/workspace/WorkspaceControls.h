#pragma once
// Small pieces the workspace views share: the kit's standard button with a label the view
// paints itself (it knows whether the pointer is over it), a symbol filled with a gradient,
// and the themed look of the text inputs.

#include "ui/kit/AppButton.h"
#include "ui/kit/Theme.h"

#include <QGradient>
#include <QImage>
#include <QString>

#include <functional>

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::workspace {

// Paints the label into the button's rectangle; `hovered` is whether the pointer is over it.
using PaintedLabel = std::function<void(QPainter& painter, const QRectF& rect, bool hovered)>;

// A kit button (plain, no chrome of its own) of `size` whose label `paint` draws. It repaints
// when the pointer enters or leaves and when the theme changes.
ui::kit::AppButton* makePaintedButton(ui::kit::ThemeManager& theme, QSize size, PaintedLabel paint,
                                      QWidget* parent = nullptr);

// `symbol` at `pixelSize` inside a square of `side`, coloured by `gradient` (its coordinates in
// the square's own space), at the painter's pixel ratio `dpr`.
QImage gradientSymbol(const QString& symbol, double side, double pixelSize, const QGradient& gradient,
                      double dpr);

// The style sheet of a bezel-less text input on the tertiary background with a rounded
// outline that turns accent while the input has focus.
QString textInputStyle(const kit::ThemeColors& palette, int pixelSize, int padding, int radius);

} // namespace zavoro::ui::workspace

namespace zavoro::ui::workspace {
// The application's mark, drawn into `rect`: a rounded accent tile with a white record ring.
void paintAppLogo(QPainter& painter, const QRectF& rect, const kit::ThemeColors& palette);
} // namespace zavoro::ui::workspace
