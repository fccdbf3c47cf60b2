#include "app/ShellCompanions.h"

#include "capture/AudioLevelMonitor.h"
#include "ui/shell/PlaceholderViews.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace zavoro {

namespace {
class BorderWindow : public QWidget {
public:
    explicit BorderWindow(const QRect& area)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput | Qt::Tool) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_QuitOnClose, false);
        setGeometry(area.adjusted(-kWidth, -kWidth, kWidth, kWidth));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(QColor(255, 59, 48), kWidth));
        p.drawRect(rect().adjusted(kWidth / 2, kWidth / 2, -kWidth / 2 - 1, -kWidth / 2 - 1));
    }

private:
    static constexpr int kWidth = 3;
};

QRect primaryArea() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 720);
}
} // namespace

CameraPiPWindowController::~CameraPiPWindowController() {
    delete window_;
}

void CameraPiPWindowController::orderOut() {
    if (window_) window_->hide();
}

void CameraPiPWindowController::show() {
    if (window_) return;
    window_ = new CameraBubblePlaceholder();
    const QRect area = primaryArea();
    constexpr int margin = 24;
    window_->move(area.right() - window_->width() - margin, area.bottom() - window_->height() - margin);
    window_->show();
}

void CameraPiPWindowController::bringToFront() {
    if (!window_) return;
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void AudioLevelMonitorMeter::startMonitoring() {
    monitor_.startMonitoring(std::nullopt);
}

void AudioLevelMonitorMeter::stopMonitoring() {
    monitor_.stopMonitoring();
}

RecordingAreaBorderController::~RecordingAreaBorderController() {
    delete window_;
}

void RecordingAreaBorderController::show(const QRect& area) {
    remove();
    window_ = new BorderWindow(area);
    window_->show();
}

void RecordingAreaBorderController::remove() {
    delete window_;
}

RecordingPickers placeholderRecordingPickers() {
    RecordingPickers pickers;
    pickers.showDisplaySelection = [] {
        for (QScreen* screen : QGuiApplication::screens()) {
            auto* overlay = new SelectionOverlayPlaceholder(QStringLiteral("Choose the display to record"),
                                                            screen->geometry());
            overlay->show();
            overlay->activateWindow();
        }
    };
    pickers.showAreaSelection = [] {
        QScreen* screen = QGuiApplication::primaryScreen();
        const QRect display = screen ? screen->geometry() : QRect(0, 0, 1280, 720);
        QRect area(0, 0, 1280, 720);
        area.moveCenter(display.center());
        auto* overlay = new SelectionOverlayPlaceholder(QStringLiteral("Crop area"), area);
        overlay->show();
        overlay->activateWindow();
    };
    return pickers;
}

} // namespace zavoro
