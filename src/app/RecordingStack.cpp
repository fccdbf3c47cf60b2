#include "app/RecordingStack.h"

#include "core/UserDefaults.h"
#include "platform/x11/Screens.h"
#include "services/AppConfig.h"
#include "services/AppSettingsStore.h"
#include "services/PermissionService.h"
#include "speech/LiveSpeechRecognizer.h"
#include "speech/TeleprompterSpeechTracker.h"
#include "ui/editor/DialogFileChooser.h"
#include "ui/recording/FloatingBarView.h"
#include "ui/shell/PlaceholderViews.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>

namespace zavoro {

namespace {

// The update alerts as message boxes, brought forward.
class MessageBoxUpdatePrompter final : public UpdatePrompter {
public:
    void ask(const UpdateAlert& alert, std::function<void(bool)> answer) override {
        auto* box = new QMessageBox(QMessageBox::Information, alert.message, alert.message);
        box->setInformativeText(alert.informativeText);
        QPushButton* accept = box->addButton(alert.acceptButton, QMessageBox::AcceptRole);
        box->addButton(alert.laterButton, QMessageBox::RejectRole);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
        QObject::connect(box, &QMessageBox::finished, box, [box, accept, answer = std::move(answer)](int) {
            answer(box->clickedButton() == static_cast<QAbstractButton*>(accept));
        });
        box->open();
        box->raise();
        box->activateWindow();
    }
};

} // namespace

RecordingStack::RecordingStack(Services services, std::function<void(const QString&)> tell)
    : settings_(services.settings), defaults_(services.defaults), permissions_(services.permissions),
      theme_(services.theme),
      windowSystem_(services.windowSystem ? *services.windowSystem
                                          : static_cast<platform::WindowSystem&>(noWindowSystem_)),
      tell_(std::move(tell)), devices_(services.defaults, DeviceManager::Environment{}),
      thumbnails_(services.thumbnailGenerator),
      sources_(CaptureSources::Services{services.settings, devices_, thumbnails_, &services.analytics,
                                        cameraHub_, services.videoAnalysis}),
      // The window manager shows and hides the tray item with the recording state.
      coordinator_(sources_.container(&countdown_, nullptr)),
      deviceCoordinator_(sources_.container(&countdown_, nullptr), deviceRecorder_),
      statusItem_(StatusBarRecordingController::Followed{&coordinator_,
                                                         sources_.container(nullptr, nullptr).screenRecorder,
                                                         nullptr, nullptr, &deviceCoordinator_}),
      control_(coordinator_), levelMonitor_([permissions = &services.permissions] {
          return permissions->checkMicrophonePermission() == PermissionStatus::granted;
      }),
      models_(speech::WhisperModelManager::standardModelsDirectory(), speech::ModelSource{}) {
    devices_.refreshDevices();
    auto tracker = std::make_unique<speech::TeleprompterSpeechTracker>(
        [](const QString& locale) { return speech::makeSphinxLiveRecognizer(locale); },
        speech::SpeechPermissions::from(services.permissions));
    teleprompter_ = std::make_unique<speech::TeleprompterService>(services.settings, services.defaults,
                                                                  std::move(tracker), scheduler_);
    teleprompterPanel_ =
        std::make_unique<RecordingTeleprompterWindowController>(services.defaults, *teleprompter_);
    if (services.config) {
        prompter_ = std::make_unique<MessageBoxUpdatePrompter>();
        updates_ =
            std::make_unique<UpdateService>(*services.config, UpdateService::Options{}, prompter_.get());
    }
    // Where the desktop has no tray, a floating control shows the recording's time, pause and stop.
    statusItem_.setFallbackControl(theme_, &windowSystem_);
    if (theme_) {
        bubble_ =
            std::make_unique<CameraPiPWindowController>(CameraPiPWindowController::Services{services.settings,
                                                                                            services.defaults,
                                                                                            *theme_,
                                                                                            cameraHub_,
                                                                                            devices_,
                                                                                            levelMonitor_,
                                                                                            windowSystem_,
                                                                                            {}});
        bubbleAdapter_ = std::make_unique<CameraPiPBubble>(*bubble_);
        scriptChooser_ = std::make_unique<ui::DialogFileChooser>();
    }
}

RecordingStack::~RecordingStack() = default;

FloatingBarFactory RecordingStack::floatingBar(RecordingPickers pickers, WorkspaceRouter& router) {
    if (!theme_) return {};
    return [this, pickers = std::move(pickers), &router](FloatingBarHost host, QWidget* parent) -> QWidget* {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        FloatingBarServices services{settings_, *theme_, devices_, levelMonitor_, permissions_, scheduler_};
        services.bubble = bubble_.get();
        services.bluetooth = &bluetooth_;
        services.updates = updates_.get();
        services.teleprompter = teleprompter_.get();
        services.teleprompterPanel = teleprompterPanel_.get();
        services.models = &models_;
        services.router = &router;
        services.scriptChooser = scriptChooser_.get();
        services.dataFolder = data.isEmpty() ? QString() : data + QStringLiteral("/Zavoro");
        FloatingBarActions actions;
        actions.showDisplaySelection = pickers.showDisplaySelection;
        actions.showWindowSelection = pickers.showWindowSelection;
        actions.showAreaSelection = pickers.showAreaSelection;
        actions.showSelfieRecording = pickers.showSelfieRecording;
        actions.startDeviceRecording = [this](const QString& id, const QString& name) {
            deviceCoordinator_.startRecording(id, name);
        };
        actions.openLibrary = host.openLibrary;
        actions.openSettings = host.openSettings;
        actions.close = host.close;
        actions.placeWindow = host.placeWindow;
        return new FloatingBarView(std::move(services), std::move(actions), parent);
    };
}

RecordingPickers RecordingStack::pickers() {
    RecordingPickers pickers = placeholderRecordingPickers();
    pickers.showDisplaySelection = [this] { showDisplaySelection(); };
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
