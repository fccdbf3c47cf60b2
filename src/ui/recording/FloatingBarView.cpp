/*
 * Builds the recording bar and keeps its controls in step with permissions, settings and devices.
 * Control callbacks change the settings, the devices or the camera bubble; change signals and the
 * callbacks themselves then lead to refresh(), which hands the controls their values again. While
 * the bar is shown, one timer steps the audio meter and another rereads the permissions. The first
 * showing also runs the startup sequence, which after a pause reads the permissions, refreshes the
 * devices if there is access, and starts the entrance. Replies to permission requests check alive_
 * first, since they may come after the bar is gone.
 */
#include "ui/recording/FloatingBarView.h"

#include "capture/AudioLevelMonitor.h"
#include "capture/DeviceManager.h"
#include "core/Futures.h"
#include "core/Log.h"
#include "core/Scheduler.h"
#include "editing/SubtitleFiles.h"
#include "services/AppSettingsStore.h"
#include "services/UpdateService.h"
#include "services/WorkspaceRouter.h"
#include "speech/TeleprompterService.h"
#include "ui/kit/FloatingWindow.h"
#include "ui/kit/Style.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeManager.h"
#include "ui/recording/BarButton.h"
#include "ui/recording/BarRules.h"
#include "ui/recording/CameraBubble.h"
#include "ui/recording/DeviceMenus.h"
#include "ui/recording/IOSCaptureResolver.h"
#include "ui/recording/StatusButtons.h"
#include "ui/recording/TeleprompterMenuButton.h"
#include "ui/teleprompter/RecordingTeleprompterWindowController.h"

#include <QHBoxLayout>
#include <QPainter>

namespace zavoro::ui::recording {

namespace {
constexpr double kStartupPause = 0.5;
constexpr int kPermissionRefreshMs = 2000;
constexpr double kCornerRadius = 16;

// Runs `f`, or does nothing when it was left out.
std::function<void()> call(const std::function<void()>& f) {
    // The wrapper holds its own copy of `f`, so it can be kept after the argument is gone.
    return [f] {
        if (f) f();
    };
}
} // namespace

FloatingBarView::FloatingBarView(FloatingBarServices services, FloatingBarActions actions, QWidget* parent)
    : QWidget(parent), s_(std::move(services)), a_(std::move(actions)), hover_(std::make_unique<BarHover>()),
      clock_(s_.clock ? s_.clock : ui::kit::steadyMotionClock()),
      entranceTicker_(new ui::kit::MotionTicker([this] { return entranceFrame(); }, this)) {
    setObjectName(QStringLiteral("floating-bar"));
    setAccessibleName(QStringLiteral("Recording bar"));
    setAttribute(Qt::WA_Hover);
    // The controls must exist before anything is connected: refresh() uses most of them without a
    // null check.
    build();

    meterTimer_.setInterval(int(kAudioMeterInterval * 1000));
    connect(&meterTimer_, &QTimer::timeout, this, &FloatingBarView::updateAudioMeter);
    // The poll and the service's signal call the same method, so a change of access is picked up
    // even when no signal announces it.
    permissionTimer_.setInterval(kPermissionRefreshMs);
    connect(&permissionTimer_, &QTimer::timeout, this, &FloatingBarView::refreshPermissionStatus);
    connect(&s_.permissions, &services::PermissionService::permissionStatusChanged, this,
            &FloatingBarView::refreshPermissionStatus);

    // Every change the bar shows.
    services::AppSettingsStore& st = s_.settings;
    capture::DeviceManager& dm = s_.devices;
    for (auto signal : {&services::AppSettingsStore::recordSystemAudioChanged,
                        &services::AppSettingsStore::micAnimationEnabledChanged,
                        &services::AppSettingsStore::isCameraPreviewHiddenChanged})
        connect(&st, signal, this, &FloatingBarView::refresh);
    // Switching the camera on brings the bubble back only with access and while the preview is not
    // marked hidden. The menu's enable callback clears that mark second, so it shows the bubble
    // itself.
    connect(&st, &services::AppSettingsStore::isCameraDisabledChanged, this, [this] {
        refresh();
        if (s_.settings.isCameraDisabled())
            orderBubbleOut();
        else if (cameraStatus_ == services::PermissionStatus::granted && !s_.settings.isCameraPreviewHidden())
            showCameraBubble();
    });
    connect(&st, &services::AppSettingsStore::micEnabledChanged, this, [this] {
        refresh();
        updateAudioMonitoring();
    });
    connect(&dm, &capture::DeviceManager::availableCamerasChanged, this, [this] {
        // A camera plugged in or out changes whether one may be used, too: read that first.
        setCameraStatus(s_.permissions.checkCameraPermission());
        refresh();
        // appeared_ holds the bubble back until the startup sequence has got that far, as its own
        // device refresh can end up here. A bubble already shown is not raised again.
        if (!s_.devices.availableCameras().empty() && cameraStatus_ == services::PermissionStatus::granted &&
            !s_.settings.isCameraDisabled() && !s_.settings.isCameraPreviewHidden() && !cameraPiPVisible_ &&
            appeared_)
            showCameraBubble();
    });
    // Monitoring has to follow the device: another choice changes what is listened to, and losing
    // the last microphone stops it.
    for (auto signal : {&capture::DeviceManager::availableMicrophonesChanged,
                        &capture::DeviceManager::selectedMicrophoneIdChanged})
        connect(&dm, signal, this, [this] {
            refresh();
            updateAudioMonitoring();
        });
    for (auto signal : {&capture::DeviceManager::selectedCameraIdChanged,
                        &capture::DeviceManager::availableIOSDevicesChanged,
                        &capture::DeviceManager::selectedIOSDeviceIdChanged,
                        &capture::DeviceManager::connectedAppleUSBDevicesChanged})
        connect(&dm, signal, this, &FloatingBarView::refresh);
    if (s_.bubble)
        connect(s_.bubble, &CameraPiPWindowController::onScreenChanged, this, [this](bool onScreen) {
            // The window manager and the bubble's own menu take it off screen too.
            if (!onScreen && cameraPiPVisible_) {
                // Only the bar's own flag follows here; the stored preview setting is left as it
                // was.
                cameraPiPVisible_ = false;
                refresh();
            }
        });
    if (s_.teleprompter) {
        connect(s_.teleprompter, &speech::TeleprompterService::currentScriptChanged, this,
                &FloatingBarView::refresh);
        connect(s_.teleprompter, &speech::TeleprompterService::isVisibleChanged, this,
                &FloatingBarView::refresh);
    }
    if (s_.updates) {
        connect(s_.updates, &services::UpdateService::stateChanged, this, &FloatingBarView::refresh);
        connect(s_.updates, &services::UpdateService::openAboutForUpdate, this, [this] {
            // The section is chosen before settings open, so that it is already in place when they
            // do.
            if (s_.router) s_.router->setSelectedSettingsSection(services::SettingsSection::about);
            if (a_.openSettings) a_.openSettings();
        });
    }
    connect(&s_.theme, &kit::ThemeManager::isDarkModeChanged, this, [this] {
        refresh();
        // refresh() renews the controls; the bar's own fill takes its colours from the theme in
        // paintEvent and needs this repaint.
        update();
    });
    connect(hover_.get(), &BarHover::hoveredIdChanged, this, &FloatingBarView::moveHighlight);
    // Gives the controls their first values. The permissions have not been read yet; the startup
    // sequence does that.
    refresh();
}

// Callbacks still under way share the flag behind alive_, so they can read it once the bar has
// been destroyed and then leave its members alone.
FloatingBarView::~FloatingBarView() {
    *alive_ = false;
}

void FloatingBarView::build() {
    highlight_ = new HoverHighlight(s_.theme, this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(8);
    // The bar takes exactly the size of its row, so it shrinks or grows as the update button is
    // hidden or shown.
    row->setSizeConstraint(QLayout::SetFixedSize);

    const QList<BarButton*> devices = buildDeviceControls();
    const QList<BarButton*> sources = buildSourceButtons();
    const QList<BarButton*> tools = buildToolButtons();

    for (QWidget* w : devices)
        row->addWidget(w);
    row->addWidget(new BarDivider(s_.theme, this));
    for (QWidget* w : sources)
        row->addWidget(w);
    row->addWidget(new BarDivider(s_.theme, this));
    for (QWidget* w : tools)
        row->addWidget(w);
    // Left to right as in the row, without the dividers. control() and finishAnimations() go
    // through this list, so a button left out of it would get no highlight.
    controls_ = devices + sources + tools;
    // The highlight is a sibling of the controls and has to lie beneath them, or it would cover
    // their icons.
    highlight_->lower();
}

// The id is also the hover id that control() looks up, so it must be unique in the bar. The label
// serves as the tooltip too, and a missing action gives a button that does nothing.
BarButton* FloatingBarView::plainButton(const QString& id, const QString& icon, const QString& label,
                                        const std::function<void()>& action) {
    auto* b = new BarButton(id, *hover_, s_.theme, this);
    b->setFace(icon, label, FaceColor::textPrimary);
    b->setToolTip(label);
    b->setAction(call(action));
    return b;
}

// Camera, microphone, system sound.
QList<BarButton*> FloatingBarView::buildDeviceControls() {
    camera_ = new CameraMenuButton(*hover_, s_.theme, cameraMenuCallbacks(), this);
    mic_ = new MicrophoneMenuButton(*hover_, s_.theme, microphoneMenuCallbacks(), this);
    // Flips the stored setting, not the button: the setting's change signal brings the new state
    // back through refresh().
    system_ = new SystemAudioButton(
        *hover_, s_.theme, [this] { s_.settings.setRecordSystemAudio(!s_.settings.recordSystemAudio()); },
        this);
    return {camera_, mic_, system_};
}

// Display, window, area, camera only, iPhone/iPad.
QList<BarButton*> FloatingBarView::buildSourceButtons() {
    BarButton* display = plainButton(QStringLiteral("display"), QStringLiteral("display"),
                                     QStringLiteral("Display"), a_.showDisplaySelection);
    BarButton* window = plainButton(QStringLiteral("window"), QStringLiteral("macwindow"),
                                    QStringLiteral("Window"), a_.showWindowSelection);
    BarButton* area = plainButton(QStringLiteral("area"), QStringLiteral("viewfinder"),
                                  QStringLiteral("Area"), a_.showAreaSelection);
    selfie_ = new SelfieButton(
        *hover_, s_.theme, [this] { requestSelfieAccess(); }, call(a_.showSelfieRecording), this);
    iphone_ = new IPhoneMenuButton(*hover_, s_.theme, iPhoneMenuCallbacks(), this);
    return {display, window, area, selfie_, iphone_};
}

// Library, (update), teleprompter, settings, close.
QList<BarButton*> FloatingBarView::buildToolButtons() {
    BarButton* library = plainButton(QStringLiteral("library"), QStringLiteral("folder"),
                                     QStringLiteral("Library"), a_.openLibrary);
    // Without an update service update_ stays null, which the tool list and refresh() both test
    // for.
    if (s_.updates) update_ = new UpdateButton(*hover_, s_.theme, *s_.updates, this);
    teleprompterMenu_ = new TeleprompterMenuButton(*hover_, s_.theme, teleprompterMenuCallbacks(), this);
    BarButton* settings = plainButton(QStringLiteral("settings"), QStringLiteral("gearshape"),
                                      QStringLiteral("Settings"), a_.openSettings);
    BarButton* close =
        plainButton(QStringLiteral("close"), QStringLiteral("xmark"), QStringLiteral("Close"), a_.close);
    QList<BarButton*> tools{library};
    if (update_) tools << update_;
    tools << teleprompterMenu_ << settings << close;
    return tools;
}

CameraMenuCallbacks FloatingBarView::cameraMenuCallbacks() {
    return {
        .togglePiP =
            [this] {
                // Read before the bubble is touched: ordering it out can report onScreenChanged,
                // whose handler clears cameraPiPVisible_, and the lines below would then take a
                // hidden bubble for the starting state.
                const bool wasVisible = cameraPiPVisible_;
                if (wasVisible) {
                    if (s_.bubble) s_.bubble->orderOut();
                } else if (s_.bubble) {
                    s_.bubble->show();
                    s_.bubble->bringToFront();
                }
                // The old visibility is the new hidden mark: a bubble that was showing is now
                // stored as hidden, and the other way round.
                s_.settings.setIsCameraPreviewHidden(wasVisible);
                cameraPiPVisible_ = !wasVisible;
                refresh();
            },
        .selectCamera = [this](const capture::MediaDevice& d) { selectCamera(d); },
        .disable =
            [this] {
                s_.settings.setIsCameraDisabled(true);
                // With the preview marked hidden too, clearing the disabled setting elsewhere does
                // not bring the bubble back by itself.
                s_.settings.setIsCameraPreviewHidden(true);
                orderBubbleOut();
            },
        .requestPermission = [this] { requestCameraAccess(); },
        .enable =
            [this] {
                s_.settings.setIsCameraDisabled(false);
                s_.settings.setIsCameraPreviewHidden(false);
                // Called outright, because the change handler may have run while the preview was
                // still marked hidden and then shows nothing.
                showCameraBubble();
            },
    };
}

MicrophoneMenuCallbacks FloatingBarView::microphoneMenuCallbacks() {
    return {
        .toggleMic =
            [this](bool on) {
                // The wish is stored even without access; monitoring then waits until access is
                // granted.
                s_.settings.setMicEnabled(on);
                if (on && microphoneStatus_ == services::PermissionStatus::granted) {
                    if (!s_.devices.availableMicrophones().empty())
                        s_.levelMonitor.startMonitoring(s_.devices.selectedMicrophoneId());
                    return;
                }
                // Reached when the microphone is switched off, and also when it is switched on
                // without access.
                s_.levelMonitor.stopMonitoring();
                resetAudioMeter();
            },
        .selectMic =
            [this](const capture::MediaDevice& d) {
                // Choosing a microphone also switches it on, so that a choice made while it was
                // off takes effect at once.
                s_.devices.setSelectedMicrophoneId(d.id);
                s_.settings.setMicEnabled(true);
                s_.levelMonitor.restartMonitoring(d.id);
            },
        .toggleMicAnimation =
            [this] { s_.settings.setMicAnimationEnabled(!s_.settings.micAnimationEnabled()); },
        .requestPermission = [this] { requestMicrophoneAccess(); },
    };
}

IPhoneMenuCallbacks FloatingBarView::iPhoneMenuCallbacks() {
    return {
        .menuOpened =
            [this] {
                // The answer is dropped: nothing here waits for it.
                if (s_.bluetooth) s_.bluetooth->requestBluetoothAccess([](bool) {});
            },
        .requestPermission =
            [this] {
                // iPhones and iPads go by the camera permission: refresh() gives their menu the
                // same cameraStatus_ as the camera's.
                s_.permissions.requestCameraPermission(
                    [this, alive = alive_](services::PermissionStatus status) {
                        if (!*alive) return;
                        setCameraStatus(status);
                        // With access the device list is read again. After a refusal the system's
                        // camera settings are opened, and the message appears only when that
                        // fails.
                        if (status == services::PermissionStatus::granted)
                            s_.devices.refreshDevices();
                        else if (status == services::PermissionStatus::denied &&
                                 !s_.permissions.openSettings(services::PermissionPane::camera))
                            tell(QString::fromLatin1(kIPhoneNotRecorded));
                    });
            },
        .startRecording = [this] { startIOSRecording(); },
        .selectDevice = [this](const capture::MediaDevice& d) { s_.devices.setSelectedIOSDeviceId(d.id); },
        .refreshDevices =
            [this] {
                if (s_.bluetooth) s_.bluetooth->requestBluetoothAccess([](bool) {});
                s_.devices.refreshDevices();
            },
    };
}

TeleprompterMenuCallbacks FloatingBarView::teleprompterMenuCallbacks() {
    return {
        .pickScript = [this] { pickTeleprompterScript(); },
        .toggleVisibility =
            [this] {
                if (!s_.teleprompter) return;
                s_.teleprompter->setVisible(!s_.teleprompter->isVisible());
                if (s_.teleprompterPanel) {
                    // The panel follows the state read back from the service, not the one asked
                    // for.
                    s_.teleprompterPanel->setEnabled(s_.teleprompter->isVisible());
                    s_.teleprompterPanel->updatePanel();
                }
            },
        .setMode =
            [this](teleprompter::RecordingTeleprompterPresentationMode mode) {
                if (!s_.teleprompterPanel) return;
                s_.teleprompterPanel->setPresentationMode(mode);
                // Changing the mode does not bring up a teleprompter that is switched off.
                s_.teleprompterPanel->setEnabled(s_.teleprompter && s_.teleprompter->isVisible());
                s_.teleprompterPanel->updatePanel();
                // Called here because the bar is connected to no signal for the panel's mode; the
                // menu would go on showing the old one.
                refresh();
            },
    };
}

// Gives null for an id that no control has; moveHighlight() then hides the highlight.
BarButton* FloatingBarView::control(const QString& hoverId) const {
    for (BarButton* b : controls_)
        if (b->hoverId() == hoverId) return b;
    return nullptr;
}

QStringList FloatingBarView::shownItems() const {
    QStringList items;
    // The cast holds because build() installs a QHBoxLayout and nothing here replaces it.
    auto* row = static_cast<QHBoxLayout*>(layout());
    for (int i = 0; i < row->count(); ++i) {
        QWidget* w = row->itemAt(i)->widget();
        // isHidden() asks whether the widget itself was hidden, so the list is also right while
        // the whole bar is not on screen.
        if (!w || w->isHidden()) continue;
        if (auto* b = qobject_cast<BarButton*>(w))
            items << b->hoverId();
        else
            items << QStringLiteral("|");
    }
    return items;
}

// Reads everything afresh from the services, apart from the few states the bar keeps itself
// (permission statuses, bubble visibility, meter). It can therefore be called at any time after
// build() and in any order with other changes.
void FloatingBarView::refresh() {
    const services::AppSettingsStore& st = s_.settings;
    const capture::DeviceManager& dm = s_.devices;
    // The camera counts as on only with access and when not disabled, so a setting left on does
    // not show as on after access is lost.
    camera_->setValues(CameraMenuValues{
        cameraStatus_, cameraStatus_ == services::PermissionStatus::granted && !st.isCameraDisabled(),
        cameraPiPVisible_, dm.availableCameras(), dm.selectedCameraId(), s_.permissions.cameraProblem()});
    mic_->setValues(MicrophoneMenuValues{
        microphoneStatus_, st.micEnabled() && microphoneStatus_ == services::PermissionStatus::granted,
        meter_.level, st.micAnimationEnabled(), dm.availableMicrophones(), dm.selectedMicrophoneId()});
    system_->setEnabledState(st.recordSystemAudio());
    selfie_->setPermission(cameraStatus_, s_.permissions.cameraProblem());
    iphone_->setValues(IPhoneMenuValues{cameraStatus_, dm.connectedAppleUSBDevices(),
                                        dm.availableIOSDevices(), dm.selectedIOSDeviceId()});
    // update_ exists only when s_.updates does, so the one check covers both.
    if (update_) update_->setVisible(showsUpdateControl(s_.updates->state()));
    teleprompterMenu_->setValues(TeleprompterMenuValues{
        s_.teleprompter && s_.teleprompter->currentScript().has_value(),
        s_.teleprompter && s_.teleprompter->isVisible(),
        s_.teleprompterPanel ? s_.teleprompterPanel->presentationMode()
                             : teleprompter::RecordingTeleprompterPresentationMode::window});
    // The hovered control may just have been hidden or have moved, so the highlight is placed
    // again.
    moveHighlight();
}

void FloatingBarView::moveHighlight() {
    const auto& id = hover_->hoveredId();
    BarButton* target = id ? control(*id) : nullptr;
    if (!target || target->isHidden()) {
        highlight_->moveTo(std::nullopt);
        return;
    }
    // The highlight and the controls share the bar as parent, so the geometry needs no mapping.
    highlight_->moveTo(target->geometry());
}

// Worked out from the clock on each call, so every part of one frame that asks gets the look of
// its own moment and nothing has to be stored.
ui::kit::AppearLook FloatingBarView::entranceLook() const {
    return barEntranceLook(entrance_.valueAt(clock_()));
}

// One step of the entrance. The result tells the ticker whether more frames are needed, and the
// last frame also does the clearing up.
bool FloatingBarView::entranceFrame() {
    const bool moving = entrance_.isMovingAt(clock_());
    if (!moving && entranceEffect_) {
        // On screen the bar draws straight onto its window again.
        setGraphicsEffect(nullptr);
        // setGraphicsEffect has deleted the effect, so the pointer must go too. A null pointer
        // also tells shapeWindowForEntrance() that the entrance is over.
        entranceEffect_ = nullptr;
    }
    // Comes after the effect is dropped, so that the last frame sets the outline at full scale.
    shapeWindowForEntrance();
    update();
    return moving;
}

ui::kit::AppearLook FloatingBarView::drawnEntranceLook() const {
    ui::kit::AppearLook look = entranceLook();
    // A window nothing blends with the desktop cannot fade: it grows in its shape instead.
    const ui::kit::FloatingWindow* floating = ui::kit::FloatingWindow::of(window());
    // Only the opacity is overruled; the rest of the look still applies.
    if (floating && !floating->isTranslucent()) look.opacity = 1;
    return look;
}

void FloatingBarView::shapeWindowForEntrance() {
    ui::kit::FloatingWindow* floating = ui::kit::FloatingWindow::of(window());
    // An outline is needed only for an opaque floating window that holds the bar as a child; a
    // translucent one shows the bar's own shape.
    if (!floating || floating->isTranslucent() || window() == this) return;
    // The bar fills its window, so the window's outline is the bar's, grown about its centre.
    const double scale = entranceEffect_ ? std::min(1.0, entranceLook().scale) : 1.0;
    // The scale is captured by value, as the outline may be asked for later. At scale 0.5 a window
    // of 200 by 60 gets a centred shape of 100 by 30 with radius 8. The cap at 1 keeps an entrance
    // that overshoots from reaching past the window.
    floating->setOutline([scale](const QRectF& r) {
        const QSizeF size = r.size() * scale;
        return ui::kit::continuousRoundedRect(
            QRectF(r.center() - QPointF(size.width(), size.height()) / 2, size), kCornerRadius * scale);
    });
}

void FloatingBarView::finishAnimations() {
    // Before the startup sequence has got to the entrance there is nothing to finish, and jumping
    // would show the bar ahead of its permissions and devices.
    if (appeared_) {
        entrance_.jumpTo(1.0);
        // Drops the effect and resets the outline now, without waiting for the ticker.
        entranceFrame();
    }
    highlight_->finishAnimation();
    for (BarButton* b : controls_)
        b->finishAnimations();
    update();
}

void FloatingBarView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // Tells the shared hover state that the pointer has left the bar as a whole, not just one
    // control.
    hover_->leftBar();
}

void FloatingBarView::paintEvent(QPaintEvent*) {
    const kit::ThemeColors& c = s_.theme.colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = ui::kit::continuousRoundedRect(QRectF(rect()), kCornerRadius);
    // Where nothing blends the window with the desktop, its fill is opaque.
    const ui::kit::FloatingWindow* floating = ui::kit::FloatingWindow::of(window());
    // A bar outside any floating window is painted like a translucent one.
    const bool translucent = !floating || floating->isTranslucent();
    if (!translucent) {
        p.fillPath(shape, c.backgroundPrimary);
        return;
    }
    // The desktop's blur has no counterpart here: a translucent layer of the secondary
    // background stands in for it, under the bar's own fill.
    const double appear = entrance_.valueAt(clock_());
    p.fillPath(shape, ui::kit::withOpacity(c.backgroundSecondary, 0.6 * std::clamp(appear, 0.0, 1.0)));
    // Goes from 0.7 at the start to 0.92 at the end; an overshoot to 1.1 would give 0.942 and is
    // held at 0.92.
    p.fillPath(shape, ui::kit::withOpacity(c.backgroundPrimary, std::clamp(0.7 + 0.22 * appear, 0.7, 0.92)));
}

// The timers start and the window is placed at each showing; the startup sequence runs at the
// first one only.
void FloatingBarView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    meterTimer_.start();
    permissionTimer_.start();
    if (a_.placeWindow) a_.placeWindow();
    const bool first = !startupRan_;
    // Set before the callback runs, so a further showing that it causes is not taken for the
    // first.
    startupRan_ = true;
    if (a_.shown) a_.shown(first);
    if (first) runStartupSequence();
}

void FloatingBarView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hidden bar neither steps its meter nor polls permissions; showEvent() starts both again.
    meterTimer_.stop();
    permissionTimer_.stop();
}

void FloatingBarView::runStartupSequence() {
    // The effect is installed before the pause, so the bar is already drawn in its starting look
    // while it waits.
    if (!entranceEffect_) {
        // Until the entrance ends the bar and its controls are drawn through one picture.
        entranceEffect_ =
            new ui::kit::AppearEffect([this] { return drawnEntranceLook(); }, kBarEntranceBlur, this);
        setGraphicsEffect(entranceEffect_);
        shapeWindowForEntrance();
    }
    // A pause, then the rest.
    s_.scheduler.schedule(kStartupPause, [this, alive = alive_] {
        if (!*alive) return;
        // Both permissions are read before choosing a path, as access to either one is reason
        // enough to refresh the devices.
        setCameraStatus(s_.permissions.checkCameraPermission());
        setMicrophoneStatus(s_.permissions.checkMicrophonePermission());
        // Shared by both paths below. It checks the flag again because the device refresh may end
        // much later.
        const auto rest = [this, alive] {
            if (!*alive) return;
            if (cameraStatus_ == services::PermissionStatus::granted && !s_.settings.isCameraDisabled() &&
                !s_.settings.isCameraPreviewHidden())
                showCameraBubble();
            updateAudioMonitoring();
            // From here on a camera that is plugged in may bring up the bubble, and
            // finishAnimations() may end the entrance.
            appeared_ = true;
            entrance_.animateTo(1.0, clock_());
            entranceTicker_->start();
            // Placed again, since the controls may have changed the bar's size since it was shown.
            if (a_.placeWindow) a_.placeWindow();
            if (a_.appeared) a_.appeared();
        };
        if (cameraStatus_ == services::PermissionStatus::granted ||
            microphoneStatus_ == services::PermissionStatus::granted) {
            // The devices come first, so that monitoring starts with a filled list: an empty one
            // would stop it.
            core::thenOn(s_.devices.refreshDevices(), this, [this, rest] {
                updateAudioMonitoring();
                rest();
            });
        } else {
            rest();
        }
    });
}

void FloatingBarView::setCameraStatus(services::PermissionStatus status) {
    // The poll calls this every two seconds; without the early return each call would refresh all
    // the controls.
    if (status == cameraStatus_) return;
    cameraStatus_ = status;
    refresh();
}

void FloatingBarView::setMicrophoneStatus(services::PermissionStatus status) {
    if (status == microphoneStatus_) return;
    microphoneStatus_ = status;
    refresh();
    // A change of access can start or stop the monitor, so it is checked after the controls have
    // the new status.
    updateAudioMonitoring();
}

// Safe to call often: the setters do nothing when a status is unchanged.
void FloatingBarView::refreshPermissionStatus() {
    setCameraStatus(s_.permissions.checkCameraPermission());
    setMicrophoneStatus(s_.permissions.checkMicrophonePermission());
}

void FloatingBarView::showCameraBubble() {
    // Without a bubble the flag stays false, so the camera menu does not claim that one is
    // showing.
    if (!s_.bubble) return;
    s_.bubble->show();
    s_.bubble->bringToFront();
    cameraPiPVisible_ = true;
    refresh();
}

// Leaves the settings alone; callers that want the preview to stay hidden store that themselves.
void FloatingBarView::orderBubbleOut() {
    if (s_.bubble) s_.bubble->orderOut();
    // Cleared here as well, since the onScreenChanged handler acts only when the bubble reports
    // the change.
    cameraPiPVisible_ = false;
    refresh();
}

void FloatingBarView::selectCamera(const capture::MediaDevice& device) {
    // The choice is stored even when the camera is no longer listed; only the frame rate depends
    // on finding it.
    s_.devices.setSelectedCameraId(device.id);
    bool known = false;
    for (const capture::MediaDevice& c : s_.devices.availableCameras())
        known = known || c.id == device.id;
    if (!known) return; // a camera that has gone: the frame rate stays
    // Fits the stored frame rate to what this camera supports, so the setting may change along
    // with the camera.
    const int fitted = frameRateForCamera(int(toRaw(core::shownVideoFrameRate(s_.settings.frameRate()))),
                                          s_.devices.maxSupportedFrameRate(device.id));
    s_.settings.setFrameRate(fitted);
}

void FloatingBarView::tell(const QString& message) {
    // Empty messages are dropped, so callers can pass on a service's text without checking it.
    if (!message.isEmpty() && a_.tell) a_.tell(message);
}

void FloatingBarView::openSettings(services::PermissionPane pane) {
    // The user hears about it only when the settings could not be opened, in the service's own
    // words.
    if (auto opened = s_.permissions.openSettings(pane); !opened) tell(opened.error());
}

void FloatingBarView::requestCameraAccess() {
    s_.permissions.requestCameraPermission([this, alive = alive_](services::PermissionStatus status) {
        if (!*alive) return;
        setCameraStatus(status);
        if (status == services::PermissionStatus::granted) {
            // The camera is switched on only after the refresh, when the list can hold the cameras
            // that access has revealed.
            core::thenOn(s_.devices.refreshDevices(), this, [this] {
                s_.settings.setIsCameraDisabled(false);
                s_.settings.setIsCameraPreviewHidden(false);
                showCameraBubble();
            });
        } else if (status == services::PermissionStatus::denied) {
            openSettings(services::PermissionPane::camera);
        }
    });
}

void FloatingBarView::requestMicrophoneAccess() {
    s_.permissions.requestMicrophonePermission([this, alive = alive_](services::PermissionStatus status) {
        if (!*alive) return;
        setMicrophoneStatus(status);
        // setMicrophoneStatus() updates monitoring only when the status changed; this also starts
        // it when access had been noted before. A microphone switched off stays off.
        if (status == services::PermissionStatus::granted && s_.settings.micEnabled()) {
            if (!s_.devices.availableMicrophones().empty())
                s_.levelMonitor.startMonitoring(s_.devices.selectedMicrophoneId());
        } else if (status == services::PermissionStatus::denied) {
            openSettings(services::PermissionPane::microphone);
        }
    });
}

void FloatingBarView::requestSelfieAccess() {
    s_.permissions.requestCameraPermission([this, alive = alive_](services::PermissionStatus camera) {
        if (!*alive) return;
        setCameraStatus(camera);
        // Asked only after the camera was answered, so the two requests follow one another.
        s_.permissions.requestMicrophonePermission([this, alive](services::PermissionStatus microphone) {
            if (!*alive) return;
            setMicrophoneStatus(microphone);
            // Only the camera decides: a refused microphone gives no message here. The member is
            // read again because it may have changed while the second request was open.
            if (cameraStatus_ == services::PermissionStatus::granted)
                s_.devices.refreshDevices();
            else
                tell(s_.permissions.unavailableMessage(services::PermissionPane::camera));
        });
    });
}

// Brings the monitor in line with the setting, the permission and the device list: it runs only
// when all three allow it, and otherwise stops with the meter at rest.
void FloatingBarView::updateAudioMonitoring() {
    if (s_.settings.micEnabled() && microphoneStatus_ == services::PermissionStatus::granted &&
        !s_.devices.availableMicrophones().empty()) {
        s_.levelMonitor.startMonitoring(s_.devices.selectedMicrophoneId());
        return;
    }
    s_.levelMonitor.stopMonitoring();
    meter_ = kAudioMeterRest;
    refresh();
}

void FloatingBarView::resetAudioMeter() {
    // updateAudioMeter() comes here at every tick while the microphone is off, so a meter already
    // at rest must not refresh the bar.
    if (meter_ == kAudioMeterRest) return;
    meter_ = kAudioMeterRest;
    refresh();
}

void FloatingBarView::updateAudioMeter() {
    if (microphoneStatus_ != services::PermissionStatus::granted || !s_.settings.micEnabled()) {
        resetAudioMeter();
        return;
    }
    const AudioMeterState next = audioMeterStep(meter_, s_.levelMonitor.audioLevel(), s_.settings.micBoost());
    // During steady silence or sound the state can stay equal, and the control is then left alone.
    if (next == meter_) return;
    meter_ = next;
    // Only the microphone control gets the new level; a full refresh() at the meter's rate would
    // renew every menu. `true` holds because access and the setting were checked above.
    mic_->setValues(MicrophoneMenuValues{microphoneStatus_, true, meter_.level,
                                         s_.settings.micAnimationEnabled(), s_.devices.availableMicrophones(),
                                         s_.devices.selectedMicrophoneId()});
}

void FloatingBarView::startIOSRecording() {
    IOSCaptureResolverSteps steps{
        .devices = [this] { return s_.devices.availableIOSDevices(); },
        .refresh =
            [this](std::function<void()> next) { core::thenOn(s_.devices.refreshDevices(), this, next); },
        .scheduler = &s_.scheduler,
        .log = [](const QString& line) { core::logLine(line); },
    };
    // The device is looked up through the steps above, since the selected one may not be listed
    // yet; the answer comes through the callback, possibly after a refresh.
    resolveIOSCaptureDevice(std::move(steps), s_.devices.selectedIOSDeviceId(),
                            [this, alive = alive_](std::optional<capture::MediaDevice> device) {
                                // When no device was found, nothing is changed and no recording
                                // starts.
                                if (!*alive || !device) return;
                                s_.devices.setSelectedIOSDeviceId(device->id);
                                // If the device has a microphone of its own, it replaces the
                                // chosen one and is switched on before the recording starts.
                                // Otherwise the user's choice stands.
                                if (auto mic = s_.devices.microphoneIdForSelectedIOSDevice()) {
                                    s_.devices.setSelectedMicrophoneId(*mic);
                                    s_.settings.setMicEnabled(true);
                                    s_.levelMonitor.restartMonitoring(*mic);
                                }
                                if (a_.startDeviceRecording)
                                    a_.startDeviceRecording(device->id, device->name);
                            });
}

void FloatingBarView::pickTeleprompterScript() {
    if (!s_.scriptChooser || !s_.teleprompter) return;
    const auto path = s_.scriptChooser->chooseOpenFile(
        QStringLiteral("Select Script"),
        {QStringLiteral("txt"), QStringLiteral("md"), QStringLiteral("rtf"), QStringLiteral("pdf")});
    // The user closed the chooser without a choice, so the present script stays.
    if (!path) return;
    s_.teleprompter->importScript(*path, [this, alive = alive_](auto result) {
        if (!*alive) return;
        // A failed import is only logged; the teleprompter's visibility and panel stay as they
        // were.
        if (!result) {
            core::logLine(QStringLiteral("Failed to import teleprompter script: ") + result.error().message);
            return;
        }
        // Shown only after the import succeeded, so the panel is not brought up for a script that
        // could not be read.
        s_.teleprompter->setVisible(true);
        if (s_.teleprompterPanel) {
            s_.teleprompterPanel->setEnabled(true);
            s_.teleprompterPanel->updatePanel();
        }
        refresh();
    });
}

} // namespace zavoro::ui::recording
