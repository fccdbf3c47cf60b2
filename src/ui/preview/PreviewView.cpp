#include "ui/preview/PreviewView.h"

#include "platform/raster/ImageScale.h"

#include <QPainter>

namespace zavoro::ui::preview {

PreviewView::PreviewView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 90);
}

void PreviewView::setPlayer(zavoro::preview::PreviewPlayer* player) {
    disconnect(connection_);
    player_ = player;
    if (player)
        connection_ =
            connect(player, &zavoro::preview::PreviewPlayer::frameChanged, this, [this] { update(); });
    update();
}

QRect PreviewView::frameRect() const {
    if (!player_) return {};
    const QImage frame = player_->currentFrame();
    if (frame.isNull()) return {};
    const QSize fitted = frame.size().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void PreviewView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage frame = player_ ? player_->currentFrame() : QImage();
    if (frame.isNull()) {
        p.fillRect(rect(), Qt::black);
        return;
    }
    const QRect target = frameRect();
    // Black only where the frame leaves room.
    const QRegion bars = QRegion(rect()).subtracted(target);
    for (const QRect& bar : bars)
        p.fillRect(bar, Qt::black);
    // Each frame is scaled once to the device pixels it covers (bilinear, or by area when it
    // shrinks past half), then drawn 1:1: a repaint of the same frame (an overlay moving over
    // it) scales nothing. The scaled picture keeps its memory from frame to frame.
    const double ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(target.size()) * ratio).toSize();
    if (scaledKey_ != frame.cacheKey() || scaled_.size() != pixels) {
        if (frame.size() == pixels) {
            scaled_ = frame;
        } else if (platform::raster::scalesInto(frame, pixels)) {
            if (scaled_.size() != pixels || scaled_.format() != frame.format() || !scaled_.isDetached() ||
                scaled_.cacheKey() == frame.cacheKey())
                scaled_ = QImage(pixels, frame.format());
            platform::raster::scaleInto(frame, scaled_);
        } else {
            scaled_ = frame.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        scaled_.setDevicePixelRatio(ratio);
        scaledKey_ = frame.cacheKey();
    }
    p.drawImage(target.topLeft(), scaled_);
}

} // namespace zavoro::ui::preview
