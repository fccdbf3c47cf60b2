/*
 * Builds the objects behind recording and wires them together. Three coordinators, for the screen,
 * the camera alone and a mobile device, draw on the same capture sources, and the tray item
 * follows them; their warnings reach the user through one callback. The bubble, the camera-only
 * window and the bar need a theme and the update service needs a configuration, so without these
 * their pointers stay null and later code tests them. enableSelection() has to run before
 * pickers() for the result to hold the selection starts.
 */
#include "app/RecordingStack.h"

#include "core/UserDefaults.h"
#include "platform/GlobalShortcut.h"
#include "platform/x11/Screens.h"
#include "project/ProjectStorage.h"
#include "services/AppConfig.h"
#include "services/AppSettingsStore.h"
#include "services/PermissionService.h"
#include "speech/LiveSpeechRecognizer.h"
#include "speech/TeleprompterSpeechTracker.h"
#include "ui/editor/DialogFileChooser.h"
#include "ui/recording/FloatingBarView.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

namespace zavoro::app {

namespace {

// The update alerts as message boxes, brought forward.
class MessageBoxUpdatePrompter final : public services::UpdatePrompter {
public:
    // Returns at once, since open() does not wait; the answer comes later from finished(). Closing
    // the box in another way than with the accept button answers false.
    void ask(const services::UpdateAlert& alert, std::function<void(bool)> answer) override {
        auto* box = new QMessageBox(QMessageBox::Information, alert.message, alert.message);
        box->setInformativeText(alert.informativeText);
        QPushButton* accept = box->addButton(alert.acceptButton, QMessageBox::AcceptRole);
        box->addButton(alert.laterButton, QMessageBox::RejectRole);
        // Nobody keeps a pointer to the box, so it frees itself on closing, and the connection
        // that holds the answer goes with it.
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

// Members are built in the order the header declares them, not the order written here.
// noWindowSystem_ therefore exists before windowSystem_ may bind to it, and the countdown and the
// sources before the coordinators that use them. The camera-only coordinator and the tray item
// refer to each other: selfie_ gets the address of statusItem_, which is built just after it.
RecordingStack::RecordingStack(Services services, std::function<void(const QString&)> tell)
    : settings_(services.settings), defaults_(services.defaults), permissions_(services.permissions),
      theme_(services.theme),
      windowSystem_(services.windowSystem ? *services.windowSystem
                                          : static_cast<platform::WindowSystem&>(noWindowSystem_)),
      tell_(std::move(tell)), devices_(services.defaults, capture::DeviceManager::Environment{}),
      thumbnails_(services.thumbnailGenerator),
      sources_(recording::CaptureSources::Services{services.settings, devices_, thumbnails_,
                                                   &services.analytics, cameraHub_, services.videoAnalysis}),
      // The window manager shows and hides the tray item with the recording state.
      coordinator_(sources_.container(&countdown_, nullptr)),
      deviceCoordinator_(sources_.container(&countdown_, nullptr), deviceRecorder_),
      selfieState_(services.defaults), selfie_(sources_.container(nullptr, &statusItem_), selfieState_),
      statusItem_(ui::recording::StatusBarRecordingController::Followed{
          &coordinator_, sources_.container(nullptr, nullptr).screenRecorder, &selfie_, &selfieState_,
          &deviceCoordinator_}),
      control_(coordinator_), levelMonitor_([permissions = &services.permissions] {
          // Looked up at each call, so a permission granted during the run counts. The captured
          // pointer leads to the caller's service, not to the by-value parameter, and stays good
          // after the constructor.
          return permissions->checkMicrophonePermission() == services::PermissionStatus::granted;
      }),
      models_(speech::WhisperModelManager::standardModelsDirectory(), speech::ModelSource{}) {
    // A probe rather than a stored answer: a compositing manager can start or stop while the
    // application runs.
    countdown_.setCompositingProbe([this] { return windowSystem_.hasCompositingManager(); });
    devices_.refreshDevices();
    auto tracker = std::make_unique<speech::TeleprompterSpeechTracker>(
        [](const QString& locale) { return speech::makeSphinxLiveRecognizer(locale); },
        speech::SpeechPermissions::from(services.permissions));
    teleprompter_ = std::make_unique<speech::TeleprompterService>(services.settings, services.defaults,
                                                                  std::move(tracker), scheduler_);
    // Comes after teleprompter_, which it takes by reference; the declaration order also destroys
    // the panel first.
    teleprompterPanel_ = std::make_unique<ui::teleprompter::RecordingTeleprompterWindowController>(
        services.defaults, *teleprompter_);
    if (theme_) teleprompterPanel_->setPanelServices({services.settings, windowSystem_, scheduler_});
    // A recording that stopped by itself (the disk is full, the window was closed), whose folder
    // takes no files, whose sound stopped early, or that records fewer pictures a second than
    // asked, says so.
    const auto tellUser = [this](const QString& message) {
        // An empty callback is allowed; the message is then dropped.
        if (tell_) tell_(message);
    };
    QObject::connect(&coordinator_, &recording::RecordingCoordinator::recordingCutShort, &coordinator_,
                     tellUser);
    QObject::connect(&coordinator_, &recording::RecordingCoordinator::recordingWarned, &coordinator_,
                     tellUser);
    // Both share this base class and its two signals, so one loop connects them the way the screen
    // coordinator was connected above.
    for (recording::SimpleRecordingCoordinator* other :
         {static_cast<recording::SimpleRecordingCoordinator*>(&selfie_),
          static_cast<recording::SimpleRecordingCoordinator*>(&deviceCoordinator_)}) {
        QObject::connect(other, &recording::SimpleRecordingCoordinator::recordingCutShort, other, tellUser);
        QObject::connect(other, &recording::SimpleRecordingCoordinator::recordingWarned, other, tellUser);
    }
    // The panel follows every state the screen recording enters, one turn later.
    QObject::connect(&coordinator_, &recording::RecordingCoordinator::stateChanged, teleprompterPanel_.get(),
                     &ui::teleprompter::RecordingTeleprompterWindowController::handleRecordingState,
                     Qt::QueuedConnection);
    // The update service holds a raw pointer to the prompter. prompter_ is declared before
    // updates_, so it is destroyed after it.
    if (services.config) {
        prompter_ = std::make_unique<MessageBoxUpdatePrompter>();
        updates_ = std::make_unique<services::UpdateService>(
            *services.config, services::UpdateService::Options{}, prompter_.get());
    }
    // Where the desktop has no tray, a floating control shows the recording's time, pause and stop.
    statusItem_.setFallbackControl(theme_, &windowSystem_);
    if (theme_) {
        bubble_ = std::make_unique<ui::recording::CameraPiPWindowController>(
            ui::recording::CameraPiPWindowController::Services{services.settings,
                                                               services.defaults,
                                                               *theme_,
                                                               cameraHub_,
                                                               devices_,
                                                               levelMonitor_,
                                                               windowSystem_,
                                                               {}});
        bubbleAdapter_ = std::make_unique<CameraPiPBubble>(*bubble_);
        // Scripts are the user's own files: the picker opens among them, not in the working folder.
        scriptChooser_ =
            std::make_unique<ui::editor::DialogFileChooser>(nullptr, ui::editor::documentsOrHome());
        // Functions instead of values: the selected camera and the mirror setting are read when
        // the window asks, so a change made after start-up is seen.
        ui::recording::SelfieRecordingCameraView::Camera camera{
            cameraHub_,
            [this] { return capture::CameraSource::fromCameraId(devices_.selectedCameraId()); },
            [this] { return settings_.cameraMirror(); },
        };
        // These use bubble_ without a test. That holds because the window receiving them is made
        // in this same branch, after the bubble, and is declared later, so it is destroyed
        // earlier.
        ui::recording::SelfieBubble bubble{
            [this] { return bubble_->isOnScreen(); },
            [this] { bubble_->hide(); },
            [this] {
                bubble_->show();
                bubble_->bringToFront();
            },
        };
        selfieWindow_ = std::make_unique<ui::recording::SelfieRecordingWindowManager>(
            ui::recording::SelfieRecordingWindowManager::Services{
                selfieState_, selfie_, scheduler_, *teleprompter_, settings_, defaults_, *theme_,
                *scriptChooser_, std::move(camera), std::move(bubble),
                [this] { return windowSystem_.hasCompositingManager(); }});
    }
}

// Members go in reverse order of declaration: the camera-only window and the pickers first, then
// the bubble and the teleprompter, and the coordinators and sources they refer to after them.
RecordingStack::~RecordingStack() = default;

// The factory keeps this stack and the router by reference, so both must outlive it and the bars
// it makes. The pickers are kept as a copy: those that were empty when passed in stay empty, even
// if enableSelection() runs later.
FloatingBarFactory RecordingStack::floatingBar(RecordingPickers pickers, services::WorkspaceRouter& router) {
    if (!theme_) return {};
    return [this, pickers = std::move(pickers), &router](FloatingBarHost host, QWidget* parent) -> QWidget* {
        ui::recording::FloatingBarServices services{settings_,     *theme_,      devices_,
                                                    levelMonitor_, permissions_, scheduler_};
        // Plain pointers; ownership stays with the stack. updates is null when no configuration
        // was given.
        services.bubble = bubble_.get();
        services.bluetooth = &bluetooth_;
        services.updates = updates_.get();
        services.teleprompter = teleprompter_.get();
        services.teleprompterPanel = teleprompterPanel_.get();
        services.router = &router;
        services.scriptChooser = scriptChooser_.get();
        ui::recording::FloatingBarActions actions;
        // Copied, not moved, so that the factory can be called again for another bar.
        actions.showDisplaySelection = pickers.showDisplaySelection;
        actions.showWindowSelection = pickers.showWindowSelection;
        actions.showAreaSelection = pickers.showAreaSelection;
        actions.showSelfieRecording = pickers.showSelfieRecording;
        // Device recordings have no entry in RecordingPickers; the bar starts them directly on
        // their coordinator.
        actions.startDeviceRecording = [this](const QString& id, const QString& name) {
            deviceCoordinator_.startRecording(id, name);
        };
        actions.openLibrary = host.openLibrary;
        actions.openSettings = host.openSettings;
        actions.close = host.close;
        actions.placeWindow = host.placeWindow;
        actions.tell = tell_;
        actions.shown = [this](bool first) { barShown(first); };
        actions.appeared = [this] {
            if (updates_) updates_->checkForUpdatesOnLaunch();
        };
        return new ui::recording::FloatingBarView(std::move(services), std::move(actions), parent);
    };
}

void RecordingStack::barShown(bool first) {
    if (updates_) updates_->checkForUpdates(true, true);
    // Later showings end here, with the update check alone.
    if (!first) return;
    // The data folders, and the transcription model asked for as the application's wish: a
    // large one waits for the user.
    if (const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        !data.isEmpty())
        project::storage::makeDataFolders(data + QStringLiteral("/Zavoro"));
    // Waits for the next turn of the event loop, so that showing the bar is not held up. With
    // models_ as the context the call is dropped if the manager is gone by then, and a model
    // already on disk is not asked for again.
    QTimer::singleShot(0, &models_, [models = &models_] {
        if (!models->isDownloaded(project::WhisperModel::medium))
            models->downloadModel(project::WhisperModel::medium, speech::DownloadTrigger::automatic);
    });
}

// A snapshot: before enableSelection() the display, area and window entries are empty functions,
// and calling an empty std::function throws, so test them first.
RecordingPickers RecordingStack::pickers() {
    RecordingPickers pickers;
    if (selection_) selection_->fill(pickers);
    // Set after fill(), so this start stands whatever fill() put there.
    if (selfieWindow_) pickers.showSelfieRecording = [this] { selfieWindow_->show(); };
    return pickers;
}

// A second call replaces the pickers and destroys the former ones, which ends pointers obtained
// from areaBorder() before.
void RecordingStack::enableSelection(ui::kit::ThemeManager& theme, platform::WindowSystem& windowSystem,
                                     std::function<std::unique_ptr<platform::GlobalShortcut>()> globalKeys) {
    // The teleprompter and its panel exist since the constructor, with or without a theme, so
    // neither pointer is null here.
    selection_ = std::make_unique<SelectionPickers>(
        SelectionPickers::Services{theme, settings_, permissions_, devices_, coordinator_, windowSystem,
                                   std::move(globalKeys), teleprompterPanel_.get(), teleprompter_.get()});
}

} // namespace zavoro::app
