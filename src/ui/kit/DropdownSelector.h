#pragma once
// A flat, theme-coloured field that opens a menu: an optional accent symbol, a title and a
// chevron at the trailing end. `SimpleDropdownSelector` fills the menu with one item per option
// (a subtitle goes after the title on the same line) and writes the chosen one: `selectedWritten`
// follows every choice, also of the option already selected. The menu (also one a caller set in
// place of the first) opens at least as wide as the field.

#include <QToolButton>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::kit {

class DropdownSelector : public QToolButton {
    Q_OBJECT
public:
    // The menu is the caller's to fill (menu()).
    DropdownSelector(ThemeManager& theme, std::optional<QString> symbol, QString title,
                     QWidget* parent = nullptr);

    void setSymbol(std::optional<QString> symbol);
    void setTitle(QString title);
    QString title() const { return title_; }
    std::optional<QString> symbol() const { return symbol_; }
    // Where the parts are drawn (the symbol's rectangle is empty without one).
    QRectF symbolRect() const;
    QRectF titleRect() const;
    QRectF chevronRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void nameAfterTitle();
    void fitMenu();

    ThemeManager& theme_;
    std::optional<QString> symbol_;
    QString title_;
    QString titleName_; // the accessible name the title gave, while no other was given
};

class SimpleDropdownSelector : public DropdownSelector {
    Q_OBJECT
public:
    struct Labels {
        std::function<QString(const QVariant&)> title;
        std::function<QString(const QVariant&)> symbol;   // optional
        std::function<QString(const QVariant&)> subtitle; // optional
    };

    SimpleDropdownSelector(ThemeManager& theme, std::vector<QVariant> options, QVariant selected,
                           Labels labels, QWidget* parent = nullptr);

    QVariant selected() const { return selected_; }
    // A write from elsewhere: shown at once. It need not be one of the options.
    void setSelected(QVariant value);
    // Fills the menu again with `options`; the selected value stays as it is.
    void setOptions(std::vector<QVariant> options);
    const std::vector<QVariant>& options() const { return options_; }

signals:
    void selectedWritten(const QVariant& value);

private:
    void refresh();
    void fillMenu();

    std::vector<QVariant> options_;
    QVariant selected_;
    Labels labels_;
};

} // namespace zavoro::ui::kit
