/*
 * Turns a state into a face, a tooltip and click behaviour for three bar buttons. The sound and
 * selfie buttons are passive: their owner pushes the state in through a setter and gets clicks
 * back through callbacks. The update button instead listens to the update service, redraws on each
 * state change and moves the update along itself, downloading on a click and installing once an
 * archive path is there.
 */
#include "ui/recording/StatusButtons.h"

#include "services/UpdateService.h"
#include "ui/recording/DeviceMenus.h"

namespace zavoro::ui::recording {

SystemAudioButton::SystemAudioButton(BarHover& hover, kit::ThemeManager& theme,
                                     std::function<void()> onToggle, QWidget* parent)
    : BarButton(QStringLiteral("system"), hover, theme, parent) {
    // A click only calls back; the face does not flip until the owner calls setEnabledState().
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

SelfieButton::SelfieButton(BarHover& hover, kit::ThemeManager& theme,
                           std::function<void()> onRequestPermission, std::function<void()> onShowOverlay,
                           QWidget* parent)
    : BarButton(QStringLiteral("cameraOnly"), hover, theme, parent), request_(std::move(onRequestPermission)),
      show_(std::move(onShowOverlay)) {
    // Until another status is set, a click asks for camera permission.
    setPermission(services::PermissionStatus::notDetermined);
}

void SelfieButton::setPermission(services::PermissionStatus status, const QString& problem) {
    if (status == services::PermissionStatus::granted) {
        setFace(QStringLiteral("person"), QStringLiteral("Selfie"), FaceColor::textPrimary);
        setToolTip(QStringLiteral("Record yourself with camera only"));
        // Action and face change together: granted opens the overlay, and any other status leads
        // to the permission request.
        setAction(show_);
    } else {
        setFace(QStringLiteral("person"), QStringLiteral("Selfie"), FaceColor::textTertiary,
                FaceBadge::permission);
        setToolTip(cameraUnavailableTip(problem));
        setAction(request_);
    }
}

UpdateButton::UpdateButton(BarHover& hover, kit::ThemeManager& theme, services::UpdateService& updates,
                           QWidget* parent)
    : BarButton(QStringLiteral("update"), hover, theme, parent), updates_(updates) {
    // The control stays enabled while downloading, so the state is checked at click time; without
    // the check a click then would ask for the download again.
    setAction([this] {
        if (updates_.state().kind == services::UpdateState::Kind::available)
            updates_.downloadAndInstallUpdate();
    });
    connect(&updates_, &services::UpdateService::stateChanged, this, [this] {
        // The redraw comes first, so the button already reads "Installing..." and is disabled when
        // the service is asked to install.
        refresh();
        const services::UpdateState& state = updates_.state();
        if (state.kind == services::UpdateState::Kind::readyToInstall && !state.archivePath.isEmpty())
            updates_.installUpdate(state.archivePath);
    });
    refresh();
}

void UpdateButton::refresh() {
    switch (updates_.state().kind) {
    case services::UpdateState::Kind::available:
        setFace(QStringLiteral("arrow.down.circle"), QStringLiteral("Update"), FaceColor::accentPrimary,
                FaceBadge::redDot);
        setToolTip(QStringLiteral("Update available - Click to download"));
        setEnabled(true);
        break;
    case services::UpdateState::Kind::downloading:
        setFace(QStringLiteral("arrow.down.circle"), QStringLiteral("Updating"), FaceColor::accentPrimary);
        setToolTip(QStringLiteral("Downloading update..."));
        setEnabled(true);
        break;
    case services::UpdateState::Kind::readyToInstall:
        setFace(QStringLiteral("checkmark.circle"), QStringLiteral("Installing..."), FaceColor::green);
        setToolTip(QStringLiteral("Installing update..."));
        setEnabled(false);
        break;
    // Other states keep the last face, tooltip and enabled flag.
    default:
        break;
    }
}

} // namespace zavoro::ui::recording
