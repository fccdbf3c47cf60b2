#pragma once
// A horizontal slider over a range of real numbers: a QSlider over whole steps, so both ends
// and every step are exact (a step of 0.1 from 1 gives 1.3, not 1.3000000000000003). A
// slider without a step moves in thousandths of its range. `valueEdited` follows the user's
// moves only, never a value written from elsewhere; `released` ends a drag.

#include <QColor>
#include <QSlider>

#include <optional>

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::kit {

class ValueSlider : public QSlider {
    Q_OBJECT
public:
    ValueSlider(ThemeManager& theme, double minimum, double maximum,
                std::optional<double> step = std::nullopt, QWidget* parent = nullptr);

    // Keeps the value inside the new range (a range with equal ends holds one value).
    void setValueRange(double minimum, double maximum);
    double minimumValue() const { return minimum_; }
    double maximumValue() const { return maximum_; }
    std::optional<double> step() const { return step_; }
    // Shown at the nearest position, with no valueEdited.
    void setRealValue(double value);
    double realValue() const { return valueAt(value()); }
    // The real value of position `position` (0 to maximum()).
    double valueAt(int position) const;
    int positionOf(double value) const;
    // The filled part of the track; none: the theme's accent.
    void setTint(std::optional<QColor> tint);
    std::optional<QColor> tint() const { return tint_; }

signals:
    void valueEdited(double value);
    void released();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    ThemeManager& theme_;
    double minimum_;
    double maximum_;
    std::optional<double> step_;
    double stepsPerUnit_ = 0; // 1 / step when the step is a whole fraction of one, else 0
    std::optional<QColor> tint_;
    bool writing_ = false;
};

} // namespace zavoro::ui::kit
