#pragma once
// The bar's teleprompter control. Without a script, a button that opens the script picker;
// with one, a pull-down to show or hide the teleprompter, pick another script, and choose the
// window or the island for the recording teleprompter.

#include "ui/recording/BarButton.h"
#include "ui/teleprompter/RecordingTeleprompterWindowController.h"

#include <functional>

namespace zavoro {

struct TeleprompterMenuValues {
    bool hasScript = false;
    bool isVisible = false;
    RecordingTeleprompterPresentationMode mode = RecordingTeleprompterPresentationMode::window;
};

struct TeleprompterMenuCallbacks {
    std::function<void()> pickScript;
    std::function<void()> toggleVisibility;
    std::function<void(RecordingTeleprompterPresentationMode)> setMode;
};

class TeleprompterMenuButton : public BarButton {
    Q_OBJECT
public:
    TeleprompterMenuButton(BarHover& hover, ThemeManager& theme, TeleprompterMenuCallbacks callbacks,
                           QWidget* parent = nullptr);
    void setValues(const TeleprompterMenuValues& values);

private:
    ThemeManager& theme_;
    TeleprompterMenuCallbacks callbacks_;
};

} // namespace zavoro
