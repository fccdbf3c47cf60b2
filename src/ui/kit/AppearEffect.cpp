/*
 * Renders the source into a picture only when the look calls for it, then blurs, scales and fades
 * that picture. The look is read once per draw; nothing here requests a repaint, so the owner must
 * do so as its animation moves.
 */
#include "ui/kit/AppearEffect.h"

#include "ui/kit/Shadow.h"

#include <QPainter>

#include <cmath>

namespace zavoro::ui::kit {

AppearEffect::AppearEffect(std::function<AppearLook()> look, double maxBlur, QObject* parent)
    : QGraphicsEffect(parent), look_(std::move(look)), maxBlur_(std::max(0.0, maxBlur)) {}

QRectF AppearEffect::boundingRectFor(const QRectF& rect) const {
    return rect.adjusted(-maxBlur_, -maxBlur_, maxBlur_, maxBlur_);
}

void AppearEffect::draw(QPainter* painter) {
    const AppearLook l = look();
    if (l.opacity >= 1 && l.scale == 1 && l.blurRadius <= 0) {
        drawSource(painter);
        return;
    }
    if (l.opacity <= 0) return;
    QPoint offset;
    // Padding to boundingRectFor's rectangle leaves a transparent margin for the blur to spread
    // into.
    const QPixmap picture =
        sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (picture.isNull()) return;
    const QPointF centre = sourceBoundingRect(Qt::LogicalCoordinates).center();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setOpacity(painter->opacity() * std::min(1.0, l.opacity));
    painter->translate(centre);
    painter->scale(l.scale, l.scale);
    painter->translate(-centre);
    // The picture is in device pixels: a blur of 4 at a ratio of 2 becomes 8. Capping at maxBlur_
    // keeps it within the padding.
    const int blur = int(std::lround(std::min(l.blurRadius, maxBlur_) * picture.devicePixelRatio()));
    if (blur > 0) {
        QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        blurImage(image, blur);
        painter->drawImage(offset, image);
    } else {
        painter->drawPixmap(offset, picture);
    }
    painter->restore();
}

} // namespace zavoro::ui::kit
