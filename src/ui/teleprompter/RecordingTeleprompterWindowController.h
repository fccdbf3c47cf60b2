#pragma once
// Whether the teleprompter panel shows while recording, and how: as a floating window or as
// an island at the top of the screen (kept under "RecordingTeleprompterPresentationMode").
// The panel shows only while enabled, a script is loaded and the teleprompter is visible, no
// selection overlay is active, and it is not waiting in window mode for a recording to start.
// The panel itself is the teleprompter windows' to draw; this controller tells it when to show.

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace zavoro {
class UserDefaults;
}

namespace zavoro::speech {
class TeleprompterService;
}

namespace zavoro {

enum class RecordingTeleprompterPresentationMode { window, island };

QString rawValue(RecordingTeleprompterPresentationMode mode);
std::optional<RecordingTeleprompterPresentationMode> presentationModeFromRaw(const QString& raw);

class RecordingTeleprompterWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr const char* presentationModeKey = "RecordingTeleprompterPresentationMode";

    // Reads the stored mode (window when absent or unknown).
    RecordingTeleprompterWindowController(UserDefaults& defaults, speech::TeleprompterService& teleprompter,
                                          QObject* parent = nullptr);

    bool isEnabled() const { return enabled_; }
    // Switching off also forgets the recording-time states.
    void setEnabled(bool enabled);
    RecordingTeleprompterPresentationMode presentationMode() const { return mode_; }
    // Stores a mode that differs from the current one and lays the panel out again.
    void setPresentationMode(RecordingTeleprompterPresentationMode mode);

    // The recording-time states that keep the panel away.
    void setSelectionOverlayActive(bool active);
    void setWaitingForRecordingStart(bool waiting);

    // Shows or hides the panel from the current state.
    void updatePanel();
    bool isPanelShown() const { return shown_; }
    // Where the panel's windows hear of it: shown or hidden, in which mode.
    void
    setPanelPresenter(std::function<void(bool shown, RecordingTeleprompterPresentationMode mode)> presenter);

signals:
    void panelShownChanged(bool shown);

private:
    UserDefaults& defaults_;
    speech::TeleprompterService& teleprompter_;
    bool enabled_ = false;
    RecordingTeleprompterPresentationMode mode_ = RecordingTeleprompterPresentationMode::window;
    bool overlayActive_ = false;
    bool waitingForStart_ = false;
    bool shown_ = false;
    std::function<void(bool, RecordingTeleprompterPresentationMode)> presenter_;
};

} // namespace zavoro
