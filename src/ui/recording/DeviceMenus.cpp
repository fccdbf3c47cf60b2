/*
 * Gives the camera, microphone and iPhone buttons of the bar their face, tooltip and click
 * behaviour from a set of values. Each setValues() tests the permission first: without it a click
 * asks for access, with it the button offers its menu, or, for a camera or microphone that is off,
 * a click turns it on. The buttons change no settings themselves; clicks and menu rows call the
 * callbacks passed in at construction. The microphone button also drives a level meter, a separate
 * widget whose place and visibility it has to keep in step with its own.
 */
#include "ui/recording/DeviceMenus.h"

#include "ui/kit/Style.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeManager.h"
#include "ui/recording/BarMeter.h"
#include "ui/recording/FireLevelMeter.h"
#include "ui/recording/IOSCaptureResolver.h"

#include <QEvent>
#include <QMenu>

namespace zavoro::ui::recording {

// A known problem replaces the permission text, so the tooltip names the actual cause when there
// is one.
QString cameraUnavailableTip(const QString& problem) {
    return problem.isEmpty() ? QStringLiteral("Camera permission required") : problem;
}

// Meant for a permission that is not granted. Only an undecided one can still be asked for, so it
// reads "Allow"; any other state points to the settings.
QString permissionLabel(services::PermissionStatus status) {
    return status == services::PermissionStatus::notDetermined ? QStringLiteral("Allow")
                                                               : QStringLiteral("Settings");
}

// Names the source as well, since the short label alone would sound the same on every button:
// "Allow Camera" when undecided, otherwise "Camera Settings".
QString permissionControlName(const QString& source, services::PermissionStatus status) {
    return status == services::PermissionStatus::notDetermined ? QStringLiteral("Allow ") + source
                                                               : source + QStringLiteral(" Settings");
}

FaceColor permissionColor(services::PermissionStatus status) {
    return status == services::PermissionStatus::notDetermined ? FaceColor::accentPrimary
                                                               : FaceColor::textSecondary;
}

namespace {

// Adds one checkable row per device and ticks the one whose id is selected; with no selection none
// is ticked. Each row keeps its own copy of the device and the callback, because the list passed
// in may be gone by the time the row is clicked. An unset callback makes the click do nothing.
template <class Callback>
void addDeviceRows(QMenu* menu, kit::ThemeManager& theme, const std::vector<capture::MediaDevice>& devices,
                   const std::optional<QString>& selected, Callback choose) {
    for (const capture::MediaDevice& device : devices) {
        QAction* row = menu->addAction(device.name);
        row->setCheckable(true);
        row->setChecked(selected && device.id == *selected);
        QObject::connect(row, &QAction::triggered, menu, [choose, device] {
            if (choose) choose(device);
        });
    }
    (void)theme;
}

} // namespace

// --- camera ------------------------------------------------------------------------------

CameraMenuButton::CameraMenuButton(BarHover& hover, kit::ThemeManager& theme, CameraMenuCallbacks callbacks,
                                   QWidget* parent)
    : BarButton(QStringLiteral("camera"), hover, theme, parent), theme_(theme),
      callbacks_(std::move(callbacks)) {
    // Default values give the button a complete face before the first real ones arrive.
    setValues({});
}

// The first state that applies wins: permission missing, then camera off, then camera on. The
// first two make the click run a callback; only the last attaches a menu.
void CameraMenuButton::setValues(const CameraMenuValues& v) {
    if (v.permission != services::PermissionStatus::granted) {
        setFace(QStringLiteral("video"), permissionLabel(v.permission), permissionColor(v.permission),
                FaceBadge::permission);
        setAccessibleName(permissionControlName(QStringLiteral("Camera"), v.permission));
        setToolTip(cameraUnavailableTip(v.problem));
        setAction(callbacks_.requestPermission);
        return;
    }
    if (!v.isEnabled) {
        setFace(QStringLiteral("video"), QStringLiteral("Cam"), FaceColor::textSecondary);
        setToolTip(QStringLiteral("Camera off - click to turn it on"));
        setAction(callbacks_.enable);
        return;
    }
    setFace(QStringLiteral("video"), QStringLiteral("Cam"), FaceColor::accentPrimary);
    setToolTip(QStringLiteral("Camera - click to choose it or its preview"));
    QMenu* menu = makeBarMenu(theme_, this);
    // Both rows call the same toggle, so only the text and symbol depend on whether the preview is
    // visible now.
    if (v.isPiPVisible)
        addMenuItem(menu, theme_, QStringLiteral("pip.exit"), QStringLiteral("Hide Camera Preview"),
                    callbacks_.togglePiP);
    else
        addMenuItem(menu, theme_, QStringLiteral("pip.enter"), QStringLiteral("Show Camera Preview"),
                    callbacks_.togglePiP);
    menu->addSeparator();
    if (!v.cameras.empty()) addMenuHeader(menu, theme_, QStringLiteral("Cameras"));
    addDeviceRows(menu, theme_, v.cameras, v.selectedCameraId, callbacks_.selectCamera);
    menu->addSeparator();
    addDestructiveMenuItem(menu, theme_, QStringLiteral("video.slash"), QStringLiteral("Disable Camera"),
                           callbacks_.disable);
    setPullDown(menu);
}

// --- microphone --------------------------------------------------------------------------

MicrophoneMenuButton::MicrophoneMenuButton(BarHover& hover, kit::ThemeManager& theme,
                                           MicrophoneMenuCallbacks callbacks, QWidget* parent)
    : BarButton(QStringLiteral("mic"), hover, theme, parent), theme_(theme), callbacks_(std::move(callbacks)),
      meter_(new FireLevelMeter(this)) {
    meter_->placeOver(this);
    meter_->hide();
    setValues({});
}

MicrophoneMenuButton::~MicrophoneMenuButton() {
    // A meter that is still our child is deleted by Qt together with the button. One that moved to
    // our parent would outlive us, so it is deleted here, unless it is already gone.
    if (meter_ && meter_->parent() != this) delete meter_.data(); // it lives on our parent
}

// Tells whether the values call for flames, not whether the meter is on screen: applyLevel() sets
// flames_ before it checks if the button itself is hidden.
FireLevelMeter* MicrophoneMenuButton::levelMeter() const {
    return flames_ ? meter_.data() : nullptr;
}

namespace {
// isHidden() is also true for a widget that has not been shown yet. The attribute is set only by
// an explicit show or hide, so the two together single out a button that somebody hid. One that is
// merely inside a hidden parent does not count.
bool hiddenOnPurpose(const QWidget* w) {
    return w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
}
} // namespace

bool MicrophoneMenuButton::event(QEvent* event) {
    // The base class handles the event first, so the meter is then placed by the button's updated
    // state.
    const bool done = BarButton::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ParentChange:
    case QEvent::Show:
        // The meter can be a sibling that no layout moves along with the button, so it is placed
        // anew after each of these events.
        applyLevel();
        break;
    case QEvent::Hide:
        if (meter_ && hiddenOnPurpose(this)) meter_->hide(); // it may live beside us
        break;
    default:
        break;
    }
    return done;
}

void MicrophoneMenuButton::setValues(const MicrophoneMenuValues& v) {
    // Compares everything but audioLevel. When only the level goes from 0.2 to 0.6, `same` is true
    // and just applyLevel() runs, so a menu the user has open is not replaced under the pointer.
    // built_ forces the first call through, even if its values equal the defaults.
    const bool same = built_ && v.permission == values_.permission &&
                      v.isMicEnabled == values_.isMicEnabled &&
                      v.isMicAnimationEnabled == values_.isMicAnimationEnabled &&
                      v.microphones == values_.microphones && v.selectedMicId == values_.selectedMicId;
    values_ = v;
    built_ = true;
    if (!same) {
        if (v.permission != services::PermissionStatus::granted) {
            setFace(QStringLiteral("mic"), permissionLabel(v.permission), permissionColor(v.permission));
            setAccessibleName(permissionControlName(QStringLiteral("Microphone"), v.permission));
            setToolTip(QStringLiteral("Microphone permission required"));
            setAction(callbacks_.requestPermission);
        } else if (!v.isMicEnabled) {
            setFace(QStringLiteral("mic.slash"), QStringLiteral("Mic"), FaceColor::textSecondary);
            setToolTip(QStringLiteral("Microphone off - click to turn it on"));
            // The callback receives the state wanted, not the present one: true here, false from
            // the "Disable Microphone" row below.
            setAction([this] {
                if (callbacks_.toggleMic) callbacks_.toggleMic(true);
            });
        } else {
            setFace(QStringLiteral("mic"), QStringLiteral("Mic"), FaceColor::accentPrimary);
            setToolTip(QStringLiteral("Microphone - click to choose it"));
            QMenu* menu = makeBarMenu(theme_, this);
            if (!v.microphones.empty()) addMenuHeader(menu, theme_, QStringLiteral("Microphones"));
            addDeviceRows(menu, theme_, v.microphones, v.selectedMicId, callbacks_.selectMic);
            menu->addSeparator();
            if (v.isMicAnimationEnabled)
                addMenuItem(menu, theme_, QStringLiteral("waveform.badge.xmark"),
                            QStringLiteral("Disable Mic Animation"), callbacks_.toggleMicAnimation);
            else
                addMenuItem(menu, theme_, QStringLiteral("waveform"), QStringLiteral("Enable Mic Animation"),
                            callbacks_.toggleMicAnimation);
            menu->addSeparator();
            addDestructiveMenuItem(menu, theme_, QStringLiteral("mic.slash"),
                                   QStringLiteral("Disable Microphone"), [this] {
                                       if (callbacks_.toggleMic) callbacks_.toggleMic(false);
                                   });
            setPullDown(menu);
        }
    }
    applyLevel();
}

void MicrophoneMenuButton::applyLevel() {
    // The level must be above the threshold; one exactly equal to it shows no flames.
    const bool shows = values_.permission == services::PermissionStatus::granted && values_.isMicEnabled &&
                       values_.isMicAnimationEnabled && values_.audioLevel > kFlameThreshold;
    flames_ = shows;
    if (!meter_) return;
    if (!shows || hiddenOnPurpose(this)) {
        meter_->hide();
        return;
    }
    // Position, level and colour are set before the meter is shown, so it does not appear first in
    // an old place or with an old level.
    meter_->placeOver(this);
    meter_->setLevel(double(values_.audioLevel), levelColor(values_.audioLevel, theme_.colors()));
    // Showing and raising happen only on the change from hidden to visible, so the stream of level
    // updates does not restack the widgets each time.
    if (meter_->isHidden()) {
        meter_->show();
        meter_->raise();
    }
}

// --- iPhone and iPad ---------------------------------------------------------------------

IPhoneMenuButton::IPhoneMenuButton(BarHover& hover, kit::ThemeManager& theme, IPhoneMenuCallbacks callbacks,
                                   QWidget* parent)
    : BarButton(QStringLiteral("iphone"), hover, theme, parent), theme_(theme),
      callbacks_(std::move(callbacks)) {
    setValues({});
}

// Leaves out the placeholder entries for devices seen on USB without a capture stream; they must
// not be offered for recording.
std::vector<capture::MediaDevice>
IPhoneMenuButton::recordableDevices(const std::vector<capture::MediaDevice>& devices) {
    std::vector<capture::MediaDevice> out;
    for (const capture::MediaDevice& d : devices)
        if (!isUsbPlaceholder(d)) out.push_back(d);
    return out;
}

void IPhoneMenuButton::setValues(const IPhoneMenuValues& v) {
    if (v.permission != services::PermissionStatus::granted) {
        setFace(QStringLiteral("iphone"), permissionLabel(v.permission), permissionColor(v.permission));
        setAccessibleName(permissionControlName(QStringLiteral("iPhone and iPad"), v.permission));
        setToolTip(QString::fromLatin1(kIPhoneNotRecorded));
        setAction(callbacks_.requestPermission);
        return;
    }
    setToolTip(QStringLiteral("iPhone and iPad - connected ones are listed; their screens cannot be "
                              "recorded on this system"));
    // The filtered list decides the face colour, the start row and the device rows alike, so these
    // cannot disagree.
    const std::vector<capture::MediaDevice> recordable = recordableDevices(v.iosDevices);
    setFace(QStringLiteral("iphone"), QStringLiteral("iPhone"),
            recordable.empty() ? FaceColor::textSecondary : FaceColor::textPrimary);
    QMenu* menu = makeBarMenu(theme_, this);
    // Connected to the menu itself, so the callback runs on each opening and not only when the
    // values change.
    connect(menu, &QMenu::aboutToShow, this, [this] {
        if (callbacks_.menuOpened) callbacks_.menuOpened();
    });
    if (recordable.empty()) {
        addMenuHeader(menu, theme_, QStringLiteral("No iPhone/iPad found"));
        // Needs the unfiltered list. If it holds just one placeholder, `recordable` is empty, and
        // the menu says that nothing was found and adds the orange USB line. If it is empty too,
        // only the first line appears.
        const bool usbOnly = std::any_of(v.iosDevices.begin(), v.iosDevices.end(), isUsbPlaceholder);
        if (usbOnly)
            addMenuHeader(menu, theme_, QStringLiteral("USB connected, capture stream not ready"),
                          ui::kit::systemColor(ui::kit::SystemColor::orange));
    }
    QAction* start = addMenuItem(menu, theme_, QStringLiteral("record.circle"),
                                 QStringLiteral("Start Recording"), callbacks_.startRecording);
    // The start row stays in the menu without a device, but greyed out.
    start->setEnabled(!recordable.empty());
    menu->addSeparator();
    if (!recordable.empty()) {
        addMenuHeader(menu, theme_, QStringLiteral("Recordable iPhone/iPad Devices"));
        addDeviceRows(menu, theme_, recordable, v.selectedDeviceId, callbacks_.selectDevice);
    }
    // With no device rows this directly follows the separator above; QMenu by default shows such
    // neighbours as one.
    menu->addSeparator();
    addMenuItem(menu, theme_, QStringLiteral("arrow.clockwise"), QStringLiteral("Refresh Devices"),
                callbacks_.refreshDevices);
    setPullDown(menu);
}

} // namespace zavoro::ui::recording
