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
    if (player) connection_ = connect(player, &preview::PreviewPlayer::frameChanged, this, [this] { update(); });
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
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(frameRect(), frame);
}

} // namespace zavoro::ui
