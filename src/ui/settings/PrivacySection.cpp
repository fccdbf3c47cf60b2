/*
 * Builds one card of switches bound to the settings store and one card of four permission rows,
 * then keeps the rows in step with the permission service. A probe starts when the page is shown
 * or the service signals a change, and its answer fills the status and help text of the four rows
 * together. Row buttons take one of two ways: open() goes straight to the desktop's settings,
 * while request() asks first and falls back on open() after a refusal. The answers arrive through
 * callbacks, which hold the page by a guarded pointer.
 */
#include "ui/settings/PrivacySection.h"

#include "services/AppSettingsStore.h"
#include "ui/settings/SettingsBlocks.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zavoro::ui::settings {

// The switches capture the settings store by reference and the page keeps a reference to the
// permission service, so both have to outlive the page. `tell` may be empty.
PrivacySection::PrivacySection(kit::ThemeManager& theme, services::AppSettingsStore& settings,
                               services::PermissionService& permissions,
                               std::function<void(const QString&)> tell, QWidget* parent)
    : QWidget(parent), permissions_(permissions), tell_(std::move(tell)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    column->addWidget(
        new SectionHeader(theme, QStringLiteral("Privacy"), QStringLiteral("Manage your privacy settings")));
    auto* grid = new SettingsSectionGrid;

    auto* analytics = new SettingsCard(theme, 16);
    analytics->body()->addWidget(
        new CardTitle(theme, QStringLiteral("chart.bar.fill"), QStringLiteral("Analytics")));
    analytics->body()->addWidget(new SettingsToggle(
        theme, QStringLiteral("Usage analytics"),
        QStringLiteral("Help improve Zavoro with anonymous usage data"),
        [&settings] { return settings.collectUsageData(); },
        [&settings](bool on) { settings.setCollectUsageData(on); }));
    // The switch is only stored: nothing here sends crash reports.
    analytics->body()->addWidget(new SettingsToggle(
        theme, QStringLiteral("Crash reports"), QStringLiteral("Automatically send crash reports"),
        [&settings] { return settings.crashReports(); },
        [&settings](bool on) { settings.setCrashReports(on); }));
    grid->addCard(analytics);

    auto* card = new SettingsCard(theme, 16);
    card->body()->addWidget(
        new CardTitle(theme, QStringLiteral("lock.shield.fill"), QStringLiteral("Permissions")));
    // This button goes straight to the settings, whereas camera and microphone ask through
    // request() first.
    screen_ = new PermissionRow(theme, QStringLiteral("rectangle.dashed.badge.record"),
                                QStringLiteral("Screen Recording"),
                                QStringLiteral("Required for recording your screen"),
                                [this] { open(services::PermissionPane::screenRecording); });
    camera_ = new PermissionRow(theme, QStringLiteral("camera.fill"), QStringLiteral("Camera"),
                                QStringLiteral("Required for camera overlay"),
                                [this] { request(services::PermissionPane::camera); });
    microphone_ = new PermissionRow(theme, QStringLiteral("mic.fill"), QStringLiteral("Microphone"),
                                    QStringLiteral("Required for audio recording"),
                                    [this] { request(services::PermissionPane::microphone); });
    accessibility_ =
        new PermissionRow(theme, QStringLiteral("hand.raised.fill"), QStringLiteral("Accessibility"),
                          QStringLiteral("Required for Vuzev Adaz feature"), [this] {
                              // No answer is waited for here: the settings open right after the
                              // request, and a changed status reaches the row through
                              // refreshPermissions().
                              permissions_.requestAccessibilityPermission();
                              open(services::PermissionPane::accessibility);
                          });
    // Until the first probe answers, the rows read as denied, so the page does not show access it
    // has not confirmed.
    for (PermissionRow* r : {screen_, camera_, microphone_, accessibility_}) {
        r->setStatus(services::PermissionStatus::denied);
        card->body()->addWidget(r);
    }
    grid->addCard(card);
    column->addWidget(grid);
    column->addStretch(1);
    connect(&permissions_, &services::PermissionService::permissionStatusChanged, this,
            &PrivacySection::refreshPermissions);
}

// Accessibility leaves the switch and meets the final return. With no default case, a compiler can
// warn when a newly added pane is not handled here.
PermissionRow* PrivacySection::row(services::PermissionPane pane) const {
    switch (pane) {
    case services::PermissionPane::screenRecording:
        return screen_;
    case services::PermissionPane::camera:
        return camera_;
    case services::PermissionPane::microphone:
        return microphone_;
    case services::PermissionPane::accessibility:
        break;
    }
    return accessibility_;
}

void PrivacySection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refreshPermissions();
}

void PrivacySection::refreshPermissions() {
    // Each refresh asks the system again, so access taken away since shows as denied. The
    // probes run off the GUI thread; the rows change when they answer.
    permissions_.clearCachedStatuses();
    // The page may be destroyed while the probes run; the guarded pointer then reads null and the
    // answer is dropped.
    QPointer<PrivacySection> self(this);
    permissions_.checkAllPermissionsLater([self](services::PermissionStatuses found) {
        if (!self) return;
        services::PermissionService& p = self->permissions_;
        // A granted status clears the help text, so a problem from an earlier probe does not
        // linger on the row.
        const auto show = [](PermissionRow* row, services::PermissionStatus status, const QString& problem) {
            row->setStatus(status);
            row->setToolTip(status == services::PermissionStatus::granted ? QString() : problem);
        };
        // The problem texts are read here, once the answer is in, rather than when the probes are
        // started.
        show(self->screen_, found.screenRecording, p.screenRecordingProblem());
        show(self->camera_, found.camera, p.cameraProblem());
        show(self->microphone_, found.microphone, p.microphoneProblem());
        show(self->accessibility_, found.accessibility, p.accessibilityProblem());
    });
}

// A failed launch comes back as an error whose text goes to tell_; without tell_ the failure stays
// silent.
void PrivacySection::open(services::PermissionPane pane) {
    if (auto opened = permissions_.openSettings(pane); !opened && tell_) tell_(opened.error());
}

// For the camera and the microphone: a pane other than the camera takes the microphone branch
// below.
void PrivacySection::request(services::PermissionPane pane) {
    QPointer<PrivacySection> self(this);
    auto answered = [self, pane](services::PermissionStatus status) {
        if (!self) return;
        self->row(pane)->setStatus(status);
        // After a refusal the user is taken to the settings, where access can still be given.
        // Other statuses just update the row.
        if (status == services::PermissionStatus::denied) self->open(pane);
    };
    if (pane == services::PermissionPane::camera)
        permissions_.requestCameraPermission(answered);
    else
        permissions_.requestMicrophonePermission(answered);
}

} // namespace zavoro::ui::settings
