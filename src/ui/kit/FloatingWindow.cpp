#include "ui/kit/FloatingWindow.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWindow>

namespace zavoro::ui::kit {

namespace {
constexpr char kHelperName[] = "zavoro-floating-window";
}

FloatingWindow::FloatingWindow(QWidget* window, platform::WindowSystem& windowSystem, Options options)
    : QObject(window), window_(window), windowSystem_(windowSystem), options_(options) {
    setObjectName(QLatin1String(kHelperName));
    translucent_ = windowSystem_.hasCompositingManager();
    composited_ = translucent_;
    compositingCheck_.setInterval(kCompositingCheckMs);
    connect(&compositingCheck_, &QTimer::timeout, this, [this] {
        if (windowSystem_.hasCompositingManager() != composited_) followCompositing(windowSystem_);
    });

    Qt::WindowFlags flags = window->windowFlags();
    flags &= ~(Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
               Qt::WindowMinMaxButtonsHint | Qt::WindowType_Mask);
    flags |= (options_.tool ? Qt::Tool : Qt::Window) | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
             Qt::NoDropShadowWindowHint;
    if (!options_.acceptsFocus) flags |= Qt::WindowDoesNotAcceptFocus;
    const bool visible = window->isVisible();
    // The see-through attribute chooses the visual, so it goes before the native window is made.
    window->setAttribute(Qt::WA_TranslucentBackground, translucent_);
    window->setAttribute(Qt::WA_NoSystemBackground, translucent_);
    window->setAutoFillBackground(false);
    if (window->windowFlags() != flags) window->setWindowFlags(flags);
    window->setAttribute(Qt::WA_QuitOnClose, false);
    // Floating windows seldom become the active window (the bar, the teleprompter's panel and
    // island never do): their controls' tooltips show on hover all the same.
    window->setAttribute(Qt::WA_AlwaysShowToolTips);
    window->installEventFilter(this);
    applyShape();
    if (visible) window->show();
}

FloatingWindow* FloatingWindow::of(const QWidget* window) {
    return window ? window->findChild<FloatingWindow*>(QLatin1String(kHelperName), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void FloatingWindow::setOutline(Outline outline) {
    outline_ = std::move(outline);
    applyShape();
}

QPainterPath FloatingWindow::outline() const {
    const QRectF rect = window_ ? QRectF(window_->rect()) : QRectF();
    if (outline_) return outline_(rect);
    QPainterPath path;
    path.addRect(rect);
    return path;
}

QRegion FloatingWindow::shapeRegion() const {
    if (isTranslucent() || !window_) return {};
    return QRegion(outline().toFillPolygon().toPolygon());
}

void FloatingWindow::applyShape() {
    if (!window_) return;
    if (isTranslucent() || !outline_) {
        window_->clearMask();
        return;
    }
    window_->setMask(shapeRegion());
}

void FloatingWindow::setComposited(bool composited) {
    if (composited == composited_) return;
    composited_ = composited;
    applyShape();
    if (window_) window_->update();
}

void FloatingWindow::followCompositing(platform::WindowSystem& windowSystem) {
    const bool composited = windowSystem.hasCompositingManager();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (FloatingWindow* floating = of(w)) floating->setComposited(composited);
}

void FloatingWindow::setAspectRatio(QSize ratio) {
    aspectRatio_ = ratio;
    if (window_ && window_->windowHandle() && window_->windowHandle()->handle())
        windowSystem_.setAspectRatio(nativeId(), aspectRatio_);
}

quintptr FloatingWindow::nativeId() const {
    QWindow* handle = window_ ? window_->windowHandle() : nullptr;
    return handle && handle->handle() ? handle->winId() : 0;
}

void FloatingWindow::applyWindowSystem() {
    const quintptr id = nativeId();
    if (!id) return;
    windowSystem_.setFloating(id);
    if (!aspectRatio_.isEmpty()) windowSystem_.setAspectRatio(id, aspectRatio_);
}

void FloatingWindow::startMove(QPoint globalPress) {
    if (!window_) return;
    // The window manager's move ends with a release it sees itself: asked for after the release
    // (a press and release sent together), it would hold the pointer and the keyboard until the
    // next click. So the move is asked for only once the pointer travels with the button held.
    pressed_ = true;
    following_ = false;
    pressedAt_ = globalPress;
    grabOffset_ = globalPress - window_->frameGeometry().topLeft();
}

bool FloatingWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Hide:
        compositingCheck_.stop();
        break;
    case QEvent::Show:
        // A compositing manager may have come or gone since our windows were set up.
        if (windowSystem_.hasCompositingManager() != composited_) followCompositing(windowSystem_);
        compositingCheck_.start();
        [[fallthrough]];
    case QEvent::WinIdChange:
        // A new or newly mapped native window: the window manager reads the states on map.
        applyWindowSystem();
        applyShape();
        break;
    case QEvent::Resize:
        applyShape();
        // The toolkit writes the size hints anew when it resizes; the aspect goes back in.
        if (!aspectRatio_.isEmpty()) windowSystem_.setAspectRatio(nativeId(), aspectRatio_);
        break;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!options_.movable || mouse->button() != Qt::LeftButton) break;
        startMove(mouse->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->globalPosition().toPoint();
        if (pressed_) {
            if (!(mouse->buttons() & Qt::LeftButton)) {
                pressed_ = false;
                break;
            }
            if ((at - pressedAt_).manhattanLength() < QApplication::startDragDistance()) return true;
            pressed_ = false;
            if (QWindow* handle = window_->windowHandle(); handle && handle->startSystemMove()) return true;
            following_ = true;
        }
        if (!following_) break;
        window_->move(at - grabOffset_);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const bool mine = pressed_ || following_;
        pressed_ = following_ = false;
        if (mine) return true;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zavoro::ui::kit
