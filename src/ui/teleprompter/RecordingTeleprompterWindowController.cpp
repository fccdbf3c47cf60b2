#include "ui/teleprompter/RecordingTeleprompterWindowController.h"

#include "core/UserDefaults.h"
#include "speech/TeleprompterService.h"

namespace zavoro {

QString rawValue(RecordingTeleprompterPresentationMode mode) {
    return mode == RecordingTeleprompterPresentationMode::island ? QStringLiteral("island")
                                                                 : QStringLiteral("window");
}

std::optional<RecordingTeleprompterPresentationMode> presentationModeFromRaw(const QString& raw) {
    if (raw == QLatin1String("window")) return RecordingTeleprompterPresentationMode::window;
    if (raw == QLatin1String("island")) return RecordingTeleprompterPresentationMode::island;
    return std::nullopt;
}

RecordingTeleprompterWindowController::RecordingTeleprompterWindowController(
    UserDefaults& defaults, speech::TeleprompterService& teleprompter, QObject* parent)
    : QObject(parent), defaults_(defaults), teleprompter_(teleprompter) {
    if (auto stored = defaults_.stringValue(presentationModeKey))
        mode_ = presentationModeFromRaw(QString::fromStdString(*stored))
                    .value_or(RecordingTeleprompterPresentationMode::window);
}

void RecordingTeleprompterWindowController::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        overlayActive_ = false;
        waitingForStart_ = false;
    }
    updatePanel();
}

void RecordingTeleprompterWindowController::setPresentationMode(RecordingTeleprompterPresentationMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    defaults_.setString(presentationModeKey, rawValue(mode).toStdString());
    if (shown_ && presenter_) presenter_(true, mode_);
    updatePanel();
}

void RecordingTeleprompterWindowController::setSelectionOverlayActive(bool active) {
    overlayActive_ = active;
    updatePanel();
}

void RecordingTeleprompterWindowController::setWaitingForRecordingStart(bool waiting) {
    waitingForStart_ = waiting;
    updatePanel();
}

void RecordingTeleprompterWindowController::setPanelPresenter(
    std::function<void(bool, RecordingTeleprompterPresentationMode)> presenter) {
    presenter_ = std::move(presenter);
}

void RecordingTeleprompterWindowController::updatePanel() {
    const bool show = enabled_ && teleprompter_.currentScript().has_value() && teleprompter_.isVisible() &&
                      !overlayActive_ &&
                      !(waitingForStart_ && mode_ == RecordingTeleprompterPresentationMode::window);
    if (show == shown_) return;
    shown_ = show;
    if (presenter_) presenter_(show, mode_);
    emit panelShownChanged(show);
}

} // namespace zavoro
