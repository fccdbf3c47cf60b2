#pragma once
// The kit's small selectable tile: an optional symbol, a one-line title and an optional
// one-line subtitle on a rounded tile that shows whether it is the chosen one, whether it can
// be chosen and whether the pointer is over it. A click runs `clicked` (on the chosen tile
// too) unless the chip is disabled. `SelectionChipGroup` makes a wrapping row of them from a
// list of options.

#include "ui/kit/FlowGeometry.h"
#include "ui/kit/Theme.h"

#include <QAbstractButton>

#include <optional>
#include <vector>

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::kit {

enum class ChipState { disabled, selected, hovered, normal };
// The first that applies: disabled, then selected, then hovered.
ChipState chipState(bool isDisabled, bool isSelected, bool isHovered);

struct ChipColors {
    QColor foreground; // symbol and title
    QColor subtitle;
    QColor fill;
    QColor border;
};
ChipColors chipColors(ChipState state, const ThemeColors& palette);

class SelectionChip : public QAbstractButton {
    Q_OBJECT
public:
    SelectionChip(ThemeManager& theme, QString title, QWidget* parent = nullptr);

    void setSymbol(std::optional<QString> symbol);
    void setSubtitle(std::optional<QString> subtitle);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // A disabled chip ignores clicks and keeps its look under the pointer.
    void setDisabled(bool disabled);
    bool isDisabled() const { return !isEnabled(); }
    void setFixedTileHeight(double height);
    bool isHovered() const { return hovered_; }
    ChipState state() const { return chipState(!isEnabled(), selected_, hovered_); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The width that shows every line whole with its fonts shrunk to `scale` (1 is full size,
    // 0.8 the most a line shrinks before it is cut).
    int fittingWidth(double scale) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    ThemeManager& theme_;
    QString title_;
    std::optional<QString> symbol_;
    std::optional<QString> subtitle_;
    bool selected_ = false;
    bool hovered_ = false;
    double tileHeight_ = 46;
};

class SelectionChipGroup : public QWidget {
    Q_OBJECT
public:
    enum class LayoutStyle { fill, compact };

    struct Option {
        QString title;
        std::optional<QString> symbol;
        std::optional<QString> subtitle;
        bool disabled = false;
    };

    SelectionChipGroup(ThemeManager& theme, LayoutStyle style, double chipWidth, double spacing,
                       QWidget* parent = nullptr);

    void setOptions(std::vector<Option> options);
    // The index of the chosen option; none (or out of range) marks no chip.
    void setSelectedIndex(std::optional<int> index);
    std::optional<int> selectedIndex() const { return selected_; }
    const std::vector<SelectionChip*>& chips() const { return chips_; }
    // Compact chips that keep to one row: each chip is `chipWidth` wide, or as wide as its text
    // needs, and when the row is narrower than that the chips narrow evenly, no further than
    // their text needs at its smallest, and past that evenly (their lines then cut).
    void setKeepsOneRow(bool keep);
    bool keepsOneRow() const { return keepsOneRow_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Every click on a chip that can be chosen, also on the chosen one. The group does not
    // change its selection itself: its owner does.
    void optionClicked(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool singleRow() const { return keepsOneRow_ && style_ == LayoutStyle::compact && !chips_.empty(); }
    void fitChips(int width);

    ThemeManager& theme_;
    LayoutStyle style_;
    double chipWidth_;
    double spacing_;
    bool keepsOneRow_ = false;
    std::optional<int> selected_;
    std::vector<SelectionChip*> chips_;
};

} // namespace zavoro::ui::kit
