#include "ui/editor/EditorPanelShadow.h"

#include "ui/kit/Shadow.h"
#include "ui/kit/Style.h"

#include <QLinearGradient>
#include <QPainter>

namespace zavoro::ui::editor {

EditorPanelShadow::EditorPanelShadow(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

QRect EditorPanelShadow::shadowGeometry(int panelLeft, int height) {
    return QRect(panelLeft - leadingShift - blurRadius, 0, stripWidth + 2 * blurRadius, height);
}

void EditorPanelShadow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double ratio = ui::kit::paintingPixelRatio(p);
    if (cached_.isNull() || cachedRatio_ != ratio || cachedHeight_ != height()) {
        // The gradient strip drawn with a margin of the blur on every side, then blurred; the
        // rows are all alike, so a short strip is blurred and stretched to the height.
        const int rows = 4 * blurRadius + 8;
        QImage strip(QSize(width(), rows) * ratio, QImage::Format_ARGB32_Premultiplied);
        strip.setDevicePixelRatio(ratio);
        strip.fill(Qt::transparent);
        {
            QPainter s(&strip);
            QLinearGradient g(blurRadius, 0, blurRadius + stripWidth, 0);
            g.setColorAt(0.0, QColor(0, 0, 0, qRound(0.25 * 255)));
            g.setColorAt(0.5, QColor(0, 0, 0, qRound(0.05 * 255)));
            g.setColorAt(1.0, QColor(0, 0, 0, 0));
            s.fillRect(QRectF(blurRadius, -blurRadius, stripWidth, rows + 2 * blurRadius), g);
        }
        ui::kit::blurImage(strip, qRound(blurRadius * ratio));
        // Keep the middle row band, which the vertical blur left untouched by the ends.
        cached_ = strip.copy(0, int(rows / 2 * ratio), strip.width(), 1);
        cached_.setDevicePixelRatio(ratio);
        cachedRatio_ = ratio;
        cachedHeight_ = height();
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRectF(0, 0, width(), height()), cached_);
}

} // namespace zavoro::ui::editor
