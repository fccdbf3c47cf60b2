#pragma once
// The countdown before a screen recording: a dark disc of 160 × 160 in the middle of the main
// screen with the remaining seconds and a waving fill that rises from empty to full. The
// window is frameless, stays on top, never takes focus and lets clicks through; it blends with
// the desktop under a compositing manager and is shaped to its disc without one (where its
// transparent corners would show black). A newer countdown or cancelCountdown() ends the
// running one (its caller hears false).

#include "recording/RecordingPresenters.h"

#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <utility>

namespace zavoro::ui::recording {

// The water surface of one wave inside a w × h rectangle (y downwards): from the bottom-left
// corner up to the water line, one point per whole x, then down to the bottom-right corner.
QPainterPath countdownWavePath(QSizeF size, double progress, double waveHeight, double offset);

// The two accent colours of the current theme: accentPrimary, accentSecondary.
using CountdownPalette = std::function<std::pair<QColor, QColor>()>;

class CountdownView final : public QWidget {
    Q_OBJECT
public:
    // `translucent`: a compositing manager blends the window; else it is shaped to its disc.
    CountdownView(int total, CountdownPalette palette, bool translucent = true);
    int remaining() const { return remaining_; }
    double progress() const { return progress_; }
    void setRemaining(int r);
    void setProgress(double p);
    void setWaveOffset(double o);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int total_, remaining_;
    bool translucent_;
    double progress_ = 0, waveOffset_ = 0;
    CountdownPalette palette_;
};

class RecordingCountdownController final : public QObject, public ::zavoro::recording::RecordingCountdown {
    Q_OBJECT
public:
    explicit RecordingCountdownController(CountdownPalette palette = {}, QObject* parent = nullptr);
    ~RecordingCountdownController() override;

    // Asked at each countdown whether a compositing manager runs (none set: one is assumed).
    void setCompositingProbe(std::function<bool()> composited) { composited_ = std::move(composited); }

    void showCountdown(int seconds, std::function<void(bool finished)> done) override;
    void cancelCountdown() override;

    // The panel on screen, or none.
    CountdownView* panel() const { return panel_; }

private:
    void tick();
    void end(bool finished);

    CountdownPalette palette_;
    std::function<bool()> composited_;
    QPointer<CountdownView> panel_;
    QTimer secondTimer_;
    QVariantAnimation fill_, waves_;
    std::function<void(bool)> done_;
    int total_ = 0, steps_ = 0;
};

} // namespace zavoro::ui::recording
