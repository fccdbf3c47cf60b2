#pragma once
// The pieces every side panel is built of: theme-coloured text, a symbol before a title,
// dividers, the rounded option block, a slider row (label, value, slider below) and a watch
// that tells a changed value from the one a view was first shown with.

#include "ui/kit/Style.h"
#include "ui/kit/Theme.h"

#include <QLabel>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit
namespace zavoro::ui::kit {
class ValueSlider;
} // namespace zavoro::ui::kit

namespace zavoro::ui::panels {

using ColorRole = QColor kit::ThemeColors::*;

// Plain text (never rich text) in a text style and a palette colour that follows the theme.
class PanelText : public QLabel {
    Q_OBJECT
public:
    PanelText(kit::ThemeManager& theme, QString text, ui::kit::TextStyle style, ColorRole role,
              QFont::Weight weight = QFont::Normal, QWidget* parent = nullptr);
    void setColorRole(ColorRole role);
    // A colour outside the palette (a system colour); none: the role's.
    void setColorOverride(std::optional<QColor> color);
    QColor shownColor() const;
    // Wraps onto as many lines as the text needs.
    void setWrapping(bool wrap);
    // As the label measures them, kept for every text with the same font, wrapping and margins:
    // a panel opened again measures none of its texts anew.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void recolor();
    const QString& fontKey() const;
    mutable QString fontKey_; // the font's key, until the font changes
    kit::ThemeManager& theme_;
    ColorRole role_;
    std::optional<QColor> override_;
};

// A symbol followed by a title, both in one colour, vertically centred, 6 apart.
class SymbolTitle : public QWidget {
    Q_OBJECT
public:
    SymbolTitle(kit::ThemeManager& theme, QString symbol, QString title, ui::kit::TextStyle style,
                ColorRole role, QFont::Weight weight = QFont::Normal, QWidget* parent = nullptr);
    QString title() const { return title_; }
    QString symbol() const { return symbol_; }
    void setSymbolRole(ColorRole role);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    kit::ThemeManager& theme_;
    QString symbol_;
    QString title_;
    QFont font_;
    ColorRole role_;
    std::optional<ColorRole> symbolRole_;
};

// A one-point line in the palette's outline colour.
QWidget* makeDivider(ui::kit::ThemeManager& theme, QWidget* parent = nullptr);
// `content` in the panels' rounded block.
QWidget* makeBlock(ui::kit::ThemeManager& theme, QWidget* content);
// A plain widget holding a vertical stack with `spacing` and no margins.
QWidget* makeColumn(int spacing, QVBoxLayout** layout);

// A label row (label, flexible space, shown value) over a slider on its own line.
class SliderRow : public QWidget {
    Q_OBJECT
public:
    SliderRow(kit::ThemeManager& theme, QString label, double minimum, double maximum,
              std::optional<double> step, QWidget* parent = nullptr);
    // Shows `value` on the slider and `text` as the shown value (no valueEdited).
    void show(double value, const QString& text);
    using QWidget::show;
    PanelText* label() const { return label_; }
    PanelText* valueText() const { return value_; }
    ui::kit::ValueSlider* slider() const { return slider_; }

signals:
    void valueEdited(double value);
    void released();

private:
    PanelText* label_;
    PanelText* value_;
    ui::kit::ValueSlider* slider_;
};

// Tells a change of a watched value, never the first value seen.
template <class T> class ChangeWatch {
public:
    bool changed(const T& value) {
        if (!last_) {
            last_ = value;
            return false;
        }
        if (*last_ == value) return false;
        last_ = value;
        return true;
    }
    void forget() { last_.reset(); }

private:
    std::optional<T> last_;
};

} // namespace zavoro::ui::panels
