/*
 * Shows a round countdown on the primary screen, filling with waves as the seconds pass, and
 * reports whether it ran out or was cut short. A one-second timer drives the number and sets the
 * next fill level, while two animations move the level and the waves between ticks by pushing
 * values into the view, which repaints on each change. Every end of a running countdown except
 * destruction goes through `end`, which stops the timers before it closes the view and calls back.
 */
#include "ui/recording/RecordingCountdownController.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace zavoro::ui::recording {

namespace {
constexpr int kDisc = 160;
constexpr double kTwoPi = 6.283185307179586;

std::pair<QColor, QColor> defaultPalette() {
    return {QColor(0x8B, 0x5C, 0xF6), QColor(0x3B, 0x82, 0xF6)};
}
} // namespace

// The area below a sine curve, closed along the bottom edge. `progress` 0 puts the mean level at
// the bottom and 1 at the top: at 0.25 in a 160 square it lies at y = 120. The wavelength is half
// the width, so two full waves fit across.
QPainterPath countdownWavePath(QSizeF size, double progress, double waveHeight, double offset) {
    const double w = size.width(), h = size.height();
    const double y0 = (1 - progress) * h;
    const double wavelength = 0.5 * w;
    QPainterPath path(QPointF(0, h));
    path.lineTo(0, y0);
    for (int x = 0; x <= int(std::floor(w)); ++x)
        path.lineTo(x, y0 + waveHeight * std::sin(x / wavelength * kTwoPi + offset));
    path.lineTo(w, h);
    path.closeSubpath();
    return path;
}

// It has no parent and deletes itself on close, so whoever closes it must not use the pointer
// afterwards. It takes neither focus nor mouse input, leaving the windows beneath usable while it
// counts.
CountdownView::CountdownView(int total, CountdownPalette palette, bool translucent)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool |
                           Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput),
      total_(total), remaining_(total), translucent_(translucent), palette_(std::move(palette)) {
    setAttribute(Qt::WA_TranslucentBackground, translucent_);
    setAttribute(Qt::WA_NoSystemBackground, translucent_);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kDisc, kDisc);
    // Without blending the corners around the disc would show as a square, so the window itself is
    // cut to the circle.
    if (!translucent_) setMask(QRegion(0, 0, kDisc, kDisc, QRegion::Ellipse));
    setWindowTitle(QStringLiteral("Countdown"));
}

void CountdownView::setRemaining(int r) {
    remaining_ = r;
    update();
}

void CountdownView::setProgress(double p) {
    progress_ = p;
    update();
}

void CountdownView::setWaveOffset(double o) {
    waveOffset_ = o;
    update();
}

void CountdownView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(0, 0, kDisc, kDisc);
    QPainterPath circle;
    circle.addEllipse(disc);
    // Nothing shows through an unblended window: its disc is the dark fill at full strength.
    p.fillPath(circle, QColor(0, 0, 0, translucent_ ? int(0.85 * 255) : 255));
    p.setClipPath(circle);
    // The palette is asked again at every paint, so changed colours appear with the next frame.
    const auto [primary, secondary] = palette_ ? palette_() : defaultPalette();
    auto alpha = [](QColor c, double a) {
        c.setAlphaF(a);
        return c;
    };
    // Three layers from back to front, shifted by 0.5 radians from one to the next so that their
    // crests do not coincide.
    p.fillPath(countdownWavePath(disc.size(), progress_, 6, waveOffset_), alpha(secondary, 0.4));
    p.fillPath(countdownWavePath(disc.size(), progress_, 8, waveOffset_ + 0.5), alpha(primary, 0.5));
    QLinearGradient g(0, 0, 0, kDisc);
    g.setColorAt(0, alpha(primary, 0.7));
    g.setColorAt(1, alpha(secondary, 0.6));
    p.fillPath(countdownWavePath(disc.size(), progress_, 5, waveOffset_ + 1.0), g);
    p.setClipping(false);
    QFont font = p.font();
    font.setPixelSize(72);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0, 0, 0, int(0.3 * 255)));
    p.drawText(disc.translated(0, 2), Qt::AlignCenter, QString::number(remaining_));
    p.setPen(Qt::white);
    p.drawText(disc, Qt::AlignCenter, QString::number(remaining_));
}

RecordingCountdownController::RecordingCountdownController(CountdownPalette palette, QObject* parent)
    : QObject(parent), palette_(std::move(palette)) {
    secondTimer_.setInterval(1000);
    connect(&secondTimer_, &QTimer::timeout, this, &RecordingCountdownController::tick);
    fill_.setDuration(1000);
    connect(&fill_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        if (panel_) panel_->setProgress(v.toDouble());
    });
    waves_.setDuration(1500);
    waves_.setLoopCount(-1);
    waves_.setStartValue(0.0);
    // The sine has the same value at 0 and at a full turn, so the endless loop restarts without a
    // jump.
    waves_.setEndValue(kTwoPi);
    connect(&waves_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        if (panel_) panel_->setWaveOffset(v.toDouble());
    });
}

RecordingCountdownController::~RecordingCountdownController() {
    if (panel_) panel_->close();
}

void RecordingCountdownController::showCountdown(int seconds, std::function<void(bool)> done) {
    if (seconds < 1) {
        if (done) done(true);
        return;
    }
    // Must run before `done_` is overwritten: the replaced countdown's callback gets false, not
    // the new one's.
    end(false); // a newer countdown replaces the running one
    total_ = seconds;
    steps_ = 0;
    done_ = std::move(done);
    panel_ = new CountdownView(seconds, palette_, composited_ ? composited_() : true);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        panel_->move(area.x() + (area.width() - kDisc) / 2, area.y() + (area.height() - kDisc) / 2);
    }
    panel_->show();
    waves_.start();
    secondTimer_.start();
}

void RecordingCountdownController::tick() {
    if (!panel_) return end(false);
    ++steps_;
    const int remaining = std::max(total_ - steps_, 0);
    panel_->setRemaining(remaining);
    fill_.stop();
    // Starts from the level now on show, so a tick that comes before the last fill has finished
    // causes no jump.
    fill_.setStartValue(panel_->progress());
    // With a total of 3 the targets are 1/3, 2/3 and 1. `total_` is at least 1 here, as shorter
    // countdowns are answered without starting the timer.
    fill_.setEndValue(double(total_ - remaining) / total_);
    fill_.start();
    // The last tick ends the countdown in the same turn, so its 0 and its final fill are not
    // animated.
    if (steps_ >= total_) end(true);
}

void RecordingCountdownController::cancelCountdown() {
    end(false);
}

void RecordingCountdownController::end(bool finished) {
    secondTimer_.stop();
    fill_.stop();
    waves_.stop();
    if (panel_) {
        if (finished) panel_->setProgress(1.0);
        panel_->close();
    }
    panel_ = nullptr;
    // The callback is taken out before it is called, and called last, so it may start another
    // countdown from within, and a repeated `end` reports nothing twice.
    if (auto done = std::exchange(done_, nullptr)) done(finished);
}

} // namespace zavoro::ui::recording
