/*
 * Gives the workspace views their shared drawing: a kit button whose label is a callback, a symbol
 * recoloured through an off-screen image, a style sheet filled in from the theme's colours, and
 * the logo. Nothing is kept between calls. The image and the style sheet are finished results
 * holding the colours they were given, so a caller that keeps one has to ask again after a theme
 * change. The button is the exception: it repaints itself on that signal.
 */
#include "ui/workspace/WorkspaceControls.h"

#include "ui/kit/Icons.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QEvent>
#include <QPainter>

namespace zavoro::ui::workspace {

ui::kit::AppButton* makePaintedButton(ui::kit::ThemeManager& theme, QSize size, PaintedLabel paint,
                                      QWidget* parent) {
    auto* button = new ui::kit::AppButton(theme, parent);
    button->setButtonStyle(ui::kit::AppButtonStyle::secondary);
    // With WA_Hover Qt repaints the button on enter and leave; the label reads underMouse() only
    // while painting, so it would otherwise keep its old look.
    button->setAttribute(Qt::WA_Hover);
    button->setCursor(Qt::PointingHandCursor);
    button->setCustomLabel(
        ui::kit::AppButton::CustomLabel{[button, paint = std::move(paint)](QPainter& p, const QRectF& r) {
                                            if (paint)
                                                paint(p, r, button->underMouse() && button->isEnabled());
                                        },
                                        size});
    QObject::connect(&theme, &kit::ThemeManager::isDarkModeChanged, button, qOverload<>(&QWidget::update));
    return button;
}

QImage gradientSymbol(const QString& symbol, double side, double pixelSize, const QGradient& gradient,
                      double dpr) {
    // Adding 0.5 rounds to the nearest device pixel: a side of 15 at a ratio of 1.25 is 18.75 and
    // gives 19 pixels.
    QImage image(QSize(int(side * dpr + 0.5), int(side * dpr + 0.5)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    ui::kit::icons::draw(p, QRectF(0, 0, side, side), symbol, pixelSize, Qt::white);
    // The white symbol serves only as a mask: SourceIn keeps the gradient where the symbol has
    // alpha, so the fill has to come after it.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRectF(0, 0, side, side), QBrush(gradient));
    return image;
}

QString textInputStyle(const kit::ThemeColors& c, int pixelSize, int padding, int radius) {
    return QStringLiteral("QLineEdit, QPlainTextEdit { background: %1; color: %2; border: 1px solid %3;"
                          " border-radius: %4px; padding: %5px; font-size: %6px;"
                          " selection-background-color: %7; }"
                          "QLineEdit:focus, QPlainTextEdit:focus { border-color: %7; }")
        .arg(c.backgroundTertiary.name(), c.textPrimary.name(), c.buttonOutline.name())
        .arg(radius)
        .arg(padding)
        .arg(pixelSize)
        .arg(c.accentPrimary.name());
}

} // namespace zavoro::ui::workspace

namespace zavoro::ui::workspace {
void paintAppLogo(QPainter& p, const QRectF& r, const kit::ThemeColors& c) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(r.width(), r.height());
    const QRectF tile(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    QLinearGradient g(tile.topLeft(), tile.bottomRight());
    g.setColorAt(0, c.accentPrimary);
    g.setColorAt(1, c.accentSecondary);
    p.fillPath(ui::kit::continuousRoundedRect(tile, side * 0.24), g);
    p.setPen(QPen(Qt::white, side * 0.08));
    p.setBrush(Qt::NoBrush);
    // The pen straddles the radius, so the ring covers 0.22 to 0.30 of the side; the dot ends at
    // 0.12, which leaves a gap of 0.10.
    p.drawEllipse(tile.center(), side * 0.26, side * 0.26);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(tile.center(), side * 0.12, side * 0.12);
    p.restore();
}
} // namespace zavoro::ui::workspace
