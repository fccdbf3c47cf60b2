#pragma once
// An on/off switch, painted: a capsule track (the tint when on) with a white knob that slides
// across. It is a checkable button, so the keyboard and accessibility see a toggle.

#include <QAbstractButton>

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::kit {

class SpringAnimation;

class Switch : public QAbstractButton {
    Q_OBJECT
public:
    Switch(ThemeManager& theme, QColor tint, QWidget* parent = nullptr);

    // 0 off, 1 on; follows the checked state along a spring.
    double knobPhase() const { return phase_; }
    void finishAnimations();
    QSize sizeHint() const override { return {32, 18}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeManager& theme_;
    QColor tint_;
    double phase_ = 0;
    SpringAnimation* spring_;
};

} // namespace zavoro::ui::kit
