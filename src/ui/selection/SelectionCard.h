#pragma once
// The centred column that the display and window pickers show over what they would record:
// an info card (symbol or program icon, name, an optional second line, two badges), the
// Vuzev Adaz switch, the teleprompter's quick controls while a script is loaded, the start
// button and the hint that Escape cancels.

#include "ui/selection/SelectionLook.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit
namespace zavoro::ui::kit {
class AppButton;
class OverlayMagicZoomToggle;
} // namespace zavoro::ui::kit

namespace zavoro::ui::selection {

struct SelectionCardContent {
    QString symbol; // drawn with the accent gradient when there is no icon
    double symbolSize = 48;
    std::optional<QImage> icon; // the program's icon, 48 × 48
    QString title;
    ui::kit::TextStyle titleStyle = ui::kit::TextStyle::title2;
    std::optional<QString> subtitle; // one line, textSecondary
    double nameSpacing = 0;          // between the title and the subtitle
    QString sizeText;                // the first badge ("aspectratio")
    int fps = 60;                    // the second badge, "60 FPS"
    double padding = 32;
    double spacing = 16;
    double columnSpacing = 24;
    StartButtonLook startLook;
};

struct SelectionCardParts {
    bool magicZoomEnabled = false;
    std::function<void(bool)> onMagicZoomChanged;
    std::function<void()> start;
    std::function<QWidget*(QWidget* parent)> makeQuickControls;
};

class SelectionCard : public QWidget {
    Q_OBJECT
public:
    SelectionCard(kit::ThemeManager& theme, const SelectionCardContent& content, SelectionCardParts parts,
                  QWidget* parent = nullptr);

    QWidget* infoCard() const { return info_; }
    ui::kit::OverlayMagicZoomToggle* magicZoomToggle() const { return toggle_; }
    ui::kit::AppButton* startButton() const { return start_; }
    QWidget* quickControls() const { return quick_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    kit::ThemeManager& theme_;
    QWidget* info_;
    ui::kit::OverlayMagicZoomToggle* toggle_;
    QWidget* quick_ = nullptr;
    ui::kit::AppButton* start_;
};

} // namespace zavoro::ui::selection
