#pragma once
// The application's standard push button: a symbol and/or a title in one of six colour
// styles, five sizes and two layouts, with an optional progress fill rising from the bottom,
// or a label painted by the caller. It has no hover or pressed look of its own; disabled it
// ignores clicks and draws at half opacity. Its colours follow the theme's palette.

#include "ui/kit/AppButtonLook.h"

#include <QAbstractButton>

#include <functional>
#include <optional>

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::kit {

class SpringAnimation;

class AppButton : public QAbstractButton {
    Q_OBJECT
public:
    // A label that replaces the standard one: painted into the whole button, at its natural size.
    struct CustomLabel {
        std::function<void(QPainter&, const QRectF&)> paint;
        QSize size;
    };

    explicit AppButton(ThemeManager& theme, QWidget* parent = nullptr);
    ~AppButton() override;

    void setTitle(std::optional<QString> title);
    std::optional<QString> title() const { return title_; }
    void setButtonStyle(AppButtonStyle style);
    AppButtonStyle buttonStyle() const { return style_; }
    void setButtonSize(AppButtonSize size);
    AppButtonSize buttonSize() const { return size_; }
    void setButtonLayout(AppButtonLayout layout);
    AppButtonLayout buttonLayout() const { return layout_; }
    // The symbol's name; none for a title-only button.
    void setSymbol(std::optional<QString> symbol);
    std::optional<QString> symbol() const { return symbol_; }
    // Changes of the fraction move the fill along a spring.
    void setProgress(std::optional<double> progress);
    std::optional<double> progress() const { return progress_; }
    // None: white at 25 % opacity.
    void setProgressFillColor(std::optional<QColor> color);
    void setCustomLabel(std::optional<CustomLabel> label);
    // Run on every click.
    void setAction(std::function<void()> action);

    // The fraction the fill shows now (on its way to `progress` while the spring runs).
    double shownProgress() const { return shownProgress_; }
    // Ends the progress spring at its target.
    void finishAnimations();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void relayout();
    QSizeF titleSize() const;

    ThemeManager& theme_;
    std::optional<QString> title_;
    QString titleName_; // the accessible name the title gave, while no other was given
    // The title's size as last measured, for the title and button size it was measured at.
    mutable std::optional<std::pair<QString, AppButtonSize>> measuredFor_;
    mutable QSizeF measured_;
    AppButtonStyle style_ = AppButtonStyle::primary;
    AppButtonSize size_ = AppButtonSize::regular;
    AppButtonLayout layout_ = AppButtonLayout::horizontal;
    std::optional<QString> symbol_;
    std::optional<double> progress_;
    std::optional<QColor> progressFillColor_;
    std::optional<CustomLabel> customLabel_;
    std::function<void()> action_;
    double shownProgress_ = 0;
    SpringAnimation* progressSpring_;
};

} // namespace zavoro::ui::kit
