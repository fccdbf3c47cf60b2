#pragma once
// One on/off row of the editor's side panels: a small caption, optionally after a symbol, and
// a switch at the trailing end in the row's tint. `isOnChanged` follows every real change of
// the value (the switch or a write from elsewhere), after it is stored; an equal write and the
// first display say nothing.

#include <QWidget>

#include <optional>

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::kit {

class Switch;

class PanelToggleRow : public QWidget {
    Q_OBJECT
public:
    PanelToggleRow(ThemeManager& theme, QString label, std::optional<QString> systemImage, bool isOn,
                   QColor tint, QWidget* parent = nullptr);

    bool isOn() const { return isOn_; }
    void setOn(bool on);
    Switch* toggle() const { return switch_; }
    // Where the symbol (empty without one) and the caption are drawn.
    QRectF symbolRect() const;
    QRectF captionRect() const;
    QSize sizeHint() const override;

signals:
    void isOnChanged(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ThemeManager& theme_;
    QString label_;
    std::optional<QString> symbol_;
    bool isOn_;
    Switch* switch_;
};

} // namespace zavoro::ui::kit
