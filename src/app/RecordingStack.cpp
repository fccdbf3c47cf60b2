#include "app/RecordingStack.h"

#include "platform/x11/Screens.h"
#include "services/AppSettingsStore.h"
#include "services/PermissionService.h"
#include "ui/shell/PlaceholderViews.h"

#include <QPointer>

namespace zavoro {

RecordingStack::RecordingStack(Services services, std::function<void(const QString&)> tell)
    : settings_(services.settings), tell_(std::move(tell)),
      devices_(services.defaults, DeviceManager::Environment{}), thumbnails_(services.thumbnailGenerator),
      sources_(CaptureSources::Services{services.settings, devices_, thumbnails_, &services.analytics,
                                        cameraHub_, services.videoAnalysis}),
      // The window manager shows and hides the tray item with the recording state.
      coordinator_(sources_.container(&countdown_, nullptr)),
      teleprompter_(
          services.settings, services.defaults,
          std::make_unique<speech::TeleprompterSpeechTracker>(
              speech::makeSphinxLiveRecognizer, speech::SpeechPermissions::from(services.permissions)),
          scheduler_),
      selfieState_(services.defaults), selfie_(sources_.container(nullptr, &statusItem_), selfieState_),
      statusItem_(StatusBarRecordingController::Followed{
          &coordinator_, sources_.container(nullptr, nullptr).screenRecorder, &selfie_, &selfieState_}),
      control_(coordinator_), levelMonitor_([permissions = &services.permissions] {
          return permissions->checkMicrophonePermission() == PermissionStatus::granted;
      }) {
    devices_.refreshDevices();
    if (services.theme) {
        SelfieRecordingCameraView::Camera camera{
            cameraHub_,
            [this] { return CameraSource::fromCameraId(devices_.selectedCameraId()); },
            [this] { return settings_.cameraMirror(); },
        };
        SelfieBubble bubble{
            [this] { return bubble_ && bubble_->hasWindow(); },
            [this] {
                if (bubble_) bubble_->orderOut();
            },
            [this] {
                if (!bubble_) return;
                bubble_->show();
                bubble_->bringToFront();
            },
        };
        selfieWindow_ = std::make_unique<SelfieRecordingWindowManager>(
            SelfieRecordingWindowManager::Services{selfieState_,
                                                   selfie_,
                                                   scheduler_,
                                                   teleprompter_,
                                                   settings_,
                                                   services.defaults,
                                                   *services.theme,
                                                   files_,
                                                   std::move(camera),
                                                   std::move(bubble),
                                                   {}});
    }
}


RecordingPickers RecordingStack::pickers() {
    RecordingPickers pickers = placeholderRecordingPickers();
    pickers.showDisplaySelection = [this] { showDisplaySelection(); };
    if (selfieWindow_) pickers.showSelfieRecording = [this] { selfieWindow_->show(); };
    return pickers;
}

void RecordingStack::showDisplaySelection() {
    auto desktop = platform::x11::readDesktop();
    if (!desktop || desktop->displays.empty()) {
        if (tell_) tell_(QStringLiteral("No display can be recorded: ") +
                         (desktop ? QStringLiteral("the desktop shows none") : desktop.error()));
        return;
    }
    auto overlays = std::make_shared<QList<QPointer<QWidget>>>();
    auto closeAll = [overlays] {
        for (const auto& o : *overlays)
            if (o) o->close();
    };
    for (const auto& d : desktop->displays) {
        auto* overlay = new SelectionOverlayPlaceholder(
            QStringLiteral("Click to record %1").arg(d.name), d.geometry);
        overlays->append(overlay);
        const DisplayInfo display{d.id, d.name, QSizeF(d.geometry.size()), QRectF(d.geometry), d.primary};
        QObject::connect(overlay, &SelectionOverlayPlaceholder::cancelled, overlay, closeAll);
        QObject::connect(overlay, &SelectionOverlayPlaceholder::chosen, &coordinator_, [this, display, closeAll] {
            closeAll();
            const bool camera = !settings_.isCameraDisabled();
            const bool microphone = settings_.micEnabled();
            coordinator_.startDisplayRecording(display, settings_.magicZoomEnabled(), int(settings_.frameRate()),
                                               camera, microphone,
                                               camera ? devices_.selectedCameraId() : std::nullopt,
                                               microphone ? devices_.selectedMicrophoneId() : std::nullopt);
        });
        overlay->show();
        overlay->activateWindow();
    }
}

} // namespace zavoro
