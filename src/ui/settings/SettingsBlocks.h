#pragma once
// The blocks every settings page is made of: the page header, the grid of cards that goes from
// one column to two at a width, the card and its title line, a labelled row, a switch row, a
// permission row with its status chip, and a row of key caps. They take their colours from
// the theme and follow its switches; pages stack them and never restyle them.

#include "services/PermissionService.h"
#include "ui/kit/SelectionChip.h"
#include "ui/kit/Style.h"
#include "ui/kit/Theme.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

#include <functional>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::kit {
class AppButton;
class Switch;
} // namespace zavoro::ui::kit

namespace zavoro::ui::settings {

// --- rules ------------------------------------------------------------------------------

// Columns of a grid `width` wide: two from `breakpoint` on, else one (also before the first
// measurement, at width 0).
int gridColumnCount(double width, double breakpoint);

struct PermissionChipLook {
    QString symbol;
    QString label;
    QColor symbolColor;
    QColor labelColor;
    QColor fill; // already at its opacity
};
PermissionChipLook permissionChipLook(services::PermissionStatus status, bool hovered,
                                      const kit::ThemeColors& palette);
// The colour of a permission row's leading symbol.
QColor permissionSymbolColor(services::PermissionStatus status);

// --- blocks -----------------------------------------------------------------------------

// A label in one of the text styles and one of the palette's colours, re-coloured with the
// theme. Text is always plain.
class ThemedLabel : public QLabel {
    Q_OBJECT
public:
    using Role = QColor kit::ThemeColors::*;
    ThemedLabel(kit::ThemeManager& theme, const QString& text, QFont font, Role role,
                QWidget* parent = nullptr);
    void setRole(Role role);

private:
    void recolor();
    kit::ThemeManager& theme_;
    Role role_;
};

// A symbol of the icon font at a size in a colour, centred in its box.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(QString symbol, double pixelSize, QColor color, QSize box, QWidget* parent = nullptr);
    void setColor(const QColor& color);
    void setSymbol(const QString& symbol);
    void setRotation(double degrees);
    QString symbol() const { return symbol_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    double pixelSize_;
    QColor color_;
    double rotation_ = 0;
};

class SectionHeader : public QWidget {
    Q_OBJECT
public:
    SectionHeader(kit::ThemeManager& theme, const QString& title, const QString& subtitle,
                  QWidget* parent = nullptr);
};

// Cards in reading order, in one column below `breakpoint` and two from it on.
class SettingsSectionGrid : public QWidget {
    Q_OBJECT
public:
    explicit SettingsSectionGrid(double breakpoint = 760, double spacing = 20, QWidget* parent = nullptr);
    void addCard(QWidget* card);
    int columnCount() const { return columns_; }
    double containerWidth() const { return containerWidth_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    QGridLayout* grid_;
    std::vector<QWidget*> cards_;
    // Holds the second column's place while one card alone is laid out in two columns.
    QWidget* filler_;
    double breakpoint_;
    double containerWidth_ = 0;
    int columns_ = 1;
};

// A rounded, outlined card; its content is stacked in `body()` with 24 points of inset.
class SettingsCard : public QWidget {
    Q_OBJECT
public:
    explicit SettingsCard(kit::ThemeManager& theme, double spacing = 20, QWidget* parent = nullptr);
    QVBoxLayout* body() const { return body_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    kit::ThemeManager& theme_;
    QVBoxLayout* body_;
};

class CardTitle : public QWidget {
    Q_OBJECT
public:
    CardTitle(kit::ThemeManager& theme, const QString& icon, const QString& title, QWidget* parent = nullptr);
};

// A label on the left and `content` at the trailing edge.
class SettingsRow : public QWidget {
    Q_OBJECT
public:
    SettingsRow(kit::ThemeManager& theme, const QString& title, QWidget* content, QWidget* parent = nullptr);
};

// Two lines of text and a switch bound to a setting: `read` gives the shown value (read again
// by `refresh()`), `write` stores a flip at once.
class SettingsToggle : public QWidget {
    Q_OBJECT
public:
    SettingsToggle(kit::ThemeManager& theme, const QString& title, const QString& subtitle,
                   std::function<bool()> read, std::function<void(bool)> write, QWidget* parent = nullptr);
    void refresh();
    ui::kit::Switch* toggle() const { return switch_; }

private:
    std::function<bool()> read_;
    std::function<void(bool)> write_;
    ui::kit::Switch* switch_;
};

class PermissionRow : public QWidget {
    Q_OBJECT
public:
    PermissionRow(kit::ThemeManager& theme, const QString& icon, const QString& title,
                  const QString& subtitle, std::function<void()> onOpenSettings, QWidget* parent = nullptr);
    void setStatus(services::PermissionStatus status);
    services::PermissionStatus status() const { return status_; }
    bool isHovered() const;
    ui::kit::AppButton* chip() const { return chip_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restyle();
    kit::ThemeManager& theme_;
    services::PermissionStatus status_ = services::PermissionStatus::notDetermined;
    SymbolView* icon_;
    ui::kit::AppButton* chip_;
};

// One key of a shortcut: its text on a small rounded cap, at least 24 × 24.
class KeyCap : public QWidget {
    Q_OBJECT
public:
    KeyCap(kit::ThemeManager& theme, const QString& key, QWidget* parent = nullptr);
    QString key() const { return key_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    kit::ThemeManager& theme_;
    QString key_;
};

class ShortcutRow : public QWidget {
    Q_OBJECT
public:
    ShortcutRow(kit::ThemeManager& theme, const QString& action, const QStringList& keys,
                QWidget* parent = nullptr);
    QStringList keys() const;
};

// A chip group of the compact style (chips 108 wide, 8 apart) over `options`, kept as tall as
// its wrapped chips need at its width, so the rows around it make room for a second line.
ui::kit::SelectionChipGroup* settingsChipGroup(ui::kit::ThemeManager& theme,
                                               std::vector<ui::kit::SelectionChipGroup::Option> options = {});

// A 1-point horizontal line in the outline colour (at `opacity`), following the theme.
QWidget* dividerLine(ui::kit::ThemeManager& theme, double opacity = 1.0);

} // namespace zavoro::ui::settings
