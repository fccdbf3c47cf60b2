#pragma once
// The recording teleprompter's two panels. The window panel: a frameless, resizable window
// above other windows holding the teleprompter card, which fills it (the panel is what moves,
// by its background, and resizes, by its edges). The island: a compact dark body hanging from
// the top of the primary screen, never taking the keyboard, with the script as a short column
// of sentences that reads itself along in time (unless the voice is followed) and the compact
// control bar in its bottom bar; shaped to its outline without a compositing manager.

#include "ui/teleprompter/TeleprompterScriptArea.h"

#include <QWidget>

#include <functional>

namespace zavoro::services {
class AppSettingsStore;
} // namespace zavoro::services
namespace zavoro::ui::teleprompter {
class RecordingTeleprompterPlaybackState;
} // namespace zavoro::ui::teleprompter
namespace zavoro::core {
class UserDefaults;
} // namespace zavoro::core
namespace zavoro::platform {
class WindowSystem;
} // namespace zavoro::platform
namespace zavoro::speech {
class TeleprompterService;
} // namespace zavoro::speech

namespace zavoro::ui::teleprompter {

struct RecordingTeleprompterPanelHooks {
    std::function<bool()> isIslandMode;
    std::function<void()> togglePresentation;
    std::function<void()> disable;
};

QWidget* makeWindowPanel(speech::TeleprompterService& service, services::AppSettingsStore& settings,
                         core::UserDefaults& defaults, RecordingTeleprompterPlaybackState& playback,
                         platform::WindowSystem& windowSystem, RecordingTeleprompterPanelHooks hooks,
                         ui::teleprompter::MonotonicClock clock);
QWidget* makeIslandPanel(speech::TeleprompterService& service, services::AppSettingsStore& settings,
                         RecordingTeleprompterPlaybackState& playback, platform::WindowSystem& windowSystem,
                         RecordingTeleprompterPanelHooks hooks, ui::teleprompter::MonotonicClock clock);

// The island's sentence column: one line per segment, the current one read up to its
// highlighted word, earlier ones all orange, moved up once the reading passes the third line.
class NotchTeleprompterTextView : public QWidget {
    Q_OBJECT
public:
    NotchTeleprompterTextView(speech::TeleprompterService& service, services::AppSettingsStore& settings,
                              RecordingTeleprompterPlaybackState& playback, QWidget* parent = nullptr);
    double columnOffset() const;
    int highlightedWord() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    speech::TeleprompterService& service_;
    services::AppSettingsStore& settings_;
    RecordingTeleprompterPlaybackState& playback_;
};

class RecordingTeleprompterIslandView : public QWidget {
    Q_OBJECT
public:
    RecordingTeleprompterIslandView(speech::TeleprompterService& service,
                                    services::AppSettingsStore& settings,
                                    RecordingTeleprompterPlaybackState& playback,
                                    RecordingTeleprompterPanelHooks hooks,
                                    ui::teleprompter::MonotonicClock clock, QWidget* parent = nullptr);
    // One step of the time-driven reading, as the loop's timer runs it.
    void tick();
    void startLoop();
    void stopLoop();
    bool isLoopRunning() const { return timer_.isActive(); }
    NotchTeleprompterTextView* text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void trackingChanged();

    speech::TeleprompterService& service_;
    services::AppSettingsStore& settings_;
    RecordingTeleprompterPlaybackState& playback_;
    ui::teleprompter::MonotonicClock clock_;
    NotchTeleprompterTextView* text_;
    QWidget* bottomBar_;
    QTimer timer_;
    std::optional<double> lastTick_;
};

} // namespace zavoro::ui::teleprompter
