#pragma once
// The recording teleprompter: whether its panel shows while a screen recording is prepared and
// runs, and how: as a floating window or as an island at the top of the screen (kept under
// "RecordingTeleprompterPresentationMode"). The panel shows only while enabled, a script is
// loaded and the teleprompter is visible, no selection overlay is active, and it is not waiting
// in window mode for a recording to start.
//
// It follows the screen-recording coordinator's states (handleRecordingState, delivered
// queued): in window mode the panel appears once the recording runs, lets clicks through while
// it runs unpaused (unless the demo plays), is destroyed when the recording stops and comes
// back a second after it; the island stays through the stop. The script starts from its top
// when a recording first reaches the recording state, never on a resume. Switched on by a
// selection overlay's start, the teleprompter switches itself off after a recording that ended
// with no script shown.
//
// With panel services the controller builds the panels itself; without them it only decides
// (and tells a presenter).

#include "ui/teleprompter/RecordingTeleprompterPlaybackState.h"
#include "ui/teleprompter/TeleprompterScriptArea.h"

#include "recording/RecordingState.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace zavoro::services {
class AppSettingsStore;
} // namespace zavoro::services
namespace zavoro::core {
class UserDefaults;
} // namespace zavoro::core
namespace zavoro::platform {
class WindowSystem;
} // namespace zavoro::platform
namespace zavoro::core {
class Scheduler;
} // namespace zavoro::core
namespace zavoro::speech {
class TeleprompterService;
} // namespace zavoro::speech

namespace zavoro::ui::teleprompter {

enum class RecordingTeleprompterPresentationMode { window, island };

QString rawValue(RecordingTeleprompterPresentationMode mode);
std::optional<RecordingTeleprompterPresentationMode> presentationModeFromRaw(const QString& raw);

// The window panel's first frame: 520 × 380 in the top-right corner of `available`, 24 in.
QRect defaultWindowPanelFrame(const QRect& available);
// A stored frame put back onto the screen it mostly lies on (else the first), kept at least
// 260 × 180 and inside that screen's available area.
QRect restoredWindowPanelFrame(const QRect& stored, const QList<QRect>& availableAreas);
// The island's frames hanging from the top of the primary screen's available area, centred.
struct IslandFrames {
    QRect target;    // 520 × 320
    QRect collapsed; // 236 × 34
};
IslandFrames islandFrames(const QRect& available);

class RecordingTeleprompterWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr const char* presentationModeKey = "RecordingTeleprompterPresentationMode";
    static constexpr const char* windowFrameKey = "RecordingTeleprompterPanelFrame";
    // The window levels of the other platform: both stay above other windows here.
    static constexpr int modalPanelLevel = 8;
    static constexpr int statusBarLevel = 25;

    // Reads the stored mode (window when absent or unknown).
    RecordingTeleprompterWindowController(core::UserDefaults& defaults,
                                          ::zavoro::speech::TeleprompterService& teleprompter,
                                          QObject* parent = nullptr);
    ~RecordingTeleprompterWindowController() override;

    // What building the panels takes.
    struct PanelServices {
        services::AppSettingsStore& settings;
        platform::WindowSystem& windowSystem;
        core::Scheduler& scheduler; // the delayed restore
        ui::teleprompter::MonotonicClock clock = ui::teleprompter::steadyClock();
    };
    void setPanelServices(PanelServices services);

    bool isEnabled() const { return enabled_; }
    // Switching off also forgets the recording-time states and a pending restore.
    void setEnabled(bool enabled);
    RecordingTeleprompterPresentationMode presentationMode() const { return mode_; }
    // Stores a mode that differs from the current one and lays the panel out again.
    void setPresentationMode(RecordingTeleprompterPresentationMode mode);

    // The selection overlays: active while one is open (its panel destroyed meanwhile).
    void setSelectionOverlayActive(bool active);
    // A selection overlay closes to start a recording: enabled, waiting for the start, and
    // switched off again after it unless a script is shown then.
    void enableForRecordingStart();
    // One state of the screen-recording coordinator.
    void handleRecordingState(const ::zavoro::recording::RecordingState& state);

    // Shows or hides the panel from the current state.
    void updatePanel();
    void hidePanel(bool destroy);
    bool isPanelShown() const { return shown_; }
    // Where the panel's windows hear of it: shown or hidden, in which mode.
    void
    setPanelPresenter(std::function<void(bool shown, RecordingTeleprompterPresentationMode mode)> presenter);

    RecordingTeleprompterPlaybackState& playbackState() { return playback_; }
    // The panel built now (none before the first show and after a destroy).
    QWidget* panel() const { return panel_; }
    std::optional<RecordingTeleprompterPresentationMode> panelMode() const { return panelMode_; }
    bool isClickThrough() const { return clickThrough_; }
    int windowLevel() const { return level_; }
    bool hasStartedRecording() const { return hasStartedRecording_; }
    bool isRestorePending() const { return restoreToken_ != 0; }

signals:
    void panelShownChanged(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyInputShape();
    void updatePanelInteractivity();
    void ensurePanel();
    void updateIslandFrame();
    void syncIslandSpeechTracking(bool shown);
    void scheduleDelayedRestore();
    void cancelDelayedRestore();
    void saveWindowFrame();
    bool hasContent() const;
    void setShown(bool shown);

    core::UserDefaults& defaults_;
    ::zavoro::speech::TeleprompterService& teleprompter_;
    std::optional<PanelServices> panelServices_;
    RecordingTeleprompterPlaybackState playback_;
    bool enabled_ = false;
    RecordingTeleprompterPresentationMode mode_ = RecordingTeleprompterPresentationMode::window;
    bool overlayActive_ = false;
    bool waitingForStart_ = false;
    bool shouldAutoDisable_ = false;
    bool hasStartedRecording_ = false;
    bool realActiveRecording_ = false;
    bool shown_ = false;
    bool clickThrough_ = false;
    int level_ = modalPanelLevel;
    quint64 restoreToken_ = 0;
    quint64 nextToken_ = 0;
    QPointer<QWidget> panel_;
    std::optional<RecordingTeleprompterPresentationMode> panelMode_;
    std::optional<IslandFrames> islandFrames_;
    bool hasAnimatedIslandReveal_ = false;
    std::function<void(bool, RecordingTeleprompterPresentationMode)> presenter_;
};

} // namespace zavoro::ui::teleprompter
