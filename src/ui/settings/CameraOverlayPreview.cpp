/*
 * Paints the miniature panel and moves its camera picture between two resting places. setValues()
 * turns the given values into a target picture, keeps the picture shown at that moment as the
 * start, and lets the spring drive phase_ from 0 to 1. Each tick only stores the phase and asks
 * for a repaint; the picture itself is blended from from_, to_ and phase_ when it is needed. Both
 * ends are kept in panel coordinates and shifted to the widget's on the way out, so resizing the
 * widget does not disturb a running animation.
 */
#include "ui/settings/CameraOverlayPreview.h"

#include "ui/kit/Icons.h"
#include "ui/kit/Shadow.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zavoro::ui::settings {

namespace {

constexpr double kPanelRadius = 10;

double mix(double a, double b, double t) {
    return a + (b - a) * t;
}

// Blends position, size and corner radius separately. The phase can pass 1 while the spring
// overshoots, so sizes and radius are held at zero or above when a shrinking picture would go
// negative.
CameraPreviewPicture mix(const CameraPreviewPicture& a, const CameraPreviewPicture& b, double t) {
    const QRectF r(mix(a.rect.x(), b.rect.x(), t), mix(a.rect.y(), b.rect.y(), t),
                   std::max(0.0, mix(a.rect.width(), b.rect.width(), t)),
                   std::max(0.0, mix(a.rect.height(), b.rect.height(), t)));
    // Between a circle and another shape the flag is off until the phase reaches 1; on the way the
    // blended corner radius alone does the rounding.
    return {r, std::max(0.0, mix(a.cornerRadius, b.cornerRadius, t)),
            t >= 1 ? b.circle : a.circle && b.circle};
}

QPainterPath pictureShape(const CameraPreviewPicture& picture) {
    QPainterPath path;
    // An ellipse is used only for a square rectangle. Any other picture gets rounded corners, even
    // one flagged as a circle.
    if (picture.circle && std::abs(picture.rect.width() - picture.rect.height()) < 1e-6)
        path.addEllipse(picture.rect);
    else
        path = ui::kit::continuousRoundedRect(picture.rect, picture.cornerRadius);
    return path;
}

} // namespace

void paintGridPattern(QPainter& painter, const QRectF& rect, const QColor& color) {
    QPainterPath path;
    for (const QLineF& line : gridPatternLines(rect.size())) {
        // The lines come relative to a zero origin, so each end is moved to the rectangle's
        // corner.
        path.moveTo(line.p1() + rect.topLeft());
        path.lineTo(line.p2() + rect.topLeft());
    }
    painter.strokePath(path, QPen(color, 0.5));
}

CameraOverlayPreview::CameraOverlayPreview(kit::ThemeManager& theme, QSizeF panel, double baseCameraSize,
                                           QWidget* parent)
    : QWidget(parent), theme_(theme), panel_(panel), baseSize_(baseCameraSize),
      spring_(new ui::kit::SpringAnimation(0.3, 0.7, this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Rounded up so that a panel 157.5 high fits whole in 158 pixels.
    setFixedHeight(int(std::ceil(panel_.height())));
    setAccessibleName(QStringLiteral("Camera overlay preview"));
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
    connect(spring_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        phase_ = v.toDouble();
        update();
    });
}

QSize CameraOverlayPreview::sizeHint() const {
    return {int(std::ceil(panel_.width())), int(std::ceil(panel_.height()))};
}

QRectF CameraOverlayPreview::panelRect() const {
    // The panel keeps its size and is centred across the widget, at the top. A widget 300 wide
    // puts a 280 wide panel at x = 10.
    return {(width() - panel_.width()) / 2.0, 0, panel_.width(), panel_.height()};
}

CameraPreviewPicture CameraOverlayPreview::pictureFor(const Values& v) const {
    return cameraPreviewPicture(v.shape, v.scale, v.radius, v.position, panel_, baseSize_);
}

// Equal values return early, so setting the same ones again does not restart the spring. The first
// call has no earlier picture to start from and goes straight to rest.
void CameraOverlayPreview::setValues(const Values& values) {
    if (hasValues_ && values == values_) return;
    // Taken before to_ and phase_ change: this is the picture on screen, so a change made in
    // mid-flight carries on from there without a jump.
    const CameraPreviewPicture now = mix(from_, to_, phase_);
    values_ = values;
    to_ = pictureFor(values_);
    if (!hasValues_) {
        hasValues_ = true;
        from_ = to_;
        phase_ = 1;
        update();
        return;
    }
    from_ = now;
    spring_->stop();
    // Set by hand so that a repaint before the first tick already shows the start picture, not the
    // new target.
    phase_ = 0;
    spring_->animateTo(0, 1);
}

CameraPreviewPicture CameraOverlayPreview::targetPicture() const {
    CameraPreviewPicture p = to_;
    p.rect.translate(panelRect().topLeft());
    return p;
}

CameraPreviewPicture CameraOverlayPreview::shownPicture() const {
    CameraPreviewPicture p = mix(from_, to_, phase_);
    p.rect.translate(panelRect().topLeft());
    return p;
}

void CameraOverlayPreview::finishAnimations() {
    // Stopped first, so that no later tick moves the phase away from 1.
    spring_->stop();
    phase_ = 1;
    update();
}

void CameraOverlayPreview::paintEvent(QPaintEvent*) {
    const kit::ThemeColors& c = theme_.colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = panelRect();
    const QPainterPath frame = ui::kit::continuousRoundedRect(panel, kPanelRadius);

    p.save();
    // Keeps the grid, and a picture that overshoots the edge, inside the rounded panel.
    p.setClipPath(frame);
    QLinearGradient screen(panel.topLeft(), panel.bottomRight());
    screen.setColorAt(0, QColor::fromHsvF(0.6f, 0.25f, 0.12f));
    screen.setColorAt(1, QColor::fromHsvF(0.65f, 0.2f, 0.08f));
    p.fillPath(frame, screen);
    p.setOpacity(0.1);
    paintGridPattern(p, panel, c.textTertiary);
    // Back to full opacity, or the picture would be as faint as the grid.
    p.setOpacity(1);

    if (hasValues_) {
        const CameraPreviewPicture picture = shownPicture();
        const QRectF r = picture.rect;
        if (!r.isEmpty()) {
            // Shadow: black at 35 %, blurred by 3, one point down.
            const double blur = 3;
            const QImage shadow = ui::kit::roundedRectShadow(
                r.size(), picture.cornerRadius, blur, QColor(0, 0, 0, 89), ui::kit::paintingPixelRatio(p));
            p.drawImage(r.topLeft() + QPointF(-blur, 1 - blur), shadow);
            const QPainterPath shape = pictureShape(picture);
            QLinearGradient fill(r.topLeft(), r.bottomRight());
            fill.setColorAt(0, QColor::fromHsvF(0.55f, 0.35f, 0.45f));
            fill.setColorAt(1, QColor::fromHsvF(0.6f, 0.4f, 0.32f));
            p.fillPath(shape, fill);
            p.save();
            // Intersecting keeps the panel's clip in force; replacing it would let the symbol show
            // beyond the panel's edge.
            p.setClipPath(shape, Qt::IntersectClip);
            const double glyph = std::min(r.width(), r.height()) * 0.35;
            ui::kit::icons::draw(p, r, u"person.fill", glyph, QColor(255, 255, 255, 128));
            p.restore();
        }
    }
    p.restore();
    p.setPen(QPen(c.buttonOutline, 1));
    p.setBrush(Qt::NoBrush);
    // Drawn after the clip is lifted and half a point inside, so the one point wide line lies
    // wholly within the panel.
    p.drawPath(ui::kit::continuousRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), kPanelRadius));
}

} // namespace zavoro::ui::settings
