#pragma once
// The display, area and window pickers over the recording coordinator, and the border around
// a recorded area, as the shell drives them: the tray's and the bar's entries open them, and the
// window manager removes the border through RecordingAreaBorder.

#include "app/RecordingCompanions.h"
#include "app/RecordingPickers.h"
#include "speech/TeleprompterService.h"
#include "ui/selection/AreaSelectionManager.h"
#include "ui/selection/DisplaySelection.h"
#include "ui/selection/RecordingAreaBorder.h"
#include "ui/selection/SelectionSettings.h"
#include "ui/selection/WindowSelection.h"
#include "ui/teleprompter/RecordingTeleprompterWindowController.h"

namespace zavoro::app {

class SelectionPickers final : public RecordingAreaBorder {
public:
    struct Services {
        ui::kit::ThemeManager& theme;
        services::AppSettingsStore& settings;
        services::PermissionService& permissions;
        capture::DeviceManager& devices;
        recording::RecordingCoordinator& coordinator;
        platform::WindowSystem& windowSystem;
        std::function<std::unique_ptr<platform::GlobalShortcut>()> globalKeys;
        // The recording teleprompter the pickers put aside and hand back; none: left alone.
        ui::teleprompter::RecordingTeleprompterWindowController* teleprompterPanel = nullptr;
        ::zavoro::speech::TeleprompterService* teleprompter = nullptr;
    };
    explicit SelectionPickers(Services services);

    // The display, area and window entries (the camera-only window is not here).
    void fill(RecordingPickers& pickers);
    void remove() override { border.remove(); }

    // The recording teleprompter as the pickers hand it over.
    class Teleprompter final : public ui::selection::SelectionTeleprompter {
    public:
        Teleprompter(ui::teleprompter::RecordingTeleprompterWindowController& panel,
                     ::zavoro::speech::TeleprompterService& service, ui::kit::ThemeManager& theme)
            : panel_(panel), service_(service), theme_(theme) {}
        void enterSelection() override;
        void leaveSelection(bool recordingFollows) override;
        // The teleprompter's quick controls while a script is loaded; none without one.
        QWidget* makeQuickControls(QWidget* parent) override;

    private:
        ui::teleprompter::RecordingTeleprompterWindowController& panel_;
        ::zavoro::speech::TeleprompterService& service_;
        ui::kit::ThemeManager& theme_;
    };

    std::unique_ptr<Teleprompter> teleprompter;
    ui::selection::SelectionSettingsProvider settings;
    ui::selection::RecordingAreaBorderController border;
    ui::selection::DisplaySelectionManager display;
    ui::selection::AreaSelectionManager area;
    ui::selection::WindowSelectionManager window;
};

} // namespace zavoro::app
