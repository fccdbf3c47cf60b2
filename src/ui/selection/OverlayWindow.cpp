#include "ui/selection/OverlayWindow.h"

#include "core/Log.h"
#include "platform/WindowSystem.h"
#include "platform/x11/PaintFromAround.h"
#include "platform/x11/ScreenCapture.h"
#include "platform/x11/Screens.h"
#include "ui/kit/DesktopStill.h"
#include "ui/kit/FloatingWindow.h"
#include "ui/selection/ScreenPlacement.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

namespace zavoro::ui::selection {

namespace {

// The runs of `part` where `beneath` shows what `picture` shows (both Format_RGB32).
QRegion showsOurs(const QImage& picture, const QImage& beneath, const QRect& part) {
    const auto same = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                   std::abs(qBlue(a) - qBlue(b)) <=
               6;
    };
    QRegion runs;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const auto* ours = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        const auto* under = reinterpret_cast<const QRgb*>(beneath.constScanLine(y));
        for (int x = part.left(); x <= part.right();) {
            if (!same(ours[x], under[x])) {
                ++x;
                continue;
            }
            const int from = x;
            while (x <= part.right() && same(ours[x], under[x]))
                ++x;
            runs += QRect(from, y, x - from, 1);
        }
    }
    return runs;
}

} // namespace

QPixmap screenPicture(platform::WindowSystem& windowSystem, const QRect& widgetRect) {
    if (windowSystem.hasCompositingManager()) return {};
    // Our windows set up while a compositing manager ran are shaped before they are pictured.
    ui::kit::FloatingWindow::followCompositing(windowSystem);
    const QPixmap still = ui::kit::desktopStill(widgetRect);
    const auto desktop = platform::x11::readDesktop();
    if (still.isNull() || !desktop) return still;
    const QRect root = rootPixelsFromWidgetRect(QRectF(widgetRect)).toAlignedRect();
    QImage image = still.toImage().convertToFormat(QImage::Format_RGB32);
    const QSizeF toImage(double(image.width()) / std::max(1, root.width()),
                         double(image.height()) / std::max(1, root.height()));
    // A window's place in the picture.
    const auto inImage = [&](const platform::x11::WindowDescription& w) {
        const QRect place = w.geometry.intersected(root).translated(-root.topLeft());
        if (place.isEmpty()) return QRect();
        return QRectF(place.x() * toImage.width(), place.y() * toImage.height(),
                      place.width() * toImage.width(), place.height() * toImage.height())
            .toAlignedRect()
            .intersected(image.rect());
    };
    const auto isOurs = [](const platform::x11::WindowDescription& w) {
        return w.processId == QCoreApplication::applicationPid();
    };
    QRegion ours;
    for (const platform::x11::WindowDescription& w : desktop->windows)
        if (isOurs(w)) ours += inImage(w);
    if (ours.isEmpty()) return still;
    // Where our windows stand, the picture shows what lies beneath them, as a recording does:
    // the other programs' windows and the bare desktop.
    platform::x11::ScreenCaptureRequest request;
    request.source = platform::x11::ScreenCaptureRequest::Source::area;
    request.area = root;
    request.ownProcessId = QCoreApplication::applicationPid();
    QImage beneath;
    if (auto capture = platform::x11::openX11ScreenCapture(request))
        if (auto picture = (*capture)->grab())
            beneath = picture->size() == image.size()
                          ? picture->copy()
                          : picture->scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(1); // painted in the picture's own pixels
    // A window beneath ours that has not drawn itself there since the capture began keeps what
    // the screen showed there: our window. Those pixels are painted from what that window shows
    // of itself beside ours.
    QRegion stale;
    if (!beneath.isNull()) {
        beneath = beneath.convertToFormat(QImage::Format_RGB32);
        for (const QRect& part : ours)
            stale += showsOurs(image, beneath, part);
    }
    {
        QPainter p(&image);
        for (const QRect& part : ours) {
            if (beneath.isNull())
                p.fillRect(part, Qt::black); // the backdrop of a server that draws no background
            else
                p.drawImage(part.topLeft(), beneath, part);
        }
    }
    const QRegion known = QRegion(image.rect()) - stale;
    QRegion left = stale, inFront; // other programs' windows in front of the one looked at
    for (const platform::x11::WindowDescription& w : desktop->windows) { // front to back
        if (left.isEmpty()) break;
        if (isOurs(w)) continue;
        const QRect place = inImage(w);
        const QRegion under = (left & place) - inFront;
        if (!under.isEmpty()) {
            const QRegion itself = (known & place) - inFront;
            for (const QRect& part : under)
                platform::x11::paintFromAround(image, part, image, itself.isEmpty() ? known : itself);
            left -= under;
        }
        inFront += place;
    }
    for (const QRect& part : left)
        platform::x11::paintFromAround(image, part, image, known);
    QPixmap out = QPixmap::fromImage(image);
    out.setDevicePixelRatio(still.devicePixelRatio());
    return out;
}

namespace {

// Places the overlay directly where the window manager has not made it full screen. A button
// held meanwhile is a drag under way in the overlay, which the new native window would end: the
// question is asked again a while later.
void placeUnlessFullScreen(const QPointer<QWidget>& window, platform::WindowSystem& windowSystem,
                           const QRect& widgetRect, const QRect& rootPixels) {
    if (!window || !window->isVisible() || window->testAttribute(Qt::WA_DontShowOnScreen)) return;
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        QTimer::singleShot(kFullScreenPatience, window, [=, &windowSystem] {
            placeUnlessFullScreen(window, windowSystem, widgetRect, rootPixels);
        });
        return;
    }
    if (windowSystem.coversFullScreen(window->winId(), rootPixels)) return;
    core::logLine(std::string_view(
        "[Selection] The window manager left an overlay short of full screen; it is placed directly"));
    // The new flag makes a new native window; the toolkit places and raises it itself and hands it
    // the keyboard directly, as no window manager sees it.
    window->setWindowFlag(Qt::X11BypassWindowManagerHint, true);
    window->setGeometry(widgetRect);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void showOverlay(QWidget* window, platform::WindowSystem& windowSystem, const QRect& widgetRect) {
    ui::kit::FloatingWindow::Options options;
    options.tool = true;
    options.movable = false;
    options.acceptsFocus = true;
    new ui::kit::FloatingWindow(window, windowSystem, options);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setGeometry(widgetRect);
    if (QScreen* screen = QGuiApplication::screenAt(widgetRect.center())) {
        window->winId();
        if (window->windowHandle()) window->windowHandle()->setScreen(screen);
        window->setGeometry(widgetRect);
    }
    window->showFullScreen();
    window->raise();
    window->activateWindow();

    const QRect rootPixels = rootPixelsFromWidgetRect(QRectF(widgetRect)).toRect();
    QTimer::singleShot(kFullScreenPatience, window,
                       [window = QPointer<QWidget>(window), &windowSystem, widgetRect, rootPixels] {
                           placeUnlessFullScreen(window, windowSystem, widgetRect, rootPixels);
                       });
}

} // namespace zavoro::ui::selection
