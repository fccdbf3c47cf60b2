/*
 * Shows the live camera in a floating window and keeps its pictures in step with the window's
 * size, outline and mirror setting. Showing the widget first passes size and outline to look_,
 * then opens the camera; hiding it stops the session and clears source_. A resize, a new shape, a
 * radius step or a mirror change goes through updateTarget(), so later pictures come already cut
 * to fit and paintEvent() can copy them. The context menu does not alter the view itself: its
 * choices go to the controller or the settings store.
 */
#include "ui/recording/CameraBubbleView.h"

#include "capture/AudioLevelMonitor.h"
#include "capture/CameraHub.h"
#include "capture/DeviceManager.h"
#include "services/AppSettingsStore.h"
#include "ui/kit/FloatingWindow.h"
#include "ui/kit/Style.h"
#include "ui/recording/BarButton.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QTransform>

#include <cmath>

namespace zavoro::ui::recording {

namespace {
constexpr int kMinSide = 100;
constexpr int kMaxSide = 640;
} // namespace

CameraBubbleView::CameraBubbleView(CameraPiPWindowController& controller,
                                   const CameraPiPWindowController::Services& services)
    : QWidget(nullptr), controller_(controller), s_(services) {
    ::zavoro::recording::CameraPreview::Camera camera{s_.hub, [this] { return source_; }, {}};
    // The lambda holds its own shared_ptr to the look and not `this`, so the look stays alive for
    // as long as the preview keeps the function.
    camera.look = [look = look_](const platform::av::VideoFrame& frame,
                                 platform::av::ImageConverter& converter) {
        return look->make(frame, converter);
    };
    preview_ = std::make_unique<::zavoro::recording::CameraPreview>(
        std::move(camera), ::zavoro::recording::CameraPreview::DetectorFactory{});
    setWindowTitle(QStringLiteral("Camera"));
    setObjectName(QStringLiteral("camera-bubble"));
    setAccessibleName(QStringLiteral("Camera preview"));
    setMinimumSize(kMinSide, kMinSide);
    setMaximumSize(kMaxSide, kMaxSide);
    auto* floating = new ui::kit::FloatingWindow(this, s_.windowSystem);
    floating->setOutline([this](const QRectF&) { return outline(); });
    shownRadius_ = controller_.cornerRadius();
    radius_.setDuration(200);
    radius_.setEasingCurve(QEasingCurve::InOutQuad);
    // One step of the radius animation: outline() reads shownRadius_, so the new value has to be
    // stored before the window outline and the picture target are worked out from it.
    connect(&radius_, &QVariantAnimation::valueChanged, this, [this, floating](const QVariant& v) {
        shownRadius_ = v.toDouble();
        floating->setOutline([this](const QRectF&) { return outline(); });
        updateTarget();
        update();
    });
    connect(preview_.get(), &::zavoro::recording::CameraPreview::pictureChanged, this, [this] { update(); });
    connect(&s_.settings, &services::AppSettingsStore::cameraMirrorChanged, this, [this] {
        updateTarget();
        preview_->mirrorShown();
    });
    // The bubble shows the camera chosen in the bar, and opens the new one when that changes.
    connect(&s_.devices, &capture::DeviceManager::selectedCameraIdChanged, this, [this] {
        // source_ is empty while the bubble is hidden, so a camera chosen then opens nothing;
        // showEvent() picks up the choice later.
        if (source_) startCamera();
    });
    connect(&s_.devices, &capture::DeviceManager::availableCamerasChanged, this, [this] {
        // Visibility counts here too: a bubble shown with no camera connected has an empty source_
        // and must still start when the first one is plugged in.
        if (source_ || isVisible()) startCamera();
    });
}

CameraBubbleView::~CameraBubbleView() = default;

QPainterPath CameraBubbleView::outline() const {
    const QRectF r(rect());
    QPainterPath path;
    if (shape_ == core::CameraAspectRatio::circle) {
        // The circle takes the shorter side as its diameter and sits in the middle, so it stays
        // round even while the window is briefly off its 1:1 aspect.
        const double d = std::min(r.width(), r.height());
        path.addEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
        return path;
    }
    if (shownRadius_ <= 0) {
        path.addRect(r);
        return path;
    }
    return ui::kit::continuousRoundedRect(r, shownRadius_);
}

void CameraBubbleView::setShape(core::CameraAspectRatio shape) {
    shape_ = shape;
    if (auto* floating = ui::kit::FloatingWindow::of(this)) {
        floating->setAspectRatio(cameraBubbleAspect(shape));
        floating->setOutline([this](const QRectF&) { return outline(); });
    }
    updateTarget();
    update();
}

// Starts from the radius shown now, not from the last goal. If a run from 12 to 24 is interrupted
// at 18 by a change to 0, the corners go from 18 to 0 without a jump.
void CameraBubbleView::animateCornerRadius(double radius) {
    radius_.stop();
    radius_.setStartValue(shownRadius_);
    radius_.setEndValue(radius);
    radius_.start();
}

// Uses the chosen camera, or the first available one when none is chosen. If no source comes of
// that, the old session is still stopped and the bubble stays without a camera.
void CameraBubbleView::startCamera() {
    std::optional<QString> id = s_.devices.selectedCameraId();
    if (!id && !s_.devices.availableCameras().empty()) id = s_.devices.availableCameras().front().id;
    const auto source = s_.cameraSource ? s_.cameraSource(id) : capture::CameraSource::fromCameraId(id);
    // Both camera signals and each show event lead here, so a camera that is already open, or just
    // opening, must not be restarted.
    if (source && source == source_ && (preview_->isRunning() || preview_->isSettingUp())) return;
    preview_->stopSession();
    // The preview reads source_ through the function given to it in the constructor, so the new
    // value must be in place before setupSession().
    source_ = source;
    if (source_) preview_->setupSession();
}

// Hands the look its size and outline in device pixels, while the widget measures in logical ones.
// At a ratio of 2, a 200x200 bubble asks for 400x400 pictures and the outline is scaled by 2 as
// well.
void CameraBubbleView::updateTarget() {
    const double dpr = devicePixelRatioF();
    look_->setTargetSize(size() * dpr);
    QTransform toPixels;
    toPixels.scale(dpr, dpr);
    look_->setLook(toPixels.map(outline()), s_.settings.cameraMirror());
}

void CameraBubbleView::showEvent(QShowEvent*) {
    // The target goes first, so that even the first picture is made for the present size and
    // outline.
    updateTarget();
    startCamera();
    emit controller_.onScreenChanged(true);
}

void CameraBubbleView::hideEvent(QHideEvent*) {
    // Off screen the camera is free for the recorder.
    preview_->stopSession();
    // With source_ empty, a change of the chosen camera cannot reopen the camera behind a hidden
    // window.
    source_.reset();
    emit controller_.onScreenChanged(false);
}

void CameraBubbleView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateTarget();
    // The window manager may not hold the aspect; the bubble holds it itself, width first.
    if (fitting_) return;
    const QSize ratio = cameraBubbleAspect(shape_);
    const QSize now = event->size();
    const int wantedHeight = int(std::lround(double(now.width()) * ratio.height() / ratio.width()));
    // One pixel of difference is accepted, because rounding alone can cause it and correcting it
    // would only fight the user's drag.
    if (std::abs(wantedHeight - now.height()) <= 1) return;
    QSize fitted(now.width(), wantedHeight);
    // When the height that suits the width is out of range, the height is clamped and the width
    // follows from it. At 9:16 a width of 400 wants a height of 711, so the bubble becomes
    // 360x640.
    if (fitted.height() > kMaxSide || fitted.height() < kMinSide) {
        const int h = std::clamp(fitted.height(), kMinSide, kMaxSide);
        fitted = QSize(int(std::lround(double(h) * ratio.width() / ratio.height())), h);
    }
    // resize() on a visible widget delivers another resizeEvent() before it returns. The flag lets
    // that inner call update the target but keeps it from fitting again.
    fitting_ = true;
    resize(fitted);
    fitting_ = false;
}

void CameraBubbleView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage picture = preview_->picture();
    const QSize pixels = size() * devicePixelRatioF();
    // Compared in device pixels, with the same product that updateTarget() passes on, so a picture
    // made for the present size matches exactly.
    if (picture.size() == pixels) {
        // Mirrored and cut to the outline already: a copy, nothing more.
        p.drawImage(QRectF(rect()), picture);
        return;
    }
    // No picture yet, or one of an earlier size: drawn into the outline here.
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(outline());
    if (picture.isNull()) {
        p.fillRect(rect(), ui::kit::systemColor(ui::kit::SystemColor::darkGray));
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(rect()), picture);
}

// Check marks are fixed when the menu is built, so each opening needs a new one. The caller has to
// dispose of it; otherwise it lives as long as the view.
QMenu* CameraBubbleView::buildContextMenu() {
    QMenu* menu = makeBarMenu(s_.theme, this);
    for (core::CameraAspectRatio shape : kAllCameraAspectRatios)
        addMenuItem(
            menu, s_.theme, cameraAspectRatioSymbol(shape), cameraAspectRatioTitle(shape),
            [this, shape] { controller_.setAspectRatio(shape); }, shape == controller_.aspectRatio());
    menu->addSeparator();
    addMenuItem(
        menu, s_.theme, QStringLiteral("arrow.left.and.right.righttriangle.left.righttriangle.right"),
        QStringLiteral("Mirror Camera"), [this] { s_.settings.setCameraMirror(!s_.settings.cameraMirror()); },
        s_.settings.cameraMirror());
    menu->addSeparator();
    addMenuItem(menu, s_.theme, QStringLiteral("eye.slash"), QStringLiteral("Hide Camera"),
                [this] { controller_.orderOut(); });
    addDestructiveMenuItem(menu, s_.theme, QStringLiteral("video.slash"), QStringLiteral("Disable Camera"),
                           [this] {
                               // The bubble is taken down first, so the preview has let go of the
                               // camera before the settings announce that it is disabled.
                               controller_.orderOut();
                               s_.settings.setIsCameraDisabled(true);
                               s_.settings.setMicEnabled(false);
                               s_.levelMonitor.stopMonitoring();
                           });
    return menu;
}

void CameraBubbleView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = buildContextMenu();
    // popup() returns at once while the menu is still open, so the menu has to delete itself when
    // it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace zavoro::ui::recording
