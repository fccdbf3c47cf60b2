/*
 * Keeps the camera bubble's shape, scale, position and corner radius in step between the settings
 * store, this controller and the bubble's window. A setter writes the value to the store and then
 * adopts it; a change that begins in the store goes straight to the adopting step and is not
 * written back. The values are kept without a window too, and show() applies them when it builds
 * one. After that, bringToFront() and orderOut() show and hide the same window, while hide()
 * destroys it.
 */
#include "ui/recording/CameraBubble.h"

#include "core/UserDefaults.h"
#include "services/AppSettingsStore.h"
#include "ui/recording/CameraBubbleView.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace zavoro::ui::recording {

namespace keys = services::preference_keys;

CameraPiPWindowController::CameraPiPWindowController(Services services, QObject* parent)
    : QObject(parent), s_(std::move(services)) {
    // The stored values go through the setters before the store's signals are connected, so this
    // first round does not come back through the handlers below. A missing or unknown shape
    // becomes the circle.
    core::UserDefaults& d = s_.defaults;
    std::optional<core::CameraAspectRatio> shape;
    if (auto raw = d.stringValue(keys::cameraAspectRatio))
        shape = cameraAspectRatioFromRaw(QString::fromStdString(*raw));
    setAspectRatio(shape.value_or(core::CameraAspectRatio::circle));
    const auto scale = d.realValue(keys::cameraScale);
    // A missing, zero or negative scale becomes 1.0, and so does NaN, for which the comparison is
    // false.
    setPreviewScale(scale && *scale > 0 ? *scale : 1.0);
    const auto position = d.integerValue(keys::cameraPosition);
    setPosition(position ? int(*position) : kDefaultPosition);
    const auto radius = d.realValue(keys::cameraRadius);
    setCornerRadius(radius && std::isfinite(*radius) ? *radius : kDefaultCornerRadius);
    // The store keeps these four; a change made there (by the settings page) reaches the bubble.
    services::AppSettingsStore* st = &s_.settings;
    connect(st, &services::AppSettingsStore::cameraShapeChanged, this, [this, st] {
        const auto shape = cameraAspectRatioFromRaw(st->cameraShape());
        if (shape && *shape != aspectRatio_) adoptAspectRatio(*shape);
    });
    connect(st, &services::AppSettingsStore::cameraScaleChanged, this, [this, st] {
        const double scale = st->cameraScale();
        if (scale > 0 && scale != previewScale_) adoptPreviewScale(scale);
    });
    connect(st, &services::AppSettingsStore::cameraPositionChanged, this, [this, st] {
        if (st->cameraPosition() != position_) adoptPosition(int(st->cameraPosition()));
    });
    connect(st, &services::AppSettingsStore::cameraRadiusChanged, this, [this, st] {
        const double radius = st->cameraRadius();
        if (std::isfinite(radius) && radius != cornerRadius_) adoptCornerRadius(radius);
    });
}

CameraPiPWindowController::~CameraPiPWindowController() {
    delete window_;
}

QWidget* CameraPiPWindowController::window() const {
    return window_;
}

CameraBubbleView* CameraPiPWindowController::view() const {
    return window_;
}

bool CameraPiPWindowController::isOnScreen() const {
    return window_ && window_->isVisible();
}

// Each setter writes through the store (which keeps the preferences key) and then follows the
// value as a change from the store would.
void CameraPiPWindowController::setAspectRatio(core::CameraAspectRatio shape) {
    // The field is set before the store is written: if the store signals during that call, the
    // handler finds the value equal and does not adopt it a second time. The other setters keep
    // the same order.
    aspectRatio_ = shape;
    s_.settings.setCameraShape(rawValue(shape));
    adoptAspectRatio(shape);
}

// The signal comes last, so a listener that asks for bubbleSize() finds the new shape and a window
// already resized.
void CameraPiPWindowController::adoptAspectRatio(core::CameraAspectRatio shape) {
    aspectRatio_ = shape;
    if (window_) window_->setShape(shape);
    applyAspectRatio();
    emit aspectRatioChanged();
}

void CameraPiPWindowController::setPreviewScale(double scale) {
    previewScale_ = scale;
    s_.settings.setCameraScale(scale);
    adoptPreviewScale(scale);
}

void CameraPiPWindowController::adoptPreviewScale(double scale) {
    previewScale_ = scale;
    resizeKeepingTopLeft();
    emit previewScaleChanged();
}

void CameraPiPWindowController::setPosition(int position) {
    position_ = position;
    s_.settings.setCameraPosition(position);
    adoptPosition(position);
}

// Records and announces the position; the window is not moved here.
void CameraPiPWindowController::adoptPosition(int position) {
    position_ = position;
    emit positionChanged();
}

void CameraPiPWindowController::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    s_.settings.setCameraRadius(radius);
    adoptCornerRadius(radius);
}

void CameraPiPWindowController::adoptCornerRadius(double radius) {
    cornerRadius_ = radius;
    if (window_) window_->animateCornerRadius(radius);
    emit cornerRadiusChanged();
}

QSize CameraPiPWindowController::bubbleSize() const {
    const QSizeF size = cameraBubbleSize(cameraBubbleBaseSize(aspectRatio_), previewScale_);
    return {int(std::lround(size.width())), int(std::lround(size.height()))};
}

// The bubble grows and shrinks to the right and downward, its top left corner being read first and
// put back afterwards. Without a window there is nothing to do, as show() takes its size from the
// current values.
void CameraPiPWindowController::resizeKeepingTopLeft() {
    if (!window_) return;
    const QPoint topLeft = window_->pos();
    window_->resize(bubbleSize());
    window_->move(topLeft);
}

void CameraPiPWindowController::applyAspectRatio() {
    resizeKeepingTopLeft();
}

// A second call leaves an existing bubble where it is.
void CameraPiPWindowController::show() {
    if (window_) return;
    window_ = new CameraBubbleView(*this, s_);
    window_->setShape(aspectRatio_);
    window_->animateCornerRadius(cornerRadius_);
    const QSize size = bubbleSize();
    window_->resize(size);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The far edge is x + width because QRect::right() is one pixel less. In an area 1920 wide
        // from 0, a bubble 200 wide lands at 1720 less the margin.
        window_->move(area.x() + area.width() - size.width() - kScreenMargin,
                      area.y() + area.height() - size.height() - kScreenMargin);
    }
}

void CameraPiPWindowController::bringToFront() {
    if (!window_) return;
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void CameraPiPWindowController::orderOut() {
    if (window_) window_->hide();
}

void CameraPiPWindowController::hide() {
    if (!window_) return;
    window_->hide();
    delete window_;
}

} // namespace zavoro::ui::recording
