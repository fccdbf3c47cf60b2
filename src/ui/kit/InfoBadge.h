#pragma once
// A small tinted tile with a symbol and a short text (a hint or a status), at its natural size.

#include <QWidget>

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::kit {

class InfoBadge : public QWidget {
    Q_OBJECT
public:
    InfoBadge(ThemeManager& theme, QString symbol, QString text, QWidget* parent = nullptr);

    void setText(QString text);
    QString text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeManager& theme_;
    QString symbol_;
    QString text_;
};

} // namespace zavoro::ui::kit
