#include "ui/preview/PreviewView.h"

#include <QPainter>

namespace zavoro::ui {

PreviewView::PreviewView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 90);
}

void PreviewView::setPlayer(preview::PreviewPlayer* player) {
    disconnect(connection_);
    player_ = player;
    if (player)
        connection_ = connect(player, &preview::PreviewPlayer::frameChanged, this, [this] { update(); });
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
    p.fillRect(rect(), Qt::black);
    if (!player_) return;
    const QImage frame = player_->currentFrame();
    if (frame.isNull()) return;
    const QRect target = frameRect();
    // Each frame is scaled once to the device pixels it covers (smooth), then drawn 1:1: a
    // repaint of the same frame (an overlay moving over it) scales nothing.
    const double ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(target.size()) * ratio).toSize();
    if (scaledKey_ != frame.cacheKey() || scaled_.size() != pixels) {
        scaled_ = frame.size() == pixels
                      ? frame
                      : frame.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled_.setDevicePixelRatio(ratio);
        scaledKey_ = frame.cacheKey();
    }
    p.drawImage(target.topLeft(), scaled_);
}

} // namespace zavoro::ui
