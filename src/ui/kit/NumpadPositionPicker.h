#pragma once
// Nine dots laid out like a numeric keypad on a rounded tile; clicking one selects its
// position. The chosen dot fills with the accent gradient, grows to 1.2 times its size and
// glows, moving there along a spring. `selectedPositionChanged` follows every real change of
// the value (clicks and writes from elsewhere alike); `positionClicked` every click, also on
// the chosen dot.

#include "ui/kit/NumpadPosition.h"

#include <QWidget>

#include <array>

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::kit {

class AppButton;
class SpringAnimation;

class NumpadPositionPicker : public QWidget {
    Q_OBJECT
public:
    NumpadPositionPicker(ThemeManager& theme, int selectedPosition, double dotSize = 14, double gap = 8,
                         NumpadLayout layout = kStandardNumpadLayout, QWidget* parent = nullptr);

    int selectedPosition() const { return selected_; }
    void setSelectedPosition(int position);

    // The dot of row r (top first) and column c, and how far it is selected (0 to 1, on the spring).
    AppButton* dot(int row, int column) const { return dots_[size_t(row * 3 + column)]; }
    double dotPhase(int row, int column) const { return phases_[size_t(row * 3 + column)]; }
    QRectF dotRect(int row, int column) const;
    void finishAnimations();

    QSize sizeHint() const override;

signals:
    void selectedPositionChanged(int position);
    void positionClicked(int position);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void animate();

    ThemeManager& theme_;
    int selected_;
    double dotSize_;
    double gap_;
    NumpadLayout layout_;
    std::array<AppButton*, 9> dots_{};
    std::array<double, 9> phases_{};
    std::array<SpringAnimation*, 9> springs_{};
};

} // namespace zavoro::ui::kit
