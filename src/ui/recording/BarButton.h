#pragma once
// The building blocks of the recording bar's controls: the bar's one hovered id (BarHover),
// the one highlight that glides to the hovered control (HoverHighlight), and BarButton, a
// 48 × 48 control whose face is one symbol that grows and takes the accent colour while
// hovered, with an optional badge in its top right-hand corner. A BarButton is a push button,
// or with a menu a pull-down whose menu opens on a press. Colours come from the theme each
// time a control paints.

#include "ui/kit/Style.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace zavoro::ui::kit {
class ThemeManager;
struct ThemeColors;
class SpringAnimation;
} // namespace zavoro::ui::kit

namespace zavoro::ui::recording {

inline constexpr int kBarControlSize = 48;

// The hovered control of one bar. Entering a control hovers it; leaving clears the hover only
// while that control holds it; leaving the bar clears it.
class BarHover : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const std::optional<QString>& hoveredId() const { return hovered_; }
    void entered(const QString& id);
    void left(const QString& id);
    void leftBar();

signals:
    void hoveredIdChanged();

private:
    void set(std::optional<QString> id);
    std::optional<QString> hovered_;
};

// The one highlight of a bar: a rounded square (radius 6) in backgroundTertiary at 0.7 with an
// accentPrimary edge at 0.2, gliding along a spring to the control it is told to cover.
class HoverHighlight : public QWidget {
    Q_OBJECT
public:
    HoverHighlight(kit::ThemeManager& theme, QWidget* parent);
    // Moves to `target` (in the parent's coordinates); appears there when it was hidden. None hides it.
    void moveTo(std::optional<QRect> target);
    QRectF shownRect() const { return current_; }
    void finishAnimation();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void place(const QRectF& r);
    kit::ThemeManager& theme_;
    std::unique_ptr<ui::kit::SpringAnimation> spring_;
    QRectF from_, to_, current_;
};

enum class FaceColor { textPrimary, textSecondary, textTertiary, accentPrimary, green, red };
QColor faceColor(FaceColor role, const kit::ThemeColors& colors);

enum class FaceBadge { none, permission, redDot };

class BarButton : public QToolButton {
    Q_OBJECT
public:
    BarButton(QString hoverId, BarHover& hover, kit::ThemeManager& theme, QWidget* parent = nullptr);
    ~BarButton() override;

    const QString& hoverId() const { return hoverId_; }
    bool isHovered() const;

    // The face: the symbol, the short name (kept for accessibility, not drawn), its colour when
    // not hovered and its badge.
    void setFace(const QString& icon, const QString& label, FaceColor color,
                 FaceBadge badge = FaceBadge::none);
    const QString& icon() const { return icon_; }
    const QString& label() const { return label_; }
    FaceColor faceColor() const { return color_; }
    FaceBadge badge() const { return badge_; }

    // A click runs `action` (push-button form); a menu makes it a pull-down (menu form) that
    // opens on a press. Setting one clears the other.
    void setAction(std::function<void()> action);
    void setPullDown(QMenu* menu);
    bool isPullDown() const { return menu() != nullptr; }

    // 0 at rest, 1 hovered, moving along the hover spring between them.
    double hoverProgress() const { return hoverProgress_; }
    void finishAnimations();

    QSize sizeHint() const override { return {kBarControlSize, kBarControlSize}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void hoverChanged();

    QString hoverId_;
    BarHover& hover_;
    kit::ThemeManager& theme_;
    QString icon_, label_;
    FaceColor color_ = FaceColor::textPrimary;
    FaceBadge badge_ = FaceBadge::none;
    std::function<void()> action_;
    std::unique_ptr<ui::kit::SpringAnimation> spring_;
    double hoverProgress_ = 0;
    bool wasHovered_ = false;
};

// A vertical line 48 tall in buttonOutline at 0.1.
class BarDivider : public QWidget {
public:
    BarDivider(kit::ThemeManager& theme, QWidget* parent);
    QSize sizeHint() const override { return {1, kBarControlSize}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    kit::ThemeManager& theme_;
};

// A menu in the kit's menu look: the theme's colours (following a change of the theme), each
// entry's symbol first and a trailing check mark on the current one.
QMenu* makeBarMenu(ui::kit::ThemeManager& theme, QWidget* parent);
// A non-interactive line of 12 px text in `color` (textSecondary when none).
void addMenuHeader(QMenu* menu, kit::ThemeManager& theme, const QString& text,
                   std::optional<QColor> color = {});
// An item with a symbol; `checked` shows the trailing checkmark.
QAction* addMenuItem(QMenu* menu, kit::ThemeManager& theme, const QString& symbol, const QString& title,
                     std::function<void()> action, bool checked = false);
// An item in errorRed that runs a destructive action.
QAction* addDestructiveMenuItem(QMenu* menu, kit::ThemeManager& theme, const QString& symbol,
                                const QString& title, std::function<void()> action);

} // namespace zavoro::ui::recording
