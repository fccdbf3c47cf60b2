#pragma once
// The teleprompter's two buttons on the selection overlays while the user picks what to
// record: show or hide the teleprompter, and choose its window or island presentation.
// Empty while no script is loaded.

#include <QWidget>

namespace zavoro::ui::kit {
class ThemeManager;
class AppButton;
} // namespace zavoro::ui::kit
namespace zavoro::speech {
class TeleprompterService;
} // namespace zavoro::speech

namespace zavoro::ui::teleprompter {
class RecordingTeleprompterWindowController;

class TeleprompterQuickControls : public QWidget {
    Q_OBJECT
public:
    TeleprompterQuickControls(::zavoro::speech::TeleprompterService& service,
                              RecordingTeleprompterWindowController& controller, kit::ThemeManager& theme,
                              QWidget* parent = nullptr);

    ui::kit::AppButton* visibilityButton() const { return visibility_; }
    ui::kit::AppButton* presentationButton() const { return presentation_; }
    bool isIslandMode() const { return island_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    ::zavoro::speech::TeleprompterService& service_;
    RecordingTeleprompterWindowController& controller_;
    ui::kit::AppButton* visibility_;
    ui::kit::AppButton* presentation_;
    bool island_ = false;
};

} // namespace zavoro::ui::teleprompter
