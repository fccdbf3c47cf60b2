#pragma once
// The teleprompter's two buttons on the selection overlays while the user picks what to
// record: show or hide the teleprompter, and choose its window or island presentation.
// Empty while no script is loaded.

#include <QWidget>

namespace zavoro {
class RecordingTeleprompterWindowController;
class ThemeManager;
namespace kit {
class AppButton;
}
namespace speech {
class TeleprompterService;
}

class TeleprompterQuickControls : public QWidget {
    Q_OBJECT
public:
    TeleprompterQuickControls(speech::TeleprompterService& service,
                              RecordingTeleprompterWindowController& controller, ThemeManager& theme,
                              QWidget* parent = nullptr);

    kit::AppButton* visibilityButton() const { return visibility_; }
    kit::AppButton* presentationButton() const { return presentation_; }
    bool isIslandMode() const { return island_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    speech::TeleprompterService& service_;
    RecordingTeleprompterWindowController& controller_;
    kit::AppButton* visibility_;
    kit::AppButton* presentation_;
    bool island_ = false;
};

} // namespace zavoro
