#pragma once
// Where the desktop has no tray (GNOME without its AppIndicator extension, a bare window
// manager), this small floating control stands in for the tray item while a recording runs: a
// red dot (two bars while paused) with the running time, Pause or Continue, and Stop. It sits
// like the recording bar, centred 24 above the bottom of the primary screen's free area, and
// is one of our windows, so the screen recorder leaves it out of the picture. Its two buttons
// are the bar's controls: the bar's hover highlight glides under the one hovered, whose symbol
// takes the accent colour.

#include "platform/WindowSystem.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::recording {

class BarButton;
class BarHover;
class HoverHighlight;

class RecordingFallbackControl : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> pause;
        std::function<void()> resume;
        std::function<void()> stop;
    };
    RecordingFallbackControl(Actions actions, kit::ThemeManager& theme, platform::WindowSystem& windowSystem);
    ~RecordingFallbackControl() override;

    // The running time (" 00:12") and whether the recording is paused.
    void setReading(const QString& time, bool paused);
    QString timeText() const;
    bool isPaused() const { return paused_; }
    BarButton* pauseButton() const { return pause_; }
    BarButton* stopButton() const { return stop_; }
    HoverHighlight* highlight() const { return highlight_; }

    // Centred 24 above the bottom of the primary screen's free area; placed again whenever the
    // screens change while it shows.
    void place();

protected:
    void paintEvent(QPaintEvent*) override;
    void leaveEvent(QEvent*) override;
    void showEvent(QShowEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeAgain();

    Actions actions_;
    kit::ThemeManager& theme_;
    QLabel* time_;
    std::unique_ptr<BarHover> hover_;
    HoverHighlight* highlight_;
    BarButton* pause_;
    BarButton* stop_;
    bool paused_ = false;
    bool placedOnScreen_ = false;
};

} // namespace zavoro::ui::recording
