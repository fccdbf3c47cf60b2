#include "app/RecordingStack.h"

#include "platform/GlobalShortcut.h"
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
      statusItem_(StatusBarRecordingController::Followed{&coordinator_, sources_.container(nullptr, nullptr).screenRecorder}),
      control_(coordinator_), levelMonitor_([permissions = &services.permissions] {
          return permissions->checkMicrophonePermission() == PermissionStatus::granted;
      }),
      permissions_(services.permissions) {
    devices_.refreshDevices();
}

RecordingPickers RecordingStack::pickers() {
    RecordingPickers pickers;
    if (selection_) selection_->fill(pickers);
    pickers.showSelfieRecording = [] {
        auto* window = new SelfieRecordingPlaceholder();
        window->show();
        window->activateWindow();
    };
    return pickers;
}

void RecordingStack::enableSelection(ThemeManager& theme, platform::WindowSystem& windowSystem,
                                     std::function<std::unique_ptr<platform::GlobalShortcut>()> globalKeys) {
    selection_ = std::make_unique<SelectionPickers>(SelectionPickers::Services{
        theme, settings_, permissions_, devices_, coordinator_, windowSystem, std::move(globalKeys)});
}

} // namespace zavoro
