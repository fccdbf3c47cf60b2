#pragma once
// The teleprompter card's script area: the script's rows in a column drawn moved up by the
// scroll offset inside a clipped area (no wheel, no drag), moved only by the auto-scroll
// loop: plain scrolling at the set speed, or following the reader's voice to the spoken
// place. It keeps the service's current segment and reading place in step with the column,
// colours what has been read, and reports the reading progress for the card's ring.
//
// The loop ticks on a timer (60 a second, 30 while recording) and measures time with the
// given monotonic clock. Rows are laid out once per width, font size and script; with the
// graphics-acceleration setting each row is drawn once into a pixmap and reused until its
// highlight changes.

#include "ui/teleprompter/TeleprompterScrolling.h"
#include "ui/teleprompter/TeleprompterTextLayout.h"

#include <QPixmap>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zavoro::services {
class AppSettingsStore;
} // namespace zavoro::services
namespace zavoro::speech {
class TeleprompterService;
} // namespace zavoro::speech

namespace zavoro::ui::teleprompter {

// Seconds of a monotonic clock.
using MonotonicClock = std::function<double()>;
MonotonicClock steadyClock();

class TeleprompterScriptArea : public QWidget {
    Q_OBJECT
public:
    TeleprompterScriptArea(::zavoro::speech::TeleprompterService& service,
                           services::AppSettingsStore& settings, MonotonicClock clock = steadyClock(),
                           QWidget* parent = nullptr);
    ~TeleprompterScriptArea() override;

    // The host's recording and its pause; a new recording starts the script from the top.
    void setRecording(bool recording, bool paused);
    bool isRecording() const { return recording_; }
    bool isPaused() const { return paused_; }
    // A drag of the card pauses the scrolling.
    void setInteracting(bool interacting) { interacting_ = interacting; }
    void setCardHeight(double height) { cardHeight_ = height; }
    // Back to the top, progress 0 (the control bar's reset).
    void resetScroll();

    void startAutoScroll();
    void stopAutoScroll();
    bool isAutoScrollRunning() const { return timer_.isActive(); }
    int tickInterval() const { return timer_.interval(); }
    // One tick of the loop, as the timer runs it.
    void tick();

    double scrollOffset() const { return scrollOffset_; }
    double targetScrollOffset() const { return targetScrollOffset_; }
    double readingProgress() const { return readingProgress_; }
    const ColumnGeometry& geometry() const { return geometry_; }
    // The word up to which row `index` is drawn in orange (-1: none).
    int highlightedWordIndex(int index) const;

signals:
    void readingProgressChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Row {
        std::unique_ptr<TeleprompterTextLayout> layout; // unhighlighted, for the height
        QPixmap cached;
        int cachedWord = -2;
        double cachedRatio = 0;
    };
    void scriptChanged();
    void relayout();
    void updateTarget();
    void updateReadingProgress();
    void updateSpeechTracking();
    void restart();
    HighlightInputs highlightInputs() const;
    double columnWidth() const;

    ::zavoro::speech::TeleprompterService& service_;
    services::AppSettingsStore& settings_;
    MonotonicClock clock_;
    QTimer timer_;
    std::optional<double> lastTick_;
    bool recording_ = false;
    bool paused_ = false;
    bool interacting_ = false;
    double cardHeight_ = 300;
    double scrollOffset_ = 0;
    double targetScrollOffset_ = 0;
    double readingProgress_ = 0;
    ColumnGeometry geometry_;
    QUuid scriptId_;
    std::vector<Row> rows_;
    double laidOutWidth_ = -1;
};

} // namespace zavoro::ui::teleprompter
