#pragma once
// The bar's teleprompter control. Without a script, a button that opens the script picker;
// with one, a pull-down to show or hide the teleprompter, pick another script, and choose the
// window or the island for the recording teleprompter.

#include "ui/recording/BarButton.h"
#include "ui/teleprompter/RecordingTeleprompterWindowController.h"

#include <functional>

namespace zavoro::ui::recording {

struct TeleprompterMenuValues {
    bool hasScript = false;
    bool isVisible = false;
    teleprompter::RecordingTeleprompterPresentationMode mode =
        teleprompter::RecordingTeleprompterPresentationMode::window;
};

struct TeleprompterMenuCallbacks {
    std::function<void()> pickScript;
    std::function<void()> toggleVisibility;
    std::function<void(ui::teleprompter::RecordingTeleprompterPresentationMode)> setMode;
};

class TeleprompterMenuButton : public BarButton {
    Q_OBJECT
public:
    TeleprompterMenuButton(BarHover& hover, kit::ThemeManager& theme, TeleprompterMenuCallbacks callbacks,
                           QWidget* parent = nullptr);
    void setValues(const TeleprompterMenuValues& values);

private:
    kit::ThemeManager& theme_;
    TeleprompterMenuCallbacks callbacks_;
};

} // namespace zavoro::ui::recording
