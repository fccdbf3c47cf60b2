#pragma once
// The display, area and window pickers over the recording coordinator, and the border around
// a recorded area, as the shell drives them: the tray's and the bar's entries open them, and the
// window manager removes the border through RecordingAreaBorder.

#include "app/RecordingCompanions.h"
#include "app/RecordingPickers.h"
#include "ui/selection/AreaSelectionManager.h"
#include "ui/selection/DisplaySelection.h"
#include "ui/selection/RecordingAreaBorder.h"
#include "ui/selection/SelectionSettings.h"
#include "ui/selection/WindowSelection.h"

namespace zavoro {

class SelectionPickers final : public RecordingAreaBorder {
public:
    struct Services {
        ThemeManager& theme;
        AppSettingsStore& settings;
        PermissionService& permissions;
        DeviceManager& devices;
        RecordingCoordinator& coordinator;
        platform::WindowSystem& windowSystem;
        std::function<std::unique_ptr<platform::GlobalShortcut>()> globalKeys;
    };
    explicit SelectionPickers(Services services);

    // The display, area and window entries (the camera-only window is not here).
    void fill(RecordingPickers& pickers);
    void remove() override { border.remove(); }

    selection::SelectionSettingsProvider settings;
    selection::RecordingAreaBorderController border;
    selection::DisplaySelectionManager display;
    selection::AreaSelectionManager area;
    selection::WindowSelectionManager window;
};

} // namespace zavoro
