#pragma once
// A block that wraps one piece of content for the editor's settings panels: 12 px of padding,
// stretched across the available width with the content at the leading edge, on a rounded
// (10 px) background of the theme's tertiary background colour, recoloured with the theme.

#include <QWidget>

namespace zavoro::ui::kit {

class ThemeManager;

class OptionBlock : public QWidget {
    Q_OBJECT
public:
    // Takes `content` over; recoloured whenever `theme` switches between light and dark.
    OptionBlock(QWidget* content, ThemeManager& theme, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    QColor backgroundColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* content_;
    ThemeManager* theme_;
};

} // namespace zavoro::ui::kit
