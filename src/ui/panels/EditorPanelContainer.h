#pragma once
// The frame of an editor side panel, 280 wide: a header row with the title, an optional
// "Reset" text button and an optional close button, a divider, and the panel's content in a
// vertical scroll area padded by 16 on every side, all on the theme's secondary background.

#include <QWidget>

#include <functional>

class QScrollArea;

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::kit {
class AppButton;
} // namespace zavoro::ui::kit

namespace zavoro::ui::panels {

class EditorPanelContainer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 280;

    // Takes `content` over. An empty action leaves its button out.
    EditorPanelContainer(kit::ThemeManager& theme, QString title, std::function<void()> onReset,
                         std::function<void()> onClose, QWidget* content, QWidget* parent = nullptr);

    QString title() const { return title_; }
    QWidget* content() const { return content_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // None when the panel was built without that action.
    ui::kit::AppButton* resetButton() const { return reset_; }
    ui::kit::AppButton* closeButton() const { return close_; }
    // The header's height above the divider.
    int headerHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTheme();

    kit::ThemeManager& theme_;
    QString title_;
    QWidget* header_;
    QWidget* divider_;
    QScrollArea* scroll_;
    QWidget* content_;
    ui::kit::AppButton* reset_ = nullptr;
    ui::kit::AppButton* close_ = nullptr;
};

} // namespace zavoro::ui::panels
