#pragma once
// A row of round buttons, one per offered countdown length ("0s", "3s", ...): a click writes
// its seconds; the one equal to the value read is drawn as chosen (none when no option
// matches).

#include <QWidget>

#include <functional>
#include <vector>

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::settings {

class CountdownPicker : public QWidget {
    Q_OBJECT
public:
    CountdownPicker(kit::ThemeManager& theme, std::vector<qint64> options, std::function<qint64()> read,
                    std::function<void(qint64)> write, QWidget* parent = nullptr);
    const std::vector<qint64>& options() const { return options_; }
    // The option's button rectangle.
    QRect optionRect(std::size_t index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    kit::ThemeManager& theme_;
    std::vector<qint64> options_;
    std::function<qint64()> read_;
    std::function<void(qint64)> write_;
};

} // namespace zavoro::ui::settings
