#include "ui/recording/StatusButtons.h"

#include "services/UpdateService.h"

namespace zavoro {

SystemAudioButton::SystemAudioButton(BarHover& hover, ThemeManager& theme, std::function<void()> onToggle,
                                     QWidget* parent)
    : BarButton(QStringLiteral("system"), hover, theme, parent) {
    setAction(std::move(onToggle));
    setEnabledState(false);
}

void SystemAudioButton::setEnabledState(bool on) {
    if (on) {
        setFace(QStringLiteral("speaker.wave.2"), QStringLiteral("System"), FaceColor::textPrimary);
        setToolTip(QStringLiteral("System audio enabled - click to disable"));
    } else {
        setFace(QStringLiteral("speaker.slash"), QStringLiteral("System"), FaceColor::textTertiary);
        setToolTip(QStringLiteral("System audio disabled - click to enable"));
    }
}

SelfieButton::SelfieButton(BarHover& hover, ThemeManager& theme, std::function<void()> onRequestPermission,
                           std::function<void()> onShowOverlay, QWidget* parent)
    : BarButton(QStringLiteral("cameraOnly"), hover, theme, parent), request_(std::move(onRequestPermission)),
      show_(std::move(onShowOverlay)) {
    setPermission(PermissionStatus::notDetermined);
}

void SelfieButton::setPermission(PermissionStatus status) {
    if (status == PermissionStatus::granted) {
        setFace(QStringLiteral("person"), QStringLiteral("Selfie"), FaceColor::textPrimary);
        setToolTip(QStringLiteral("Record yourself with camera only"));
        setAction(show_);
    } else {
        setFace(QStringLiteral("person"), QStringLiteral("Selfie"), FaceColor::textTertiary,
                FaceBadge::permission);
        setToolTip(QStringLiteral("Camera permission required"));
        setAction(request_);
    }
}

UpdateButton::UpdateButton(BarHover& hover, ThemeManager& theme, UpdateService& updates, QWidget* parent)
    : BarButton(QStringLiteral("update"), hover, theme, parent), updates_(updates) {
    setAction([this] {
        if (updates_.state().kind == UpdateState::Kind::available) updates_.downloadAndInstallUpdate();
    });
    connect(&updates_, &UpdateService::stateChanged, this, [this] {
        refresh();
        const UpdateState& state = updates_.state();
        if (state.kind == UpdateState::Kind::readyToInstall && !state.archivePath.isEmpty())
            updates_.installUpdate(state.archivePath);
    });
    refresh();
}

void UpdateButton::refresh() {
    switch (updates_.state().kind) {
    case UpdateState::Kind::available:
        setFace(QStringLiteral("arrow.down.circle"), QStringLiteral("Update"), FaceColor::accentPrimary,
                FaceBadge::redDot);
        setToolTip(QStringLiteral("Update available - Click to download"));
        setEnabled(true);
        break;
    case UpdateState::Kind::downloading:
        setFace(QStringLiteral("arrow.down.circle"), QStringLiteral("Updating"), FaceColor::accentPrimary);
        setToolTip(QStringLiteral("Downloading update..."));
        setEnabled(true);
        break;
    case UpdateState::Kind::readyToInstall:
        setFace(QStringLiteral("checkmark.circle"), QStringLiteral("Installing..."), FaceColor::green);
        setToolTip(QStringLiteral("Installing update..."));
        setEnabled(false);
        break;
    default:
        break;
    }
}

} // namespace zavoro
